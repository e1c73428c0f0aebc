#pragma once

#include "models/errors.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

namespace jel::test {

// What an asynchronous operation ended with: its value, or the sentence of its failure.
template <typename T>
struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, T> value{};
    QString error;            // "" on success
    bool formatError = false; // a FormatError rather than a ProviderException
    bool otherError = false;  // a failure that carries no sentence for the user (its what())
};

namespace detail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> *outcome) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (const FormatError &error) {
        outcome->error = error.message();
        outcome->formatError = true;
    } catch (const UserFacingError &error) {
        outcome->error = error.message();
    } catch (const std::exception &error) {
        outcome->error = QString::fromUtf8(error.what());
        outcome->otherError = true;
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
