#pragma once

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>

namespace jel::test {

// How long the event loop of this thread went without running while the watch lives: a timer
// due every few milliseconds notes the longest time the thread spent on other work between two
// of its runs. Counted in the thread's own processor time, so that a busy machine that gives the
// thread no processor for a while does not count as a stall.
class StallWatch {
public:
    StallWatch() {
        m_timer.setInterval(4);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const std::chrono::nanoseconds now = busy();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_last = busy();
        m_timer.start();
    }

    [[nodiscard]] std::chrono::milliseconds longest() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(m_longest, busy() - m_last));
    }

private:
    // The processor time this thread has used.
    static std::chrono::nanoseconds busy() {
        timespec spent{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
    }

    QTimer m_timer;
    std::chrono::nanoseconds m_last{};
    std::chrono::nanoseconds m_longest{};
};

// A stall longer than this is a frozen window, even under the sanitizers.
inline constexpr std::chrono::milliseconds longestStall{250};

} // namespace jel::test
