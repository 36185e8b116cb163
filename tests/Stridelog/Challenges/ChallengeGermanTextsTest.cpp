// The challenge and badge texts in German: every badge of the catalogue, every
// challenge name and the notification texts have German entries of their own
// (both forms where a text is counted), and the challenge screens built the
// way the window builds them (made apart, then placed in a German window)
// show no English sentence, use German number formats and cut no wrapped
// line off.
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "Stridelog/Badges/BadgeCopy.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeNotifier.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengeViewStrings.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Challenges/MonthDoneSheet.h"
#include "Stridelog/Badges/BadgeCardView.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogWidgetUI/Texts/WidgetStrings.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace challenge_german_texts_test {

using namespace stridelog;

// The function-local static is built on the first call and lives to the end of the run, so callers
// may keep the reference. Localizers and view environments below take their locale from here and
// so agree on one language.
const Locale& german()
{
    static const Locale locale(QStringLiteral("de_DE"));
    return locale;
}

// The German tables the application's localizer reads, merged.
const QJsonObject& germanTables()
{
    // The lambda runs once, on the first call; later calls return the same merged object without
    // reading the files again.
    static const QJsonObject merged = [] {
        QJsonObject all;
        const std::optional<QString> folder = Localizer::applicationBundle().localizationPath(QStringLiteral("de"));
        for (const QString& table : Localizer::applicationTables()) {
            QFile file(folder.value_or(QString()) + u'/' + table + QStringLiteral(".json"));
            // A missing folder or file raises no failure here. value_or turns an unresolved folder
            // into an empty string, a table that cannot be opened is skipped, and the gap shows
            // later as a key without a German entry.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            // QJsonObject::insert replaces the value of a key that is already there, so when two
            // tables share a key, the one later in applicationTables() wins.
            for (auto it = object.begin(); it != object.end(); ++it)
                all.insert(it.key(), it.value());
        }
        return all;
    }();
    return merged;
}

// --- Every text of a place has its German entry ------------------------------------------------

struct PlaceRow {
    // Also becomes the last part of the generated test name, so it must be unique within the suite
    // and hold nothing but letters, digits and underscores.
    const char* place;
    // A function instead of a ready list, because the values of INSTANTIATE_TEST_SUITE_P are
    // evaluated outside a running test. The catalogues are read, and the expectations in
    // badgeTexts and challengeNames raised, while the test that owns them runs.
    std::function<std::vector<UIString>()> texts;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the place in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.place; }

// Collects one kind of copy over the whole bundled catalogue: the badge id gives a copy stem, and
// the stem with the keyboardOnly flag gives the entry. A badge without an entry fails the running
// test, but the loop goes on, so a single run names all the gaps.
std::vector<UIString> badgeTexts(BadgeCopy::Kind kind)
{
    std::vector<UIString> texts;
    for (const BadgeDefinition& badge : BadgeCatalog::bundled()) {
        const std::optional<UIString> entry = BadgeCopy::entry(kind, BadgeText::copyStem(badge.id), badge.keyboardOnly);
        EXPECT_TRUE(entry.has_value()) << badge.id.toStdString();
        if (entry)
            texts.push_back(*entry);
    }
    return texts;
}

// Names are looked up by nameID together with the metric. As in badgeTexts, a miss is a non-fatal
// failure and leaves that text out, so the caller still checks the rest.
std::vector<UIString> challengeNames()
{
    std::vector<UIString> texts;
    for (const ChallengeDefinition& challenge : ChallengeCatalog::bundled()) {
        const std::optional<UIString> entry = ChallengeFormat::name(challenge.nameID, challenge.metric);
        EXPECT_TRUE(entry.has_value()) << challenge.id.toStdString();
        if (entry)
            texts.push_back(*entry);
    }
    return texts;
}

// Texts a German reader writes exactly as the English one: names the
// language keeps and bare argument lists.
const QSet<QString>& sameInGerman()
{
    // These keys are excused from the final "reads as English" check and from nothing else: they
    // still need a German entry, matching slots and a text that is not empty. A key added here
    // loses the guard against a copied English text.
    static const QSet<QString> keys { QStringLiteral("challenge.sidebar.title"),
        QStringLiteral("challenge.toolbar.title"), QStringLiteral("challenge.strip.goal") };
    return keys;
}

// Its instances run as Places/GermanChallengeTexts, so the plain TEST further down that uses the
// same name forms a suite of its own.
class GermanChallengeTexts : public ::testing::TestWithParam<PlaceRow> { };

// Looks at each text twice: in the raw tables for its presence, slots and plural forms, then
// through the localizer for what a reader sees. A missing entry is an ASSERT and ends the test
// there, so the later texts of that place stay unchecked until the gap is closed.
TEST_P(GermanChallengeTexts, EveryTextHasAGermanEntryOfItsOwn)
{
    const Localizer localizer = Localizer::application(german());
    const std::vector<UIString> texts = GetParam().texts();
    // An empty list would let the loop below pass without having checked anything.
    ASSERT_FALSE(texts.empty());
    for (const UIString& text : texts) {
        SCOPED_TRACE(text.key().toStdString());
        ASSERT_TRUE(germanTables().contains(text.key())) << "no German entry";
        const QJsonValue entry = germanTables().value(text.key());
        // An entry is either a plain string or an object of plural forms. For an object the
        // "other" form is compared; if it is missing, it reads as an empty string and raises no
        // error of its own.
        const QString form = entry.isObject() ? entry.toObject().value(QStringLiteral("other")).toString() : entry.toString();
        // With other slots than the English format, the German form would lose an argument or show
        // a slot that nothing fills.
        EXPECT_EQ(CopyFormat::slots(form), CopyFormat::slots(text.format()));
        if (text.hasSingular()) {
            EXPECT_TRUE(entry.isObject() && entry.toObject().contains(QStringLiteral("one")))
                << "a counted text needs both German forms";
        }
        // The count of 2 asks for the plural form of a counted text. The English side of the
        // comparison below gets the same arguments and the same count, so these cannot be what
        // makes the two differ.
        const QStringList arguments { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
            QStringLiteral("D"), QStringLiteral("E") };
        const QString shown = localizer(text, arguments, 2);
        EXPECT_FALSE(shown.isEmpty());
        if (!sameInGerman().contains(text.key())) {
            EXPECT_NE(shown, text.copyText(arguments, 2).defaultValue) << "reads as English";
        }
    }
}

namespace S = ChallengeStrings;
namespace V = ChallengeViewStrings;

// The lambda at the end names each instance after its place, so a single one can be run with a
// filter such as *EveryTextHasAGermanEntryOfItsOwn/BadgeNames.
INSTANTIATE_TEST_SUITE_P(Places, GermanChallengeTexts,
    ::testing::Values(PlaceRow { "BadgeNames", [] { return badgeTexts(BadgeCopy::Kind::name); } },
        PlaceRow { "BadgeGoals", [] { return badgeTexts(BadgeCopy::Kind::goal); } },
        PlaceRow { "BadgeEarnedLines", [] { return badgeTexts(BadgeCopy::Kind::earned); } },
        PlaceRow { "ChallengeNames", challengeNames },
        PlaceRow { "Notifications",
            [] {
                // The badge and challenge rows above follow their catalogues, but this list and
                // the two after it are written by hand: a string added to ChallengeStrings or
                // ChallengeViewStrings is checked here once it is named in one of them.
                return std::vector<UIString> { S::notifyShareAction, S::notifyStartTitle, S::notifyStartBody,
                    S::notifyReachedTitle, S::notifyReachedBody, S::notifyReachedBodyLastDay, S::notifyReachedSpare,
                    S::notifyStretchTitle, S::notifyStretchBody, S::notifyAlmostTitle, S::notifyAlmostBody,
                    S::stripDaysLeft, S::phrasePointer, S::phraseScroll, S::phraseClicks, S::phraseKeys,
                    S::phraseDays, S::phraseMixed };
            } },
        PlaceRow { "PopoverStrip",
            [] {
                return std::vector<UIString> { V::stripDoneOn, V::stripDone, V::stripGoal, V::stripA11y,
                    V::stripA11yDone, V::stripA11yHint, V::badgeKicker, V::badgeKickerMany, V::badgeA11y,
                    S::stripLastDay, S::stripDaysLeft, S::spareDays };
            } },
        PlaceRow { "SettingsShareAndTabs",
            [] {
                return std::vector<UIString> { S::settingsEnabled, S::settingsEnabledSub, S::settingsNotify,
                    S::settingsNotifySub, S::settingsNotifyDenied, S::settingsNotifyDeniedButton, S::shareMonth,
                    S::shareMonthEmpty, S::shareIncludeGoal, S::shareIncludeGoalA11y, S::shareIncludeYear,
                    S::shareIncludeStoryNote, S::shareNote, S::leaderboardShareNote, S::sidebarTitle,
                    S::toolbarTitle, S::sidebarValueA11y, S::sidebarDotA11y, S::badgesCount, S::tabsA11y,
                    S::tabBadges, S::tabMonth, S::tabLeaderboard };
            } }),
    [](const auto& info) { return std::string(info.param.place); });

// The desktop widgets carry their own tables: a challenge reads there as it
// reads in the window.
TEST(GermanChallengeTexts, WidgetsNameEveryChallengeAsTheWindowDoes)
{
    const Localizer window = Localizer::application(german());
    // This localizer gets the challenge tables of the widget bundle alone, apart from the
    // application tables behind the window's localizer. The two sets can therefore drift, which is
    // what the comparison below catches.
    const WidgetLocalizer widgets
        = WidgetLocalizer::catalog(WidgetLocalization::bundle(), german(), WidgetLocalization::challengeTables);
    for (const ChallengeDefinition& challenge : ChallengeCatalog::bundled()) {
        SCOPED_TRACE(challenge.id.toStdString());
        const std::optional<UIString> name = ChallengeFormat::name(challenge.nameID, challenge.metric);
        ASSERT_TRUE(name.has_value());
        const QString inWidget = widgets(ChallengeWidgetCopy::standardName(challenge.nameID, challenge.metric)());
        EXPECT_EQ(inWidget, window(*name));
        // Equality with the window's text would also hold if both sides showed English, so the
        // widget's name is compared with the English format as well.
        EXPECT_NE(inWidget, name->format());
    }
}

// The desktop notifications, as a German desktop shows them (numbers keep
// their units and percent signs with a no-break space).
struct NotificationRow {
    const char* name;
    ChallengeNotificationKind kind;
    // Today is included, so the bodies tell one day less: 3 gives "2 Tagen Vorsprung" or "noch 2
    // Tage", and 2 gives the singular "1 Tag Vorsprung".
    int64_t daysLeft;
    // Title and body are UTF-8 and are read back with QString::fromUtf8. Read as Latin-1, an
    // umlaut or a no-break space would turn into two characters and no row containing one would
    // match.
    const char* title;
    const char* body;
};
void PrintTo(const NotificationRow& row, std::ostream* os) { *os << row.name; }

class GermanChallengeNotifications : public ::testing::TestWithParam<NotificationRow> { };

TEST_P(GermanChallengeNotifications, ReadAsGermanSentences)
{
    const NotificationRow& row = GetParam();
    ChallengeProgress progress;
    progress.challenge = ChallengeCatalog::resolve(*MonthKey::fromString(u"2027-01"), false, ChallengeCatalog::bundled());
    // The base goal and the stretch goal in metres. The metric format shows the first as 14 km in
    // the start and reached bodies and the second as 33 km in the stretch body.
    progress.targets = { 14000, 33000 };
    // Shown in the almost body, as 80 %. One progress can serve all the kinds because content() is
    // told the kind separately; no day of reaching the goal is set, so the days to spare follow
    // from daysLeft.
    progress.fractionOfBase = 0.8;
    progress.daysLeft = row.daysLeft;
    const ChallengeFormat format(Units::metric, german(), Calendar(TimeZone::utc()), Localizer::application(german()));
    const ChallengeNotifier::Content content = ChallengeNotifier::content(row.kind, progress, format);
    EXPECT_EQ(content.title, QString::fromUtf8(row.title));
    EXPECT_EQ(content.body, QString::fromUtf8(row.body));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GermanChallengeNotifications,
    ::testing::Values(NotificationRow { "MonthStart", ChallengeNotificationKind::monthStart, 31, "Januar-Challenge",
                          "Über die Straße von Gibraltar: 14\u00a0km Zeigerstrecke in diesem Monat." },
        NotificationRow { "Reached", ChallengeNotificationKind::reached, 3, "Januar-Challenge geschafft",
            "Über die Straße von Gibraltar: 14\u00a0km Zeigerstrecke, mit 2 Tagen Vorsprung. Dein Januar-Stempel liegt in "
            "den Challenges." },
        NotificationRow { "ReachedWithOneDay", ChallengeNotificationKind::reached, 2, "Januar-Challenge geschafft",
            "Über die Straße von Gibraltar: 14\u00a0km Zeigerstrecke, mit 1 Tag Vorsprung. Dein Januar-Stempel liegt in "
            "den Challenges." },
        NotificationRow { "Stretch", ChallengeNotificationKind::stretchReached, 3, "Januar: Zusatzziel erreicht",
            "Über die Straße von Gibraltar: 33\u00a0km Zeigerstrecke. Dein Januar-Stempel liegt in den Challenges." },
        NotificationRow { "Almost", ChallengeNotificationKind::almost, 3, "Januar-Challenge, fast geschafft",
            "Über die Straße von Gibraltar: 80\u00a0% geschafft, noch 2 Tage." }),
    [](const auto& info) { return std::string(info.param.name); });

// --- The screens as a German window shows them ---------------------------------------------------

// Every text a view shows or speaks (a part the page replaced is hidden at
// once and deleted later: it is not shown).
QStringList shownTexts(const QWidget& root)
{
    QStringList texts;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the root were shown. That makes the
        // function usable on a window that is never shown, as in the month-done test below, where
        // isVisible() would leave the list empty.
        if (!widget->isVisibleTo(&root))
            continue;
        if (const auto* block = dynamic_cast<const BadgeViewKit::BlockText*>(widget))
            texts.append(block->text());
        else if (const auto* text = dynamic_cast<const TextView*>(widget))
            texts.append(text->text());
        // The accessible name is what a screen reader speaks, so it has to be German too. A widget
        // with both a text and an accessible name adds two entries.
        if (!widget->accessibleName().isEmpty())
            texts.append(widget->accessibleName());
    }
    return texts;
}

// The shown texts that are shorter than their width needs (lines cut off).
QStringList clipped(const QWidget& root)
{
    QStringList cut;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        // Here isVisible() is right, because a size means something once a shown window has been
        // laid out. Widgets at most one pixel wide are passed over: wrapped to that width, a text
        // would ask for a huge height and count as cut.
        if (!widget->isVisible() || widget->width() <= 1)
            continue;
        QString text;
        if (const auto* block = dynamic_cast<const BadgeViewKit::BlockText*>(widget))
            text = block->text();
        else if (const auto* view = dynamic_cast<const TextView*>(widget))
            text = view->text();
        else
            continue;
        // One pixel of slack absorbs rounding: where 40 pixels are needed, a height of 39 passes
        // and 38 is reported.
        if (widget->height() + 1 < widget->heightForWidth(widget->width()))
            cut.append(text);
    }
    return cut;
}

// Words only an English sentence of these screens has.
bool readsAsEnglish(const QString& text)
{
    // The word boundaries keep German words that merely contain one of these from matching, as
    // "Stand" contains "and". A word the German texts use themselves must stay out of the list,
    // which is why "challenge" is not in it.
    static const QRegularExpression english(QStringLiteral(
        "\\b(the|of|and|your|days?|left|done|badges?|stamps?|goal|clicks|pointer|split|notify|earned|to go)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return english.match(text).hasMatch();
}

struct ScreenRow {
    const char* name;
    ChallengeFixtures::Sample sample;
    ChallengesTab tab;
};
void PrintTo(const ScreenRow& row, std::ostream* os) { *os << row.name; }

class GermanChallengeScreens : public ::testing::TestWithParam<ScreenRow> { };

// Takes a screen through its whole path, from fixtures and state to the provider's page in a
// German window, and reads the texts back from the widgets. Texts put together in code are thus
// covered too, not just table entries.
TEST_P(GermanChallengeScreens, ShowNoEnglishSentenceAndGermanNumbers)
{
    const ScreenRow& row = GetParam();
    UIFixtures fixtures = UIFixtures::localized(german(), Units::metric);
    // The order matters: the sample sets the clock, the live data is then made from that same
    // moment, and make() takes both. With the live data left as localized() gave it, the figures
    // could belong to another time than the challenge state.
    fixtures.now = ChallengeFixtures::now(row.sample, fixtures.calendar);
    fixtures.live = UIFixtures::make(fixtures.now, fixtures.calendar, fixtures.locale);
    const Localizer localizer = Localizer::application(german());
    auto state = ChallengeFixtures::make(row.sample, fixtures, localizer, true,
        ChallengeNotificationAuthorization::authorized, true);
    state->setTab(row.tab);

    QWidget window;
    ViewEnvironment env = ViewEnvironment::standard();
    env.locale = german();
    env.calendar = fixtures.calendar;
    env.localizer = localizer;
    ViewEnvironment::set(&window, env);
    auto* layout = new QVBoxLayout(&window);
    // As the window does: the page is made on its own, then placed.
    ChallengesSurfaces surfaces { ChallengesHandle(state) };
    // release() gives up the unique_ptr's ownership. The layout belongs to the window, so adding
    // the page makes the window its parent, and the window deletes it.
    layout->addWidget(surfaces.page().release());
    ViewEnvironment::tell(&window);
    window.resize(920, 900);
    window.show();
    // Wrapped texts settle over a few layout passes.
    const bool settled = QTest::qWaitFor([&window] { return clipped(window).isEmpty(); }, 2000);
    EXPECT_TRUE(settled) << clipped(window).join(u'|').toStdString();

    const QStringList texts = shownTexts(window);
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_FALSE(readsAsEnglish(text)) << text.toStdString();
    // German decimals and grouping: "13,4", "20.000"; never "13.4" or "20,000".
    const QRegularExpression englishNumber(QStringLiteral("\\d[.]\\d(?!\\d\\d)|\\d,\\d\\d\\d(?!\\d)"));
    // The pattern's first half takes a dot between digits unless three digits follow it: "13.4" is
    // reported and "20.000" is not. The second half takes a comma followed by exactly three
    // digits, so "20,000" is reported and "13,4" is not. A numeric date such as "26.11." would be
    // reported as well.
    for (const QString& text : texts)
        EXPECT_FALSE(englishNumber.match(text).hasMatch()) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, GermanChallengeScreens,
    ::testing::Values(ScreenRow { "MonthInProgress", ChallengeFixtures::Sample::progress, ChallengesTab::month },
        ScreenRow { "MonthDone", ChallengeFixtures::Sample::done, ChallengesTab::month },
        ScreenRow { "MonthPreview", ChallengeFixtures::Sample::preview, ChallengesTab::month },
        ScreenRow { "MonthEncore", ChallengeFixtures::Sample::encore, ChallengesTab::month },
        ScreenRow { "Badges", ChallengeFixtures::Sample::progress, ChallengesTab::badges }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GermanChallengeScreens, MonthDoneSheetInItsDialogIsGerman)
{
    UIFixtures fixtures = UIFixtures::localized(german(), Units::metric);
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::done, fixtures.calendar);
    fixtures.live = UIFixtures::make(fixtures.now, fixtures.calendar, fixtures.locale);
    const Localizer localizer = Localizer::application(german());
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::done, fixtures, localizer, true,
        ChallengeNotificationAuthorization::authorized, true);
    QWidget dialog;
    ViewEnvironment env = ViewEnvironment::standard();
    env.locale = german();
    env.calendar = fixtures.calendar;
    env.localizer = localizer;
    ViewEnvironment::set(&dialog, env);
    auto* layout = new QVBoxLayout(&dialog);
    // The page is dereferenced without a check, so the done sample has to provide one. The dialog
    // already carries the German environment when the sheet is built as its child, and it is never
    // shown.
    layout->addWidget(new MonthDoneSheet(*state->page(), state, [] { }, &dialog));
    const QStringList texts = shownTexts(dialog);
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_FALSE(readsAsEnglish(text)) << text.toStdString();
}

} // namespace challenge_german_texts_test

namespace challenge_german_texts_test {

// Every share card's footer says the same in one language: the activity
// cards (through their model's copy text) and the badge and stamp cards
// (through the achievement footer), in English and in German.
TEST(CardFooterText, SaysTheSameOnEveryCardInEnglishAndInGerman)
{
    struct Row {
        Localizer localizer;
        const char* expected;
    };
    const ShareCardModel model(ShareCardType::today(), ShareCardFormat::square, ShareCardOptions {}, ShareCardData {},
        KeyboardPermissionState::on(false), Units::metric, Calendar(TimeZone::utc()), Locale(QStringLiteral("en_US")));
    // Ties the model's own footer to the static function, so that the checks on model.footer in
    // the loop hold for footerText() too.
    EXPECT_EQ(model.footer, ShareCardModel::footerText());
    for (const Row& row : { Row { Localizer::defaults(), "for Linux" },
             Row { Localizer::application(german()), "f\u00fcr Linux" } }) {
        const QString expected = QString::fromUtf8(row.expected);
        EXPECT_EQ(row.localizer.resolve(model.footer), expected);
        EXPECT_EQ(AchievementCard::footerText(row.localizer), expected);
    }
}

} // namespace challenge_german_texts_test
