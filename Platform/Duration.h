#pragma once
// A signed span of time held exactly as attoseconds (10^-18 s) in 128 bits, as
// monotonic clock readings are kept. Its components are whole seconds plus
// attoseconds, both carrying the sign of the whole (-1.5 s is -1 s and
// -5 * 10^17 as).
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

namespace stridelog {

class Duration {
public:
    __extension__ using Attoseconds = __int128;
    static constexpr int64_t kAttosecondsPerSecond = 1'000'000'000'000'000'000;

    constexpr Duration() = default;

    static constexpr Duration zero() { return Duration(); }
    static constexpr Duration components(int64_t seconds, int64_t attoseconds)
    {
        return Duration(static_cast<Attoseconds>(seconds) * kAttosecondsPerSecond + attoseconds);
    }
    static constexpr Duration seconds(int64_t seconds) { return components(seconds, 0); }
    static constexpr Duration milliseconds(int64_t ms) { return Duration(static_cast<Attoseconds>(ms) * 1'000'000'000'000'000); }
    static constexpr Duration microseconds(int64_t us) { return Duration(static_cast<Attoseconds>(us) * 1'000'000'000'000); }
    static constexpr Duration nanoseconds(int64_t ns) { return Duration(static_cast<Attoseconds>(ns) * 1'000'000'000); }
    // Rounded to the nearest attosecond; zero for a value that is not finite,
    // clamped to ±2^63 seconds.
    static Duration seconds(double seconds);
    // Whole seconds of any integer type (a plain 60 would otherwise be
    // ambiguous between the two overloads above).
    template <std::integral T>
    static constexpr Duration seconds(T seconds)
    {
        return components(static_cast<int64_t>(seconds), 0);
    }

    // Whole seconds, truncated toward zero.
    constexpr int64_t wholeSeconds() const { return static_cast<int64_t>(value_ / kAttosecondsPerSecond); }
    // The rest below a second, with the sign of the whole.
    constexpr int64_t attoseconds() const { return static_cast<int64_t>(value_ % kAttosecondsPerSecond); }
    // seconds + attoseconds * 1e-18, each part converted to double first.
    constexpr double toSeconds() const
    {
        return static_cast<double>(wholeSeconds()) + static_cast<double>(attoseconds()) * 1e-18;
    }
    // Whole nanoseconds for timers and waits, truncated: 0 below zero, the
    // 64-bit maximum when the span does not fit (a wait that never ends).
    constexpr int64_t waitNanoseconds() const
    {
        if (value_ <= 0)
            return 0;
        const Attoseconds ns = value_ / 1'000'000'000;
        return ns > static_cast<Attoseconds>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                                   : static_cast<int64_t>(ns);
    }

    constexpr Duration operator+(Duration other) const { return Duration(value_ + other.value_); }
    constexpr Duration operator-(Duration other) const { return Duration(value_ - other.value_); }
    constexpr Duration operator-() const { return Duration(-value_); }
    constexpr Duration operator*(int64_t factor) const { return Duration(value_ * factor); }
    constexpr Duration& operator+=(Duration other) { value_ += other.value_; return *this; }
    constexpr Duration& operator-=(Duration other) { value_ -= other.value_; return *this; }
    constexpr auto operator<=>(const Duration&) const = default;

private:
    constexpr explicit Duration(Attoseconds value)
        : value_(value)
    {
    }
    Attoseconds value_ = 0;
};

} // namespace stridelog
