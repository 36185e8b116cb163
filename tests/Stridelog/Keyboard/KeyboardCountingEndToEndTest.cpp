// Keyboard counting as a user meets it, under an X server: the composition
// root over a real SQLite file with the real key source; the settings pane
// turns counting on, the consent sheet is agreed to with a click, keys are
// pressed through XTest (no permission guide shows: an X11 session gives key
// input at once), the Keyboard page and the Today box show them, the
// pane turns counting off and the counts are deleted: the file then holds no
// key hours. (That the other rows stay is the store's own test.)
#include "KeyboardTestSupport.h"

#include "../RootLaunch.h"

#include "OdometerPlatform/KeyCapture.h"
#include "PermissionGuide/Panel/GuidePanel.h"
#include "Stridelog/Keyboard/KeyboardSettingsPane.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Keyboard/KeyboardTab.h"
#include "Stridelog/Keyboard/TodayKeysBox.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Screens/KeyboardTabModel.h"
#include "StridelogFeatures/Screens/TodayModel.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Settings/SettingsView.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>
#include <sqlite3.h>

// Last: Xlib defines words such as Bool and None as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace stridelog {
namespace {

using Case = KeyboardPermissionState::Case;

class KeyboardCountingEndToEnd : public ::testing::Test, protected test::RootLaunch {
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "needs an X server";
        changeInput = [](LaunchInput& input, const std::shared_ptr<const TimeSource>& time) {
            input.keyboard = LaunchInput::Keyboard { std::make_shared<ListenOnlyKeyTap>(time),
                std::make_shared<X11InputMonitoringPermission>() };
        };
        keyboardAvailable = true;
        environment_ = launch();
        ASSERT_TRUE(environment_->keyboardUI());
    }

    void TearDown() override
    {
        environment_.reset();
        if (display_)
            XCloseDisplay(display_);
    }

    std::optional<LiveSnapshot> snapshot() const { return environment_->live().snapshot(); }
    Case state() const { return snapshot() ? snapshot()->keyboard.kind() : Case::unavailable; }
    int64_t todayKeys() const { return snapshot() ? snapshot()->today.keyPresses.value_or(0) : 0; }

    // The pane as the settings window would show it for the current state.
    std::unique_ptr<KeyboardSettingsPane> pane()
    {
        KeyboardSettingsModel model { snapshot()->keyboard, std::nullopt, std::nullopt, false,
            environment_->keyboardActions() };
        auto view = std::make_unique<KeyboardSettingsPane>(model, alerts_.presenter());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        ViewEnvironment::set(view.get(), environment_->viewEnvironment());
        view->show();
        return view;
    }

    void typeKeys(int count)
    {
        const KeyCode key = XKeysymToKeycode(display_, XK_a);
        for (int i = 0; i < count; ++i) {
            XTestFakeKeyEvent(display_, key, True, CurrentTime);
            XTestFakeKeyEvent(display_, key, False, CurrentTime);
        }
        XFlush(display_);
    }

    int64_t storedKeyHours() const
    {
        return count("SELECT COUNT(*) FROM key_hour");
    }

    int64_t count(const char* sql) const
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2((dataFolder + QStringLiteral("/store.sqlite")).toUtf8().constData(), &db,
                      SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        int64_t value = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }

    Display* display_ = nullptr;
    std::unique_ptr<AppEnvironment> environment_;
    test::AlertRecorder alerts_;
};

TEST_F(KeyboardCountingEndToEnd, TurnOnAgreeTypeSeeTurnOffDelete)
{
    ASSERT_TRUE(test::eventually([&] { return snapshot().has_value(); }));
    ASSERT_EQ(state(), Case::off);

    // Turn on in the pane: the consent comes first.
    {
        std::unique_ptr<KeyboardSettingsPane> off = pane();
        off->content()->countingSwitch()->accessibleToggle();
        ASSERT_TRUE(test::eventually([&] { return state() == Case::consenting; }));
    }
    // Agree with a click on the sheet's turn-on button.
    {
        std::unique_ptr<KeyboardSettingsPane> consenting = pane();
        ASSERT_TRUE(test::eventually([&] { return consenting->consentSheet() != nullptr; }));
        consenting->consentSheet()->view()->turnOnButton()->click();
        ASSERT_TRUE(test::eventually([&] { return state() == Case::on; }));
    }
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<GuidePanel*>(window) && window->isVisible()) << "a guide panel in an X11 session";

    // Type; the counts arrive.
    typeKeys(12);
    ASSERT_TRUE(test::eventually([&] { return todayKeys() >= 12; })) << todayKeys();
    const LiveSnapshot counted = *snapshot();

    // The Keyboard page and the Today box show the presses.
    const std::shared_ptr<KeyboardSurfaces> surfaces = environment_->keyboardUI();
    const std::optional<KeyboardTabModel> tabModel
        = KeyboardTabModel::live(counted, counted.week, environment_->live().calendar());
    ASSERT_TRUE(tabModel);
    std::unique_ptr<QWidget> page = surfaces->keyboardTab(*tabModel);
    ViewEnvironment::set(page.get(), environment_->viewEnvironment());
    auto* tab = dynamic_cast<KeyboardTab*>(page.get());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->pageLayout(), KeyboardTab::Layout::counting);
    EXPECT_EQ(tab->model().todayPresses, counted.today.keyPresses.value_or(0));
    EXPECT_GE(tab->model().todayPresses, 12);
    auto* odometer = test::findView<StageOdometer>(page.get());
    ASSERT_NE(odometer, nullptr);
    EXPECT_EQ(odometer->shownFigure().integer,
        NumberText::count(tab->model().todayPresses, environment_->live().locale()));
    const std::optional<TodayModel> today = TodayModel::live(
        counted, {}, Units::metric, environment_->live().calendar(), environment_->live().locale());
    ASSERT_TRUE(today);
    std::unique_ptr<QWidget> box = surfaces->todayKeysBox(*today);
    auto* keysBox = dynamic_cast<TodayKeysBox*>(box.get());
    ASSERT_NE(keysBox, nullptr);
    EXPECT_EQ(keysBox->form(), TodayKeysBox::Form::on);
    EXPECT_EQ(keysBox->valueText(), today->keyPressesText);
    EXPECT_GE(today->keyPresses, 12);

    // The hours reach the file.
    // The engine writes every half minute: the wait is for that write.
    ASSERT_TRUE(test::eventually([&] { return storedKeyHours() > 0; }, std::chrono::minutes(3)));

    // Turn off in the pane and delete the counts when asked.
    alerts_.choices = { 1 };
    {
        std::unique_ptr<KeyboardSettingsPane> on = pane();
        test::await(on->setCounting(false));
    }
    EXPECT_EQ(state(), Case::off);
    ASSERT_FALSE(alerts_.titles.isEmpty()) << "the keep-or-delete question";
    EXPECT_EQ(alerts_.titles.size(), 1) << "no failure alert: " << alerts_.titles.join(u'|').toStdString();
    EXPECT_EQ(storedKeyHours(), 0);
    EXPECT_EQ(todayKeys(), 0);
}

// The Keyboard pane as the Settings page shows it: made by the page's
// keyboard host from the live state, with the settings' own keyboard actions.
// Turning on always asks first, and nothing is counted until the user
// agreed; turning off always asks keep or delete, however soon the new state
// reaches the page after the switch. Round after round, the same pane.
TEST_F(KeyboardCountingEndToEnd, TheSettingsPageAsksForConsentAndKeepOrDeleteEveryTime)
{
    ASSERT_TRUE(test::eventually([&] { return snapshot().has_value(); }));
    ASSERT_EQ(state(), Case::off);
    ViewEnvironment environment = environment_->viewEnvironment();
    environment.keyboardUI = std::make_shared<KeyboardSurfaces>(alerts_.presenter());
    SettingsPaneInputs inputs;
    inputs.model = environment_->settingsModel();
    inputs.live = &environment_->live();
    std::unique_ptr<QWidget> page(makeSettingsPane(SettingsPane::keyboard, inputs, environment));
    ASSERT_TRUE(page);
    page->setAttribute(Qt::WA_DontShowOnScreen);
    ViewEnvironment::set(page.get(), environment);
    page->show();
    KeyboardSettingsPane* const pane = test::findView<KeyboardSettingsPane>(page.get());
    ASSERT_NE(pane, nullptr);
    const auto counting = [&] { return environment_->settings().value(SettingKeys::keyboardCountingEnabled); };
    int64_t counted = todayKeys();

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        pane->content()->countingSwitch()->accessibleToggle();
        ASSERT_TRUE(test::eventually([&] { return pane->consentSheet() && pane->consentSheet()->isVisible(); }))
            << "state " << int(state());
        EXPECT_EQ(state(), Case::consenting);
        EXPECT_FALSE(counting()) << "nothing stored before the user agreed";
        // Keys pressed while the sheet asks are not counted.
        typeKeys(5);
        pane->consentSheet()->view()->turnOnButton()->click();
        ASSERT_TRUE(test::eventually([&] { return state() == Case::on; }));
        EXPECT_TRUE(test::eventually(counting)) << "not stored once agreed";
        EXPECT_TRUE(test::eventually([&] { return !pane->consentSheet(); })) << "the sheet goes once agreed";
        typeKeys(7);
        counted += 7;
        ASSERT_TRUE(test::eventually([&] { return todayKeys() >= counted; })) << todayKeys();
        EXPECT_EQ(todayKeys(), counted) << "only the keys pressed after agreeing";
        EXPECT_EQ(test::findView<KeyboardSettingsPane>(page.get()), pane) << "the same pane, round after round";

        pane->content()->countingSwitch()->accessibleToggle();
        ASSERT_TRUE(test::eventually([&] { return alerts_.titles.size() == round; }))
            << "the keep-or-delete question, asked " << alerts_.titles.size() << " times";
        EXPECT_EQ(alerts_.titles.last(), QStringLiteral("Keep your keyboard counts or delete them?"));
        EXPECT_TRUE(test::eventually([&] { return state() == Case::off && !counting(); }));
        // Kept: the hint to remove the program from the list shows too.
        EXPECT_TRUE(test::eventually([&] { return pane->content()->showsRemoveHintRow(); }));
    }
}

} // namespace
} // namespace stridelog
