/*
 * Wraps the real menu-bar label and the real popover in a surface that paints their background and
 * owns the objects they read. For both families, all() lists the states as rows and stores a
 * closure for each, and view() later builds surface, live state and widget from that closure's
 * copies. The label sits in a layout of fixed height, while the popover is placed by hand and
 * decides the surface's height. Pseudo-localisation is applied when the surface's environment
 * changes, so the child must be registered before that.
 */
#include "StridelogUI/Render/PopoverRenderScenes.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/MenuBar/MenuBarLabelView.h"
#include "StridelogUI/Popover/PopoverMetrics.h"
#include "StridelogUI/Popover/PopoverPresence.h"
#include "StridelogUI/Popover/PopoverView.h"

#include <QBoxLayout>
#include <QPainter>

namespace stridelog {

namespace {

// A scene's surface: it owns the live state and presence its view draws, and
// paints the background behind it.
class SceneSurface final : public EnvironmentWidget {
public:
    using Background = QColor (*)(ColorScheme);

    // The name becomes the object name. The background is a plain function pointer, called at each
    // paint with the current colour scheme, so it cannot capture anything.
    SceneSurface(const char* name, Background background)
        : background_(background)
    {
        setObjectName(QString::fromLatin1(name));
    }

    // Hands every text of the subtree through the pseudo-localizer.
    void setPseudo(QWidget* child) { pseudoChild_ = child; }
    // The view at the top-leading corner at its own height, the surface as
    // tall as it.
    void setContent(QWidget* content)
    {
        content_ = content;
        content_->setParent(this);
        // Width is fixed and height follows from it; the overrides below supply that height from
        // the content.
        setSizePolicy(heightForWidthPolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    }
    // The menu-bar scenes never call setContent and use a layout, so without content the size
    // queries fall back to QWidget.
    bool hasHeightForWidth() const override { return content_ != nullptr || QWidget::hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        return content_ ? preferredHeight(*content_, width) : QWidget::heightForWidth(width);
    }
    QSize sizeHint() const override
    {
        // The content's preferred width comes first and the height is then measured at that width,
        // which lets wrapped text count with its real number of lines.
        return content_ ? QSize(content_->sizeHint().width(), heightForWidth(content_->sizeHint().width()))
                        : QWidget::sizeHint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), background_(environment().colorScheme));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        // No layout manages the content, so its geometry is set here. It keeps its own height even
        // if the surface is given a taller one.
        if (content_)
            content_->setGeometry(0, 0, width(), preferredHeight(*content_, width()));
        EnvironmentWidget::resizeEvent(event);
    }
    void environmentChanged() override
    {
        // Only the child gets the changed environment; the surface keeps the original localizer.
        // The wrapper is built from the surface's localizer on each change, so it is not applied
        // twice over.
        if (pseudoChild_) {
            ViewEnvironment environment = this->environment();
            environment.localizer = Localizer::pseudo(environment.localizer);
            ViewEnvironment::set(pseudoChild_, std::move(environment));
        }
        EnvironmentWidget::environmentChanged();
    }

private:
    Background background_;
    QWidget* pseudoChild_ = nullptr;
    QWidget* content_ = nullptr;
};

QColor popoverBackground(ColorScheme scheme)
{
    return surfaceColor(ThemeSurface::popover, scheme);
}

} // namespace

// --- Menu bar

QColor MenuBarRenderScenes::background(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(30, 30, 34) : QColor(246, 246, 248);
}

QWidget* MenuBarRenderScenes::view(const RenderContext&, const UIFixtures& fixtures,
    const LiveSnapshot& snapshot, const PausePlan& pause, MenuBarChoice choice)
{
    auto* surface = new SceneSurface("menuBarScene", &background);
    // The raw pointer is released from its smart pointer and owned by the surface from the next
    // line on. The label gets the state by reference, so the state cannot be a local of this
    // function.
    LiveState* live = fixtures.liveState(snapshot, pause, choice).release();
    live->setParent(surface);
    surface->setFixedHeight(30);
    auto* layout = new QHBoxLayout(surface);
    layout->setContentsMargins(10, 0, 10, 0);
    // Pushes the label to the trailing edge, 10 short of the surface's end.
    layout->addStretch(1);
    layout->addWidget(new MenuBarLabelView(*live), 0, Qt::AlignVCenter);
    return surface;
}

std::vector<RenderScene> MenuBarRenderScenes::all(const UIFixtures& f)
{
    const LiveSnapshot standard = PopoverFixtures::liveSnapshot(f);
    // The paused row needs this flagged snapshot and the untilResumed plan together, since
    // snapshot and plan are separate inputs to the live state.
    LiveSnapshot paused = standard;
    paused.isPaused = true;
    UIFixtures imperial = f;
    imperial.units = Units::imperial;
    const PausePlan untilResumed
        = PauseSchedule::start(PauseChoice::untilResumed, f.now, f.uptime, f.calendar);

    struct Row {
        const char* id;
        LiveSnapshot snapshot;
        PausePlan pause;
        MenuBarChoice choice;
        // Points to the parameter or to the local imperial copy. That is enough only because the
        // loop below dereferences it while both still exist.
        const UIFixtures* fixtures;
    };
    const std::vector<Row> rows {
        { "menubar/label-distance", standard, PausePlan::notPaused(), MenuBarChoice::distance, &f },
        { "menubar/label-clicks", standard, PausePlan::notPaused(), MenuBarChoice::clicks, &f },
        { "menubar/label-scroll", standard, PausePlan::notPaused(), MenuBarChoice::scroll, &f },
        { "menubar/label-keys", standard, PausePlan::notPaused(), MenuBarChoice::keys, &f },
        { "menubar/label-none", standard, PausePlan::notPaused(), MenuBarChoice::none, &f },
        { "menubar/label-paused", paused, untilResumed, MenuBarChoice::distance, &f },
        { "menubar/label-worst-metric", f.live.huge, PausePlan::notPaused(), MenuBarChoice::distance, &f },
        { "menubar/label-worst-imperial", f.live.huge, PausePlan::notPaused(), MenuBarChoice::distance,
            &imperial },
    };
    std::vector<RenderScene> scenes;
    for (const Row& row : rows) {
        // The init captures copy the fixtures and the row's values, so no closure keeps a pointer
        // into this function.
        scenes.emplace_back(QString::fromLatin1(row.id), RenderCatalog::Sizes::menuBarLabel,
            std::set<RenderFlag> {},
            [fixtures = *row.fixtures, snapshot = row.snapshot, pause = row.pause, choice = row.choice](
                const RenderContext& context) { return view(context, fixtures, snapshot, pause, choice); });
    }
    return scenes;
}

// --- Popover

QWidget* PopoverRenderScenes::view(const RenderContext&, const UIFixtures& fixtures, bool imperial,
    const LiveSnapshot& snapshot, const PausePlan& pause, bool showsLoginHint, bool pseudo)
{
    // The caller's fixtures are const and shared by the other scenes, so units are switched on a
    // copy.
    UIFixtures copy = fixtures;
    if (imperial)
        copy.units = Units::imperial;
    auto* surface = new SceneSurface("popoverScene", &popoverBackground);
    LiveState* live = copy.liveState(snapshot, pause, MenuBarChoice::distance).release();
    live->setParent(surface);
    // Open from the start and never closed: the live figures, no catch-up.
    auto* presence = new PopoverPresence(true, {}, surface);
    // Starts from the set of empty actions and replaces just the login-hint query, which answers
    // with the scene's fixed value.
    PopoverView::Actions actions = PopoverView::Actions::none();
    actions.showsLoginHint = [showsLoginHint] { return showsLoginHint; };
    auto* popover = new PopoverView(*live, *presence, std::move(actions));
    surface->setContent(popover);
    // Only stores the pointer. It is done before the surface is returned, so an environment set by
    // the caller afterwards reaches the popover with pseudo texts.
    if (pseudo)
        surface->setPseudo(popover);
    return surface;
}

std::vector<RenderScene> PopoverRenderScenes::all(const UIFixtures& f)
{
    const LiveSnapshot standard = PopoverFixtures::liveSnapshot(f);
    const LiveSnapshot paused = PopoverFixtures::pausedSnapshot(f);
    // Holds the fixtures by reference, which is fine because it is called only while the rows
    // below are being built.
    const auto pauseFor
        = [&f](PauseChoice choice) { return PauseSchedule::start(choice, f.now, f.uptime, f.calendar); };
    StoreHealth failing;
    // Counted back from the fixtures' now and not from the clock, so the failure has the same age
    // in each run.
    failing.failingSince = f.now - 600.0;
    StoreHealth readOnly;
    readOnly.readOnlyNewerSchema = true;
    StoreHealth inMemory;
    inMemory.lastWriteError = StoreHealth::WriteError::corruption;
    // Set along with the write error: the in-memory scene carries both the cause and the resulting
    // state.
    inMemory.inMemory = true;

    // The defaults let a row stop after its last unusual value. The fields are positional, so the
    // login-hint row must spell out notPaused and false before its true.
    struct Row {
        const char* id;
        LiveSnapshot snapshot;
        PausePlan pause = PausePlan::notPaused();
        bool imperial = false;
        bool showsLoginHint = false;
        bool pseudo = false;
    };
    const std::vector<Row> rows {
        { "popover/typical", standard },
        { "popover/imperial", standard, PausePlan::notPaused(), true },
        { "popover/first-run", f.live.empty },
        { "popover/paused-1h", paused, pauseFor(PauseChoice::oneHour) },
        { "popover/paused-tomorrow", paused, pauseFor(PauseChoice::untilTomorrow) },
        { "popover/paused-indefinite", paused, pauseFor(PauseChoice::untilResumed) },
        { "popover/keys-off", PopoverFixtures::liveSnapshot(f, KeyboardPermissionState::off()) },
        { "popover/keys-unavailable",
            PopoverFixtures::liveSnapshot(f, KeyboardPermissionState::unavailable()) },
        { "popover/keys-revoked-notice",
            PopoverFixtures::liveSnapshot(f, KeyboardPermissionState::revoked()) },
        { "popover/keys-secure-notice", PopoverFixtures::liveSnapshot(f, KeyboardPermissionState::on(true)) },
        { "popover/keys-denied", PopoverFixtures::liveSnapshot(f, KeyboardPermissionState::denied()) },
        { "popover/storage-warning", PopoverFixtures::liveSnapshot(f, failing) },
        { "popover/read-only", PopoverFixtures::liveSnapshot(f, readOnly) },
        { "popover/in-memory", PopoverFixtures::liveSnapshot(f, inMemory) },
        { "popover/login-hint", standard, PausePlan::notPaused(), false, true },
        { "popover/three-displays-huge-numbers", f.live.huge },
        { "popover/typical-pseudo", standard, PausePlan::notPaused(), false, false, true },
    };
    std::vector<RenderScene> scenes;
    for (const Row& row : rows) {
        // Captures a whole copy of the fixtures and the row, so the scene does not depend on the
        // rows vector or on the caller's fixtures.
        scenes.emplace_back(QString::fromLatin1(row.id), RenderCatalog::Sizes::popover,
            std::set<RenderFlag> {}, [f, row](const RenderContext& context) {
                return view(
                    context, f, row.imperial, row.snapshot, row.pause, row.showsLoginHint, row.pseudo);
            });
    }
    return scenes;
}

} // namespace stridelog
