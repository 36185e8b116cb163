// What the popover shows for a frame: the sections that appear in each state,
// the rows' busiest hours, the week's letters and values, the landmark passed
// last, and the keyboard notices.
#include "UITestSupport.h"

#include "StridelogUI/Popover/PopoverContent.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/StoreHealthStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace stridelog {
namespace {

// Builds the popover's content as plain values, without a widget, and checks which parts are
// present and what they say. Most tests take a snapshot from the fixtures, let contentOf pass it
// through a live state and a frame into PopoverContent::build, and read the optional parts of the
// result. The helpers for the busiest hour, the week's slots and the previous landmark are called
// directly. Texts are compared in English through the one localizer made here on first use and
// shared by the tests.
const Localizer& english()
{
    static const Localizer localizer = Localizer::defaults();
    return localizer;
}

// The defaults describe a plain day: not paused, no login hint, and a null keyboard, which stands
// for an app without the keyboard feature. The live state ends with this call; only the built
// content is returned.
PopoverContent contentOf(const LiveSnapshot& snapshot, const PausePlan& pause = PausePlan::notPaused(),
    bool loginHint = false, const KeyboardUIProvider* keyboard = nullptr)
{
    const UIFixtures f = UIFixtures::standard();
    const std::unique_ptr<LiveState> live = f.liveState(snapshot, pause, MenuBarChoice::distance);
    return PopoverContent::build(
        PopoverFrame::of(*live), { f.units, f.locale, f.calendar }, english(), loginHint, keyboard);
}

// --- busiest hour ------------------------------------------------------------

struct BusiestRow {
    // Becomes the last part of the test's name, so it has to be unique in its table and free of
    // spaces and punctuation.
    std::string name;
    std::vector<double> values;
    QString label;
    QString expected;
};

class BusiestHourLabel : public testing::TestWithParam<BusiestRow> { };

TEST_P(BusiestHourLabel, AddsTheEarliestBusiestHourOnce)
{
    const BusiestRow& row = GetParam();
    // The current hour is 15, later than the hours filled in by the table's rows, so none of them
    // is still to come.
    const HourSeries series(row.values, 15);
    // The locale forms the time and the localizer the sentence around it, so a German time stands
    // in an English text.
    EXPECT_EQ(PopoverContent::labelWithBusiestHour(
                  row.label, series, FixtureCalendar::calendar(), Locale(QStringLiteral("de_DE")), english()),
        row.expected);
}

// Builds a full day of 24 values from the few hours given, the rest zero. Hours index the vector
// directly, so they have to lie in 0 to 23. An hour given twice keeps its last value, and an empty
// list gives a day with nothing counted.
std::vector<double> at(std::initializer_list<std::pair<int, double>> hours)
{
    std::vector<double> values(24, 0);
    for (const auto& [hour, value] : hours)
        values[size_t(hour)] = value;
    return values;
}

// A final stop is taken off before the sentence is added, so that there is one stop and not two:
// "Clicks." becomes "Clicks. Busiest hour: 9:00." Only one mark goes, so "Wow!." keeps its
// exclamation mark, and the ideographic stop is treated like the Latin one. Hours 9 and 14 tie at
// 40 and the earlier is named. With nothing counted the label stays as it was, stop included.
INSTANTIATE_TEST_SUITE_P(Table, BusiestHourLabel,
    testing::Values(BusiestRow { "tiesGoToTheEarliest", at({ { 9, 40 }, { 14, 40 }, { 11, 3 } }),
                        QStringLiteral("Clicks."), QStringLiteral("Clicks. Busiest hour: 9:00.") },
        BusiestRow { "noFinalStopKeepsTheLabel", at({ { 14, 2 } }), QStringLiteral("Scroll, 3 m"),
            QStringLiteral("Scroll, 3 m. Busiest hour: 14:00.") },
        BusiestRow { "onlyOneFinalStopGoes", at({ { 8, 1 } }), QStringLiteral("Wow!."),
            QStringLiteral("Wow!. Busiest hour: 8:00.") },
        BusiestRow { "ideographicFullStop", at({ { 10, 1 } }), QString::fromUtf8("クリック。"),
            QString::fromUtf8("クリック. Busiest hour: 10:00.") },
        BusiestRow { "nothingCounted", at({}), QStringLiteral("Clicks."), QStringLiteral("Clicks.") }),
    [](const auto& info) { return info.param.name; });

// --- week --------------------------------------------------------------------

std::vector<DayBar> weekFrom(const QString& firstDay, int days)
{
    const Calendar& calendar = FixtureCalendar::calendar();
    std::vector<DayBar> week;
    // Both optionals are dereferenced unchecked, so the text has to be a valid day.
    Instant day = *DayKey::fromString(firstDay)->startDate(calendar);
    for (int i = 0; i < days; ++i) {
        DayBar bar;
        // The key is taken at noon. Steps of 86400 seconds can land an hour off midnight after a
        // clock change, and twelve hours of margin keep each bar in its own day.
        bar.day = DayKey(day + 3600.0 * 12, calendar);
        // Distances rise by 100 per day, so seven days carry 100 to 700 and no day is zero.
        bar.totals.distanceM = 100.0 * (i + 1);
        week.push_back(bar);
        day = day + 86400.0;
    }
    return week;
}

TEST(PopoverWeekSlots, EachDayIsLabelledWithItsOwnWeekdayInTheLocale)
{
    // 12 October 2026 is a Monday; the fixture calendar's weeks start on Monday.
    const std::vector<DayBar> week = weekFrom(QStringLiteral("2026-10-12"), 7);
    // Joins the slots' letters into one string, so order and count are checked together with the
    // letters.
    const auto letters = [&](const char* locale) {
        QStringList result;
        for (const PopoverContent::WeekSlot& slot : PopoverContent::weekSlots(
                 week, false, FixtureCalendar::calendar(), Locale(QString::fromLatin1(locale))))
            result << slot.letter;
        return result.join(QString());
    };
    EXPECT_EQ(letters("en_US"), QStringLiteral("MTWTFSS"));
    // Montag, Dienstag, Mittwoch, Donnerstag and so on: the letters come from the locale's own day
    // names.
    EXPECT_EQ(letters("de_DE"), QStringLiteral("MDMDFSS"));
}

TEST(PopoverWeekSlots, OnTheFirstRunOnlyTodayCarriesAValue)
{
    // The six earlier days have distances of 100 to 600, so their missing values below come from
    // the first-run flag and not from empty days.
    const std::vector<DayBar> week = weekFrom(QStringLiteral("2026-10-09"), 7);
    const std::vector<PopoverContent::WeekSlot> slots
        = PopoverContent::weekSlots(week, true, FixtureCalendar::calendar(), Locale(QStringLiteral("en_US")));
    ASSERT_EQ(slots.size(), 7u);
    // Stops before the last slot, which is today.
    for (size_t i = 0; i + 1 < slots.size(); ++i)
        EXPECT_FALSE(slots[i].value) << i;
    EXPECT_EQ(slots.back().value, 700.0);
}

// --- previous landmark -------------------------------------------------------

TEST(PopoverPreviousLandmark, ALandmarkReachedExactlyIsPassedWhileBelowTheNext)
{
    const Locale locale(QStringLiteral("en_US"));
    const std::vector<Landmark> all = Landmarks::all(locale);
    // The checks below index the first three landmarks, so the test ends here if there are fewer.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(PopoverContent::previousLandmark(all[1].metres, all[2].metres, locale)->id, all[1].id);
    // Standing on the third landmark while it is still named as the next one: the previous has to
    // lie below the next, so the answer is the second, not the same landmark twice.
    EXPECT_EQ(PopoverContent::previousLandmark(all[2].metres, all[2].metres, locale)->id, all[1].id);
    // Halfway to the first landmark nothing has been passed, and the result is empty.
    EXPECT_FALSE(PopoverContent::previousLandmark(all[0].metres / 2, all[0].metres, locale));
}

// --- sections by state -------------------------------------------------------

TEST(PopoverContentSections, BeforeTheFirstPublishAZeroDrumOfFiveWheelsAndNothingElse)
{
    const UIFixtures f = UIFixtures::standard();
    auto time = std::make_shared<FakeTime>(f.now, f.uptime);
    // Made directly instead of through contentOf, because no snapshot may have reached this state.
    LiveState live(
        time, f.units, f.locale, f.calendar, MenuBarChoice::distance, true, PausePlan::notPaused());
    // The login hint is asked for here, so the empty rows checked below show that it is held back
    // and not merely absent.
    const PopoverContent content = PopoverContent::build(
        PopoverFrame::of(live), { f.units, f.locale, f.calendar }, english(), true, nullptr);
    EXPECT_FALSE(content.hasModel);
    EXPECT_FALSE(content.date);
    EXPECT_EQ(content.drum.digits.wheels().size(), 5u);
    EXPECT_EQ(content.drum.a11yLabel, english()(UIStrings::Today::heroA11yEmpty));
    EXPECT_FALSE(content.tape);
    EXPECT_FALSE(content.week);
    EXPECT_TRUE(content.storeRows.empty()); // the login hint needs a model
}

TEST(PopoverContentSections, AnOrdinaryDay)
{
    const UIFixtures f = UIFixtures::standard();
    const PopoverContent content = contentOf(PopoverFixtures::liveSnapshot(f));
    EXPECT_TRUE(content.hasModel);
    EXPECT_FALSE(content.dims);
    EXPECT_TRUE(content.date);
    EXPECT_FALSE(content.pauseTitle);
    EXPECT_FALSE(content.firstRunLine);
    // Asserted, not expected, because the next check dereferences both optionals.
    ASSERT_TRUE(content.tape && content.tape->input.toGo);
    // The bold part has to occur word for word within the sentence.
    EXPECT_TRUE(content.tape->input.toGo->sentence.contains(content.tape->input.toGo->bold));
    ASSERT_EQ(content.rows.size(), 2u);
    EXPECT_EQ(content.rows[0].row.value, QStringLiteral("4,887"));
    EXPECT_TRUE(content.rows[0].row.a11yLabel.contains(QStringLiteral("Busiest hour")));
    EXPECT_FALSE(content.keys); // no keyboard feature
    ASSERT_TRUE(content.week);
    EXPECT_TRUE(content.week->total);
    EXPECT_EQ(content.week->slots.size(), 7u);
    EXPECT_TRUE(content.week->summary.startsWith(QStringLiteral("Distance, last 7 days. Total ")))
        << content.week->summary.toStdString();
    EXPECT_TRUE(content.week->summary.contains(QStringLiteral("Busiest day")));
}

TEST(PopoverContentSections, TheScrollLabelCountsSessionsInTheSingularOnlyForOne)
{
    const UIFixtures f = UIFixtures::standard();
    // Zero takes the plural like two does; only one is singular.
    for (const int64_t sessions : { 0, 1, 2 }) {
        LiveSnapshot snapshot = PopoverFixtures::liveSnapshot(f);
        snapshot.today.scrollSessions = sessions;
        const QString label = contentOf(snapshot).rows[1].row.a11yLabel;
        const QString expected = QString::number(sessions)
            + (sessions == 1 ? QStringLiteral(" session") : QStringLiteral(" sessions"));
        // The mark after the word matters: "1 sessions" also contains "1 session", so without the
        // stop or comma a wrong plural would pass.
        EXPECT_TRUE(
            label.contains(expected + QLatin1Char('.')) || label.contains(expected + QLatin1Char(',')))
            << label.toStdString();
    }
}

TEST(PopoverContentSections, PausedShowsTheBannerAndDimsTheCounts)
{
    const UIFixtures f = UIFixtures::standard();
    // A pause is given twice, in the snapshot and in the plan that the live state holds, both made
    // from the same fixture's time.
    const PopoverContent content = contentOf(PopoverFixtures::pausedSnapshot(f),
        PauseSchedule::start(PauseChoice::untilResumed, f.now, f.uptime, f.calendar));
    EXPECT_TRUE(content.dims);
    EXPECT_TRUE(content.pauseTitle);
    // The pause title is shown and the date is not; on an ordinary day it is the other way round.
    EXPECT_FALSE(content.date);
    EXPECT_TRUE(content.drum.isPaused);
    EXPECT_TRUE(content.tape->input.isPaused);
}

TEST(PopoverContentSections, TheFirstRunPadsTheDrumAndDropsTheToGoAndTheWeekTotal)
{
    const UIFixtures f = UIFixtures::standard();
    // A snapshot exists here but has nothing counted, unlike the state before the first publish,
    // so the tape and the week are present and lack only some of their parts.
    const PopoverContent content = contentOf(f.live.empty);
    EXPECT_TRUE(content.firstRunLine);
    EXPECT_GE(content.drum.digits.wheels().size(), 5u);
    EXPECT_EQ(content.drum.a11yLabel, english()(UIStrings::Today::heroA11yEmpty));
    EXPECT_FALSE(content.tape->input.toGo);
    EXPECT_FALSE(content.week->total);
    EXPECT_EQ(content.week->summary, QStringLiteral("Distance, last 7 days. Nothing counted yet."));
}

TEST(PopoverContentSections, StoreRowsKeepTheirOrderAndOnlyTheLoginHintHasALink)
{
    const UIFixtures f = UIFixtures::standard();
    StoreHealth health;
    // Failing for ten minutes at the fixture's now. Together with the in-memory flag and the login
    // hint this asks for three rows at once, which is what makes their order visible.
    health.failingSince = f.now - 600.0;
    health.inMemory = true;
    const PopoverContent content
        = contentOf(PopoverFixtures::liveSnapshot(f, health), PausePlan::notPaused(), true);
    ASSERT_EQ(content.storeRows.size(), 3u);
    EXPECT_EQ(content.storeRows[0].text, english()(UIStrings::Popover::storageWarning));
    EXPECT_EQ(content.storeRows[1].text, english()(UIStrings::Popover::inMemory));
    EXPECT_EQ(content.storeRows[2].action, PopoverContent::FixRow::Action::loginHint);
    EXPECT_FALSE(content.storeRows[0].linkTitle);
    EXPECT_FALSE(content.storeRows[1].linkTitle);
    EXPECT_TRUE(content.storeRows[2].linkTitle);
}

// Something other than a file in the data file's place: the popover says
// what the launch alert says (saved once a file can be made there), not that
// everything is lost at quit.
TEST(PopoverContentTest, NoFileInItsPlaceSaysTheCountsAreSavedOnceOneCanBeMade)
{
    const UIFixtures f = UIFixtures::standard();
    StoreHealth health;
    // Both flags are set, yet one row is expected: the text for a place without a regular file
    // replaces the in-memory one instead of joining it.
    health.inMemory = true;
    health.fileNotRegular = true;
    const PopoverContent content
        = contentOf(PopoverFixtures::liveSnapshot(f, health), PausePlan::notPaused(), false);
    ASSERT_EQ(content.storeRows.size(), 1u);
    EXPECT_EQ(content.storeRows[0].text, english()(UIStrings::Popover::notFile));
    // The same words are looked for in the popover's row and in the alert's message, so changing
    // the promise in just one of them fails here.
    const QString promise = QStringLiteral("saves everything as soon as a file can be made there again");
    EXPECT_TRUE(content.storeRows[0].text.contains(promise));
    EXPECT_TRUE(english()(UIStrings::Errors::storeNotFileMessage).contains(promise));
}

// One keyboard state and what the popover should show for it. An empty notice means that none may
// appear; the link flag is compared only where a notice is expected, and is false in the other
// rows.
struct NoticeRow {
    std::string name;
    KeyboardPermissionState keyboard;
    bool showsKeys;
    std::optional<PopoverContent::FixRow::Glyph> notice;
    bool link;
};

class PopoverKeyboardNotice : public testing::TestWithParam<NoticeRow> { };

TEST_P(PopoverKeyboardNotice, FollowsTheKeyboardState)
{
    const NoticeRow& row = GetParam();
    const UIFixtures f = UIFixtures::standard();
    uitest::TextOnlyKeyboard keyboard;
    const PopoverContent content
        = contentOf(PopoverFixtures::liveSnapshot(f, row.keyboard), PausePlan::notPaused(), false, &keyboard);
    EXPECT_EQ(content.keys.has_value(), row.showsKeys);
    EXPECT_EQ(content.keyboardNotice.has_value(), row.notice.has_value());
    // The checks above don't end the test when they fail, so both optionals are tested before they
    // are dereferenced.
    if (content.keyboardNotice && row.notice) {
        EXPECT_EQ(content.keyboardNotice->glyph, *row.notice);
        EXPECT_EQ(content.keyboardNotice->linkTitle.has_value(), row.link);
    }
    // Without the keyboard feature there is neither tile nor notice.
    const PopoverContent without = contentOf(PopoverFixtures::liveSnapshot(f, row.keyboard));
    EXPECT_FALSE(without.keys);
    EXPECT_FALSE(without.keyboardNotice);
}

using Glyph = PopoverContent::FixRow::Glyph;
// The tile and the notice vary separately. Secure input adds a note without a link, while a
// revoked permission adds a warning with one. After a denial the tile stays without a notice, and
// when the keyboard is unavailable neither appears, even though a provider was passed.
INSTANTIATE_TEST_SUITE_P(Table, PopoverKeyboardNotice,
    testing::Values(NoticeRow { "counting", KeyboardPermissionState::on(false), true, std::nullopt, false },
        NoticeRow { "secureInput", KeyboardPermissionState::on(true), true, Glyph::info, false },
        NoticeRow { "revoked", KeyboardPermissionState::revoked(), true, Glyph::warning, true },
        NoticeRow { "denied", KeyboardPermissionState::denied(), true, std::nullopt, false },
        NoticeRow { "unavailable", KeyboardPermissionState::unavailable(), false, std::nullopt, false }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stridelog
