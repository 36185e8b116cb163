// The popover view over a live state: what a publish costs open and shut,
// the catch-up roll of an opening on an animation clock the test moves, the
// tape's needle, reduced motion, the footer's routes and the row actions, and
// the window that shows it at the tray's point.
#include "ControlTestSupport.h"
#include "MainWindow/FakeWindowProviders.h"
#include "UITestSupport.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Popover/PopoverView.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Popover/PopoverWindow.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace stridelog {
namespace {

using uitest::FakeChallengesUI;
using uitest::FakeKeyboardUI;

// Delays the test never fires: the catch-up window stays open.
PopoverPresence::Delay heldDelay()
{
    return [](double, std::function<void()>) { return std::function<void()>([] {}); };
}

class PopoverViewTest : public testing::Test {
protected:
    UIFixtures fixtures = UIFixtures::standard();
    LiveSnapshot snapshot = PopoverFixtures::liveSnapshot(fixtures);
    std::unique_ptr<LiveState> live
        = fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    PopoverPresence presence { false, heldDelay() };
    double now = 100;
    AnimationClock clock = [this] { return now; };

    PopoverView* makeView(PopoverView::Actions actions = PopoverView::Actions::none())
    {
        return new PopoverView(*live, presence, std::move(actions), clock);
    }
    void publish(double metres)
    {
        LiveSnapshot next = snapshot;
        next.today.distanceM = metres;
        next.capturedAt = next.capturedAt + 1.0;
        live->receive(next);
    }
};

TEST_F(PopoverViewTest, AShutPopoverBuildsNothingPerPublishAndAnOpenOneFollowsEach)
{
    std::unique_ptr<PopoverView> view(makeView());
    presence.close(*live);
    const int64_t shut = view->builds();
    const PopoverContent frozen = view->content();
    for (int i = 1; i <= 8; ++i)
        publish(snapshot.today.distanceM + i);
    EXPECT_EQ(view->builds(), shut);
    EXPECT_EQ(view->content().drum, frozen.drum);

    presence.open();
    const int64_t opened = view->builds();
    EXPECT_GT(opened, shut);
    EXPECT_NE(view->content().drum, frozen.drum); // the latest publish at once
    publish(snapshot.today.distanceM + 20);
    EXPECT_EQ(view->builds(), opened + 1);
}

// The challenge strip follows its state by itself: a change of the
// provider's answers asks for a strip only while the popover has none, and
// the strip it has stays the same widget however often the state moves.
TEST_F(PopoverViewTest, TheChallengeStripIsAskedForOnlyWhileThereIsNone)
{
    auto provider = std::make_shared<FakeChallengesUI>();
    std::unique_ptr<PopoverView> view(makeView());
    ViewEnvironment::modify(view.get(), [provider](ViewEnvironment& env) { env.challengesUI = provider; });
    const auto strip = [&] { return view->findChild<QWidget*>(QStringLiteral("fakeStrip")); };
    EXPECT_EQ(strip(), nullptr);
    const int asked = provider->stripAsks;
    EXPECT_GE(asked, 1);

    provider->hasStrip = true; // the state filled after the popover showed
    provider->notify();
    QWidget* shown = strip();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(provider->stripAsks, asked + 1);

    const QPointer<QWidget> kept(shown);
    for (int i = 0; i < 20; ++i)
        provider->notify();
    EXPECT_EQ(provider->stripAsks, asked + 1);
    EXPECT_EQ(strip(), shown);
    EXPECT_FALSE(kept.isNull());

    // Another provider is another strip.
    auto other = std::make_shared<FakeChallengesUI>();
    other->hasStrip = true;
    ViewEnvironment::modify(view.get(), [other](ViewEnvironment& env) { env.challengesUI = other; });
    EXPECT_EQ(other->stripAsks, 1);
}

// A strip comes and goes with its state while the popover is open, with no
// publish in between: the popover shows it as soon as it shows itself, and
// keeps the same strip while it is hidden. A strip placed while the popover
// showed none is shown too.
TEST_F(PopoverViewTest, TheStripShowsWhenItsStateFillsWhileOpen)
{
    auto provider = std::make_shared<FakeChallengesUI>();
    std::unique_ptr<PopoverView> view(makeView());
    presence.open();
    view->show();
    ViewEnvironment::modify(view.get(), [provider](ViewEnvironment& env) { env.challengesUI = provider; });
    const auto strip = [&] { return view->findChild<QWidget*>(QStringLiteral("fakeStrip")); };

    // No state yet: the popover shows no strip, then one arrives.
    provider->hasStrip = true;
    provider->notify();
    ASSERT_NE(strip(), nullptr);
    EXPECT_TRUE(strip()->isVisible());

    // A strip that hides itself (its state has no model) is kept, and shows
    // again when it shows itself.
    auto hiding = std::make_shared<FakeChallengesUI>();
    hiding->hasStrip = true;
    hiding->stripHidden = true;
    ViewEnvironment::modify(view.get(), [hiding](ViewEnvironment& env) { env.challengesUI = hiding; });
    QWidget* hidden = strip();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    for (int i = 0; i < 3; ++i)
        hiding->notify();
    EXPECT_EQ(hiding->stripAsks, 1);
    ASSERT_EQ(strip(), hidden);
    hidden->setVisible(true);
    EXPECT_TRUE(hidden->isVisible());
    hidden->setVisible(false);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(hidden->parentWidget()->isVisible()) << "an empty holder stays up";
}

// The keys tile, built again for a key pressed while the popover is open,
// stays on screen.
TEST_F(PopoverViewTest, TheKeysTileStaysUpAsKeysArePressedWhileOpen)
{
    std::unique_ptr<PopoverView> view(makeView());
    ViewEnvironment::modify(view.get(), [](ViewEnvironment& env) { env.keyboardUI = std::make_shared<FakeKeyboardUI>(); });
    presence.open();
    view->show();
    ASSERT_TRUE(view->content().keys.has_value()) << "the fixture counts keys";
    QWidget* group = view->findChild<QWidget*>(QStringLiteral("popoverKeysGroup"));
    EXPECT_TRUE(group->isVisible());

    // A key pressed while open builds the tile again; it stays on screen.
    LiveSnapshot next = snapshot;
    next.today.keyPresses = next.today.keyPresses.value_or(0) + 1;
    next.capturedAt = next.capturedAt + 1.0;
    live->receive(next);
    EXPECT_TRUE(group->isVisible());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(group->isVisible());
}

TEST_F(PopoverViewTest, OpeningRollsTheChangedWheelsWithTheCatchUpFromTheRight)
{
    live = fixtures.liveState(
        [&] {
            LiveSnapshot s = snapshot;
            s.today.distanceM = 2000.0; // "2,000.0 m"
            return s;
        }(),
        PausePlan::notPaused(), MenuBarChoice::distance);
    presence.close(*live); // as the tray's set-up does
    PopoverView* view = makeView();
    auto host = uitest::host(view, 340);
    publish(3111.1); // while shut: nothing moves
    EXPECT_FALSE(view->drumCounter()->isRolling());

    presence.open();
    ASSERT_TRUE(presence.catchUp());
    ASSERT_TRUE(view->drumCounter()->isRolling());
    const std::vector<double> start = view->drumCounter()->positions();
    now += 0.1;
    const std::vector<double> early = view->drumCounter()->positions();
    ASSERT_EQ(early.size(), start.size());
    EXPECT_GT(early.back(), start.back()); // the rightmost wheel starts at once
    EXPECT_DOUBLE_EQ(early.front(), start.front()); // the leftmost waits its turn
    now += 1.0;
    EXPECT_FALSE(view->drumCounter()->isRolling());
    const std::vector<double> settled = view->drumCounter()->positions();
    const std::vector<int> digits { 3, 1, 1, 1, 1 };
    ASSERT_EQ(settled.size(), digits.size());
    for (size_t i = 0; i < settled.size(); ++i) {
        EXPECT_EQ(int(settled[i]) % 10, digits[i]) << i;
        EXPECT_GE(settled[i], start[i]) << i; // forward only
    }
}

TEST_F(PopoverViewTest, ReducedMotionJumpsTheWheelsAndTheNeedle)
{
    PopoverView* view = makeView();
    auto host = uitest::host(
        view, 340, std::nullopt, ColorScheme::light, ContrastLevel::normal, MotionLevel::reduced);
    presence.open();
    publish(snapshot.today.distanceM + 3.3);
    EXPECT_FALSE(view->drumCounter()->isRolling());
    EXPECT_DOUBLE_EQ(view->tape()->drawnMetres(), snapshot.today.distanceM + 3.3);
}

TEST_F(PopoverViewTest, TheNeedleMovesLinearlyToTheNewDistance)
{
    PopoverView* view = makeView();
    auto host = uitest::host(view, 340);
    presence.open();
    const double from = snapshot.today.distanceM;
    publish(from + 100);
    EXPECT_DOUBLE_EQ(view->tape()->drawnMetres(), from);
    now += 0.125;
    EXPECT_NEAR(view->tape()->drawnMetres(), from + 50, 1e-9);
    now += 1;
    EXPECT_DOUBLE_EQ(view->tape()->drawnMetres(), from + 100);
}

TEST_F(PopoverViewTest, PausingFadesTheOldLookOutUnlessMotionIsReduced)
{
    for (const MotionLevel motion : { MotionLevel::full, MotionLevel::reduced }) {
        live = fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
        PopoverView* view = makeView();
        auto host = uitest::host(view, 340, std::nullopt, ColorScheme::light, ContrastLevel::normal, motion);
        presence.open();
        ASSERT_FALSE(view->content().dims);
        live->setPause(PauseSchedule::start(
            PauseChoice::untilResumed, fixtures.now, fixtures.uptime, fixtures.calendar));
        ASSERT_TRUE(view->content().dims);
        if (motion == MotionLevel::reduced) {
            EXPECT_FALSE(view->pauseFadeOpacity());
            continue;
        }
        ASSERT_TRUE(view->pauseFadeOpacity());
        EXPECT_DOUBLE_EQ(*view->pauseFadeOpacity(), 1.0);
        now += 0.1;
        ASSERT_TRUE(view->pauseFadeOpacity());
        EXPECT_GT(*view->pauseFadeOpacity(), 0.0);
        EXPECT_LT(*view->pauseFadeOpacity(), 1.0);
        now += 0.2;
        EXPECT_FALSE(view->pauseFadeOpacity());
        presence.close(*live);
    }
}

struct ShortcutRow {
    std::string name;
    PopoverView::Shortcut shortcut;
    QKeySequence keys;
    Route route;
};

class PopoverShortcuts : public PopoverViewTest, public testing::WithParamInterface<ShortcutRow> { };

TEST_P(PopoverShortcuts, SendTheirRouteToTheRouter)
{
    const ShortcutRow& row = GetParam();
    PopoverView* view = makeView();
    auto host = uitest::host(view, 340);
    QAction* action = view->shortcutAction(row.shortcut);
    EXPECT_TRUE(action->shortcuts().contains(row.keys));
    action->trigger();
    const auto router = RenderScene::routerOf(host.get());
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes()[0], row.route);
}

INSTANTIATE_TEST_SUITE_P(Table, PopoverShortcuts,
    testing::Values(ShortcutRow { "returnOpensToday", PopoverView::Shortcut::open,
                        QKeySequence(Qt::Key_Return), Route::openMainWindow(DeepLink::Tab::today) },
        ShortcutRow { "commandCommaOpensSettings", PopoverView::Shortcut::settings,
            QKeySequence(Qt::CTRL | Qt::Key_Comma), Route::openSettings(SettingsPane::general) },
        ShortcutRow { "commandQQuits", PopoverView::Shortcut::quit, QKeySequence(Qt::CTRL | Qt::Key_Q),
            Route::quit() }),
    [](const auto& info) { return info.param.name; });

TEST_F(PopoverViewTest, KeysPressedInThePopoverReachTheRouter)
{
    std::unique_ptr<PopoverView> view(makeView());
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.renderMode = RenderMode::live;
    auto router = std::make_shared<RecordingRouter>();
    environment.router = router;
    ViewEnvironment::set(view.get(), environment);
    view->resize(view->sizeHint());
    ASSERT_TRUE(uitest::activate(view.get()));
    // As the popover opens: no control focused (an activated plain window
    // focuses its first control, whose key Return then is).
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Q, Qt::ControlModifier);
    for (const Route& route : router->routes())
        qInfo() << route.description() << QApplication::focusWidget();
    EXPECT_EQ(router->routes(),
        (std::vector<Route> { Route::openMainWindow(DeepLink::Tab::today),
            Route::openSettings(SettingsPane::general), Route::quit() }));
}

TEST(PopoverHelpRoute, IsTheSameValueEveryTime)
{
    EXPECT_EQ(&PopoverView::helpRoute(), &PopoverView::helpRoute());
    EXPECT_EQ(PopoverView::helpRoute().kind(), Route::Kind::openURL);
}

TEST_F(PopoverViewTest, ResumeAndTheLoginHintCallTheirActionsOncePerClick)
{
    live = fixtures.liveState(PopoverFixtures::pausedSnapshot(fixtures),
        PauseSchedule::start(PauseChoice::untilResumed, fixtures.now, fixtures.uptime, fixtures.calendar),
        MenuBarChoice::distance);
    int resumed = 0;
    int hinted = 0;
    PopoverView::Actions actions = PopoverView::Actions::none();
    actions.onResume = [&] { ++resumed; };
    actions.onLoginHint = [&] { ++hinted; };
    actions.showsLoginHint = [] { return true; };
    std::unique_ptr<PopoverView> view(makeView(actions));
    presence.open();
    // Live controls, so that the buttons are the toolkit's own.
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.renderMode = RenderMode::live;
    ViewEnvironment::set(view.get(), environment);
    view->resize(view->sizeHint());
    view->show();

    QWidget* resume = view->findChild<QWidget*>(QStringLiteral("popoverResume"));
    ASSERT_NE(resume, nullptr);
    auto* button = resume->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(resumed, 1);

    std::vector<PopoverFixRow*> rows = uitest::descendants<PopoverFixRow>(view.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]->isButton());
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(hinted, 1);

    // A screen reader runs the fix through the button's press action.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(rows[0]);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    QAccessibleActionInterface* press = spoken->actionInterface();
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(hinted, 2);
}

// A row with a fix, reached by Tab, shows the focus ring like the footer's
// buttons; a note is never in the focus order.
TEST(PopoverFixRowTest, ARowWithAFixRingsWhenTabbedTo)
{
    int ran = 0;
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    auto* note = new PopoverFixRow(QStringLiteral("Saved by a newer version."), PopoverFixRow::Glyph::info,
        std::nullopt, {});
    auto* hint = new PopoverFixRow(QStringLiteral("Open it at login."), PopoverFixRow::Glyph::info,
        QStringLiteral("Open at Login"), [&] { ++ran; });
    layout->addWidget(note);
    layout->addWidget(hint);
    std::unique_ptr<QWidget> window = uitest::hostLive(rows, 308);
    ASSERT_TRUE(uitest::activate(window.get()));
    EXPECT_EQ(note->focusPolicy(), Qt::NoFocus);
    KeyboardNavigationFocus* focus = KeyboardNavigationFocus::of(hint);
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->isSettled(); }, 10000));
    // The window may have placed its first focus there: that one is quiet.
    hint->clearFocus();
    hint->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(focus->isRingVisible());
    QTest::keyClick(hint, Qt::Key_Space);
    EXPECT_EQ(ran, 1);
}

// A note without a fix is read as text and offers nothing to press.
TEST(PopoverFixRowTest, OnlyARowWithAFixOffersAPress)
{
    int ran = 0;
    PopoverFixRow note(QStringLiteral("Saved by a newer version."), PopoverFixRow::Glyph::info, std::nullopt,
        [&] { ++ran; });
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&note);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::StaticText);
    if (QAccessibleActionInterface* press = spoken->actionInterface()) {
        EXPECT_FALSE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
        press->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(ran, 0);
}

TEST_F(PopoverViewTest, ThePauseItemsAskForTheirChoiceEvenWhilePausedAndMoreSendsItsRoutes)
{
    live = fixtures.liveState(PopoverFixtures::pausedSnapshot(fixtures),
        PauseSchedule::start(PauseChoice::oneHour, fixtures.now, fixtures.uptime, fixtures.calendar),
        MenuBarChoice::distance);
    std::vector<PauseChoice> chosen;
    PopoverView::Actions actions = PopoverView::Actions::none();
    actions.onPause = [&](PauseChoice choice) { chosen.push_back(choice); };
    std::unique_ptr<PopoverView> view(makeView(actions));
    presence.open();
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.renderMode = RenderMode::live;
    auto router = std::make_shared<RecordingRouter>();
    environment.router = router;
    ViewEnvironment::set(view.get(), environment);

    const auto menuOf = [&](const char* name) -> QMenu* {
        auto* control = view->findChild<QWidget*>(QString::fromLatin1(name));
        auto* button = control ? control->findChild<QPushButton*>() : nullptr;
        return button ? button->menu() : nullptr;
    };
    QMenu* pause = menuOf("popoverPause");
    ASSERT_NE(pause, nullptr);
    for (QAction* action : pause->actions())
        action->trigger();
    EXPECT_EQ(chosen,
        (std::vector<PauseChoice> {
            PauseChoice::oneHour, PauseChoice::untilTomorrow, PauseChoice::untilResumed }));

    QMenu* more = menuOf("popoverMore");
    ASSERT_NE(more, nullptr);
    for (QAction* action : more->actions()) {
        if (!action->isSeparator())
            action->trigger();
    }
    EXPECT_EQ(router->routes(),
        (std::vector<Route> { Route::shareSheet(ShareCardType::today()),
            Route::openSettings(SettingsPane::general), PopoverView::helpRoute(), Route::quit() }));
}

// A pause chosen in the footer's own menu pauses at once, and the footer is
// built again for the paused look while the menu is still delivering the
// choice: the menu and its button stay until the toolkit is done with them
// (deleted there and then, they were used after their end and broke the
// heap), and the new footer is what shows.
TEST_F(PopoverViewTest, APauseChosenInTheFootersMenuOutlivesTheFooterItRebuilds)
{
    QPointer<QMenu> menu;
    bool menuLivedThroughTheChoice = false;
    PopoverView::Actions actions = PopoverView::Actions::none();
    actions.onPause = [&](PauseChoice choice) {
        live->setPause(PauseSchedule::start(choice, fixtures.now, fixtures.uptime, fixtures.calendar));
        menuLivedThroughTheChoice = !menu.isNull();
    };
    std::unique_ptr<PopoverView> view(makeView(actions));
    presence.open();
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.renderMode = RenderMode::live;
    ViewEnvironment::set(view.get(), environment);
    view->resize(view->sizeHint());
    view->show();
    ASSERT_FALSE(view->content().dims);

    auto* control = view->findChild<QWidget*>(QStringLiteral("popoverPause"));
    auto* button = control ? control->findChild<QPushButton*>() : nullptr;
    ASSERT_NE(button, nullptr);
    menu = button->menu();
    ASSERT_NE(menu, nullptr);
    QPointer<QWidget> oldControl(control);
    // The user's keys in the open menu: the first item, then Return.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    button->showMenu();
    for (int i = 0; i < 500 && !view->content().dims; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    EXPECT_TRUE(menuLivedThroughTheChoice);
    EXPECT_TRUE(view->content().dims) << "the choice paused";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(oldControl.isNull()) << "the old footer goes once the menu is done";
    const auto paused = view->findChildren<QWidget*>(QStringLiteral("popoverPause"));
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_TRUE(paused.front()->isVisible());
    EXPECT_NE(paused.front()->findChild<QPushButton*>(), nullptr) << "a live button";
}

// --- window ------------------------------------------------------------------

struct PlacementRow {
    std::string name;
    QPoint anchor;
    QRect expected;
};

class PopoverPlacement : public testing::TestWithParam<PlacementRow> { };

TEST_P(PopoverPlacement, StaysByTheAnchorAndInsideTheArea)
{
    const QRect available(0, 0, 1920, 1080);
    EXPECT_EQ(PopoverWindow::placement(QSize(340, 400), GetParam().anchor, available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PopoverPlacement,
    testing::Values(PlacementRow { "topPanelBelowTheIcon", QPoint(1000, 12), QRect(830, 18, 340, 400) },
        PlacementRow { "bottomPanelAboveTheIcon", QPoint(1000, 1070), QRect(830, 664, 340, 400) },
        PlacementRow { "rightEdgeKeptInside", QPoint(1910, 12), QRect(1580, 18, 340, 400) },
        PlacementRow { "leftEdgeKeptInside", QPoint(5, 1075), QRect(0, 669, 340, 400) },
        PlacementRow { "aPointOutsideTheArea", QPoint(-50, -50), QRect(0, 0, 340, 400) }),
    [](const auto& info) { return info.param.name; });

TEST_F(PopoverViewTest, TheWindowOpensWhenShownAndFreezesWhenHidden)
{
    std::vector<std::function<void()>> ends;
    PopoverWindow window(*live, PopoverView::Actions::none(), [&](double, std::function<void()> fire) {
        ends.push_back(std::move(fire));
        return std::function<void()>([] {});
    });
    EXPECT_TRUE(window.presence().frozen()); // frozen at set-up
    QSignalSpy shown(&window, &PopoverWindow::shownChanged);
    window.showAt(QPoint(200, 10));
    EXPECT_TRUE(window.isShown());
    EXPECT_TRUE(window.presence().isOpen());
    EXPECT_TRUE(window.presence().catchUp());
    EXPECT_LE(window.geometry().top(), 10 + 6 + 1);
    // The whole content, at the popover's width: a window without height is
    // never mapped, whatever Qt says about its visibility.
    EXPECT_EQ(window.width(), 340);
    EXPECT_EQ(window.height(), preferredHeight(*window.view(), 340));
    EXPECT_GT(window.height(), 300);
    EXPECT_EQ(window.view()->geometry(), window.rect());

    publish(snapshot.today.distanceM + 42);
    window.hidePopover();
    EXPECT_FALSE(window.isShown());
    EXPECT_FALSE(window.presence().isOpen());
    EXPECT_FALSE(window.presence().catchUp());
    EXPECT_EQ(window.presence().frozen()->snapshot->today.distanceM, snapshot.today.distanceM + 42);
    ASSERT_EQ(shown.count(), 2); // once each way
    EXPECT_EQ(shown.first().at(0).toBool(), true);
    EXPECT_EQ(shown.last().at(0).toBool(), false);

    // Escape closes it as well, and the figures freeze.
    window.showAt(QPoint(200, 10));
    ASSERT_TRUE(window.isShown());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isShown());
    EXPECT_FALSE(window.presence().isOpen());
}

// Opened from a panel's icon, the popover may be on screen before it has the
// keyboard while the panel's click still takes the keyboard from the
// application: the toolkit's close of every popup then is no one's, and the
// popover stays; Escape and a click outside it still close it.
TEST_F(PopoverViewTest, LosingTheKeyboardBeforeItHadItLeavesItOpen)
{
    PopoverWindow window(*live, PopoverView::Actions::none(), heldDelay());
    window.showAt(QPoint(200, 10));
    ASSERT_TRUE(window.isShown());
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_TRUE(window.isShown()) << "closed by the application losing the keyboard it never gave it";
    EXPECT_TRUE(window.presence().isOpen());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isShown()) << "Escape";

    window.showAt(QPoint(200, 10));
    ASSERT_TRUE(window.isShown());
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(-20, -20), window.mapToGlobal(QPointF(-20, -20)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &outside);
    EXPECT_FALSE(window.isShown()) << "a click outside";
}

// What fills in on the news of a showing (the challenge state, refreshed
// only while something shows) is in the window's first size: the popover
// does not open and then grow.
// The header is two texts: the title, read as a heading, and the date, read
// after it as a text of its own standing where the date is drawn.
TEST_F(PopoverViewTest, TheHeaderIsTheTitleAsAHeadingAndTheDateAsItsOwnText)
{
    auto* view = makeView();
    presence.open();
    auto hosted = uitest::host(view, 340);
    const PopoverContent content = view->content();
    ASSERT_TRUE(content.date.has_value()) << "the fixture's week ends with today";
    QWidget* header = view->findChild<QWidget*>(QStringLiteral("popoverHeader"));
    ASSERT_NE(header, nullptr);
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), content.headerTitle);
    EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("Today"));

    QWidget* date = header->findChild<QWidget*>(QStringLiteral("popoverHeaderDate"));
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(date->isHidden());
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(date);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::StaticText);
    EXPECT_EQ(spoken->text(QAccessible::Name), *content.date);
    EXPECT_EQ(date->geometry().right(), header->width() - 1) << "the date is drawn flush right";
    EXPECT_GT(date->geometry().left(), QFontMetrics(StridelogTypography::system(13, QFont::DemiBold))
                                           .horizontalAdvance(content.headerTitle));
}

TEST_F(PopoverViewTest, WhatTheShowingFillsInIsInTheFirstFrame)
{
    PopoverWindow window(*live, PopoverView::Actions::none(), heldDelay());
    auto provider = std::make_shared<FakeChallengesUI>();
    provider->hasStrip = true;
    provider->stripHidden = true;
    ViewEnvironment::modify(window.view(), [provider](ViewEnvironment& env) { env.challengesUI = provider; });
    QWidget* strip = window.view()->findChild<QWidget*>(QStringLiteral("fakeStrip"));
    ASSERT_NE(strip, nullptr);
    strip->setMinimumHeight(80);
    QObject::connect(&window, &PopoverWindow::shownChanged, strip, [&](bool shown) {
        if (shown)
            strip->setVisible(true);
    });
    window.showAt(QPoint(200, 10));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(window.height(), preferredHeight(*window.view(), 340));
    const int first = window.height();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.height(), first);
    window.hidePopover();
    strip->setVisible(false);
    window.showAt(QPoint(200, 10));
    EXPECT_EQ(window.height(), first);
}

} // namespace
} // namespace stridelog
