/*
 * Supplies the History and Heat Map screens and the History header's controls. The screens are
 * made directly from the slot input, while each header control is wrapped by built() in an
 * EnvironmentBuilt, which calls its build function with the current environment and again when
 * that changes. The controls act on the shared MainWindowState.
 */
#include "StridelogUI/Screens/HistoryHeatMapSlots.h"

#include "StridelogUI/HeatMapScreen/HeatMapScreen.h"
#include "StridelogUI/HistoryScreen/HistoryControls.h"
#include "StridelogUI/HistoryScreen/HistoryScreen.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <QPointer>

namespace stridelog {

EnvironmentBuilt::EnvironmentBuilt(Build build, QWidget* parent)
    : RebuildingView(parent)
    , build_(std::move(build))
{
    setObjectName(QStringLiteral("environmentBuilt"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The first build happens here because build_ must already be set, and the base constructor
    // could not yet reach this class's makeBody().
    rebuild();
}

namespace HistoryHeatMapSlots {

namespace {

QWidget* built(const MainWindowModels& models, MainWindowState& state,
    std::function<QWidget*(const HistoryScreenModel&, MainWindowState*, const ViewEnvironment&)> make)
{
    // The build function runs again long after this call, so it holds its own copy of the model.
    // The state is held by a QPointer: once it is destroyed, make receives null and not a dangling
    // pointer.
    const HistoryScreenModel model = models.history;
    QPointer<MainWindowState> guarded(&state);
    return new EnvironmentBuilt(
        [model, guarded, make](const ViewEnvironment& env) { return make(model, guarded.data(), env); });
}

} // namespace

void fill(MainWindowSlots& slots)
{
    slots.setScreen(DeepLink::Tab::history, [](const ScreenSlotInput& input) -> QWidget* {
        // Units follow the Today model's settings.
        return new HistoryScreen(input.models.history, &input.state, input.models.historyPreviousTotal,
            input.models.today.units);
    });
    slots.setScreen(DeepLink::Tab::heatmap, [](const ScreenSlotInput& input) -> QWidget* {
        return new HeatMapScreen(
            input.models.heatMap, &input.state, input.heatCovered, input.trailing, nullptr, input.heatCoveredSpoken);
    });
    slots.historyLeading = [](const MainWindowModels& models, MainWindowState& state) {
        return std::vector<QWidget*> {
            built(models, state,
                [](const HistoryScreenModel& model, MainWindowState* s, const ViewEnvironment& env) {
                    return HistoryControls::periodPicker(model, s, env.localizer);
                }),
            built(models, state,
                [](const HistoryScreenModel& model, MainWindowState* s, const ViewEnvironment& env) {
                    return HistoryControls::metricMenu(model, s, env.localizer, env.keyboardUI.get());
                }),
        };
    };
    // Made the same way as the leading controls, but as a list of one.
    slots.historyTrailing = [](const MainWindowModels& models, MainWindowState& state) {
        return std::vector<QWidget*> { built(models, state,
            [](const HistoryScreenModel& model, MainWindowState* s, const ViewEnvironment& env) {
                return HistoryControls::navigation(model, s, env.localizer);
            }) };
    };
}

} // namespace HistoryHeatMapSlots

} // namespace stridelog
