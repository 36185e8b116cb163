/*
 * Paints the parts of the widgets, from single text lines up to the heat display and the year
 * grid, straight onto a QPainter passed in by the caller. Text is measured first, shrunk or cut to
 * its box, and then placed on a baseline; the composite parts build on those line functions and on
 * roundedRect. Colours are resolved from the scheme and style in the environment at each call, so
 * nothing is cached here between paints apart from one compiled pattern. Painter state that a
 * function changes is saved and restored around the change, which lets the parts be called in
 * sequence.
 */
#include "StridelogWidgetUI/Painting/WidgetCanvas.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "Platform/NumberFormat.h"
#include "StridelogWidgetUI/Drawing/FigureText.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogWidgetUI/Figures/WidgetFigures.h"
#include "StridelogWidgetUI/Heat/WidgetHeatImage.h"
#include "StridelogWidgetUI/Layout/WidgetLayout.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace stridelog::WidgetCanvas {

namespace {

QColor colourOf(const WidgetInk& ink, const WidgetEnvironment& env)
{
    return ink.color(env.scheme);
}

QColor primary(const WidgetEnvironment& env)
{
    return WidgetInk::primary().color(env.scheme);
}

QColor secondary(const WidgetEnvironment& env)
{
    return WidgetInk::secondary().color(env.scheme);
}

QColor tertiary(const WidgetEnvironment& env)
{
    return WidgetInk::tertiary().color(env.scheme);
}

QString wholeNumber(int64_t n, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(n);
}

// Scales the point size of a copy. QFont reports -1 as the point size of a font set in pixels, so
// this needs fonts sized in points.
QFont scaled(const QFont& font, double factor)
{
    QFont f = font;
    f.setPointSizeF(font.pointSizeF() * factor);
    return f;
}

// Lines of `text` broken to `width`.
QStringList wrap(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        // A width of at least 1 keeps the layout working when the box has no room left.
        l.setLineWidth(std::max(width, 1.0));
        // Trimmed because a line broken at a space still includes that space in its length.
        lines.append(text.mid(l.textStart(), l.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

QFont font(double size, int weight)
{
    return orv::ORVFonts::system(size, weight);
}

QFont serifItalic(double size, const QString& text)
{
    return orv::ORVFonts::italicFor(orv::ORVFonts::serifFor(orv::ORVFonts::serif(size), text), text);
}

// Tries the face picked for this text and keeps it if the whole sentence fits at the smallest
// allowed scale. When fit had to cut the text, the result differs from the input and the base
// serif is used instead. The scale must stay the one that comparison passes to line, or this
// choice and the drawing would disagree.
QFont comparisonFont(double size, const QString& text, double width)
{
    const QFont font = serifItalic(size, text);
    if (fit(text, font, width, comparisonMinimumScale).text == text)
        return font;
    return orv::ORVFonts::italicFor(orv::ORVFonts::serif(size), text);
}

double textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Returns the font and text to draw together, since either may change. Text 110 wide in a box of
// 100 starts at factor 0.909 and steps down by 0.005 while it is still too wide. With a minimum
// scale of 0.8, text 150 wide starts at 0.8, gets that one try, and is then cut with an ellipsis.
Fitted fit(const QString& text, const QFont& font, double width, double minScale)
{
    QFont f = font;
    double drawn = textWidth(text, f);
    if (drawn > width && drawn > 0) {
        // Glyph advances do not scale in proportion with the size (they are
        // whole or quarter pixels at each size), so the size where the width
        // ratio says the text fits can still be a hair too wide: step down
        // from there to the smallest size allowed before the text is cut.
        const double full = drawn;
        // The loop has no condition of its own: the factor falls until it fits or lands on
        // minScale, and both end it. The 0.01 tolerance stops a rounding difference from costing
        // another step.
        for (double factor = std::max(minScale, width / full);; factor = std::max(minScale, factor - 0.005)) {
            f = scaled(font, factor);
            drawn = textWidth(text, f);
            if (drawn <= width + 0.01 || factor <= minScale)
                break;
        }
    }
    const QString shown = drawn > width + 0.01 ? QFontMetricsF(f).elidedText(text, Qt::ElideRight, width) : text;
    return Fitted { f, shown };
}

// Draws one line, centred vertically in the box, and returns the width actually used after
// shrinking or cutting. Alignment uses that final width, so a shortened text still meets the right
// edge or the centre.
double line(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
    Qt::Alignment align, double minScale)
{
    const Fitted fitted = fit(text, font, box.width(), minScale);
    const QFont& f = fitted.font;
    const QString& shown = fitted.text;
    const QFontMetricsF metrics(f);
    const double width = metrics.horizontalAdvance(shown);
    double x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - width;
    else if (align & Qt::AlignHCenter)
        x = box.center().x() - width / 2;
    // Centres the span from ascent to descent. In a box 13 high with ascent 10 and descent 3, the
    // baseline lies (13 + 10 - 3) / 2 = 10 below the top.
    const double baseline = box.top() + (box.height() + metrics.ascent() - metrics.descent()) / 2;
    p.save();
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QPointF(x, baseline), shown);
    p.restore();
    return width;
}

double figureTextWidth(const QString& text, const QFont& font)
{
    return StridelogTypography::figureWidth(text, font);
}

// The counterpart of line for figures. It repeats the shrinking loop of fit because the width has
// to come from figureTextWidth, the measure that goes with drawFigure, and not from the plain font
// metrics.
double figureLine(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
    Qt::Alignment align, double minScale)
{
    QFont f = font;
    double drawn = figureTextWidth(text, f);
    if (drawn > box.width() && drawn > 0) {
        const double full = drawn;
        for (double factor = std::max(minScale, box.width() / full);; factor = std::max(minScale, factor - 0.005)) {
            f = scaled(font, factor);
            drawn = figureTextWidth(text, f);
            if (drawn <= box.width() + 0.01 || factor <= minScale)
                break;
        }
    }
    QString shown = text;
    if (drawn > box.width() + 0.01) {
        const QString ellipsis = QStringLiteral("…");
        // Cuts by hand, one character at a time, because elidedText would measure with plain
        // metrics. If nothing fits, the ellipsis alone remains. The width is measured again
        // afterwards so that right and centre alignment use the shortened text.
        while (!shown.isEmpty() && figureTextWidth(shown + ellipsis, f) > box.width() + 0.01)
            shown.chop(1);
        shown += ellipsis;
        drawn = figureTextWidth(shown, f);
    }
    double x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - drawn;
    else if (align & Qt::AlignHCenter)
        x = box.center().x() - drawn / 2;
    const QFontMetricsF metrics(f);
    const double baseline = box.top() + (box.height() + metrics.ascent() - metrics.descent()) / 2;
    p.save();
    p.setPen(colour);
    StridelogTypography::drawFigure(p, QPointF(x, baseline), shown, f);
    p.restore();
    return drawn;
}

// Gives the height that paragraph will take, provided both get the same font, width, line height
// and line limit. Three wrapped lines of 14 with a limit of 2 give 28; a limit of zero or less
// means no limit.
double paragraphHeight(const QString& text, const QFont& font, double width, double lineHeight, int maxLines)
{
    qsizetype n = wrap(text, font, width).size();
    if (maxLines > 0)
        n = std::min<qsizetype>(n, maxLines);
    return double(n) * lineHeight;
}

double paragraph(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
    double lineHeight, int maxLines)
{
    QStringList lines = wrap(text, font, box.width());
    if (maxLines > 0 && lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        // The last kept line gets an ellipsis even if it would fit as it is, because text after it
        // was dropped. If the added mark makes it too wide, elidedText shortens the line and ends
        // it with a mark of its own.
        lines.last() = QFontMetricsF(font).elidedText(lines.last() + QStringLiteral("…"), Qt::ElideRight, box.width());
    }
    double y = box.top();
    for (const QString& l : lines) {
        line(p, QRectF(box.left(), y, box.width(), lineHeight), l, font, colour);
        y += lineHeight;
    }
    // The height follows from the number of lines and may exceed the box, since the box height
    // does not limit the drawing.
    return y - box.top();
}

void roundedRect(QPainter& p, const QRectF& rect, double radius, const QColor& colour)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The radius is held to half the shorter side, so a bar 2 high asked for radius 5 is drawn
    // with radius 1.
    const double r = std::min({ radius, rect.width() / 2, rect.height() / 2 });
    p.drawPath(orv::ORVDrawing::continuousRoundedRect(rect, r));
    p.restore();
}

void symbol(QPainter& p, const QRectF& box, const QString& name, const QColor& colour)
{
    Symbols::paint(p, box, name, colour);
}

void pauseGlyph(QPainter& p, const QRectF& box, const QColor& colour)
{
    // Nine units across the box: two bars of 3 units with 2 between them and half a unit at each
    // side.
    const double u = box.width() / 9;
    roundedRect(p, QRectF(box.left() + 0.5 * u, box.top(), 3 * u, box.height()), u, colour);
    roundedRect(p, QRectF(box.left() + 5.5 * u, box.top(), 3 * u, box.height()), u, colour);
}

// A keyboard drawn on a grid of 16 units, scaled to the shorter side of the box and anchored at
// its top left corner. Everything is collected in one path and stroked once, so the outline and
// the keys share one pen.
void keysGlyph(QPainter& p, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const double u = side / 16;
    const QPointF o = box.topLeft();
    QPainterPath path;
    path.addPath(orv::ORVDrawing::continuousRoundedRect(QRectF(o.x() + 1.2 * u, o.y() + 3.6 * u, 13.6 * u, 8.8 * u), 2 * u));
    for (const double y : { 6.4, 8.4 })
        for (const auto& [a, b] : { std::pair { 3.8, 4.0 }, { 6.2, 6.4 }, { 8.6, 8.8 }, { 11.0, 11.6 } }) {
            // These strokes are mostly 0.2 units long under a pen 1.4 units wide, so the round
            // caps turn them into dots. A flat cap would leave thin slivers.
            path.moveTo(o.x() + a * u, o.y() + y * u);
            path.lineTo(o.x() + b * u, o.y() + y * u);
        }
    path.moveTo(o.x() + 5.0 * u, o.y() + 10.3 * u);
    path.lineTo(o.x() + 11.0 * u, o.y() + 10.3 * u);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.4 * side / 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

// Draws the number in two colours, integer part and fraction, followed by the unit, all on one
// baseline. If the row is too wide, number, spacing, gap and unit shrink by one common factor,
// down to 0.8. What still does not fit is clipped rather than cut with an ellipsis.
void odometer(QPainter& p, const QRectF& box, const DistanceFormat::Parts& parts, const WidgetEnvironment& env,
    WidgetStyle style, double fontSize, WidgetOdometerText::Tone tone)
{
    using WidgetOdometerText::Tone;
    const WidgetOdometerText::Split split = WidgetOdometerText::split(parts.number, env.locale);
    double scale = 1;
    // Measures the row at a given scale, so it must mirror the drawing below: same fonts, same
    // letter spacing of -0.02 of the size, same gap. A change on one side alone would shrink the
    // row too much or too little.
    auto measure = [&](double s) {
        const QFont number = font(fontSize * s, QFont::Medium);
        const QFont unit = font(WidgetMetrics::unitSize(fontSize) * s, QFont::Medium);
        double w = StridelogTypography::figureWidth(parts.number, number, -0.02 * fontSize * s);
        if (!parts.unit.isEmpty())
            w += WidgetMetrics::unitGap(fontSize) * s + textWidth(parts.unit, unit);
        return w;
    };
    const double full = measure(1);
    if (full > box.width() && full > 0)
        scale = std::max(0.8, box.width() / full);
    const QFont number = font(fontSize * scale, QFont::Medium);
    const QFont unit = font(WidgetMetrics::unitSize(fontSize) * scale, QFont::Medium);
    const QColor row = tone == Tone::ghost ? tertiary(env) : primary(env);
    QColor fraction = row;
    // The accent on the fraction needs both the live tone and the full colour style. In the other
    // styles a live fraction keeps the colour of the integer part, and a ghost row is tertiary
    // throughout.
    if (tone == Tone::live && style == WidgetStyle::fullColor)
        fraction = WidgetTheme::color(WidgetTheme::tokenHex(WidgetTheme::Token::pointer, env.scheme));
    else if (tone == Tone::still)
        fraction = secondary(env);
    const QFontMetricsF metrics(number);
    // Centres on the cap height instead of ascent and descent as line does, so that the digits
    // themselves look centred.
    const double baseline = box.top() + (box.height() + metrics.capHeight()) / 2;
    const double spacing = -0.02 * fontSize * scale;
    p.save();
    // The sides clip exactly at the box, while 4 points above and below leave room for glyphs that
    // reach past it.
    p.setClipRect(box.adjusted(0, -4, 0, 4));
    p.setPen(row);
    // Each part starts where the previous one ended, so the drawing order is also the layout
    // order.
    double x = box.left() + StridelogTypography::drawFigure(p, QPointF(box.left(), baseline), split.integer, number, spacing);
    p.setPen(fraction);
    x += StridelogTypography::drawFigure(p, QPointF(x, baseline), split.fraction, number, spacing);
    if (!parts.unit.isEmpty()) {
        p.setPen(tone == Tone::ghost ? tertiary(env) : secondary(env));
        p.setFont(unit);
        p.drawText(QPointF(x + WidgetMetrics::unitGap(fontSize) * scale, baseline), parts.unit);
    }
    p.restore();
}

void header(QPainter& p, const QRectF& box, bool paused, WidgetStyle style, const WidgetEnvironment& env)
{
    const QFont f = font(11, QFont::DemiBold);
    double chip = 0;
    if (paused) {
        const QString word = env.localizer(WidgetStrings::paused());
        // The chip is a glyph of 9, a gap of 4 and the word: a word 40 wide makes it 53. It is
        // measured first because the title gets what is left, less a gap of 8.
        chip = 9 + 4 + textWidth(word, f);
        const double x = box.right() - chip;
        pauseGlyph(p, QRectF(x, box.center().y() - 5, 9, 10), colourOf(WidgetTheme::pausedGlyph(env.scheme, style), env));
        line(p, QRectF(x + 13, box.top(), chip - 13, box.height()), word, f, secondary(env));
    }
    line(p, QRectF(box.left(), box.top(), std::max(0.0, box.width() - chip - (paused ? 8 : 0)), box.height()),
        env.localizer(WidgetStrings::today()), f, secondary(env));
}

void comparison(QPainter& p, const QRectF& box, double metres, const WidgetEnvironment& env, double fontSize)
{
    const QString sentence = WidgetComparisonText::line(metres, env.locale);
    line(p, box, sentence, comparisonFont(fontSize, sentence, box.width()), secondary(env), Qt::AlignLeft,
        comparisonMinimumScale);
}

// The track is 4 high whatever the height of the box, with the fill painted over it. At fraction 0
// the fill is still 4 wide, which with radius 2 leaves a round dot at the start, provided the box
// is at least that wide.
void progressTrack(QPainter& p, const QRectF& box, double fraction, WidgetStyle style, const WidgetEnvironment& env)
{
    roundedRect(p, QRectF(box.left(), box.top(), box.width(), 4), 2, colourOf(WidgetTheme::track(env.scheme, style), env));
    roundedRect(p, QRectF(box.left(), box.top(), WidgetLayout::fillWidth(fraction, box.width()), 4), 2,
        colourOf(WidgetTheme::accentInk(env.scheme, style), env));
}

// Shows the next landmark, the distance remaining and a progress track in one of two arrangements.
// If both texts fit side by side, the track runs the full width below them; otherwise the name
// takes the first row alone and the remaining distance shares the second row with a shorter track.
// The remaining text is measured first, because both arrangements place it against the right edge.
void landmark(QPainter& p, const QRectF& box, double metres, Units units, DistanceFormat::Precision precision,
    WidgetStyle style, const WidgetEnvironment& env)
{
    const LandmarkProgress progress = Landmarks::progress(metres, env.locale);
    const DistanceFormat::Parts reference = DistanceFormat::parts(metres, units, precision, env.locale);
    const QString remaining = DistanceFormat::remainingParts(progress.remaining, units, reference, env.locale).string();
    const QFont nameFont = font(11);
    const QFont figureFont = font(11, QFont::DemiBold);
    const double remainingWidth = StridelogTypography::figureWidth(remaining, figureFont);
    const double nameWidth = textWidth(progress.next.name, nameFont);
    // Name and remaining text share a row when 8 + at least 8 + 8 fit between.
    if (nameWidth + 8 + 8 + 8 + remainingWidth <= box.width()) {
        line(p, QRectF(box.left(), box.top(), nameWidth, 13), progress.next.name, nameFont, secondary(env));
        p.save();
        p.setPen(primary(env));
        const QFontMetricsF m(figureFont);
        StridelogTypography::drawFigure(p,
            QPointF(box.right() - remainingWidth, box.top() + (13 + m.ascent() - m.descent()) / 2), remaining, figureFont);
        p.restore();
        progressTrack(p, QRectF(box.left(), box.top() + 18, box.width(), 4), progress.fraction, style, env);
        return;
    }
    line(p, QRectF(box.left(), box.top(), box.width(), 13), progress.next.name, nameFont, secondary(env));
    const double trackWidth = std::max(0.0, box.width() - 8 - remainingWidth);
    // The second row starts at 18 and is 13 high, so 4.5 more centres the track of 4 in it.
    progressTrack(p, QRectF(box.left(), box.top() + 18 + 4.5, trackWidth, 4), progress.fraction, style, env);
    p.save();
    p.setPen(primary(env));
    const QFontMetricsF m(figureFont);
    StridelogTypography::drawFigure(p,
        QPointF(box.right() - remainingWidth, box.top() + 18 + (13 + m.ascent() - m.descent()) / 2), remaining, figureFont);
    p.restore();
}

void staleness(QPainter& p, const QRectF& box, const Staleness& staleness, const WidgetEnvironment& env)
{
    const QColor colour = secondary(env);
    // The glyph is centred on the box while the text takes a row of 13 from its top, so the two
    // line up when the box is 13 high. The text starts at 15, after the glyph of 11 and a gap of
    // 4.
    symbol(p, QRectF(box.left(), box.center().y() - 5.5, 11, 11), QStringLiteral("clock"), colour);
    line(p, QRectF(box.left() + 15, box.top(), std::max(0.0, box.width() - 15), 13), env.localizer(staleness.text()),
        font(11), colour, Qt::AlignLeft, 0.9);
}

// Lists the clicks and then either key presses or scroll distance, each as a tinted glyph with its
// value. The row layout moves right by the drawn width plus 14; the other layout moves down by 18
// + 8 = 26 for each fact. Values are not shrunk or cut, so the box has to be wide enough for them.
void facts(QPainter& p, const QRectF& box, int64_t clicks, const WidgetSecondaryFigure& secondaryFigure, Units units,
    WidgetStyle style, FactLayout layout, const WidgetEnvironment& env)
{
    const bool row = layout == FactLayout::row;
    const double glyph = row ? 12 : 13;
    const double gap = row ? 4 : 6;
    const double height = row ? 13 : 18;
    const QFont valueFont = row ? font(11, QFont::DemiBold) : font(15, QFont::DemiBold);
    struct Fact {
        WidgetTheme::Token token;
        QString symbolName;
        QString value;
    };
    std::vector<Fact> list;
    list.push_back({ WidgetTheme::Token::clicks, QStringLiteral("cursorarrow.click"), wholeNumber(clicks, env.locale) });
    // The keys fact has no symbol name, and the loop below takes that as the sign to draw
    // keysGlyph.
    if (secondaryFigure.kind() == WidgetSecondaryFigure::Case::keys)
        list.push_back({ WidgetTheme::Token::keys, QString(), wholeNumber(secondaryFigure.keyPresses(), env.locale) });
    else
        list.push_back({ WidgetTheme::Token::scroll, QStringLiteral("arrow.up.and.down"),
            DistanceFormat::parts(secondaryFigure.metres(), units, DistanceFormat::Precision::fine, env.locale).string() });
    double x = box.left();
    double y = box.top();
    if (row) {
        double total = 0;
        for (const Fact& f : list)
            total += glyph + gap + StridelogTypography::figureWidth(f.value, valueFont);
        total += 14;
        x = box.left();
        (void)total;
    }
    for (const Fact& f : list) {
        // Monochrome styles drop the colour of each fact, leaving the glyph shape to tell them
        // apart.
        const QColor tint = WidgetStyles::isMonochrome(style) ? primary(env)
                                                               : WidgetTheme::color(WidgetTheme::tokenHex(f.token, env.scheme));
        const QRectF glyphBox(x, y + (height - glyph) / 2, glyph, glyph);
        if (f.symbolName.isEmpty())
            keysGlyph(p, glyphBox, tint);
        else
            symbol(p, glyphBox.adjusted(0.5, 0.5, -0.5, -0.5), f.symbolName, tint);
        p.save();
        p.setPen(primary(env));
        const QFontMetricsF m(valueFont);
        const double w = StridelogTypography::drawFigure(p,
            QPointF(x + glyph + gap, y + (height + m.ascent() - m.descent()) / 2), f.value, valueFont);
        p.restore();
        if (row)
            x += glyph + gap + w + 14;
        else
            y += height + 8;
    }
}

void weekHeader(QPainter& p, const QRectF& box, const std::optional<QString>& total, const WidgetEnvironment& env)
{
    const QFont f = font(11, QFont::DemiBold);
    double totalWidth = 0;
    if (total) {
        // Measured before the title is drawn, since the title gets the width that remains after
        // the total and a gap of 8.
        totalWidth = StridelogTypography::figureWidth(*total, f);
        p.save();
        p.setPen(primary(env));
        const QFontMetricsF m(f);
        StridelogTypography::drawFigure(p, QPointF(box.right() - totalWidth, box.top() + (13 + m.ascent() - m.descent()) / 2),
            *total, f);
        p.restore();
    }
    line(p, QRectF(box.left(), box.top(), std::max(0.0, box.width() - totalWidth - 8), 13),
        env.localizer(WidgetStrings::week()), f, secondary(env));
}

void weekChart(QPainter& p, const QRectF& box, const std::vector<DayTotal>& week, WidgetFamilyKind family,
    WidgetStyle style, WidgetWeekBars::Mode mode, const std::optional<DayKey>& endDay, const WidgetEnvironment& env)
{
    // From the bottom up the box holds 12 for the letters, 4 of gap and then the plot. A box 86
    // high gives a plot of 70. The plot does not go below 28, so in a box lower than 44 tall bars
    // rise above its top.
    const double plot = std::max(28.0, box.height() - 4 - 12);
    const WidgetWeekBars bars = WidgetWeekBars::make(week, family, style, env.scheme, env.locale, mode, plot, endDay);
    const double barTop = box.bottom() - 12 - 4 - plot;
    if (!bars.bars.empty()) {
        // Each bar sits in the middle of an equal cell: seven bars over 140 have centres at 10,
        // 30, 50 and so on. Letters work out their own cell from their own count, so the two line
        // up when the counts match.
        const double cell = box.width() / double(bars.bars.size());
        const double width = WidgetMetrics::barWidth(family);
        for (size_t i = 0; i < bars.bars.size(); ++i) {
            const WidgetWeekBars::Bar& bar = bars.bars[i];
            const double cx = box.left() + cell * (double(i) + 0.5);
            // Bars grow upwards from a common foot at barTop + plot.
            roundedRect(p, QRectF(cx - width / 2, barTop + plot - bar.height, width, bar.height), bar.radius,
                bar.ink.color(env.scheme));
        }
    }
    if (!bars.letters.isEmpty()) {
        const double cell = box.width() / double(bars.letters.size());
        for (qsizetype i = 0; i < bars.letters.size(); ++i) {
            // The last letter stands out in weight and colour, marking the final day of the row.
            const bool last = i + 1 == bars.letters.size();
            line(p, QRectF(box.left() + cell * double(i), box.bottom() - 12, cell, 12), bars.letters.at(i),
                font(10, last ? QFont::DemiBold : QFont::Normal), last ? primary(env) : secondary(env), Qt::AlignHCenter);
        }
    }
}

// Paints a small screen with its heat and returns the rectangle it took, which may be smaller than
// the slot, so the caller can place things around it. Without a preview an aspect of 1.6 stands
// in, giving 160 by 100. The background and the two hint strips come first, then the heat over
// them, then the frame.
QRectF display(QPainter& p, QPointF topLeft, const std::optional<HeatPreview>& preview, WidgetStyle style,
    bool showsHeat, const WidgetEnvironment& env)
{
    const QSizeF size = preview ? WidgetLayout::displaySize(preview->aspect, WidgetMetrics::displaySlot)
                                : WidgetLayout::displaySize(1.6, WidgetMetrics::displaySlot);
    const QRectF screen(topLeft, size);
    QPainterPath outline;
    outline.addPath(orv::ORVDrawing::continuousRoundedRect(screen, WidgetMetrics::displayRadius));
    p.save();
    // Holds the square-cornered fills and the heat image inside the rounded screen; the restore
    // below lifts it before the frame is stroked.
    p.setClipPath(outline);
    p.fillRect(screen, colourOf(WidgetTheme::heatBackground(env.scheme, style), env));
    p.fillRect(QRectF(screen.left(), screen.top(), size.width(), WidgetLayout::roundPoints(0.045 * size.height())),
        colourOf(WidgetTheme::displayHint(env.scheme, false), env));
    roundedRect(p,
        QRectF(screen.left() + 0.3 * size.width(), screen.top() + 0.925 * size.height(), 0.4 * size.width(),
            0.055 * size.height()),
        3, colourOf(WidgetTheme::displayHint(env.scheme, true), env));
    if (showsHeat && preview) {
        const double s = std::max(1.0, env.displayScale);
        // The heat is computed in device pixels to stay sharp: 160 by 100 points at scale 1.5
        // gives an image of 240 by 150.
        const int pw = int(WidgetLayout::roundPoints(size.width() * s));
        const int ph = int(WidgetLayout::roundPoints(size.height() * s));
        const bool mono = WidgetStyles::isMonochrome(style);
        const WidgetHeatImage::Tone tone = mono ? WidgetHeatImage::Tone::mask(env.scheme == WidgetScheme::dark)
            : env.scheme == WidgetScheme::dark ? WidgetHeatImage::Tone::dark()
                                               : WidgetHeatImage::Tone::light();
        QImage heat = WidgetHeatImage::image(preview->cells, pw, ph, tone);
        // A null image means there was no heat to show, so the bare screen remains.
        if (!heat.isNull()) {
            if (mono) {
                // The mask tints the primary style.
                QImage tinted(heat.size(), QImage::Format_ARGB32_Premultiplied);
                // A new QImage starts with undefined pixels, so it has to be cleared before the
                // mask is drawn onto it.
                tinted.fill(Qt::transparent);
                QPainter t(&tinted);
                t.drawImage(0, 0, heat);
                // SourceIn keeps the new colour in proportion to the alpha already there, so the
                // fill takes the shape of the heat. The mask must therefore be drawn before this
                // mode is set.
                t.setCompositionMode(QPainter::CompositionMode_SourceIn);
                t.fillRect(tinted.rect(), primary(env));
                t.end();
                heat = tinted;
            }
            // The image has whole pixels while the screen may be a fraction of a pixel larger or
            // smaller, so drawing it can resample.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(screen, heat);
        }
    }
    p.restore();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colourOf(WidgetTheme::frameStroke(env.scheme), env), 0.5));
    // Insetting by half the stroke keeps the frame wholly within the screen rectangle, and taking
    // the same 0.25 off the radius keeps its corners parallel to the outline.
    p.drawPath(orv::ORVDrawing::continuousRoundedRect(screen.adjusted(0.25, 0.25, -0.25, -0.25), WidgetMetrics::displayRadius - 0.25));
    p.restore();
    return screen;
}

// Estimates the height for tripLine as 14 for each line, up to two. The whole sentence is measured
// in semibold although its pieces are drawn in regular weight; semibold usually runs wider, so the
// estimate leans towards the taller result.
double tripLineHeight(double lifetimeMetres, Units units, double width, const WidgetEnvironment& env)
{
    const WidgetTripText::Sentence s = WidgetTripText::sentence(lifetimeMetres, units, env.locale, env.localizer);
    return paragraphHeight(s.pieces.join(s.total), font(11, QFont::DemiBold), width, 14, 2);
}

// Sets a sentence of two weights and colours word by word, which a single call to line could not
// do. The pen position x carries on across runs, so the total continues on the same row as the
// words around it.
void tripLine(QPainter& p, const QRectF& box, double lifetimeMetres, Units units, const WidgetEnvironment& env)
{
    const WidgetTripText::Sentence s = WidgetTripText::sentence(lifetimeMetres, units, env.locale, env.localizer);
    const QFont plain = font(11);
    const QFont bold = font(11, QFont::DemiBold);
    // Runs: pieces in the secondary colour, the total between them in the primary.
    struct Run {
        QString text;
        bool total;
    };
    std::vector<Run> runs;
    // Puts the total between neighbouring pieces: two pieces give piece, total, piece. This
    // matches the join used for the height.
    for (qsizetype i = 0; i < s.pieces.size(); ++i) {
        if (i > 0)
            runs.push_back({ s.total, true });
        runs.push_back({ s.pieces.at(i), false });
    }
    double x = box.left();
    double y = box.top();
    int lines = 1;
    for (const Run& run : runs) {
        const QFont& f = run.total ? bold : plain;
        const QColor c = run.total ? primary(env) : secondary(env);
        // Words of a run wrap; the total stays whole.
        const QStringList words = run.total ? QStringList { run.text } : run.text.split(QLatin1Char(' '));
        for (qsizetype w = 0; w < words.size(); ++w) {
            // Words after the first in a run carry the space before them, so the space is measured
            // and drawn with the word.
            const QString word = (w > 0 ? QStringLiteral(" ") : QString()) + words.at(w);
            const double width = run.total ? StridelogTypography::figureWidth(word, f) : textWidth(word, f);
            // The x > left test lets a word wider than the box be drawn at the start of a row
            // instead of opening another row for it. Half a point of overrun is tolerated.
            if (x + width > box.right() + 0.5 && x > box.left()) {
                // Text that would need a third row is dropped without an ellipsis, keeping to the
                // two lines that tripLineHeight allows for.
                if (lines == 2)
                    return;
                ++lines;
                x = box.left();
                y += 14;
            }
            if (run.total) {
                p.save();
                p.setPen(c);
                const QFontMetricsF m(f);
                StridelogTypography::drawFigure(p, QPointF(x, y + (14 + m.ascent() - m.descent()) / 2), word, f);
                p.restore();
            } else {
                // One extra point of width keeps a rounding difference from making line shrink or
                // cut a word that was just measured.
                line(p, QRectF(x, y, width + 1, 14), word, f, c);
            }
            x += width;
        }
    }
}

void emptyMessage(QPainter& p, const QRectF& box, const QString& text, double fontSize, double lineHeight,
    const WidgetEnvironment& env)
{
    paragraph(p, box, text, font(fontSize), secondary(env), lineHeight);
}

// Accepts a name of lowercase letters and digits in parts joined by single dots, up to 64
// characters, if the symbol exists; the rest become the mountain. The form is tested before the
// lookup, so Symbols::exists is asked only about names of that form. The pattern is static and
// compiled once.
QString challengeGlyph(const QString& glyph)
{
    static const QRegularExpression name(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]+(\\.[a-z0-9]+)*")));
    if (glyph.isEmpty() || glyph.size() > 64 || !name.match(glyph).hasMatch() || !Symbols::exists(glyph))
        return QStringLiteral("mountain.2");
    return glyph;
}

// The title takes the width left of the glyph less 6 and may shrink to 0.8 before it is cut. When
// paused, the pause bars replace the challenge's glyph, so the glyph name and the muted flag have
// no effect then.
void challengeHeader(QPainter& p, const QRectF& box, const QString& title, const QString& glyph, bool paused,
    bool muted, WidgetStyle style, const WidgetEnvironment& env)
{
    const double glyphWidth = paused ? 9 : ChallengeWidgetMetrics::glyphBox;
    line(p, QRectF(box.left(), box.top(), std::max(0.0, box.width() - glyphWidth - 6), 13), title,
        font(11, QFont::DemiBold), secondary(env), Qt::AlignLeft, 0.8);
    if (paused) {
        pauseGlyph(p, QRectF(box.right() - 9, box.center().y() - 5, 9, 10),
            colourOf(WidgetTheme::pausedGlyph(env.scheme, style), env));
        return;
    }
    const QColor tint = muted || WidgetStyles::isMonochrome(style)
        ? secondary(env)
        : colourOf(WidgetTheme::accentInk(env.scheme, style), env);
    symbol(p, QRectF(box.right() - 13, box.center().y() - 6.5, 13, 13), challengeGlyph(glyph), tint);
}

// Paints the track, then the days as segments, then the tick. A finished challenge fills the whole
// bar with the accent and returns early, without segments or tick. Without a today, every segment
// has the colour of a past day.
void road(QPainter& p, const QRectF& box, const std::vector<double>& days, double goal, std::optional<int64_t> today,
    bool done, std::optional<double> tick, bool paused, WidgetStyle style, const WidgetEnvironment& env)
{
    const double w = box.width();
    const QRectF bar(box.left(), box.top(), w, ChallengeWidgetMetrics::roadHeight);
    const QColor accent = colourOf(WidgetTheme::accentInk(env.scheme, style), env);
    roundedRect(p, bar, ChallengeWidgetMetrics::roadRadius, colourOf(WidgetTheme::track(env.scheme, style), env));
    if (done) {
        roundedRect(p, bar, ChallengeWidgetMetrics::roadRadius, accent);
        return;
    }
    QPainterPath clip;
    clip.addPath(orv::ORVDrawing::continuousRoundedRect(bar, ChallengeWidgetMetrics::roadRadius));
    p.save();
    p.setClipPath(clip);
    const std::vector<ChallengeWidgetLayout::Segment> segments
        = ChallengeWidgetLayout::segments(days, goal, w, ChallengeWidgetMetrics::roadGap);
    // Two passes put today's segment on top of its neighbours, whatever its place in the list.
    for (const bool todayPass : { false, true })
        for (const ChallengeWidgetLayout::Segment& s : segments) {
            const bool isToday = today && s.index == *today;
            if (isToday != todayPass)
                continue;
            const QColor c = !isToday ? colourOf(WidgetTheme::pastBar(env.scheme, style), env)
                : paused             ? tertiary(env)
                                     : accent;
            p.fillRect(QRectF(bar.left() + s.x, bar.top(), s.width, bar.height()), c);
        }
    // The clip is lifted here because the tick stands out 2 above and below the bar, 8 high in
    // all, and would otherwise be cut to the bar.
    p.restore();
    if (tick) {
        // Centres the tick on its share of the width and keeps it inside the bar: at width 300, a
        // tick of 0.5 starts at 149.25 and a tick of 1 at 298.5.
        const double x = std::min(w - ChallengeWidgetMetrics::tickWidth,
            std::max(0.0, *tick * w - ChallengeWidgetMetrics::tickWidth / 2));
        p.fillRect(QRectF(bar.left() + x, bar.top() - ChallengeWidgetMetrics::tickOverhang, ChallengeWidgetMetrics::tickWidth,
                       ChallengeWidgetMetrics::roadHeight + 2 * ChallengeWidgetMetrics::tickOverhang),
            secondary(env));
    }
}

// Draws one month, with the look chosen by the cell's kind. The two lambdas share the box and
// radius: border strokes just inside the edge, and well paints a sunken field for a missed or
// current month. Fills come before borders so that the edge stays crisp on top.
void yearCell(QPainter& p, const QRectF& box, const ChallengeWidgetLayout::Cell& cell, WidgetStyle style,
    const WidgetEnvironment& env)
{
    using Kind = ChallengeWidgetLayout::Cell::Kind;
    const double r = ChallengeWidgetMetrics::cellRadius;
    const bool dark = env.scheme == WidgetScheme::dark;
    const bool full = style == WidgetStyle::fullColor;
    const QColor accent = colourOf(WidgetTheme::accentInk(env.scheme, style), env);
    auto border = [&](const QColor& c, double width, Qt::PenStyle penStyle = Qt::SolidLine) {
        p.save();
        QPen pen(c, width, penStyle, Qt::FlatCap, Qt::MiterJoin);
        // Qt counts dash lengths in pen widths, so dividing by the width gives dashes of 2 and
        // gaps of 1.5 in points at any stroke width.
        if (penStyle == Qt::CustomDashLine)
            pen.setDashPattern({ 2 / width, 1.5 / width });
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Half the stroke width is taken off each side and off the radius, so the whole stroke
        // lies inside the box.
        const double h = width / 2;
        p.drawPath(orv::ORVDrawing::continuousRoundedRect(box.adjusted(h, h, -h, -h), r - h));
        p.restore();
    };
    auto well = [&]() {
        roundedRect(p, box, r, colourOf(WidgetTheme::ink(env.scheme, dark ? 0.06 : 0.045), env));
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        const QColor shade = WidgetInk::rgb(0, dark ? 0.25 : 0.05).color(env.scheme);
        const QColor clear(0, 0, 0, 0);
        g.setColorAt(0, shade);
        // The shade fades out by 26 percent of the height and returns over the last 26 percent,
        // leaving the middle clear.
        g.setColorAt(0.26, clear);
        g.setColorAt(0.74, clear);
        g.setColorAt(1, shade);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(orv::ORVDrawing::continuousRoundedRect(box, r));
        p.restore();
        border(colourOf(WidgetTheme::ink(env.scheme, 0.08), env), 0.5);
    };
    QColor soft = accent;
    soft.setAlphaF(float(accent.alphaF() * (full ? 0.15 : 0.22)));
    switch (cell.kind) {
    case Kind::notCounted:
        border(colourOf(WidgetTheme::ink(env.scheme, 0.08), env), 0.5);
        break;
    case Kind::upcoming:
        border(colourOf(WidgetTheme::ink(env.scheme, full ? 0.26 : 0.3), env), 1, Qt::CustomDashLine);
        break;
    case Kind::missed:
        well();
        break;
    case Kind::earned:
    case Kind::earnedStretch: {
        roundedRect(p, box, r, soft);
        // A stretch month differs from a base month by this bar alone, inset 3 from each side: 11
        // wide in a cell of 17.
        if (cell.kind == Kind::earnedStretch)
            p.fillRect(QRectF(box.left() + 3, box.top() + 4, box.width() - 6, 1.5), accent);
        QColor edge = accent;
        edge.setAlphaF(float(accent.alphaF() * 0.34));
        border(edge, 0.5);
        break;
    }
    case Kind::current: {
        well();
        // A fraction above 1 fills the cell and one that is not finite counts as empty.
        const double f = std::isfinite(cell.fraction) ? std::clamp(cell.fraction, 0.0, 1.0) : 0.0;
        QPainterPath clip;
        clip.addPath(orv::ORVDrawing::continuousRoundedRect(box, r));
        p.save();
        p.setClipPath(clip);
        if (f > 0) {
            // The fill is at least as high as the accent line on its upper edge, so slight
            // progress still shows: in a cell 23 high, 0.5 gives 11.5, while 0.01 would give 0.23
            // and becomes 1.5.
            const double h = std::max(f * box.height(), 1.5);
            p.fillRect(QRectF(box.left(), box.bottom() - h, box.width(), h), soft);
            p.fillRect(QRectF(box.left(), box.bottom() - h, box.width(), 1.5), accent);
        }
        p.restore();
        border(accent, 1.5);
        break;
    }
    }
}

// Lays twelve months out in two rows of six, each cell centred over its letter. The current month
// is an index counted from 0, not a month number; without one, no letter is emphasised.
void yearGrid(QPainter& p, const QRectF& box, const std::vector<ChallengeWidgetLayout::Cell>& cells,
    const QStringList& letters, std::optional<int> current, WidgetStyle style, const WidgetEnvironment& env)
{
    const QSizeF cellSize = ChallengeWidgetMetrics::cellSize;
    // Six columns share what five gaps leave: a box 325 wide gives (325 - 25) / 6 = 50 for each. A
    // row is 23 + 3 + 11 = 37 high, so the second starts at 43 and the grid ends at 80.
    const double columnWidth = (box.width() - 5 * ChallengeWidgetMetrics::cellColumnGap) / 6;
    const double rowHeight = cellSize.height() + ChallengeWidgetMetrics::letterGap + ChallengeWidgetMetrics::letterLine;
    for (int i = 0; i < 12; ++i) {
        const int row = i / 6;
        const int column = i % 6;
        const double x = box.left() + column * (columnWidth + ChallengeWidgetMetrics::cellColumnGap);
        const double y = box.top() + row * (rowHeight + ChallengeWidgetMetrics::cellRowGap);
        const ChallengeWidgetLayout::Cell cell
            = size_t(i) < cells.size() ? cells[size_t(i)] : ChallengeWidgetLayout::Cell::of(ChallengeWidgetLayout::Cell::Kind::upcoming);
        yearCell(p, QRectF(x + (columnWidth - cellSize.width()) / 2, y, cellSize.width(), cellSize.height()), cell, style, env);
        const bool isCurrent = current && *current == i;
        line(p, QRectF(x, y + cellSize.height() + ChallengeWidgetMetrics::letterGap, columnWidth, ChallengeWidgetMetrics::letterLine),
            i < letters.size() ? letters.at(i) : QString(),
            font(ChallengeWidgetMetrics::letterSize, isCurrent ? QFont::Bold : QFont::Normal),
            isCurrent ? primary(env) : secondary(env), Qt::AlignHCenter);
    }
}

} // namespace stridelog::WidgetCanvas
