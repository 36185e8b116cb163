/*
 * Drives an AppLanguageController against a temporary folder of three small language tables and an
 * in-memory settings store. The system locale and the preferred languages are fixture members that
 * the controller reads through lambdas, so a test sets them, and any stored choice, before it
 * calls make(), and calls apply() after a later change. The tests then compare what the controller
 * reports (choice, locales, localizer, generation) with what reached the store and with the list
 * of override writes.
 */
#include "StridelogUI/Settings/AppLanguageController.h"

#include "StridelogFeatures/Settings/SettingKeys.h"
#include "TestSupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Counts the emissions of one signal.
struct Emissions {
    // Taking the signal as a template parameter lets one counter serve signals of any signature,
    // because the connected lambda takes no arguments and Qt drops those it is not asked for.
    template <typename Signal>
    Emissions(AppLanguageController* controller, Signal signal)
    {
        // The lambda holds this, so a counter has to stay where it was made and must outlast the
        // last emission. Only emissions after this connect are counted.
        QObject::connect(controller, signal, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

// The key has to be the one writeTable() writes. The German and Portuguese tables differ from the
// text given here, so a lookup that yields "Hallo" or "Olá" must have found its table.
constexpr UIString kGreeting { u"test.greeting", u"Hello" };

// A bundle shipping en, de and pt-BR, each with one translated text, and a
// system whose locale and preferred languages the test sets.
class AppLanguageControllerTest : public ::testing::Test {
protected:
    // A fatal failure here, also one inside writeTable(), keeps GoogleTest from running the test
    // body, so no test starts on a folder that could not be filled.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        writeTable(QStringLiteral("en"), QStringLiteral("Hello"));
        writeTable(QStringLiteral("de"), QStringLiteral("Hallo"));
        writeTable(QStringLiteral("pt-BR"), QStringLiteral("Olá"));
    }

    void writeTable(const QString& localization, const QString& greeting)
    {
        // QFile::open() creates a file but not its folder, so the language's folder has to exist
        // first.
        ASSERT_TRUE(QDir(folder.path()).mkpath(localization));
        QFile file(folder.path() + u'/' + localization + QStringLiteral("/Localizable.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The greeting goes into the JSON as it is, so a text with a quote or a backslash would
        // have to be escaped by the caller. The file is flushed and closed when it leaves scope,
        // before a controller reads the folder.
        file.write(QStringLiteral("{\"test.greeting\": \"%1\"}").arg(greeting).toUtf8());
    }

    std::unique_ptr<AppLanguageController> make()
    {
        // The lambdas capture the fixture and read its members at each call, not their values at
        // this moment. That is how a test can change systemLocale and have the same controller see
        // it on apply().
        return std::make_unique<AppLanguageController>(store, LocalizationBundle { folder.path(), QStringLiteral("en") },
            QStringList { QStringLiteral("Localizable") }, [this] { return systemLocale; },
            [this] { return preferences; },
            [this](const std::optional<QStringList>& languages) {
                // Records the write, then passes the same value to the writer that
                // appleLanguagesIn() makes for the store. Tests can so check both how often the
                // override was written and what storedAppleLanguages() reads back.
                overrideWrites.push_back(languages);
                AppLanguageController::appleLanguagesIn(store)(languages);
            });
    }

    // Reads the store directly and not through the controller, so that a stored text can be told
    // from the choice made of it. A missing value and one that is not a string both give nullopt.
    std::optional<QString> storedChoice() const
    {
        const std::optional<SettingsValue> value = store.storedValue(SettingKeys::appLanguage.name);
        return value && value->stringValue() ? std::optional<QString>(*value->stringValue()) : std::nullopt;
    }

    QTemporaryDir folder;
    InMemorySettingsStore store;
    Locale systemLocale { QStringLiteral("de_CH") };
    QStringList preferences { QStringLiteral("de-CH"), QStringLiteral("en") };
    std::vector<std::optional<QStringList>> overrideWrites;
};

TEST_F(AppLanguageControllerTest, FollowingTheSystemLooksTextsUpInItsLanguageAndKeepsItsLocale)
{
    const auto controller = make();
    EXPECT_EQ(controller->choice(), std::nullopt);
    EXPECT_EQ(controller->locale(), systemLocale);
    // The preference "de-CH" has no table of its own and resolves to the shipped "de", while the
    // region CH is kept for the lookup locale.
    EXPECT_EQ(controller->lookupLocale().languageCode(), QStringLiteral("de"));
    EXPECT_EQ(controller->lookupLocale().regionCode(), QStringLiteral("CH"));
    EXPECT_EQ(controller->localizer()(kGreeting), QStringLiteral("Hallo"));
    EXPECT_EQ(controller->systemLanguage()->identifier, QStringLiteral("de"));
    EXPECT_EQ(controller->generation(), 0);
    EXPECT_TRUE(overrideWrites.empty()) << "construction writes no override";
}

TEST_F(AppLanguageControllerTest, StoredChoiceIsNormalisedInMemoryOnly)
{
    // Stored before make(), in a spelling that differs from the shipped "pt-BR" in case and
    // separator.
    store.set(std::optional<QString>(QStringLiteral("pt_br")), SettingKeys::appLanguage);
    const auto controller = make();
    EXPECT_EQ(controller->choice(), QStringLiteral("pt-BR"));
    EXPECT_EQ(controller->localizer()(kGreeting), QStringLiteral("Olá"));
    // The language comes from the choice and the region from the system: "pt-BR" under "de_CH"
    // gives "pt_CH", not "pt_BR".
    EXPECT_EQ(controller->locale().identifier(), QStringLiteral("pt_CH")) << "the system's region stays";
    EXPECT_EQ(storedChoice(), QStringLiteral("pt_br"));
    EXPECT_TRUE(overrideWrites.empty());
}

TEST_F(AppLanguageControllerTest, StoredChoiceNoLongerShippedFollowsTheSystemButStaysStored)
{
    store.set(std::optional<QString>(QStringLiteral("fr")), SettingKeys::appLanguage);
    const auto controller = make();
    EXPECT_EQ(controller->choice(), std::nullopt);
    EXPECT_EQ(controller->localizer()(kGreeting), QStringLiteral("Hallo"));
    // The unusable value is ignored but not erased, so reading a choice never costs the user the
    // stored setting.
    EXPECT_EQ(storedChoice(), QStringLiteral("fr"));
}

TEST_F(AppLanguageControllerTest, ChoosingTheLanguageInForceRewritesButDoesNotApply)
{
    const auto controller = make();
    ASSERT_TRUE(controller->choose(QStringLiteral("de")));
    EXPECT_EQ(controller->generation(), 1);

    // Takes the setting away without telling the controller and forgets the first override write,
    // so that whatever is found below was written by the second choose().
    store.setStoredValue(std::nullopt, SettingKeys::appLanguage.name);
    overrideWrites.clear();
    Emissions localizerChanges(controller.get(), &AppLanguageController::localizerChanged);
    // "DE" is normalised to "de", which is already in force. The call returns false, yet it writes
    // the setting and the override again; the generation stays at 1 and no localizer is announced.
    EXPECT_FALSE(controller->choose(QStringLiteral("DE")));
    EXPECT_EQ(storedChoice(), QStringLiteral("de"));
    ASSERT_EQ(overrideWrites.size(), 1u);
    EXPECT_EQ(overrideWrites[0], QStringList { QStringLiteral("de") });
    EXPECT_EQ(controller->generation(), 1);
    EXPECT_EQ(localizerChanges.count(), 0);
}

TEST_F(AppLanguageControllerTest, ChoosingTheSystemAgainRemovesTheSettingAndTheOverride)
{
    // With an English system, going back to it must change the greeting from "Olá" to "Hello".
    preferences = { QStringLiteral("en-US") };
    systemLocale = Locale(QStringLiteral("en_US"));
    const auto controller = make();
    ASSERT_TRUE(controller->choose(QStringLiteral("pt-BR")));
    EXPECT_EQ(AppLanguageController::storedAppleLanguages(store), QStringList { QStringLiteral("pt-BR") });
    EXPECT_EQ(controller->localizer()(kGreeting), QStringLiteral("Olá"));

    // Connected after the first choose(), so it counts only the return to the system, whereas the
    // generation has counted both steps and stands at 2.
    Emissions choiceChanges(controller.get(), &AppLanguageController::choiceChanged);
    EXPECT_TRUE(controller->choose(std::nullopt));
    EXPECT_EQ(controller->choice(), std::nullopt);
    EXPECT_EQ(storedChoice(), std::nullopt);
    EXPECT_EQ(AppLanguageController::storedAppleLanguages(store), std::nullopt);
    EXPECT_EQ(controller->localizer()(kGreeting), QStringLiteral("Hello"));
    EXPECT_EQ(controller->generation(), 2);
    EXPECT_EQ(choiceChanges.count(), 1);
}

TEST_F(AppLanguageControllerTest, ChoosingAnUnshippedLanguageWhileFollowingChangesNothing)
{
    store.set(std::optional<QString>(QStringLiteral("fr")), SettingKeys::appLanguage);
    const auto controller = make();
    // The second identifier is an optional that holds a default-made QString, which is not the
    // same as nullopt, the request to follow the system.
    for (const std::optional<QString>& identifier :
        { std::optional<QString>(QStringLiteral("es")), std::optional<QString>(QString()) }) {
        EXPECT_FALSE(controller->choose(identifier));
        // The first pass already removes the stored "fr". What does not change is the choice in
        // force, which was nullopt from the start, hence the false result and the generation of 0.
        EXPECT_EQ(storedChoice(), std::nullopt);
        EXPECT_EQ(AppLanguageController::storedAppleLanguages(store), std::nullopt);
    }
    EXPECT_EQ(controller->generation(), 0);
}

TEST_F(AppLanguageControllerTest, NoShippedLanguageMatchingThePreferencesLooksUpTheFirstShipped)
{
    // "ja" matches none of the three tables. The system locale is still "de_CH", so the English
    // result also shows that the texts follow the preferences and not the locale.
    preferences = { QStringLiteral("ja") };
    const auto controller = make();
    EXPECT_EQ(controller->lookupLocale().languageCode(), QStringLiteral("en"));
    EXPECT_EQ(controller->localizer()(kGreeting), QStringLiteral("Hello"));
}

TEST_F(AppLanguageControllerTest, ApplyAfterAnUnchangedSystemReplacesOnlyTheLocalizer)
{
    const auto controller = make();
    Emissions localeChanges(controller.get(), &AppLanguageController::localeChanged);
    Emissions lookupChanges(controller.get(), &AppLanguageController::lookupLocaleChanged);
    Emissions localizerChanges(controller.get(), &AppLanguageController::localizerChanged);
    // Nothing in the system has changed, so both locales compare equal and stay silent; the
    // localizer is replaced and the generation raised all the same.
    controller->apply();
    EXPECT_EQ(localeChanges.count(), 0);
    EXPECT_EQ(lookupChanges.count(), 0);
    EXPECT_EQ(localizerChanges.count(), 1);
    EXPECT_EQ(controller->generation(), 1);

    // Only the region differs from "de_CH", and that is enough to announce both locales, as the
    // lookup locale carries the region too.
    systemLocale = Locale(QStringLiteral("de_AT"));
    controller->apply();
    EXPECT_EQ(localeChanges.count(), 1);
    EXPECT_EQ(lookupChanges.count(), 1);
    EXPECT_EQ(controller->lookupLocale().regionCode(), QStringLiteral("AT"));
}

// A session under LANG=C.UTF-8: English texts, and figures grouped as
// English groups them, so that a count reads as the badges' titles do.
TEST_F(AppLanguageControllerTest, ACOrPosixSessionFormatsAsAmericanEnglish)
{
    for (const char* system : { "C", "POSIX", "en_US_POSIX" }) {
        systemLocale = Locale(QString::fromLatin1(system));
        preferences = { QStringLiteral("C") };
        // A new controller for each name, because the members set above are read when it is made.
        auto controller = make();
        EXPECT_EQ(controller->locale().identifier(), QStringLiteral("en_US")) << system;
        EXPECT_EQ(controller->locale().groupingSeparator(), QStringLiteral(",")) << system;
        EXPECT_EQ(controller->localizer()(kGreeting), QStringLiteral("Hello")) << system;
    }
    systemLocale = Locale(QStringLiteral("de_CH"));
    EXPECT_EQ(make()->locale().identifier(), QStringLiteral("de_CH")) << "a named locale is kept";
}

} // namespace
