// Interface texts: singular choice, localizers (defaults, pseudo, the shipped
// translation tables) and spoken distances.
#include "StridelogUI/Foundation/StoreHealthStrings.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include "StridelogFeatures/Settings/AppLanguages.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogFeatures/Texts/ReleaseNotes.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include "TestSupport/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace stridelog;

namespace {

// A counted format with its own singular form, which most checks in the first two tests go
// through. The %lld slot takes the count, so copyText({}, 2) gives "2 clicks" and copyText({}, 1)
// gives "1 click".
constexpr UIString clicks { u"test.clicks", u"%lld clicks", UIString::Singular { u"%lld click" } };
// Has no singular, so a count of 1 must still fill the one format there is and read "1 items".
constexpr UIString plain { u"test.plain", u"%lld items" };

// The checks read defaultValue straight from copyText, so no translation table plays a part here:
// what is tested is how the count picks the form and fills the slot.
TEST(UIString, SingularOnlyForExactlyOne)
{
    // One is the count that selects the singular; zero takes the plural in English, so the next
    // line expects "0 clicks" and not "0 click".
    EXPECT_EQ(clicks.copyText({}, 1).defaultValue, QStringLiteral("1 click"));
    EXPECT_EQ(clicks.copyText({}, 0).defaultValue, QStringLiteral("0 clicks"));
    EXPECT_EQ(clicks.copyText({}, 2).defaultValue, QStringLiteral("2 clicks"));
    // English's plural rules, not the last digit: 21 and 101 are plural.
    EXPECT_EQ(clicks.copyText({}, 21).defaultValue, QStringLiteral("21 clicks"));
    EXPECT_EQ(clicks.copyText({}, 101).defaultValue, QStringLiteral("101 clicks"));
    // With no count given the %lld slot is filled with 0, so the result equals that for an
    // explicit count of 0.
    EXPECT_EQ(clicks.copyText({}).defaultValue, QStringLiteral("0 clicks"));
    // The key must not depend on the form chosen, because a translation table holds a counted text
    // under one key, with its plural forms as an object beneath it.
    EXPECT_EQ(clicks.copyText({}, 1).key, QStringLiteral("test.clicks")) << "one key for both forms";
    EXPECT_EQ(plain.copyText({}, 1).defaultValue, QStringLiteral("1 items"));
    EXPECT_TRUE(clicks.hasSingular());
    EXPECT_FALSE(plain.hasSingular());
    // This format has three slots, two for text and one for a number. Filled with nothing, the
    // text slots become empty and the number slot becomes 0, which leaves " lifetime, 0% of " with
    // its outer spaces intact.
    EXPECT_EQ(UIStrings::Widgets::widgetLargeTripPercent.copyText().defaultValue, QStringLiteral(" lifetime, 0% of "))
        << "the plain entry's default is its format filled with nothing";
}

// Each of the three values has the same key and plural format, so the singular is the one part
// that can tell them apart. An equality that stopped at key and format would call them the same.
TEST(UIString, EqualityAndHashCoverTheSingular)
{
    // Differs from clicks by a single letter in the singular, so the comparison has to read the
    // singular's text and not just whether there is one.
    constexpr UIString withOther { u"test.clicks", u"%lld clicks", UIString::Singular { u"%lld clicky" } };
    constexpr UIString without { u"test.clicks", u"%lld clicks" };
    EXPECT_EQ(clicks, clicks);
    EXPECT_FALSE(clicks == withOther);
    EXPECT_FALSE(clicks == without);
    // A hash container would still work if two unequal values shared a hash, so this asks for more
    // than correctness needs: it shows that having a singular changes the hash. The hash of
    // withOther is not compared.
    EXPECT_NE(qHash(clicks), qHash(without));
}

// Arguments are passed as strings in slot order, numbers included, and the count comes separately
// as the third parameter. The texts expected here are the catalogue's own English.
TEST(Localizer, DefaultsShowTheFilledEnglishText)
{
    const Localizer english = Localizer::defaults();
    // "40" fills the first slot and "Paris" the second; the word "percent" belongs to the format,
    // so callers pass the bare number.
    EXPECT_EQ(english(UIStrings::Common::progressA11y, { QStringLiteral("40"), QStringLiteral("Paris") }),
        QStringLiteral("40 percent of the way to Paris"));
    EXPECT_EQ(english(UIStrings::Widgets::widgetLargeTripPercent, { QStringLiteral("812 km"), QStringLiteral("42"),
                                                                QStringLiteral("Rome") }),
        QStringLiteral("812 km lifetime, 42% of Rome"));
    // No arguments are listed: the count alone both picks the form and fills the number slot.
    EXPECT_EQ(english(UIStrings::Common::clicksSpoken, {}, 1), QStringLiteral("1 click"));
    // This text reads the same after the number for one and for several, so the counts 1 and 3
    // should differ in the digit alone.
    EXPECT_EQ(english(UIStrings::Today::displaysConnected, {}, 1), QStringLiteral("1 connected"));
    EXPECT_EQ(english(UIStrings::Today::displaysConnected, {}, 3), QStringLiteral("3 connected"));
    EXPECT_EQ(english(UIStrings::Popover::pausedDetail), QStringLiteral("Nothing is counted while paused."));
    // The week card's name also names its exported image.
    EXPECT_EQ(english(UIStrings::Share::savePanelFilename, { english(UIStrings::Share::cardWeek) }),
        QStringLiteral("Stridelog This Week"));
}

// Every share card's footer says the same in the catalogue, in the cards'
// own model and, translated, in German: for this desktop, beside the name.
TEST(Localizer, TheCardFooterIsOneTextForEveryCard)
{
    const Localizer english = Localizer::defaults();
    EXPECT_EQ(english(UIStrings::Share::cardFooter), QStringLiteral("for Linux"));
    // Comparing the keys ties the card model to the catalogue entry, so both find the same
    // translation. The next line compares the shown text as well, since two texts could share a
    // key and still carry different English defaults.
    EXPECT_EQ(ShareCardModel::footerText().key, UIStrings::Share::cardFooter.key());
    EXPECT_EQ(english.resolve(ShareCardModel::footerText()), english(UIStrings::Share::cardFooter));
    // The German check goes through the application's shipped tables, unlike the defaults
    // localizer above, so it fails if the footer's translation goes missing and English shows
    // instead.
    const Localizer german = Localizer::application(Locale(QStringLiteral("de_DE")));
    EXPECT_EQ(german(UIStrings::Share::cardFooter), QStringLiteral("für Linux"));
}

// The pseudo localizer wraps another localizer and alters what that one returns, which makes texts
// that bypass localization stand out on screen.
TEST(Localizer, PseudoWrapsEveryText)
{
    const Localizer pseudo = Localizer::pseudo(Localizer::defaults());
    // "OK" becomes "ŐK·" inside square brackets: the O gains an accent, the K stays as it is, and
    // one dot is added at the end.
    EXPECT_EQ(pseudo(UIStrings::Common::buttonOk), QStringLiteral("[ŐK·]"));
    // A text that resolves to nothing must stay empty. If it were wrapped too, a place meant to be
    // blank would show a pair of brackets.
    EXPECT_EQ(pseudo.resolve(CopyText { QStringLiteral("x"), {}, std::nullopt, QString() }), QString());
}

// One language's expected texts: an uncounted sentence, then the same counted text for 1 and for
// 20. A language with no shipped table is given the English texts, since that is what the fallback
// shows.
struct ShippedRow {
    // Written with an underscore because it also becomes the test's name, and GoogleTest accepts
    // just letters, digits and underscores there. "de-DE" would not be a valid name.
    const char* locale;
    QString pausedDetail;
    QString oneClick;
    QString manyClicks;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ShippedRow. Without it a failing row would be printed as raw bytes instead of its locale.
void PrintTo(const ShippedRow& row, std::ostream* os) { *os << row.locale; }

class ShippedTables : public ::testing::TestWithParam<ShippedRow> { };

// Runs once per row below. It asks for an uncounted text, both forms of a counted one and a text
// that has to fall back, so a row covers table lookup, plural choice and fallback for its
// language.
TEST_P(ShippedTables, TranslateOrFallBackToEnglish)
{
    const Localizer localizer = Localizer::application(Locale(QString::fromLatin1(GetParam().locale)));
    EXPECT_EQ(localizer(UIStrings::Popover::pausedDetail), GetParam().pausedDetail);
    EXPECT_EQ(localizer(UIStrings::Common::clicksSpoken, {}, 1), GetParam().oneClick);
    // Twenty is chosen by Romanian's rules, where 2 to 19 take "clicuri" and 20 takes "de
    // clicuri". A count such as 2 would not reach that form, while for German or French it would
    // make no difference.
    EXPECT_EQ(localizer(UIStrings::Common::clicksSpoken, {}, 20), GetParam().manyClicks);
    // A key no table has shows the catalogue's English, filled the same way.
    EXPECT_EQ(localizer(UIStrings::Lifetime::rulerYou, { QStringLiteral("3 km") }), QStringLiteral("You, 3 km"));
}

// Japanese uses one wording for both counts and changes just the number. Brazilian Portuguese has
// no shipped table, so its row repeats the English texts and proves that an unsupported locale
// ends in English, not in bare keys. The lambda names each test by its locale, which therefore
// must not occur twice.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedTables,
    ::testing::Values(ShippedRow { "en_US", QStringLiteral("Nothing is counted while paused."),
                          QStringLiteral("1 click"), QStringLiteral("20 clicks") },
        ShippedRow { "de_DE", QStringLiteral("Während der Pause wird nichts gezählt."), QStringLiteral("1 Klick"),
            QStringLiteral("20 Klicks") },
        ShippedRow { "fr_FR", QStringLiteral("Rien n’est compté pendant la pause."), QStringLiteral("1 clic"),
            QStringLiteral("20 clics") },
        ShippedRow { "ro_RO", QStringLiteral("Nu se numără nimic în timpul pauzei."), QStringLiteral("1 clic"),
            QStringLiteral("20 de clicuri") },
        ShippedRow { "ja_JP", QStringLiteral("一時停止中は何もカウントされません。"), QStringLiteral("1回のクリック"),
            QStringLiteral("20回のクリック") },
        ShippedRow { "pt_BR", QStringLiteral("Nothing is counted while paused."), QStringLiteral("1 click"),
            QStringLiteral("20 clicks") }),
    [](const auto& info) { return std::string(info.param.locale); });

// Fallback works by key and not by table, so a regional table need not repeat the texts it shares
// with English.
TEST(Localizer, BritishEnglishFallsBackToEnglishPerKey)
{
    // One localizer serves both lookups: "travelled" has the British spelling, while "Cancel"
    // reads the same as the English expected for an unknown language further down.
    const Localizer british = Localizer::application(Locale(QStringLiteral("en_GB")));
    EXPECT_EQ(british(UIStrings::Onboarding::welcome2A11y, { QStringLiteral("3 m"), QStringLiteral("x") }),
        QStringLiteral("Example: the pointer travelled 3 m, x."));
    EXPECT_EQ(british(UIStrings::Common::buttonCancel), QStringLiteral("Cancel"));
}

// Standalone takes a list of preferred languages instead of a Locale, written with hyphens, and
// matches it against the languages that ship.
TEST(Localizer, StandalonePicksAShippedLanguageOrEnglish)
{
    // No Austrian table ships, so de-AT has to settle on the plain German one.
    EXPECT_EQ(Localizer::standalone(QStringList { QStringLiteral("de-AT") })(UIStrings::Common::buttonCancel),
        QStringLiteral("Abbrechen"));
    // An unknown first preference must be passed over and not end the search: zz matches nothing,
    // then fr-CA settles on French.
    EXPECT_EQ(Localizer::standalone(QStringList { QStringLiteral("zz"), QStringLiteral("fr-CA") })(
                  UIStrings::Common::buttonCancel),
        QStringLiteral("Annuler"));
    // When the list runs out without a match the result is English.
    EXPECT_EQ(Localizer::standalone(QStringList { QStringLiteral("zz") })(UIStrings::Common::buttonCancel),
        QStringLiteral("Cancel"));
}

TEST(Localizer, ShipsTheEightInterfaceLanguages)
{
    // The identifiers are gathered into a list, not a set, so the comparison below checks their
    // order as well as which languages ship. Adding, dropping or moving a language means changing
    // the expected list too.
    QStringList identifiers;
    for (const AppLanguage& language : AppLanguages::shipped(Localizer::applicationBundle()))
        identifiers.append(language.identifier);
    EXPECT_EQ(identifiers,
        (QStringList { QStringLiteral("en"), QStringLiteral("en-GB"), QStringLiteral("de"), QStringLiteral("es"),
            QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("ro"), QStringLiteral("ja") }));
}

// Every shipped translation names a catalogue key and takes the same
// arguments as its English text, so no language drops or invents a value.
TEST(Localizer, ShippedTranslationsMatchTheCatalogue)
{
    // Maps each key to its entry so a table's keys can be looked up directly. The pointers are
    // borrowed from the catalogue. A repeated key would silently replace the earlier entry here;
    // CatalogueKeysAreUniqueAndWellFormed is the test that rules that out.
    QHash<QString, const UIString*> catalogue;
    for (const UIString* entry : UIStrings::all())
        catalogue.insert(entry->key(), entry);
    const LocalizationBundle bundle = Localizer::applicationBundle();
    int translated = 0;
    for (const QString& language : bundle.localizations()) {
        // The path is an optional, dereferenced at once because the language name comes from this
        // same bundle's list of localizations.
        QFile file(*bundle.localizationPath(language) + QStringLiteral("/Localizable.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        // Invalid JSON yields a null document, which is not an object either, so this stops on a
        // broken file as well as on one with the wrong top level.
        ASSERT_TRUE(document.isObject()) << language.toStdString();
        const QJsonObject table = document.object();
        for (auto it = table.begin(); it != table.end(); ++it) {
            // The loop runs through many keys in several files, and without the trace a failure
            // would not tell which language and key it belongs to.
            SCOPED_TRACE(QString(language + u' ' + it.key()).toStdString());
            // QHash returns a null pointer for a key it does not hold. The assertion that follows
            // must come before entry->format(), and it ends the whole test at the first unknown
            // key.
            const UIString* entry = catalogue.value(it.key());
            ASSERT_NE(entry, nullptr) << "no such key";
            // A table value is either a plain string or an object of plural forms. For an object
            // the "other" form stands for the text. If "other" is missing the text becomes empty,
            // has no slots, and fails below whenever the English has some.
            const QString text = it.value().isObject() ? it.value().toObject().value(QStringLiteral("other")).toString()
                                                       : it.value().toString();
            // Slots are compared as a map from position to kind, so word order is free. A
            // translation "%2$@: %1$@" matches an English "%1$@ of %2$@", but one that leaves out
            // %2$@ does not.
            EXPECT_EQ(CopyFormat::slots(text), CopyFormat::slots(entry->format()));
            ++translated;
        }
    }
    // Guards against passing on nothing: with no languages or empty tables the loops above would
    // run through without a single check. The count is summed over all the languages.
    EXPECT_GT(translated, 200);
}

// Every text the main window, its toolbar and sidebar, its data pages, the
// popover, the tray menu, the keyboard views and the hidden-icon hint show has
// a German entry of its own, so a German desktop never meets an English word
// there. Texts that read the same in both
// languages ("OK", the app's name, bare argument lists) still get an entry, so
// a missing key is always a fault and never a look-alike.
struct ShownTextsRow {
    // Serves as the row's test name, so it must be unique among the rows and hold just letters,
    // digits or underscores.
    const char* place;
    // Pointers to catalogue entries, which the row does not own. Nothing links the list to the
    // page itself, so a text newly shown there has to be added by hand to be covered.
    std::vector<const UIString*> texts;
};
void PrintTo(const ShownTextsRow& row, std::ostream* os) { *os << row.place; }

class GermanShownTexts : public ::testing::TestWithParam<ShownTextsRow> { };

namespace K = UIStrings::Keyboard;

// Looks at German from two sides: the raw table shows whether an entry exists, the localizer what
// a user would read. The localizer alone could not reveal a missing entry, because it would
// quietly answer in English.
TEST_P(GermanShownTexts, EveryShownKeyHasAGermanEntry)
{
    const LocalizationBundle bundle = Localizer::applicationBundle();
    const std::optional<QString> folder = bundle.localizationPath(QStringLiteral("de"));
    // Stops here if there is no German folder, since the next line dereferences the path.
    ASSERT_TRUE(folder.has_value());
    QFile file(*folder + QStringLiteral("/Localizable.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A file that does not parse gives an empty object, so the contains check then fails for each
    // text in the row.
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    const Localizer german = Localizer::application(Locale(QStringLiteral("de_DE")));
    for (const UIString* text : GetParam().texts) {
        SCOPED_TRACE(text->key().toStdString());
        EXPECT_TRUE(table.contains(text->key())) << "no German text";
        // The same two arguments and count go to each text, whatever slots it has. The wording is
        // not compared; the checks that follow ask just that something other than the bare key or
        // an empty string comes out.
        const QString shown = german(*text, { QStringLiteral("A"), QStringLiteral("B") }, 2);
        EXPECT_NE(shown, text->key());
        EXPECT_FALSE(shown.isEmpty());
        // A plain string would still be found and shown, but with the same words for 1 and for 2.
        // Requiring an object makes the table spell out its plural forms.
        if (text->hasSingular()) {
            EXPECT_TRUE(table.value(text->key()).isObject()) << "a counted text needs both German forms";
        }
    }
}

// One row per place in the interface. A text shown in several places may stand in several rows, as
// toolbarToday does under Toolbar and History; it is then checked once for each, and a failure
// names the place.
INSTANTIATE_TEST_SUITE_P(Places, GermanShownTexts,
    ::testing::Values(
        ShownTextsRow { "StoreHealth",
            { &UIStrings::Popover::notFile, &UIStrings::Errors::storeSalvagedLeftOutMessage,
                &UIStrings::Errors::storeUnsavedTitle, &UIStrings::Errors::storeUnsavedMessage,
                &UIStrings::Errors::storeUnsavedInMemoryMessage, &UIStrings::Errors::storeInMemoryMessage,
                &UIStrings::Errors::storeFolderNotWritableMessage } },
        ShownTextsRow { "Toolbar",
            { &UIStrings::Window::toolbarPreviousDay, &UIStrings::Window::toolbarNextDay,
                &UIStrings::Window::toolbarToday, &UIStrings::Window::toolbarShare,
                &UIStrings::Window::toolbarSubtitleHeatmap, &UIStrings::Common::since,
                &UIStrings::Common::sinceToday, &UIStrings::HeatMap::periodToday, &UIStrings::HeatMap::periodLast7,
                &UIStrings::HeatMap::periodLast30, &UIStrings::HeatMap::periodChooseDay,
                &UIStrings::Scroll::title, &UIStrings::Lifetime::title, &UIStrings::Settings::aboutJourney } },
        ShownTextsRow { "Sidebar",
            { &UIStrings::Window::sidebarA11y, &UIStrings::Window::sidebarToday,
                &UIStrings::Window::sidebarHistory, &UIStrings::Window::sidebarHeatMap,
                &UIStrings::Window::sidebarScroll, &UIStrings::Window::sidebarLifetime,
                &UIStrings::Window::sidebarWidgets, &UIStrings::Window::sidebarSettings,
                &UIStrings::Window::sidebarFeedback, &UIStrings::Window::sidebarValueA11y,
                &UIStrings::Window::sidebarFeedbackUnread } },
        ShownTextsRow { "Popover",
            { &UIStrings::Popover::header, &UIStrings::Popover::firstRun, &UIStrings::Popover::pausedDetail,
                &UIStrings::Popover::tileScrollA11y, &UIStrings::Popover::tileClicksA11y,
                &UIStrings::Common::sessions, &UIStrings::Common::labelLast7Days,
                &UIStrings::Common::progressToGo, &UIStrings::Common::inputDistance,
                &UIStrings::Common::inputClicks, &UIStrings::Common::inputScroll } },
        ShownTextsRow { "TrayMenu",
            { &UIStrings::Popover::open, &UIStrings::Popover::pauseButton, &UIStrings::Popover::pauseHour,
                &UIStrings::Popover::pauseTomorrow, &UIStrings::Popover::pauseResume,
                &UIStrings::Popover::settingsMenu, &UIStrings::Popover::helpMenu, &UIStrings::Popover::quitHelp,
                &UIStrings::Common::buttonResume, &UIStrings::MenuBar::help, &UIStrings::MenuBar::a11yDistance,
                &UIStrings::MenuBar::a11yClicks, &UIStrings::MenuBar::a11yScroll,
                &UIStrings::MenuBar::a11yPaused, &UIStrings::Common::clicksSpoken } },
        ShownTextsRow { "TodayPage",
            { &UIStrings::Today::heroA11y, &UIStrings::Today::heroA11yEmpty, &UIStrings::Today::heroA11yDistance,
                &UIStrings::Today::heroA11yDay, &UIStrings::Today::heroA11yDayDistance,
                &UIStrings::Today::displayA11y, &UIStrings::Today::displayRowA11y, &UIStrings::Today::hourlyTitle,
                &UIStrings::Today::chartEmpty, &UIStrings::Today::rulerStart, &UIStrings::Today::displaysTitle,
                &UIStrings::Today::displaysConnected, &UIStrings::Today::miniA11y, &UIStrings::Common::progressNext,
                &UIStrings::Common::progressA11y, &UIStrings::Common::comparisonSpoken,
                &UIStrings::Common::clickLeft, &UIStrings::Common::clickRight, &UIStrings::Common::clickOther,
                &UIStrings::Charts::asideBusiestHour, &UIStrings::Charts::summaryHour,
                &UIStrings::Charts::summaryHourEmpty, &UIStrings::Charts::descriptorTitle,
                &UIStrings::Charts::axisHour, &UIStrings::Charts::axisYDistance, &UIStrings::HeatMap::displayA11y } },
        ShownTextsRow { "ScrollPage",
            { &UIStrings::Scroll::heroA11y, &UIStrings::Scroll::comparison, &UIStrings::Scroll::factSessions,
                &UIStrings::Scroll::factLongest, &UIStrings::Scroll::hourlyTitle, &UIStrings::Scroll::pagesHelpMetric,
                &UIStrings::Scroll::pagesHelpImperial, &UIStrings::Common::pagesSpoken,
                &UIStrings::Charts::axisYScroll, &UIStrings::Charts::summaryWeek7,
                &UIStrings::Charts::summaryWeek7Empty } },
        ShownTextsRow { "LifetimePage",
            { &UIStrings::Lifetime::heroA11y, &UIStrings::Trips::furtherSpoken, &UIStrings::Trips::percentSpoken,
                &UIStrings::Lifetime::tripToGo, &UIStrings::Lifetime::tripA11y, &UIStrings::Lifetime::tripThen,
                &UIStrings::Common::valueOff, &UIStrings::Lifetime::factDaysTitle, &UIStrings::Lifetime::monthsTitle,
                &UIStrings::Lifetime::monthsSince } },
        ShownTextsRow { "WidgetsPage",
            { &UIStrings::Widgets::widgetsStageHeadline, &UIStrings::Widgets::widgetsStageSubline,
                &UIStrings::Widgets::widgetsSizeSmall, &UIStrings::Widgets::widgetsSizeMedium,
                &UIStrings::Widgets::widgetsSizeLarge, &UIStrings::Widgets::widgetsSizeSmallDetail,
                &UIStrings::Widgets::widgetsSizeMediumDetail, &UIStrings::Widgets::widgetsSizeLargeDetail,
                &UIStrings::Widgets::widgetsPreviewA11y, &UIStrings::Widgets::widgetsAddHeader,
                &UIStrings::Widgets::widgetsAddDesktopTitle, &UIStrings::Widgets::widgetsAddDesktopStep1,
                &UIStrings::Widgets::widgetsAddDesktopStep2, &UIStrings::Widgets::widgetsAddDesktopStep3,
                &UIStrings::Widgets::widgetsAddDesktopStep4, &UIStrings::Widgets::widgetsAddNcTitle,
                &UIStrings::Widgets::widgetsAddNcStep1, &UIStrings::Widgets::widgetsAddNcStep2,
                &UIStrings::Widgets::widgetsAddNcStep3, &UIStrings::Widgets::widgetsAddNcStep4,
                &UIStrings::Widgets::widgetsRefreshNote } },
        ShownTextsRow { "Keyboard",
            { &K::menuBarSpoken, &K::keyPressesSpoken, &K::typedPagesApprox, &K::typedPagesSpoken,
                &K::keysNoun, &K::historySince, &K::lifetimeSince, &K::sidebarTab, &K::tabTitle,
                &K::settingsTab, &K::settingsHeadline, &K::settingsSubline, &K::menuBarChoice,
                &K::inputKeys, &K::historyOffTitle, &K::historyOffBody, &K::recordMostKeys,
                &K::recordKeysOff, &K::chartAxisKeys, &K::lifetimeOff, &K::revokedNotice,
                &K::secureInputNotice, &K::widgetsMediumDetail, &K::consentA11y, &K::consentTitle,
                &K::consentLede, &K::consentLedeAgain, &K::consentCounted, &K::consentNever,
                &K::consentLocal, &K::consentNext, &K::consentWhere, &K::consentPath, &K::consentTurnOn,
                &K::consentTurnOnHelp, &K::consentNotNowHelp, &K::consentFootnote, &K::guidePermission,
                &K::guideTitle, &K::guideReason, &K::guideStepFind, &K::guideStepSwitch,
                &K::guideStepPassword, &K::guideStepA11y, &K::guideDragCaption, &K::guideDragA11y,
                &K::guideDragHint, &K::guidePlus, &K::guideShowInFinder, &K::guideOpenPane,
                &K::guideChecking, &K::guideDoneTitle, &K::guideDoneBody, &K::guideClose, &K::guideA11y,
                &K::keepTitle, &K::keepMessage, &K::keepKeep, &K::keepDelete, &K::deleteTitle,
                &K::deleteMessage, &K::deleteConfirm, &K::deleteFailedTitle, &K::deleteFailedMessage,
                &K::deniedTitle, &K::deniedBody, &K::deniedHint, &K::deniedTurnOff, &K::revokedTitle,
                &K::revokedBody, &K::rowTitle, &K::offFootnote, &K::requestingBody,
                &K::settingsRowTitle, &K::rowSub, &K::inputMonitoring, &K::statusNotRequested,
                &K::statusWaiting, &K::statusOff, &K::statusSecure, &K::statusAllowed, &K::removeHint,
                &K::sectionCounted, &K::sectionCounts, &K::secureFields, &K::deleteRowTitle,
                &K::countsEmpty, &K::countsSub, &K::deleteButton, &K::heroA11y, &K::typedPagesHelp,
                &K::switchA11y, &K::statusAllowedLine, &K::secureTitle, &K::secureBody, &K::offTitle,
                &K::offBody, &K::offButton, &K::requestingTitle, &K::requestingA11y, &K::chartTitle,
                &K::firstCountsHint, &K::tileA11y, &K::tilePausedValue, &K::tilePausedA11y,
                &K::tileOffA11y, &K::tileOffSub, &K::tileOffHelp, &K::tileDeniedA11y, &K::boxPaused,
                &K::boxOffBody, &K::boxOffButton,
                &UIStrings::Common::buttonOpenSystemSettings } },
        ShownTextsRow { "HiddenIconHint",
            { &UIStrings::Errors::hintIconTitle, &UIStrings::Errors::hintIconMessage,
                &UIStrings::Errors::hintIconShowIconOnly, &UIStrings::Common::buttonOk } },
        ShownTextsRow { "History",
            { &UIStrings::History::periodA11y, &UIStrings::History::periodDay, &UIStrings::History::periodWeek, &UIStrings::History::periodMonth, &UIStrings::History::periodYear, &UIStrings::History::metricA11y, &UIStrings::History::navPreviousDay, &UIStrings::History::navPreviousWeek, &UIStrings::History::navPreviousMonth, &UIStrings::History::navPreviousYear, &UIStrings::History::navNextDay, &UIStrings::History::navNextWeek, &UIStrings::History::navNextMonth, &UIStrings::History::navNextYear, &UIStrings::History::totalA11y, &UIStrings::History::busiestHour, &UIStrings::History::recordsTitle, &UIStrings::History::recordsLongestDay, &UIStrings::History::recordsMostClicks, &UIStrings::History::recordsMostScroll, &UIStrings::History::recordsLongestScrollSession, &UIStrings::History::recordsBestWeek, &UIStrings::History::recordsWeekOf, &UIStrings::History::recordsNone, &UIStrings::History::recordA11y, &UIStrings::History::comparisonWeek, &UIStrings::History::comparisonMonth, &UIStrings::History::comparisonYear, &UIStrings::History::statDailyAverage, &UIStrings::History::statMonthlyAverage, &UIStrings::History::statBusiestHour, &UIStrings::History::statLongestDay, &UIStrings::History::statBusiestDay, &UIStrings::History::statBusiestMonth, &UIStrings::History::statPreviousDay, &UIStrings::History::statPreviousWeek, &UIStrings::History::statPreviousMonth, &UIStrings::History::statPreviousYear, &UIStrings::History::statChangeLess, &UIStrings::History::statChangeMore, &UIStrings::History::statChangeSame, &UIStrings::History::chartHour, &UIStrings::History::chartDay, &UIStrings::History::chartMonth, &UIStrings::History::chartAverage,
                &UIStrings::Charts::summaryHour, &UIStrings::Charts::summaryHourEmpty, &UIStrings::Charts::summaryDay, &UIStrings::Charts::summaryDayEmpty, &UIStrings::Charts::summaryMonth, &UIStrings::Charts::summaryMonthEmpty, &UIStrings::Charts::descriptorTitle, &UIStrings::Charts::axisHour, &UIStrings::Charts::axisDay, &UIStrings::Charts::axisMonth, &UIStrings::Charts::axisYDistance, &UIStrings::Charts::axisYScroll, &UIStrings::Charts::axisYClicks, &UIStrings::Charts::barA11y, &UIStrings::Charts::barA11yEmpty, &UIStrings::Charts::barA11yFuture,
                &UIStrings::Window::toolbarToday, &UIStrings::Window::toolbarThisWeek,
                &UIStrings::Window::toolbarThisMonth, &UIStrings::Window::toolbarThisYear,
                &UIStrings::Common::inputDistance, &UIStrings::Common::inputClicks, &UIStrings::Common::inputScroll } },
        ShownTextsRow { "MonthViews", { &UIStrings::MonthViews::notifyReachedSpare, &UIStrings::Challenges::foot, &UIStrings::MonthViews::monthDrumDone, &UIStrings::MonthViews::monthDrumDoneDetail, &UIStrings::MonthViews::monthDrumPending, &UIStrings::MonthViews::monthDrumPercent, &UIStrings::MonthViews::monthStampDone, &UIStrings::MonthViews::monthStampDoneDetail, &UIStrings::MonthViews::monthStampPending, &UIStrings::MonthViews::monthStampPendingDetail, &UIStrings::MonthViews::monthStampPendingNone, &UIStrings::MonthViews::monthDoneA11y, &UIStrings::MonthViews::monthDoneBody, &UIStrings::MonthViews::monthDoneBodyLastDay, &UIStrings::MonthViews::monthDoneStamp, &UIStrings::MonthViews::monthDoneStretch, &UIStrings::MonthViews::monthDoneTitle, &UIStrings::MonthViews::popoverA11y, &UIStrings::MonthViews::popoverKicker, &UIStrings::MonthViews::popoverKickerMany, &UIStrings::MonthViews::stampA11y, &UIStrings::MonthViews::stampA11yCollected, &UIStrings::MonthViews::stampA11yPending, &UIStrings::MonthViews::stampArtNo, &UIStrings::MonthViews::stampEyebrow, &UIStrings::MonthViews::stampNo, &UIStrings::MonthViews::stampYearCount, &UIStrings::MonthViews::stampYearTitle, &UIStrings::MonthViews::stampsEmpty, &UIStrings::MonthViews::yearSheetCount, &UIStrings::MonthViews::yearSheetFull, &UIStrings::MonthViews::yearSheetNote, &UIStrings::MonthViews::yearSheetTitle, &UIStrings::MonthViews::cardStatsDone, &UIStrings::MonthViews::cardStatsGoal, &UIStrings::MonthViews::cardStatsSpare, &UIStrings::MonthViews::cellNext, &UIStrings::MonthViews::comingIn, &UIStrings::MonthViews::encoreLabel, &UIStrings::MonthViews::encoreNote, &UIStrings::MonthViews::factsAhead, &UIStrings::MonthViews::factsDaysLeft, &UIStrings::MonthViews::factsDoneOn, &UIStrings::MonthViews::factsEvenSplit, &UIStrings::MonthViews::factsNotify, &UIStrings::MonthViews::factsSpare, &UIStrings::MonthViews::factsStretch, &UIStrings::MonthViews::factsToGo, &UIStrings::MonthViews::factsUnder, &UIStrings::MonthViews::goalChange, &UIStrings::MonthViews::goalDetail, &UIStrings::MonthViews::goalFieldA11y, &UIStrings::MonthViews::goalReached, &UIStrings::MonthViews::goalRemove, &UIStrings::MonthViews::goalSet, &UIStrings::MonthViews::goalTitle, &UIStrings::MonthViews::heroA11y, &UIStrings::MonthViews::heroKicker, &UIStrings::MonthViews::notifyActionShare, &UIStrings::MonthViews::partialNote, &UIStrings::MonthViews::phraseClicks, &UIStrings::MonthViews::phraseDays, &UIStrings::MonthViews::phraseMixed, &UIStrings::MonthViews::phrasePointer, &UIStrings::MonthViews::phraseScroll, &UIStrings::MonthViews::previewFirstStarts, &UIStrings::MonthViews::ruleDays, &UIStrings::MonthViews::ruleMixed, &UIStrings::MonthViews::spareDays, &UIStrings::MonthViews::stateCurrent, &UIStrings::MonthViews::stateEarned, &UIStrings::MonthViews::stateMissed, &UIStrings::MonthViews::stateNotCounted, &UIStrings::MonthViews::stateUntracked, &UIStrings::MonthViews::stateUpcoming, &UIStrings::MonthViews::stripA11y, &UIStrings::MonthViews::stripA11yDone, &UIStrings::MonthViews::stripA11yHint, &UIStrings::MonthViews::stripAsideDaysLeft, &UIStrings::MonthViews::stripAsideDone, &UIStrings::MonthViews::stripAsideDoneOn, &UIStrings::MonthViews::stripAsideLastDay, &UIStrings::MonthViews::stripGoal, &UIStrings::MonthViews::yearCellA11y, &UIStrings::MonthViews::yearEarned, &UIStrings::MonthViews::yearMissed, &UIStrings::MonthViews::yearSummary, &UIStrings::MonthViews::yearToCome, &UIStrings::MonthViews::keyboardChallengePhraseKeys } },
        ShownTextsRow { "HeatMap", { &UIStrings::HeatMap::displayA11y, &UIStrings::HeatMap::displayDisconnected, &UIStrings::HeatMap::layerA11y, &UIStrings::HeatMap::layerMovement, &UIStrings::HeatMap::layerClicks, &UIStrings::HeatMap::periodA11y, &UIStrings::HeatMap::periodToday, &UIStrings::HeatMap::periodChooseDay, &UIStrings::HeatMap::periodLast7, &UIStrings::HeatMap::periodLast30, &UIStrings::HeatMap::legendLess, &UIStrings::HeatMap::legendMore, &UIStrings::HeatMap::summaryMovement, &UIStrings::HeatMap::summaryClicks, &UIStrings::HeatMap::summaryMovementOne, &UIStrings::HeatMap::summaryClicksOne, &UIStrings::HeatMap::summaryEmptyMovement, &UIStrings::HeatMap::summaryEmptyClicks, &UIStrings::HeatMap::topTitle, &UIStrings::HeatMap::topItem, &UIStrings::HeatMap::mapA11y, &UIStrings::HeatMap::notePrivate, &UIStrings::HeatMap::statCovered, &UIStrings::HeatMap::statCoveredNote, &UIStrings::HeatMap::statHottest, &UIStrings::HeatMap::statReach, &UIStrings::HeatMap::statReachNoteMovement, &UIStrings::HeatMap::statReachNoteClicks, &UIStrings::HeatMap::areaOfUpperLeft, &UIStrings::HeatMap::areaOfUpperCentre, &UIStrings::HeatMap::areaOfUpperRight, &UIStrings::HeatMap::areaOfLeft, &UIStrings::HeatMap::areaOfCentre, &UIStrings::HeatMap::areaOfRight, &UIStrings::HeatMap::areaOfLowerLeft, &UIStrings::HeatMap::areaOfLowerCentre, &UIStrings::HeatMap::areaOfLowerRight, &UIStrings::HeatMap::areaOfDock, &UIStrings::HeatMap::areaOfMenuBar, &UIStrings::HeatMap::areaThenUpperLeft, &UIStrings::HeatMap::areaThenUpperCentre, &UIStrings::HeatMap::areaThenUpperRight, &UIStrings::HeatMap::areaThenLeft, &UIStrings::HeatMap::areaThenCentre, &UIStrings::HeatMap::areaThenRight, &UIStrings::HeatMap::areaThenLowerLeft, &UIStrings::HeatMap::areaThenLowerCentre, &UIStrings::HeatMap::areaThenLowerRight, &UIStrings::HeatMap::areaThenDock, &UIStrings::HeatMap::areaThenMenuBar } }),
    [](const auto& info) { return std::string(info.param.place); });

// The erase texts name the Lifetime tab as the sidebar and the page title do,
// in every language the tab has a name in.
class LifetimeNamedAlike : public ::testing::TestWithParam<const char*> { };

// The comparison is an exact, case-sensitive search for the tab's name, so an erase text that
// inflects or recases the name fails even if a reader would recognise it.
TEST_P(LifetimeNamedAlike, InTheEraseTexts)
{
    // The tab's name is read through the same localizer and not written out here, so renaming the
    // tab in a table makes this test fail until the page title and the erase texts follow.
    const Localizer t = Localizer::application(Locale(QString::fromLatin1(GetParam())));
    const QString tab = t(UIStrings::Window::sidebarLifetime);
    EXPECT_EQ(t(UIStrings::Lifetime::title), tab);
    EXPECT_TRUE(t(UIStrings::Settings::privacyEraseSub).contains(tab)) << t(UIStrings::Settings::privacyEraseSub).toStdString();
    EXPECT_TRUE(t(UIStrings::Alerts::eraseMessage).contains(tab)) << t(UIStrings::Alerts::eraseMessage).toStdString();
}

// The test name is the first two letters of the locale, "en" and "de". A second locale of the same
// language, such as "de_AT", would produce a duplicate name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Languages, LifetimeNamedAlike, ::testing::Values("en_US", "de_DE"),
    [](const auto& info) { return std::string(info.param).substr(0, 2); });

// Loads the notes from the Qt resource path, so it also fails when the file is not built into the
// test program.
TEST(Localizer, ReleaseNotesResourceLoads)
{
    const ReleaseNotes notes = ReleaseNotes::load(QStringLiteral(":/stridelog/whats-new.json"));
    // Must be an assertion that ends the test: first() may not be called on an empty list. The
    // date check then covers the first entry alone.
    ASSERT_FALSE(notes.entries.isEmpty());
    EXPECT_TRUE(notes.entries.first().releaseDate().has_value());
}

TEST(UIStrings, CatalogueKeysAreUniqueAndWellFormed)
{
    const auto entries = UIStrings::all();
    // The exact count is pinned, so adding or removing a catalogue entry means updating it. A
    // mismatch ends the test before the entries are looked at, and the total of singulars after
    // the loop is pinned in the same way.
    ASSERT_EQ(entries.size(), 888u);
    QSet<QString> keys;
    int singulars = 0;
    // A key is at least two parts joined by dots. The first part is lower-case letters and digits;
    // later parts start with one of those and may then use capitals. "test.clicks" and
    // "common.buttonOk" fit, while "test", "Common.ok" and "common.Ok" do not.
    const QRegularExpression keyShape(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9][A-Za-z0-9]*)+$"));
    for (const UIString* entry : entries) {
        SCOPED_TRACE(entry->key().toStdString());
        EXPECT_TRUE(keyShape.match(entry->key()).hasMatch());
        // Has to run before the insert on the next line; the other way round each key would find
        // itself and fail.
        EXPECT_FALSE(keys.contains(entry->key()));
        keys.insert(entry->key());
        EXPECT_FALSE(entry->format().isEmpty());
        singulars += entry->hasSingular() ? 1 : 0;
        // Two or more arguments always take positional placeholders (one
        // entry writes its only argument positionally).
        const QMap<int64_t, CopyFormat::Slot> slots = CopyFormat::slots(entry->format());
        // A single unnumbered slot is unambiguous, but with two or more a translation has to be
        // able to reorder them, which needs positions.
        if (slots.size() >= 2) {
            // Finds a bare %@ or %lld. "%1$@" does not match, because a digit follows the percent
            // sign, whereas "%lld of %@" does.
            EXPECT_FALSE(entry->format().contains(QRegularExpression(QStringLiteral("%(@|lld)"))));
        }
        // The singular must take the same slots as the plural, since the same arguments fill
        // whichever form is picked. "%lld click" keeps the number slot; "One click" would fail.
        if (entry->hasSingular()) {
            EXPECT_EQ(CopyFormat::slots(*entry->singular()), slots);
        }
    }
    EXPECT_EQ(singulars, 32);
    // An entry with one argument that is still written with a position. With a single slot it
    // skips the placeholder check in the loop, so its exact format is pinned here.
    EXPECT_EQ(UIStrings::Charts::summaryWeek7Empty.format(), QStringLiteral("%1$@, last 7 days. Nothing counted yet."));
}

} // namespace

// Shipped symbols. Every symbol the shipped release notes and the challenge catalogue name is
// in the icon set: a name the set lacks draws nothing ("True distances" once
// showed no icon for "ruler"). Each is drawn too, so an empty file fails.
namespace {

// Some pixels of the symbol are inked when it is drawn 24 points square.
bool drawsSomething(const QString& name)
{
    // Premultiplied ARGB is a format QPainter draws to well and keeps an alpha channel, which is
    // what gets measured below.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without this fill, leftover memory could count as
    // ink and let an empty symbol pass.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read, so drawing is finished and
        // the image is no longer in use as a paint device.
        QPainter painter(&image);
        Symbols::paint(painter, QRectF(0, 0, 24, 24), name, Qt::black);
    }
    // Counts pixels whose alpha is above 64 of 255, about a quarter, so faint smoothed edges do
    // not count; exactly 64 does not either. The colour plays no part. Twelve of the 576 pixels,
    // about two percent, are enough, which lets a thin outline pass but not a stray dot.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 64;
    return inked >= 12;
}

// Collects symbol names from the raw JSON, compares their number with the features the notes model
// sees, and then checks that each name exists and draws.
TEST(ShippedSymbols, EveryReleaseNoteFeatureSymbolExists)
{
    // Read as shipped, not through the notes model, so no field escapes.
    QFile file(QStringLiteral(":/stridelog/whats-new.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QStringList names;
    // Held in a std::function because the lambda calls itself by name, which a lambda stored with
    // auto cannot do. It captures itself and names by reference, so it must not outlive this test.
    const std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& value) {
        // Arrays and objects are entered; strings, numbers and the rest match neither branch and
        // end the recursion.
        if (value.isArray()) {
            for (const QJsonValue& item : value.toArray())
                walk(item);
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // Collects a string under the key "symbol" at whatever depth it sits; other values
                // are searched further. In [{"a": [{"symbol": "ruler"}]}] the walk goes array,
                // object, array, object and adds "ruler". Repeated names are kept, which the count
                // below relies on.
                if (it.key() == QLatin1String("symbol") && it.value().isString())
                    names.append(it.value().toString());
                else
                    walk(it.value());
            }
        }
    };
    // Accepts either kind of top level. A file that does not parse turns into an empty object, so
    // no names are found and the next line fails.
    walk(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    ASSERT_FALSE(names.isEmpty());
    const ReleaseNotes notes = ReleaseNotes::load(QStringLiteral(":/stridelog/whats-new.json"));
    // Adds up the features over all entries as the model loaded them. Three entries with 2, 1 and
    // 3 features need 6 names: a feature without a symbol leaves too few, and a symbol outside a
    // feature gives too many.
    int features = 0;
    for (const ReleaseNotes::Entry& entry : notes.entries)
        features += int(entry.features.size());
    EXPECT_EQ(names.size(), features) << "every feature names its symbol";
    for (const QString& name : names) {
        // Existence and drawing are checked apart, so the failure shows whether the name is
        // unknown to the set or known but leaves too little ink.
        EXPECT_TRUE(Symbols::exists(name)) << name.toStdString();
        EXPECT_TRUE(drawsSomething(name)) << name.toStdString();
    }
}

TEST(ShippedSymbols, EveryChallengeGlyphExists)
{
    // An empty catalogue would skip the loop and pass without checking a single glyph.
    ASSERT_FALSE(ChallengeCatalog::bundled().empty());
    for (const ChallengeDefinition& definition : ChallengeCatalog::bundled()) {
        // The message gives the challenge's id beside the glyph, because a missing glyph has to be
        // traced back to the definition that names it.
        EXPECT_TRUE(Symbols::exists(definition.glyph)) << definition.id.toStdString() << ": " << definition.glyph.toStdString();
        EXPECT_TRUE(drawsSomething(definition.glyph)) << definition.glyph.toStdString();
    }
}

} // namespace
