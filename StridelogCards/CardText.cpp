/*
 * Measures and draws one line made of several runs. draw() takes the natural width, picks a scale,
 * cuts the runs if the least scale is still too wide, and then paints them one after another from
 * a shared origin on the baseline. Measuring and painting split a run through the same helpers and
 * add the same advances; if runWidth() and drawRun() differed, shrinking and trailing alignment
 * would be off.
 */
#include "StridelogCards/CardText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace stridelog::CardText {

namespace {

// Only the ASCII digits count, the same ten that digitAdvance() measures. Digits of other scripts
// are set like letters.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QFont spaced(const Run& run)
{
    QFont font = run.font;
    if (run.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, run.letterSpacing);
    return font;
}

double digitAdvance(const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

double plainAdvance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Calls `each` with every grapheme of `text`, in order.
template <typename Each>
void forEachGrapheme(const QString& text, Each each)
{
    // Steps by grapheme and not by QChar, so surrogate pairs and combining marks stay with their
    // base character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        each(text.mid(start, end - start));
        start = end;
    }
}

// Calls `piece(text, isDigit)` for each digit alone and each stretch of
// other characters, in order.
template <typename Piece>
void forEachPiece(const Run& run, Piece piece)
{
    // Without tabular digits the whole text is one piece. With them, "12.4 km" arrives as "1",
    // "2", ".", "4" and " km".
    if (!run.tabular) {
        piece(run.text, false);
        return;
    }
    qsizetype start = 0;
    const QString& text = run.text;
    while (start < text.size()) {
        if (isDigit(text.at(start))) {
            piece(text.mid(start, 1), true);
            ++start;
            continue;
        }
        qsizetype end = start + 1;
        while (end < text.size() && !isDigit(text.at(end)))
            ++end;
        piece(text.mid(start, end - start), false);
        start = end;
    }
}

double runWidth(const Run& run)
{
    const QFont font = spaced(run);
    const QFontMetricsF metrics(font);
    const double digit = run.tabular ? digitAdvance(run.font) : 0;
    double total = 0;
    forEachPiece(run, [&](const QString& piece, bool digitPiece) {
        // The letter spacing is added after each digit or grapheme, the last one included, so the
        // next run starts shifted by it as well.
        if (digitPiece)
            total += digit + run.letterSpacing;
        else if (run.letterSpacing != 0)
            forEachGrapheme(piece, [&](const QString& g) { total += plainAdvance(run.font, g) + run.letterSpacing; });
        else
            total += metrics.horizontalAdvance(piece);
    });
    return total;
}

double drawRun(QPainter& painter, double x, const Run& run)
{
    const QFont font = spaced(run);
    const QFontMetricsF metrics(font);
    const double digit = run.tabular ? digitAdvance(run.font) : 0;
    painter.setFont(font);
    painter.setPen(run.color);
    const double start = x;
    // Spaced text is set one character at a time in the unspaced font: a
    // font's own letter spacing does not survive painting on a bitmap whose
    // dots per inch differ from the screen's (the cards' 72 dpi).
    if (run.letterSpacing != 0)
        painter.setFont(run.font);
    forEachPiece(run, [&](const QString& piece, bool digitPiece) {
        if (digitPiece) {
            const double own = plainAdvance(run.font, piece);
            // Centres the digit in the common advance: one 12 wide in a cell of 20 starts 4 to the
            // right. Changing a digit therefore does not move its neighbours.
            painter.drawText(QPointF(x + (digit - own) / 2, 0), piece);
            x += digit + run.letterSpacing;
        } else if (run.letterSpacing != 0) {
            forEachGrapheme(piece, [&](const QString& g) {
                painter.drawText(QPointF(x, 0), g);
                x += plainAdvance(run.font, g) + run.letterSpacing;
            });
        } else {
            painter.drawText(QPointF(x, 0), piece);
            x += metrics.horizontalAdvance(piece);
        }
    });
    return x - start;
}

// Cuts the runs so that they fit `room`, ending in an ellipsis in the font
// of the run it falls in.
std::vector<Run> cut(std::vector<Run> runs, double room)
{
    double used = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const double own = runWidth(runs[i]);
        if (used + own <= room) {
            used += own;
            continue;
        }
        const QFontMetricsF metrics(spaced(runs[i]));
        runs[i].text = metrics.elidedText(runs[i].text, Qt::ElideRight, std::max(0.0, room - used));
        // Elision may leave nothing in a very narrow space; the ellipsis is then set anyway, to
        // show that text is missing.
        if (runs[i].text.isEmpty())
            runs[i].text = QStringLiteral("…");
        runs.resize(i + 1);
        break;
    }
    return runs;
}

} // namespace

double width(const std::vector<Run>& runs)
{
    double total = 0;
    for (const Run& run : runs)
        total += runWidth(run);
    return total;
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

double ascent(const QFont& font)
{
    return QFontMetricsF(font).ascent();
}

double draw(QPainter& painter, const QRectF& span, double baselineY, std::vector<Run> runs, double minimumScale,
    Align align, QRectF* box)
{
    if (box)
        *box = QRectF();
    double natural = width(runs);
    // Nothing to draw or nowhere to draw it: the result is 0 and the box, cleared above, stays
    // null.
    if (natural <= 0 || span.width() <= 0)
        return 0;
    double scale = 1;
    if (natural > span.width()) {
        scale = std::max(minimumScale, span.width() / natural);
        // The small tolerance absorbs rounding, so a text scaled exactly to its span is not cut.
        if (natural * scale > span.width() + 0.01) {
            // The room is in unscaled units. With a span of 300, a natural width of 600 and a
            // least scale of 0.6, the text would still take 360, so it is cut to 300 / 0.6 = 500.
            // The width is then measured again, because alignment depends on it.
            runs = cut(std::move(runs), span.width() / scale);
            natural = width(runs);
        }
    }
    const double drawn = natural * scale;
    double x = span.left();
    if (align == Align::trailing)
        x = span.right() - drawn;
    else if (align == Align::centre)
        x = span.center().x() - drawn / 2;
    if (box) {
        double above = 0;
        double below = 0;
        for (const Run& run : runs) {
            const QFontMetricsF metrics(run.font);
            above = std::max(above, metrics.ascent());
            below = std::max(below, metrics.descent());
        }
        *box = QRectF(x, baselineY - above * scale, drawn, (above + below) * scale);
    }
    painter.save();
    // With the origin on the baseline, scaling leaves the baseline where it is and drawRun() can
    // draw at y = 0.
    painter.translate(x, baselineY);
    painter.scale(scale, scale);
    double at = 0;
    for (const Run& run : runs)
        at += drawRun(painter, at, run);
    painter.restore();
    return drawn;
}

} // namespace stridelog::CardText
