#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace jel {

// The result of work done on a background worker, or the exception it threw.
template <typename Result>
struct WorkerOutcome {
    Result value{};
    std::exception_ptr error;

    // The value, or the work's exception rethrown exactly as it was thrown (QtConcurrent alone
    // would wrap it in QUnhandledException).
    Result take() {
        if (error) std::rethrow_exception(error);
        return std::move(value);
    }
};

// Runs `work` on a background worker; co_await the future, then take() the outcome. The work
// must touch nothing shared; its result must be default-constructible.
template <typename Work>
QFuture<WorkerOutcome<std::invoke_result_t<Work>>> onWorker(Work work) {
    return QtConcurrent::run([work = std::move(work)]() mutable {
        WorkerOutcome<std::invoke_result_t<Work>> outcome;
        try {
            outcome.value = work();
        } catch (...) {
            outcome.error = std::current_exception();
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
