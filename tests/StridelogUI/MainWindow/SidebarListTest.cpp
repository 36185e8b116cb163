// The sidebar's model side: the values beside the data entries, the Feedback
// entry's badge, the entries' titles, icons and spoken labels, and the
// window fixtures' sidebar.
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include "ActivityModel/Totals/LiveSnapshot.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogFeatures/Screens/TodayModel.h"
#include "StridelogUI/Render/UIFixtures.h"

#include "TestSupport/QtPrinters.h"
#include "MainWindow/FakeWindowProviders.h"
#include "UITestSupport.h"
#include "TestSupport/Locales.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace stridelog {
// GoogleTest finds a printer by looking in the value type's own namespace, so this one sits in
// stridelog and not in the unnamed namespace below. A failed comparison then shows both halves,
// such as "2.31 km" / "2.31 kilometers", instead of raw bytes.
inline void PrintTo(const SidebarValue& value, std::ostream* os)
{
    *os << '"' << value.text.toStdString() << "\" / \"" << value.spoken.toStdString() << '"';
}
} // namespace stridelog

using namespace stridelog;

namespace {

using stridelog::test::shared::english;

// Starts from the typical fixture and replaces just the keyboard state and today's key count, so
// every other figure stays present and a missing keys value can be traced to these two arguments.
// The change is made on a local copy, which leaves the fixture as it was.
LiveSnapshot snapshot(KeyboardPermissionState keyboard, std::optional<int64_t> keyPresses)
{
    LiveSnapshot live = UIFixtures::standard().live.typical;
    live.keyboard = keyboard;
    live.today.keyPresses = keyPresses;
    return live;
}

TEST(WindowSidebarModel, WithoutASnapshotNoValues)
{
    // The feedback arguments do not depend on the snapshot: with none given, the count, badge and
    // privacy options still come through while the four figures stay empty.
    const WindowSidebarModel model(
        std::nullopt, Units::metric, english, FeedbackAvailability::ready, 3, QStringLiteral("3"));
    EXPECT_EQ(model.today, std::nullopt);
    EXPECT_EQ(model.keys, std::nullopt);
    EXPECT_EQ(model.scroll, std::nullopt);
    EXPECT_EQ(model.lifetime, std::nullopt);
    EXPECT_TRUE(model.showsFeedback);
    EXPECT_EQ(model.feedbackUnread, 3);
    EXPECT_EQ(model.feedbackBadge, QStringLiteral("3"));
    EXPECT_TRUE(model.feedbackShowsPrivacyOptions);

    // The shared empty model must equal a default-constructed one. Both show the Feedback entry
    // from the start, but with no unread replies, no badge and no privacy options.
    const WindowSidebarModel& empty = WindowSidebarModel::empty();
    EXPECT_EQ(empty, WindowSidebarModel());
    EXPECT_TRUE(empty.showsFeedback);
    EXPECT_EQ(empty.feedbackUnread, 0);
    EXPECT_EQ(empty.feedbackBadge, std::nullopt);
    EXPECT_FALSE(empty.feedbackShowsPrivacyOptions);
}

struct KeysCase {
    const char* name;
    KeyboardPermissionState keyboard;
    std::optional<int64_t> keyPresses;
    // Expected keys value, used for the visible and the spoken form alike. No value here means the
    // entry must show none.
    std::optional<QString> text;
};

// Names the row in failure output by its name alone. It shares the unnamed namespace with
// KeysCase, which is where GoogleTest looks for it.
void PrintTo(const KeysCase& c, std::ostream* os)
{
    *os << c.name;
}

class SidebarKeys : public testing::TestWithParam<KeysCase> { };

// Key presses show only while keys are being counted and today's count is
// known, whatever count the snapshot still carries.
TEST_P(SidebarKeys, ShownOnlyWhileCounting)
{
    const KeysCase& c = GetParam();
    const WindowSidebarModel model(snapshot(c.keyboard, c.keyPresses), Units::metric, english,
        FeedbackAvailability::ready, 0, std::nullopt);
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two strings would otherwise split the macro's arguments.
    if (c.text)
        EXPECT_EQ(model.keys, (SidebarValue { *c.text, *c.text }));
    else
        EXPECT_EQ(model.keys, std::nullopt);
    // Hiding the keys must not blank the rest: today's distance is there in every row, whatever
    // the keyboard state.
    EXPECT_TRUE(model.today.has_value());
}

// The rows that are not on still carry 12345, so an empty result there can come only from the
// state. OnWithoutACount is the reverse, with the state on and the count missing. The last
// argument turns each name into part of the test's name, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SidebarKeys,
    testing::Values(KeysCase { "On", KeyboardPermissionState::on(false), 12345, QStringLiteral("12,345") },
        KeysCase { "OnWithSecureInput", KeyboardPermissionState::on(true), 7, QStringLiteral("7") },
        KeysCase { "OnWithoutACount", KeyboardPermissionState::on(false), std::nullopt, std::nullopt },
        KeysCase { "Off", KeyboardPermissionState::off(), 12345, std::nullopt },
        KeysCase { "Denied", KeyboardPermissionState::denied(), 12345, std::nullopt },
        KeysCase { "Revoked", KeyboardPermissionState::revoked(), 12345, std::nullopt },
        KeysCase { "Unavailable", KeyboardPermissionState::unavailable(), 12345, std::nullopt },
        KeysCase { "Requesting", KeyboardPermissionState::requesting(), 12345, std::nullopt },
        KeysCase { "Consenting", KeyboardPermissionState::consenting(), 12345, std::nullopt }),
    [](const testing::TestParamInfo<KeysCase>& info) { return info.param.name; });

// The badge and the privacy options follow whether the service shows
// conversations; the unread count is kept either way.
TEST(WindowSidebarModel, FeedbackFollowsTheService)
{
    // One row per availability. Ready and preview count as showing conversations, unconfigured and
    // notRunning do not.
    const struct {
        FeedbackAvailability availability;
        bool shows;
    } cases[] = { { FeedbackAvailability::ready, true }, { FeedbackAvailability::preview, true },
        { FeedbackAvailability::unconfigured, false }, { FeedbackAvailability::notRunning, false } };
    for (const auto& c : cases) {
        // Every row passes the same count and the same ready-made label, so the model itself has
        // to drop the label when conversations are not shown. The count of 150 survives in all
        // four rows, although its label is capped at "99+".
        const WindowSidebarModel model(
            std::nullopt, Units::metric, english, c.availability, 150, FeedbackBadge::label(150));
        EXPECT_EQ(model.feedbackUnread, 150);
        EXPECT_EQ(
            model.feedbackBadge, c.shows ? std::optional<QString>(QStringLiteral("99+")) : std::nullopt);
        EXPECT_EQ(model.feedbackShowsPrivacyOptions, c.shows);
    }
}

TEST(SidebarList, EntriesTitlesSymbolsAndValues)
{
    const Localizer localizer = Localizer::defaults();
    uitest::FakeKeyboardUI keyboardProvider;
    uitest::FakeChallengesUI challengesProvider;
    // The challenges figure comes from its provider, not from the sidebar model; this text is read
    // back further down as the entry's value.
    challengesProvider.value = QStringLiteral("3/5");
    const KeyboardUIProvider* keyboard = &keyboardProvider;
    const ChallengesUIProvider* challenges = &challengesProvider;

    const QStringList titles { QStringLiteral("Today"), QStringLiteral("History"), QStringLiteral("Heat Map"),
        QStringLiteral("Keyboard"), QStringLiteral("Scroll"), QStringLiteral("Lifetime"),
        QStringLiteral("Challenges") };
    const QStringList symbols { QStringLiteral("sun.max.fill"), QStringLiteral("chart.bar.fill"),
        QStringLiteral("circle.grid.3x3.fill"), QStringLiteral("keyboard"),
        QStringLiteral("arrow.up.and.down"),
        QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
        QStringLiteral("mountain.2.fill") };
    // The three lists are parallel and follow the numeric order of DeepLink::Tab. Reordering or
    // adding a tab means changing all of them together with the loop's bound.
    const SidebarTint tints[] = { SidebarTint::today, SidebarTint::history, SidebarTint::heatMap,
        SidebarTint::keyboard, SidebarTint::scroll, SidebarTint::lifetime, SidebarTint::challenges };
    for (int i = 0; i < 7; ++i) {
        // Turns the index into a tab, so 0 must be Today and 6 Challenges for the lists to line
        // up.
        const auto tab = static_cast<DeepLink::Tab>(i);
        EXPECT_EQ(SidebarList::title(tab, localizer, keyboard, challenges), titles[i]);
        EXPECT_EQ(SidebarList::symbol(tab, keyboard, challenges), symbols[i]);
        EXPECT_EQ(SidebarList::tint(tab), tints[i]);
    }

    // A feature that is absent: empty title, a question mark, no value.
    EXPECT_EQ(SidebarList::title(DeepLink::Tab::keyboard, localizer, nullptr, challenges), QString());
    // The symbol falls back to a visible placeholder when its provider is null, whereas the title
    // above falls back to an empty string.
    EXPECT_EQ(SidebarList::symbol(DeepLink::Tab::challenges, keyboard, nullptr),
        QStringLiteral("questionmark"));

    // Only today and keys are filled in. Scroll is left unset on purpose, so that an entry without
    // a figure can be checked for both its value and its label.
    WindowSidebarModel model;
    model.today = SidebarValue { QStringLiteral("2.31 km"), QStringLiteral("2.31 kilometers") };
    model.keys = SidebarValue { QStringLiteral("9,420"), QStringLiteral("9,420") };
    EXPECT_EQ(SidebarList::value(DeepLink::Tab::today, model, challenges), model.today);
    EXPECT_EQ(SidebarList::value(DeepLink::Tab::keyboard, model, challenges), model.keys);
    EXPECT_EQ(SidebarList::value(DeepLink::Tab::history, model, challenges), std::nullopt);
    EXPECT_EQ(SidebarList::value(DeepLink::Tab::scroll, model, challenges), std::nullopt);
    // The provider supplies a single string, which serves as visible and spoken text. With a null
    // provider the entry has no value, even though the model is the same.
    EXPECT_EQ(SidebarList::value(DeepLink::Tab::challenges, model, challenges),
        (SidebarValue { QStringLiteral("3/5"), QStringLiteral("3/5") }));
    EXPECT_EQ(SidebarList::value(DeepLink::Tab::challenges, model, nullptr), std::nullopt);

    // The label joins the title and the spoken form, not the visible one: "2.31 kilometers" is
    // read out where the row shows "2.31 km".
    EXPECT_EQ(SidebarList::accessibilityLabel(QStringLiteral("Today"), model.today, localizer),
        QStringLiteral("Today, 2.31 kilometers"));
    // Without a value the title stands alone, with no trailing comma.
    EXPECT_EQ(SidebarList::accessibilityLabel(QStringLiteral("Scroll"), model.scroll, localizer),
        QStringLiteral("Scroll"));
}

// Titles and labels in the user's language, with the German fixture values.
TEST(SidebarList, GermanTitlesAndLabels)
{
    const Locale german(QStringLiteral("de_DE"));
    const Localizer localizer = Localizer::application(german);
    // Today and Lifetime get their titles from the localizer alone, so null providers do no harm
    // here, unlike the keyboard title in the test above.
    EXPECT_EQ(SidebarList::title(DeepLink::Tab::today, localizer, nullptr, nullptr),
        QStringLiteral("Heute"));
    EXPECT_EQ(SidebarList::title(DeepLink::Tab::lifetime, localizer, nullptr, nullptr),
        QStringLiteral("Gesamt"));
    const WindowSidebarModel model = WindowFixtures::sidebar(UIFixtures::localized(german, Units::metric));
    // The title is passed in already translated; the label adds the value's spoken form, which
    // carries the German decimal comma and unit word from the localized fixtures.
    EXPECT_EQ(SidebarList::accessibilityLabel(QStringLiteral("Heute"), model.today, localizer),
        QStringLiteral("Heute, 2,31 Kilometer"));
}

TEST(SidebarList, FeedbackIsReadWithItsUnreadReplies)
{
    const Localizer localizer = Localizer::defaults();
    // A default model has no unread replies, so the label is the bare title and does not mention
    // zero.
    WindowSidebarModel model;
    EXPECT_EQ(SidebarList::feedbackAccessibilityLabel(model, localizer), QStringLiteral("Feedback"));
    model.feedbackUnread = 1;
    model.feedbackBadge = FeedbackBadge::label(1);
    EXPECT_EQ(
        SidebarList::feedbackAccessibilityLabel(model, localizer), QStringLiteral("Feedback, 1 new reply"));
    // The spoken label uses the exact count and not the badge: 150 replies show as "99+" but are
    // read as "150 new replies". One reply takes the singular, as checked above.
    model.feedbackUnread = 150;
    model.feedbackBadge = FeedbackBadge::label(150);
    EXPECT_EQ(model.feedbackBadge, QStringLiteral("99+"));
    EXPECT_EQ(SidebarList::feedbackAccessibilityLabel(model, localizer),
        QStringLiteral("Feedback, 150 new replies"));
}

struct FixtureCase {
    const char* name;
    const char* locale;
    Units units;
    SidebarValue today;
    SidebarValue scroll;
    SidebarValue lifetime;
    // One string is enough, because a key count reads the same in its visible and spoken forms.
    QString keys;
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowFixturesSidebar : public testing::TestWithParam<FixtureCase> { };

// The typical snapshot with the typical lifetime distance, in the fixtures'
// language and the chosen units.
TEST_P(WindowFixturesSidebar, TypicalSnapshotInLanguageAndUnits)
{
    const FixtureCase& c = GetParam();
    // Language and units are both fixed in the fixtures here, and the one-argument sidebar call
    // below takes them from there.
    const UIFixtures fixtures = UIFixtures::localized(Locale(QString::fromLatin1(c.locale)), c.units);
    const WindowSidebarModel model = WindowFixtures::sidebar(fixtures);
    EXPECT_EQ(model.today, c.today);
    EXPECT_EQ(model.scroll, c.scroll);
    EXPECT_EQ(model.lifetime, c.lifetime);
    EXPECT_EQ(model.keys, (SidebarValue { c.keys, c.keys }));
    EXPECT_TRUE(model.showsFeedback);
    // The feedback figures are the same in every row; neither language nor units may change them.
    EXPECT_EQ(model.feedbackUnread, 1);
    EXPECT_EQ(model.feedbackBadge, QStringLiteral("1"));
    EXPECT_TRUE(model.feedbackShowsPrivacyOptions);
}

// Decodes as UTF-8 because the German rows hold "Fuß"; reading it as Latin-1 would turn the ß into
// two wrong characters.
SidebarValue value(const char* text, const char* spoken)
{
    return { QString::fromUtf8(text), QString::fromUtf8(spoken) };
}

// Decimals shrink as figures grow: 2.31, then 38.6, then 412. The separators follow the language
// and the unit follows the chosen system, so the key count changes from 9,420 to 9.420 between
// languages but not between metric and imperial.
INSTANTIATE_TEST_SUITE_P(Cases, WindowFixturesSidebar,
    testing::Values(
        FixtureCase { "EnglishMetric", "en_US", Units::metric, value("2.31 km", "2.31 kilometers"),
            value("38.6 m", "38.6 meters"), value("412 km", "412 kilometers"), QStringLiteral("9,420") },
        FixtureCase { "EnglishImperial", "en_US", Units::imperial, value("1.43 mi", "1.43 miles"),
            value("126 ft", "126 feet"), value("256 mi", "256 miles"), QStringLiteral("9,420") },
        FixtureCase { "GermanMetric", "de_DE", Units::metric, value("2,31 km", "2,31 Kilometer"),
            value("38,6 m", "38,6 Meter"), value("412 km", "412 Kilometer"), QStringLiteral("9.420") },
        FixtureCase { "GermanImperial", "de_DE", Units::imperial, value("1,43 mi", "1,43 Meilen"),
            value("126 ft", "126 Fuß"), value("256 mi", "256 Meilen"), QStringLiteral("9.420") }),
    [](const testing::TestParamInfo<FixtureCase>& info) { return info.param.name; });

// Keys show only with the keyboard on; the snapshot alone decides.
TEST(WindowFixturesSidebarSnapshot, KeysOnlyWithTheKeyboardOn)
{
    const UIFixtures fixtures = UIFixtures::standard();
    EXPECT_FALSE(WindowFixtures::sidebar(fixtures, fixtures.live.keyboardOff).keys.has_value());
    EXPECT_FALSE(WindowFixtures::sidebar(fixtures, fixtures.live.keyboardRevoked).keys.has_value());
    EXPECT_TRUE(WindowFixtures::sidebar(fixtures, fixtures.live.typical).keys.has_value());

    // A given snapshot keeps its own lifetime; only the default one takes the
    // window's typical lifetime.
    const WindowSidebarModel given = WindowFixtures::sidebar(fixtures, fixtures.live.typical, Units::metric);
    // The expected text is built with the same distance function the sidebar values use, so this
    // checks which lifetime was chosen and not how it is formatted.
    EXPECT_EQ(given.lifetime,
        WindowSidebarModel::distance(
            fixtures.live.typical.lifetime.distanceM, Units::metric, fixtures.locale));
    EXPECT_EQ(WindowFixtures::sidebar(fixtures).lifetime,
        WindowSidebarModel::distance(
            fixtures.window.lifetime.totals.distanceM, Units::metric, fixtures.locale));
    // Guards the two checks above: if both fixtures held the same lifetime, they would pass even
    // with the wrong source chosen.
    EXPECT_NE(given.lifetime, WindowFixtures::sidebar(fixtures).lifetime);
}

} // namespace

// Small distances on the Today page and in the sidebar: the page's figure
// is the precision form (whole feet, hundredths of a metre), the sidebar's
// the menu-bar form (hundredths under ten units in both systems).
TEST(WindowSidebarModel, SmallDistancesOnTheTodayPageAndInTheSidebar)
{
    struct Case {
        double metres;
        Units units;
        const char* today;
        const char* sidebar;
    };
    // A foot is 0.3048 m, so 0.99 * 0.3048 stands for 0.99 ft. The Today page drops the fraction,
    // giving "0 ft" for 0.99 and "1 ft" for 1.5 where rounding would give 1 and 2. The sidebar
    // keeps two decimals, "0.99 ft" and "1.50 ft". In metric both show hundredths.
    const Case cases[] = {
        { 0.49 * 0.3048, Units::imperial, "0 ft", "0.49 ft" },
        { 0.99 * 0.3048, Units::imperial, "0 ft", "0.99 ft" },
        { 1.5 * 0.3048, Units::imperial, "1 ft", "1.50 ft" },
        { 0.15, Units::metric, "0.15 m", "0.15 m" },
        { 0.99, Units::metric, "0.99 m", "0.99 m" },
    };
    for (const Case& c : cases) {
        Totals totals;
        totals.distanceM = c.metres;
        // The totals in the last argument carry the distance under test; the three empty arguments
        // leave the rest of the page without data.
        const TodayModel today(*DayKey::fromString(u"2026-10-15"), {}, {}, {}, KeyboardViewState::counting(false),
            c.units, Calendar(TimeZone::utc()), english, totals);
        const SidebarValue sidebar = WindowSidebarModel::distance(c.metres, c.units, english);
        EXPECT_EQ(today.distance.string(), QString::fromUtf8(c.today)) << c.metres;
        EXPECT_EQ(sidebar.text, QString::fromUtf8(c.sidebar)) << c.metres;
    }
}

// A pinned entry takes presses on its rounded shape: the whole row but the
// corners outside its continuous corners of 9.
TEST(SidebarList, APinnedEntryTakesPressesOnItsRoundedShape)
{
    struct Press {
        const char* where;
        // A point in the button's own coordinates, or a negative marker that is resolved once the
        // button's size is known.
        QPoint at;
        bool opens;
    };
    // The first and third points share x = 1 and differ only in height. With a circular corner of
    // 9 centred on (9, 9), (1, 1) lies about 11.3 away and so outside, while (1, 15) is below the
    // curve and must respond.
    for (const Press& press : { Press { "top-leading corner", QPoint(1, 1), false },
             Press { "bottom-trailing corner", QPoint(-1, -1), false }, Press { "leading edge, mid-height", QPoint(1, 15), true },
             Press { "centre", QPoint(-2, -2), true } }) {
        // A new state for each press, starting on Today, so a page opened by one press cannot make
        // the next one pass.
        MainWindowState state(DeepLink::Tab::today, HistoryPeriod::day, HistoryMetric::distance, HeatLayer::movement,
            HeatMapPeriod::today());
        auto* list = new SidebarList(state, WindowSidebarModel {});
        std::unique_ptr<QWidget> hosted = uitest::host(list, 220, 600);
        QAbstractButton* widgets = list->pinnedButton(SidebarList::Pinned::widgets);
        // Stops the test here on a null button, since its rectangle is read next.
        ASSERT_NE(widgets, nullptr);
        const QRect r = widgets->rect();
        QPoint at = press.at;
        // Negative points name the row's far corner (-1) and its centre (-2).
        if (at.x() == -2)
            at = r.center();
        else if (at.x() == -1)
            at = QPoint(r.right(), r.bottom());
        QTest::mouseClick(widgets, Qt::LeftButton, {}, at);
        // Compares two booleans, so a press that should do nothing fails if it opens the page,
        // just as a press that should open it fails if nothing happens.
        EXPECT_EQ(state.page() == Destination::Page::widgets, press.opens) << press.where;
    }
}
