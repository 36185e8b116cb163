/*
 * Describes the Heat Map scenes as rows of a table and builds a main window for each when it is
 * rendered. The scene list stores a closure per row; the closure later receives the render context
 * and passes it, with the row's setup, to makeWindow. That function chooses displays and grid,
 * wraps them in a screen model and puts this into otherwise typical window models. Layer, period
 * and selected display go into both the window state and the screen model, so the two have to be
 * given the same values.
 */
#include "StridelogUI/Render/HeatMapRenderScenes.h"

#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Render/HeatMapFixtures.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/WindowRenderScenes.h"

namespace stridelog::HeatMapRenderScenes {

QWidget* makeWindow(const RenderContext& context, const UIFixtures& fixtures, const HeatMapSceneSetup& setup)
{
    const Calendar& calendar = context.calendar;
    const DayKey today(fixtures.now, calendar);
    std::vector<HeatDisplayOption> displays = HeatMapFixtures::displays(context.locale);
    // The list can only shrink here, so the fill value is never inserted; a count above four
    // leaves all four displays.
    displays.resize(std::min(displays.size(), size_t(setup.displayCount)), displays.front());
    // Replaces the last display that was kept: with a count of 3 the list becomes studio,
    // built-in, unnamed, and UltraFine drops out.
    if (setup.unnamedDisplay && !displays.empty())
        displays.back() = HeatMapFixtures::unnamedOption();
    // Stays without a value for an empty scene, even if oneArea is set. The period plays no part
    // in the choice, so the 30-day clicks scene shows the same grid as the one for today.
    std::optional<HeatGrid> grid;
    if (!setup.empty) {
        grid = setup.oneArea ? HeatMapFixtures::scatter(HeatMapFixtures::oneArea(), 41)
                             : HeatMapFixtures::grid(setup.selected, setup.layer);
    }
    const HeatMapModel map(setup.period, setup.layer, grid, today, DockEdge::bottom);
    HeatMapScreenModel screen(displays, setup.selected, map,
        HeatMapScreenModel::chosenDayTextFor(setup.period, calendar, context.locale), DockEdge::bottom);

    auto* state = new MainWindowState(DeepLink::Tab::heatmap, HistoryPeriod::week, HistoryMetric::distance,
        setup.layer, setup.period);
    state->setHeatDisplay(setup.selected);
    MainWindowModels models = WindowFixtures::models(fixtures, WindowFixtureState::typical);
    models.heatMap = std::move(screen);
    return WindowRenderScenes::window(state, models, WindowFixtures::sidebar(fixtures));
}

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    const DisplayKey studio = HeatMapFixtures::studioOption().key();
    const DisplayKey builtIn = HeatMapFixtures::builtInOption().key();
    const DisplayKey ultraFine = HeatMapFixtures::ultraFineOption().key();
    const DisplayKey portable = HeatMapFixtures::portableOption().key();
    const DisplayKey unnamed = HeatMapFixtures::unnamedOption().key();
    const HeatLayer movement = HeatLayer::movement;
    const HeatLayer clicks = HeatLayer::clicks;
    const HeatMapPeriod today = HeatMapPeriod::today();
    struct Row {
        const char* name;
        RenderSize size;
        HeatMapSceneSetup setup;
    };
    const RenderSize standard = RenderCatalog::Sizes::window;
    // The setup values are positional: display count, unnamedDisplay, empty, oneArea, then
    // selection, layer and period. The selected display should be among those the count keeps:
    // UltraFine is third and so needs at least 3, the portable display needs 4.
    const Row rows[] = {
        { "heatmap-movement", standard, { 2, false, false, false, studio, movement, today } },
        { "heatmap-clicks", standard, { 2, false, false, false, studio, clicks, today } },
        { "heatmap-builtin", standard, { 2, false, false, false, builtIn, movement, today } },
        { "heatmap-three-displays", standard, { 3, false, false, false, ultraFine, movement, today } },
        { "heatmap-four-displays", standard, { 4, false, false, false, studio, movement, today } },
        { "heatmap-disconnected", standard,
            { 4, false, false, false, portable, movement, HeatMapPeriod::last7Days() } },
        { "heatmap-empty", standard, { 2, false, true, false, studio, movement, today } },
        { "heatmap-last30-clicks", standard,
            { 2, false, false, false, studio, clicks, HeatMapPeriod::last30Days() } },
        { "heatmap-min-size", RenderCatalog::Sizes::windowMinimum,
            { 2, false, false, false, studio, movement, today } },
        { "heatmap-unnamed-display", standard, { 3, true, false, false, unnamed, movement, today } },
        { "heatmap-one-area", standard, { 2, false, false, true, builtIn, clicks, today } },
    };
    std::vector<RenderScene> scenes;
    bool first = true;
    for (const Row& row : rows) {
        // A copy for the closure, which can run after this function has returned and the local
        // table is gone; fixtures is captured by value for the same reason.
        const HeatMapSceneSetup setup = row.setup;
        // Only the first row gets the screenshot flag, so reordering the table changes which scene
        // carries it.
        scenes.emplace_back(QStringLiteral("window/") + QString::fromLatin1(row.name), row.size,
            first ? std::set<RenderFlag> { RenderFlag::screenshot } : std::set<RenderFlag> {},
            [fixtures, setup](const RenderContext& context) { return makeWindow(context, fixtures, setup); });
        first = false;
    }
    return scenes;
}

} // namespace stridelog::HeatMapRenderScenes
