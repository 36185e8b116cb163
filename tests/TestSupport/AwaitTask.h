#pragma once
// Runs a coroutine to its end from a plain test body and hands back its
// result, rethrowing its exception here. (QCoro::waitFor alone loses an
// exception thrown by the task: its event loop then never ends.)
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

namespace stridelog::test {

struct Captured {
    std::exception_ptr failure; // a Task cannot hold a bare exception_ptr
};

inline QCoro::Task<Captured> captureFailure(QCoro::Task<void> task)
{
    Captured captured;
    try {
        co_await task;
    } catch (...) {
        captured.failure = std::current_exception();
    }
    co_return captured;
}

template <class T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> captureResult(QCoro::Task<T> task)
{
    std::pair<std::optional<T>, std::exception_ptr> outcome;
    try {
        outcome.first.emplace(co_await task);
    } catch (...) {
        outcome.second = std::current_exception();
    }
    co_return outcome;
}

inline void await(QCoro::Task<void>&& task)
{
    if (const Captured captured = QCoro::waitFor(captureFailure(std::move(task))); captured.failure)
        std::rethrow_exception(captured.failure);
}

template <class T>
T await(QCoro::Task<T>&& task)
{
    auto outcome = QCoro::waitFor(captureResult<T>(std::move(task)));
    if (outcome.second)
        std::rethrow_exception(outcome.second);
    return std::move(*outcome.first);
}

} // namespace stridelog::test
