// The Settings page in the running composition root on a real X server: the
// routes open it on their pane, its panes change the settings through the
// application's settings actions (the settings store, the live state, the
// language of every hosted window, of Qt's own texts and of the release
// notes), the erase runs after its question, and
// the pane shown comes back from the window's scene storage.
#include "RootLaunch.h"

#include "Stridelog/App/TaskbarPresence.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Settings/PrivacyPane.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Settings/SettingsView.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QKeySequence>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using test::eventually;

SettingsView* settingsView(AppEnvironment& environment)
{
    MainWindow* window = environment.mainWindow();
    return window ? window->findChild<SettingsView*>(QStringLiteral("settingsView")) : nullptr;
}

TEST(SettingsPage, RoutesOpenItAndItsChangesReachTheApplication)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_NE(environment->settingsModel(), nullptr);

    fixture.router->route(Route::openSettings(SettingsPane::displays));
    ASSERT_TRUE(eventually([&] { return settingsView(*environment) && environment->mainWindow()->isVisible(); }));
    EXPECT_EQ(settingsView(*environment)->shownPane(), SettingsPane::displays);
    // The window keeps the pane for the next launch.
    EXPECT_EQ(environment->mainWindow()->storage().text(SceneStorage::settingsTabKey), QStringLiteral("displays"));

    // Another route changes the pane of the page on screen.
    fixture.router->route(Route::openSettings(SettingsPane::general));
    EXPECT_TRUE(eventually([&] { return settingsView(*environment)->shownPane() == SettingsPane::general; }));

    SettingsModel& model = *environment->settingsModel();
    model.setUnits(Units::imperial);
    EXPECT_EQ(fixture.settings->value(SettingKeys::units), Units::imperial);
    EXPECT_TRUE(eventually([&] { return environment->live().units() == Units::imperial; }));
    model.setMenuBarText(MenuBarChoice::clicks);
    EXPECT_EQ(environment->live().menuBarChoice(), MenuBarChoice::clicks);
    model.setShowInDock(true);
    EXPECT_TRUE(fixture.settings->value(SettingKeys::showInDock));
    ASSERT_NE(environment->taskbarPresence(), nullptr);
    EXPECT_TRUE(environment->taskbarPresence()->shown());

    // A language re-texts the page at once and is kept for the next launch.
    model.setLanguageChoice(QStringLiteral("de"));
    EXPECT_EQ(fixture.settings->value(SettingKeys::appLanguage), QStringLiteral("de"));
    EXPECT_EQ(fixture.settings->value(SettingKeys::preferredLanguages), QStringList { QStringLiteral("de") });
    EXPECT_TRUE(eventually([&] {
        SettingsView* view = settingsView(*environment);
        return view && view->tabbedPane()->heading()->eyebrow() == QStringLiteral("Einstellungen");
    }));
    // Qt's own texts (key names in menus, its dialogs' buttons) and the
    // release notes change language with it.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText), QStringLiteral("Strg+S"));
    ASSERT_FALSE(environment->viewEnvironment().releaseNotes.entries.isEmpty());
    EXPECT_EQ(environment->viewEnvironment().releaseNotes.entries.first().title, QStringLiteral("Stridelog für Linux"));
    model.setLanguageChoice(std::nullopt);
    EXPECT_EQ(fixture.settings->value(SettingKeys::preferredLanguages), std::nullopt);
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(environment->viewEnvironment().releaseNotes.entries.first().title, QStringLiteral("Stridelog for Linux"));

    environment->shutDown();
}

TEST(SettingsPage, EraseRunsAfterItsQuestion)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    fixture.router->route(Route::openSettings(SettingsPane::privacy));
    ASSERT_TRUE(eventually([&] { return settingsView(*environment) != nullptr; }));
    QPointer<PrivacyPane> pane;
    ASSERT_TRUE(eventually([&] {
        pane = settingsView(*environment)->findChild<PrivacyPane*>(QStringLiteral("privacyPane"));
        return pane && pane->isVisible();
    }));
    // The root's presenter takes the first button: "Erase All Data".
    test::await(pane->askErase());
    EXPECT_EQ(fixture.alertTitles, QStringList { QStringLiteral("Erase all data?") });
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->erased());
    environment->shutDown();
}

// Every language the program offers takes over the page on screen at once,
// with Qt's own texts and the release notes, and the system's comes back.
struct LiveLanguageRow {
    const char* language;
    const char* eyebrow;
    const char* releaseTitle;
};
void PrintTo(const LiveLanguageRow& row, std::ostream* os) { *os << row.language; }

class SettingsPageLanguages : public ::testing::TestWithParam<LiveLanguageRow> { };

TEST_P(SettingsPageLanguages, SwitchLiveAndBack)
{
    const LiveLanguageRow& row = GetParam();
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    fixture.router->route(Route::openSettings(SettingsPane::general));
    ASSERT_TRUE(eventually([&] { return settingsView(*environment) && environment->mainWindow()->isVisible(); }));
    const auto eyebrow = [&] {
        SettingsView* view = settingsView(*environment);
        return view ? view->tabbedPane()->heading()->eyebrow().value_or(QString()) : QString();
    };
    const QString english = eyebrow();
    SettingsModel& model = *environment->settingsModel();
    model.setLanguageChoice(QString::fromLatin1(row.language));
    EXPECT_TRUE(eventually([&] { return eyebrow() == QString::fromUtf8(row.eyebrow); })) << eyebrow().toStdString();
    ASSERT_FALSE(environment->viewEnvironment().releaseNotes.entries.isEmpty());
    EXPECT_EQ(environment->viewEnvironment().releaseNotes.entries.first().title, QString::fromUtf8(row.releaseTitle));
    model.setLanguageChoice(std::nullopt);
    EXPECT_TRUE(eventually([&] { return eyebrow() == english; })) << eyebrow().toStdString();
    EXPECT_EQ(environment->viewEnvironment().releaseNotes.entries.first().title, QStringLiteral("Stridelog for Linux"));
    environment->shutDown();
}

INSTANTIATE_TEST_SUITE_P(Offered, SettingsPageLanguages,
    ::testing::Values(LiveLanguageRow { "fr", "Paramètres", "Stridelog pour Linux" },
        LiveLanguageRow { "es", "Configuración", "Stridelog para Linux" },
        LiveLanguageRow { "it", "Impostazioni", "Stridelog per Linux" },
        LiveLanguageRow { "ja", "設定", "Linux 版 Stridelog" },
        LiveLanguageRow { "ro", "Setări", "Stridelog pentru Linux" }),
    [](const ::testing::TestParamInfo<LiveLanguageRow>& info) { return std::string(info.param.language); });

} // namespace
} // namespace stridelog
