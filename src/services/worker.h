#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace jel {

// The result of work done on a background worker, or the exception it threw. Copies share it:
// the future keeps a copy of its own, which would otherwise hold a large result until the
// future goes, and free it on whichever thread lets the future go last.
template <typename Result>
class WorkerOutcome {
public:
    // The value, taken out of every copy, or the work's exception rethrown exactly as it was
    // thrown (QtConcurrent alone would wrap it in QUnhandledException).
    Result take() {
        if (m_state->error) std::rethrow_exception(m_state->error);
        return std::move(m_state->value);
    }
    void set(Result value) { m_state->value = std::move(value); }
    void fail(std::exception_ptr error) { m_state->error = std::move(error); }

private:
    struct State {
        Result value{};
        std::exception_ptr error;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Runs `work` on a background worker; co_await the future, then take() the outcome. The work
// must touch nothing shared; its result must be default-constructible.
template <typename Work>
QFuture<WorkerOutcome<std::invoke_result_t<Work>>> onWorker(Work work) {
    return QtConcurrent::run([work = std::move(work)]() mutable {
        WorkerOutcome<std::invoke_result_t<Work>> outcome;
        try {
            outcome.set(work());
        } catch (...) {
            outcome.fail(std::current_exception());
        }
        return outcome;
    });
}

// Lets go of `value` on a background worker, so that freeing a large structure never holds up
// the interface thread. When others still hold it, the last of them frees it.
template <typename T>
void releaseOnWorker(std::shared_ptr<T> value) {
    if (!value) return;
    QThreadPool::globalInstance()->start([value = std::move(value)]() mutable { value.reset(); });
}

} // namespace jel
