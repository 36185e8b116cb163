/*
 * Derives what the challenge widget shows from one WidgetChallenge, with no state between calls.
 * The layout half finds today's index from the days left, and the reached day and the ticks build
 * on that index; the twelve year cells come from the month's live level and the stored year. The
 * format half turns amounts, months and days into text and falls back to plain keys or numbers
 * where no date or name can be made. Amounts that are negative or not finite count as zero
 * throughout.
 */
#include "StridelogWidgetUI/Layout/ChallengeWidgetLayout.h"

#include "Platform/DateFormat.h"
#include "Platform/Locale.h"
#include "Platform/NumberFormat.h"
#include "Platform/TimeZone.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Texts/MonthText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace stridelog {

namespace {

double clean(double amount)
{
    return std::isfinite(amount) && amount > 0 ? amount : 0;
}

} // namespace

namespace ChallengeWidgetLayout {

// Lays the days end to end on a scale where the width stands for the goal, or for the total once
// that is larger. With goal 100, width 100 and gap 0.6, days of 10 and 20 give segments at 0 and
// 10 that are 9.4 and 19.4 wide.
std::vector<Segment> segments(const std::vector<double>& days, double goal, double width, double gap)
{
    double total = 0;
    for (const double d : days)
        total += clean(d);
    const double scale = std::isfinite(goal) ? std::max(goal, total) : total;
    // The negated tests also turn away a NaN width, and the scale test prevents a division by zero
    // when nothing is recorded and no goal is set.
    if (days.empty() || !(width > 0) || !(scale > 0))
        return {};
    std::vector<Segment> out;
    double x = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        const double f = clean(days[i]) / scale * width;
        double w = f - gap;
        if (x + (f - gap) > width)
            w = width - x;
        // A day too thin to draw still moves x by its full share, so later days keep their places.
        // The result can therefore have fewer entries than days, and each segment carries its own
        // day index.
        if (w < 0.6) {
            x += f;
            continue;
        }
        out.push_back(Segment { int64_t(i), x, w });
        x += gap + w;
    }
    return out;
}

std::optional<int64_t> todayIndex(const WidgetChallenge& challenge)
{
    const int64_t n = int64_t(challenge.days.size());
    if (n == 0)
        return std::nullopt;
    // Saturating: a huge daysLeft from the file must not wrap.
    const int64_t left = std::clamp<int64_t>(challenge.daysLeft, -n, n);
    // With 30 days and 9 left this is 30 - 1 - 9 = 20, the 21st day. The outer clamp keeps the
    // index valid when the days left are negative or exceed the month.
    return std::clamp<int64_t>(n - 1 - left, 0, n - 1);
}

bool isDone(const WidgetChallenge& challenge)
{
    return challenge.level == ChallengeLevel::base || challenge.level == ChallengeLevel::stretch;
}

// Returns a day number counted from 1, not an index. If the base target is not met by today, or is
// not positive, the answer is today's number.
std::optional<int64_t> reachedDay(const WidgetChallenge& challenge)
{
    const std::optional<int64_t> t = todayIndex(challenge);
    if (!t)
        return std::nullopt;
    double sum = 0;
    for (int64_t i = 0; i <= *t; ++i) {
        sum += clean(challenge.days[size_t(i)]);
        // The factor absorbs rounding in the running sum: ten days of 0.1 add up to slightly less
        // than 1 and must still reach a target of 1.
        if (challenge.targetBase > 0 && sum >= challenge.targetBase * 0.999999999)
            return i + 1;
    }
    return *t + 1;
}

namespace {
// Gives the tick as a share of the road: index 14 at noon in a 30-day month is 14.5 / 30 = 0.483.
// A finished or partial challenge has no tick, and a time that is not finite counts as the start
// of the day.
std::optional<double> tickOf(const WidgetChallenge& challenge, int64_t index, double timeOfDay)
{
    if (challenge.level != ChallengeLevel::none || challenge.isPartial || challenge.days.empty())
        return std::nullopt;
    const double time = std::isfinite(timeOfDay) ? std::clamp(timeOfDay, 0.0, 1.0) : 0.0;
    const double n = double(challenge.days.size());
    return std::clamp((double(index) + time) / n, 0.0, 1.0);
}
} // namespace

std::optional<double> tick(const WidgetChallenge& challenge, double timeOfDay)
{
    const std::optional<int64_t> t = todayIndex(challenge);
    if (!t)
        return std::nullopt;
    return tickOf(challenge, *t, timeOfDay);
}

std::optional<double> tick(const WidgetChallenge& challenge, const DayKey& shownDay, double timeOfDay)
{
    const std::optional<int64_t> own = todayIndex(challenge);
    if (!own)
        return std::nullopt;
    // The text comparison works because year-month keys sort in date order. A month already over
    // gives no tick; a month still ahead of the shown day keeps its own.
    if (!challenge.month.contains(shownDay))
        return challenge.month.string() < shownDay.string().left(7) ? std::nullopt : tick(challenge, timeOfDay);
    const int64_t index = std::clamp<int64_t>(shownDay.day() - 1, 0, int64_t(challenge.days.size()) - 1);
    // The tick does not fall behind the challenge's own today: if that is index 9, a shown 8th
    // (index 7) still gives 9, while a shown 11th gives 10.
    return tickOf(challenge, std::max(index, *own), timeOfDay);
}

// Returns twelve cells in month order. The challenge's own month uses its live level and fraction
// rather than the stored year, so that entry in the year is ignored.
std::vector<Cell> cells(const WidgetChallenge& challenge)
{
    const int64_t m = challenge.month.month();
    std::vector<Cell> out;
    out.reserve(12);
    for (int64_t i = 0; i < 12; ++i) {
        if (i + 1 == m) {
            if (challenge.level == ChallengeLevel::base)
                out.push_back(Cell::of(Cell::Kind::earned));
            else if (challenge.level == ChallengeLevel::stretch)
                out.push_back(Cell::of(Cell::Kind::earnedStretch));
            else
                out.push_back(Cell::current(challenge.fractionOfBase));
            continue;
        }
        const std::optional<ChallengeLevel> level
            = size_t(i) < challenge.year.size() ? challenge.year[size_t(i)] : std::nullopt;
        // A month without a level was not counted if it lies before the challenge's month and is
        // upcoming if after it. A stored level of none means the month was tried and missed.
        if (!level)
            out.push_back(Cell::of(i + 1 < m ? Cell::Kind::notCounted : Cell::Kind::upcoming));
        else if (*level == ChallengeLevel::base)
            out.push_back(Cell::of(Cell::Kind::earned));
        else if (*level == ChallengeLevel::stretch)
            out.push_back(Cell::of(Cell::Kind::earnedStretch));
        else
            out.push_back(Cell::of(Cell::Kind::missed));
    }
    return out;
}

int doneCount(const WidgetChallenge& challenge)
{
    int n = 0;
    for (const Cell& c : cells(challenge))
        if (c.kind == Cell::Kind::earned || c.kind == Cell::Kind::earnedStretch)
            ++n;
    return n;
}

} // namespace ChallengeWidgetLayout

namespace ChallengeWidgetFormat {

namespace {

// At most one decimal, dropped when it is zero: 12.34 gives 12.3 and 12.04 gives 12.
QString oneFraction(double value, const Locale& locale)
{
    NumberFormatOptions options = NumberFormatOptions::fractionDigits(1, true, RoundingMode::halfUp);
    options.minimumFractionDigits = 0;
    return formatNumber(value, locale, options);
}

bool isDistance(ChallengeMetric metric)
{
    return metric == ChallengeMetric::pointer || metric == ChallengeMetric::scroll;
}

} // namespace

QString count(double value, const Locale& locale)
{
    const double whole = std::isfinite(value) && value >= 0 ? std::floor(value) : 0;
    // Beyond 2^63 the figure sticks at the limit rather than wrapping.
    const int64_t n = whole >= 9.2e18 ? std::numeric_limits<int64_t>::max() : int64_t(whole);
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(n);
}

QString percent(double fraction, const Locale& locale)
{
    // Rounds down to a whole percent, so 0.999 stays at 99. The small addend rescues exact values:
    // 0.29 * 100 comes out just under 29 and would otherwise show as 28.
    const double f = std::isfinite(fraction) && fraction >= 0 ? std::floor(fraction * 100 + 0.000000001) / 100 : 0;
    return formatPercent(f, locale);
}

// Whole feet below a mile and whole metres below 10 km, then one decimal: 9999.9 gives 9999 m and
// 12340 gives 12.3 km, before locale grouping.
QString distance(double metres, Units units, const Locale& locale)
{
    const double d = std::isfinite(metres) && metres >= 0 ? metres : 0;
    if (units == Units::imperial) {
        const double feet = d / 0.3048;
        if (feet < 5280)
            return count(feet, locale) + QStringLiteral(" ft");
        return oneFraction(d / 1609.344, locale) + QStringLiteral(" mi");
    }
    if (d < 10000)
        return count(d, locale) + QStringLiteral(" m");
    return oneFraction(d / 1000, locale) + QStringLiteral(" km");
}

DistanceFormat::Parts hero(const WidgetChallenge& challenge, Units units, const Locale& locale)
{
    if (isDistance(challenge.metric))
        return DistanceFormat::parts(challenge.value, units, DistanceFormat::Precision::coarse, locale);
    if (challenge.metric == ChallengeMetric::mixed)
        return { percent(challenge.fractionOfBase, locale), QString() };
    return { count(challenge.value, locale), QString() };
}

// A mixed challenge has no single unit for its target, so it returns nothing; spokenGoal then says
// 100 percent instead.
std::optional<QString> goal(const WidgetChallenge& challenge, Units units, const Locale& locale)
{
    if (challenge.metric == ChallengeMetric::mixed)
        return std::nullopt;
    if (isDistance(challenge.metric))
        return distance(challenge.targetBase, units, locale);
    return count(challenge.targetBase, locale);
}

QString spokenGoal(const WidgetChallenge& challenge, Units units, const Locale& locale)
{
    return goal(challenge, units, locale).value_or(percent(1, locale));
}

QString monthName(const MonthKey& month, const Locale& locale)
{
    const QStringList names = monthSymbols(locale);
    const int64_t m = month.month();
    if (m < 1 || m > names.size())
        return month.string();
    return names.at(m - 1);
}

QString monthOf(const MonthKey& month, const Locale& locale)
{
    return MonthText::complement(monthName(month, locale), locale);
}

QStringList monthLetters(const Locale& locale)
{
    QStringList letters = narrowMonthSymbols(locale);
    // Callers can index twelve letters whatever the locale supplies; blanks stand in for a list of
    // another length.
    if (letters.size() != 12)
        return QStringList(12, QString());
    return letters;
}

QString year(const MonthKey& month)
{
    return QString::number(month.year());
}

QString shortDay(int64_t day, const MonthKey& month, const Locale& locale)
{
    const Calendar utc(TimeZone::utc(), locale);
    DateComponents components;
    components.year = month.year();
    components.month = month.month();
    components.day = std::max<int64_t>(day, 1);
    components.hour = 12;
    // The date is built and formatted in UTC at noon, so both steps agree on the day. An
    // impossible month falls back to the bare day number as it was passed in.
    const std::optional<Instant> date = month.month() >= 1 && month.month() <= 12 ? utc.date(components) : std::nullopt;
    if (!date)
        return QString::number(day);
    return formatDateFields(*date, u"MMMd", TimeZone::utc(), locale).value_or(QString::number(day));
}

QString wideDay(const DayKey& day, const Locale& locale)
{
    // Noon in UTC names the same calendar day in every zone's reading of it.
    const Calendar utc(TimeZone::utc(), locale);
    DateComponents components;
    components.year = day.year();
    components.month = day.month();
    components.day = day.day();
    components.hour = 12;
    const std::optional<Instant> date = utc.date(components);
    if (!date)
        return day.string();
    return formatDateFields(*date, u"MMMMd", TimeZone::utc(), locale).value_or(day.string());
}

} // namespace ChallengeWidgetFormat

} // namespace stridelog
