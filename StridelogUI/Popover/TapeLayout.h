#pragma once
// The landmark tape under the popover's figure, as numbers: a band 308
// points wide with the user's needle (at 16 points below 600 m, else at
// 128), the next landmark ahead and the last one passed, tick marks of three
// kinds, and where the three texts go so that they clear the needle and each
// other. The painter only draws what this holds. Pure; any thread.
#include "Platform/Locale.h"

#include <QString>

#include <optional>
#include <vector>

namespace stridelog {

struct TapeLayout {
    static constexpr double defaultWidth = 308;
    static constexpr double nearNeedle = 16;
    static constexpr double farNeedle = 128;
    static constexpr double pointsPerMetre = 0.22;
    static constexpr double needleSwitchMetres = 600;
    static constexpr double nearReach = 0.74; // of the width: the next landmark below 600 m
    static constexpr double farReach = 0.92; // of the width: at most, from 600 m on
    static constexpr double scaleCap = 6; // points per unit below 600 m
    static constexpr double minorSpacing = 4.2; // points
    static constexpr double labelSpacing = 64; // points

    struct Tick {
        enum class Kind { minor, major, labelled };
        double x = 0;
        double value = 0; // units
        Kind kind = Kind::minor;
        bool operator==(const Tick&) const = default;
    };

    // Left x of each text; previous absent: its name is hidden.
    struct Labels {
        double next = 0;
        std::optional<double> previous;
        double toGo = 0;
        bool operator==(const Labels&) const = default;
    };

    double metresPerUnit = 1;
    double value = 0; // the distance in units
    double needle = nearNeedle;
    double scale = 0; // points per unit
    double minorStep = 1;
    double majorStep = 5;
    double labelStep = 5;
    std::vector<Tick> ticks;
    double nextX = 0;
    std::optional<double> previousX; // only when on the band
    double travelledStart = 0; // x of distance 0, never below 0

    // A distance that is not finite or not above 0 counts as 0.
    TapeLayout(double metres, double nextMetres, std::optional<double> previousMetres, const QString& unit,
        double width = defaultWidth);

    // 1000 for "km", 0.3048 for "ft", 1609.344 for "mi", else 1 (metres).
    static double metresPerUnitOf(const QString& unit);
    // The smallest 1, 2 or 5 × 10ⁿ not below x; 1 for anything but a positive finite x.
    static double niceStep(double x);
    // The first multiple of `major` on the 1-2-5 ladder that spaces labels at
    // least 64 points apart; twice `major` when twelve steps up find none.
    static double labelStepFor(double scale, double major);

    // Where the names of the landmarks and the to-go sentence go, given their
    // measured widths (previous: none when there is no previous text).
    Labels labels(double nextWidth, std::optional<double> previousWidth, double toGoWidth,
        double width = defaultWidth) const;

    // The value, a space and the unit; as many decimals as the label step needs.
    QString tickText(double tickValue, const QString& unit, const Locale& locale) const;
    // Whether a labelled tick's text, starting 3 points right of it, clears
    // the band's ends and the needle and landmark markers.
    bool tickLabelFits(double x, double textWidth, double width = defaultWidth) const;

    bool operator==(const TapeLayout&) const = default;
};

} // namespace stridelog
