// The guide on a real X server (Xvfb): the key-input probe as the
// application runs it, in an X11 session and in one that only has a Wayland
// display; and the panel standing beside a window that openbox manages,
// following it when it moves, without taking its focus.
#include "../GuideFixtures.h"

#include "OdometerPlatform/KeyCapture.h"
#include "PermissionGuide/Controller/GuideController.h"
#include "PermissionGuide/Panel/GuidePanel.h"
#include "PermissionGuide/Probe/ProbeRace.h"
#include "Platform/ShellClock.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/WindowManagerReady.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <QWidget>

#include <cstdlib>

// Last: Xlib defines words such as Bool and None as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace stridelog {
namespace {

ProbeRace::Probe keyInputProbe()
{
    auto permission = std::make_shared<X11InputMonitoringPermission>();
    return [permission]() { return permission->preflight() ? PermissionStatus::granted : PermissionStatus::notGranted; };
}

std::optional<PermissionStatus> checkOnce(ProbeRace::Probe probe)
{
    ProbeRace race(std::move(probe), ShellClock::system());
    std::optional<PermissionStatus> answer;
    race.check([&answer](PermissionStatus status) { answer = status; });
    test::eventually([&answer] { return answer.has_value(); });
    return answer;
}

TEST(GuideProbeOnDisplay, AnX11SessionGrantsKeyInput)
{
    EXPECT_EQ(checkOnce(keyInputProbe()), PermissionStatus::granted);
}

TEST(GuideProbeOnDisplay, ASessionWithOnlyAWaylandDisplayDoesNot)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    const std::optional<PermissionStatus> answer = checkOnce(keyInputProbe());
    qputenv("DISPLAY", display);
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(answer, PermissionStatus::notGranted);
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The window a window's _NET_SUPPORTING_WM_CHECK names, or 0.
Window supportingCheck(Display* display, Window window, Atom check)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data)
            == Success
        && count == 1 && data)
        named = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return named;
}

// A running window manager has announced itself on the root window. A
// manager that has quit leaves its announcement behind, naming a window
// that is gone: the named window must name itself, as the live one does.
bool hasWindowManager()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const auto previous = XSetErrorHandler(ignoreXErrors);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = supportingCheck(display, DefaultRootWindow(display), check);
    const bool found = named != 0 && supportingCheck(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

// Gives `window` the focus as the window manager does on a click, and waits
// until the application is active with it.
bool focus(QWidget* window)
{
    if (!test::eventually([window] { return window->windowHandle() && window->windowHandle()->isExposed(); })) {
        ADD_FAILURE() << "not exposed";
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetInputFocus(display, static_cast<Window>(window->winId()), RevertToParent, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return test::eventually([window] { return QApplication::activeWindow() == window; });
}

class GuideFollowsAWindow : public ::testing::Test {
protected:
    // Started once the test's window is on screen: openbox then takes it
    // over as it does the windows it finds at its start.
    void startWindowManager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        ASSERT_FALSE(openbox.isEmpty()) << "needs openbox (bash tools/deps.sh installs it)";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QDir::tempPath());
        windowManager.setProcessEnvironment(environment);
        windowManager.setProcessChannelMode(QProcess::MergedChannels);
        windowManager.start(openbox, { QStringLiteral("--sm-disable") });
        ASSERT_TRUE(windowManager.waitForStarted());
        ASSERT_TRUE(test::eventually(hasWindowManager)) << windowManager.readAll().toStdString();
        // Handling what it is sent, before the guide's panel is shown.
        ASSERT_TRUE(test::windowManagerTakesWindows()) << windowManager.readAll().toStdString();
    }
    void TearDown() override
    {
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }

    QProcess windowManager;
};

// The share of the panel's pixels on screen that differ from the root's
// empty background.
double drawnShare(const QRect& area)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(area);
    if (shot.isNull())
        return 0;
    const QRgb background = shot.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            drawn += shot.pixel(x, y) != background;
    return double(drawn) / ((shot.width() / 3 + 1) * (shot.height() / 3 + 1));
}

TEST_F(GuideFollowsAWindow, StandsBelowTheWindowFollowsItAndLeavesItTheFocus)
{
    QWidget window;
    window.setGeometry(300, 120, 640, 420);
    window.show();
    ASSERT_TRUE(test::eventually([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    ASSERT_NO_FATAL_FAILURE(startWindowManager());
    ASSERT_TRUE(focus(&window)) << windowManager.readAll().toStdString();

    auto answer = std::make_shared<std::atomic<PermissionStatus>>(PermissionStatus::notGranted);
    std::vector<QUrl> opened;
    GuideController controller(test::guidedPermission(answer), PermissionGuideStyle {},
        GuideDesktop::application(
            [&opened](const QUrl& url) {
                opened.push_back(url);
                return true;
            },
            nullptr));
    std::vector<bool> finishes;
    controller.onFinish = [&finishes](bool granted) { finishes.push_back(granted); };
    controller.start(true);
    EXPECT_EQ(opened, std::vector<QUrl> { controller.permission().settingsURL });

    const auto besideBelow = [&] {
        const QRect frame = window.frameGeometry();
        const QRect panel = controller.panel() ? controller.panel()->geometry() : QRect();
        return controller.panel() && controller.panel()->isVisible() && panel.top() == frame.top() + frame.height() + 8
            && panel.left() == frame.left() && panel.width() == frame.width();
    };
    ASSERT_TRUE(test::eventually(besideBelow)) << "panel at " << controller.panel();
    EXPECT_EQ(QApplication::activeWindow(), &window) << "the panel took the focus";
    ASSERT_TRUE(test::eventually([&] { return drawnShare(controller.panel()->geometry()) > 0.3; }));

    window.move(700, 200);
    ASSERT_TRUE(test::eventually([&] { return window.frameGeometry().left() >= 690; }));
    ASSERT_TRUE(test::eventually(besideBelow)) << "followed the window";
    EXPECT_EQ(QApplication::activeWindow(), &window);

    // Granted: the done state, then the end.
    answer->store(PermissionStatus::granted);
    ASSERT_TRUE(test::eventually([&] { return !finishes.empty(); }));
    EXPECT_EQ(finishes, std::vector<bool> { true });
    // Faded out over 0.18 s, then ordered out.
    EXPECT_TRUE(test::eventually([&] { return !controller.panel()->isVisible(); }));
}

TEST_F(GuideFollowsAWindow, ClosingTheWindowThatAskedEndsTheGuide)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(200, 100, 500, 400);
    window->show();
    ASSERT_TRUE(test::eventually([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    ASSERT_NO_FATAL_FAILURE(startWindowManager());
    ASSERT_TRUE(focus(window.get()));
    auto answer = std::make_shared<std::atomic<PermissionStatus>>(PermissionStatus::notGranted);
    GuideController controller(test::guidedPermission(answer), PermissionGuideStyle {},
        GuideDesktop::application([](const QUrl&) { return true; }, nullptr));
    std::vector<bool> finishes;
    controller.onFinish = [&finishes](bool granted) { finishes.push_back(granted); };
    controller.start(false);
    ASSERT_TRUE(test::eventually([&] { return controller.isShown(); }));
    window->close();
    ASSERT_TRUE(test::eventually([&] { return !finishes.empty(); }));
    EXPECT_EQ(finishes, std::vector<bool> { false });
}

} // namespace
} // namespace stridelog
