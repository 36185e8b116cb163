#pragma once
// How old the figures on a widget are, once they are old enough to mention:
// "Updated 20 min ago", "Updated 3 hr ago", with a spoken form. Fresh figures
// (under 15 minutes) and figures stamped in the future get no label.
#include "Platform/Instant.h"
#include "StridelogFeatures/Texts/CopyText.h"

#include <QString>

#include <array>
#include <optional>

namespace stridelog {

class Staleness {
public:
    enum class Case { minutes, hours };

    static constexpr Staleness minutes(int n) { return Staleness(Case::minutes, n); }
    static constexpr Staleness hours(int n) { return Staleness(Case::hours, n); }

    constexpr Case kind() const { return case_; }
    constexpr int value() const { return value_; }

    // "widget.stale.minutes" / "widget.stale.hours"; no arguments, the number
    // as the count; English "Updated 20 min ago", "Updated 3 hr ago".
    CopyText text() const;
    // The ".spoken" keys; English "Updated 1 minute ago", "Updated 3 hours ago".
    CopyText spoken() const;

    constexpr bool operator==(const Staleness&) const = default;

private:
    constexpr Staleness(Case c, int value)
        : case_(c)
        , value_(value)
    {
    }
    Case case_;
    int value_;
};

namespace StalenessLabel {

inline constexpr double threshold = 900.0; // seconds: the youngest age with a label
inline constexpr int maximumHours = 99;
// The ages at which the label appears and switches from minutes to hours.
inline constexpr std::array<double, 2> flipAges { 900.0, 3600.0 };

std::optional<Staleness> staleness(Instant capturedAt, Instant now);
// The English label, or nothing while the figures are fresh.
std::optional<QString> text(Instant capturedAt, Instant now);

} // namespace StalenessLabel

} // namespace stridelog
