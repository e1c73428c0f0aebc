/*
 * Makes a trial start of libmpv: sets the locale, compares versions, then creates, initializes and
 * destroys a throwaway player. The locale stays set afterwards.
 */
#include "mediaengine.h"

#include <clocale>
#include <mpv/client.h>

namespace jel {

QString initializeMediaEngine() {
    // The engine refuses to start under a locale that writes numbers with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    const unsigned long version = mpv_client_api_version();
    // The major version sits above the low 16 bits: 0x20001 is 2.1. Only a different major version
    // is refused.
    if (version >> 16 != MPV_CLIENT_API_VERSION >> 16)
        return QStringLiteral("libmpv %1.%2 does not match the version built against (%3.%4)")
            .arg(version >> 16)
            .arg(version & 0xffff)
            .arg(MPV_CLIENT_API_VERSION >> 16)
            .arg(MPV_CLIENT_API_VERSION & 0xffff);
    mpv_handle *engine = mpv_create();
    if (!engine) return QStringLiteral("libmpv could not create a player");
    // No user configuration is read, and the null outputs open neither window nor sound device.
    mpv_set_option_string(engine, "config", "no");
    mpv_set_option_string(engine, "vo", "null");
    mpv_set_option_string(engine, "ao", "null");
    const int status = mpv_initialize(engine);
    mpv_terminate_destroy(engine);
    if (status < 0)
        return QStringLiteral("libmpv could not start: %1")
            .arg(QString::fromUtf8(mpv_error_string(status)));
    return {};
}

} // namespace jel
