#pragma once

#include <QString>

namespace jel {

// One guide entry. Times are UTC seconds since the epoch; `stop` is always after `start`.
struct Programme {
    QString channel; // guide channel id, never empty
    QString title;
    qint64 start = 0;
    qint64 stop = 0;

    friend bool operator==(const Programme &, const Programme &) = default;
};

} // namespace jel
