// The language chosen in Settings, applied to the next process before its
// first window: read from the settings file the language controller wrote,
// it becomes the preferences of the texts made apart from the controller
// (the support kit's windows pick German from them), while the process's
// locale and the system's own preferences stay the system's.
#include "Stridelog/App/ProcessLanguage.h"

#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// The default locale and the applied override come back after each test.
class ProcessLanguageTest : public ::testing::Test {
protected:
    ~ProcessLanguageTest() override { ProcessLanguage::apply(std::nullopt); }

};

TEST_F(ProcessLanguageTest, TheStoredOverrideBecomesThePreferencesOfTheStandaloneTexts)
{
    test::TempDir folder;
    UserDefaultsSettingsStore written = UserDefaultsSettingsStore::atFile(folder.path() + QStringLiteral("/Stridelog.conf"));
    written.set(std::optional<QStringList>(QStringList { QStringLiteral("de") }), SettingKeys::preferredLanguages);
    const QStringList systemLanguages = QLocale::system().uiLanguages();
    const QString locale = QLocale().name();

    ProcessLanguage::applyStored(UserDefaultsSettingsStore::atFile(folder.path() + QStringLiteral("/Stridelog.conf")));
    EXPECT_EQ(ProcessLanguage::preferences(), QStringList { QStringLiteral("de") });
    EXPECT_EQ(Localizer::standalone(ProcessLanguage::preferences())(UIStrings::Common::buttonCancel),
        QStringLiteral("Abbrechen"));
    // "System" keeps meaning the system, and the region stays the user's.
    EXPECT_EQ(QLocale::system().uiLanguages(), systemLanguages);
    EXPECT_EQ(QLocale().name(), locale);
}

TEST_F(ProcessLanguageTest, NoOverrideFollowsTheSystem)
{
    ProcessLanguage::apply(QStringList { QStringLiteral("fr") });
    ProcessLanguage::apply(std::nullopt);
    EXPECT_EQ(ProcessLanguage::preferences(), std::nullopt);
    ProcessLanguage::apply(QStringList { QString() });
    EXPECT_EQ(ProcessLanguage::preferences(), std::nullopt);
}

} // namespace
} // namespace stridelog
