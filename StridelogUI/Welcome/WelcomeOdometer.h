#pragma once
// The rolling drum odometer of the welcome pages: a format (drums, group
// and decimal separators), the rule that turns a value into drum positions
// (the lowest drum turns during the last fifth of each unit, higher drums
// with it while everything below shows 9) and which drums are dimmed, and
// the painter that draws a format in a state. It keeps no clock: the stages
// compute the value from the page progress on every frame. Main thread for
// drawing; the values anywhere.
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>
#include <QString>

#include <vector>

class QPainter;

namespace stridelog {

class WelcomeOdometerFormat {
public:
    struct Glyph {
        enum class Kind { drum, group, decimal };
        Kind kind = Kind::drum;
        int power = 0;
        bool operator==(const Glyph&) const = default;
    };

    WelcomeOdometerFormat() = default;
    // "#" a drum, "." the decimal separator, anything else a group separator.
    static WelcomeOdometerFormat pattern(const QString& pattern);
    // Thousands groups; at least one integer drum.
    static WelcomeOdometerFormat digits(int integerDigits, int fractionDigits);

    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    std::vector<int> drumPowers() const;
    int fractionDigits() const;
    std::vector<double> positions(double value) const;
    std::vector<bool> dimmedDrums(double value) const;
    static bool groupDimmed(int power, double value);

    bool operator==(const WelcomeOdometerFormat&) const = default;

private:
    std::vector<Glyph> glyphs_;
};

namespace WelcomeDrum {
// Wrapped into 0 ... 10 and rounded to thousandths.
double normalized(double position);
} // namespace WelcomeDrum

struct WelcomeOdometerState {
    std::vector<double> positions;
    std::vector<bool> dimDrums;
    std::vector<bool> dimGroups;
    bool dimDecimal = false;
    double unitOpacity = 1;

    // What the counting stages show for a value: positions and dimmed drums
    // from the format, a dimmed flag per group separator, unit shown.
    static WelcomeOdometerState counting(const WelcomeOdometerFormat& format, double value);

    bool operator==(const WelcomeOdometerState&) const = default;
};

// Draws the odometer; `size` is the height of one digit cell.
struct WelcomeOdometerPainter {
    WelcomeOdometerFormat format;
    WelcomeOdometerState state;
    double size = 44;
    QColor ink;
    QString unit;

    // Width of the whole row as drawn.
    double width(const Locale& locale) const;
    // The frame's height: 1.145 × size.
    double height() const { return 1.145 * size; }
    // Centred horizontally on `centreX`, its frame's top at `top`.
    void paint(QPainter& painter, double centreX, double top, const StridelogTheme& theme, const Locale& locale) const;
};

} // namespace stridelog
