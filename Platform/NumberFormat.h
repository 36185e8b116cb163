#pragma once
// Locale-aware rendering of numbers with an exact precision and an explicit
// rounding rule. A NumberFormat is immutable and may be shared between threads.
#include "Platform/Locale.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace stridelog {

// How a value between two representable results is resolved.
enum class RoundingMode {
    ceiling, // toward +infinity
    floor, // toward -infinity
    down, // toward zero (truncate)
    up, // away from zero
    halfEven, // nearest; ties to the even neighbour (banker's rounding)
    halfDown, // nearest; ties toward zero
    halfUp, // nearest; ties away from zero (2.5 -> 3, -2.5 -> -3)
};

struct NumberFormatOptions {
    // Fraction digits shown: trailing zeros are kept up to the minimum and
    // digits beyond the maximum are rounded away. Unset: up to 6 digits.
    std::optional<int> minimumFractionDigits;
    std::optional<int> maximumFractionDigits;
    // Significant digits; when either is set they decide the precision and the
    // fraction-digit settings are ignored.
    std::optional<int> minimumSignificantDigits;
    std::optional<int> maximumSignificantDigits;
    bool usesGrouping = true; // the locale's digit grouping (1,234 / 1.234 / 1 234)
    RoundingMode roundingMode = RoundingMode::halfEven;
    int minimumIntegerDigits = 1; // 0.5 with 0 shows as ".5"
    // The locale's short compact-name notation ("10K", "5M" in English,
    // "10.000", "5 Mio." in German); the precision applies to the shortened
    // number.
    bool compact = false;

    // Exactly `digits` fraction digits.
    static NumberFormatOptions fractionDigits(int digits, bool grouping = true, RoundingMode rounding = RoundingMode::halfEven);
    // Exactly `digits` significant digits.
    static NumberFormatOptions significantDigits(int digits, bool grouping = true, RoundingMode rounding = RoundingMode::halfEven);
    // Compact names with 0 up to `maxFractionDigits` fraction digits.
    static NumberFormatOptions compactName(int maxFractionDigits, RoundingMode rounding = RoundingMode::halfEven);

    friend bool operator==(const NumberFormatOptions&, const NumberFormatOptions&) = default;
};

class NumberFormat {
public:
    NumberFormat(const Locale& locale, const NumberFormatOptions& options);

    // A formatter from a small process-wide cache: building one costs far more
    // than formatting with it.
    static NumberFormat cached(const Locale& locale, const NumberFormatOptions& options);

    const Locale& locale() const;
    const NumberFormatOptions& options() const;

    // "1,234.57" (en_US), "1.234,57" (de_DE), "1 234,57" (fr_FR, narrow
    // no-break space). Not-a-number and infinities show as the locale writes them.
    QString format(double value) const;
    QString format(int64_t value) const;

private:
    struct Data;
    std::shared_ptr<const Data> d_;
};

// One-off convenience over NumberFormat::cached.
// A fraction (1 is 100 percent) as a whole percentage in the locale's form
// ("45%", "45 %"), rounded to the nearest.
QString formatPercent(double fraction, const Locale& locale);
QString formatNumber(double value, const Locale& locale, const NumberFormatOptions& options);
// The grammatical gender of the noun an ordinal goes with, in the locale's
// language; languages whose ordinals do not agree ignore it.
enum class OrdinalGender { masculine, feminine };

// The locale's ordinal of a whole number as it stands before its noun: "2nd"
// in English, "2." in German, "2e" in French, "2.º"/"2.ª" in Spanish, "2º"/"2ª"
// in Italian, "al 2-lea"/"a 2-a" ("primul"/"prima" for 1) in Romanian, which
// carries its article, and "2番目" in Japanese, which reads before の. Nothing
// when the locale's rules give no text.
std::optional<QString> formatOrdinal(int64_t value, const Locale& locale, OrdinalGender gender = OrdinalGender::masculine);

} // namespace stridelog
