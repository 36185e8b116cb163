// Settings › Keyboard and the key-input guide say the same thing about key
// input in every kind of session, because both read the one keyboard state
// the engine owns: the composition root launched with what each session lets
// the application see, counting turned on and agreed to, then the "Key input"
// row of the Settings page the main window shows (built by the root's own
// page maker) and the guide's status chip read side by side. Where the session
// hides key presses, nothing is left saying "Checking": the request ends at
// once and both say "Not readable". The guide never says "Checking": its
// probe answers readable or not.
#include "KeyboardTestSupport.h"

#include "../RootLaunch.h"

#include "PermissionGuide/Panel/GuidePanel.h"
#include "PermissionGuide/View/PermissionGuideView.h"
#include "Stridelog/Keyboard/InputMonitoringGuide.h"
#include "Stridelog/Keyboard/KeyboardSettingsPane.h"
#include "Stridelog/Root/SettingsHost.h"
#include "StridelogFeatures/LiveState/KeyInputState.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Controls/StatusLabel.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "OdometerSampling/InMemory/FakeSources.h"
#include "TestSupport/Eventually.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using Case = KeyboardPermissionState::Case;

struct SessionKind {
    const char* name;
    InputReadability readability;
    // What a check of the display answers in it.
    bool keysReadable;
    Case settled;
    const char* shown;
    bool guideShows;
    // The guide's probe answers readable or not, never "Checking".
    const char* guideShown;
};

class KeyInputAgreement : public ::testing::TestWithParam<SessionKind>, protected test::RootLaunch {
protected:
    void SetUp() override
    {
        keyboardAvailable = true;
        const SessionKind& kind = GetParam();
        permission_ = std::make_shared<FakePermission>(kind.keysReadable, kind.keysReadable, false);
        changeInput = [permission = permission_, readability = kind.readability](
                          LaunchInput& input, const std::shared_ptr<const TimeSource>&) {
            input.keyboard = LaunchInput::Keyboard { std::make_shared<FakeKeySource>(), permission };
            input.readability = readability;
        };
        environment_ = launch();
        ASSERT_TRUE(test::eventually([&] { return environment_->live().snapshot().has_value(); }));
    }
    void TearDown() override
    {
        page_.reset();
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
    // Settings › Keyboard as the main window's Settings page shows it.
    void showSettings()
    {
        windowState->setSettingsTab(SettingsPane::keyboard);
        page_.reset(SettingsHost::page(*environment_)(*windowState, std::nullopt));
        ASSERT_TRUE(page_);
        page_->setAttribute(Qt::WA_DontShowOnScreen);
        ViewEnvironment::set(page_.get(), environment_->viewEnvironment());
        page_->show();
    }
    // The "Key input" row's status.
    QString settingsSays() const
    {
        auto* pane = page_ ? test::findView<KeyboardSettingsContent>(page_.get()) : nullptr;
        auto* status = pane ? test::findView<StatusLabel>(pane) : nullptr;
        return status ? status->accessibleName() : QString();
    }
    PermissionGuideView* guide() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* panel = dynamic_cast<GuidePanel*>(widget); panel && panel->isVisible())
                return dynamic_cast<PermissionGuideView*>(panel->view());
        return nullptr;
    }
    // What the guide says: its chip where it shows, else what it would show
    // for the same state.
    QString guideSays() const
    {
        if (PermissionGuideView* view = guide())
            return view->chipText();
        const InputMonitoringGuide reading(environment_->keyInput().reader(), nullptr);
        const GuidedPermission described = reading.permission(std::nullopt, environment_->localizer());
        switch (described.probe()) {
        case PermissionStatus::granted:
            return described.copy.statusOn;
        case PermissionStatus::notGranted:
            return described.copy.statusOff;
        case PermissionStatus::unknown:
            break;
        }
        return described.copy.statusChecking;
    }

    std::shared_ptr<FakePermission> permission_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<QWidget> page_;
};

TEST_P(KeyInputAgreement, SettingsAndTheGuideSayTheSame)
{
    const SessionKind& kind = GetParam();
    showSettings();
    EXPECT_EQ(settingsSays(), QStringLiteral("Not read"));

    send(KeyboardEvent::userTurnsOn(false));
    ASSERT_TRUE(test::eventually([&] { return state() == Case::consenting; }));
    send(KeyboardEvent::userConfirmsConsent());
    ASSERT_TRUE(test::eventually([&] { return state() == kind.settled; })) << int(state());

    const QString shown = QString::fromUtf8(kind.shown);
    EXPECT_TRUE(test::eventually([&] { return settingsSays() == shown; })) << settingsSays().toStdString();
    if (kind.guideShows)
        ASSERT_TRUE(test::eventually([&] { return guide() != nullptr; })) << "no guide";
    else
        EXPECT_EQ(guide(), nullptr) << "a guide where key input is readable";
    const QString guideShown = QString::fromUtf8(kind.guideShown);
    EXPECT_TRUE(test::eventually([&] { return guideSays() == guideShown; })) << guideSays().toStdString();
    EXPECT_EQ(keyInputStatus(environment_->keyInput().current()), keyInputStatus(environment_->live().snapshot()->keyboard));

    // Asked again from the Keyboard page: the same answer on both, and the
    // same state for good.
    send(KeyboardEvent::userOpensSystemSettings());
    EXPECT_EQ(state(), kind.settled);
    EXPECT_TRUE(test::eventually([&] { return settingsSays() == shown && guideSays() == guideShown; }))
        << settingsSays().toStdString() << " / " << guideSays().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sessions, KeyInputAgreement,
    ::testing::Values(SessionKind { "X11", InputReadability::everything(), true, Case::on, "Readable", false, "Readable" },
        SessionKind { "Xwayland", InputReadability::nothing(InputReadability::Reason::waylandSession), false,
            Case::denied, "Not readable", true, "Not readable" },
        SessionKind { "X11WithoutXInput", InputReadability::nothing(InputReadability::Reason::noInputExtension), false,
            Case::denied, "Not readable", true, "Not readable" },
        // An X11 session whose check fails for now (the display busy or
        // away): the request is still open and Settings says so; the guide
        // reads what the check answers, not readable yet.
        SessionKind { "X11CheckFailing", InputReadability::everything(), false, Case::requesting, "Checking", true,
            "Not readable" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
