/*
 * Measures and paints styled, wrapped text with QTextLayout. Measuring and painting both run lay()
 * into a fresh Laid, so a height asked for a width matches what is painted at that width. Ranges
 * are stored as offsets into the block's own text; lay() moves them to the text it really lays
 * out, which may hold extra joiners. When the line limit cuts the text, paint() draws the last
 * line itself instead of leaving it to the layout.
 */
#include "ORVCoreKitUI/ORVTextBlock.h"

#include "ORVCoreKitUI/ORVFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orv {

namespace {

// A counter in Japanese: a kana or a kanji ("月", "回", "ページ").
bool isCounterStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F) || c.script() == QChar::Script_Han;
}

// `text` with a word joiner (U+2060) between each figure and a Japanese
// counter after it, since the standard line breaking would part "8" from
// "月"; `shift[i]` is how far the character at `i` moved.
QString keepingCounters(const QString& text, std::vector<qsizetype>& shift)
{
    QString out;
    // One entry more than there are characters, so that a range's end can be looked up too. "8月5日"
    // gives 0, 1, 1, 2, 2: the "5" at 2 lands at 3, behind the first joiner.
    shift.assign(size_t(text.size()) + 1, 0);
    qsizetype added = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        shift[size_t(i)] = added;
        out += text[i];
        if (text[i].isDigit() && i + 1 < text.size() && isCounterStart(text[i + 1])) {
            out += QChar(0x2060);
            ++added;
        }
    }
    shift[size_t(text.size())] = added;
    return out;
}

} // namespace

// The result of one layout run. lay() fills it in place, since a QTextLayout cannot be copied.
struct ORVTextBlock::Laid {
    QString text;           // the text laid out (counters kept with their figures)
    QTextLayout layout;
    int lines = 0;          // lines kept
    bool truncated = false; // more text than the kept lines hold
    double height = 0;
};

ORVTextBlock::ORVTextBlock(QString text, QFont font, QColor color, Qt::Alignment alignment, int maxLines)
    : text_(std::move(text))
    , font_(std::move(font))
    , color_(std::move(color))
    , alignment_(alignment)
    , maxLines_(maxLines)
{
    // QTextLayout breaks lines at the line separator, not at a newline. The swap is one character
    // for one, so range offsets counted in the caller's text still fit.
    text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

ORVTextBlock ORVTextBlock::emphasized(const QString& text, QFont font, QColor color, QColor emphasis,
    Qt::Alignment alignment, int maxLines)
{
    // Empty pieces are kept so that odd indexes are always the emphasised ones, even when the text
    // starts with an asterisk. "Write to *us.*" splits into "Write to ", "us." and "", which gives
    // one range at 9 with length 3.
    const QStringList pieces = text.split(QLatin1Char('*'), Qt::KeepEmptyParts);
    QString plain;
    std::vector<ORVTextRange> ranges;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i % 2 == 1 && !pieces[i].isEmpty())
            ranges.push_back({ plain.size(), pieces[i].size(), emphasis, true });
        plain += pieces[i];
    }
    ORVTextBlock block(plain, std::move(font), std::move(color), alignment, maxLines);
    block.ranges_ = std::move(ranges);
    return block;
}

// Expects a fresh Laid, as the line count is added to and not reset. Formats have to be set before
// beginLayout(), because they change the advances that decide the breaks.
void ORVTextBlock::lay(Laid& laid, double width) const
{
    QFont font = font_;
    if (letterSpacing_ != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing_);
    std::vector<qsizetype> shift;
    laid.text = keepingCounters(text_, shift);
    laid.layout.setText(laid.text);
    laid.layout.setFont(font);
    QTextOption option(alignment_ & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    // Japanese has no italics: an emphasised run stands upright, in a
    // heavier weight, besides its colour.
    const bool upright = ORVFonts::hasNoItalics(text_);
    // Maps an offset in text_ to one in laid.text; an offset past the end takes the last shift.
    const auto moved = [&shift](qsizetype at) {
        return at + shift[size_t(std::clamp<qsizetype>(at, 0, qsizetype(shift.size()) - 1))];
    };
    for (const ORVTextRange& range : ranges_) {
        QTextLayout::FormatRange f;
        f.start = int(moved(range.start));
        // Taken from both moved ends, so joiners inside the range are counted: all of "8月" has
        // length 2 here and 3 in the laid text.
        f.length = int(moved(range.start + range.length) - moved(range.start));
        if (range.color)
            f.format.setForeground(*range.color);
        // Upright text gets Bold, or Black where the block's font is already Bold. A weight set on
        // the range itself wins over both.
        if (range.italic && !upright)
            f.format.setFontItalic(true);
        else if (range.italic && !range.weight)
            f.format.setFontWeight(font.weight() < QFont::Bold ? QFont::Bold : QFont::Black);
        if (range.weight)
            f.format.setFontWeight(*range.weight);
        formats.append(f);
    }
    if (equalDigits_) {
        // Each digit takes the space its advance falls short of the widest
        // digit's after it, in the weight its range gives it.
        for (qsizetype i = 0; i < laid.text.size(); ++i) {
            const QChar c = laid.text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                continue;
            // Starts from font_, without the letter spacing, so the measured advances are the bare
            // ones. The weight choice below must match the one made for the formats above, or bold
            // digits would be padded by the wrong amount.
            QFont digitFont = font_;
            for (const ORVTextRange& range : ranges_) {
                if (moved(range.start) <= i && i < moved(range.start + range.length)) {
                    if (range.weight)
                        digitFont.setWeight(QFont::Weight(*range.weight));
                    else if (range.italic && upright)
                        digitFont.setWeight(font.weight() < QFont::Bold ? QFont::Bold : QFont::Black);
                }
            }
            const QFontMetricsF metrics(digitFont);
            double widest = 0;
            for (char d = '0'; d <= '9'; ++d)
                widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(d)));
            QTextLayout::FormatRange f;
            f.start = int(i);
            f.length = 1;
            f.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            // The format's spacing replaces the font's, so the block's own spacing is added in.
            // With a widest digit of 8, a "1" of 5 and a spacing of 0.5, the "1" gets 3.5.
            f.format.setFontLetterSpacing(letterSpacing_ + widest - metrics.horizontalAdvance(c));
            formats.append(f);
        }
    }
    laid.layout.setFormats(formats);
    laid.layout.beginLayout();
    double y = 0;
    while (maxLines_ <= 0 || laid.lines < maxLines_) {
        QTextLine line = laid.layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++laid.lines;
        // Only the last permitted line can cut the text; it does when characters remain after its
        // end.
        if (maxLines_ > 0 && laid.lines == maxLines_)
            laid.truncated = line.textStart() + line.textLength() < laid.text.size();
    }
    laid.layout.endLayout();
    // The layout makes one line even for empty text, so its height is dropped here.
    laid.height = text_.isEmpty() ? 0 : y;
}

// Lays out at a width no text reaches, so only line separators break it and the widest kept line
// is the answer. Rounding up keeps the text from wrapping when it is laid out again at this width.
double ORVTextBlock::naturalWidth() const
{
    Laid laid;
    lay(laid, std::numeric_limits<qreal>::max() / 4);
    double widest = 0;
    for (int i = 0; i < laid.lines; ++i)
        widest = std::max(widest, laid.layout.lineAt(i).naturalTextWidth());
    return std::ceil(widest);
}

double ORVTextBlock::height(double width) const
{
    Laid laid;
    lay(laid, width);
    return std::ceil(laid.height);
}

int ORVTextBlock::lineCount(double width) const
{
    Laid laid;
    lay(laid, width);
    return laid.lines;
}

void ORVTextBlock::paint(QPainter& painter, const QRectF& rect) const
{
    if (text_.isEmpty())
        return;
    Laid laid;
    lay(laid, rect.width());
    painter.save();
    painter.setPen(color_);
    const int full = laid.truncated ? laid.lines - 1 : laid.lines;
    for (int i = 0; i < full; ++i)
        laid.layout.lineAt(i).draw(&painter, rect.topLeft());
    if (laid.truncated && laid.lines > 0) {
        // The last line shown carries the rest of the text, cut to fit.
        const QTextLine last = laid.layout.lineAt(laid.lines - 1);
        QFont font = font_;
        if (letterSpacing_ != 0)
            font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing_);
        const QFontMetricsF metrics(font);
        QString rest = laid.text.mid(last.textStart());
        // The rest may span several lines; separators become spaces so that it can be drawn as
        // one.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString elided = metrics.elidedText(rest, Qt::ElideRight, rect.width());
        const double w = metrics.horizontalAdvance(elided);
        // This string is placed by hand, as the layout's alignment does not reach it: 180 wide in
        // a 200 wide rectangle, it starts 10 in when centred and 20 in when right-aligned.
        double x = rect.left();
        if (alignment_ & Qt::AlignHCenter)
            x += (rect.width() - w) / 2;
        else if (alignment_ & Qt::AlignRight)
            x += rect.width() - w;
        painter.setFont(font);
        // drawText takes a baseline, hence the line's ascent on top of its position.
        painter.drawText(QPointF(x, rect.top() + last.y() + last.ascent()), elided);
    }
    painter.restore();
}

} // namespace orv
