/*
 * Turns the outcome of reading the snapshot file into dated widget entries. The timeline function
 * chooses between real, sample and empty entries; for a usable snapshot it has the dates laid out
 * from the capture time, and the content is worked out anew for every date. Sample entries go
 * through the same content function, but at the sample's own capture time, so no distance is added
 * to them. Nothing is kept between calls: the current time, calendar and family come in as
 * arguments.
 */
#include "StridelogFeatures/Widgets/WidgetEntry.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace stridelog {

bool WidgetSecondaryFigure::operator==(const WidgetSecondaryFigure& other) const
{
    if (case_ != other.case_)
        return false;
    if (case_ == Case::keys)
        return keys_ == other.keys_;
    return metres_ == other.metres_ && sessions_ == other.sessions_;
}

double WidgetContent::weekDistanceM() const
{
    double sum = 0;
    for (const DayTotal& entry : week)
        sum += entry.totals.distanceM;
    return sum;
}

std::optional<QString> WidgetEntry::staleLabel() const
{
    if (!staleness)
        return std::nullopt;
    return staleness->text().defaultValue;
}

namespace WidgetEntryBuilder {

namespace {

std::optional<DeepLink> heatMapLinkFor(WidgetFamilyKind family)
{
    if (family != WidgetFamilyKind::large)
        return std::nullopt;
    return DeepLink::open(DeepLink::Tab::heatmap);
}

WidgetEntry sampleEntry(WidgetFamilyKind family, Instant now, const Calendar& calendar)
{
    const WidgetSnapshot& sample = WidgetSnapshot::sample();
    WidgetEntry entry;
    entry.date = now;
    entry.family = family;
    // The staleness is left unset, so the sample carries no age label however old its capture time
    // is.
    entry.state = WidgetEntry::State::sample(content(sample, sample.capturedAt, calendar, family));
    entry.heatMapLink = heatMapLinkFor(family);
    entry.challenge = sample.challenge;
    return entry;
}

double positiveOrZero(double value)
{
    // NaN, infinities and negative numbers become 0, so the arithmetic that follows needs no
    // checks of its own.
    return std::isfinite(value) && value > 0 ? value : 0;
}

} // namespace

WidgetTimeline timeline(const WidgetSnapshotReader::Outcome& outcome, Instant now, const Calendar& calendar,
    WidgetFamilyKind family)
{
    using Case = WidgetSnapshotReader::Outcome::Case;
    switch (outcome.kind()) {
    case Case::snapshot: {
        const WidgetSnapshot& snapshot = *outcome.snapshot();
        // An earlier capture time falls through to the sample entry below, with a reload counted
        // from now because the capture time can't be used for it.
        if (snapshot.capturedAt >= Instant::referenceDate())
            return { entries(snapshot, now, calendar, family), reloadDate(snapshot.capturedAt, now) };
        return { { sampleEntry(family, now, calendar) }, now + reloadInterval };
    }
    case Case::missing: {
        WidgetEntry entry;
        entry.date = now;
        entry.family = family;
        return { { entry }, now + reloadInterval };
    }
    case Case::unreadable:
    case Case::newerVersion:
        break;
    }
    return { { sampleEntry(family, now, calendar) }, now + reloadInterval };
}

std::vector<WidgetEntry> entries(const WidgetSnapshot& snapshot, Instant now, const Calendar& calendar,
    WidgetFamilyKind family)
{
    const Instant captured = snapshot.capturedAt;
    const double age = now - captured;
    // Whole steps since the capture, so the dates stay on one grid and requests within the same
    // 300 s agree. At an age of 700 s this is 2, and the dates run from 600 s to 3900 s after the
    // capture.
    const double steps = std::isfinite(age) && age > 0 ? std::floor(age / spacing) : 0;

    std::vector<Instant> dates;
    dates.reserve(entryCount + StalenessLabel::flipAges.size());
    for (int i = 0; i < entryCount; ++i)
        dates.push_back(captured + spacing * (steps + i));
    // With a capture time in the future the first date would also lie ahead; this gives the widget
    // an entry to show at once, and the dates stay in order.
    if (age < 0)
        dates.front() = now;
    // An extra entry where the label first shows or turns to hours, when that
    // falls just after the last regular one.
    for (const double flip : StalenessLabel::flipAges) {
        const Instant flipDate = captured + flip;
        // Both flip ages are multiples of the spacing, so one inside the range already has an
        // entry. With no steps elapsed the last regular date is 3300 s after the capture, and 3600
        // s is added as a thirteenth; from one step on, the range already reaches it.
        if (flipDate > dates.back() && flipDate - dates.back() <= spacing)
            dates.push_back(flipDate);
    }

    std::vector<WidgetEntry> result;
    result.reserve(dates.size());
    for (const Instant date : dates) {
        WidgetEntry entry;
        entry.date = date;
        entry.family = family;
        entry.state = WidgetEntry::State::data(content(snapshot, date, calendar, family));
        // Judged at the entry's own date rather than at now, so the label ages along the timeline
        // without a reload.
        entry.staleness = StalenessLabel::staleness(captured, date);
        entry.heatMapLink = heatMapLinkFor(family);
        entry.challenge = snapshot.challenge;
        result.push_back(std::move(entry));
    }
    return result;
}

WidgetEntry placeholder(WidgetFamilyKind family, Instant now, const Calendar& calendar)
{
    return sampleEntry(family, now, calendar);
}

Instant reloadDate(Instant capturedAt, Instant now)
{
    // The bound below keeps the conversion to a 64-bit integer in range; a time outside it gets
    // seed 0.
    const double unix = capturedAt.toUnix();
    // A seed of the capture time spreads the widgets' reloads by up to three
    // minutes either way, the same for every request about one snapshot.
    const int64_t seed = std::isfinite(unix) && std::abs(unix) < 9.0e18
        ? std::abs(static_cast<int64_t>(std::floor(unix))) % 1000000
        : 0;
    // The remainder is 0 to 360, so the interval is 1620 to 1980 s. A capture at Unix time
    // 1700000500 has seed 500, remainder 139 and interval 1759 s.
    const double interval = reloadInterval - maximumJitter + static_cast<double>(seed % 361);
    const Instant candidate = capturedAt + interval;
    return candidate > now ? candidate : now + interval;
}

double extrapolatedDistance(const WidgetSnapshot& snapshot, double minutes)
{
    const double base = positiveOrZero(snapshot.today.distanceM);
    const double rate = snapshot.isPaused ? 0 : positiveOrZero(snapshot.todayRateMPerMin);
    // An instant before the capture adds nothing, and the rate stops counting after 55 minutes.
    const double m = minutes > 0 ? std::min(minutes, extrapolationHorizon / 60) : 0;
    const LandmarkProgress progress = Landmarks::progress(base, CopyFormat::englishPOSIX());
    const double cap = progress.remaining > 0 ? progress.next.metres - landmarkMargin : std::numeric_limits<double>::infinity();
    // From 100 m at 2 m a minute, 80 minutes count as 55 and give 210 m; a next landmark at 150 m
    // holds that to 149.99 m. The outer maximum matters when the stored distance is already within
    // the margin: 149.995 m stays as it is instead of dropping to the cap.
    return std::max(base, std::min(cap, base + rate * m));
}

WidgetContent content(const WidgetSnapshot& snapshot, Instant at, const Calendar& calendar, WidgetFamilyKind family)
{
    const DayKey captureDay(snapshot.capturedAt, calendar);
    const DayKey entryDay(at, calendar);
    // The later day wins, so an entry dated before the capture, as after the clock is set back,
    // still shows the capture's day.
    const DayKey day = std::max(captureDay, entryDay);
    const bool sameDay = day == captureDay;

    WidgetContent content;
    content.day = day;
    const Totals& today = snapshot.today;
    double scrollM = 0;
    int64_t sessions = 0;
    // Once the entry's day is past the capture's, the day's figures stay at their initial values:
    // the widget starts the new day without a new snapshot.
    if (sameDay) {
        content.distanceM = extrapolatedDistance(snapshot, (at - snapshot.capturedAt) / 60);
        content.clicks = today.clicks;
        scrollM = today.scrollM;
        sessions = today.scrollSessions;
    }
    content.isExtrapolated = content.distanceM > today.distanceM;
    content.hasMoved = content.distanceM >= 0.5;
    if (snapshot.keyboard == KeyboardAvailability::on)
        content.secondary = WidgetSecondaryFigure::keys(sameDay ? today.keyPresses.value_or(0) : 0);
    else
        content.secondary = WidgetSecondaryFigure::scroll(scrollM, sessions);

    // The snapshot's own today replaces whatever its week holds for that day.
    const std::vector<DayTotal> week = HistoryAggregation::totalsByDay(snapshot.week);
    content.week.reserve(7);
    for (int64_t back = 6; back >= 0; --back) {
        const std::optional<DayKey> key = day.adding(-back, calendar);
        if (!key)
            continue;
        // The binary search needs the merged week in ascending day order.
        const auto found = std::lower_bound(
            week.begin(), week.end(), *key, [](const DayTotal& entry, const DayKey& k) { return entry.day < k; });
        const bool stored = found != week.end() && found->day == *key;
        // For an entry on the day after the capture, the capture's day is second to last and holds
        // the snapshot's today, while the last day is normally zero.
        content.week.push_back(
            { *key, *key == captureDay ? today : stored ? found->totals : Totals::zero() });
    }

    content.lifetime = snapshot.lifetime;
    // A start before 2001 or after the day shown is left out.
    if (snapshot.trackingSince.year() >= 2001 && !(day < snapshot.trackingSince))
        content.trackingSince = snapshot.trackingSince;
    content.units = snapshot.units;
    content.isPaused = snapshot.isPaused;
    content.keyboard = snapshot.keyboard;
    if (family == WidgetFamilyKind::large && snapshot.mainDisplay) {
        content.heat = snapshot.mainDisplay;
        // After midnight the display's details stay and only the heat is cleared, at the full cell
        // count so that the grid keeps its size.
        if (!sameDay)
            content.heat->cells.assign(HeatGrid::cellCount, 0);
    }
    return content;
}

} // namespace WidgetEntryBuilder

} // namespace stridelog
