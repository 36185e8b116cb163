// The application becoming active (one of its windows taking the focus from
// the X server) runs the root's activation refresh. Counting keys was on when
// the permission went; it came back while the application was in the
// background: only the activation reads it again, since a preflight alone
// does not restart counting after a loss.
#include "RootLaunch.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "OdometerSampling/InMemory/FakeSources.h"
#include "TestSupport/Eventually.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace stridelog {
namespace {

TEST(Activation, TheApplicationBecomingActiveReadsTheKeyPermissionAgain)
{
    using Case = KeyboardPermissionState::Case;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X server";
    // The focus goes to whatever is under the pointer: none of our windows.
    const auto focusElsewhere = [display] {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    };

    test::RootLaunch fixture;
    auto permission = std::make_shared<FakePermission>(false, false, false);
    fixture.settings->set(true, SettingKeys::keyboardCountingEnabled);
    fixture.keyboardAvailable = true;
    fixture.changeInput = [permission](LaunchInput& input, const std::shared_ptr<const TimeSource>&) {
        input.keyboard = LaunchInput::Keyboard { std::make_shared<FakeKeySource>(), permission };
    };
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    const auto state = [&] {
        const std::optional<LiveSnapshot>& snapshot = environment->live().snapshot();
        return snapshot ? snapshot->keyboard.kind() : Case::unavailable;
    };
    ASSERT_TRUE(test::eventually([&] { return state() == Case::revoked; })) << int(state());
    QWidget* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);

    // In the background, the permission comes back.
    focusElsewhere();
    ASSERT_TRUE(test::eventually([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    permission->setGranted(true);

    // The window system gives the main window the focus (as a window manager
    // does on a click): the application is active.
    XSetInputFocus(display, static_cast<Window>(window->winId()), RevertToParent, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(test::eventually([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_TRUE(test::eventually([&] { return state() == Case::on; })) << int(state());

    environment->shutDown();
    XCloseDisplay(display);
}

} // namespace
} // namespace stridelog
