/*
 * Assembles the main window's render scenes, each an id, a size, flags and a builder that creates
 * a new window whenever it is called. The builders create a navigation state, take models from
 * WindowFixtures and pass both to canvas(), which makes the widget and hands it the state. Their
 * lambdas hold a copy of the fixtures, so a scene can outlive the set it was made from. For
 * pseudo-localized scenes the finished window is placed inside a parent that replaces its
 * localizer.
 */
#include "StridelogUI/Render/WindowRenderScenes.h"

#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Screens/DataPages.h"
#include "StridelogUI/Screens/HistoryHeatMapSlots.h"

namespace stridelog::WindowRenderScenes {

namespace {

// Everything but the tab is fixed, so scenes differ only by what the caller sets. The parent may
// be null because canvas() sets one afterwards.
MainWindowState* newState(DeepLink::Tab tab, QObject* parent)
{
    return new MainWindowState(
        tab, HistoryPeriod::week, HistoryMetric::distance, HeatLayer::movement, HeatMapPeriod::today(), parent);
}

// Takes over `state`: it has to be on the heap and serve one window only, since a second call
// would move it to the second window and delete it with that one.
QWidget* canvas(MainWindowState* state, const MainWindowModels& models, const WindowSidebarModel& sidebar,
    MainWindowSlots slots)
{
    // The function returns the column it is given, so nothing is wrapped around it.
    auto* content = new MainWindowContent(*state, models, sidebar, MainWindowContent::Layout::stack,
        [](QWidget* column) { return column; }, std::move(slots));
    auto* view = new MainWindowCanvas(canvasSidebarWidth, content);
    // The state lives as long as the drawn window.
    state->setParent(view);
    return view;
}

// The screens drawn in still images; pages empty unless given.
MainWindowSlots screenSlots(Page page = {})
{
    MainWindowSlots slots;
    // Both fill calls come first, so the page set below is the one that stays.
    DataPages::fill(slots);
    HistoryHeatMapSlots::fill(slots);
    if (page)
        slots.page = std::move(page);
    else
        slots.page = [](const Destination&) { return new QWidget; };
    return slots;
}

// Hands every text of the window through the pseudo-localizer.
class PseudoTexts final : public EnvironmentWidget {
public:
    explicit PseudoTexts(QWidget* child)
        : child_(child)
    {
        setObjectName(QStringLiteral("pseudoTexts"));
        // The parent link makes this widget delete the window; child_ is only a plain pointer to
        // it and must not be null.
        child_->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // No layout is installed, so the window gets its size here.
        child_->setGeometry(rect());
        EnvironmentWidget::resizeEvent(event);
    }
    void environmentChanged() override
    {
        // Changes a copy and sets it on the child alone. This widget keeps the plain localizer, so
        // a later change wraps that one again and not an already pseudo-localized one.
        ViewEnvironment environment = this->environment();
        environment.localizer = Localizer::pseudo(environment.localizer);
        ViewEnvironment::set(child_, std::move(environment));
        EnvironmentWidget::environmentChanged();
    }

private:
    QWidget* child_;
};

} // namespace

QWidget* pseudoLocalised(QWidget* window)
{
    return new PseudoTexts(window);
}

// Ids take the form window/today-pseudo. These scenes are not part of all(), so a caller that
// wants them has to ask for them separately.
std::vector<RenderScene> pseudoScenes(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes;
    const std::pair<const char*, DeepLink::Tab> tabs[] = { { "today", DeepLink::Tab::today },
        { "scroll", DeepLink::Tab::scroll }, { "lifetime", DeepLink::Tab::lifetime } };
    for (const auto& [name, tab] : tabs) {
        scenes.emplace_back(QStringLiteral("window/") + QString::fromLatin1(name) + QStringLiteral("-pseudo"),
            RenderCatalog::Sizes::window, std::set<RenderFlag> {}, [tab, fixtures](const RenderContext&) {
                return pseudoLocalised(window(tab, WindowFixtureState::typical, std::nullopt, std::nullopt, fixtures));
            });
    }
    return scenes;
}

// The returned widget owns `state` from here on; the caller must not delete it or pass it to
// another window.
QWidget* window(MainWindowState* state, const MainWindowModels& models, const WindowSidebarModel& sidebar)
{
    return canvas(state, models, sidebar, screenSlots());
}

// `units` goes to the models and to the sidebar, so both halves of the window show the same
// system.
QWidget* window(DeepLink::Tab tab, WindowFixtureState state, std::optional<Units> units,
    std::optional<KeyboardPermissionState> keyboard, const UIFixtures& fixtures)
{
    MainWindowState* windowState = newState(tab, nullptr);
    return canvas(windowState, WindowFixtures::models(fixtures, state, units, keyboard),
        WindowFixtures::sidebar(fixtures, std::nullopt, units), screenSlots());
}

RenderScene scene(const QString& group, const QString& name, DeepLink::Tab tab, WindowFixtureState state,
    std::optional<Units> units, std::optional<KeyboardPermissionState> keyboard, RenderSize size,
    std::set<RenderFlag> flags, const UIFixtures& fixtures)
{
    // Group and name join to an id such as window/today-typical. No widget is created until the
    // builder runs.
    return RenderScene(group + QLatin1Char('/') + name, size, std::move(flags),
        [tab, state, units, keyboard, fixtures](const RenderContext&) {
            return window(tab, state, units, keyboard, fixtures);
        });
}

QWidget* pageWindow(const Destination& destination, SettingsPane pane, const UIFixtures& fixtures, Page page)
{
    MainWindowState* windowState = newState(DeepLink::Tab::today, nullptr);
    // Destination and pane are set before canvas() builds the content, so the window is
    // constructed with them already in place.
    windowState->setDestination(destination);
    windowState->setSettingsTab(pane);
    return canvas(windowState, WindowFixtures::models(fixtures, WindowFixtureState::typical),
        WindowFixtures::sidebar(fixtures), screenSlots(std::move(page)));
}

// `wrap` is called without a test, so it must hold a callable. An empty `page` is allowed:
// screenSlots() then puts a bare widget in its place.
RenderScene pageScene(const QString& id, const Destination& destination, SettingsPane pane,
    const UIFixtures& fixtures, RenderSize size, Wrap wrap, Page page)
{
    return RenderScene(id, size, {}, [destination, pane, fixtures, wrap, page](const RenderContext& context) {
        return wrap(pageWindow(destination, pane, fixtures, page), context);
    });
}

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    using State = WindowFixtureState;
    using Tab = DeepLink::Tab;
    const QString group = QStringLiteral("window");
    const RenderSize standard = RenderCatalog::Sizes::window;
    const std::set<RenderFlag> shot { RenderFlag::screenshot };
    // An empty `units` means the fixtures' own system. The keyboard has no column: scene() gets
    // none, so the state decides it, off for today-keys-off for example.
    struct Row {
        const char* name;
        Tab tab;
        State state;
        std::optional<Units> units;
        RenderSize size;
        bool screenshot;
    };
    // Only the typical row of each tab carries the screenshot flag.
    const Row rows[] = {
        { "today-typical", Tab::today, State::typical, std::nullopt, standard, true },
        { "today-keys-off", Tab::today, State::keyboardOff, std::nullopt, standard, false },
        { "today-empty-first-run", Tab::today, State::firstRun, std::nullopt, standard, false },
        { "today-three-displays", Tab::today, State::threeDisplays, std::nullopt, standard, false },
        { "today-imperial", Tab::today, State::typical, Units::imperial, standard, false },
        { "today-huge", Tab::today, State::huge, std::nullopt, standard, false },
        { "min-size-900x620-today", Tab::today, State::typical, std::nullopt, RenderCatalog::Sizes::windowMinimum,
            false },
        { "scroll-typical", Tab::scroll, State::typical, std::nullopt, standard, true },
        { "scroll-empty", Tab::scroll, State::firstRun, std::nullopt, standard, false },
        { "scroll-imperial", Tab::scroll, State::typical, Units::imperial, standard, false },
        { "lifetime-typical", Tab::lifetime, State::typical, std::nullopt, standard, true },
        { "lifetime-first-day", Tab::lifetime, State::firstDay, std::nullopt, standard, false },
        { "lifetime-empty", Tab::lifetime, State::firstRun, std::nullopt, standard, false },
        { "lifetime-huge", Tab::lifetime, State::huge, std::nullopt, standard, false },
        { "lifetime-imperial", Tab::lifetime, State::typical, Units::imperial, standard, false },
    };
    std::vector<RenderScene> scenes;
    for (const Row& row : rows)
        scenes.push_back(scene(group, QString::fromLatin1(row.name), row.tab, row.state, row.units, std::nullopt,
            row.size, row.screenshot ? shot : std::set<RenderFlag> {}, fixtures));
    return scenes;
}

} // namespace stridelog::WindowRenderScenes
