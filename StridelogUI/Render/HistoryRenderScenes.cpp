/*
 * Builds main windows opened on the History tab, driven by a table of setups. The list function
 * turns each table row into a scene whose closure calls makeWindow at drawing time. makeWindow
 * generates data around the fixture day, builds the history model from it and passes state, models
 * and sidebar to the shared window builder. The closures own copies of the fixtures and the setup,
 * so the scenes stay usable after the table has gone out of scope.
 */
#include "StridelogUI/Render/HistoryRenderScenes.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Render/HistoryFixtures.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/WindowRenderScenes.h"

namespace stridelog::HistoryRenderScenes {

QWidget* makeWindow(const RenderContext& context, const UIFixtures& fixtures, const HistorySceneSetup& setup)
{
    const Calendar& calendar = context.calendar;
    const DayKey today(fixtures.now, calendar);
    // The last argument is the inverse of hasData: a setup without data passes true here.
    const HistoryFixtures data = HistoryFixtures::make(today, calendar, setup.keysOn, !setup.hasData);
    // Only the anchor varies between calls; period, metric, keyboard state and buckets stay the
    // same, so totals from two calls compare like with like.
    auto build = [&](const DayKey& anchor) {
        return HistoryModel::build(setup.period, setup.metric, anchor, today, setup.keyboard, data.trackingSince,
            data.buckets, {}, data.days, calendar);
    };
    const HistoryModel history = build(today);
    const RecordsModel records(data.records, setup.keyboard);
    // Resolved once and then given to the screen, the window models and the sidebar, so the three
    // agree on units even when a setup overrides the fixtures'.
    const Units units = setup.units.value_or(fixtures.units);
    const int64_t currentHour = LocalHour::containing(fixtures.now, calendar).hour;
    HistoryScreenModel screen(history, records, today, units, calendar, context.locale, currentHour);
    // Stays empty when the period has no predecessor. Otherwise a second model is built at the
    // previous anchor just to read its total.
    std::optional<double> previousTotal;
    if (history.previousAnchor())
        previousTotal = build(*history.previousAnchor()).total();

    auto* state = new MainWindowState(DeepLink::Tab::history, setup.period, setup.metric, HeatLayer::movement,
        HeatMapPeriod::today());
    MainWindowModels models = WindowFixtures::models(fixtures, WindowFixtureState::typical, units);
    models.history = std::move(screen);
    models.historyPreviousTotal = previousTotal;
    return WindowRenderScenes::window(state, models, WindowFixtures::sidebar(fixtures, std::nullopt, units));
}

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    struct Row {
        const char* name;
        RenderSize size;
        HistorySceneSetup setup;
    };
    const RenderSize standard = RenderCatalog::Sizes::window;
    using P = HistoryPeriod;
    using M = HistoryMetric;
    const KeyboardAvailability on = KeyboardAvailability::on;
    // The keys-off row changes two fields together: keysOn shapes the generated data and keyboard
    // tells the model what is available. Only the imperial row sets units.
    const Row rows[] = {
        { "history-week", standard, { true, true, P::week, M::distance, on, std::nullopt } },
        { "history-day", standard, { true, true, P::day, M::distance, on, std::nullopt } },
        { "history-month", standard, { true, true, P::month, M::distance, on, std::nullopt } },
        { "history-year", standard, { true, true, P::year, M::distance, on, std::nullopt } },
        { "history-clicks", standard, { true, true, P::week, M::clicks, on, std::nullopt } },
        { "history-scroll-year", standard, { true, true, P::year, M::scroll, on, std::nullopt } },
        { "history-keys-off", standard, { false, true, P::week, M::keys, KeyboardAvailability::off, std::nullopt } },
        { "history-empty", standard, { true, false, P::week, M::distance, on, std::nullopt } },
        { "history-imperial", standard, { true, true, P::week, M::distance, on, Units::imperial } },
        { "history-min-size", RenderCatalog::Sizes::windowMinimum,
            { true, true, P::week, M::distance, on, std::nullopt } },
    };
    std::vector<RenderScene> scenes;
    bool first = true;
    for (const Row& row : rows) {
        // Copied out of the row because the closure below outlives this local array.
        const HistorySceneSetup setup = row.setup;
        scenes.emplace_back(QStringLiteral("window/") + QString::fromLatin1(row.name), row.size,
            first ? std::set<RenderFlag> { RenderFlag::screenshot } : std::set<RenderFlag> {},
            [fixtures, setup](const RenderContext& context) { return makeWindow(context, fixtures, setup); });
        first = false;
    }
    return scenes;
}

} // namespace stridelog::HistoryRenderScenes
