/*
 * Derives the Today page from one day's hour rows, key hours and display records. The live and
 * load functions only gather these, and the constructor does the deriving: first the hourly bars,
 * then the totals, the peaks, the texts and last the display shares. The live path hands in the
 * snapshot's totals as the headline; the stored path hands in none, so the bars are summed. The
 * formatted day distance serves as the reference for the other pointer distances, so it is made
 * before them.
 */
#include "StridelogFeatures/Screens/TodayModel.h"

#include "OdometerStore/StoreReading.h"
#include "Platform/NumberFormat.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

QString countText(int64_t value, const Locale& locale)
{
    return NumberText::count(value, locale);
}

// Adds up the day's rows per display and returns a share for each display with travel, the longest
// first. On a day without travel it returns zero shares in record order instead, for the displays
// whose first-seen to last-seen span contains the day.
std::vector<DisplayShare> displayShares(const DayKey& day, const std::vector<HourBucket>& buckets,
    const std::vector<DisplayRecord>& records, const DistanceFormat::Parts& reference, Units units,
    const Locale& locale)
{
    // First-arrival order, then sorted below; sums per display over devices.
    std::vector<std::pair<DisplayKey, double>> sums;
    // Maps a display's key string to its position in sums. Positions stay valid when the vector
    // grows, which pointers or references to its elements would not.
    QHash<QString, size_t> index;
    double total = 0;
    for (const HourBucket& bucket : buckets) {
        if (bucket.hour.day != day)
            continue;
        const auto found = index.constFind(bucket.display.string);
        if (found == index.constEnd()) {
            index.insert(bucket.display.string, sums.size());
            sums.emplace_back(bucket.display, bucket.distanceM);
        } else {
            sums[*found].second += bucket.distanceM;
        }
    }
    for (const auto& entry : sums)
        total += entry.second;

    // The first record with the key decides. If its name is empty the search ends there with no
    // name, even if a later record has the same key.
    const auto nameOf = [&records](const DisplayKey& key) -> std::optional<QString> {
        for (const DisplayRecord& record : records) {
            if (record.key == key)
                return record.name.isEmpty() ? std::nullopt : std::optional<QString>(record.name);
        }
        return std::nullopt;
    };
    const auto share = [&](const DisplayKey& key, double metres, double fraction) {
        const DistanceFormat::Parts parts = DistanceFormat::parts(metres, units, reference, locale);
        return DisplayShare { key, nameOf(key), metres, fraction, parts.string(),
            WindowText::spokenDistance(parts, locale) };
    };

    std::vector<DisplayShare> shares;
    const bool anyTravel = std::any_of(sums.begin(), sums.end(), [](const auto& entry) { return entry.second > 0; });
    if (anyTravel) {
        for (const auto& [key, metres] : sums) {
            // Displays that did not move are left out as long as another one did. With 30 m and 10
            // m the fractions are 0.75 and 0.25.
            if (metres > 0)
                shares.push_back(share(key, metres, total > 0 ? metres / total : 0.0));
        }
        // Equal distances fall back to the key string, so the order of tied displays does not
        // depend on which row arrived first.
        std::stable_sort(shares.begin(), shares.end(), [](const DisplayShare& a, const DisplayShare& b) {
            if (a.distanceM != b.distanceM)
                return a.distanceM > b.distanceM;
            return a.key.string < b.key.string;
        });
        return shares;
    }
    for (const DisplayRecord& record : records) {
        // Both ends are included, written with less-than alone: a display first seen on the 3rd
        // and last seen on the 5th is listed on the 3rd, 4th and 5th.
        if (!(day < record.firstSeen) && !(record.lastSeen < day))
            shares.push_back(share(record.key, 0, 0));
    }
    return shares;
}

} // namespace

std::optional<LandmarkComparison> LandmarkComparison::of(double metres, const Locale& locale)
{
    // The finite check is needed as well as the limit, because NaN compares false with 0.5 and
    // would otherwise pass.
    if (!std::isfinite(metres) || metres < 0.5)
        return std::nullopt;
    const Landmark landmark = Landmarks::nearest(metres, locale);
    const double ratio = metres / landmark.metres;
    // A ratio of 0.04 would round to 0.0 with one fraction digit, so small ratios keep one
    // significant digit instead. A ratio of 2.34 becomes 2.3.
    const NumberFormatOptions options = ratio < 0.1 ? NumberFormatOptions::significantDigits(1)
                                                    : NumberFormatOptions::fractionDigits(1);
    return LandmarkComparison { NumberFormat::cached(locale, options).format(ratio), landmark.name };
}

TodayModel::TodayModel(const DayKey& shownDay, const std::vector<HourBucket>& buckets,
    const std::vector<KeyHour>& keys, const std::vector<DisplayRecord>& records, KeyboardViewState keyboardState,
    Units chosenUnits, const Calendar& calendar, const Locale& locale, const std::optional<Totals>& passedTotals)
    : day(shownDay)
    , hourly(HistoryAggregation::hoursOfDay(buckets, keys, shownDay, calendar))
    , keyboard(keyboardState)
    , units(chosenUnits)
{
    totals = passedTotals ? *passedTotals : HistoryAggregation::sum(hourly);

    std::optional<size_t> best;
    std::optional<size_t> bestKeys;
    for (size_t i = 0; i < hourly.size(); ++i) {
        // The first bar seeds the search, and only a strictly larger one replaces it, so a tie
        // goes to the earlier bar. The key search below works the same way and counts an hour
        // without a key count as 0.
        if (!best || hourly[i].totals.distanceM > hourly[*best].totals.distanceM)
            best = i;
        if (!bestKeys
            || hourly[i].totals.keyPresses.value_or(0) > hourly[*bestKeys].totals.keyPresses.value_or(0))
            bestKeys = i;
    }
    if (best && hourly[*best].totals.distanceM > 0)
        mostActive = HourPeak { hourly[*best].hour, hourly[*best].totals.distanceM };
    // The winning bar may have no key count at all, when no hour has one above 0, so its presence
    // is tested before it is read.
    if (bestKeys && hourly[*bestKeys].totals.keyPresses && *hourly[*bestKeys].totals.keyPresses >= 1)
        busiestKeyHour = hourly[*bestKeys].hour;

    // Judged by the headline totals, not by the bars. The comparison with 0 is exact, so even 0.1
    // m of travel makes the day non-empty, while an absent key count adds nothing.
    isEmpty = totals.distanceM == 0 && totals.scrollM == 0 && totals.clicks.isZero()
        && totals.keyPresses.value_or(0) == 0;

    const double metres = totals.distanceM;
    dayTitle = WindowText::dayTitle(day, calendar, locale);
    distance = DistanceFormat::parts(metres, units, DistanceFormat::Precision::finest, locale);
    spokenDistance = WindowText::spokenDistance(distance, locale);
    comparison = WindowText::comparison(metres, locale);
    comparisonParts = LandmarkComparison::of(metres, locale);
    progress = Landmarks::progress(metres, locale);
    progressPercent = WindowText::percent(progress.fraction);
    remaining = DistanceFormat::remainingParts(progress.remaining, units, distance, locale).string();
    if (mostActive) {
        mostActiveHour = WindowText::hour(mostActive->hour, day, calendar, locale);
        // Formatted against the day's distance, so the peak reads in step with the headline.
        const DistanceFormat::Parts peak = DistanceFormat::parts(mostActive->value, units, distance, locale);
        mostActiveDistance = peak.string();
        mostActiveSpoken = WindowText::spokenDistance(peak, locale);
    }
    clicksTotal = countText(totals.clicks.total(), locale);
    clicksLeft = countText(totals.clicks.left, locale);
    clicksRight = countText(totals.clicks.right, locale);
    clicksOther = countText(totals.clicks.other, locale);
    scroll = DistanceFormat::menuBarParts(totals.scrollM, units, locale, false);
    scrollPages = ScrollFormat::pages(totals.scrollM, units, locale);
    pageCount = ScrollFormat::pageCount(totals.scrollM, units);
    // An absent count and one below 1 both become 0, so the text and the typed pages start from a
    // plain number that is not negative.
    keyPresses = totals.keyPresses && *totals.keyPresses >= 1 ? *totals.keyPresses : 0;
    keyPressesText = countText(keyPresses, locale);
    typedPages = TypedPages::of(keyPresses);
    if (busiestKeyHour)
        busiestKeyHourText = WindowText::hour(*busiestKeyHour, day, calendar, locale);

    // Built from the rows, not from the totals, so on the live path the shares need not add up to
    // the headline distance.
    displays = displayShares(day, buckets, records, distance, units, locale);
}

std::optional<TodayModel> TodayModel::live(const LiveSnapshot& snapshot, const std::vector<DisplayRecord>& displays,
    Units units, const Calendar& calendar, const Locale& locale)
{
    if (!snapshot.todayHours)
        return std::nullopt;
    const DayBreakdown& breakdown = *snapshot.todayHours;
    // The keyboard state comes from the same snapshot as the rows and totals, so the model
    // describes a single moment.
    return TodayModel(breakdown.day(), breakdown.buckets(), breakdown.keyHours(), displays,
        KeyboardViewState(snapshot.keyboard), units, calendar, locale, snapshot.today);
}

QCoro::Task<TodayModel> TodayModel::load(StoreReading& store, DayKey day, KeyboardViewState keyboard, Units units,
    Calendar calendar, Locale locale)
{
    const std::vector<HourBucket> buckets = co_await store.hours(day);
    const std::vector<KeyHour> keys = co_await store.keyHours(day);
    // A key that is not valid is not shifted, and a shift that yields nothing falls back to the
    // day itself. The displays are then asked for from the shown day on, and the load still goes
    // ahead.
    const DayKey since = DayKey::isValid(day.string()) ? day.adding(-90, calendar).value_or(day) : day;
    const std::vector<DisplayRecord> displays = co_await store.displays(since);
    co_return TodayModel(day, buckets, keys, displays, keyboard, units, calendar, locale);
}

} // namespace stridelog
