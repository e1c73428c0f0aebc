#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace jel {

// A timer that fires once. The shell's debounce and notices run on it, so tests can fire them
// by hand instead of waiting.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Starts over: a pending run is dropped and `run` fires after `delay`.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> run) = 0;
    // Drops the pending run, if any.
    virtual void cancel() = 0;
    [[nodiscard]] virtual bool pending() const = 0;
};

using TimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;

// A timer on the event loop.
[[nodiscard]] std::unique_ptr<OneShotTimer> eventLoopTimer();

} // namespace jel
