/*
 * Turns UTC seconds into the guide's texts for clock times, days and lengths, taking local time
 * for the first two.
 */
#include "programmetimes.h"

#include <QLocale>

namespace jel {

QString clockTime(const QDateTime &time, bool twentyFourHour) {
    const QTime local = time.toLocalTime().time();
    if (twentyFourHour) return QLocale::c().toString(local, QStringLiteral("HH:mm"));
    // Hours 0 and 12 both read 12, so 00:05 is "12:05 AM" and 13:05 is "1:05 PM".
    const int hour = local.hour() % 12 == 0 ? 12 : local.hour() % 12;
    return QString::number(hour) + QLatin1Char(':') +
           QStringLiteral("%1").arg(local.minute(), 2, 10, QLatin1Char('0')) +
           (local.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

bool systemTwentyFourHour() {
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Qt's time formats mark AM/PM with an "a" in either case, as in "h:mm AP"; a format without
    // one counts 24 hours.
    return !format.contains(u'a', Qt::CaseInsensitive);
}

QString programmeTimes(qint64 start, qint64 stop, bool twentyFourHour) {
    return QStringLiteral("%1 to %2")
        .arg(clockTime(QDateTime::fromSecsSinceEpoch(start), twentyFourHour),
             clockTime(QDateTime::fromSecsSinceEpoch(stop), twentyFourHour));
}

QString dayName(qint64 time, qint64 now) {
    const QDate date = QDateTime::fromSecsSinceEpoch(time).date();
    // Compares dates, not elapsed time: at 23:30, a programme at 00:30 is already "Tomorrow".
    const qint64 days = QDateTime::fromSecsSinceEpoch(now).date().daysTo(date);
    if (days == 0) return QStringLiteral("Today");
    if (days == 1) return QStringLiteral("Tomorrow");
    if (days == -1) return QStringLiteral("Yesterday");
    return QLocale::system().toString(date, u"dddd d MMMM");
}

QString programmeLength(qint64 seconds) {
    // Rounded before the hours are split off, so 3541 s becomes 60 minutes and reads "1 h", not
    // "60 min".
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
    if (minutes % 60 == 0) return QStringLiteral("%1 h").arg(minutes / 60);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

} // namespace jel
