/*
 * Places the counter's wheels and marks in a row, works out how far each digit strip has rolled,
 * and draws the result. The layout fixes the x of each cell from the parsed digits; the roll
 * functions turn a digit change into a target position and a timing; the painter walks the cells
 * from left to right and takes the next position for each wheel. Nothing here stores state or
 * advances an animation: earlier targets and current positions come in as arguments.
 */
#include "StridelogUI/Popover/DrumCounter.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Popover/PopoverMetrics.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// Replaces the colour's own alpha rather than scaling it.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A row is 40 high in a wheel of 52, so the centred row leaves 6 above and below where
// neighbouring digits peep in.
constexpr double wheelRadius = 7;
constexpr double rowHeight = 40;
constexpr double digitSize = 38;
constexpr double digitTracking = -0.76;

QFont digitFont()
{
    return StridelogTypography::odometer(digitSize);
}

// Measuring and drawing the unit both use this font, so the laid out width matches the text.
QFont drumUnitFont()
{
    return StridelogTypography::system(DrumCounterLayout::unitSize, QFont::Medium);
}

// Digits fade out towards the wheel's top and bottom edges.
QLinearGradient fadeMask()
{
    QLinearGradient gradient(0, 0, 0, DrumCounterLayout::height);
    // Only the alpha of these stops matters, since the gradient is used as a mask. At a height of
    // 52, digits are gone above 3.64 and fully solid from 15.6 to 36.4.
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(0.07, Qt::transparent);
    gradient.setColorAt(0.16, QColor(0, 0, 0, 128));
    gradient.setColorAt(0.3, Qt::black);
    gradient.setColorAt(0.7, Qt::black);
    gradient.setColorAt(0.84, QColor(0, 0, 0, 128));
    gradient.setColorAt(0.93, Qt::transparent);
    gradient.setColorAt(1, Qt::transparent);
    return gradient;
}

// Draws the digits visible at a position. The painter must already be moved to the wheel's left
// edge; rows reaching beyond the wheel are cut off by the layer's bounds.
void paintStrip(QPainter& painter, double position, const QColor& ink)
{
    const QFont font = digitFont();
    const QFontMetricsF metrics(font);
    // The layer holds the digits alone, so that the fade applies to them and
    // not to the wheel's face.
    const double scale = std::max(1.0, painter.deviceTransform().m11());
    // The layer has device pixels, rounded up: at a scale of 1.5 it is 48 by 78. The pixel ratio
    // set below lets the drawing code keep using points.
    QImage layer(int(std::ceil(DrumCounterLayout::wheelWidth * scale)), int(std::ceil(DrumCounterLayout::height * scale)),
        QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it must be cleared before the digits are drawn.
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn onto the wheel.
        QPainter strip(&layer);
        strip.setRenderHint(QPainter::Antialiasing);
        strip.setRenderHint(QPainter::TextAntialiasing);
        strip.setPen(ink);
        const double centredTop = (DrumCounterLayout::height - rowHeight) / 2;
        for (const DrumRoll::Row& row : DrumRoll::rows(position)) {
            const QString text = QString::number(row.digit);
            const double width = StridelogTypography::figureWidth(text, font, digitTracking);
            const double top = centredTop + row.offset;
            // Half the cap height below the row's middle puts the figure's visual centre on that
            // middle.
            const double baseline = top + rowHeight / 2 + metrics.capHeight() / 2;
            StridelogTypography::drawFigure(strip, QPointF((DrumCounterLayout::wheelWidth - width) / 2, baseline), text,
                font, digitTracking);
        }
        // Multiplies what is already in the layer by the mask's alpha, so it has to come after the
        // last digit.
        strip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        strip.fillRect(QRectF(0, 0, DrumCounterLayout::wheelWidth, DrumCounterLayout::height), fadeMask());
    }
    painter.drawImage(QRectF(0, 0, DrumCounterLayout::wheelWidth, DrumCounterLayout::height), layer);
}

// Paints in layers: face, digits, shade over the digits, then the outline. Pausing takes away the
// fraction wheels' highlight and gives all wheels the same ink.
void paintWheel(QPainter& painter, const DrumCounterLayout::Cell& cell, double position, bool isPaused,
    const StridelogTheme& theme)
{
    using Style = DrumCounterLayout::Style;
    const bool lit = cell.style == Style::fraction && !isPaused;
    const QRectF face(0, 0, DrumCounterLayout::wheelWidth, DrumCounterLayout::height);

    QColor fill;
    QColor stroke;
    if (lit) {
        fill = PopoverMetrics::pointerWash(theme);
        stroke = withAlpha(theme.pointer(), 0.3);
    } else {
        fill = PopoverMetrics::plain(theme, theme.isDark() ? 0.065 : 0.052);
        stroke = PopoverMetrics::wheelStroke(theme);
    }
    QColor ink;
    if (isPaused)
        ink = theme.ink(InkLevel::label2);
    else if (cell.style == Style::lead)
        ink = theme.ink(InkLevel::label3);
    else if (cell.style == Style::integer)
        ink = theme.ink(InkLevel::label);
    else
        ink = PopoverMetrics::fractionInk(theme);

    painter.save();
    painter.translate(cell.x, 0);
    const QPainterPath clip = orv::ORVDrawing::continuousRoundedRect(face, wheelRadius);
    // Intersecting keeps a clip the caller has set; the restore at the end undoes both clip and
    // translation.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.fillPath(clip, fill);
    paintStrip(painter, position, ink);

    // The curvature shade darkens both ends of the drum.
    const QColor shade(0, 0, 0, int(std::lround((theme.isDark() ? 0.28 : 0.07) * 255)));
    // The shade's alpha is 71 of 255 in dark themes and 18 in light ones, and the middle 40
    // percent of the wheel stays unshaded.
    QLinearGradient curvature(0, 0, 0, DrumCounterLayout::height);
    curvature.setColorAt(0, shade);
    curvature.setColorAt(0.3, Qt::transparent);
    curvature.setColorAt(0.7, Qt::transparent);
    curvature.setColorAt(1, shade);
    painter.fillPath(clip, curvature);

    painter.setPen(QPen(stroke, 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the line width keeps the whole stroke inside the clip, which would
    // otherwise cut its outer half.
    painter.drawPath(orv::ORVDrawing::continuousRoundedRect(face.adjusted(0.25, 0.25, -0.25, -0.25), wheelRadius - 0.25));
    painter.restore();
}

void paintMark(QPainter& painter, const DrumCounterLayout::Cell& cell, const StridelogTheme& theme)
{
    const bool decimal = cell.kind == DrumCounterLayout::Cell::Kind::decimal;
    // The decimal mark is larger and stronger than a group mark.
    const double s = decimal ? 4 : 3;
    const QColor ink = theme.ink(decimal ? InkLevel::label2 : InkLevel::label3);
    const double centre = cell.x + cell.width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (cell.mark.kind) {
    case DrumDigits::Mark::Kind::dot:
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(centre - s / 2, DrumCounterLayout::height - 11 - s, s, s));
        break;
    case DrumDigits::Mark::Kind::comma: {
        // Puts the comma's round part where a dot would be: for size 4 both span 37 to 41, and the
        // tail reaches down to 43.4.
        const double bottom = DrumCounterLayout::height - (11 - 0.6 * s);
        painter.fillPath(DrumCounterPainter::commaPath(QRectF(centre - s / 2, bottom - 1.6 * s, s, 1.6 * s)), ink);
        break;
    }
    case DrumDigits::Mark::Kind::space:
        break;
    case DrumDigits::Mark::Kind::other: {
        QFont font = StridelogTypography::system(decimal ? 20 : 16, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(ink);
        const double width = metrics.horizontalAdvance(cell.mark.text);
        painter.drawText(QPointF(centre - width / 2, DrumCounterLayout::height - 8 - metrics.descent()), cell.mark.text);
        break;
    }
    }
    painter.restore();
}

} // namespace

int DrumRoll::steps(int from, int to)
{
    // The remainder of a negative difference is negative in C++, hence the added 10: 9 to 0 gives
    // -9, then 1. Equal digits give 0, never a full turn.
    return (((to - from) % 10) + 10) % 10;
}

double DrumRoll::target(std::optional<double> rolled, int from, int to)
{
    // Building on the earlier target keeps quick changes adding up: at 13, going from 3 to 1 adds
    // 8 and lands on 21. The earlier target must be a whole number ending in the old digit, or the
    // wheel stops on another one.
    return rolled.value_or(double(from)) + steps(from, to);
}

DrumRoll::Timing DrumRoll::timing(bool catchUp, int fromRight, bool reducedMotion)
{
    if (reducedMotion)
        return {};
    if (catchUp) {
        // Wheels 0 to 10 from the right all finish at 0.6 s, for example number 5 with a delay of
        // 0.2 and a duration of 0.4. Further left the 0.2 minimum makes them finish later.
        const double delay = 0.04 * std::max(0, fromRight);
        return { Timing::Curve::easeOut, delay, std::max(0.2, 0.6 - delay) };
    }
    return { Timing::Curve::settle, 0, 0.45 };
}

std::array<DrumRoll::Row, 4> DrumRoll::rows(double position)
{
    // A position that is not finite cannot be converted to a digit, so it counts as 0.
    const double p = std::isfinite(position) ? position : 0;
    const double b = std::floor(p);
    const double f = p - b;
    std::array<Row, 4> result {};
    for (int k = -1; k <= 2; ++k) {
        const int digit = int(std::fmod(b + k, 10.0) + 10) % 10;
        // At 7.25 the digits 6, 7, 8, 9 get offsets 50, 10, -30, -70: the next digit comes in from
        // above.
        result[size_t(k + 1)] = { digit, (f - k) * rowHeight };
    }
    return result;
}

DrumCounterLayout::DrumCounterLayout(const DrumDigits& digits, double unitTextWidth)
{
    // Counted beforehand because each wheel needs its distance from the right while the row is
    // built from the left.
    const int wheelCount = int(digits.wheels().size());
    int wheelsBefore = 0;
    bool previousWasWheel = false;
    double x = 0;
    for (const DrumDigits::Cell& source : digits.cells) {
        Cell cell;
        if (const auto* wheel = std::get_if<DrumDigits::Wheel>(&source)) {
            if (previousWasWheel)
                x += wheelGap;
            cell.kind = Cell::Kind::wheel;
            cell.width = wheelWidth;
            cell.digit = wheel->digit;
            cell.style = wheel->isFraction ? Style::fraction : wheel->isLeadingZero ? Style::lead : Style::integer;
            cell.fromRight = wheelCount - wheelsBefore - 1;
            ++wheelsBefore;
            previousWasWheel = true;
        } else if (const auto* group = std::get_if<DrumDigits::Group>(&source)) {
            cell.kind = Cell::Kind::group;
            cell.width = groupWidth;
            cell.mark = group->mark;
            previousWasWheel = false;
        } else {
            cell.kind = Cell::Kind::decimal;
            cell.width = decimalWidth;
            cell.mark = std::get<DrumDigits::Decimal>(source).mark;
            previousWasWheel = false;
        }
        // The text 1.25 gives wheels at 0, 42 and 76 with the mark at 32, and the unit starts at
        // 115.
        cell.x = x;
        x += cell.width;
        cells.push_back(cell);
    }
    unitX = x + unitGap;
    unitWidth = unitTextWidth;
    width = unitX + unitTextWidth;
}

QPainterPath DrumCounterPainter::commaPath(const QRectF& rect)
{
    const double w = rect.width();
    const double r = w / 2;
    QPainterPath path;
    path.addEllipse(QRectF(rect.left(), rect.top(), w, w));
    path.moveTo(rect.right(), rect.top() + r);
    path.quadTo(QPointF(rect.right(), rect.bottom() - 0.2 * r), QPointF(rect.left() + 0.2 * r, rect.bottom()));
    path.lineTo(rect.left() + 0.9 * r, rect.top() + 1.6 * r);
    path.closeSubpath();
    // The tail overlaps the dot; the default odd-even rule would leave a hole there.
    path.setFillRule(Qt::WindingFill);
    return path;
}

double DrumCounterPainter::unitWidth(const QString& unit)
{
    return QFontMetricsF(drumUnitFont()).horizontalAdvance(unit);
}

void DrumCounterPainter::paint(QPainter& painter, const DrumCounterLayout& layout, const QString& unit, bool isPaused,
    const StridelogTheme& theme, const std::vector<double>& positions)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    size_t wheel = 0;
    for (const DrumCounterLayout::Cell& cell : layout.cells) {
        if (cell.kind == DrumCounterLayout::Cell::Kind::wheel) {
            // Positions are counted by wheels alone, so marks do not use one up.
            const double position = wheel < positions.size() ? positions[wheel] : double(cell.digit);
            paintWheel(painter, cell, position, isPaused, theme);
            ++wheel;
        } else {
            paintMark(painter, cell, theme);
        }
    }
    const QFont font = drumUnitFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(theme.ink(InkLevel::label2));
    // Raising the baseline by the descent puts the bottom of the text's descenders at y 40.
    painter.drawText(QPointF(layout.unitX, DrumCounterLayout::height - DrumCounterLayout::unitBottom - metrics.descent()),
        unit);
    painter.restore();
}

} // namespace stridelog
