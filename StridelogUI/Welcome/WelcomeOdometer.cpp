/*
 * Shows a number as a row of rolling digit drums. A pattern is parsed into glyphs, each with a
 * power of ten; the format turns a value into one position per drum and the dimmed flags, and the
 * painter draws them. The state's lists carry no powers: they match the format's drums and group
 * separators by order alone, so a state must be computed from the same format it is painted with.
 */
#include "StridelogUI/Welcome/WelcomeOdometer.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Welcome/WelcomeMotion.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace stridelog {

WelcomeOdometerFormat WelcomeOdometerFormat::pattern(const QString& pattern)
{
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString head = dot < 0 ? pattern : pattern.left(dot);
    // The drums before the dot fix the first power, and each drum lowers it by one. "#,###.#" has
    // four, so its drums get 3, 2, 1, 0 and then -1 after the dot.
    int power = int(head.count(QLatin1Char('#'))) - 1;
    WelcomeOdometerFormat format;
    for (QChar c : pattern) {
        if (c == QLatin1Char('#')) {
            format.glyphs_.push_back({ Glyph::Kind::drum, power });
            --power;
        } else if (c == QLatin1Char('.')) {
            format.glyphs_.push_back({ Glyph::Kind::decimal, 0 });
        } else {
            // The power has already been lowered here, so a group mark carries that of the drum to
            // its right: 2 for the comma in "#,###".
            format.glyphs_.push_back({ Glyph::Kind::group, power });
        }
    }
    return format;
}

WelcomeOdometerFormat WelcomeOdometerFormat::digits(int integerDigits, int fractionDigits)
{
    QString text;
    for (int i = std::max(integerDigits, 1); i >= 1; --i) {
        text += QLatin1Char('#');
        // A comma follows a drum when a multiple of three integer drums remains: digits(4, 1)
        // gives "#,###.#".
        if (i > 1 && (i - 1) % 3 == 0)
            text += QLatin1Char(',');
    }
    if (fractionDigits > 0)
        text += QLatin1Char('.') + QString(fractionDigits, QLatin1Char('#'));
    return pattern(text);
}

std::vector<int> WelcomeOdometerFormat::drumPowers() const
{
    std::vector<int> powers;
    for (const Glyph& glyph : glyphs_) {
        if (glyph.kind == Glyph::Kind::drum)
            powers.push_back(glyph.power);
    }
    return powers;
}

int WelcomeOdometerFormat::fractionDigits() const
{
    const std::vector<int> powers = drumPowers();
    if (powers.empty())
        return 0;
    // The lowest power is negative only with drums after the dot; without them the result stays 0.
    return std::max(0, -*std::min_element(powers.begin(), powers.end()));
}

std::vector<double> WelcomeOdometerFormat::positions(double value) const
{
    const std::vector<int> powers = drumPowers();
    const int low = powers.empty() ? 0 : *std::min_element(powers.begin(), powers.end());
    // The value is counted in units of the lowest drum, negatives as 0. The tiny addition keeps
    // exact figures from falling a digit short: 0.3 / 0.1 comes out just under 3 and would floor
    // to 2.
    const double f = std::max(value, 0.0) / std::pow(10.0, low) + 0.000000001;
    std::vector<double> result;
    result.reserve(powers.size());
    for (int d : powers) {
        const double e = std::pow(10.0, d - low);
        const double digit = std::fmod(std::floor(f / e), 10.0);
        // s runs from 0 to 1 over the last fifth of a unit, and for a higher drum only once the
        // drums below it all show 9. For 129.9 in "###" the lowest drum has s = 0.5 and stands at
        // 9.5, the tens drum has (9.9 - 9 - 0.8) / 0.2 = 0.5 and stands at 2.5, and the hundreds
        // drum clamps to 0 and rests at 1.
        double s = (std::fmod(f, e) - (e - 1) - 0.8) / 0.2;
        s = std::isnan(s) ? 0 : WelcomeMotion::clamp(s, 0, 1);
        result.push_back(digit + (3 - 2 * s) * s * s);
    }
    return result;
}

std::vector<bool> WelcomeOdometerFormat::dimmedDrums(double value) const
{
    std::vector<bool> result;
    // Leading drums the value has not reached are dimmed: 42 in "#,###" dims powers 3 and 2. The
    // units drum and the fraction stay lit even at 0.
    for (int d : drumPowers())
        result.push_back(d > 0 && value < std::pow(10.0, d));
    return result;
}

bool WelcomeOdometerFormat::groupDimmed(int power, double value)
{
    // A group mark lights together with the drum on its left: power 2 gives a limit of 1000.
    return value < std::pow(10.0, power + 1);
}

namespace WelcomeDrum {
double normalized(double x)
{
    // The second fmod brings negatives into range, so -0.5 becomes 9.5. Rounding can still give
    // exactly 10, as for 9.9996, so callers must accept that value as well as 0.
    const double p = std::fmod(std::fmod(x, 10.0) + 10.0, 10.0);
    return std::round(p * 1000) / 1000;
}
} // namespace WelcomeDrum

WelcomeOdometerState WelcomeOdometerState::counting(const WelcomeOdometerFormat& format, double value)
{
    WelcomeOdometerState state;
    state.positions = format.positions(value);
    state.dimDrums = format.dimmedDrums(value);
    // Flags are added in glyph order, the order in which the painter consumes them.
    for (const WelcomeOdometerFormat::Glyph& glyph : format.glyphs()) {
        if (glyph.kind == WelcomeOdometerFormat::Glyph::Kind::group)
            state.dimGroups.push_back(WelcomeOdometerFormat::groupDimmed(glyph.power, value));
    }
    return state;
}

namespace {

QFont drumFont(double size)
{
    QFont font = orv::ORVFonts::system(size, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.02 * size);
    return font;
}

QFont unitFont(double size)
{
    return orv::ORVFonts::system(std::round(0.4 * size), QFont::Medium);
}

// Every separator of the pattern stands, in the locale's characters: a
// group glyph is the locale's grouping mark, whether or not the locale
// groups a figure of that many digits.
QString separator(const WelcomeOdometerFormat::Glyph& glyph, const Locale& locale)
{
    if (glyph.kind == WelcomeOdometerFormat::Glyph::Kind::decimal) {
        const QString s = locale.decimalSeparator();
        return s.isEmpty() ? QStringLiteral(".") : s;
    }
    const QString s = locale.groupingSeparator();
    return s.isEmpty() ? QStringLiteral(",") : s;
}

double drumWidth(const QFontMetricsF& metrics)
{
    // Every drum takes the widest digit's width, so the row keeps its width while digits roll.
    double widest = 0;
    for (int d = 0; d <= 9; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(d)));
    return widest;
}

} // namespace

double WelcomeOdometerPainter::width(const Locale& locale) const
{
    const QFont font = drumFont(size);
    const QFontMetricsF metrics(font);
    const double drum = drumWidth(metrics);
    double total = 0;
    for (const WelcomeOdometerFormat::Glyph& glyph : format.glyphs()) {
        if (glyph.kind == WelcomeOdometerFormat::Glyph::Kind::drum)
            total += drum;
        else
            total += metrics.horizontalAdvance(separator(glyph, locale));
    }
    if (!unit.isEmpty())
        total += 0.4 * 0.22 * size + QFontMetricsF(unitFont(size)).horizontalAdvance(unit);
    return total;
}

void WelcomeOdometerPainter::paint(
    QPainter& painter, double centreX, double top, const StridelogTheme& theme, const Locale& locale) const
{
    const bool dark = theme.isDark();
    const QColor dimColor = dark ? QColor(255, 255, 255, int(std::lround(0.1 * 255))) : QColor(0, 0, 0, 26);
    const QColor plainColor = dark ? QColor(255, 255, 255, int(std::lround(0.86 * 255)))
                                   : QColor(0, 0, 0, int(std::lround(0.85 * 255)));
    const QFont font = drumFont(size);
    const QFontMetricsF metrics(font);
    const double drum = drumWidth(metrics);
    // Digits are centred vertically in their cell; the row's baseline is the
    // drums' bottom edge, on which the separators and the unit sit.
    const double baselineInCell = (size + metrics.ascent() - metrics.descent()) / 2;
    const double rowBaseline = top + size;
    double x = centreX - width(locale) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    size_t drumIndex = 0;
    size_t groupIndex = 0;
    for (const WelcomeOdometerFormat::Glyph& glyph : format.glyphs()) {
        if (glyph.kind == WelcomeOdometerFormat::Glyph::Kind::drum) {
            // Drums without an entry in the state show 0 undimmed, so a default state paints a row
            // of zeros.
            const double position = drumIndex < state.positions.size() ? state.positions[drumIndex] : 0;
            const bool dim = drumIndex < state.dimDrums.size() && state.dimDrums[drumIndex];
            ++drumIndex;
            const QColor color = dim ? dimColor : (glyph.power < 0 ? ink : plainColor);
            // The cell: a column of digits 0...9, 0 moved up by the position,
            // clipped to one cell and faded at its top and bottom edges.
            QImage cell(QSize(int(std::ceil(drum * 3)), int(std::ceil(size * 3))), QImage::Format_ARGB32_Premultiplied);
            // The image has three pixels per unit, while drawing into it keeps using the row's own
            // coordinates.
            cell.setDevicePixelRatio(3);
            cell.fill(Qt::transparent);
            {
                // The inner block ends this painter before the finished cell is drawn into the
                // row.
                QPainter p(&cell);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::TextAntialiasing);
                p.setFont(font);
                p.setPen(color);
                // At position 2.5 and size 44 the offset is 110: digit 2 is drawn 22 above its
                // resting place and digit 3 22 below it, so each shows half.
                const double offset = WelcomeDrum::normalized(position) * size;
                const int first = int(std::floor(offset / size));
                // Two neighbouring digits are enough to fill a cell. Index 10 is the 0 that
                // follows 9, so the drum rolls over without a jump.
                for (int j = std::max(first, 0); j <= std::min(first + 1, 10); ++j) {
                    const QString digit = QString::number(j % 10);
                    const double w = metrics.horizontalAdvance(digit);
                    p.drawText(QPointF((drum - w) / 2, j * size - offset + baselineInCell), digit);
                }
                // From here the fill only multiplies what is already drawn by the mask's alpha.
                // This needs the separate image: done in the row's painter, it would also fade the
                // background.
                p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                QLinearGradient mask(0, 0, 0, size);
                mask.setColorAt(0, Qt::transparent);
                mask.setColorAt(0.1, Qt::black);
                mask.setColorAt(0.9, Qt::black);
                mask.setColorAt(1, Qt::transparent);
                p.fillRect(QRectF(0, 0, drum, size), mask);
            }
            painter.drawImage(QPointF(x, top), cell);
            x += drum;
        } else {
            bool dim = false;
            if (glyph.kind == WelcomeOdometerFormat::Glyph::Kind::group) {
                dim = groupIndex < state.dimGroups.size() && state.dimGroups[groupIndex];
                ++groupIndex;
            } else {
                dim = state.dimDecimal;
            }
            const QColor color = dim ? dimColor
                                     : (glyph.kind == WelcomeOdometerFormat::Glyph::Kind::decimal ? ink : plainColor);
            const QString text = separator(glyph, locale);
            painter.setPen(color);
            painter.drawText(QPointF(x, rowBaseline), text);
            x += metrics.horizontalAdvance(text);
        }
    }
    if (!unit.isEmpty()) {
        const QFont small = unitFont(size);
        painter.setFont(small);
        QColor secondary = theme.ink(InkLevel::label2);
        // The state's opacity scales the theme colour's own alpha, limited to 0...1 to keep the
        // result a valid alpha.
        secondary.setAlphaF(float(secondary.alphaF() * std::clamp(state.unitOpacity, 0.0, 1.0)));
        painter.setPen(secondary);
        painter.drawText(QPointF(x + 0.4 * 0.22 * size, rowBaseline), unit);
    }
    painter.restore();
}

} // namespace stridelog
