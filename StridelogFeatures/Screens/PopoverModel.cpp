/*
 * Turns one live snapshot into the popover's texts and flags in a single pass. Both public
 * constructors work out the pause banner first, each from its own kind of pause, and then copy the
 * result of the shared build step. That step starts from an empty model and fills in today's
 * figures, the week strip and finally the storage flags. Later fields read earlier ones, so the
 * order of the assignments matters.
 */
#include "StridelogFeatures/Screens/PopoverModel.h"

#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"

namespace stridelog {

PopoverModel::PopoverModel(const LiveSnapshot& live, const PausePlan& pause, Instant now, Duration uptime,
    Units units, const Calendar& calendar, const Locale& locale)
    : PopoverModel(build(live, PauseSchedule::banner(pause, now, uptime, calendar, locale), now, units, calendar,
        locale))
{
}

PopoverModel::PopoverModel(const LiveSnapshot& live, const PauseState& pause, Instant now, Units units,
    const Calendar& calendar, const Locale& locale)
    : PopoverModel(build(live, PauseSchedule::banner(pause, now, calendar, locale), now, units, calendar, locale))
{
}

PopoverModel PopoverModel::build(const LiveSnapshot& live, const std::optional<PauseBanner>& pause, Instant now,
    Units units, const Calendar& calendar, const Locale& locale)
{
    PopoverModel model;
    const Totals& today = live.today;
    const double metres = today.distanceM;

    model.distance = DistanceFormat::parts(metres, units, DistanceFormat::Precision::finest, locale);
    model.distanceShown = DistanceFormat::parts(metres, units, DistanceFormat::Precision::fine, locale);
    model.comparison = WindowText::comparison(metres, locale);
    model.progress = Landmarks::progress(metres, locale);
    // Formatted against the fine distance, not the finest one, so distanceShown and progress must
    // be set before this.
    model.remainingParts = DistanceFormat::remainingParts(model.progress.remaining, units, model.distanceShown, locale);
    model.remaining = model.remainingParts.string();
    // Without figures for this distance the spoken comparison stays absent. Otherwise the multiple
    // and the landmark name are passed both as arguments and inside the ready English sentence.
    if (const std::optional<Landmarks::ComparisonFigures> figures = Landmarks::comparisonFigures(metres, locale)) {
        model.comparisonSpoken = CopyText { QStringLiteral("common.comparison.spoken"),
            { figures->multiple, figures->landmark.name }, std::nullopt,
            QStringLiteral("about ") + figures->multiple + QStringLiteral(" times ") + figures->landmark.name };
    }

    const Totals& lifetime = live.lifetime;
    // Pointer travel has a tolerance, scroll and clicks have none: 0.4 m of travel alone is still
    // a first run, while a single click or any scroll ends it. Key presses are not consulted.
    model.isFirstRun = lifetime.distanceM < 0.5 && lifetime.clicks.isZero() && lifetime.scrollM == 0;

    model.clicksTotal = NumberText::count(today.clicks.total(), locale);
    model.clicksDetail = ClickTexts { NumberText::count(today.clicks.left, locale),
        NumberText::count(today.clicks.right, locale), NumberText::count(today.clicks.other, locale) };
    model.scroll = DistanceFormat::menuBarParts(today.scrollM, units, locale, false);
    model.scrollSessions = today.scrollSessions;
    model.keyboard = KeyboardViewState(live.keyboard);
    model.keys = KeysTile(model.keyboard, today.keyPresses);

    // The strip ends on the snapshot's own day, whatever `now` says, and shows
    // that day's live figures in place of any stored row of it.
    const DayKey snapshotDay(live.capturedAt, calendar);
    model.week = HistoryAggregation::last7Days(live.week, snapshotDay, calendar);
    // Must precede the sum and the search below, so that the week's total and busiest day count
    // the live figures. The check is needed because back() on an empty vector is undefined.
    if (!model.week.empty())
        model.week.back().totals = today;
    const double weekMetres = HistoryAggregation::sum(model.week).distanceM;
    model.weekTotalParts = DistanceFormat::totalParts(weekMetres, units, locale);
    model.weekTotal = model.weekTotalParts.string();
    model.todayTotalParts = DistanceFormat::totalParts(metres, units, locale);
    if (!model.week.empty()) {
        const DayBar* best = &model.week.front();
        for (const DayBar& bar : model.week) {
            // Strictly greater, so a tie keeps the older day: with 120, 300 and 300 m the first
            // 300 wins.
            if (bar.totals.distanceM > best->totals.distanceM)
                best = &bar;
        }
        // A week whose best day stays under half a metre has no busiest day.
        if (best->totals.distanceM >= 0.5)
            model.weekBusiest = WeekBusiest { best->day, DistanceFormat::totalParts(best->totals.distanceM, units, locale) };
    }

    model.pause = pause;

    const StoreHealth& health = live.storeHealth;
    // The delay is in seconds and inclusive: with writes failing since second 1000, the warning
    // appears at 1300, not at 1299. While nothing is failing, the first operand stops the
    // evaluation before the absent time is read.
    model.showsStorageWarning = health.failingSince
        && now.secondsSinceReference - health.failingSince->secondsSinceReference >= storageWarningDelay;
    // Tied to the warning, so corruption that is only ten seconds old suggests nothing yet.
    model.storageWarningSuggestsRelaunch
        = model.showsStorageWarning && health.lastWriteError == StoreHealth::WriteError::corruption;
    model.isReadOnly = health.readOnlyNewerSchema;
    model.isInMemory = health.inMemory;
    model.isWaitingForFile = health.inMemory && health.fileNotRegular;
    return model;
}

} // namespace stridelog
