#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace jel {

// Runs asynchronous steps strictly one after another, in the order they were queued. A step
// that fails hands its failure to its own caller only; the steps behind it still run.
class SerialQueue {
public:
    // Starts `step` once every step queued before has ended; yields the step's own outcome.
    template <typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> step) {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        QFuture<void> previous = std::exchange(m_tail, done->future());
        co_await previous;
        // Ends this step's place in the line however the step ends.
        const std::unique_ptr<QPromise<void>, void (*)(QPromise<void> *)> release(
            done.get(), [](QPromise<void> *promise) { promise->finish(); });
        QCoro::Task<T> running = step();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
        } else {
            T result = co_await std::move(running);
            co_return result;
        }
    }

private:
    QFuture<void> m_tail = QtFuture::makeReadyFuture();
};

} // namespace jel
