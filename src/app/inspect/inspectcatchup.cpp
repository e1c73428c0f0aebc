/*
 * Turns a stored source, a stored channel and a programme's times into the archive address, and
 * prints it. The arguments are checked first, so a malformed command returns 2 before a file is
 * opened or a password read. After that, a UserFacingError thrown on the way becomes the printed
 * failure.
 */
#include "inspectcatchup.h"

#include "inspectjson.h"
#include "inspectoutput.h"
#include "models/credentialmask.h"
#include "models/errors.h"
#include "models/jsontext.h"
#include "models/text.h"
#include "services/catchupaddress.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

namespace jel {

namespace {

// Unix seconds, or an ISO 8601 time with its zone.
std::optional<qint64> timeOf(const QString &text) {
    if (const std::optional<qint64> seconds = readInteger(text.toUtf8())) return seconds;
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    // Without a zone the result would depend on this machine's: `2024-05-01T10:00:00` is refused,
    // the same with `Z` accepted.
    if (!time.isValid() || time.timeSpec() == Qt::LocalTime) return std::nullopt;
    return time.toSecsSinceEpoch();
}

QByteArray fileText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(QStringLiteral("The file could not be read."));
    return file.readAll();
}

} // namespace

bool isCatchupCommand(const QStringList &args) {
    return !args.isEmpty() && args[0] == u"catchup";
}

int inspectCatchup(QStringList args, bool json) {
    std::optional<qint64> now = QDateTime::currentSecsSinceEpoch();
    // Taken out before the arguments are counted, so it may stand anywhere after the command. A
    // time that cannot be read leaves `now` empty, which is checked with the other two.
    if (const qsizetype at = args.indexOf(QStringLiteral("--now")); at >= 0) {
        if (at + 1 >= args.size()) return 2;
        now = timeOf(args[at + 1]);
        args.remove(at, 2);
    }
    if (args.size() != 5) return 2;
    const std::optional<qint64> start = timeOf(args[3]);
    const std::optional<qint64> stop = timeOf(args[4]);
    if (!start || !stop || !now) return 2;
    try {
        const PlaylistSource source = sourceFromJson(fileText(args[1]));
        // An account's password is typed as `load xtream` takes it; the address carries it.
        const QString password =
            source.kind == SourceKind::xtream ? passwordFromInput() : passwordOf(source);
        // Kept as text because it is read twice, for the item and for its server's zone.
        const QByteArray itemText = fileText(args[2]);
        const MediaItem item = itemFromJson(itemText, password);
        const QString address = catchupAddress(
            item, QTimeZone(serverZoneFromJson(itemText).toUtf8()), *start, *stop, {}, *now);
        if (json) {
            QByteArray out = "{\"url\":";
            appendJsonString(out, address);
            write(out + "}\n");
        } else {
            std::printf("Address: %s\n", qPrintable(address));
        }
        return 0;
    } catch (const UserFacingError &error) {
        return failed(error.message(), json);
    }
}

} // namespace jel
