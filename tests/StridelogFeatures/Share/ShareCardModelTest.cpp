// The today, week and lifetime share cards built from loaded figures: titles,
// date lines, hero distance, comparison, ruler, chart, highlighted bar and
// statistics, with options off, keys unavailable and empty data.
#include "StridelogFeatures/Share/ShareCardModel.h"

#include "ScreenRows.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stridelog {

namespace DistanceFormat {
// Readable failures for the model's small values.
void PrintTo(const Parts& parts, std::ostream* os)
{
    *os << '"' << parts.number.toStdString() << "\" | \"" << parts.unit.toStdString() << '"';
}
} // namespace DistanceFormat

// GoogleTest finds these printers by argument-dependent lookup, so each has to stay in the
// namespace of the type it prints. Moved into the anonymous namespace below, they would no longer
// be picked up for failure messages.
void PrintTo(const ShareCardDateLine& line, std::ostream* os)
{
    // The kind of line is checked first because copyText() is dereferenced in this branch. The
    // copy's arguments are not printed, so two lines that differ just in an argument, such as the
    // date, look alike in a failure message.
    if (line.isCopy())
        *os << "copy(" << line.copyText()->key.toStdString() << ", \""
            << line.copyText()->defaultValue.toStdString() << "\")";
    else
        *os << "formatted(\"" << line.text().toStdString() << "\")";
}

void PrintTo(const ShareCardStat& stat, std::ostream* os)
{
    *os << int(stat.kind) << ":\"" << stat.text.toStdString() << '"';
}

} // namespace stridelog

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;

// Weekday 2 is Monday when Sunday counts as 1. The zone is fixed too, so the expected dates do not
// depend on the settings of the machine that runs the tests.
Calendar mondayCalendar()
{
    return calendarIn("Europe/Bucharest").withFirstWeekday(2);
}

// Puts the whole click count on the first button, which is enough for the week tests because the
// card shows one sum over the buttons. An empty keys value means the day counted no key presses,
// which is different from a count of 0.
Totals figures(double metres, int64_t left, double scrollM, std::optional<int64_t> keys)
{
    return Totals(metres, { left, 0, 0 }, scrollM, 0, keys);
}

// A Thursday in the middle of a Monday week, October of a year whose first
// months were quiet.
ShareCardData sample()
{
    // Many expected texts below are worked out from these figures, so changing a number here means
    // recalculating the card rows and the tests that index into the charts.
    ShareCardData data;
    data.today = dayKey("2026-10-15");
    // The clicks add up to 4812 + 61 + 14 = 4887, the "4,887" of the today rows.
    data.todayTotals = Totals(2310.48, { 4812, 61, 14 }, 38.6, 212, 9420);
    // All 24 hours get a bar, so an hour is also its index in the chart. The two busy hours add up
    // to the day's distance: 500 + 1810.48 = 2310.48.
    for (int64_t hour = 0; hour < 24; ++hour) {
        const double metres = hour == 9 ? 500 : hour == 14 ? 1810.48 : 0;
        data.todayHours.push_back(HourBar { hour, Totals(metres, {}, 0, 0) });
    }
    const char* days[] = { "2026-10-12", "2026-10-13", "2026-10-14", "2026-10-15", "2026-10-16", "2026-10-17",
        "2026-10-18" };
    // Distances and key counts run parallel to the days. The four days up to today add up to
    // 10233.48 m and 9900 + 11200 + 8670 + 9420 = 39190 key presses; the three days still to come
    // are zero and carry no key count.
    const double metres[] = { 2843, 3118, 1962, 2310.48, 0, 0, 0 };
    const std::optional<int64_t> keys[]
        = { 9900, 11200, 8670, 9420, std::nullopt, std::nullopt, std::nullopt };
    // Each day with distance gets 5000 clicks and 40 m of scroll, so four of them give the week
    // card its 20,000 clicks and 160 m. The other days take Totals::zero(), whose key presses are
    // absent, so the week's sum has to cope with a mix of present and absent counts.
    for (int i = 0; i < 7; ++i)
        data.week.push_back(DayBar {
            dayKey(days[i]), metres[i] > 0 ? figures(metres[i], 5000, 40, keys[i]) : Totals::zero() });
    // The clicks add up to 900000 + 12000 + 340 = 912340. The distance is kept apart from the
    // monthly bars, which add up to 412800 m, so the lifetime figures cannot be checked by summing
    // the months.
    data.lifetime = LifetimeTotals { Totals(412816, { 900000, 12000, 340 }, 7400, 0, 1604210),
        dayKey("2026-03-31"), 199 };
    const double monthly[] = { 0, 0, 2100, 57000, 70300, 69100, 52000, 47500, 83600, 31200, 0, 0 };
    for (int m = 0; m < 12; ++m) {
        // The month is padded to two digits, so m = 0 gives "2026-01-01" and m = 9 gives
        // "2026-10-01". The result of fromString is dereferenced unchecked, which relies on the
        // text being a valid day.
        const QString first = QStringLiteral("2026-%1-01").arg(m + 1, 2, 10, QLatin1Char('0'));
        data.months.push_back(MonthBar { *DayKey::fromString(first), Totals(monthly[m], {}, 0, 0) });
    }
    return data;
}

// Supplies a working default for whatever a test does not vary. The three options are clicks,
// scroll and keys, in that order. The default data is made afresh on every call, so a test that
// changes its own sample cannot affect another.
ShareCardModel build(const ShareCardType& type, ShareCardFormat format = ShareCardFormat::square,
    ShareCardOptions options = { true, true, true }, const ShareCardData& data = sample(),
    KeyboardPermissionState keyboard = KeyboardPermissionState::on(false), Units units = Units::metric,
    const Locale& locale = enUS)
{
    return ShareCardModel(type, format, options, data, keyboard, units, mondayCalendar(), locale);
}

// Keeps the order and drops the texts, so the option tests check which statistics appear and in
// what sequence without depending on number formatting.
std::vector<ShareCardStat::Kind> kinds(const std::vector<ShareCardStat>& stats)
{
    std::vector<ShareCardStat::Kind> result;
    for (const ShareCardStat& stat : stats)
        result.push_back(stat.kind);
    return result;
}

// ---- One row per card: what the content of each type is made of ----

struct CardCase {
    // Becomes part of the test's name through the generator lambda, so it has to be unique within
    // the suite and made of characters that GoogleTest accepts in names.
    const char* name;
    ShareCardType type;
    ShareCardFormat format;
    const char* titleKey;
    const char* titleDefault;
    const char* dateLine; // formatted text; null for the lifetime's looked-up line
    DistanceFormat::Parts distance;
    // One bar per hour, weekday or month: 24, 7 or 12 with the sample data.
    size_t chartSize;
    // Zero-based index into the chart; empty when no bar stands out, as on the today card.
    std::optional<size_t> highlighted;
    const char* clicks;
    const char* scroll;
    const char* keys; // null: no keys statistic
};

// Without this printer GoogleTest would show a failing parameter as raw bytes.
void PrintTo(const CardCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareCardContentByType : public ::testing::TestWithParam<CardCase> { };

// A finished distance text splits at its last white space, whatever kind;
// a space that groups digits stays in the number.
TEST(ShareCardModelParts, SplitAtTheLastWhiteSpace)
{
    struct Case {
        const char* text;
        const char* number;
        const char* unit;
    };
    for (const Case& c : { Case { "12.3 km", "12.3", "km" }, Case { "  12.3 km \n", "12.3", "km" },
             Case { "1 234,5\u00a0km", "1 234,5", "km" }, Case { "1\u202f234 mi", "1\u202f234", "mi" },
             Case { "42", "42", "" }, Case { "", "", "" }, Case { "  7  ft", "7", "ft" } }) {
        const DistanceFormat::Parts parts = ShareCardModel::parts(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.number, QString::fromUtf8(c.number)) << c.text;
        EXPECT_EQ(parts.unit, QString::fromUtf8(c.unit)) << c.text;
    }
}

TEST_P(ShareCardContentByType, BuildsTheCard)
{
    const CardCase& c = GetParam();
    const ShareCardModel model = build(c.type, c.format);

    EXPECT_EQ(model.type, c.type);
    EXPECT_EQ(model.format, c.format);
    // The whole copy entry is compared, lookup key and default text alike, so a changed key fails
    // even when the English wording stays the same.
    EXPECT_EQ(model.title,
        (CopyText {
            QString::fromLatin1(c.titleKey), {}, std::nullopt, QString::fromLatin1(c.titleDefault) }));
    // The lifetime rows pass null here; their date line is a copy entry with an argument and is
    // checked in ComparisonsAndRulers.
    if (c.dateLine) {
        EXPECT_EQ(model.dateLine, ShareCardDateLine::formatted(QString::fromUtf8(c.dateLine)));
    }
    EXPECT_EQ(model.distance, c.distance);
    EXPECT_EQ(model.chart.size(), c.chartSize);
    EXPECT_EQ(model.highlightedBar, c.highlighted);
    // The full list is compared, so a missing, extra or reordered statistic fails. Clicks come
    // first, then scroll, then keys.
    std::vector<ShareCardStat> stats { ShareCardStat::clicks(QString::fromLatin1(c.clicks)),
        ShareCardStat::scroll(QString::fromLatin1(c.scroll)) };
    if (c.keys)
        stats.push_back(ShareCardStat::keys(QString::fromLatin1(c.keys)));
    EXPECT_EQ(model.stats, stats);
    EXPECT_EQ(model.footer,
        (CopyText { QStringLiteral("share.card.footer"), {}, std::nullopt, QStringLiteral("for Linux") }));

    // The ruler and its remaining text come as a pair on the story format and are both absent on
    // the square one, whatever the card type.
    const bool story = c.format == ShareCardFormat::story;
    EXPECT_EQ(model.ruler.has_value(), story);
    EXPECT_EQ(model.rulerRemaining.has_value(), story);
}

// March differs from the sample's October on purpose of the check: the challenge row still expects
// "Thursday, October 15", so the challenge's month must not reach the date line.
const ShareCardType march = ShareCardType::challenge(*MonthKey::fromString(u"2026-03"));

// Totals are cut off, not rounded to nearest: 38.6 m of scroll reads "38 m" on the challenge row,
// while the today card keeps "38.6 m". The week's highlighted bar is 3 because Thursday is the
// fourth day from Monday, and the lifetime's is 9 because October is the tenth month counted from
// zero.
INSTANTIATE_TEST_SUITE_P(Cards, ShareCardContentByType,
    ::testing::Values(
        // Today: the hero at its finest precision, scroll at fine precision.
        CardCase { "TodaySquare", ShareCardType::today(), ShareCardFormat::square, "share.card.title.today",
            "Today", "Thursday, October 15", { QStringLiteral("2,310.48"), QStringLiteral("m") }, 24,
            std::nullopt, "4,887", "38.6 m", "9,420" },
        CardCase { "TodayStory", ShareCardType::today(), ShareCardFormat::story, "share.card.title.today",
            "Today", "Thursday, October 15", { QStringLiteral("2,310.48"), QStringLiteral("m") }, 24,
            std::nullopt, "4,887", "38.6 m", "9,420" },
        // The week's sum: key presses of the days that counted any.
        CardCase { "WeekSquare", ShareCardType::week(), ShareCardFormat::square, "share.card.title.week",
            "This week", "October 12\u2009–\u200918", { QStringLiteral("10.2"), QStringLiteral("km") }, 7, 3,
            "20,000", "160 m", "39,190" },
        CardCase { "WeekStory", ShareCardType::week(), ShareCardFormat::story, "share.card.title.week",
            "This week", "October 12\u2009–\u200918", { QStringLiteral("10.2"), QStringLiteral("km") }, 7, 3,
            "20,000", "160 m", "39,190" },
        CardCase { "LifetimeSquare", ShareCardType::lifetime(), ShareCardFormat::square,
            "share.card.title.lifetime", "Lifetime", nullptr,
            { QStringLiteral("412.8"), QStringLiteral("km") }, 12, 9, "912,340", "7.4 km", "1,604,210" },
        CardCase { "LifetimeStory", ShareCardType::lifetime(), ShareCardFormat::story,
            "share.card.title.lifetime", "Lifetime", nullptr,
            { QStringLiteral("412.8"), QStringLiteral("km") }, 12, 9, "912,340", "7.4 km", "1,604,210" },
        // Challenge and badge cards given to this model show today's figures
        // as totals, not at the today card's finest precision.
        CardCase { "Challenge", march, ShareCardFormat::square, "share.card.title.today", "Today",
            "Thursday, October 15", { QStringLiteral("2.3"), QStringLiteral("km") }, 24, std::nullopt,
            "4,887", "38 m", "9,420" },
        CardCase { "Badge", ShareCardType::badge(QStringLiteral("pointer.marathon")), ShareCardFormat::story,
            "share.card.title.today", "Today", "Thursday, October 15",
            { QStringLiteral("2.3"), QStringLiteral("km") }, 24, std::nullopt, "4,887", "38 m", "9,420" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareCardModel, ComparisonsAndRulers)
{
    const ShareCardModel today = build(ShareCardType::today(), ShareCardFormat::story);
    // The expected values come from Landmarks with the unrounded metres, so the test checks which
    // distance is passed on and leaves the wording to Landmarks.
    EXPECT_EQ(today.comparison, Landmarks::comparison(2310.48, enUS));
    EXPECT_EQ(today.ruler, Landmarks::progress(2310.48, enUS));
    EXPECT_EQ(today.chart[9], 500);
    EXPECT_EQ(today.chart[14], 1810.48);

    const ShareCardModel week = build(ShareCardType::week(), ShareCardFormat::story);
    // Added in the order of the days, giving 10233.48. The first three are whole numbers and add
    // up exactly, so a sum built day by day lands on the same double.
    const double weekM = 2843 + 3118 + 1962 + 2310.48;
    EXPECT_EQ(week.comparison, Landmarks::comparison(weekM, enUS));
    EXPECT_EQ(week.ruler, Landmarks::progress(weekM, enUS));
    // Chart values stay in plain metres, one per day, with the coming days present as zeros so
    // that the bars keep their positions.
    EXPECT_EQ(week.chart, (std::vector<double> { 2843, 3118, 1962, 2310.48, 0, 0, 0 }));

    // The lifetime card measures in trips; the ruler runs to the next one.
    const ShareCardModel lifetime = build(ShareCardType::lifetime(), ShareCardFormat::story);
    EXPECT_EQ(lifetime.ruler, Trips::progress(412816, enUS));
    // Dereferencing the remaining text relies on the story format chosen above; a square card has
    // none.
    EXPECT_EQ(*lifetime.rulerRemaining,
        ShareCardModel::rulerRemainingText(Trips::progress(412816, enUS).remaining, Units::metric, enUS));
    EXPECT_EQ(lifetime.chart.front(), 0);
    // Index 8 is September, the sample's longest month. January at the front is zero and still has
    // its bar.
    EXPECT_EQ(lifetime.chart[8], 83600);
    // The lifetime date names the year, unlike the day and week lines, and is passed both as the
    // argument and inside the default text.
    EXPECT_EQ(lifetime.dateLine,
        ShareCardDateLine::copy(CopyText { QStringLiteral("common.since"),
            { QStringLiteral("March 31, 2026") }, std::nullopt, QStringLiteral("Since March 31, 2026") }));
    EXPECT_TRUE(lifetime.dateLine.isCopy());
}

// The trip sentence loses a closing parenthesised part and the space before
// it; a sentence without one stays whole.
TEST(ShareCardModel, LifetimeComparisonDropsTheTrailingParenthesis)
{
    // The expectation is derived from the trip sentence at each distance, from nothing at all to
    // 500,000 km, so either branch may apply and the loop does not depend on which sentences carry
    // a parenthesis.
    for (const double lifetimeM : { 0.0, 1000.0, 412816.0, 2.0e6, 5.0e8 }) {
        ShareCardData data = sample();
        data.lifetime.totals.distanceM = lifetimeM;
        const QString sentence = Trips::tripText(lifetimeM, Units::metric, enUS);
        const QString comparison
            = build(ShareCardType::lifetime(), ShareCardFormat::square, { true, true, true }, data)
                  .comparison;
        if (sentence.endsWith(QLatin1Char(')')) && sentence.contains(QLatin1Char('('))) {
            // Cutting at the last opening parenthesis keeps any earlier one: "A (b) C (d)" would
            // become "A (b) C". Trimming then removes the space that stood before the dropped
            // part.
            EXPECT_EQ(comparison, sentence.left(sentence.lastIndexOf(QLatin1Char('('))).trimmed())
                << lifetimeM;
            EXPECT_FALSE(comparison.endsWith(QLatin1Char(' ')));
        } else {
            EXPECT_EQ(comparison, sentence) << lifetimeM;
        }
    }
    // The loop follows whatever tripText returns, so this case also pins one literal sentence for
    // the sample's 412.816 km.
    ShareCardData data = sample();
    data.lifetime.totals.distanceM = 412816;
    EXPECT_EQ(
        build(ShareCardType::lifetime(), ShareCardFormat::square, { true, true, true }, data).comparison,
        QStringLiteral("Further than London → Paris"));
}

// ---- Statistics: options, keyboard states and odd counts ----

struct StatCase {
    const char* name;
    ShareCardOptions options;
    KeyboardPermissionState keyboard;
    // Written over the sample's count for today; empty means that no count exists.
    std::optional<int64_t> keyPresses;
    std::vector<ShareCardStat::Kind> expected;
};

void PrintTo(const StatCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareCardStats : public ::testing::TestWithParam<StatCase> { };

TEST_P(ShareCardStats, ShowsTheChosenStatisticsInOrder)
{
    const StatCase& c = GetParam();
    ShareCardData data = sample();
    // Just the key count changes, so a difference between the rows comes from the options, the
    // keyboard state or the presence of that count.
    data.todayTotals.keyPresses = c.keyPresses;
    EXPECT_EQ(
        kinds(build(ShareCardType::today(), ShareCardFormat::square, c.options, data, c.keyboard).stats),
        c.expected);
}

using SK = ShareCardStat::Kind;

// The keys statistic needs three things at once: its option on, the keyboard state on, and a count
// present. The rows from KeyboardOff onwards keep the count at 9420 to show that a stored number
// is not enough when the keyboard is in another state.
INSTANTIATE_TEST_SUITE_P(Options, ShareCardStats,
    ::testing::Values(StatCase { "AllOn", { true, true, true }, KeyboardPermissionState::on(false), 9420,
                          { SK::clicks, SK::scroll, SK::keys } },
        StatCase { "AllOff", { false, false, false }, KeyboardPermissionState::on(false), 9420, {} },
        StatCase {
            "OnlyScroll", { false, true, false }, KeyboardPermissionState::on(false), 9420, { SK::scroll } },
        StatCase {
            "OnlyKeys", { false, false, true }, KeyboardPermissionState::on(false), 9420, { SK::keys } },
        StatCase { "SecureInputStillCounts", { true, true, true }, KeyboardPermissionState::on(true), 9420,
            { SK::clicks, SK::scroll, SK::keys } },
        StatCase { "NoKeyPresses", { true, true, true }, KeyboardPermissionState::on(false), std::nullopt,
            { SK::clicks, SK::scroll } },
        StatCase { "KeyboardOff", { true, true, true }, KeyboardPermissionState::off(), 9420,
            { SK::clicks, SK::scroll } },
        StatCase { "Unavailable", { true, true, true }, KeyboardPermissionState::unavailable(), 9420,
            { SK::clicks, SK::scroll } },
        StatCase { "Consenting", { true, true, true }, KeyboardPermissionState::consenting(), 9420,
            { SK::clicks, SK::scroll } },
        StatCase { "Requesting", { true, true, true }, KeyboardPermissionState::requesting(), 9420,
            { SK::clicks, SK::scroll } },
        StatCase { "Denied", { true, true, true }, KeyboardPermissionState::denied(), 9420,
            { SK::clicks, SK::scroll } },
        StatCase { "Revoked", { true, true, true }, KeyboardPermissionState::revoked(), 9420,
            { SK::clicks, SK::scroll } }),
    [](const auto& info) { return std::string(info.param.name); });

// The flag passed to on() makes no difference here; being on is what counts.
TEST(ShareCardModel, OffersKeysOnlyWhileCounting)
{
    EXPECT_TRUE(ShareCardModel::offersKeys(KeyboardPermissionState::on(false)));
    EXPECT_TRUE(ShareCardModel::offersKeys(KeyboardPermissionState::on(true)));
    EXPECT_FALSE(ShareCardModel::offersKeys(KeyboardPermissionState::off()));
    EXPECT_FALSE(ShareCardModel::offersKeys(KeyboardPermissionState::revoked()));
}

TEST(ShareCardModel, NegativeCountsShowAsZero)
{
    ShareCardData data = sample();
    // The clicks add up to -5 + 2 + 0 = -3, shown as 0. Raising each button to zero before adding
    // would give 2, so the floor has to apply to the sum.
    data.todayTotals.clicks = { -5, 2, 0 };
    // A negative count is still a count: the statistic stays and reads 0, where an absent count
    // would remove it.
    data.todayTotals.keyPresses = -40;
    const ShareCardModel model
        = build(ShareCardType::today(), ShareCardFormat::square, { true, false, true }, data);
    EXPECT_EQ(model.stats,
        (std::vector<ShareCardStat> {
            ShareCardStat::clicks(QStringLiteral("0")), ShareCardStat::keys(QStringLiteral("0")) }));
}

TEST(ShareCardModel, FollowsUnitsAndLocale)
{
    const ShareCardModel imperial = build(ShareCardType::week(), ShareCardFormat::square,
        { false, true, false }, sample(), KeyboardPermissionState::on(false), Units::imperial);
    // 10233.48 m is about 6.36 miles, which the total cuts to 6.3; rounding to nearest would give
    // 6.4.
    EXPECT_EQ(imperial.distance, DistanceFormat::Parts({ QStringLiteral("6.3"), QStringLiteral("mi") }));
    // 160 is four days of 40 m each.
    EXPECT_EQ(imperial.stats,
        std::vector<ShareCardStat> {
            ShareCardStat::scroll(DistanceFormat::total(160, Units::imperial, enUS)) });

    const ShareCardModel german = build(ShareCardType::today(), ShareCardFormat::square,
        { true, false, false }, sample(), KeyboardPermissionState::on(false), Units::metric, deDE);
    EXPECT_EQ(german.dateLine, ShareCardDateLine::formatted(QStringLiteral("Donnerstag, 15. Oktober")));
    EXPECT_EQ(german.distance,
        DistanceFormat::parts(2310.48, Units::metric, DistanceFormat::Precision::finest, deDE));
    // German groups digits with a full stop, so this is the same 4887 clicks and not a fraction.
    EXPECT_EQ(german.stats, std::vector<ShareCardStat> { ShareCardStat::clicks(QStringLiteral("4.887")) });
}

// ---- Highlighted bars ----

TEST(ShareCardModel, HighlightsOnlyTheCurrentDayOrMonth)
{
    // A today card never highlights an hour.
    EXPECT_EQ(build(ShareCardType::today()).highlightedBar, std::nullopt);

    // Today outside the week and the year: nothing is highlighted.
    ShareCardData elsewhere = sample();
    elsewhere.today = dayKey("2026-11-20");
    EXPECT_EQ(
        build(ShareCardType::week(), ShareCardFormat::square, { true, true, true }, elsewhere).highlightedBar,
        std::nullopt);
    // A comparison by month number alone would highlight October here, so the year has to match as
    // well.
    elsewhere.today = dayKey("2027-10-15"); // same month number, another year
    EXPECT_EQ(build(ShareCardType::lifetime(), ShareCardFormat::square, { true, true, true }, elsewhere)
                  .highlightedBar,
        std::nullopt);

    // A week starting on today highlights its first bar; the first of two
    // equal days wins.
    ShareCardData first = sample();
    first.today = dayKey("2026-10-12");
    // Monday now stands at index 0 and again at index 7, and the expected answer is the earlier
    // one.
    first.week.push_back(first.week.front());
    EXPECT_EQ(
        build(ShareCardType::week(), ShareCardFormat::square, { true, true, true }, first).highlightedBar,
        0u);
    // The lifetime card looks for today's month, so the extra weekday changes nothing and October
    // stays at 9.
    EXPECT_EQ(
        build(ShareCardType::lifetime(), ShareCardFormat::square, { true, true, true }, first).highlightedBar,
        9u);
}

// ---- Empty and malformed data ----

TEST(ShareCardModel, EmptyWeekAndYear)
{
    // The lists are emptied while the totals for today and the lifetime stay, which separates what
    // is read from the bars from what is read from the totals.
    ShareCardData data = sample();
    data.week.clear();
    data.months.clear();
    data.todayHours.clear();
    const ShareCardModel week
        = build(ShareCardType::week(), ShareCardFormat::story, { true, true, true }, data);
    // With no first and last day there is no range to name, so the line is an empty formatted
    // text.
    EXPECT_EQ(week.dateLine, ShareCardDateLine::formatted(QString()));
    EXPECT_TRUE(week.chart.empty());
    EXPECT_EQ(week.highlightedBar, std::nullopt);
    EXPECT_EQ(week.distance, DistanceFormat::totalParts(0, Units::metric, enUS));
    EXPECT_EQ(week.comparison, Landmarks::comparison(0, enUS));
    EXPECT_EQ(week.ruler, Landmarks::progress(0, enUS));
    // Totals::zero: clicks and scroll at zero, key presses absent.
    EXPECT_EQ(week.stats,
        (std::vector<ShareCardStat> { ShareCardStat::clicks(QStringLiteral("0")),
            ShareCardStat::scroll(DistanceFormat::total(0, Units::metric, enUS)) }));

    const ShareCardModel lifetime
        = build(ShareCardType::lifetime(), ShareCardFormat::square, { true, true, true }, data);
    EXPECT_TRUE(lifetime.chart.empty());
    EXPECT_EQ(lifetime.highlightedBar, std::nullopt);
    EXPECT_TRUE(
        build(ShareCardType::today(), ShareCardFormat::square, { true, true, true }, data).chart.empty());
}

TEST(ShareCardModel, MalformedDaysGiveNoDate)
{
    ShareCardData data = sample();
    data.today = DayKey(); // names no day
    EXPECT_EQ(build(ShareCardType::today(), ShareCardFormat::square, { true, true, true }, data).dateLine,
        ShareCardDateLine::formatted(QString()));

    ShareCardData week = sample();
    // One unreadable day at the end is enough to empty the whole line, even though the first day
    // is still valid.
    week.week.back().day = DayKey();
    EXPECT_EQ(build(ShareCardType::week(), ShareCardFormat::square, { true, true, true }, week).dateLine,
        ShareCardDateLine::formatted(QString()));

    // Days out of order form no interval.
    ShareCardData reversed = sample();
    // The list now runs from October 18 to October 12.
    std::reverse(reversed.week.begin(), reversed.week.end());
    EXPECT_EQ(build(ShareCardType::week(), ShareCardFormat::square, { true, true, true }, reversed).dateLine,
        ShareCardDateLine::formatted(QString()));

    // A one-day week names that day only.
    ShareCardData single = sample();
    single.week.resize(1);
    EXPECT_EQ(build(ShareCardType::week(), ShareCardFormat::square, { true, true, true }, single).dateLine,
        ShareCardDateLine::formatted(QStringLiteral("October 12")));

    // A tracking-since key that names no day is shown as its own text.
    ShareCardData since = sample();
    // The argument is then empty, and the default text keeps the space after "Since" because
    // nothing trims it.
    since.lifetime.trackingSince = DayKey();
    EXPECT_EQ(build(ShareCardType::lifetime(), ShareCardFormat::square, { true, true, true }, since).dateLine,
        ShareCardDateLine::copy(CopyText {
            QStringLiteral("common.since"), { QString() }, std::nullopt, QStringLiteral("Since ") }));
}

TEST(ShareCardModel, WeekAcrossAMonthEnd)
{
    ShareCardData data = sample();
    // Two entries are enough, since the line names just the ends of the range. With the ends in
    // different months both months are written out, where the sample week writes "October" once.
    data.week = { DayBar { dayKey("2026-09-28"), Totals::zero() },
        DayBar { dayKey("2026-10-04"), Totals::zero() } };
    EXPECT_EQ(build(ShareCardType::week(), ShareCardFormat::square, { true, true, true }, data).dateLine,
        ShareCardDateLine::formatted(QStringLiteral("September 28\u2009–\u2009October 4")));
}

// ---- The ruler's remaining text ----

struct RemainingCase {
    const char* name;
    double metres;
    Units units;
    const char* expected; // null: the remaining total's own text
};

void PrintTo(const RemainingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareCardRulerRemaining : public ::testing::TestWithParam<RemainingCase> { };

TEST_P(ShareCardRulerRemaining, ShortensLongDistances)
{
    const RemainingCase& c = GetParam();
    const QString text = ShareCardModel::rulerRemainingText(c.metres, c.units, enUS);
    if (c.expected) {
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    } else {
        // Repeats the rule expected of the method: a value that is not finite or not above zero
        // counts as 0 before it is formatted.
        EXPECT_EQ(text,
            DistanceFormat::remaining(std::isfinite(c.metres) && c.metres > 0 ? c.metres : 0, c.units, enUS));
    }
}

// The short form starts at 1000 m or 1000 feet, and 999.9995 m already counts as having reached it
// while 999 m does not. In imperial units 304.8 m is exactly 1000 feet, only about 0.19 mile, yet
// reads "1 mi" and not "0 mi"; 300 m is about 984 feet and keeps the ordinary text.
INSTANTIATE_TEST_SUITE_P(Thresholds, ShareCardRulerRemaining,
    ::testing::Values(RemainingCase { "Metric999", 999, Units::metric, nullptr },
        RemainingCase { "MetricJustBelow1000", 999.9995, Units::metric, "1 km" },
        RemainingCase { "Metric1000", 1000, Units::metric, "1 km" },
        RemainingCase { "MetricHalfRoundsUp", 2500, Units::metric, "3 km" },
        RemainingCase { "MetricGrouped", 384400000, Units::metric, "384,400 km" },
        RemainingCase { "ImperialFeet", 300, Units::imperial, nullptr },
        RemainingCase { "Imperial1000Feet", 304.8, Units::imperial, "1 mi" },
        RemainingCase { "ImperialMiles", 16093.44, Units::imperial, "10 mi" },
        RemainingCase { "NegativeIsZero", -5, Units::metric, nullptr },
        RemainingCase {
            "NotANumberIsZero", std::numeric_limits<double>::quiet_NaN(), Units::metric, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareCardModel, RemainingOfNothingIsZero)
{
    EXPECT_EQ(ShareCardModel::rulerRemainingText(-5, Units::metric, enUS),
        DistanceFormat::remaining(0, Units::metric, enUS));
    // Infinity is treated like a negative value and gives zero, so it does not turn into a very
    // long distance.
    EXPECT_EQ(ShareCardModel::rulerRemainingText(INFINITY, Units::imperial, enUS),
        DistanceFormat::remaining(0, Units::imperial, enUS));
}

// ---- Splitting a finished distance text ----

TEST(ShareCardModel, UsageEventNamesTheCard)
{
    const ShareCardModel badge = build(ShareCardType::badge(QStringLiteral("b1")), ShareCardFormat::story);
    // ASSERT ends the test here if there is no event; EXPECT would carry on and dereference an
    // empty value in the next lines.
    ASSERT_TRUE(badge.usageEvent());
    // A badge card is reported under the type "challenge", so the two kinds cannot be told apart
    // by this property.
    EXPECT_EQ(badge.usageEvent()->props.at(QStringLiteral("type")), QStringLiteral("challenge"));
    EXPECT_EQ(badge.usageEvent()->props.at(QStringLiteral("format")), QStringLiteral("story"));
    EXPECT_EQ(
        build(ShareCardType::week()).usageEvent()->props.at(QStringLiteral("type")), QStringLiteral("week"));
}

} // namespace
