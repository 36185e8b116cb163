/*
 * Turns two fixed distances in metres into figures, unit texts and odometer layouts for one unit
 * system and locale. The constructor converts through reading(), which takes the unit and the
 * number of decimals from the text DistanceFormat writes. The text methods format those stored
 * values, and distanceDigits() splits the stored distance into drum digits. Nothing is converted
 * again later, so a change of units needs a new object.
 */
#include "StridelogUI/Welcome/WelcomeExamples.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/NumberFormat.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <cmath>

namespace stridelog {

namespace {

struct Reading {
    double figure = 0;
    QString unit;
    WelcomeOdometerFormat format;
};

Reading reading(double metres, Units units, const Locale& locale, int minimumIntegerDigits)
{
    const DistanceFormat::Parts parts
        = DistanceFormat::parts(metres, units, DistanceFormat::Precision::fine, locale);
    QString separator = locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    // The decimals are counted in the written number, because the formatter chooses the unit and
    // precision. A text without a separator yields 0 decimals.
    const QStringList pieces = parts.number.split(separator);
    int decimals = 0;
    if (pieces.size() >= 2) {
        for (QChar c : pieces[1]) {
            if (c.isDigit())
                ++decimals;
        }
    }
    double perUnit = 1;
    if (parts.unit == QLatin1String("km"))
        perUnit = 1000;
    else if (parts.unit == QLatin1String("ft"))
        perUnit = metresPerFoot;
    else if (parts.unit == QLatin1String("mi"))
        perUnit = metresPerMile;
    const double scale = std::pow(10.0, decimals);
    // Cuts to the decimals shown instead of rounding up. The 1e-9 makes up for binary error: if
    // 2310.4 times 10 came out just under 23104, floor alone would give 2310.3.
    const double figure = std::floor(metres / perUnit * scale + 1e-9) / scale;
    // The caller's minimum holds for metres and feet only; a figure in another unit gets as many
    // integer digits as it needs, at least one.
    const int minimum
        = (parts.unit == QLatin1String("m") || parts.unit == QLatin1String("ft")) ? minimumIntegerDigits : 1;
    // Counts integer digits: 2310.4 passes 100 and 1000 but stays below 10000, so the count is 4.
    // Anything below 10, 0 included, has one.
    int count = 1;
    if (figure >= 10) {
        count = 2;
        while (!(figure < std::pow(10.0, count)))
            ++count;
    }
    return { figure, parts.unit, WelcomeOdometerFormat::digits(std::max(count, minimum), decimals) };
}

QString figureText(double value, const WelcomeOdometerFormat& format, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(format.fractionDigits()))
        .format(value);
}

} // namespace

WelcomeExamples::WelcomeExamples(Units units, const Locale& locale)
    : units(units)
    , clicks(WelcomeTimeline::Clicks::exampleClicks)
    , keyPresses(WelcomeTimeline::Keys::exampleKeys)
    , typedPages(WelcomeTimeline::Keys::exampleTypedPages)
{
    const double metres = WelcomeTimeline::Trail::exampleMetres;
    const Reading d = reading(metres, units, locale, 4);
    distance = d.figure;
    distanceUnit = d.unit;
    distanceFormat = d.format;
    landmarkLine = Landmarks::comparison(metres, locale);
    const Landmark landmark = Landmarks::nearest(metres, locale);
    // The ratio uses the exact metres, not the cut figure, so it is the same in every unit system.
    landmarkRatio = metres / landmark.metres;
    const QString ratio = NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(1)).format(landmarkRatio);
    landmarkSpoken = UIStrings::Common::comparisonSpoken.copyText({ ratio, landmark.name });

    const double scrolled = WelcomeTimeline::Scroll::exampleMetres;
    const Reading s = reading(scrolled, units, locale, 2);
    scroll = s.figure;
    scrollUnit = s.unit;
    scrollFormat = s.format;
    pagesLine = ScrollFormat::pages(scrolled, units, locale);
    pages = ScrollFormat::pageCount(scrolled, units);
}

QString WelcomeExamples::distanceText(const Locale& locale) const
{
    // The unit text dates from construction; the locale given here affects only how the number is
    // written.
    return figureText(distance, distanceFormat, locale) + QLatin1Char(' ') + distanceUnit;
}

QString WelcomeExamples::scrollText(const Locale& locale) const
{
    return figureText(scroll, scrollFormat, locale) + QLatin1Char(' ') + scrollUnit;
}

QString WelcomeExamples::spokenDistanceText(const Locale& locale) const
{
    return WindowText::spokenDistance({ figureText(distance, distanceFormat, locale), distanceUnit }, locale);
}

QString WelcomeExamples::spokenScrollText(const Locale& locale) const
{
    return WindowText::spokenDistance({ figureText(scroll, scrollFormat, locale), scrollUnit }, locale);
}

std::vector<int> WelcomeExamples::distanceDigits() const
{
    const std::vector<int> powers = distanceFormat.drumPowers();
    int m = 0;
    if (!powers.empty())
        m = *std::min_element(powers.begin(), powers.end());
    // Scales the figure so that the lowest drum becomes the ones place; rounding removes binary
    // error before digits are cut off. With powers 3 down to -1, 2310.4 becomes 23104, and power 3
    // gives floor(23104 / 10^4) mod 10 = 2. Without drums the result is empty.
    const double r = std::round(distance / std::pow(10.0, m));
    std::vector<int> digits;
    for (int p : powers)
        digits.push_back(int(std::fmod(std::floor(r / std::pow(10.0, p - m)), 10.0)));
    return digits;
}

} // namespace stridelog
