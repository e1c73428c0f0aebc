/*
 * Wraps a single-shot QTimer and holds the callback beside it, so that a new start replaces both
 * the delay and the callback.
 */
#include "oneshottimer.h"

#include <QTimer>

namespace jel {

namespace {

class EventLoopTimer final : public OneShotTimer {
public:
    EventLoopTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The run may start the timer again, so it is taken out first.
            auto run = std::move(m_run);
            // A moved-from std::function is left in an unspecified state, hence the explicit
            // clearing before the call.
            m_run = nullptr;
            if (run) run();
        });
    }

    void start(std::chrono::milliseconds delay, std::function<void()> run) override {
        m_run = std::move(run);
        m_timer.start(delay);
    }

    void cancel() override {
        m_timer.stop();
        // Lets go of whatever the callback captured.
        m_run = nullptr;
    }

    [[nodiscard]] bool pending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_run;
};

} // namespace

std::unique_ptr<OneShotTimer> eventLoopTimer() {
    return std::make_unique<EventLoopTimer>();
}

} // namespace jel
