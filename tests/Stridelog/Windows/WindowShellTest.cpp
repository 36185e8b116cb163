// The main window's shell pieces on a real X server: the cadence reader sets
// the live feed's cadence from focus, visibility, minimising and closing, and
// the text focus guard takes automatic text focus away for 3 s after each
// arming while leaving focus the user gave by a real click or Tab (XTest).
#include "Stridelog/Windows/TextFocusGuard.h"
#include "Stridelog/Windows/WindowCadenceReader.h"

#include "TestSupport/FakeShellClock.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Last: Xlib's macros (Bool, None, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace stridelog {
namespace {

using test::eventually;

bool activate(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
    return eventually([&] { return window.isActiveWindow() && window.windowHandle()->isExposed(); });
}

// --- Cadence ---------------------------------------------------------------

struct CadenceRow {
    const char* name;
    bool key;
    bool main;
    bool seen;
    WindowLiveCadence cadence;
};

class WindowCadenceRule : public testing::TestWithParam<CadenceRow> { };

TEST_P(WindowCadenceRule, FollowsKeyMainAndSeen)
{
    const CadenceRow& row = GetParam();
    EXPECT_EQ(WindowCadenceReader::cadenceOf(row.key, row.main, row.seen), row.cadence);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowCadenceRule,
    testing::Values(CadenceRow { "keySeen", true, false, true, WindowLiveCadence::live },
        CadenceRow { "keyCovered", true, true, false, WindowLiveCadence::paused },
        CadenceRow { "mainSeen", false, true, true, WindowLiveCadence::live },
        CadenceRow { "backgroundSeen", false, false, true, WindowLiveCadence::relaxed },
        CadenceRow { "backgroundHidden", false, true, false, WindowLiveCadence::paused }),
    [](const auto& info) { return std::string(info.param.name); });

class CadenceOnScreen : public testing::Test {
protected:
    UIFixtures fixtures = UIFixtures::standard();
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(fixtures.now, fixtures.uptime);
    std::unique_ptr<LiveState> live
        = fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), MenuBarChoice::distance);
    WindowLiveFeed feed { live.get(), time, Duration::seconds(1), WindowLiveFeed::timerSleep() };
    WindowCadenceReader reader { &feed };
    WindowLiveCadence cadence() const { return feed.cadence(); }
};

TEST_F(CadenceOnScreen, ActiveIsLiveVisibleInactiveRelaxedMinimisedAndClosingPaused)
{
    QWidget main;
    main.resize(400, 300);
    reader.attach(&main);
    EXPECT_EQ(cadence(), WindowLiveCadence::paused) << "not shown yet";
    ASSERT_TRUE(activate(main));
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::live; }));

    // One of its own dialogs in front: still the main window.
    QDialog dialog(&main);
    dialog.resize(200, 100);
    ASSERT_TRUE(activate(dialog));
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::live; }));
    dialog.hide();

    // Another window in front: seen in the background.
    QWidget other;
    other.resize(200, 100);
    other.move(600, 400);
    ASSERT_TRUE(activate(other));
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::relaxed; }));

    ASSERT_TRUE(activate(main));
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::live; }));
    main.showMinimized();
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::paused; }));
    main.showNormal();
    ASSERT_TRUE(activate(main));
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::live; }));

    // Paused at the close itself.
    WindowLiveCadence atClose = WindowLiveCadence::live;
    QObject::connect(&feed, &WindowLiveFeed::cadenceChanged, &main, [&] { atClose = feed.cadence(); });
    main.close();
    EXPECT_EQ(atClose, WindowLiveCadence::paused);
}

TEST_F(CadenceOnScreen, MovingToAnotherWindowForgetsTheOldOne)
{
    QWidget first;
    QWidget second;
    first.resize(300, 200);
    second.resize(300, 200);
    second.move(500, 300);
    reader.attach(&first);
    ASSERT_TRUE(activate(first));
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::live; }));

    reader.attach(&second); // shown nowhere yet
    EXPECT_EQ(cadence(), WindowLiveCadence::paused);
    first.showMinimized();
    first.showNormal();
    ASSERT_TRUE(activate(first));
    QCoreApplication::processEvents();
    EXPECT_EQ(cadence(), WindowLiveCadence::paused) << "the old window's events no longer count";
    ASSERT_TRUE(activate(second));
    EXPECT_TRUE(eventually([&] { return cadence() == WindowLiveCadence::live; }));

    reader.attach(nullptr);
    EXPECT_EQ(cadence(), WindowLiveCadence::paused);
}

// --- Text focus ------------------------------------------------------------

class FocusGuardOnScreen : public testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        window.resize(400, 200);
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Button"));
        field = new QLineEdit();
        layout->addWidget(field);
        layout->addWidget(button);
        button->setFocusPolicy(Qt::StrongFocus);
        window.setTabOrder(button, field);
        guard.setAssistiveTechnologyProbe([this] { return assistive; });
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    // A real click into the field through the X server.
    void clickField()
    {
        const QPoint at = field->mapToGlobal(field->rect().center());
        XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }
    void pressTab()
    {
        const KeyCode tab = XKeysymToKeycode(display, XK_Tab);
        XTestFakeKeyEvent(display, tab, True, CurrentTime);
        XTestFakeKeyEvent(display, tab, False, CurrentTime);
        XFlush(display);
    }
    void typeKey(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    }
    bool fieldFocused() const { return window.focusWidget() == field; }
    // Every settle check of the current arming, and some time beyond.
    void settle(double seconds = 3.1)
    {
        clock->advance(seconds);
        QCoreApplication::processEvents();
    }

    Display* display = nullptr;
    std::shared_ptr<test::FakeShellClock> clock = std::make_shared<test::FakeShellClock>();
    TextFocusGuard guard { clock };
    QWidget window;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    bool assistive = false;
};

TEST_F(FocusGuardOnScreen, AutomaticFocusIsClearedForThreeSecondsAfterArming)
{
    guard.attach(&window);
    guard.setPage(QStringLiteral("today"));
    ASSERT_TRUE(activate(window));
    field->setFocus(Qt::ActiveWindowFocusReason); // the window placing the caret itself
    EXPECT_FALSE(fieldFocused());
    clock->advance(1);
    field->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(fieldFocused()) << "a programmatic focus within the armed time goes too";

    settle(3);
    field->setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_TRUE(fieldFocused()) << "four seconds after arming, focus stays";
}

TEST_F(FocusGuardOnScreen, AClickOrTabIntoTheFieldKeepsTheFocus)
{
    guard.attach(&window);
    ASSERT_TRUE(activate(window));
    guard.setPage(QStringLiteral("history")); // arms again
    clickField();
    ASSERT_TRUE(eventually([&] { return fieldFocused(); }));
    settle();
    EXPECT_TRUE(fieldFocused());

    // A new page takes it away at once, clicked or not.
    guard.setPage(QStringLiteral("settings"));
    EXPECT_FALSE(fieldFocused());

    button->setFocus(Qt::OtherFocusReason);
    pressTab();
    ASSERT_TRUE(eventually([&] { return fieldFocused(); }));
    settle();
    EXPECT_TRUE(fieldFocused());
}

// The cause is the input of the moment of each check, not how the caret
// came: a field clicked into within the armed time loses its caret at the
// next check once a key typed into it is the latest input, and so does one
// reached by Tab; after the armed time typing changes nothing.
TEST_F(FocusGuardOnScreen, AKeyTypedWithinTheArmedTimeTakesTheCaretAway)
{
    guard.attach(&window);
    ASSERT_TRUE(activate(window));
    guard.setPage(QStringLiteral("history")); // arms again
    clickField();
    ASSERT_TRUE(eventually([&] { return fieldFocused(); }));
    typeKey(XK_a);
    ASSERT_TRUE(eventually([&] { return field->text() == QStringLiteral("a"); }));
    settle();
    EXPECT_FALSE(fieldFocused()) << "a key, not a click, was the input at the settle checks";

    guard.setPage(QStringLiteral("settings"));
    button->setFocus(Qt::OtherFocusReason);
    pressTab();
    ASSERT_TRUE(eventually([&] { return fieldFocused(); }));
    typeKey(XK_b);
    ASSERT_TRUE(eventually([&] { return field->text().contains(QLatin1Char('b')); }));
    settle();
    EXPECT_FALSE(fieldFocused());

    // Past the armed time the caret the user gives stays, typing or not.
    clickField();
    ASSERT_TRUE(eventually([&] { return fieldFocused(); }));
    typeKey(XK_c);
    ASSERT_TRUE(eventually([&] { return field->text().contains(QLatin1Char('c')); }));
    settle();
    EXPECT_TRUE(fieldFocused());
}

TEST_F(FocusGuardOnScreen, WithAnAssistiveTechnologyAutomaticFocusStays)
{
    assistive = true;
    guard.attach(&window);
    ASSERT_TRUE(activate(window));
    field->setFocus(Qt::ActiveWindowFocusReason);
    settle();
    EXPECT_TRUE(fieldFocused());
}

TEST_F(FocusGuardOnScreen, SettleChecksCatchFocusThatArrivesUnseen)
{
    guard.attach(&window);
    ASSERT_TRUE(activate(window));
    // Focus placed without a focus event the guard hears (the window was not
    // active), then the window comes back: the settle checks clear it.
    QWidget other;
    other.resize(100, 100);
    other.move(700, 500);
    ASSERT_TRUE(activate(other));
    settle();
    field->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(fieldFocused());
    ASSERT_TRUE(activate(window)); // becomes key while seen: armed
    ASSERT_TRUE(eventually([&] { return !fieldFocused(); }));
}

} // namespace
} // namespace stridelog
