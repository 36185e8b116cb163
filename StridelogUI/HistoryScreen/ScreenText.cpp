/*
 * Measures and paints one run of text, either on a single line that may shrink or be elided, or
 * wrapped onto several lines. maxLinesAt picks between the two for a given width, and both
 * heightForWidth and paintEvent ask it, so the height given to a layout and the drawing follow the
 * same choice. Both also step wrapped lines by lineSpacing, and shownWidth is the one measure of a
 * single line. Nothing measured is stored: each call works from the text and style as they stand.
 */
#include "StridelogUI/HistoryScreen/ScreenText.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace stridelog {

ScreenText::ScreenText(QString text, Style style, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , style_(std::move(style))
{
    setObjectName(QStringLiteral("screenText"));
    // A text on screen reads as one (a label), not as a nameless part.
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(text_);
    // A text that wraps is as tall as its lines at its width: a layout must
    // not hold it to one line's height.
    const bool wraps = (style_.maxLines != 1 || style_.linesBelowMinimumScale > 1) && !style_.lineHeight;
    // Height for width is switched on for either policy; the vertical policy only decides whether
    // the hint's height is binding.
    QSizePolicy policy(QSizePolicy::Preferred, wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ScreenText::setText(QString text)
{
    text_ = std::move(text);
    setAccessibleName(text_);
    // A new text has new size hints, so the parent layout must ask again; update() alone would
    // repaint at the old size.
    updateGeometry();
    update();
}

int ScreenText::lineCount(const QString& text, const QFont& font, double width, bool breaksWords)
{
    // An empty text still takes one line, so its height does not collapse to 0.
    if (text.isEmpty())
        return 1;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(breaksWords ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of 0 or less is raised to 1, so the layout still has a line to fill.
        line.setLineWidth(std::max(1.0, width));
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
}

double ScreenText::widestPiece(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return 0;
    // Laid out one break at a time: each line is a piece the text cannot
    // break inside.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // One unit is too narrow for a second word, so each line stops at the first break allowed.
        // Word wrapping does not cut a word, so naturalTextWidth reports the whole piece even
        // though it runs past the line.
        line.setLineWidth(1);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return std::ceil(widest);
}

double ScreenText::naturalWidth(const QString& text, const QFont& font)
{
    double widest = 0;
    // Explicit line breaks count: the widest line decides, not the sum of them.
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
    return std::ceil(widest);
}

double ScreenText::shownWidth(const QFont& font) const
{
    // Equal digit widths apply to a single line only; a wrapping text is measured with the font's
    // own advances even when `figures` is set.
    if (style_.figures && style_.maxLines == 1)
        return std::ceil(StridelogTypography::figureWidth(text_, font));
    return naturalWidth(text_, font);
}

int ScreenText::maxLinesAt(double width) const
{
    // With a natural width of 200 and a minimum scale of 0.8, one line needs at least 160. At
    // width 170 the text stays on one line and shrinks; at 150 it may take linesBelowMinimumScale
    // lines, at its full font size.
    if (style_.maxLines == 1 && style_.linesBelowMinimumScale > 1 && !style_.lineHeight
        && shownWidth(style_.font) * style_.minimumScale > width)
        return style_.linesBelowMinimumScale;
    return style_.maxLines;
}

// Rounded up to a whole number, so a line count times this spacing loses nothing when it is turned
// into an int.
double ScreenText::lineSpacing() const { return std::ceil(QFontMetricsF(style_.font).lineSpacing()); }

QSize ScreenText::sizeHint() const
{
    const double height = style_.lineHeight.value_or(lineSpacing());
    return { int(shownWidth(style_.font)), int(std::ceil(height)) };
}

QSize ScreenText::minimumSizeHint() const
{
    // A wrapping text keeps its widest word whole (unless it breaks words);
    // one line shrinks or elides.
    const bool wraps = style_.maxLines != 1 && !style_.lineHeight && !style_.breaksWords;
    // The width 0 lets a layout squeeze a single line as far as it likes; the height stays that of
    // one line, and heightForWidth adds the rest.
    return { wraps ? int(widestPiece(text_, style_.font)) : 0, sizeHint().height() };
}

int ScreenText::heightForWidth(int width) const
{
    // A fixed line height wins over any wrapping.
    if (style_.lineHeight)
        return int(std::ceil(*style_.lineHeight));
    int lines = 1;
    const int maxLines = maxLinesAt(width);
    if (maxLines != 1) {
        // A limit of 0 leaves the count uncapped. With 5 wrapped lines, a limit of 3 and a spacing
        // of 17, the height is 51.
        lines = lineCount(text_, style_.font, width, style_.breaksWords);
        if (maxLines > 0)
            lines = std::min(lines, maxLines);
    }
    return int(lines * lineSpacing());
}

void ScreenText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StridelogTheme theme = environment().theme();
    // A fixed colour takes precedence over the theme's ink.
    painter.setPen(style_.colour.value_or(theme.ink(style_.ink)));
    QFont font = style_.font;
    const Qt::Alignment horizontal = style_.alignment & Qt::AlignHorizontal_Mask;
    const int maxLines = maxLinesAt(width());
    if (maxLines == 1) {
        double natural = shownWidth(font);
        if (natural > width() && style_.minimumScale < 1) {
            // At width 150 a natural width of 200 asks for a scale of 0.75; a minimum scale of 0.8
            // would hold it at 0.8 and leave the rest to the ellipsis below.
            double scale = std::max(style_.minimumScale, double(width()) / std::max(1.0, natural));
            font.setPointSizeF(style_.font.pointSizeF() * scale);
            // A font's advances do not scale exactly with its size: step down
            // until the text fits, as far as the minimum scale allows.
            while (scale > style_.minimumScale && shownWidth(font) > width()) {
                // The floor makes the loop end: the scale lands exactly on the minimum at the
                // latest.
                scale = std::max(style_.minimumScale, scale - 0.01);
                font.setPointSizeF(style_.font.pointSizeF() * scale);
            }
        }
        painter.setFont(font);
        const double figure = style_.figures ? StridelogTypography::figureWidth(text_, font) : 0;
        // A figure still too wide at its final size is not drawn with equal digits but falls
        // through to the elided line below.
        if (style_.figures && figure <= width()) {
            // Placed as drawText places a line: by the alignment across,
            // the line's box centred down.
            const QFontMetricsF metrics(font);
            double x = 0;
            if (horizontal & Qt::AlignHCenter)
                x = (width() - figure) / 2;
            else if (QStyle::visualAlignment(layoutDirection(), horizontal) & Qt::AlignRight)
                x = width() - figure;
            // drawFigure is given a baseline, not a top edge. In a height of 30, a line box of 20
            // with an ascent of 15 starts at 5 and has its baseline at 20.
            const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
            StridelogTypography::drawFigure(painter, QPointF(x, baseline), text_, font);
            return;
        }
        // A text that fits comes back unchanged, so this also draws the ordinary single line.
        const QString shown = QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width());
        painter.drawText(rect(), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
        return;
    }
    painter.setFont(font);
    QTextLayout layout(text_, font);
    QTextOption option;
    option.setWrapMode(style_.breaksWords ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    option.setAlignment(horizontal);
    layout.setTextOption(option);
    layout.beginLayout();
    const double spacing = lineSpacing();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        // The position is set by hand, at the same step that heightForWidth multiplies by.
        line.setPosition(QPointF(0, lines * spacing));
        ++lines;
    }
    layout.endLayout();
    // Only the lines allowed are drawn; the last of them, when more text
    // follows, ends in an ellipsis.
    const int shown = maxLines > 0 ? std::min(lines, maxLines) : lines;
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        // Every line but the last shown is drawn as laid out, and so is the last when no text is
        // left over.
        if (i + 1 < shown || shown == lines) {
            line.draw(&painter, QPointF(0, 0));
            continue;
        }
        const QFontMetricsF metrics(font);
        // The cut line is built from all the text from its start onwards, not just its own words,
        // so that there is something to elide. simplified() turns line breaks and runs of spaces
        // into single spaces, as this goes on one line.
        const QString rest = metrics.elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width());
        const double restWidth = metrics.horizontalAdvance(rest);
        // This string is not part of the layout, so its alignment has to be worked out again here.
        double x = 0;
        if (horizontal & Qt::AlignHCenter)
            x = (width() - restWidth) / 2;
        else if (QStyle::visualAlignment(layoutDirection(), horizontal) & Qt::AlignRight)
            x = width() - restWidth;
        painter.drawText(QPointF(x, line.y() + line.ascent()), rest);
    }
}

} // namespace stridelog
