/*
 * Derives the Scroll page from a day's hour rows, whether they come from the live snapshot or from
 * the store. The live and load functions only gather input, and the constructor does the deriving.
 * It settles the headline metres and sessions first, because the texts and the week strip build on
 * them. The live path passes the snapshot's totals for that headline; the stored path passes none,
 * so the sum of the hourly bars is used.
 */
#include "StridelogFeatures/Screens/ScrollTabModel.h"

#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include <cmath>

namespace stridelog {

ScrollTabModel::ScrollTabModel(const DayKey& today, const std::vector<HourBucket>& buckets,
    const std::vector<DayTotal>& days, std::optional<double> longest, Units chosenUnits, const Calendar& calendar,
    const Locale& locale, const std::optional<Totals>& totals)
    : day(today)
    , hourly(HistoryAggregation::hoursOfDay(buckets, {}, today, calendar))
    , units(chosenUnits)
{
    const Totals headline = totals ? *totals : HistoryAggregation::sum(hourly);
    metres = headline.scrollM;
    sessions = headline.scrollSessions;
    pages = ScrollFormat::pages(metres, units, locale);
    pageCount = ScrollFormat::pageCount(metres, units);
    comparison = WindowText::comparison(metres, locale, true);
    // An absent, zero, negative or non-finite length leaves the field absent, and with it the text
    // made from it further down.
    if (longest && std::isfinite(*longest) && *longest > 0)
        longestSessionM = longest;

    const HourBar* best = hourly.empty() ? nullptr : &hourly.front();
    for (const HourBar& bar : hourly) {
        // Strictly greater, so of two hours with 12 m each the first one stays. With no bars the
        // loop does not run and the null pointer is not read.
        if (bar.totals.scrollM > best->totals.scrollM)
            best = &bar;
    }
    // On a day without scroll the pointer still rests on the first bar, so this check is what
    // keeps an idle hour from being shown as the peak.
    if (best && best->totals.scrollM > 0)
        mostAt = HourPeak { best->hour, best->totals.scrollM };

    last7Days = HistoryAggregation::last7Days(days, today, calendar);
    if (!last7Days.empty()) {
        // Only the two scroll fields are replaced; the other totals of that day stay as the day
        // rows gave them. It has to happen before the week is summed below.
        last7Days.back().totals.scrollM = metres;
        last7Days.back().totals.scrollSessions = sessions;
    }

    dayTitle = WindowText::dayTitle(day, calendar, locale);
    distance = DistanceFormat::parts(metres, units, DistanceFormat::Precision::finest, locale);
    spokenDistance = WindowText::spokenDistance(distance, locale);
    progress = Landmarks::progress(metres, locale);
    progressPercent = WindowText::percent(progress.fraction);
    // Takes the day's distance as its reference, so distance and progress must already be set.
    remaining = DistanceFormat::remainingParts(progress.remaining, units, distance, locale).string();
    sessionsText = NumberText::count(sessions, locale);
    if (longestSessionM)
        longestSession = DistanceFormat::parts(*longestSessionM, units, DistanceFormat::Precision::fine, locale);
    if (mostAt) {
        mostAtHour = WindowText::hour(mostAt->hour, day, calendar, locale);
        mostAtDistance = DistanceFormat::parts(mostAt->value, units, DistanceFormat::Precision::fine, locale).string();
    }
    double weekMetres = 0;
    for (const DayBar& bar : last7Days) {
        // Uses the replaced last day: six days of 10 m and a headline of 25 m give 85 m.
        weekMetres += bar.totals.scrollM;
        last7DaysLetters << WindowText::weekdayLetter(bar.day, calendar, locale);
    }
    last7DaysTotal = DistanceFormat::total(weekMetres, units, locale);
}

std::optional<ScrollTabModel> ScrollTabModel::live(const LiveSnapshot& snapshot, const std::vector<DayTotal>& days,
    Units units, const Calendar& calendar, const Locale& locale)
{
    if (!snapshot.todayHours)
        return std::nullopt;
    const DayBreakdown& breakdown = *snapshot.todayHours;
    // The day is the breakdown's own, so no clock is needed to tell which day the rows belong to.
    return ScrollTabModel(breakdown.day(), breakdown.buckets(), days, breakdown.longestScrollSessionM(), units,
        calendar, locale, snapshot.today);
}

QCoro::Task<ScrollTabModel> ScrollTabModel::load(StoreReading& store, DayKey today, Units units, Calendar calendar,
    Locale locale)
{
    // Arguments are named locals: g++ 12 destroys a temporary made inside a
    // co_await expression twice.
    const DayRange week = HistoryAggregation::last7DaysRange(today, calendar);
    const DayRange justToday { today, today };
    const std::vector<HourBucket> buckets = co_await store.hours(today);
    const std::vector<DayTotal> days = co_await store.days(week);
    const std::vector<DayStat> stats = co_await store.dayStats(justToday);
    std::optional<double> longest;
    for (const DayStat& stat : stats) {
        // A row of another day is passed over, and without a row for today the longest session
        // stays absent.
        if (stat.day == today) {
            longest = stat.longestScrollSessionM;
            break;
        }
    }
    co_return ScrollTabModel(today, buckets, days, longest, units, calendar, locale);
}

} // namespace stridelog
