// The guide adapter against a guide module of the test's own: one guide at a
// time, the settings address only when asked for, an old guide's late finish
// leaving the new one, and texts in the language it was opened with.
#include "Stridelog/Keyboard/InputMonitoringGuide.h"

#include "StridelogUI/Foundation/UIStrings.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

class FakeController final : public PermissionGuideController {
public:
    bool isActive() const override { return active; }
    void start(bool opensSettings) override
    {
        active = true;
        starts.push_back(opensSettings);
    }
    void close() override
    {
        if (!active)
            return;
        active = false;
        if (onFinish)
            onFinish(false);
    }

    bool active = false;
    std::vector<bool> starts;
};

struct GuideFixture {
    std::vector<FakeController*> made;
    std::vector<GuidedPermission> told;
    KeyboardPermissionState state = KeyboardPermissionState::on(false);
    InputMonitoringGuide guide { [this] { return state; }, [this](GuidedPermission described, PermissionGuideStyle) {
                                    told.push_back(described);
                                    auto controller = std::make_unique<FakeController>();
                                    made.push_back(controller.get());
                                    return controller;
                                } };
};

TEST(InputMonitoringGuide, OneGuideAtATimeOpeningSettingsOnlyWhenAsked)
{
    GuideFixture f;
    f.guide.open(std::nullopt, Localizer::defaults());
    ASSERT_EQ(f.made.size(), 1u);
    EXPECT_EQ(f.told[0].settingsURL, InputMonitoringGuide::inputMonitoringPane());
    EXPECT_EQ(f.made[0]->starts, std::vector<bool> { false }) << "shown without opening the settings";

    f.guide.open(InputMonitoringGuide::inputMonitoringPane(), Localizer::defaults());
    EXPECT_EQ(f.made.size(), 1u) << "no second panel";
    EXPECT_EQ(f.made[0]->starts, (std::vector<bool> { false, true }));

    f.guide.close();
    EXPECT_EQ(f.guide.controller(), nullptr) << "the finish report let it go";
    f.guide.close(); // nothing left to close
}

TEST(InputMonitoringGuide, AnOldGuidesLateFinishLeavesTheNewOne)
{
    GuideFixture f;
    f.guide.open(std::nullopt, Localizer::defaults());
    FakeController* first = f.made.at(0);
    first->active = false; // ended without reporting yet
    f.guide.open(std::nullopt, Localizer::defaults());
    ASSERT_EQ(f.made.size(), 2u);
    first->onFinish(true);
    EXPECT_EQ(f.guide.controller(), f.made.at(1));
}

TEST(InputMonitoringGuide, DescribesThePermissionInTheLanguageItWasOpenedWith)
{
    GuideFixture f;
    const Localizer marked([](const CopyText& text) -> QString { return QStringLiteral("«") + text.key + QStringLiteral("»"); });
    const GuidedPermission described = f.guide.permission(std::nullopt, marked);
    EXPECT_EQ(described.copy.title, QStringLiteral("«keyboard.guide.title»"));
    EXPECT_EQ(described.copy.steps.size(), 3);
    EXPECT_EQ(described.copy.stepLabel(1, 3, QStringLiteral("x")), QStringLiteral("«keyboard.guide.step.a11y»"));
    // Turned on in Settings › Keyboard: no drag row, no file button.
    EXPECT_EQ(described.grantKind, PermissionGrantKind::toggle);
    // The button names what it opens.
    EXPECT_EQ(described.copy.openPane, QStringLiteral("«keyboard.guide.openPane»"));
    EXPECT_TRUE(described.requiresRestart);
    EXPECT_EQ(described.fallbackURL, InputMonitoringGuide::fallbackPane());

    const GuidedPermission english = f.guide.permission(std::nullopt, Localizer::defaults());
    EXPECT_EQ(english.copy.stepLabel(2, 3, QStringLiteral("Open Stridelog again.")),
        QStringLiteral("Step 2 of 3: Open Stridelog again."));
    // Its status is the keyboard state it is handed, read at each check.
    EXPECT_EQ(english.probe(), PermissionStatus::granted);
    // Granted or not, never unknown: a request still open is not granted.
    f.state = KeyboardPermissionState::requesting();
    EXPECT_EQ(english.probe(), PermissionStatus::notGranted);
    f.state = KeyboardPermissionState::denied();
    EXPECT_EQ(english.probe(), PermissionStatus::notGranted);
}

TEST(InputMonitoringGuide, StyleFollowsTheThemeTokens)
{
    const PermissionGuideStyle style = InputMonitoringGuide::style();
    EXPECT_EQ(style.accent(ColorScheme::light, ContrastLevel::normal),
        StridelogTheme::tokenColor(ThemeToken::accent, ColorScheme::light, false).color());
    EXPECT_EQ(style.pending(ColorScheme::dark, ContrastLevel::increased),
        StridelogTheme::tokenColor(ThemeToken::paused, ColorScheme::dark, true).color());
    EXPECT_EQ(style.cornerRadius, 14);
}

} // namespace
