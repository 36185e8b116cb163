#include "StridelogUI/HistoryScreen/HistoryControls.h"

#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HistoryScreen/HistoryScreenText.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"

#include <QPointer>

namespace stridelog::HistoryControls {

HistoryPeriod selectedPeriod(const HistoryScreenModel& model, const MainWindowState* state)
{
    return state ? state->historyPeriod() : model.history.period();
}

HistoryMetric selectedMetric(const HistoryScreenModel& model, const MainWindowState* state)
{
    return state ? state->historyMetric() : model.history.metric();
}

void choosePeriod(MainWindowState* state, HistoryPeriod period)
{
    if (state && state->historyPeriod() != period)
        state->setHistoryPeriod(period);
}

void chooseMetric(MainWindowState* state, HistoryMetric metric)
{
    if (state && state->historyMetric() != metric)
        state->setHistoryMetric(metric);
}

void showPrevious(const HistoryScreenModel& model, MainWindowState* state)
{
    if (state && model.history.previousAnchor())
        state->setHistoryAnchor(model.history.previousAnchor());
}

void showNext(const HistoryScreenModel& model, MainWindowState* state)
{
    if (state && model.history.nextAnchor())
        state->setHistoryAnchor(model.history.nextAnchor());
}

void showCurrent(MainWindowState* state)
{
    if (state)
        state->resetHistoryAnchor();
}

NavigationTexts navigationTexts(HistoryPeriod period, const Localizer& localizer)
{
    using namespace UIStrings;
    switch (period) {
    case HistoryPeriod::day:
        return { localizer(History::navPreviousDay), localizer(History::navNextDay), localizer(Window::toolbarToday) };
    case HistoryPeriod::week:
        return { localizer(History::navPreviousWeek), localizer(History::navNextWeek),
            localizer(Window::toolbarThisWeek) };
    case HistoryPeriod::month:
        return { localizer(History::navPreviousMonth), localizer(History::navNextMonth),
            localizer(Window::toolbarThisMonth) };
    case HistoryPeriod::year:
        return { localizer(History::navPreviousYear), localizer(History::navNextYear),
            localizer(Window::toolbarThisYear) };
    }
    return {};
}

QString periodTitle(HistoryPeriod period, const Localizer& localizer)
{
    switch (period) {
    case HistoryPeriod::day:
        return localizer(UIStrings::History::periodDay);
    case HistoryPeriod::week:
        return localizer(UIStrings::History::periodWeek);
    case HistoryPeriod::month:
        return localizer(UIStrings::History::periodMonth);
    case HistoryPeriod::year:
        return localizer(UIStrings::History::periodYear);
    }
    return {};
}

QWidget* periodPicker(const HistoryScreenModel& model, MainWindowState* state, const Localizer& localizer)
{
    QPointer<MainWindowState> guarded(state);
    std::vector<StridelogChoice<HistoryPeriod>> tabs;
    for (const HistoryPeriod period :
        { HistoryPeriod::day, HistoryPeriod::week, HistoryPeriod::month, HistoryPeriod::year })
        tabs.push_back({ period, periodTitle(period, localizer) });
    auto* picker = new StridelogStageTabBar<HistoryPeriod>(localizer(UIStrings::History::periodA11y),
        std::move(tabs), selectedPeriod(model, state),
        [guarded](const HistoryPeriod& period) { choosePeriod(guarded.data(), period); });
    picker->setObjectName(QStringLiteral("historyPeriodPicker"));
    if (state) {
        QObject::connect(state, &MainWindowState::historyPeriodChanged, picker,
            [picker, guarded] { picker->setSelection(guarded->historyPeriod()); });
    }
    return picker;
}

QWidget* metricMenu(const HistoryScreenModel& model, MainWindowState* state, const Localizer& localizer,
    const KeyboardUIProvider* keyboard)
{
    QPointer<MainWindowState> guarded(state);
    const HistoryMetric fallback = model.history.metric();
    Binding<HistoryMetric> selection([guarded, fallback] { return guarded ? guarded->historyMetric() : fallback; },
        [guarded](const HistoryMetric& metric) { chooseMetric(guarded.data(), metric); });
    std::vector<StageOption<HistoryMetric>> options;
    for (const HistoryMetric metric : offeredHistoryMetrics(keyboard))
        options.push_back({ metric, historyMetricTitle(metric, localizer, keyboard),
            historyMetricSymbol(metric, keyboard), false });
    auto* menu = new StagePillMenu<HistoryMetric>(localizer(UIStrings::History::metricA11y), std::move(selection),
        std::move(options));
    menu->setObjectName(QStringLiteral("historyMetricMenu"));
    if (state)
        QObject::connect(state, &MainWindowState::historyMetricChanged, menu, [menu] { menu->refresh(); });
    return menu;
}

QWidget* navigation(const HistoryScreenModel& model, MainWindowState* state, const Localizer& localizer)
{
    QPointer<MainWindowState> guarded(state);
    const NavigationTexts texts = navigationTexts(model.history.period(), localizer);
    const HistoryScreenModel shown = model;
    auto* previous = new ToolbarIconButton(QStringLiteral("chevron.left"), texts.previous,
        [guarded, shown] { showPrevious(shown, guarded.data()); });
    previous->setObjectName(QStringLiteral("historyPrevious"));
    previous->setEnabled(model.history.previousAnchor().has_value());
    auto* current = new ToolbarButton(texts.current, [guarded] { showCurrent(guarded.data()); });
    current->setObjectName(QStringLiteral("historyCurrent"));
    // Tighter than the arrows beside it: 8 points each side of its text.
    current->setLabelPadding(-2);
    auto* next = new ToolbarIconButton(QStringLiteral("chevron.right"), texts.next,
        [guarded, shown] { showNext(shown, guarded.data()); });
    next->setObjectName(QStringLiteral("historyNext"));
    next->setEnabled(model.history.nextAnchor().has_value());
    auto* group = new GlassGroup({ previous, current, next });
    group->setObjectName(QStringLiteral("historyNavigation"));
    return group;
}

} // namespace stridelog::HistoryControls
