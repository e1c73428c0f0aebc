/*
 * Trims the text and has parseHttpAddress judge it before QUrl's tolerant parser can repair it; a
 * refusal by either ends in a FormatError.
 */
#include "networkuri.h"

#include "errors.h"
#include "httpaddress.h"
#include "text.h"

namespace jel {

QUrl networkUri(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    const QByteArrayView address = trimmed(utf8);
    if (parseHttpAddress(address)) {
        const QUrl url(QString::fromUtf8(address), QUrl::TolerantMode);
        if (url.isValid() && !url.host().isEmpty()) return url;
    }
    throw FormatError(QStringLiteral("Use a valid HTTP or HTTPS URL."));
}

} // namespace jel
