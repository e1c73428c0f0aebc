/*
 * Writes a saved playback position as JSON and reads it back. Writing uses one fixed date form,
 * local time without a zone, while the date parser also takes shorter and compact forms and
 * converts a given zone to local time. fromJson() is strict about types and throws the same error
 * for each thing it cannot read, so a caller never gets a half-filled record.
 */
#include "watchprogress.h"

#include "errors.h"
#include "jsontext.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

namespace jel {

namespace {

FormatError unreadable() {
    return FormatError(QStringLiteral("A saved playback position could not be read."));
}

// Integers only: 12 reads, 12.5 and 12.0 do not.
qint64 requiredInteger(const QJsonObject &object, QLatin1StringView key) {
    // A whole number arrives as LongLong. A missing key gives an invalid variant and so throws as
    // well.
    const QVariant value = object.value(key).toVariant();
    if (value.typeId() != QMetaType::LongLong) throw unreadable();
    return value.toLongLong();
}

} // namespace

QString isoLocalText(const QDateTime &time) {
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    const int year = date.year();
    // The sign is written apart from the digits so that the zero padding applies to the digits
    // alone: 800 gives "0800", 50000 gives "+050000" and -5 gives "-000005".
    const QString yearText =
        year >= 0 && year <= 9999
            ? QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'))
            : (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                  QStringLiteral("%1").arg(qAbs(year), 6, 10, QLatin1Char('0'));
    return yearText + local.toString(QStringLiteral("-MM-dd'T'HH:mm:ss.")) +
           QStringLiteral("%1").arg(clock.msec(), 3, 10, QLatin1Char('0'));
}

std::optional<QDateTime> parseIsoDateTime(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    // Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 the whole zone, 9 to 11 its
    // sign, hours and minutes. Groups that did not take part read as 0, so a date alone means
    // midnight.
    const QRegularExpressionMatch m = pattern.match(text.toString());
    if (!m.hasMatch()) return std::nullopt;
    const auto number = [&](int group) { return m.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Cut to milliseconds, not rounded: "5" becomes 500 and "123456" becomes 123.
    QString fraction = m.captured(7).left(3);
    while (fraction.size() < 3)
        fraction += u'0';
    const int hour = number(4), minute = number(5), second = number(6);
    const QTime clock(hour, minute, second, fraction.toInt());
    // The pattern accepts any two digits; month 13 or hour 24 is turned down here.
    if (!date.isValid() || !clock.isValid()) return std::nullopt;
    if (m.capturedView(8).isEmpty()) return QDateTime(date, clock, Qt::LocalTime);
    // "Z" has no sign group and keeps offset 0. "-02:30" gives (2 * 60 + 30) * 60 * -1 = -9000
    // seconds.
    int offset = 0;
    if (!m.capturedView(9).isEmpty()) {
        const int hours = number(10), minutes = number(11);
        if (hours > 23 || minutes > 59) return std::nullopt;
        offset = (hours * 60 + minutes) * 60 * (m.capturedView(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, clock, QTimeZone(offset)).toLocalTime();
}

QByteArray WatchProgress::toJson() const {
    QByteArray out = "{\"seconds\":" + QByteArray::number(seconds) +
                     ",\"duration\":" + QByteArray::number(duration) + ",\"watched\":";
    appendJsonString(out, isoLocalText(watched));
    out += '}';
    return out;
}

WatchProgress WatchProgress::fromJson(const QJsonValue &value) {
    if (!value.isObject()) throw unreadable();
    const QJsonObject object = value.toObject();
    WatchProgress progress;
    progress.seconds = requiredInteger(object, QLatin1StringView("seconds"));
    progress.duration = requiredInteger(object, QLatin1StringView("duration"));
    const QJsonValue watched = object.value(QLatin1StringView("watched"));
    // A value that is not a string takes the same path as a date that does not parse.
    const auto time = watched.isString() ? parseIsoDateTime(watched.toString()) : std::nullopt;
    if (!time) throw unreadable();
    progress.watched = *time;
    return progress;
}

} // namespace jel
