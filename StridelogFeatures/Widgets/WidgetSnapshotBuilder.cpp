/*
 * Condenses a live snapshot into the snapshot the widgets read. The shorter build takes the week,
 * keyboard availability and heat grid from the live snapshot and hands them to the longer one,
 * which withholds keys, trims the week and checks the rate; the snapshot at quitting takes the
 * same path. The challenge block is made separately and reaches build as an argument.
 */
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"

#include "Platform/Calendar.h"
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace WidgetSnapshotBuilder {

namespace {

Totals withheldKeys(Totals totals, bool withhold)
{
    // The count is removed, not set to zero, and the totals came by value, so the live snapshot
    // keeps its own.
    if (withhold)
        totals.keyPresses.reset();
    return totals;
}

std::optional<HeatGrid> mainMovementGrid(const LiveSnapshot& live)
{
    const DisplayMap map(live.displays);
    const OdometerDisplay* main = map.main();
    if (!main)
        return std::nullopt;
    const auto display = live.heat.find(main->key);
    if (display != live.heat.end()) {
        const auto grid = display->second.find(HeatLayer::movement);
        if (grid != display->second.end())
            return grid->second;
    }
    // An empty grid still leads to a preview in build, whereas nothing would suppress it.
    return HeatGrid();
}

} // namespace

WidgetSnapshot build(const LiveSnapshot& live, Instant now, Units units, double rateMPerMin, const DayKey& trackingSince,
    const std::optional<WidgetChallenge>& challenge)
{
    return build(live, now, live.week, units, live.keyboard.availability(), rateMPerMin, mainMovementGrid(live),
        trackingSince, challenge);
}

WidgetSnapshot build(const LiveSnapshot& live, Instant now, const std::vector<DayTotal>& week, Units units,
    KeyboardAvailability keyboard, double rateMPerMin, const std::optional<HeatGrid>& mainDisplayGrid,
    const DayKey& trackingSince, const std::optional<WidgetChallenge>& challenge)
{
    // Key presses counted before the keys became unavailable are not shown.
    const bool withhold = keyboard == KeyboardAvailability::unavailable;

    std::vector<DayTotal> merged = HistoryAggregation::totalsByDay(week);
    for (DayTotal& entry : merged)
        entry.totals = withheldKeys(entry.totals, withhold);
    // Drops the oldest days, which relies on the merged list being in ascending day order: of ten
    // days the last seven remain.
    if (merged.size() > 7)
        merged.erase(merged.begin(), merged.end() - 7);

    // The negated comparison turns zero and negative rates into 0, along with non-finite ones; a
    // paused engine also writes 0, so the widgets hold their distance.
    const double rate = live.isPaused || !std::isfinite(rateMPerMin) || !(rateMPerMin > 0) ? 0 : rateMPerMin;

    std::optional<HeatPreview> preview;
    const DisplayMap map(live.displays);
    if (const OdometerDisplay* main = map.main(); main && mainDisplayGrid)
        preview = HeatPreview(main->name, main->aspectRatio(), HeatLayer::movement, *mainDisplayGrid);

    return WidgetSnapshot(now, units, live.isPaused, keyboard, withheldKeys(live.today, withhold), rate, std::move(merged),
        withheldKeys(live.lifetime, withhold), trackingSince, std::move(preview), std::nullopt, challenge);
}

WidgetSnapshot atQuit(const LiveSnapshot& live, Instant now, Units units, const DayKey& trackingSince)
{
    return build(live, now, units, 0, trackingSince, std::nullopt);
}

std::optional<WidgetChallenge> challenge(const std::optional<ChallengeProgress>& progress, const std::vector<DayTotal>& days,
    const std::optional<DayKey>& countingSince, const std::optional<ChallengeHistory::Year>& year, bool enabled, Instant now,
    const Calendar& calendar)
{
    // Tested before the progress, so the off block appears even when there is no progress at all.
    if (!enabled)
        return WidgetChallenge::off(MonthKey(DayKey(now, calendar)));
    if (!progress)
        return std::nullopt;
    if (progress->firstChallengeStarts)
        return WidgetChallenge::upcoming(progress->challenge.month, *progress->firstChallengeStarts);

    const ResolvedChallenge& resolved = progress->challenge;
    WidgetChallenge block;
    block.month = resolved.month;
    block.challengeID = resolved.id;
    block.nameID = resolved.definition.nameID;
    block.glyph = resolved.definition.glyph;
    block.metric = resolved.definition.metric;
    block.value = progress->value;
    block.targetBase = progress->targets.base;
    block.targetStretch = progress->targets.stretch;
    block.fractionOfBase = progress->fractionOfBase;
    block.level = progress->level;
    // The progress counts the current day among those left, the block doesn't: 10 becomes 9, and 1
    // becomes 0 with the last-day flag set. The maximum keeps 0 from turning into -1.
    block.daysLeft = std::max<int64_t>(progress->daysLeft - 1, 0);
    block.isLastDay = progress->daysLeft == 1;
    block.isPartial = progress->isPartial;
    block.days = progress->dailyValues(days, countingSince, calendar);
    if (year)
        block.year = year->levels();
    // Readers get twelve levels even when no year was given; the missing ones take the default
    // value.
    block.year.resize(12);
    block.isOff = false;
    return block;
}

} // namespace WidgetSnapshotBuilder

} // namespace stridelog
