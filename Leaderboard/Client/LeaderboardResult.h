#pragma once
// The outcome of a leaderboard operation that can fail: its answer, or the
// LeaderboardError that stopped it. Client operations never throw; every
// failure, a transport failure included, comes back in one of these.
#include "Leaderboard/Client/LeaderboardError.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace stridelog {

// The answer of an operation that succeeds without a value.
struct LeaderboardDone {
    friend bool operator==(const LeaderboardDone&, const LeaderboardDone&) = default;
};

template <typename T>
class LeaderboardResult {
public:
    LeaderboardResult(T value)
        : m_value(std::in_place_index<0>, std::move(value))
    {
    }
    LeaderboardResult(LeaderboardError error)
        : m_value(std::in_place_index<1>, std::move(error))
    {
    }

    bool isSuccess() const { return m_value.index() == 0; }
    bool isFailure() const { return m_value.index() == 1; }

    // Only on a success / only on a failure.
    const T& value() const { return std::get<0>(m_value); }
    T& value() { return std::get<0>(m_value); }
    const LeaderboardError& error() const { return std::get<1>(m_value); }

    // The error when there is one.
    std::optional<LeaderboardError> failure() const
    {
        if (isFailure())
            return error();
        return std::nullopt;
    }

    // A failure keeps its error; a success becomes `f(value)`.
    template <typename F>
    auto map(F f) const -> LeaderboardResult<std::invoke_result_t<F, const T&>>
    {
        if (isFailure())
            return error();
        return f(value());
    }

    friend bool operator==(const LeaderboardResult& a, const LeaderboardResult& b) { return a.m_value == b.m_value; }

private:
    std::variant<T, LeaderboardError> m_value;
};

using LeaderboardDoneResult = LeaderboardResult<LeaderboardDone>;

} // namespace stridelog
