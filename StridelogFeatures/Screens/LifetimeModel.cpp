/*
 * Builds the lifetime screen's figures and texts from stored totals and records. load() awaits
 * both reads and hands them to the constructor, which does the rest without further reads. The
 * constructor's order matters: the distance is cleaned first, the trip progress derived from it
 * sets the ruler's end, and the ticks and labels are laid out along that ruler.
 */
#include "StridelogFeatures/Screens/LifetimeModel.h"

#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include <cmath>

namespace stridelog {

namespace {

// Keeps a number and its unit on the same line.
const QChar noBreakSpace(0x00A0);

// The spacing of the ruler's ticks for a ruler that ends at `end` units.
double tickStep(double end)
{
    // Short rulers have a fixed step, which gives at most 20 intervals.
    if (end <= 1000)
        return 50;
    // r is the step that would give exactly 20 intervals, and b the power of ten at or below it.
    // Taking the first round step not below r keeps the count at 20 or fewer: an end of 3000 gives
    // r = 150, b = 100 and a step of 250, so 12 intervals.
    const double r = end / 20.0;
    const double b = std::pow(10.0, std::floor(std::log10(r)));
    for (const double step : { b, 2.5 * b, 5 * b, 10 * b }) {
        if (step >= r)
            return step;
    }
    return 10 * b;
}

} // namespace

LifetimeModel::LifetimeModel(const LifetimeTotals& lifetime, const Records& records, const DayKey& today,
    KeyboardAvailability keyboard, const std::optional<DayKey>& keysSince, Units chosenUnits,
    const Calendar& calendar, const Locale& locale)
    : totals(lifetime.totals)
    , units(chosenUnits)
{
    // A negative or non-finite distance counts as 0 in the figures below; totals keeps the stored
    // value.
    const double d = std::isfinite(lifetime.totals.distanceM) && lifetime.totals.distanceM > 0
        ? lifetime.totals.distanceM
        : 0.0;
    // While counting is on, a missing key total becomes 0 so that keysText is filled. Otherwise it
    // stays missing and keysText is not set.
    if (keyboard == KeyboardAvailability::on && !totals.keyPresses)
        totals.keyPresses = 0;
    // A stored total of 0 is enough to make this false.
    keysNeverOn = keyboard != KeyboardAvailability::on && !lifetime.totals.keyPresses;

    distance = DistanceFormat::total(d, units, locale);
    trip = Trips::progress(d, locale);
    tripText = Trips::tripText(d, units, locale);
    // Rounded up: the distance to go is never shown shorter than it is.
    const DistanceFormat::Parts tripRemainingParts = DistanceFormat::remainingParts(trip.remaining, units, locale);
    tripRemaining = tripRemainingParts.string();
    tripRemainingSpoken = WindowText::spokenDistance(tripRemainingParts, locale);
    // A start later than today is left out, and with it the first-day flag and the date text.
    if (!(today < lifetime.trackingSince))
        trackingSince = lifetime.trackingSince;
    isFirstDay = trackingSince && *trackingSince == today;
    if (trackingSince)
        trackingSinceText = WindowText::longDate(*trackingSince, calendar, locale);

    daysTracked = std::max<int64_t>(lifetime.daysTracked, 0);
    // 9000 m over 3 days gives 3000 m; with no tracked days the average is 0 instead of a division
    // by zero.
    dailyAverageM = daysTracked >= 1 ? d / double(daysTracked) : 0.0;
    dailyAverageComparison = WindowText::comparison(dailyAverageM, locale);
    dailyAverage = DistanceFormat::totalParts(dailyAverageM, units, locale);
    dailyAverageParts = LandmarkComparison::of(dailyAverageM, locale);
    daysTrackedText = NumberText::count(daysTracked, locale);

    longestDay = records.longestDay;
    // Without a longest day the distance is formatted from 0 and the date stays unset.
    longestDayDistance = WindowText::recordParts(longestDay ? longestDay->totals.distanceM : 0.0, units, locale);
    if (longestDay)
        longestDayDate = WindowText::dayTitle(longestDay->day, calendar, locale);

    scrollPages = ScrollFormat::pages(totals.scrollM, units, locale);
    scroll = DistanceFormat::totalParts(totals.scrollM, units, locale);
    clicksTotal = NumberText::count(totals.clicks.total(), locale);
    clicksLeft = NumberText::count(totals.clicks.left, locale);
    clicksRight = NumberText::count(totals.clicks.right, locale);
    clicksOther = NumberText::count(totals.clicks.other, locale);
    if (totals.keyPresses)
        keysText = NumberText::count(*totals.keyPresses, locale);
    if (keysSince)
        keysSinceText = WindowText::longDate(*keysSince, calendar, locale);

    distanceParts = DistanceFormat::parts(d, units, DistanceFormat::Precision::coarse, locale);
    spokenDistance = WindowText::spokenDistance(distanceParts, locale);
    passedTrip = Trips::lastPassed(d, locale);
    const std::vector<Landmark> trips = Trips::all(locale);
    // Not limited here: once d passes the first trip, the ratio given to percent() exceeds 1.
    firstTripPercent = trips.empty() ? 0 : WindowText::percent(d / trips.front().metres);

    // The ruler runs from 0 to the next trip, in whole kilometres or miles.
    const double unitLength = units == Units::metric ? 1000.0 : 1609.344;
    rulerUnit = units == Units::metric ? QStringLiteral("km") : QStringLiteral("mi");
    const double nextMetres = trip.next.metres;
    // Rounded to whole units for ticks and labels, so 1,234,600 m ends at 1235 km. The fractions
    // below divide by the exact metres instead.
    rulerEnd = std::round(nextMetres / unitLength);
    rulerEndText = NumberText::count(int64_t(std::max(rulerEnd, 0.0)), locale) + noBreakSpace + rulerUnit;
    rulerZeroText = NumberText::count(0, locale) + noBreakSpace + rulerUnit;
    rulerFraction = nextMetres > 0 ? std::clamp(d / nextMetres, 0.0, 1.0) : 0.0;
    rulerPercent = WindowText::percent(rulerFraction);
    // Shares its divisor with rulerFraction, so both marks sit on the same scale.
    if (passedTrip && nextMetres > 0)
        passedFraction = passedTrip->metres / nextMetres;

    const double end = rulerEnd;
    // Tick positions are divided by end, so an end of 0 gets no ticks.
    if (end > 0) {
        const double step = tickStep(end);
        for (int64_t k = 0;; ++k) {
            // Multiplied afresh for each tick, so rounding errors do not add up; the tolerance
            // below keeps a tick that lands on the end.
            const double v = double(k) * step;
            if (v > end + 1e-9)
                break;
            const int64_t w = int64_t(std::round(v / step));
            const bool isEven = w % 2 == 0;
            rulerTicks.push_back(RulerTick { v / end, isEven });
            // Every second tick gets a label, except zero and those near the end, where they would
            // crowd the end text. With an end of 620 and a step of 50 the limit is 550: 500 is the
            // last label and the tick at 600 stays bare.
            if (v > 0 && isEven && v < end - 1.4 * step)
                rulerLabels.push_back(RulerLabel { v / end, NumberText::count(int64_t(std::round(v)), locale) });
        }
    }
}

// The store and the cache are not copied and must outlive the awaits; the other arguments are held
// by value in the coroutine.
QCoro::Task<LifetimeModel> LifetimeModel::load(StoreReading& store, RecordsCache* recordsCache, DayKey today,
    KeyboardAvailability keyboard, std::optional<DayKey> keysSince, Units units, Calendar calendar, Locale locale)
{
    const LifetimeTotals lifetime = co_await store.lifetime();
    Records stored;
    // A null cache is allowed and means reading the records from the store.
    if (recordsCache)
        stored = co_await recordsCache->records();
    else
        stored = co_await store.records();
    co_return LifetimeModel(lifetime, stored, today, keyboard, keysSince, units, calendar, locale);
}

} // namespace stridelog
