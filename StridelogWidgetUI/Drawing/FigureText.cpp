/*
 * Sets numbers so that each ASCII digit takes the advance of the widest one, which keeps a
 * changing figure from shifting sideways. Both figureWidth and drawFigure walk the text with
 * forEachRun, digits on the shared advance and other characters as whole runs in a letter-spaced
 * font. Their arithmetic has to change together, or a measured width would no longer match the
 * drawn one.
 */
#include "StridelogWidgetUI/Drawing/FigureText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace stridelog {

namespace {

// Restricted to ASCII because digitAdvance measures only 0 to 9; digits of other scripts go
// through the ordinary text path.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

double digitAdvance(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

// Splits text into runs of digits and runs of other characters, calling
// `run(text, isDigits)` for each in order.
template <typename Run>
void forEachRun(const QString& text, Run run)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digits = isDigit(text.at(start));
        qsizetype end = start + 1;
        while (end < text.size() && isDigit(text.at(end)) == digits)
            ++end;
        run(QStringView(text).mid(start, end - start), digits);
        start = end;
    }
}

} // namespace

namespace StridelogTypography {

double figureWidth(const QString& text, const QFont& font, double letterSpacing)
{
    // Measured on the font without letter spacing, since the spacing is added per digit below and
    // would otherwise count twice. With a digit advance of 8 and a spacing of 1, "12:30" is 4 × 9
    // = 36 plus the spaced advance of the colon.
    const double digit = digitAdvance(QFontMetricsF(font));
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    const QFontMetricsF spacedMetrics(spaced);
    double width = 0;
    forEachRun(text, [&](QStringView run, bool digits) {
        width += digits ? (digit + letterSpacing) * double(run.size()) : spacedMetrics.horizontalAdvance(run.toString());
    });
    return width;
}

double drawFigure(QPainter& painter, QPointF origin, const QString& text, const QFont& font, double letterSpacing)
{
    const QFontMetricsF metrics(font);
    const double digit = digitAdvance(metrics);
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    const QFontMetricsF spacedMetrics(spaced);
    // The font changes from run to run, so the caller's painter state is saved here and put back
    // at the end.
    painter.save();
    double x = origin.x();
    forEachRun(text, [&](QStringView run, bool digits) {
        if (digits) {
            painter.setFont(font);
            for (const QChar c : run) {
                const double own = metrics.horizontalAdvance(c);
                // Half of the spare width goes on the left: a digit 6 wide in an advance of 10 is
                // drawn 2 to the right of x, while x still moves by the full 10 plus the spacing.
                painter.drawText(QPointF(x + (digit - own) / 2, origin.y()), QString(c));
                x += digit + letterSpacing;
            }
        } else {
            const QString part = run.toString();
            painter.setFont(spaced);
            painter.drawText(QPointF(x, origin.y()), part);
            x += spacedMetrics.horizontalAdvance(part);
        }
    });
    painter.restore();
    return x - origin.x();
}

} // namespace StridelogTypography

} // namespace stridelog
