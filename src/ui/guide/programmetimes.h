#pragma once

#include <QDateTime>
#include <QString>

namespace jel {

// The texts that say when a programme is on, in local time.

// A time of day as "8:05 PM", or "20:05" on a 24-hour clock.
[[nodiscard]] QString clockTime(const QDateTime &time, bool twentyFourHour);
// Whether the platform's short time format is a 24-hour one.
[[nodiscard]] bool systemTwentyFourHour();
// "20:00 to 21:00" for the UTC seconds `start` and `stop`.
[[nodiscard]] QString programmeTimes(qint64 start, qint64 stop, bool twentyFourHour);
// The day of `time` seen from `now` (UTC seconds): "Today", "Tomorrow", "Yesterday", else the
// weekday and date.
[[nodiscard]] QString dayName(qint64 time, qint64 now);
// "45 min", "1 h", "1 h 30 min", in whole minutes rounded up.
[[nodiscard]] QString programmeLength(qint64 seconds);

} // namespace jel
