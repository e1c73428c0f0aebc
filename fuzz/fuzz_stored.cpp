// Any bytes as stored playlists or stored progress: read, or a FormatError. What reads writes
// back to the same value.
#include "models/errors.h"
#include "models/networkuri.h"
#include "models/playlistsource.h"
#include "models/watchprogress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>

// Only FormatError is caught in the three checks below, so an exception of another type ends the
// run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QList<jel::PlaylistSource> sources = jel::playlistSourcesFromJson(bytes);
        // The parsed list is compared with its own round trip, not with the input bytes, which may
        // hold the same sources written differently.
        if (jel::playlistSourcesFromJson(jel::playlistSourcesToJson(sources)) != sources)
            std::abort();
    } catch (const jel::FormatError &) {
    }
    // Bytes that are no JSON object give an empty object, and the loop then does nothing.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    for (const QJsonValue &value : document.object()) {
        // One try per value, so a rejected entry does not keep the later ones from being checked.
        try {
            const jel::WatchProgress progress = jel::WatchProgress::fromJson(value);
            const auto again =
                jel::WatchProgress::fromJson(QJsonDocument::fromJson(progress.toJson()).object());
            if (again.seconds != progress.seconds || again.duration != progress.duration)
                std::abort();
        } catch (const jel::FormatError &) {
        }
    }
    try {
        (void)jel::networkUri(QString::fromUtf8(bytes));
    } catch (const jel::FormatError &) {
    }
    return 0;
}
