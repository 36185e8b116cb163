// The History screen model: period title, total parts and spoken total, the
// formatted summary line, record cells, the current-period test and the
// shared placeholder, in en_US and de_DE, metric and imperial.
#include "StridelogFeatures/History/HistoryScreenModel.h"

#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

#include <thread>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;
using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::today;

// Builds a page straight through the constructor and leaves the remaining arguments empty, so a
// test picks the total and the subline itself instead of having them worked out from rows.
// keysNeverOn is separate from the total, so a page can carry a total of 0.0 and still say that
// keys were never recorded.
HistoryModel page(HistoryPeriod period, HistoryMetric metric, DayKey anchor, std::optional<double> total,
    std::optional<HistorySubline> subline = std::nullopt, bool keysNeverOn = false)
{
    // A default DayKey forms no calendar date, so the range calculation is bypassed and the key
    // stands at both ends. Other anchors get the real range of their period, worked out against
    // the fixture's today.
    const DayRange range = anchor == DayKey() ? DayRange { anchor, anchor }
                                               : HistoryModel::range(period, anchor, today, calendarUTC);
    return HistoryModel(period, metric, anchor, range, {}, total, std::move(subline), keysNeverOn, std::nullopt,
        std::nullopt);
}

// With the keyboard on, a missing key record reads as none. With it off, the same gap reads as
// keysOff, so the argument matters even when there are no records at all.
RecordsModel noRecords(KeyboardAvailability keyboard = KeyboardAvailability::on)
{
    return RecordsModel(Records::empty(), keyboard);
}

// Uses the same today and calendar as page(), so the model's current-period test compares like
// with like. Both models are taken by value and moved on, which lets a caller pass a temporary or
// keep its own copy.
HistoryScreenModel screen(HistoryModel history, Units units = Units::metric, const Locale& locale = enUS,
    RecordsModel records = noRecords())
{
    return HistoryScreenModel(std::move(history), std::move(records), today, units, calendarUTC, locale, 12);
}

// One figure and the three forms it must take: the number and unit shown on screen, and the spoken
// value. The expected texts are read as UTF-8 because some hold non-ASCII letters, while the
// locale name is plain Latin-1.
struct TotalCase {
    const char* name;
    HistoryMetric metric;
    Units units;
    const char* locale;
    double total;
    const char* number;
    const char* unit;
    HistorySpokenValue spoken;
};

class HistoryScreenTotals : public ::testing::TestWithParam<TotalCase> { };

TEST_P(HistoryScreenTotals, NumberUnitAndSpokenTotal)
{
    const TotalCase& c = GetParam();
    const HistoryScreenModel model
        = screen(page(HistoryPeriod::week, c.metric, today, c.total), c.units, Locale(QString::fromLatin1(c.locale)));
    // Stops the case here if there is no total, since the next lines dereference the optional.
    ASSERT_TRUE(model.total.has_value());
    EXPECT_EQ(model.total->number, QString::fromUtf8(c.number));
    EXPECT_EQ(model.total->unit, QString::fromUtf8(c.unit));
    EXPECT_EQ(model.totalSpoken, c.spoken);
}

// Counts and lengths round differently. Clicks go to the nearest whole number (1234.5 gives 1,235)
// and a negative count shows as 0. Lengths are cut, not rounded: 87.6 m gives 87, 3.47 miles gives
// 3.4, and 100 m is 328.08 ft, shown as 328. The spoken form drops a zero decimal that the screen
// keeps, so three miles in German show as 3,0 but are spoken as 3.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryScreenTotals,
    ::testing::Values(
        TotalCase { "clicksGrouped", HistoryMetric::clicks, Units::metric, "en_US", 1234.5, "1,235", "",
            HistorySpokenValue::count(1235) },
        TotalCase { "negativeClicks", HistoryMetric::clicks, Units::metric, "en_US", -3, "0", "",
            HistorySpokenValue::count(0) },
        TotalCase { "keysGerman", HistoryMetric::keys, Units::metric, "de_DE", 48210, "48.210", "",
            HistorySpokenValue::count(48210) },
        TotalCase { "kilometres", HistoryMetric::distance, Units::metric, "en_US", 12345, "12.3", "km",
            HistorySpokenValue::distance(QStringLiteral("12.3 kilometers")) },
        TotalCase { "metresOfScroll", HistoryMetric::scroll, Units::metric, "en_US", 87.6, "87", "m",
            HistorySpokenValue::distance(QStringLiteral("87 meters")) },
        TotalCase { "miles", HistoryMetric::distance, Units::imperial, "en_US", 1609.344 * 3.47, "3.4", "mi",
            HistorySpokenValue::distance(QStringLiteral("3.4 miles")) },
        TotalCase { "germanMiles", HistoryMetric::distance, Units::imperial, "de_DE", 1609.344 * 3, "3,0", "mi",
            HistorySpokenValue::distance(QStringLiteral("3 Meilen")) },
        TotalCase { "germanFeet", HistoryMetric::scroll, Units::imperial, "de_DE", 100, "328", "ft",
            HistorySpokenValue::distance(QStringLiteral("328 Fuß")) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryScreenModelTotal, AbsentWithoutATotalOrWhenKeysWereNeverOn)
{
    // Two separate ways to have no total: the first page has none, while the second has 0.0 but
    // says that keys were never on. A zero by itself is a real total, so only the flag hides it in
    // the second page.
    for (const HistoryModel& history : { page(HistoryPeriod::month, HistoryMetric::distance, today, std::nullopt),
             page(HistoryPeriod::month, HistoryMetric::keys, today, 0.0, std::nullopt, true) }) {
        const HistoryScreenModel model = screen(history);
        EXPECT_EQ(model.total, std::nullopt);
        EXPECT_EQ(model.totalSpoken, std::nullopt);
        // A missing total must not take the rest of the screen with it: the title, the six record
        // cells and the chart ticks are still built.
        EXPECT_EQ(model.periodTitle, QStringLiteral("October 2026"));
        EXPECT_EQ(model.recordCells.size(), 6u);
        EXPECT_EQ(model.chart.ticks.size(), 2u);
    }
}

// One subline value and the text it must become. validAnchor chooses between the fixture's today
// and a key that forms no date, because the hour text depends on the page's anchor as well as on
// the hour.
struct SublineCase {
    const char* name;
    HistoryMetric metric;
    const char* locale;
    bool validAnchor;
    HistorySubline subline;
    HistorySublineText text;
};

class HistoryScreenSublines : public ::testing::TestWithParam<SublineCase> { };

TEST_P(HistoryScreenSublines, FormatsTheSummaryLine)
{
    const SublineCase& c = GetParam();
    // The total passed below is a fixed 1.0 in every case, so only the subline, metric, locale and
    // anchor vary.
    const DayKey anchor = c.validAnchor ? today : DayKey();
    const HistoryScreenModel model = screen(page(HistoryPeriod::day, c.metric, anchor, 1.0, c.subline), Units::metric,
        Locale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(model.subline, c.text);
}

// With a valid anchor the hour is held within 0 to 23, so 27 reads as 23:00 and -4 as 00:00.
// Without a date there is no day to place the hour in, and 27 comes out as a plain 27:00, even in
// en_US. Averages follow the rules of the page's metric: 12.9 m of scroll is cut to 12 m, while
// 1234.5 clicks round up to 1.235 with German grouping. The English hour has a narrow no-break
// space before AM, so an ordinary space would not match.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryScreenSublines,
    ::testing::Values(
        SublineCase { "busiestHour", HistoryMetric::distance, "en_US", true, HistorySubline::busiestHour(9),
            HistorySublineText::busiestHour(QStringLiteral(u"9:00\u202FAM")) },
        SublineCase { "busiestHourClampedHigh", HistoryMetric::distance, "de_DE", true, HistorySubline::busiestHour(27),
            HistorySublineText::busiestHour(QStringLiteral("23:00")) },
        SublineCase { "busiestHourClampedLow", HistoryMetric::distance, "de_DE", true, HistorySubline::busiestHour(-4),
            HistorySublineText::busiestHour(QStringLiteral("00:00")) },
        SublineCase { "busiestHourMalformedAnchor", HistoryMetric::distance, "en_US", false,
            HistorySubline::busiestHour(27), HistorySublineText::busiestHour(QStringLiteral("27:00")) },
        SublineCase { "dailyAverageDistance", HistoryMetric::distance, "en_US", true,
            HistorySubline::dailyAverage(1549.9), HistorySublineText::dailyAverage(QStringLiteral("1.5 km")) },
        SublineCase { "dailyAverageClicks", HistoryMetric::clicks, "de_DE", true, HistorySubline::dailyAverage(1234.5),
            HistorySublineText::dailyAverage(QStringLiteral("1.235")) },
        SublineCase { "monthlyAverageScroll", HistoryMetric::scroll, "en_US", true,
            HistorySubline::monthlyAverage(12.9), HistorySublineText::monthlyAverage(QStringLiteral("12 m")) },
        SublineCase { "keysSince", HistoryMetric::keys, "en_US", true, HistorySubline::keysSince(dayKey("2026-03-03")),
            HistorySublineText::keysSince(QStringLiteral("March 3")) },
        SublineCase { "keysSinceGerman", HistoryMetric::keys, "de_DE", true,
            HistorySubline::keysSince(dayKey("2026-03-03")), HistorySublineText::keysSince(QStringLiteral("3. März")) },
        SublineCase { "keysSinceMalformed", HistoryMetric::keys, "en_US", true, HistorySubline::keysSince(DayKey()),
            HistorySublineText::keysSince(QString()) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryScreenModelRecords, CellsFromTheRecordRows)
{
    // mostScroll and mostKeys stay unset on purpose. With the keyboard off, the first becomes none
    // and the second keysOff, which shows that the two gaps are told apart.
    Records records;
    records.longestDay = DayTotal { dayKey("2026-10-15"), Totals(12345, { 4, 0, 0 }, 0, 0) };
    // The click record is the sum of the three counts: 1000 + 200 + 34 gives the 1,234 expected
    // below.
    records.mostClicks = DayTotal { dayKey("2026-09-01"), Totals(10, { 1000, 200, 34 }, 0, 0) };
    records.longestScrollSession = Records::ScrollSessionRecord { dayKey("2026-08-20"), 3.75 };
    records.bestWeek = Records::WeekRecord { dayKey("2026-10-12"), 50000 };
    const HistoryScreenModel model = screen(page(HistoryPeriod::week, HistoryMetric::distance, today, 0.0),
        Units::metric, enUS, RecordsModel(records, KeyboardAvailability::off));
    // The cells are read by index from here on, so a wrong count has to end the test before any of
    // them is touched.
    ASSERT_EQ(model.recordCells.size(), 6u);
    using Value = HistoryRecordCell::Value;
    EXPECT_EQ(model.recordCells[0],
        HistoryRecordCell(RecordKind::longestDay,
            Value::record(QStringLiteral("12.3 km"), HistorySpokenValue::distance(QStringLiteral("12.3 kilometers")),
                QStringLiteral("Thursday, October 15"), false)));
    EXPECT_EQ(model.recordCells[1],
        HistoryRecordCell(RecordKind::mostClicks,
            Value::record(QStringLiteral("1,234"), HistorySpokenValue::count(1234), QStringLiteral("Tuesday, September 1"),
                false)));
    EXPECT_EQ(model.recordCells[2], HistoryRecordCell(RecordKind::mostScroll, Value::none()));
    EXPECT_EQ(model.recordCells[3], HistoryRecordCell(RecordKind::mostKeys, Value::keysOff()));
    // A session of 3.75 m is cut to 3 m in both the shown and the spoken text, as totals are.
    EXPECT_EQ(model.recordCells[4],
        HistoryRecordCell(RecordKind::longestScrollSession,
            Value::record(QStringLiteral("3 m"), HistorySpokenValue::distance(QStringLiteral("3 meters")),
                QStringLiteral("Thursday, August 20"), false)));
    // A best week shows its first day without the weekday.
    EXPECT_EQ(model.recordCells[5],
        HistoryRecordCell(RecordKind::bestWeek,
            Value::record(QStringLiteral("50.0 km"), HistorySpokenValue::distance(QStringLiteral("50 kilometers")),
                QStringLiteral("October 12"), true)));

    // The same records with the other units, locale and keyboard state. 12345 m is about 7.67
    // miles, cut to 7,6. The key cell moves from keysOff to none purely because the keyboard is
    // now on.
    const HistoryScreenModel imperial = screen(page(HistoryPeriod::week, HistoryMetric::distance, today, 0.0),
        Units::imperial, deDE, RecordsModel(records, KeyboardAvailability::on));
    EXPECT_EQ(imperial.recordCells[0].value.text(), QStringLiteral("7,6 mi"));
    EXPECT_EQ(imperial.recordCells[0].value.date(), QStringLiteral("Donnerstag, 15. Oktober"));
    EXPECT_EQ(imperial.recordCells[3].value, Value::none()) << "keyboard on: no key record yet";
    EXPECT_EQ(imperial.recordCells[5].value.date(), QStringLiteral("12. Oktober"));
}

TEST(HistoryScreenModelRecords, FirstRowOfAKindWinsAndMissingRowsAreNone)
{
    RecordsModel rows = noRecords();
    // Sets the rows by hand to reach states that the builder's own order would not show: a kind
    // listed twice, kinds left out, and longestDay placed last. The cells must follow the order of
    // RecordKind, not the order of these rows.
    rows.rows = { RecordRow(RecordKind::mostClicks, RecordRow::Value::record(7, dayKey("2026-10-01"))),
        RecordRow(RecordKind::mostClicks, RecordRow::Value::record(99, dayKey("2026-10-02"))),
        RecordRow(RecordKind::mostKeys, RecordRow::Value::keysOff()),
        RecordRow(RecordKind::longestDay, RecordRow::Value::record(5, DayKey())) };
    const HistoryScreenModel model
        = screen(page(HistoryPeriod::week, HistoryMetric::clicks, today, 0.0), Units::metric, enUS, rows);
    ASSERT_EQ(model.recordCells.size(), 6u);
    EXPECT_EQ(model.recordCells[0].value.date(), QString()) << "a day key that forms no date shows as itself";
    EXPECT_EQ(model.recordCells[0].value.text(), QStringLiteral("5 m"));
    // The winner is the first row by position, not the larger value: 7 is kept and 99 is ignored.
    EXPECT_EQ(model.recordCells[1].value.text(), QStringLiteral("7"));
    EXPECT_EQ(model.recordCells[3].value, HistoryRecordCell::Value::keysOff());
    // These positions are mostScroll, longestScrollSession and bestWeek, the kinds with no row
    // above.
    for (const size_t i : { 2u, 4u, 5u })
        EXPECT_EQ(model.recordCells[i].value, HistoryRecordCell::Value::none()) << i;

    // With no rows at all there is still one cell for each kind, in order, so the grid keeps its
    // shape. The key cell is no record here either.
    rows.rows.clear();
    const HistoryScreenModel bare
        = screen(page(HistoryPeriod::week, HistoryMetric::clicks, today, 0.0), Units::metric, enUS, rows);
    ASSERT_EQ(bare.recordCells.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bare.recordCells[i].kind, allCases<RecordKind>()[i]);
        EXPECT_FALSE(bare.recordCells[i].value.isRecord());
    }
}

TEST(HistoryScreenModelPeriod, ShowsCurrentPeriodAtEitherEndOfTheRange)
{
    // Builds a whole page for the anchor because the answer comes from the page's range, not from
    // comparing the anchor with today.
    const auto shows = [](const char* anchor, HistoryPeriod period) {
        return screen(page(period, HistoryMetric::distance, dayKey(anchor), 0.0)).showsCurrentPeriod();
    };
    EXPECT_TRUE(shows("2026-10-15", HistoryPeriod::day));
    // Today is the 15th, and seven days ending there begin on the 9th, so the 9th is still in the
    // current week. One day earlier falls in the week before, which is why the 8th gives false
    // below.
    EXPECT_TRUE(shows("2026-10-09", HistoryPeriod::week)) << "today is the range's last day";
    EXPECT_TRUE(shows("2026-10-03", HistoryPeriod::month));
    EXPECT_FALSE(shows("2026-10-08", HistoryPeriod::week)) << "today lies after the range";
    EXPECT_FALSE(shows("2026-10-14", HistoryPeriod::day));
    EXPECT_EQ(screen(page(HistoryPeriod::year, HistoryMetric::keys, today, 0.0)).period(), HistoryPeriod::year);
    EXPECT_EQ(screen(page(HistoryPeriod::year, HistoryMetric::keys, today, 0.0)).metric(), HistoryMetric::keys);
}

TEST(HistoryScreenModelBuild, AMonthPageFromStoredRows)
{
    // Goes through the real build step instead of page(), so the bars, total and subline all come
    // from the rows. Tracking starts well before the month, so its start does not shorten this
    // page.
    const HistoryModel month = HistoryModel::build(HistoryPeriod::month, HistoryMetric::distance, today, today,
        KeyboardAvailability::off, dayKey("2026-01-01"), {}, {},
        { dayTotal("2026-10-02", 1000), dayTotal("2026-10-15", 2200), dayTotal("2026-10-20", 99) }, calendarUTC);
    const HistoryScreenModel model(month, noRecords(), today, Units::metric, calendarUTC, enUS, 14);
    EXPECT_EQ(model.periodTitle, QStringLiteral("October 2026"));
    // The rows up to today make 1000 + 2200 = 3200 m, shown as 3.2 km. Another 99 m would be cut
    // to the same text, so it is the bar checks below that prove the future row is left out.
    EXPECT_EQ(model.total, (DistanceFormat::Parts { QStringLiteral("3.2"), QStringLiteral("km") }));
    EXPECT_EQ(model.subline, HistorySublineText::dailyAverage(QStringLiteral("1.0 km")));
    // The chart shows no future days, even with rows filed under them.
    EXPECT_EQ(model.chart.bars[19].value, 0);
    EXPECT_TRUE(model.chart.bars[19].isFuture);
    // Bars count from zero, so index 14 is the 15th, the day with 2200 m, and index 19 above is
    // the 20th.
    EXPECT_EQ(model.chart.busiestIndex, 14);
    EXPECT_EQ(model.history, month);
}

TEST(HistoryScreenModelEmpty, APlaceholderWeekOfTheEpoch)
{
    const HistoryScreenModel& empty = HistoryScreenModel::empty();
    // The placeholder uses a fixed day instead of the real clock, so its contents are the same on
    // every run.
    EXPECT_EQ(empty.today, dayKey("1970-01-01"));
    EXPECT_EQ(empty.period(), HistoryPeriod::week);
    EXPECT_EQ(empty.metric(), HistoryMetric::distance);
    // Both ends belong to the range: 26 December to 1 January is seven days, with the
    // placeholder's today as the last.
    EXPECT_EQ(empty.history.range(), (DayRange { dayKey("1969-12-26"), dayKey("1970-01-01") }));
    EXPECT_EQ(empty.history.previousAnchor(), std::nullopt) << "tracking began that day";
    EXPECT_EQ(empty.history.nextAnchor(), std::nullopt);
    EXPECT_TRUE(empty.showsCurrentPeriod());
    EXPECT_TRUE(empty.chart.isEmpty);
    // A chart without activity has no busiest bar at all, instead of naming the first of several
    // zeros.
    EXPECT_EQ(empty.chart.busiestIndex, std::nullopt);
    // The total is present and zero, unlike a page without a total. Zero is given in metres, not
    // as 0.0 km.
    EXPECT_EQ(empty.total, (DistanceFormat::Parts { QStringLiteral("0"), QStringLiteral("m") }));
    EXPECT_EQ(empty.totalSpoken, HistorySpokenValue::distance(QStringLiteral("0 meters")));
    EXPECT_EQ(empty.subline, std::nullopt);
    // Checks only the year, so the test does not rest on how the rest of the title is worded.
    EXPECT_TRUE(empty.periodTitle.contains(QStringLiteral("1970"))) << empty.periodTitle.toStdString();
    ASSERT_EQ(empty.recordCells.size(), 6u);
    for (const HistoryRecordCell& cell : empty.recordCells) {
        EXPECT_EQ(cell.value,
            cell.kind == RecordKind::mostKeys ? HistoryRecordCell::Value::keysOff() : HistoryRecordCell::Value::none());
    }
}

TEST(HistoryScreenModelEmpty, OneSharedValueAcrossThreads)
{
    // Each thread writes its own slot, and both joins come before the slots are read, so the test
    // has no data race of its own. Comparing addresses proves that one object is shared, which
    // equal contents would not.
    const HistoryScreenModel* seen[2] = { nullptr, nullptr };
    std::thread first([&] { seen[0] = &HistoryScreenModel::empty(); });
    std::thread second([&] { seen[1] = &HistoryScreenModel::empty(); });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &HistoryScreenModel::empty());
}

} // namespace
