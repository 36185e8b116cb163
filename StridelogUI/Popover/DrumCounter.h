#pragma once
// The drum counter: today's distance as rolling digit wheels with the
// locale's marks between them and the unit after them. What moves is one
// number per wheel, its position in digit steps: the integer part (mod 10)
// is the digit centred, the fraction how far the strip has rolled towards the
// next. Positions only grow, so a wheel always rolls forward like an
// odometer's. The layout and the roll rules are pure; DrumCounterPainter
// draws a layout with the wheels' current positions. Main thread.
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Popover/DrumDigits.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace stridelog {

namespace DrumRoll {

// Wheels only roll forward: 7 → 3 is 6 steps (8, 9, 0, 1, 2, 3).
int steps(int from, int to);
// The new target position: from the wheel's current target (or the old digit
// when it never rolled) the steps forward.
double target(std::optional<double> rolled, int from, int to);

struct Timing {
    // settle: a cubic timing curve through (0.2, 0.8) and (0.2, 1.0).
    enum class Curve { none, easeOut, settle };
    Curve curve = Curve::none; // none: jump to the target
    double delay = 0; // seconds
    double duration = 0;
    bool operator==(const Timing&) const = default;
};
// Reduced motion jumps. During the popover's catch-up the rightmost wheel
// starts at once and each one further left 40 ms later and 40 ms shorter
// (at least 0.2 s, ease-out); otherwise a 0.45 s settling curve.
Timing timing(bool catchUp, int fromRight, bool reducedMotion);

// The digit rows of a strip at a position: for k = −1…2 the digit shown and
// the row's top offset from the centred row's place (positive downwards).
struct Row {
    int digit;
    double offset;
};
std::array<Row, 4> rows(double position);

} // namespace DrumRoll

struct DrumCounterLayout {
    static constexpr double height = 52;
    static constexpr double wheelWidth = 32;
    static constexpr double wheelGap = 2; // before a wheel that follows a wheel
    static constexpr double decimalWidth = 10;
    static constexpr double groupWidth = 7;
    static constexpr double unitGap = 7;
    static constexpr double unitBottom = 12;
    static constexpr double unitSize = 17;

    enum class Style { lead, integer, fraction };

    struct Cell {
        enum class Kind { wheel, group, decimal };
        Kind kind = Kind::wheel;
        double x = 0;
        double width = 0;
        // Wheels only.
        int digit = 0;
        Style style = Style::integer;
        int fromRight = 0; // 0 for the rightmost wheel
        // Marks only.
        DrumDigits::Mark mark;
        bool operator==(const Cell&) const = default;
    };

    std::vector<Cell> cells;
    double unitX = 0;
    double unitWidth = 0;
    double width = 0;

    DrumCounterLayout(const DrumDigits& digits, double unitWidth);
};

namespace DrumCounterPainter {

// The comma shape in a rectangle: a round dot at the top and a tail hanging
// below it to the left.
QPainterPath commaPath(const QRectF& rect);

// Draws the counter with its top-left corner at the painter's origin.
// `positions` gives each wheel's position, left to right (a wheel without one
// shows its digit unmoved).
void paint(QPainter& painter, const DrumCounterLayout& layout, const QString& unit, bool isPaused,
    const StridelogTheme& theme, const std::vector<double>& positions = {});

// The width of the unit text as drawn.
double unitWidth(const QString& unit);

} // namespace DrumCounterPainter

} // namespace stridelog
