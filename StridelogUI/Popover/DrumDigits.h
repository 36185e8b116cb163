#pragma once
// The cells of the popover's drum counter: a number text already formatted
// for a locale becomes a row of digit wheels with the locale's group and
// decimal marks between them, padded on the left with faint zeros up to a
// minimum number of wheels. Where groups fall is asked of the locale itself,
// so three-digit groups, the 3-then-2 groups of Indian locales and locales
// that leave four-digit numbers ungrouped all come out as the locale writes
// them. Pure; any thread.
#include "Platform/Locale.h"

#include <QString>

#include <set>
#include <variant>
#include <vector>

namespace stridelog {

struct DrumDigits {
    // How a separator character is drawn.
    struct Mark {
        enum class Kind { other, dot, comma, space };
        Kind kind = Kind::space;
        QString text; // only for Kind::other

        static Mark of(Kind kind) { return { kind, QString() }; }
        static Mark other(QString text) { return { Kind::other, std::move(text) }; }
        // ".": dot; ",", "٫", "،": comma; "'" and "’": "’"; white space
        // (no-break spaces included) or nothing: space; else the text itself.
        static Mark classify(const QString& separator);
        bool operator==(const Mark&) const = default;
    };

    struct Wheel {
        int digit = 0; // 0-9
        bool isLeadingZero = false; // added only to reach the minimum
        bool isFraction = false; // after the decimal mark
        bool operator==(const Wheel&) const = default;
    };
    struct Group {
        Mark mark;
        bool operator==(const Group&) const = default;
    };
    struct Decimal {
        Mark mark;
        bool operator==(const Decimal&) const = default;
    };
    using Cell = std::variant<Wheel, Group, Decimal>;

    std::vector<Cell> cells; // left to right

    // `minimumWheels` counts integer and fraction wheels together (0: none);
    // fraction digits are never padded. A text without digits gives one 0.
    DrumDigits(const QString& number, const Locale& locale, int minimumWheels);

    // The wheel cells only, in order.
    std::vector<Wheel> wheels() const;

    // The places, counted in digits from the right of the integer part, where
    // the locale puts a group mark in an integer of that many digits.
    static std::set<int> groupPositions(int integerWheels, const Locale& locale);

    bool operator==(const DrumDigits&) const = default;
};

} // namespace stridelog
