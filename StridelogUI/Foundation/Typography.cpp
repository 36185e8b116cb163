#include "StridelogUI/Foundation/Typography.h"

#include "ORVCoreKitUI/ORVFonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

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

QFont system(double points, int weight)
{
    return orv::ORVFonts::system(points, weight);
}

QFont serif(double points, int weight)
{
    return orv::ORVFonts::serif(points, weight);
}

QFont monospaced(double points, int weight)
{
    return orv::ORVFonts::monospaced(points, weight);
}

QString familyName()
{
    return orv::ORVFonts::sansFamily();
}

// The desktop text styles in their customary point sizes.
const QFont& largeTitle()
{
    static const QFont font = system(26, QFont::Bold);
    return font;
}

const QFont& title()
{
    static const QFont font = system(22, QFont::Bold);
    return font;
}

const QFont& title2()
{
    static const QFont font = system(17);
    return font;
}

const QFont& title3()
{
    static const QFont font = system(15);
    return font;
}

const QFont& headline()
{
    static const QFont font = system(13, QFont::Bold);
    return font;
}

const QFont& body()
{
    static const QFont font = system(13);
    return font;
}

const QFont& callout()
{
    static const QFont font = system(12);
    return font;
}

const QFont& subheadline()
{
    static const QFont font = system(11);
    return font;
}

const QFont& caption()
{
    static const QFont font = system(10);
    return font;
}

QFont odometer(double size)
{
    return system(size, QFont::Medium);
}

QFont odometerSemibold(double size)
{
    return system(size, QFont::DemiBold);
}

double kerning(double size)
{
    return size * -0.02;
}

double unitSize(double digitSize)
{
    return std::round(0.4 * digitSize);
}

QFont unitFont(double digitSize)
{
    return system(unitSize(digitSize), QFont::Medium);
}

double figureWidth(const QString& text, const QFont& font, double letterSpacing)
{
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
    painter.save();
    double x = origin.x();
    forEachRun(text, [&](QStringView run, bool digits) {
        if (digits) {
            painter.setFont(font);
            for (const QChar c : run) {
                const double own = metrics.horizontalAdvance(c);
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

double odometerSize(OdometerPlacement placement)
{
    switch (placement) {
    case OdometerPlacement::lifetime:
        return 84;
    case OdometerPlacement::today:
        return 76;
    case OdometerPlacement::scroll:
        return 72;
    case OdometerPlacement::keys:
    case OdometerPlacement::onboarding:
        return 64;
    case OdometerPlacement::popover:
        return 46;
    case OdometerPlacement::widgetSmall:
        return 36;
    case OdometerPlacement::widgetMedium:
        return 34;
    case OdometerPlacement::widgetLarge:
        return 44;
    }
    return 64;
}

bool odometerHidesFraction(OdometerPlacement placement)
{
    return placement == OdometerPlacement::keys || placement == OdometerPlacement::widgetSmall;
}

std::optional<ThemeToken> odometerTint(OdometerPlacement placement)
{
    switch (placement) {
    case OdometerPlacement::scroll:
        return ThemeToken::scroll;
    case OdometerPlacement::keys:
        return std::nullopt;
    default:
        return ThemeToken::pointer;
    }
}

} // namespace stridelog
