/*
 * Lays out text with styled runs and paints it. heightAt, linesAt and the wrapped painting each
 * fill a fresh QTextLayout through the same layoutText, so for one width they agree on the lines.
 * For Japanese, layoutText may run layoutLines up to three times on one layout, each pass
 * replacing the lines of the one before. No layout is kept between calls, so the setters have none
 * to discard.
 */
#include "StridelogUI/DataStage/StyledText.h"

#include "StridelogUI/DataStage/JapanesePhrases.h"
#include "StridelogUI/Foundation/Accessibility.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

void StyledText::append(const QString& piece, std::optional<Run> style)
{
    if (style && !piece.isEmpty()) {
        // The start is read before the text grows, and whatever start and length the caller gave
        // are overwritten. "Run " followed by a styled "5 km" gives a run at 4 of length 4; an
        // empty piece leaves none.
        style->start = text.size();
        style->length = piece.size();
        runs.push_back(*style);
    }
    text += piece;
}

QList<QTextLayout::FormatRange> StyledText::formats(const QFont& base, const QColor& primary) const
{
    QList<QTextLayout::FormatRange> ranges;
    for (const Run& run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        // The format's font replaces the layout's for its range, so it starts from the whole base
        // font and changes only the weight.
        QFont font = base;
        font.setWeight(QFont::Weight(run.weight));
        range.format.setFont(font);
        if (run.primary)
            range.format.setForeground(primary);
        ranges.append(range);
    }
    return ranges;
}

TextBlock::TextBlock(StyledText text, QFont font, Ink ink, int maxLines, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , font_(std::move(font))
    , ink_(ink)
    , maxLines_(maxLines)
{
    setObjectName(QStringLiteral("textBlock"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A text on screen reads as one (a label), not as a nameless part.
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(text_.text);
}

void TextBlock::setText(StyledText text)
{
    // Setting the same text again must not set off a new round of layout.
    if (text == text_)
        return;
    text_ = std::move(text);
    setAccessibleName(text_.text);
    updateGeometry();
    update();
}

void TextBlock::setTextFont(QFont font)
{
    if (font == font_)
        return;
    font_ = std::move(font);
    updateGeometry();
    update();
}

void TextBlock::setLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    updateGeometry();
}

void TextBlock::setKeepsJapanesePhrases(bool keeps)
{
    if (keeps == keepsJapanesePhrases_)
        return;
    keepsJapanesePhrases_ = keeps;
    updateGeometry();
    update();
}

int TextBlock::layoutLines(QTextLayout& layout, double width, const std::vector<qsizetype>& phraseStarts,
    const std::vector<qsizetype>& lineEnds) const
{
    const QFontMetricsF metrics(font_);
    const qsizetype size = layout.text().size();
    // A width of 0 or less can be asked for, and is laid out as 1.
    const double lineWidth = std::max(1.0, width);
    QTextOption option;
    option.setWrapMode(maxLines_ == 1 ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setFont(font_);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (maxLines_ > 0 && lines == maxLines_) {
            // The rest is dropped: the last line shown is elided in paint.
            break;
        }
        line.setLineWidth(lineWidth);
        if (!phraseStarts.empty()) {
            const qsizetype start = line.textStart();
            const qsizetype fits = start + line.textLength();
            const qsizetype end
                = size_t(lines) < lineEnds.size() ? std::min(fits, lineEnds[size_t(lines)]) : fits;
            // The last phrase that begins on this line goes to the next one
            // whole, unless it is the line's only phrase (a phrase wider
            // than the line breaks where the standard breaking puts it).
            const auto after = std::upper_bound(phraseStarts.begin(), phraseStarts.end(), end);
            // Take phrases starting at 4, 9 and 13 in a text of 16, on a line from 0 that fits 11:
            // the search stops at 13, so the line is cut to 9 columns and the phrase at 9 moves
            // down whole. Had the line ended at 9 by itself, nothing would change.
            if (end < size && after != phraseStarts.begin() && *(after - 1) > start && *(after - 1) != fits) {
                const qsizetype columns = *(after - 1) - start;
                line.setNumColumns(int(columns), lineWidth);
                // A line that did not take exactly the columns asked for goes back to the standard
                // breaking.
                if (line.textLength() != columns)
                    line.setLineWidth(lineWidth);
            }
        }
        line.setPosition(QPointF(0, y));
        // Lines advance by the base font's height, not their own, so a line with heavier runs
        // keeps the same distance. The height computed in `layout` counts on this.
        y += metrics.height() + lineSpacing_;
        ++lines;
    }
    layout.endLayout();
    return lines;
}

int TextBlock::layoutText(QTextLayout& layout, double width) const
{
    const QString& text = layout.text();
    // With both lists empty layoutLines makes one plain pass.
    if (!keepsJapanesePhrases_ || maxLines_ == 1 || !JapanesePhrases::isJapanese(text))
        return layoutLines(layout, width, {}, {});
    // Whether the text ends on the lines shown, and the characters its
    // last line counts.
    const auto showsAll = [&](int lines) {
        // Needs at least one line, which is why the test for 0 stands before the first call.
        const QTextLine last = layout.lineAt(lines - 1);
        return last.textStart() + last.textLength() == text.size();
    };
    const auto lastCount = [&](int lines) {
        return JapanesePhrases::countedCharacters(
            QStringView(text).mid(layout.lineAt(lines - 1).textStart()));
    };
    const std::vector<qsizetype> starts = JapanesePhrases::lineStarts(text);
    const int lines = layoutLines(layout, width, starts, {});
    // Whole phrases that would take more lines than the block shows lose the
    // sentence's end; a word cut is the smaller harm.
    if (lines == 0 || !showsAll(lines))
        return layoutLines(layout, width, {}, {});
    if (lines < 2 || lastCount(lines) > 1)
        return lines;
    // One character alone on the last line: the line before gives it its
    // own last phrase, where the text still ends on the lines it had.
    std::vector<qsizetype> ends;
    // The ends are copied out first because the next pass replaces the lines they come from.
    for (int i = 0; i + 1 < lines; ++i)
        ends.push_back(layout.lineAt(i).textStart() + layout.lineAt(i).textLength());
    // Lowering the limit by one rules out the break used before. With lines from 0, 12 and 23 in a
    // text of 24, the ends 12 and 23 become 12 and 22; a phrase starting at 19 then opens the last
    // line, which holds five positions instead of one.
    ends.back() = layout.lineAt(lines - 1).textStart() - 1;
    const int moved = layoutLines(layout, width, starts, ends);
    if (moved <= lines && showsAll(moved) && lastCount(moved) > 1)
        return moved;
    // The failed trial has overwritten the first phrase layout, so it is made again.
    return layoutLines(layout, width, starts, {});
}

double TextBlock::layout(QTextLayout& layout, double width) const
{
    const QFontMetricsF metrics(font_);
    const int lines = layoutText(layout, width);
    // Spacing counts between lines only: three lines of 16 with a spacing of 4 give 56. With no
    // line at all the height of one is returned.
    return lines == 0 ? metrics.height() : lines * (metrics.height() + lineSpacing_) - lineSpacing_;
}

double TextBlock::heightAt(double width) const
{
    QTextLayout layout(text_.text);
    // The colour has no part in measuring, so an invalid one will do; the weights do change widths
    // and must be there.
    layout.setFormats(text_.formats(font_, QColor()));
    return this->layout(layout, width);
}

QStringList TextBlock::linesAt(double width) const
{
    QTextLayout layout(text_.text);
    layout.setFormats(text_.formats(font_, QColor()));
    const int lines = layoutText(layout, width);
    QStringList result;
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        result.push_back(text_.text.mid(line.textStart(), line.textLength()));
    }
    return result;
}

int TextBlock::heightForWidth(int width) const
{
    // Rounded up, so a fractional height does not cut into the last line.
    return int(std::ceil(heightAt(width)));
}

QSize TextBlock::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    const double natural = metrics.horizontalAdvance(text_.text) + 1;
    // A block that may wrap asks for at most 420 and takes its height from that width; the 1 added
    // above leaves room for rounding.
    const double width = maxLines_ == 1 ? natural : std::min(natural, 420.0);
    return QSize(int(std::ceil(width)), heightForWidth(int(std::ceil(width))));
}

QSize TextBlock::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(QFontMetricsF(font_).height())));
}

void TextBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StridelogTheme theme = environment().theme();
    const QColor primary = theme.ink(InkLevel::label);
    painter.setPen(ink_ == Ink::primary ? primary : theme.ink(InkLevel::label2));
    if (maxLines_ == 1) {
        // One line: elided at the end when it does not fit; runs kept while it fits.
        const QFontMetricsF metrics(font_);
        // The elided string is plain text whose positions no longer match the runs, so it is drawn
        // in the block's font and pen alone.
        if (metrics.horizontalAdvance(text_.text) > width()) {
            painter.setFont(font_);
            painter.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(text_.text, Qt::ElideRight, width()));
            return;
        }
    }
    QTextLayout layout(text_.text);
    layout.setFormats(text_.formats(font_, primary));
    // The local variable hides the method of the same name, hence `this->`.
    this->layout(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace stridelog
