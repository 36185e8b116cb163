// The welcome tour and the What's New window in the real program: a first
// launch in a fresh home shows the tour on its first page, Continue walks
// every page (the keys and consent pages too, keyboard counting being
// offered), the consent is declined with Not Now or Escape, Start Counting
// stores "onboardingCompleted" and closes the window; the window's own
// close control stores nothing; after an update What's New shows once. Accepting the
// consent with "Turn On Keyboard Counting" makes the key presses that follow
// counted into the store; declining leaves them out of it.
#include "Program/AccessibleScreen.h"
#include "Program/PanelDesktop.h"
#include "Program/ProgramRun.h"
#include "Program/ProgramUser.h"
#include "Program/ScreenWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

// After every C++ header: Xlib's macros (None, Bool, Status) break them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace stridelog::test {
namespace {

const QSize welcomeSize(640, 560);
const QSize whatsNewSize(560, 640);

void writeSettings(const ProgramHome& home, const QByteArray& text)
{
    const QString path = settingsFile(home);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QVariant storedSetting(const ProgramHome& home, const QString& key)
{
    QSettings settings(settingsFile(home), QSettings::IniFormat);
    return settings.value(key);
}

std::optional<QRect> windowOfSize(const ProgramRun& run, QSize size)
{
    for (const QRect& rect : ScreenWindows().mappedWindowsOf(run.processId())) {
        if (rect.size() == size)
            return rect;
    }
    return std::nullopt;
}

// A key through XTest (Escape, Return).
void tapKeysym(unsigned long keysym)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
}

// What the window manager sends to close a window (its keyboard shortcut).
void requestClose(const QRect& window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // The top-level window under the window's centre.
    Window root = DefaultRootWindow(display);
    Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display, root, root, window.center().x(), window.center().y(), &x, &y, &child);
    ASSERT_NE(child, 0UL);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = child;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, child, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}

// The tour as its user sees it: the window, its lit step dot, its buttons.
class Tour {
public:
    explicit Tour(ProgramRun& run)
        : run_(run)
    {
    }

    bool appears()
    {
        return run_.waitUntil([this] {
            if (const auto found = windowOfSize(run_, welcomeSize)) {
                window_ = *found;
                return true;
            }
            return false;
        });
    }
    bool gone()
    {
        return run_.waitUntil([this] { return !windowOfSize(run_, welcomeSize); });
    }

    // The darkest of the six dot places in the bottom bar (92 high on the
    // consent page, else 66).
    int litDot(bool consentBar)
    {
        const int y = window_.top() + (consentBar ? 468 + 18 + 15 : 494 + 18 + 15);
        const ScreenImage image = ScreenWindows().grab(QRect(window_.left() + 24, y, 16 * 6, 1));
        if (image.isEmpty())
            return -1;
        int darkest = -1;
        int least = 3 * 256;
        int runnerUp = 3 * 256;
        for (int i = 0; i < 6; ++i) {
            const uint32_t pixel = image.at(i * 16 + 4, 0);
            const int sum = int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
            if (sum < least) {
                runnerUp = least;
                least = sum;
                darkest = i;
            } else if (sum < runnerUp) {
                runnerUp = sum;
            }
        }
        // A bar not painted yet (or a window read where it no longer is) is
        // even: no dot is lit there, whichever comes first.
        return runnerUp - least >= 24 ? darkest : -1;
    }
    bool reaches(int dot, bool consentBar = false)
    {
        return run_.waitUntil([&] {
            // Read where the window is now: one mapped before it was placed
            // has since moved, and a press aimed at the old place is lost.
            if (const auto found = windowOfSize(run_, welcomeSize))
                window_ = *found;
            return litDot(consentBar) == dot;
        }, 60000);
    }

    // The right-hand (primary) button of the bottom bar.
    void pressPrimary(bool consentBar = false)
    {
        XTestPointer pointer;
        const int y = window_.top() + (consentBar ? 468 + 18 + 15 : 494 + 18 + 15);
        pointer.moveTo(window_.left() + 640 - 24 - 30, y);
        pointer.click(1);
    }
    // The window's own close control at the top-leading corner of its hidden
    // title bar.
    void pressClose()
    {
        XTestPointer pointer;
        pointer.moveTo(window_.left() + 24, window_.top() + 16);
        pointer.click(1);
    }
    // Skip, at the trailing end of the top bar, under the hidden title
    // bar's move strip.
    void pressSkip()
    {
        XTestPointer pointer;
        pointer.moveTo(window_.left() + 640 - 24 - 14, window_.top() + 23);
        pointer.click(1);
    }
    const QRect& window() const { return window_; }

private:
    ProgramRun& run_;
    QRect window_;
};

void walkToConsent(Tour& tour)
{
    ASSERT_TRUE(tour.reaches(0));
    for (int dot = 1; dot <= 4; ++dot) {
        tour.pressPrimary();
        ASSERT_TRUE(tour.reaches(dot)) << "dot " << dot;
    }
    // Keys (dot 5 of 6), then the consent page shares its dot.
    tour.pressPrimary();
    ASSERT_TRUE(tour.reaches(4, true));
}

// The key presses in the program's file (read once it has ended).
int64_t storedKeys(const ProgramHome& home)
{
    int64_t keys = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(home.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT coalesce(sum(key_presses), 0) FROM key_hour", -1, &statement, nullptr)
                == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            keys = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return keys;
}

// Today's key presses in the program's last snapshot line; nothing while
// keys are not counted (or before the first snapshot).
std::optional<int64_t> loggedKeys(ProgramRun& run)
{
    static const QRegularExpression line(QStringLiteral("today: \\d+ clicks, [0-9.]+ m, (\\d+) keys"));
    std::optional<int64_t> keys;
    QRegularExpressionMatchIterator matches = line.globalMatch(run.log());
    while (matches.hasNext())
        keys = matches.next().captured(1).toLongLong();
    return keys;
}

// The consent page's left-hand button, "Turn On Keyboard Counting".
void pressTurnOn(const QRect& window)
{
    XTestPointer pointer;
    pointer.moveTo(window.left() + 412, window.top() + 468 + 18 + 15);
    pointer.click(1);
}

TEST(ProgramWelcomeTest, TurningKeyCountingOnInTheTourCountsTheKeysPressedAfterIt)
{
    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    Tour tour(run);
    ASSERT_TRUE(tour.appears()) << run.log().toStdString();
    ASSERT_NO_FATAL_FAILURE(walkToConsent(tour));
    pressTurnOn(tour.window());
    ASSERT_TRUE(tour.reaches(5)) << "the choices page";
    ASSERT_TRUE(run.waitUntil([&] {
        return storedSetting(home, QStringLiteral("keyboardCountingEnabled")).toString() == QStringLiteral("true");
    })) << run.log().toStdString();
    tour.pressPrimary(); // Start Counting
    ASSERT_TRUE(tour.gone());

    // Shift (types nothing anywhere) until a press shows in the live figures:
    // the key watch starts a moment after the consent.
    ASSERT_TRUE(run.waitUntil([&] {
        tapKeysym(XK_Shift_L);
        return loggedKeys(run).value_or(0) >= 1;
    }, 30000)) << run.log().toStdString();
    const int64_t first = *loggedKeys(run);
    for (int i = 0; i < 4; ++i)
        tapKeysym(XK_Shift_L);
    ASSERT_TRUE(run.waitUntil([&] { return loggedKeys(run).value_or(0) >= first + 4; })) << run.log().toStdString();
    const int64_t live = *loggedKeys(run);
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    // Every press the live figures showed is in the file.
    EXPECT_GE(storedKeys(home), live);
    EXPECT_GE(live, 5);
}

TEST(ProgramWelcomeTest, DecliningKeyCountingLeavesTheKeysPressedAfterItUncounted)
{
    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    Tour tour(run);
    ASSERT_TRUE(tour.appears()) << run.log().toStdString();
    ASSERT_NO_FATAL_FAILURE(walkToConsent(tour));
    tour.pressPrimary(true); // Not Now
    ASSERT_TRUE(tour.reaches(5)) << "the choices page";
    tour.pressPrimary(); // Start Counting
    ASSERT_TRUE(tour.gone());
    ASSERT_TRUE(run.waitUntil([&] { return storedSetting(home, QStringLiteral("onboardingCompleted")).toBool(); }));

    for (int i = 0; i < 5; ++i)
        tapKeysym(XK_Shift_L);
    // A click after the keys: once the live figures show it, the keys went
    // through the same input before it.
    const int clicksBefore = run.countInLog(QStringLiteral("keys off"));
    XTestPointer pointer;
    pointer.moveTo(20, 20);
    pointer.click(1);
    ASSERT_TRUE(run.waitUntil([&] { return run.countInLog(QStringLiteral("keys off")) > clicksBefore; }))
        << run.log().toStdString();
    EXPECT_FALSE(loggedKeys(run).has_value()) << "no live key figure";
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    EXPECT_EQ(storedKeys(home), 0);
    EXPECT_NE(storedSetting(home, QStringLiteral("keyboardCountingEnabled")).toString(), QStringLiteral("true"));
}

TEST(ProgramWelcomeTest, FirstLaunchWalksEveryPageDeclinesWithNotNowAndFinishes)
{
    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    Tour tour(run);
    ASSERT_TRUE(tour.appears()) << run.log().toStdString();
    ASSERT_NO_FATAL_FAILURE(walkToConsent(tour));
    tour.pressPrimary(true); // Not Now
    ASSERT_TRUE(tour.reaches(5)) << "the choices page";
    EXPECT_FALSE(storedSetting(home, QStringLiteral("onboardingCompleted")).toBool());
    tour.pressPrimary(); // Start Counting
    ASSERT_TRUE(tour.gone());
    ASSERT_TRUE(run.waitUntil([&] { return storedSetting(home, QStringLiteral("onboardingCompleted")).toBool(); }));
    EXPECT_NE(storedSetting(home, QStringLiteral("keyboardCountingEnabled")).toString(), QStringLiteral("true"));
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0);

    // Completed: the next launch shows no tour (and no What's New: nothing
    // was updated).
    ProgramRun again(home);
    ASSERT_TRUE(again.waitForLog(QStringLiteral("launched"))) << again.log().toStdString();
    EXPECT_FALSE(again.waitUntil([&] { return windowOfSize(again, welcomeSize) || windowOfSize(again, whatsNewSize); }, 2000));
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0);
}

// The top bar's Skip lies under the strip that moves the window: a click on
// it skips the tour (stored for good), it does not start a move.
TEST(ProgramWelcomeTest, SkipUnderTheMoveStripTakesItsClick)
{
    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    Tour tour(run);
    ASSERT_TRUE(tour.appears()) << run.log().toStdString();
    ASSERT_TRUE(tour.reaches(0));
    tour.pressSkip();
    ASSERT_TRUE(tour.gone());
    ASSERT_TRUE(run.waitUntil([&] { return storedSetting(home, QStringLiteral("onboardingCompleted")).toBool(); }));
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

// A first start on a desktop with a window manager and no tray host, by
// openbox alone or beside a panel without its tray plugins: the tour ends
// with the main window on screen, whether it is skipped or walked through
// to Start Counting, and the window stays once OK has closed the hint about
// the icon: the tray item is no way in there.
struct NoTrayStart {
    const char* name;
    PanelDesktop::Parts desktop;
    bool startCounting; // every page, then Start Counting; else Skip
};

class WithoutATray : public ::testing::TestWithParam<NoTrayStart> { };

TEST_P(WithoutATray, TheTourAndTheIconHintEndWithTheMainWindowOnScreen)
{
    const NoTrayStart& start = GetParam();
    ProgramHome home;
    PanelDesktop desktop(home, start.desktop);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    // The hint's OK is found as a screen reader finds it (the bus comes up
    // before the program).
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    Tour tour(run);
    ASSERT_TRUE(tour.appears()) << run.log().toStdString();
    ASSERT_TRUE(tour.reaches(0));
    // The program has looked for its tray item while the tour is up.
    ASSERT_TRUE(run.waitForLog(QStringLiteral("tray item looked for: hidden"))) << run.log().toStdString();
    if (start.startCounting) {
        ASSERT_NO_FATAL_FAILURE(walkToConsent(tour));
        tour.pressPrimary(true); // Not Now
        ASSERT_TRUE(tour.reaches(5)) << "the choices page";
        tour.pressPrimary(); // Start Counting
    } else {
        tour.pressSkip();
    }
    ASSERT_TRUE(tour.gone());
    ScreenWindows screen;
    const auto mainShown = [&] {
        for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
            if (frame.width() >= 800)
                return true;
        return false;
    };
    EXPECT_TRUE(run.waitUntil(mainShown, 30000)) << "no main window after the tour: " << screen.titles().join(u'|').toStdString();

    // The hint comes once the tour has closed; its OK leaves the window.
    const QString hint = QStringLiteral("Can’t see the Stridelog icon?");
    ASSERT_TRUE(run.waitUntil([&] { return a11y.showsText(run.processId(), hint); }, 30000))
        << "no icon hint:\n" << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    const auto okButton = [](const AccessibleElement& e) {
        return e.role == QLatin1String("push button") && e.name == QLatin1String("OK") && e.enabled && !e.extents.isEmpty();
    };
    std::optional<AccessibleElement> ok;
    ASSERT_TRUE(run.waitUntil([&] { return (ok = a11y.find(run.processId(), okButton)).has_value(); }))
        << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    XTestPointer pointer;
    pointer.moveTo(ok->extents.center().x(), ok->extents.center().y());
    pointer.click(1);
    ASSERT_TRUE(run.waitUntil([&] { return !a11y.showsText(run.processId(), hint); })) << "the hint stays";
    EXPECT_TRUE(mainShown()) << "no main window once the hint has closed: " << screen.titles().join(u'|').toStdString();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, WithoutATray,
    ::testing::Values(NoTrayStart { "SkippedUnderOpenboxAlone", PanelDesktop::Parts::windowManagerOnly, false },
        NoTrayStart { "StartCountingUnderOpenboxAlone", PanelDesktop::Parts::windowManagerOnly, true },
        NoTrayStart { "SkippedBesideAPanelWithoutItsTray", PanelDesktop::Parts::windowManagerAndPanelWithoutTray, false },
        NoTrayStart { "StartCountingBesideAPanelWithoutItsTray", PanelDesktop::Parts::windowManagerAndPanelWithoutTray,
            true }),
    [](const ::testing::TestParamInfo<NoTrayStart>& info) { return std::string(info.param.name); });

TEST(ProgramWelcomeTest, EscapeDeclinesAndTheCloseButtonLeavesTheTourForNextTime)
{
    ProgramHome home;
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        Tour tour(run);
        ASSERT_TRUE(tour.appears());
        ASSERT_NO_FATAL_FAILURE(walkToConsent(tour));
        // Escape goes to the window with the keyboard focus.
        ASSERT_TRUE(focusTopLevelAt(tour.window().center()));
        tapKeysym(XK_Escape);
        ASSERT_TRUE(tour.reaches(5)) << "Escape moves on to the choices page";
        tour.pressClose();
        ASSERT_TRUE(tour.gone());
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0);
        EXPECT_FALSE(storedSetting(home, QStringLiteral("onboardingCompleted")).toBool());
        EXPECT_NE(storedSetting(home, QStringLiteral("keyboardCountingEnabled")).toString(), QStringLiteral("true"));
    }
    ProgramRun next(home);
    ASSERT_TRUE(next.waitForLog(QStringLiteral("launched"))) << next.log().toStdString();
    Tour tour(next);
    ASSERT_TRUE(tour.appears()) << "the tour comes back";
    EXPECT_TRUE(tour.reaches(0));
    // Closed by the window manager, it stores nothing either.
    requestClose(tour.window());
    ASSERT_TRUE(tour.gone());
    next.signal(SIGTERM);
    EXPECT_EQ(next.waitForExit(), 0);
    EXPECT_FALSE(storedSetting(home, QStringLiteral("onboardingCompleted")).toBool());
}

TEST(ProgramWelcomeTest, AnUpdateShowsWhatsNewOnceAndContinueClosesIt)
{
    ProgramHome home;
    writeSettings(home, "[General]\nonboardingCompleted=true\nhasLaunchedBefore=true\nWhatsNewLastSeenVersion=0.9.0\n");
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        ASSERT_TRUE(run.waitUntil([&] { return windowOfSize(run, whatsNewSize).has_value(); })) << run.log().toStdString();
        EXPECT_FALSE(windowOfSize(run, welcomeSize));
        const QRect window = *windowOfSize(run, whatsNewSize);
        // The window focused, Return presses Continue. Without a window
        // manager the focus can move on as the program's windows map, so it
        // is given again before each press.
        ASSERT_TRUE(run.waitUntil([&] {
            focusTopLevelAt(window.center());
            tapKeysym(XK_Return);
            return !windowOfSize(run, whatsNewSize);
        }, 60000)) << run.log().toStdString();
        ASSERT_TRUE(run.waitUntil([&] { return !windowOfSize(run, whatsNewSize); })) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0);
    }
    ProgramRun again(home);
    ASSERT_TRUE(again.waitForLog(QStringLiteral("launched"))) << again.log().toStdString();
    EXPECT_FALSE(again.waitUntil([&] { return windowOfSize(again, whatsNewSize).has_value(); }, 2000));
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test
