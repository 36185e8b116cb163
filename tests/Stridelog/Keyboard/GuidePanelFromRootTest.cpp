// The permission guide as the running application shows it, under an X
// server: the composition root launched with a permission the session
// refuses (as XWayland does). Turning keyboard counting on and agreeing puts
// the guide panel beside the main window without taking its focus; the
// panel's button opens Settings › Keyboard; Escape and the close button end
// it; turning counting off closes it.
#include "../RootLaunch.h"

#include "PermissionGuide/Panel/GuidePanel.h"
#include "PermissionGuide/View/PermissionGuideView.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "OdometerSampling/InMemory/FakeSources.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using Case = KeyboardPermissionState::Case;

class GuideFromRoot : public ::testing::Test, protected test::RootLaunch {
protected:
    void SetUp() override
    {
        keyboardAvailable = true;
        changeInput = [permission = permission_](LaunchInput& input, const std::shared_ptr<const TimeSource>&) {
            input.keyboard = LaunchInput::Keyboard { std::make_shared<FakeKeySource>(), permission };
        };
        environment_ = launch();
        ASSERT_TRUE(test::eventually([&] { return environment_->live().snapshot().has_value(); }));
        environment_->router()->route(Route::openMainWindow(DeepLink::Tab::keyboard));
        window_ = environment_->mainWindow();
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(test::eventually([&] { return window_->isVisible(); }));
        window_->activateWindow();
        ASSERT_TRUE(test::eventually([&] { return QApplication::activeWindow() == window_; }));
    }
    void TearDown() override
    {
        if (environment_)
            environment_->shutDown();
    }

    Case state() const
    {
        const std::optional<LiveSnapshot>& snapshot = environment_->live().snapshot();
        return snapshot ? snapshot->keyboard.kind() : Case::unavailable;
    }
    void send(KeyboardEvent event)
    {
        KeyboardActions actions = environment_->keyboardActions();
        test::await(actions.send(event));
    }
    GuidePanel* panel() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<GuidePanel*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }
    PermissionGuideView* view() const { return panel() ? dynamic_cast<PermissionGuideView*>(panel()->view()) : nullptr; }
    bool beside() const
    {
        const QRect frame = window_->frameGeometry();
        const QRect p = panel()->geometry();
        const int gap = 8;
        return p.top() == frame.top() + frame.height() + gap || p.top() + p.height() + gap == frame.top()
            || p.left() == frame.left() + frame.width() + gap || p.left() + p.width() + gap == frame.left()
            || frame.contains(p);
    }
    void openGuide()
    {
        send(KeyboardEvent::userTurnsOn(false));
        ASSERT_TRUE(test::eventually([&] { return state() == Case::consenting; }));
        send(KeyboardEvent::userConfirmsConsent());
        ASSERT_TRUE(test::eventually([&] { return state() == Case::requesting; }));
        ASSERT_TRUE(test::eventually([&] { return panel() != nullptr; })) << "the guide panel";
    }

    std::shared_ptr<FakePermission> permission_ = std::make_shared<FakePermission>(false, false, false);
    std::unique_ptr<AppEnvironment> environment_;
    QWidget* window_ = nullptr;
};

TEST_F(GuideFromRoot, StandsBesideTheMainWindowOpensKeyboardSettingsAndEndsOnEscapeCloseAndOff)
{
    openGuide();
    // It rises into place.
    EXPECT_TRUE(test::eventually([&] { return beside(); })) << "panel " << ::testing::PrintToString(panel()->geometry()) << " window "
                         << ::testing::PrintToString(window_->frameGeometry());
    EXPECT_EQ(QApplication::activeWindow(), window_) << "the panel took the focus";
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->openPaneButton()->title(), QStringLiteral("Open Keyboard Settings"));
    EXPECT_FALSE(view()->showsDragRow());

    // The button lands on Settings › Keyboard.
    windowState->openTab(DeepLink::Tab::today, true, false);
    view()->openPaneButton()->click();
    EXPECT_EQ(windowState->settingsTab(), SettingsPane::keyboard);
    EXPECT_EQ(windowState->page(), std::optional<Destination::Page>(Destination::Page::settings));

    // Escape ends it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &escape);
    ASSERT_TRUE(test::eventually([&] { return panel() == nullptr; }));
    EXPECT_EQ(state(), Case::requesting) << "closing the guide leaves the request";

    // Asked again (the Keyboard page's settings button): a new guide, which
    // opens the pane itself; its close button ends it.
    windowState->openTab(DeepLink::Tab::today, true, false);
    send(KeyboardEvent::userOpensSystemSettings());
    ASSERT_TRUE(test::eventually([&] { return panel() != nullptr; }));
    EXPECT_EQ(windowState->settingsTab(), SettingsPane::keyboard);
    view()->closeButton()->click();
    ASSERT_TRUE(test::eventually([&] { return panel() == nullptr; }));

    // Once more, then counting turned off closes it.
    send(KeyboardEvent::userOpensSystemSettings());
    ASSERT_TRUE(test::eventually([&] { return panel() != nullptr; }));
    send(KeyboardEvent::userTurnsOff());
    EXPECT_TRUE(test::eventually([&] { return state() == Case::off; }));
    ASSERT_TRUE(test::eventually([&] { return panel() == nullptr; }));
}

TEST_F(GuideFromRoot, ClosesItselfOnceCountingWorks)
{
    openGuide();
    permission_->setGranted(true);
    // The guide sees the grant through its own check: the granted state,
    // then the end.
    ASSERT_TRUE(test::eventually([&] { return view() && view()->showsDoneRow(); }));
    ASSERT_TRUE(test::eventually([&] { return panel() == nullptr; }));
}

} // namespace
} // namespace stridelog
