#pragma once

#include "models/errors.h"

#include <QCoroTask>
#include <QString>
#include <utility>

namespace jel::test {

// What an asynchronous operation ended with: its value, or the sentence of its failure.
template <typename T>
struct Outcome {
    T value{};
    QString error;            // "" on success
    bool formatError = false; // a FormatError rather than a ProviderException
};

namespace detail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> *outcome) {
    try {
        outcome->value = co_await std::move(task);
    } catch (const FormatError &error) {
        outcome->error = error.message();
        outcome->formatError = true;
    } catch (const UserFacingError &error) {
        outcome->error = error.message();
    }
}
} // namespace detail

// Runs the event loop until `task` ends. QCoro 0.8's waitFor never returns when the awaited
// task throws, so failures are caught inside and handed back.
template <typename T>
Outcome<T> finish(QCoro::Task<T> task) {
    Outcome<T> outcome;
    QCoro::waitFor(detail::capture(std::move(task), &outcome));
    return outcome;
}

} // namespace jel::test
