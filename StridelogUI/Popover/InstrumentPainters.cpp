/*
 * Draws three small instruments as filled shapes and text on the caller's QPainter, in coordinates
 * that start at its origin. Each paint call first asks a layout type for positions, then paints
 * from back to front, so later shapes cover earlier ones. The work sits between save and restore,
 * which gives the caller back its pen, font, hints and clip. Pausing changes only the colours,
 * never the geometry. Nothing is kept between calls, so a repaint depends on the arguments alone.
 */
#include "StridelogUI/Popover/InstrumentPainters.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Popover/PopoverMetrics.h"
#include "StridelogUI/Popover/RoadLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace stridelog {

namespace {

// Multiplies the colour's own alpha instead of replacing it, so a theme colour that is already
// translucent stays proportionally lighter: alpha 0.5 scaled by 0.3 gives 0.15.
QColor alphaScaled(QColor color, double alpha)
{
    color.setAlphaF(float(alpha * color.alphaF()));
    return color;
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    return orv::ORVDrawing::continuousRoundedRect(rect, radius);
}

} // namespace

void HourChartPainter::paint(QPainter& painter, const HourSeries& series, double width, ThemeToken tint,
    bool isPaused, const StridelogTheme& theme)
{
    const double b = HourSeries::barWidth(width);
    const double step = b + HourSeries::gap;
    // The elapsed part runs through the whole current hour, hence the + 1: at hour 9 it covers ten
    // steps, less 0.8. Without a current hour it equals the width, so the whole baseline is drawn
    // and no line for coming hours follows.
    const double elapsedEnd = series.currentHour ? step * (*series.currentHour + 1) - 0.8 : width;
    const std::array<HourSeries::Bar, HourSeries::hours> bars = series.bars();
    const QColor faint = theme.ink(InkLevel::label3);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Baseline and stubs are one shape, so where they meet the ink is not doubled.
    QPainterPath base;
    base.setFillRule(Qt::WindingFill);
    // The baseline spans 17.5 to 19 and the stubs below 17 to 19, so they share their lower edge
    // and a stub stands half a point proud. The min keeps the baseline inside the chart when the
    // last hour's step would pass the width.
    base.addRect(QRectF(0, 17.5, std::min(width, elapsedEnd), 1.5));
    for (int i = 0; i < HourSeries::hours; ++i) {
        if (bars[size_t(i)].kind == HourSeries::Bar::Kind::stub)
            base.addRect(QRectF(i * step, 17, b, 2));
    }
    painter.fillPath(base.simplified(), faint);

    // Starts exactly where the baseline ends, so the two never overlap; it is skipped when no
    // width is left.
    if (elapsedEnd < width)
        painter.fillRect(QRectF(elapsedEnd, 18, width - elapsedEnd, 1),
            PopoverMetrics::plain(theme, theme.contrast() == ContrastLevel::increased ? 0.16 : 0.1));

    const QColor barInk = isPaused ? faint : alphaScaled(theme.color(tint), 0.85);
    for (int i = 0; i < HourSeries::hours; ++i) {
        const HourSeries::Bar& bar = bars[size_t(i)];
        if (bar.kind != HourSeries::Bar::Kind::value)
            continue;
        // Bars grow upwards from 18, half a point below the baseline's top edge, so no gap shows
        // between them. The radius is at most 1 and never more than half the bar: a bar 1.2 wide
        // gets 0.6, one 3 wide gets 1.
        painter.fillPath(rounded(QRectF(i * step, 18 - bar.height, b, bar.height), std::min(0.5 * b, 1.0)), barInk);
    }
    // The mark fills 20 to 22, a point clear of the baseline, and is drawn even when the current
    // hour has no bar.
    if (series.currentHour)
        painter.fillPath(rounded(QRectF(*series.currentHour * step, 20, b, 2), 1), isPaused ? faint : theme.color(tint));
    painter.restore();
}

void WeekRoadPainter::paint(QPainter& painter, const std::vector<double>& values, const QStringList& letters,
    bool isFirstRun, bool isPaused, const StridelogTheme& theme)
{
    // On the first run the real distances are replaced by as many zeros, which leaves the layout
    // nothing to tell the days apart by while the number of days is kept.
    const std::vector<RoadLayout::Segment> segments
        = RoadLayout::segments(isFirstRun ? std::vector<double>(values.size(), 0) : values);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < segments.size(); ++i) {
        // The last segment stands for today, so callers must pass the days oldest first.
        const bool today = i + 1 == segments.size();
        QColor fill;
        if (isFirstRun)
            fill = PopoverMetrics::track(theme);
        else if (today)
            fill = isPaused ? theme.ink(InkLevel::label3) : theme.pointer();
        else
            fill = alphaScaled(theme.pointer(), 0.3);
        painter.fillPath(rounded(QRectF(segments[i].x, 0, segments[i].width, RoadLayout::height), 3), fill);
    }
    const double lettersTop = RoadLayout::height + rowGap;
    for (size_t i = 0; i < segments.size(); ++i) {
        const bool today = i + 1 == segments.size();
        // Letters are matched to segments by index from the front. A list that is too short, or an
        // empty letter, leaves that segment unlabelled instead of reading past the end.
        const QString letter = i < size_t(letters.size()) ? letters[qsizetype(i)] : QString();
        if (letter.isEmpty())
            continue;
        const QFont font = StridelogTypography::system(10, today ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(theme.ink(today ? InkLevel::label : InkLevel::label2));
        // The box is 24 wide around the segment's middle, so a segment centred on 30 gets 18 to 42
        // and the letter stays centred even if the segment is narrower than the text.
        painter.drawText(QRectF(segments[i].midX() - 12, lettersTop, 24, 12), Qt::AlignHCenter | Qt::AlignTop, letter);
    }
    painter.restore();
}

void LandmarkTapePainter::paint(QPainter& painter, const Input& input, const StridelogTheme& theme, double width)
{
    const TapeLayout layout(input.metres, input.nextMetres, input.previousMetres, input.unit, width);
    const bool increased = theme.contrast() == ContrastLevel::increased;
    const QColor label = theme.ink(InkLevel::label);
    const QColor label2 = theme.ink(InkLevel::label2);
    const QColor label3 = theme.ink(InkLevel::label3);
    const QColor tint = input.isPaused ? label2 : theme.pointer();
    // The band covers 16 to 46. The names go above it from 0, the to-go sentence below it from 49;
    // the literal 16 and 30 further down repeat this band and must change with it.
    const QRectF band(0, 16, width, 30);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(band, 6), PopoverMetrics::plain(theme, theme.isDark() ? 0.055 : 0.045));

    // A second save, so that the clip to the rounded band can be dropped on its own. Wash, ticks
    // and landmark marks need it at the round corners; the names, sentence and needle reach
    // outside the band and would be cut off by it.
    painter.save();
    painter.setClipPath(rounded(band, 6), Qt::IntersectClip);
    if (layout.needle > layout.travelledStart) {
        const QColor travelled = input.isPaused
            ? PopoverMetrics::plain(theme, increased ? 0.16 : 0.1)
            : PopoverMetrics::pointerWash(theme);
        painter.fillRect(QRectF(layout.travelledStart, 16, layout.needle - layout.travelledStart, 30), travelled);
    }
    const QFont tickFont = StridelogTypography::system(10);
    const QFontMetricsF tickMetrics(tickFont);
    painter.setFont(tickFont);
    for (const TapeLayout::Tick& tick : layout.ticks) {
        // Ticks hang from the band's top edge: 4.5 long for minor, 8 for major and 10 for labelled
        // ones.
        const double bottom = tick.kind == TapeLayout::Tick::Kind::minor ? 20.5
            : tick.kind == TapeLayout::Tick::Kind::major                 ? 24
                                                                         : 26;
        painter.fillRect(QRectF(tick.x - 0.5, 16, 1, bottom - 16), tick.kind == TapeLayout::Tick::Kind::minor ? label3 : label2);
        if (tick.kind != TapeLayout::Tick::Kind::labelled)
            continue;
        const QString text = layout.tickText(tick.value, input.unit, input.locale);
        const double textWidth = StridelogTypography::figureWidth(text, tickFont);
        // The mark is already painted here, so a label without room is dropped while its tick
        // stays.
        if (!layout.tickLabelFits(tick.x, std::min(textWidth, 200.0), width))
            continue;
        painter.setPen(label2);
        // The y given is a baseline; taking off the descent puts the bottom of the text at 41,
        // five points above the band's lower edge.
        StridelogTypography::drawFigure(painter, QPointF(tick.x + 3, 41 - tickMetrics.descent()), text, tickFont);
    }
    if (layout.previousX)
        painter.fillRect(QRectF(*layout.previousX - 0.75, 16, 1.5, 30), label2);
    painter.fillRect(QRectF(layout.nextX - 0.75, 16, 1.5, 30), label);
    painter.restore();

    painter.setPen(QPen(PopoverMetrics::separator(theme), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The outline is pulled in by 0.25, half the pen's width, so the stroke lies wholly inside the
    // band.
    painter.drawPath(rounded(band.adjusted(0.25, 0.25, -0.25, -0.25), 6));

    const QFont nextFont = StridelogTypography::system(11, QFont::DemiBold);
    const QFont nameFont = StridelogTypography::system(11);
    const QFont boldFont = StridelogTypography::system(11, QFont::DemiBold);
    const auto widthOf = [](const QFont& font, const QString& text) {
        return std::min(QFontMetricsF(font).horizontalAdvance(text), 400.0);
    };
    // The to-go sentence counts down: its digits keep one advance.
    const auto figureWidthOf = [](const QFont& font, const QString& text) {
        return std::min(StridelogTypography::figureWidth(text, font), 400.0);
    };
    // The earlier landmark is named only when it has both a mark on the tape and a name.
    const bool hasPrevious = layout.previousX && input.previousName;
    const QString sentence = input.toGo ? input.toGo->sentence : QString();
    const QString bold = input.toGo ? input.toGo->bold : QString();
    // Searching for an empty string would succeed at 0, so that case is set to -1 by hand. With
    // -1, also the result when the bold text does not occur, the sentence is set in one regular
    // piece.
    const qsizetype boldAt = bold.isEmpty() ? -1 : sentence.indexOf(bold);
    // Each piece is measured in the font it is drawn in. For "1.2 km to go" with "1.2 km" bold,
    // boldAt is 0, the left piece is empty and " to go" is regular. The split must match the
    // drawing below, or the placed width and the painted one differ.
    const double toGoWidth = boldAt < 0
        ? figureWidthOf(nameFont, sentence)
        : figureWidthOf(nameFont, sentence.left(boldAt)) + figureWidthOf(boldFont, bold)
            + figureWidthOf(nameFont, sentence.mid(boldAt + bold.size()));
    const TapeLayout::Labels labels = layout.labels(widthOf(nextFont, input.nextName),
        hasPrevious ? std::optional<double>(widthOf(nameFont, *input.previousName)) : std::nullopt, toGoWidth, width);

    // QPainter places text given a point by its baseline, so the ascent is added to turn a top
    // edge into one.
    const auto drawTop = [&painter](const QFont& font, const QColor& ink, double x, double top, const QString& text) {
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QPointF(x, top + QFontMetricsF(font).ascent()), text);
        return QFontMetricsF(font).horizontalAdvance(text);
    };
    const auto drawFigureTop = [&painter](const QFont& font, const QColor& ink, double x, double top,
                                   const QString& text) {
        painter.setPen(ink);
        return StridelogTypography::drawFigure(painter, QPointF(x, top + QFontMetricsF(font).ascent()), text, font);
    };
    drawTop(nextFont, label, labels.next, 0, input.nextName);
    // The layout may give the earlier name no position, so having a name is not enough to draw it.
    if (hasPrevious && labels.previous)
        drawTop(nameFont, label2, *labels.previous, 0, *input.previousName);
    if (input.toGo) {
        if (boldAt < 0) {
            drawFigureTop(nameFont, label2, labels.toGo, 49, sentence);
        } else {
            // Each call returns the width it used, and x carries it on to where the next piece
            // starts.
            double x = labels.toGo;
            x += drawFigureTop(nameFont, label2, x, 49, sentence.left(boldAt));
            x += drawFigureTop(boldFont, label, x, 49, bold);
            drawFigureTop(nameFont, label2, x, 49, sentence.mid(boldAt + bold.size()));
        }
    }

    // Painted last, so the needle lies over band, marks and text. It runs from 10 to 52, six
    // points past the band on both sides, and the triangle's tip meets its top at 10.
    painter.fillPath(rounded(QRectF(layout.needle - 1, 10, 2, 42), 1), tint);
    QPainterPath pointer;
    pointer.moveTo(layout.needle - 5, 4);
    pointer.lineTo(layout.needle + 5, 4);
    pointer.lineTo(layout.needle, 10);
    pointer.closeSubpath();
    painter.fillPath(pointer, tint);
    painter.restore();
}

} // namespace stridelog
