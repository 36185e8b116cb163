#pragma once
// GoogleTest printers for the project's own values, so that failure messages
// and parameter listings read as values ("2026-10-15T11:30:00Z", "3.5 s",
// "metric", a table row's name) rather than raw bytes. The test build
// includes this header in every test source first (see stridelog_add_test).
#include "TestSupport/QtPrinters.h"

#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/RawValue.h"
#include "Platform/Duration.h"
#include "Platform/Instant.h"

#include <gtest/gtest-printers.h>

#include <QLatin1StringView>
#include <QString>

#include <cmath>
#include <iomanip>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace stridelog {

// The text form; an instant that text cannot hold exactly (a fraction of a
// second, outside its years) adds its exact number of seconds.
inline void PrintTo(const Instant& value, std::ostream* os)
{
    *os << value.iso8601().toStdString();
    const double seconds = value.secondsSinceReference;
    if (seconds != std::floor(seconds) || !value.hasTextForm())
        *os << " (" << std::setprecision(17) << seconds << " s after 2001-01-01)";
}

// Exact seconds: "90 s", "-1.5 s", "0.000000001 s".
inline void PrintTo(const Duration& value, std::ostream* os)
{
    const bool negative = value < Duration();
    const uint64_t whole = negative ? 0 - uint64_t(value.wholeSeconds()) : uint64_t(value.wholeSeconds());
    uint64_t rest = negative ? 0 - uint64_t(value.attoseconds()) : uint64_t(value.attoseconds());
    *os << (negative ? "-" : "") << whole;
    if (rest != 0) {
        char digits[18];
        for (int i = 17; i >= 0; --i, rest /= 10)
            digits[i] = char('0' + rest % 10);
        std::string_view fraction(digits, 18);
        while (fraction.back() == '0')
            fraction.remove_suffix(1);
        *os << '.' << fraction;
    }
    *os << " s";
}

inline void PrintTo(const DayKey& value, std::ostream* os)
{
    *os << value.string().toStdString();
}

inline void PrintTo(const MonthKey& value, std::ostream* os)
{
    *os << value.string().toStdString();
}

} // namespace stridelog

namespace stridelog::testprinters {

// Hides every PrintTo outside this namespace from ordinary lookup, so that
// the checks below see only printers found through the value's own type.
void PrintTo() = delete;

template <typename T>
concept HasOwnPrinter = requires(const T& value, std::ostream* os) { PrintTo(value, os); }
    || (std::is_class_v<T> && requires(std::ostream& os, const T& value) { os << value; });

template <typename T>
concept TextualEnum = std::is_enum_v<T> && requires { RawValues<T>::table; };

// An enumeration without a printer of its own: an enumeration that travels
// as text prints as that text, any other as its type and number.
template <typename T>
concept PlainEnum = std::is_enum_v<T> && !std::is_const_v<T> && !HasOwnPrinter<T>;

// A table row (a parameter struct with a `name`) without a printer of its
// own prints as its name.
template <typename T>
concept NamedRow = std::is_class_v<T> && !std::is_const_v<T> && !HasOwnPrinter<T> && requires(const T& row) {
    requires std::is_convertible_v<decltype(row.name), std::string_view>
        || std::is_convertible_v<decltype(row.name), QString>
        || std::is_convertible_v<decltype(row.name), QLatin1StringView>;
};

template <typename E>
void printEnum(const E& value, std::ostream* os)
{
    if constexpr (TextualEnum<E>) {
        const QLatin1StringView text = rawText(value);
        if (!text.isEmpty()) {
            *os << std::string_view(text.data(), size_t(text.size()));
            return;
        }
    }
    *os << ::testing::internal::GetTypeName<E>() << '(' << static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)) << ')';
}

template <typename Row>
void printRow(const Row& row, std::ostream* os)
{
    using Name = decltype(row.name);
    if constexpr (std::is_convertible_v<Name, std::string_view>)
        *os << std::string_view(row.name);
    else if constexpr (std::is_convertible_v<Name, QString>)
        *os << QString(row.name).toStdString();
    else
        *os << QString(QLatin1StringView(row.name)).toStdString();
}

} // namespace stridelog::testprinters

// GoogleTest finds printers only through the printed type's own namespace,
// and enumerations and rows are spread over many (anonymous ones among them):
// these two printers catch them wherever they live.
namespace testing::internal {

template <typename T>
    requires stridelog::testprinters::PlainEnum<T>
class UniversalPrinter<T> {
public:
    static void Print(const T& value, std::ostream* os) { stridelog::testprinters::printEnum(value, os); }
};

template <typename T>
    requires stridelog::testprinters::NamedRow<T>
class UniversalPrinter<T> {
public:
    static void Print(const T& value, std::ostream* os) { stridelog::testprinters::printRow(value, os); }
};

} // namespace testing::internal
