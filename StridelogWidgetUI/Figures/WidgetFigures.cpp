/*
 * Turns distances, days and heat data into the strings and bar shapes the widgets show or speak.
 * The trip sentence and its spoken form choose between a passed trip and a percentage in the same
 * way and share percentOfFirstTrip, so what is read and what is heard agree. The week chart pairs
 * its bars with weekday letters by position, which is why weekdayLetters leaves a blank for a day
 * it cannot resolve. The functions keep no state of their own.
 */
#include "StridelogWidgetUI/Figures/WidgetFigures.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/Calendar.h"
#include "Platform/DateFormat.h"
#include "Platform/Locale.h"
#include "Platform/NumberFormat.h"
#include "Platform/TimeZone.h"
#include "StridelogFeatures/HeatMap/HeatMapModel.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogWidgetUI/Layout/WidgetLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stridelog {

namespace WidgetOdometerText {

// Cuts at the last separator and leaves it with the fraction: with "." as separator, "1,234.5"
// gives "1,234" and ".5". A number without one is all integer part.
Split split(const QString& number, const Locale& locale)
{
    QString separator = locale.decimalSeparator();
    // A null separator falls back to a point, while one that is empty but not null means no split
    // at all.
    if (separator.isNull())
        separator = QStringLiteral(".");
    const qsizetype at = separator.isEmpty() ? -1 : number.lastIndexOf(separator);
    if (at < 0)
        return { number, QString() };
    return { number.left(at), number.mid(at) };
}

} // namespace WidgetOdometerText

namespace WidgetWeekLetters {

namespace {
// Each day key becomes an instant and is read back in this one calendar. In UTC there are no clock
// changes that could move the start of a day onto a neighbouring weekday.
Calendar utcCalendar(const Locale& locale)
{
    return Calendar(TimeZone::utc(), locale);
}
} // namespace

QStringList weekdayLetters(const std::vector<DayKey>& days, const Locale& locale)
{
    const QStringList symbols = narrowWeekdaySymbols(locale);
    const Calendar calendar = utcCalendar(locale);
    QStringList letters;
    for (const DayKey& day : days) {
        const std::optional<Instant> start = day.startDate(calendar);
        const std::optional<int64_t> weekday
            = start ? calendar.component(CalendarUnit::weekday, *start) : std::nullopt;
        // A blank is appended instead of skipping the day, so letter i still belongs to day i.
        // Weekdays count from 1 and the symbols from 0, hence the minus one.
        if (symbols.size() != 7 || !weekday || *weekday < 1 || *weekday > 7)
            letters.append(QString());
        else
            letters.append(symbols.at(*weekday - 1));
    }
    return letters;
}

QStringList weekdayLetters(const DayKey& endingAt, const Locale& locale)
{
    const Calendar calendar = utcCalendar(locale);
    std::vector<DayKey> days;
    // Runs from six days back to the end day, so the letters come out oldest first; a day that
    // cannot be computed is left out.
    for (int64_t offset = -6; offset <= 0; ++offset)
        if (const std::optional<DayKey> day = endingAt.adding(offset, calendar))
            days.push_back(*day);
    return weekdayLetters(days, locale);
}

} // namespace WidgetWeekLetters

WidgetWeekBars WidgetWeekBars::make(const std::vector<DayTotal>& week, WidgetFamilyKind family, WidgetStyle style,
    WidgetScheme scheme, const Locale& locale, Mode mode, double plot, const std::optional<DayKey>& endDay)
{
    WidgetWeekBars out;
    // Keeps the last seven days: with nine totals, first is 2. A shorter week is used whole and
    // not padded.
    const size_t first = week.size() > 7 ? week.size() - 7 : 0;
    std::vector<DayKey> keys;
    std::vector<double> values;
    for (size_t i = first; i < week.size(); ++i) {
        keys.push_back(week[i].day);
        values.push_back(week[i].totals.distanceM);
    }
    // Stubs ignore the values and make seven low bars of the same size, even when the week holds
    // fewer days.
    if (mode == Mode::stubs) {
        for (int i = 0; i < 7; ++i)
            out.bars.push_back(Bar { 2, 1, WidgetTheme::track(scheme, style) });
    } else {
        const std::vector<double> heights = WidgetLayout::barHeights(values, plot);
        for (size_t i = 0; i < heights.size(); ++i) {
            // The last bar gets the accent colour, so the week has to arrive oldest first with
            // today at its end.
            const bool today = i + 1 == heights.size();
            const WidgetInk ink = today ? WidgetTheme::accentInk(scheme, style) : WidgetTheme::pastBar(scheme, style);
            // The radius is held to half the height, so the rounded ends of a low bar cannot
            // overlap: a bar 4 high gets at most 2.
            out.bars.push_back(Bar { heights[i], std::min(heights[i] / 2, WidgetMetrics::barRadius(family)), ink });
        }
    }
    // Letters follow the days that came with the data; endDay matters only for an empty week, and
    // with neither there are seven blanks.
    if (!keys.empty())
        out.letters = WidgetWeekLetters::weekdayLetters(keys, locale);
    else if (endDay)
        out.letters = WidgetWeekLetters::weekdayLetters(*endDay, locale);
    else
        out.letters = QStringList(7, QString());
    return out;
}

namespace WidgetTripText {

namespace {
// The object replacement character, which ordinary wording does not contain, marks where the total
// belongs until the sentence is split.
const QChar mark(0xFFFC);

double cleanLifetime(double metres)
{
    return std::isfinite(metres) && metres > 0 ? metres : 0;
}
} // namespace

// Rounds down, so 100 is not announced early: 1,999 m of a 2,000 m trip is 99.95, given as 99.
int64_t percentOfFirstTrip(double lifetimeMetres, const Locale& locale)
{
    const Landmark first = Trips::all(locale).front();
    const double percent = std::floor(cleanLifetime(lifetimeMetres) / first.metres * 100);
    // Converting a double beyond the int64_t range is undefined, so the limit sits just under
    // 2^63, about 9.22e18. The negated test sends NaN to the maximum as well.
    if (!(percent < 9.2e18))
        return std::numeric_limits<int64_t>::max();
    return int64_t(percent);
}

Sentence sentence(double lifetimeMetres, Units units, const Locale& locale, const WidgetLocalizer& localizer)
{
    const QString total = DistanceFormat::total(lifetimeMetres, units, locale);
    const double lifetime = cleanLifetime(lifetimeMetres);
    QString text;
    if (const std::optional<Landmark> passed = Trips::lastPassed(lifetime, locale)) {
        text = localizer(WidgetStrings::tripFurther({ QString(mark), passed->name }));
    } else {
        const Landmark first = Trips::all(locale).front();
        const int64_t percent = percentOfFirstTrip(lifetime, locale);
        text = localizer(WidgetStrings::tripPercent({ QString(mark), QString::number(percent), first.name }, percent));
    }
    // The localized text is cut at the mark, so one mark gives two pieces with the total between
    // them. A mark at the very start leaves an empty first piece, which keeps the total in its
    // place.
    return Sentence { text.split(mark), total };
}

} // namespace WidgetTripText

namespace WidgetComparisonText {

QString line(double metres, const Locale& locale)
{
    return WindowText::comparison(metres, locale);
}

} // namespace WidgetComparisonText

namespace WidgetSpokenText {

QString comparison(double metres, const Locale& locale, const WidgetLocalizer& localizer)
{
    // This early return can hand back an empty string, which the small and large summaries have to
    // take out of their sentences.
    if (!std::isfinite(metres) || metres < 0.5)
        return WidgetComparisonText::line(metres, locale);
    const Landmark landmark = Landmarks::nearest(metres, locale);
    const double ratio = metres / landmark.metres;
    // One decimal would turn small ratios into zero: 0.04 would read 0.0, so below 0.1 one
    // significant digit is kept and it reads 0.04. A ratio of 2.34 takes the other branch and
    // reads 2.3.
    const QString text = ratio < 0.1
        ? formatNumber(ratio, locale, NumberFormatOptions::significantDigits(1))
        : formatNumber(ratio, locale, NumberFormatOptions::fractionDigits(1));
    return localizer(WidgetStrings::comparisonSpoken({ text, landmark.name }));
}

QString trip(double lifetimeMetres, const Locale& locale, const WidgetLocalizer& localizer)
{
    const double lifetime = std::isfinite(lifetimeMetres) && lifetimeMetres > 0 ? lifetimeMetres : 0;
    // Makes the same choice as the written sentence, but needs no mark because the total is not
    // part of this text.
    if (const std::optional<Landmark> passed = Trips::lastPassed(lifetime, locale))
        return localizer(WidgetStrings::tripFurtherSpoken({ passed->name }));
    const Landmark first = Trips::all(locale).front();
    const int64_t percent = WidgetTripText::percentOfFirstTrip(lifetime, locale);
    return localizer(WidgetStrings::tripPercentSpoken({ QString::number(percent), first.name }, percent));
}

QString busiestArea(const std::optional<HeatPreview>& preview, const WidgetLocalizer& localizer)
{
    // The centre is the answer when there is no preview, when its grid cannot be obtained, or when
    // no area ranks; otherwise the first of the top areas is taken.
    HeatArea area = HeatArea::centre;
    if (preview) {
        if (const std::optional<HeatGrid> grid = preview->grid()) {
            const std::vector<HeatArea> areas = HeatMapModel::topAreasOf(*grid, DockEdge::bottom);
            if (!areas.empty())
                area = areas.front();
        }
    }
    return localizer(WidgetStrings::areaOf(area)());
}

} // namespace WidgetSpokenText

} // namespace stridelog
