// The share cards' loader: one day-total read covers today's week and year,
// the last load to finish wins, a cancelled load changes nothing, and the
// snapshot of the loaded day is laid over the figures.
#include "StridelogUI/Loaders/ShareLoader.h"

#include "StridelogFeatures/History/HistoryAggregation.h"

#include "LoaderStore.h"

using namespace stridelog;
using namespace stridelog::test;

namespace {

// A day and a first weekday, with the first and last day the loader is expected to read.
struct RangeCase {
    const char* name;
    const char* today;
    int firstWeekday; // 1 Sunday, 2 Monday
    const char* lower;
    const char* upper;
};

class ShareRange : public testing::TestWithParam<RangeCase> { };

// One range has to hold both the calendar year and the week of today, which may stick out of the
// year at either end.
TEST_P(ShareRange, CoversTodaysWeekAndYearWhole)
{
    const RangeCase& c = GetParam();
    const Calendar calendar = Calendar(TimeZone::utc()).withFirstWeekday(c.firstWeekday);
    EXPECT_EQ(ShareLoader::daysRange(dayKey(c.today), calendar), (DayRange { dayKey(c.lower), dayKey(c.upper) }));
}

// 1 January 2027 is a Friday, so its Monday week begins on 28 December 2026 and pulls the lower
// end back. 31 December 2026 is a Thursday, so its Sunday week ends on 2 January 2027 and pushes
// the upper end out.
INSTANTIATE_TEST_SUITE_P(Weeks, ShareRange,
    testing::Values(RangeCase { "MidYear", "2026-10-15", 2, "2026-01-01", "2026-12-31" },
        RangeCase { "NewYearsDayInADecemberWeek", "2027-01-01", 2, "2026-12-28", "2027-12-31" },
        RangeCase { "NewYearsEveInAJanuaryWeek", "2026-12-31", 1, "2026-01-01", "2027-01-02" }),
    [](const auto& info) { return std::string(info.param.name); });

class ShareLoading : public LoaderStore { };

TEST_F(ShareLoading, LoadsTodayTheWeekTheYearAndTheLifetime)
{
    ShareLoader loader(context());
    QCoro::waitFor(loader.load());
    ASSERT_TRUE(loader.data());
    const ShareCardData& data = *loader.data();
    EXPECT_EQ(data.today, dayKey("2026-10-15"));
    EXPECT_DOUBLE_EQ(data.todayTotals.distanceM, 120);
    EXPECT_EQ(data.todayHours.size(), 24u);
    ASSERT_EQ(data.week.size(), 7u);
    EXPECT_EQ(data.lifetime.totals.distanceM, 620);
    ASSERT_EQ(data.months.size(), 12u);
    // Months are indexed from January at 0, so 9 is October. Its 620 m are today's 120 and 500
    // from other days of the month.
    EXPECT_DOUBLE_EQ(data.months[9].totals.distanceM, 620);
    EXPECT_FALSE(loader.failed());
    // Week and months are both cut from a single read of the day totals.
    EXPECT_EQ(memory->readCount(QStringLiteral("days")), 1);
}

TEST_F(ShareLoading, AFailedLoadKeepsTheDataUntilTheNextSuccess)
{
    ShareLoader loader(context());
    QCoro::waitFor(loader.load());
    const std::optional<ShareCardData> loaded = loader.data();
    // The lifetime read is only one of several, yet its failure keeps the whole set of data as it
    // was.
    store->failNextReads(1, RecordingStore::Read::lifetime);
    QCoro::waitFor(loader.load());
    EXPECT_TRUE(loader.failed());
    EXPECT_EQ(loader.data(), loaded);
    QCoro::waitFor(loader.load());
    EXPECT_FALSE(loader.failed());
}

TEST_F(ShareLoading, ACancelledLoadChangesNothingSuccessOrFailure)
{
    ShareLoader loader(context());
    std::stop_source cancelled;
    // The stop is requested before the load starts, so the token is already cancelled when the
    // loader first looks at it.
    cancelled.request_stop();
    QCoro::waitFor(loader.load(cancelled.get_token()));
    EXPECT_FALSE(loader.data());
    // Now the load would fail as well. A cancelled load must not raise the failure flag either, or
    // leaving a screen could show an error.
    store->failNextReads(1);
    QCoro::waitFor(loader.load(cancelled.get_token()));
    EXPECT_FALSE(loader.failed());
}

TEST_F(ShareLoading, TheLastLoadToFinishWins)
{
    ShareLoader loader(context());
    store->holdReads();
    // The first load is suspended in its reads, so the second can overtake it.
    QCoro::Task<void> first = loader.load();
    store->releaseReads();
    // The second finishes at once; the first reads once events run, after
    // more of the day has been saved.
    QCoro::Task<void> second = loader.load();
    ASSERT_TRUE(second.isReady());
    ASSERT_DOUBLE_EQ(loader.data()->todayTotals.distanceM, 120);
    StoreDelta more;
    more.buckets = { bucket(hourAt("2026-10-15T11:30:00Z", calendar), 50) };
    // Saved after the second load and before the first one reads, so the two see different totals:
    // 120 m and 120 + 50 = 170 m.
    memory->applyNow(more, ApplyReason::periodic);
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
    // The 170 can only come from the load that was started first. Unlike in the screen loaders, a
    // later start does not shut out an earlier load.
    EXPECT_DOUBLE_EQ(loader.data()->todayTotals.distanceM, 170);
}

// The 15th has the same 120 m in the day's totals and in the week, and October's 620 m include it,
// so the overlay can exchange the day's share.
ShareCardData loadedData()
{
    ShareCardData data;
    data.today = dayKey("2026-10-15");
    data.todayTotals = Totals(120, { 4, 1, 0 }, 3.5, 2);
    data.week = { DayBar { dayKey("2026-10-14"), Totals(10, {}, 0, 0) },
        DayBar { dayKey("2026-10-15"), Totals(120, {}, 0, 0) } };
    data.lifetime = LifetimeTotals { Totals(620, {}, 0, 0), dayKey("2026-03-02"), 40 };
    data.months = { MonthBar { dayKey("2026-09-01"), Totals(90, {}, 0, 0) },
        MonthBar { dayKey("2026-10-01"), Totals(620, { 13, 1, 0 }, 0, 0) } };
    return data;
}

// A snapshot's time and distance, with the October distance expected once it is laid over the
// loaded data.
struct OverlayCase {
    const char* name;
    const char* capturedAt;
    double liveMetres;
    double octoberMetres; // expected
    bool applies;
};

class ShareOverlay : public testing::TestWithParam<OverlayCase> { };

TEST_P(ShareOverlay, LaysTheSnapshotOverItsOwnDayOnly)
{
    const OverlayCase& c = GetParam();
    const Calendar calendar(TimeZone::utc());
    const ShareCardData loaded = loadedData();
    LiveSnapshot snapshot;
    snapshot.capturedAt = at(c.capturedAt);
    snapshot.today = Totals(c.liveMetres, { 9, 1, 0 }, 4.0, 3);
    snapshot.lifetime = Totals(900, {}, 0, 0);
    // The overlay is a static function of its arguments, so no loader or store is needed here.
    const ShareCardData shown = ShareLoader::data(loaded, snapshot, calendar);
    if (!c.applies) {
        EXPECT_EQ(shown, loaded);
        return;
    }
    EXPECT_EQ(shown.todayTotals, snapshot.today);
    EXPECT_EQ(shown.week[1].totals, snapshot.today);
    EXPECT_EQ(shown.week[0], loaded.week[0]);
    EXPECT_DOUBLE_EQ(shown.months[1].totals.distanceM, c.octoberMetres);
    // Only the month's distance is adjusted; its clicks stay as loaded although the snapshot has
    // clicks of its own.
    EXPECT_EQ(shown.months[1].totals.clicks, loaded.months[1].totals.clicks);
    EXPECT_EQ(shown.months[0], loaded.months[0]);
    // The snapshot replaces the lifetime totals, while the first day and the count of 40 stay from
    // the loaded data.
    EXPECT_EQ(shown.lifetime, (LifetimeTotals { snapshot.lifetime, dayKey("2026-03-02"), 40 }));
    EXPECT_EQ(shown.todayHours, loaded.todayHours);
}

// A gain from 120 to 150 m adds 30 to October's 620. With 100 m the difference would be -20, but
// the month is not lowered and stays at 620. The last snapshot belongs to the 16th and leaves the
// loaded 15th untouched.
INSTANTIATE_TEST_SUITE_P(Snapshots, ShareOverlay,
    testing::Values(OverlayCase { "SameDayGain", "2026-10-15T13:00:00Z", 150, 650, true },
        OverlayCase { "SameDayBelowLoaded", "2026-10-15T13:00:00Z", 100, 620, true },
        OverlayCase { "JustAfterMidnight", "2026-10-16T00:00:02Z", 3, 620, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareOverlayWithout, ASnapshotLeavesTheDataAsLoaded)
{
    EXPECT_EQ(ShareLoader::data(loadedData(), std::nullopt, Calendar(TimeZone::utc())), loadedData());
}

} // namespace
