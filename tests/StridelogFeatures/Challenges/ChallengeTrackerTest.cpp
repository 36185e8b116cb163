// The challenge tracker over the recording store (reads and writes failed
// on command) and over a real SQLite file, with a fake clock (nothing
// sleeps: each test waits for the job chain); then the models the challenge
// screens draw, from progress values made by hand so each case shows the one
// input it turns on.
#include "StridelogFeatures/Challenges/ChallengeTracker.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"
#include "StridelogFeatures/Challenges/PersonalGoal.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/InMemory/RecordingResultStore.h"
#include "OdometerSampling/InMemory/RecordingStore.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TimeFixtures.h"

#include "StridelogFeatures/Challenges/ChallengeShareModel.h"
#include "StridelogFeatures/Challenges/ChallengesPageModel.h"
#include "StridelogFeatures/Challenges/PopoverChallengeModel.h"
#include "ChallengeFixtures.h"
#include <algorithm>
#include <numeric>
#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace challenge_tracker_test {

using stridelog::test::shared::calendarUTC;

// One hour's row on a fixed display. The hour is taken in UTC, so the date written in iso is also
// the day the metres count for; a test in another zone has to build its row with its own calendar.
HourBucket walkedAt(const char* iso, double metres, ClickTotals clicks = {})
{
    HourBucket row;
    row.hour = LocalHour::containing(at(iso), calendarUTC);
    row.display = DisplayKey(QStringLiteral("uuid:A"));
    row.distanceM = metres;
    row.clicks = clicks;
    return row;
}

// The metres and keys are today's running totals, not what was added since the last snapshot: 500
// followed by 600 means 600 m today.
LiveSnapshot snapshotAt(const char* iso, double metres, int64_t keys = 0)
{
    LiveSnapshot snapshot;
    snapshot.capturedAt = at(iso);
    snapshot.today = Totals(metres, ClickTotals::zero(), 0, 0, keys);
    return snapshot;
}

// Found before any function of the same name that the using directives bring in, so calls within
// this namespace end here.
MonthKey monthKey(const char* text)
{
    // The text must be a valid month, since the result is dereferenced without a check.
    return *MonthKey::fromString(QString::fromLatin1(text));
}

// Returns a copy of the stored row as it is at the call, so a test has to ask again after a save.
// Many checks dereference the answer directly and so rely on the row being there.
std::optional<ChallengeResult> rowOf(InMemoryStore& store, const char* month)
{
    for (const ChallengeResult& row : await(store.challengeResults()))
        if (row.month == monthKey(month))
            return row;
    return std::nullopt;
}

// Failed writes are recorded too, with succeeded false, so the default counts the saves that went
// through and passing false counts the attempts that did not.
int writesOf(const RecordingResultStore& store, const char* call, bool succeeded = true)
{
    int n = 0;
    for (const RecordingResultStore::ResultWrite& write : store.resultWrites())
        n += write.call == QLatin1StringView(call) && write.succeeded == succeeded;
    return n;
}

// January 2027's challenge is 14 km of pointer. Tracking and challenges
// since 1 December 2026; now 14 January 2027, 12:00 UTC; 1 km walked on each of 11 to 13
// January and 2 km on 20 December.
class ChallengeTrackerTest : public ::testing::Test {
protected:
    // The one set of data behind both recording stores: store can fail reads, results logs writes
    // and can fail them. Tests look here directly to see what was really stored, whatever the
    // tracker shows.
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(dayKey("2026-12-01"), calendarUTC);
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(memory);
    std::shared_ptr<RecordingResultStore> results = std::make_shared<RecordingResultStore>(memory);
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2027-01-14T12:00:00Z"), Duration());
    // Declared after the stores, settings and clock because members are initialised in the order
    // of declaration and this initialiser uses them all.
    ChallengeTracker tracker { ChallengeTracker::Store { store, results }, settings, time, calendarUTC, true };
    // Progress values reported through setOnEvaluated, oldest first; tests compare the size before
    // and after a step.
    std::vector<ChallengeProgress> evaluated;
    // Final levels of closed months, as setOnResult reports them.
    std::vector<ChallengeLevel> closed;

    void SetUp() override
    {
        // The 2 km of December lie outside the month under test. They must not show up in
        // January's value, which starts from the 3 km of the 11th to the 13th.
        StoreDelta delta;
        delta.buckets = { walkedAt("2026-12-20T09:00:00Z", 2000), walkedAt("2027-01-11T09:00:00Z", 1000),
            walkedAt("2027-01-12T09:00:00Z", 1000), walkedAt("2027-01-13T09:00:00Z", 1000) };
        memory->applyNow(delta, ApplyReason::periodic);
        await(memory->markChallengesSince(dayKey("2026-12-01")));
        // Clears what the preparation itself may have read, so that a test can expect an empty
        // list of reads.
        memory->resetReads();
        tracker.setOnEvaluated([this](const ChallengeProgress& progress) { evaluated.push_back(progress); });
        tracker.setOnResult([this](ChallengeLevel level) { closed.push_back(level); });
    }

    void reload(ReloadReason reason) { await(tracker.reload(reason)); }
    // Waits for loads and saves that receive has queued. Without it a check of the store would run
    // before the work it is meant to see.
    void settle() { await(tracker.settle()); }
};


TEST_F(ChallengeTrackerTest, ReceiveNeverReadsTheStoreAndQueuesOneLoadPerDay)
{
    tracker.receive(snapshotAt("2027-01-14T12:00:00Z", 500));
    tracker.receive(snapshotAt("2027-01-14T12:00:01Z", 600));
    // Two snapshots have come in, yet the store is untouched: receive queues the load and leaves
    // the reading to the job chain.
    EXPECT_TRUE(memory->reads().isEmpty());
    EXPECT_FALSE(tracker.current()); // nothing before the first load
    settle();
    // This read stands for a whole load. Both snapshots fall on the same day, so the second finds
    // a load already queued and adds none.
    EXPECT_EQ(memory->readCount(QStringLiteral("trackingSince")), 1);
    ASSERT_TRUE(tracker.current());
    // Three stored kilometres and today's live 600 metres.
    EXPECT_DOUBLE_EQ(tracker.current()->value, 3600);
    // The 11th, 12th and 13th from the store, then today, which exists so far only as a live
    // total.
    ASSERT_EQ(tracker.monthDays().size(), 4u);
    EXPECT_EQ(tracker.monthDays().back().day, dayKey("2027-01-14"));
    EXPECT_EQ(tracker.challengesSince(), dayKey("2026-12-01"));
    EXPECT_EQ(tracker.countingSince(), dayKey("2026-12-01"));

    memory->resetReads();
    tracker.receive(snapshotAt("2027-01-14T12:00:02Z", 700));
    // Checked before settle: with the day loaded, a snapshot is evaluated within receive itself,
    // 3000 stored metres plus 700 live ones.
    EXPECT_DOUBLE_EQ(tracker.current()->value, 3700);
    settle();
    EXPECT_EQ(memory->readCount(QStringLiteral("trackingSince")), 0);
}

TEST_F(ChallengeTrackerTest, MonthDaysFollowTodaysLiveTotalAndTellOnlyOfAChange)
{
    tracker.receive(snapshotAt("2027-01-14T12:00:00Z", 500));
    settle();
    // All entries but the last, which is today's; these must stay identical through the snapshots
    // and the reload below.
    const std::vector<DayTotal> stored(tracker.monthDays().begin(), tracker.monthDays().end() - 1);
    int told = 0;
    QObject::connect(&tracker, &ChallengeTracker::monthDaysChanged, &tracker, [&told] { ++told; });
    // Snapshot after snapshot: the stored days as they were, today's entry last with the live figures.
    const struct {
        // The expected told is a running count of signals. The second step repeats 600 m and so
        // leaves it at 1, while 650.5 and 700 each raise it by one.
        const char* at;
        double metres;
        int told;
    } steps[] = { { "2027-01-14T12:00:01Z", 600, 1 }, { "2027-01-14T12:00:02Z", 600, 1 },
        { "2027-01-14T12:00:03Z", 650.5, 2 }, { "2027-01-14T12:00:04Z", 700, 3 } };
    for (const auto& step : steps) {
        tracker.receive(snapshotAt(step.at, step.metres));
        ASSERT_EQ(tracker.monthDays().size(), stored.size() + 1) << step.at;
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), tracker.monthDays().begin())) << step.at;
        EXPECT_EQ(tracker.monthDays().back().day, dayKey("2027-01-14"));
        EXPECT_DOUBLE_EQ(tracker.monthDays().back().totals.distanceM, step.metres);
        EXPECT_EQ(told, step.told) << step.at;
    }
    // A load reads the days again: what the store now holds for today is
    // replaced by the live total, the days before stay.
    StoreDelta delta;
    // Today now has 400 m in the store as well. They are part of the same day's 700 m, so adding
    // both would give 1100; the live total has to win outright.
    delta.buckets = { walkedAt("2027-01-14T09:00:00Z", 400) };
    memory->applyNow(delta, ApplyReason::periodic);
    reload(ReloadReason::didBecomeActive);
    ASSERT_EQ(tracker.monthDays().size(), stored.size() + 1);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), tracker.monthDays().begin()));
    EXPECT_DOUBLE_EQ(tracker.monthDays().back().totals.distanceM, 700);
}

TEST_F(ChallengeTrackerTest, StoresTheFirstResultAtAnyLevelThenOnlyWhenTheLevelRises)
{
    reload(ReloadReason::launch);
    ASSERT_TRUE(rowOf(*memory, "2027-01"));
    // 3 km of 14 reach no target, and the row is written all the same, which gives the month a
    // stored level that later evaluations compare with.
    EXPECT_EQ(rowOf(*memory, "2027-01")->level, ChallengeLevel::none);
    EXPECT_EQ(writesOf(*results, "saveChallengeResult"), 1);

    tracker.receive(snapshotAt("2027-01-14T13:00:00Z", 5000));
    // 3 km stored and 5 km today make 8 km: the value has changed but not the level, so no save
    // goes out.
    settle();
    EXPECT_EQ(writesOf(*results, "saveChallengeResult"), 1); // still below the base target

    // 3 km stored plus 11 km today reaches the 14 km base target.
    tracker.receive(snapshotAt("2027-01-14T14:00:00Z", 11000));
    // A second snapshot at the new level arrives before the first one's save has been waited for.
    // The total of two writes further down shows that the rise is saved once.
    tracker.receive(snapshotAt("2027-01-14T14:00:01Z", 11001));
    settle();
    EXPECT_EQ(tracker.current()->level, ChallengeLevel::base);
    EXPECT_EQ(rowOf(*memory, "2027-01")->level, ChallengeLevel::base);
    EXPECT_EQ(rowOf(*memory, "2027-01")->baseReachedDay, dayKey("2027-01-14"));
    EXPECT_EQ(writesOf(*results, "saveChallengeResult"), 2);
    // The tracker's own list has to follow the store after the save, as it is what readers of
    // results() see.
    EXPECT_EQ(tracker.results().back().level, ChallengeLevel::base);
}

TEST_F(ChallengeTrackerTest, TimePassingAloneDoesNotReportAnEvaluation)
{
    reload(ReloadReason::launch);
    // Taken after the load, which reports an evaluation of its own; the checks below count from
    // here.
    const size_t reported = evaluated.size();
    ASSERT_GE(reported, 1u);
    // A live total of 0 m leaves the value at the 3 km already reported, so even the first
    // snapshot brings nothing new.
    tracker.receive(snapshotAt("2027-01-14T12:00:00Z", 0));
    time->setNow(at("2027-01-14T18:00:00Z"));
    tracker.receive(snapshotAt("2027-01-14T18:00:00Z", 0)); // only the even pace moved
    EXPECT_EQ(evaluated.size(), reported);
    // 250 m change the value from 3000 to 3250, and that is reported at once, without a settle.
    tracker.receive(snapshotAt("2027-01-14T18:00:01Z", 250));
    EXPECT_EQ(evaluated.size(), reported + 1);
}

// A snapshot whose figures the month's challenge does not read (key presses,
// for a pointer challenge) moves only the even pace; many of them in a row,
// and then the one that crosses the base target counts at once, and so does
// the first snapshot of the next day.
TEST_F(ChallengeTrackerTest, AFigureThatCrossesAfterManyUnreadOnesCountsAtThatSnapshot)
{
    reload(ReloadReason::launch);
    // The even split grows by the second, not by the day. At noon on the 14th, 13.5 of 31 days are
    // over: 14000 * 13.5 / 31 is about 6097 m.
    const auto evenSplitAt = [](int dayOfMonth, double secondsIntoDay) {
        return 14000 * (dayOfMonth - 1 + secondsIntoDay / 86400) / 31; // January, counted from the 1st
    };
    const size_t reported = evaluated.size();
    int currentTold = 0;
    QObject::connect(&tracker, &ChallengeTracker::currentChanged, &tracker, [&currentTold] { ++currentTold; });
    for (int minute = 0; minute < 40; ++minute) {
        const Instant now = at("2027-01-14T12:00:00Z") + 60.0 * minute;
        time->setNow(now);
        // The time in the text is a placeholder that capturedAt replaces two lines down, because
        // the loop computes its instants instead of writing them out.
        LiveSnapshot snapshot = snapshotAt("2027-01-14T12:00:00Z", 500, 10 + minute);
        snapshot.capturedAt = now;
        tracker.receive(snapshot);
        ASSERT_TRUE(tracker.current());
        EXPECT_DOUBLE_EQ(tracker.current()->value, 3500) << minute;
        EXPECT_DOUBLE_EQ(tracker.current()->evenSplitValue, evenSplitAt(14, 43200 + 60.0 * minute)) << minute;
        EXPECT_DOUBLE_EQ(tracker.current()->aheadByValue, 3500 - tracker.current()->evenSplitValue) << minute;
        // Key presses do not count for January's challenge, yet the day list has to carry them: an
        // evaluation that skips unread figures must not skip updating today's entry.
        EXPECT_EQ(tracker.monthDays().back().totals.keyPresses, 10 + minute) << minute;
    }
    // currentChanged and the evaluation callback differ on purpose here: the first fires 40 times
    // because the pace moves, the second once because the value moves once, from 3000 to 3500 m.
    EXPECT_EQ(currentTold, 40); // the pace moved every minute
    EXPECT_EQ(evaluated.size(), reported + 1); // the first snapshot brought today's 500 m

    // 3 km stored and 11 km today: the base target, in one snapshot.
    time->setNow(at("2027-01-14T13:00:00Z"));
    // 3000 + 11000 is exactly 14000, so the target counts as reached at equality and the fraction
    // is 1.0.
    tracker.receive(snapshotAt("2027-01-14T13:00:00Z", 11000, 60));
    ASSERT_EQ(evaluated.size(), reported + 2);
    EXPECT_EQ(evaluated.back().level, ChallengeLevel::base);
    EXPECT_EQ(evaluated.back().baseReachedDay, dayKey("2027-01-14"));
    EXPECT_DOUBLE_EQ(evaluated.back().fractionOfBase, 1.0);
    EXPECT_EQ(tracker.current(), evaluated.back());
    settle();
    EXPECT_EQ(rowOf(*memory, "2027-01")->level, ChallengeLevel::base);

    // The next day: loaded again and evaluated for the 15th.
    time->setNow(at("2027-01-15T06:00:00Z"));
    tracker.receive(snapshotAt("2027-01-15T06:00:00Z", 0, 60));
    settle();
    ASSERT_TRUE(tracker.current());
    // Days left include today: from the 15th to the 31st there are 17.
    EXPECT_EQ(tracker.current()->daysLeft, 17);
    EXPECT_DOUBLE_EQ(tracker.current()->evenSplitValue, evenSplitAt(15, 6 * 3600));
    EXPECT_EQ(tracker.monthDays().back().day, dayKey("2027-01-15"));
    // The 11 km of the 14th were live figures and were not written to the store, which still holds
    // 3 km for January. The level therefore cannot come from the counts read again; what was
    // reached before has to hold.
    EXPECT_EQ(tracker.current()->level, ChallengeLevel::base);
}

TEST_F(ChallengeTrackerTest, TheFirstOfAMonthFinalisesThePastMonthAndRechecksItOnActivation)
{
    reload(ReloadReason::launch);
    ASSERT_FALSE(rowOf(*memory, "2027-01")->finalised);

    // The first snapshot of February queues a day-change load.
    time->setNow(at("2027-02-01T08:00:00Z"));
    tracker.receive(snapshotAt("2027-02-01T08:00:00Z", 10));
    // Until the queued load has run, the tracker keeps showing January instead of measuring
    // February's snapshot against the days and target of the old month.
    EXPECT_EQ(tracker.current()->challenge.month, monthKey("2027-01")); // not evaluated by itself
    settle();
    EXPECT_TRUE(rowOf(*memory, "2027-01")->finalised);
    // January ends with 3 km of 14, so the month is reported as closed with level none: a missed
    // month is told as well.
    EXPECT_EQ(closed, std::vector<ChallengeLevel> { ChallengeLevel::none });
    EXPECT_EQ(tracker.current()->challenge.month, monthKey("2027-02"));

    // A late write to January (counts flushed after midnight) is picked up
    // by the recheck at the next activation, once.
    StoreDelta late;
    // Lifts January from 3 to 15 km, over the 14 km target, after the month has been finalised.
    // The recheck has to raise the level and leave the row finalised.
    late.buckets = { walkedAt("2027-01-31T23:00:00Z", 12000) };
    memory->applyNow(late, ApplyReason::periodic);
    reload(ReloadReason::didBecomeActive);
    EXPECT_EQ(rowOf(*memory, "2027-01")->level, ChallengeLevel::base);
    EXPECT_TRUE(rowOf(*memory, "2027-01")->finalised);
    EXPECT_EQ(closed.size(), 1u); // the recheck tells nobody
    // The count after the recheck; the second activation must add nothing to it, or the past month
    // would be saved again at each activation.
    const int saves = writesOf(*results, "saveChallengeResult");
    reload(ReloadReason::didBecomeActive);
    EXPECT_EQ(writesOf(*results, "saveChallengeResult"), saves); // nothing left to recheck
}

TEST_F(ChallengeTrackerTest, ALaunchFinalisesAnOpenPastMonthOnceWithoutRecheckingIt)
{
    reload(ReloadReason::launch);
    time->setNow(at("2027-03-02T08:00:00Z"));
    // A second tracker over the same stores plays the next start of the program: it knows of
    // January only through the stored row, which is still open.
    ChallengeTracker later(ChallengeTracker::Store { store, results }, settings, time, calendarUTC, true);
    std::vector<ChallengeLevel> laterClosed;
    later.setOnResult([&](ChallengeLevel level) { laterClosed.push_back(level); });
    const int before = writesOf(*results, "saveChallengeResult");
    await(later.reload(ReloadReason::launch));
    EXPECT_TRUE(rowOf(*memory, "2027-01")->finalised);
    EXPECT_EQ(laterClosed.size(), 1u);
    // January once (finalised), March's first result once; no recheck of January.
    EXPECT_EQ(writesOf(*results, "saveChallengeResult"), before + 2);
}

TEST_F(ChallengeTrackerTest, SwitchedOffItTouchesNoStoreAndSwitchedOnItLoadsAgain)
{
    reload(ReloadReason::launch);
    // Changed in the settings alone. The tracker is not told, and the next snapshot has to notice.
    settings->set(false, SettingKeys::challengesEnabled);
    memory->resetReads();
    tracker.receive(snapshotAt("2027-01-14T12:30:00Z", 100));
    // Switching off clears what was shown, both the progress and the day list, instead of freezing
    // the last state.
    EXPECT_FALSE(tracker.current());
    EXPECT_TRUE(tracker.monthDays().empty());
    // Even an explicit reload stops at the setting: no read is made while challenges are off.
    reload(ReloadReason::challengesEnabled);
    EXPECT_TRUE(memory->reads().isEmpty());
    EXPECT_FALSE(tracker.current());

    settings->set(true, SettingKeys::challengesEnabled);
    tracker.receive(snapshotAt("2027-01-14T12:31:00Z", 100)); // finds no day held: queues a load
    settle();
    ASSERT_TRUE(tracker.current());
    // 3000 m from the load and the 100 m of the snapshot that queued it, which must not be lost
    // while the load runs.
    EXPECT_DOUBLE_EQ(tracker.current()->value, 3100);
}

// The tracker keeps the settings it reads on every snapshot; a change made
// through the store reaches the next evaluation all the same.
TEST_F(ChallengeTrackerTest, APersonalGoalChangedLaterCountsFromTheNextSnapshot)
{
    reload(ReloadReason::launch);
    tracker.receive(snapshotAt("2027-01-14T12:30:00Z", 500));
    ASSERT_TRUE(tracker.current());
    EXPECT_FALSE(tracker.current()->personalGoal);

    // A goal on the same metric as the challenge but with its own target, 20 km beside the
    // challenge's 14. Its value is the month's same 3600 m.
    PersonalGoals::setTarget(*settings, ChallengeMetric::pointer, 20000);
    tracker.receive(snapshotAt("2027-01-14T12:31:00Z", 600));
    ASSERT_TRUE(tracker.current()->personalGoal);
    EXPECT_EQ(tracker.current()->personalGoal->metric, ChallengeMetric::pointer);
    EXPECT_DOUBLE_EQ(tracker.current()->personalGoal->target, 20000);
    EXPECT_DOUBLE_EQ(tracker.current()->personalGoal->value, 3600);

    // Removal takes the same way as setting: the next snapshot shows no goal, without a reload.
    PersonalGoals::removeTarget(*settings, ChallengeMetric::pointer);
    tracker.receive(snapshotAt("2027-01-14T12:32:00Z", 700));
    EXPECT_FALSE(tracker.current()->personalGoal);
}

TEST_F(ChallengeTrackerTest, AFailedReadPublishesNothingAndAFailedSaveIsTriedAgain)
{
    reload(ReloadReason::launch);
    // A copy, so that the comparison after the failed load is with the rows as they were before
    // it.
    const std::vector<ChallengeResult> rows = tracker.results();

    time->setNow(at("2027-02-01T08:00:00Z"));
    store->failNextReads(1, RecordingStore::Read::days); // while finalising January
    reload(ReloadReason::wake);
    EXPECT_TRUE(tracker.storeFailed());
    EXPECT_EQ(tracker.results(), rows);
    // The load stops at the failed read. Going on would show February while January was still
    // open, and would hide that the month had not been closed.
    EXPECT_EQ(tracker.current()->challenge.month, monthKey("2027-01")); // February not published
    EXPECT_FALSE(rowOf(*memory, "2027-01")->finalised);

    // A plain second load is enough to recover: it clears the failure mark, finalises January and
    // stores February's first row.
    reload(ReloadReason::wake);
    EXPECT_FALSE(tracker.storeFailed());
    EXPECT_TRUE(rowOf(*memory, "2027-01")->finalised);
    ASSERT_EQ(rowOf(*memory, "2027-02")->level, ChallengeLevel::none);

    // February asks for 1.8 km of scroll: the save of the reached level fails...
    results->failNextWrites(1);
    LiveSnapshot scrolled = snapshotAt("2027-02-01T08:05:00Z", 0);
    // 2000 m of scroll are over the 1800 m asked for. The pointer metres stay at 0, as February's
    // challenge does not turn on them.
    scrolled.today.scrollM = 2000;
    tracker.receive(scrolled);
    settle();
    EXPECT_TRUE(tracker.storeFailed());
    EXPECT_EQ(writesOf(*results, "saveChallengeResult", false), 1);
    EXPECT_EQ(rowOf(*memory, "2027-02")->level, ChallengeLevel::none);
    EXPECT_EQ(tracker.results().back().level, ChallengeLevel::none); // nothing published after it

    // ...and the next evaluation finds the stored level still lower and saves again.
    scrolled.capturedAt = at("2027-02-01T08:06:00Z");
    tracker.receive(scrolled);
    settle();
    EXPECT_EQ(rowOf(*memory, "2027-02")->level, ChallengeLevel::base);
    EXPECT_EQ(tracker.results().back().level, ChallengeLevel::base);
}

TEST_F(ChallengeTrackerTest, KeyCountingSwitchedMidMonthNeverCreditsTheOtherChallenge)
{
    // April 2027: 100,000 key presses, or 14 active days without keys.
    time->setNow(at("2027-04-20T12:00:00Z"));
    StoreDelta april;
    for (int day = 1; day <= 19; ++day) {
        // Pads the day to two digits, so that 3 becomes 2027-04-03; the text has to be a complete
        // ISO time for at to read.
        const QByteArray iso = QStringLiteral("2027-04-%1T09:00:00Z").arg(day, 2, 10, QLatin1Char('0')).toLatin1();
        // 800 m make a day active, the minimum being 500 m as the page model test shows. That
        // gives 19 active days before the 20th and no key presses at all.
        april.buckets.push_back(walkedAt(iso.constData(), 800));
    }
    memory->applyNow(april, ApplyReason::periodic);
    settings->set(true, SettingKeys::keyboardCountingEnabled);
    reload(ReloadReason::launch);
    ASSERT_EQ(tracker.current()->challenge.id, QStringLiteral("2027-04"));
    EXPECT_EQ(rowOf(*memory, "2027-04")->challengeID, QStringLiteral("2027-04"));

    // Without keys the month's challenge is 14 active days, already reached.
    settings->set(false, SettingKeys::keyboardCountingEnabled);
    // Today's 800 m make the 20th active day, over the 14 of the alternate challenge, so its base
    // is reached on screen straight away.
    tracker.receive(snapshotAt("2027-04-20T12:30:00Z", 800));
    settle();
    EXPECT_EQ(tracker.current()->challenge.id, QStringLiteral("2027-04-alt"));
    EXPECT_EQ(tracker.current()->level, ChallengeLevel::base);
    const std::optional<ChallengeResult> row = rowOf(*memory, "2027-04");
    // The month's row belongs to the challenge it was first stored for. Taking over the level
    // reached on the alternate would credit 100,000 key presses that were not made.
    EXPECT_EQ(row->challengeID, QStringLiteral("2027-04"));
    EXPECT_EQ(row->level, ChallengeLevel::none); // the key challenge was never reached
}

TEST_F(ChallengeTrackerTest, AnEraseStartsChallengesAgainAndReportsTheEvaluation)
{
    reload(ReloadReason::launch);
    const size_t reported = evaluated.size();
    time->setNow(at("2027-01-20T10:00:00Z"));
    // Removes the counts and sets the new start day in the store; the tracker still holds the old
    // state until it is told to reload.
    memory->eraseEverything(dayKey("2027-01-20"));
    reload(ReloadReason::dataErased);
    EXPECT_EQ(tracker.challengesSince(), dayKey("2027-01-20"));
    EXPECT_EQ(evaluated.size(), reported + 1);
    // The 3 km from before the erase are gone from the month's value too, not merely from the
    // store.
    EXPECT_DOUBLE_EQ(tracker.current()->value, 0);
}

TEST_F(ChallengeTrackerTest, DeliveredNotificationsAreKeptOnceAndOnlyForTheLoadedMonth)
{
    // The December entry can no longer matter once January is loaded, so the load trims the list
    // and the setting does not grow month by month.
    settings->set(QStringList { QStringLiteral("2026-12:reached"), QStringLiteral("2027-01:monthStart") },
        SettingKeys::challengeNotificationsSent);
    reload(ReloadReason::launch);
    EXPECT_EQ(settings->value(SettingKeys::challengeNotificationsSent),
        QStringList { QStringLiteral("2027-01:monthStart") });
    const ChallengeNotification reached { monthKey("2027-01"), ChallengeNotificationKind::reached };
    const ChallengeNotification start { monthKey("2027-01"), ChallengeNotificationKind::monthStart };
    // start is in the list already and reached comes twice in one call. Both kinds of duplicate
    // have to be dropped, with new entries added at the end.
    tracker.markDelivered({ start, reached, reached });
    EXPECT_EQ(settings->value(SettingKeys::challengeNotificationsSent),
        (QStringList { QStringLiteral("2027-01:monthStart"), QStringLiteral("2027-01:reached") }));
}

TEST_F(ChallengeTrackerTest, CompletingTheHistoryStoresEveryMissingMonthFinalised)
{
    // Replaces the fixture's December start with 5 October 2026, so that a gap of whole months can
    // open before January.
    memory->eraseEverything(dayKey("2026-10-05"));
    time->setNow(at("2026-10-05T10:00:00Z"));
    reload(ReloadReason::launch);
    time->setNow(at("2027-01-14T12:00:00Z"));
    ChallengeTracker later(ChallengeTracker::Store { store, results }, settings, time, calendarUTC, true);
    // The load comes first and is awaited; completeHistory then fills in the months that still
    // have no row, here at least November and December, which no tracker ran in.
    await(later.reload(ReloadReason::wake));
    await(later.completeHistory());
    for (const char* month : { "2026-10", "2026-11", "2026-12" }) {
        ASSERT_TRUE(rowOf(*memory, month)) << month;
        EXPECT_TRUE(rowOf(*memory, month)->finalised) << month;
    }
    // September lies before the start day, so filling the gap stops at October.
    EXPECT_FALSE(rowOf(*memory, "2026-09"));
    // Three closed months and the running January.
    EXPECT_EQ(later.results().size(), 4u);
}

TEST(ChallengeTrackerRows, UpsertFollowsTheStoresRule)
{
    ChallengeResult stored;
    stored.month = monthKey("2027-01");
    stored.challengeID = QStringLiteral("2027-01");
    stored.level = ChallengeLevel::base;
    stored.baseReachedDay = dayKey("2027-01-10");
    stored.finalValue = 15000;
    stored.finalised = true;
    // Differs from the stored row in each field checked below, so every expectation shows which of
    // the two rows won.
    ChallengeResult later = stored;
    later.challengeID = QStringLiteral("other");
    later.level = ChallengeLevel::none;
    later.baseReachedDay = dayKey("2027-01-20");
    later.finalValue = 100;
    later.finalised = false;
    std::vector<ChallengeResult> rows { stored };
    // The row for the month is merged in place, not added: one row before, one after.
    ChallengeTracker::upsert(later, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].challengeID, QStringLiteral("2027-01"));
    EXPECT_EQ(rows[0].level, ChallengeLevel::base); // levels only rise
    // The first reached day stays, even though the later row brings a day of its own.
    EXPECT_EQ(rows[0].baseReachedDay, dayKey("2027-01-10"));
    EXPECT_EQ(rows[0].finalValue, 100); // the figures and the mark are the later row's
    EXPECT_FALSE(rows[0].finalised);
}

// --- The new year at the local midnight ------------------------------------------------------

// The last evening of December, half an hour before the local midnight and
// half an hour after it, in a zone ahead of UTC, behind it and at it: the
// month turns at the local midnight, never at the UTC one.
struct NewYearCase {
    const char* name;
    const char* zone;
    const char* evening; // 21:00 local on 31 December
    const char* beforeMidnight; // 23:30 local on 31 December
    const char* afterMidnight; // 00:30 local on 1 January
};

class ChallengeTrackerNewYear : public testing::TestWithParam<NewYearCase> { };

TEST_P(ChallengeTrackerNewYear, TurnsTheMonthAtTheLocalMidnight)
{
    const NewYearCase& c = GetParam();
    const Calendar calendar = calendarIn(c.zone);
    auto memory = std::make_shared<InMemoryStore>(dayKey("2026-12-01"), calendar);
    auto settings = std::make_shared<InMemorySettingsStore>();
    auto time = std::make_shared<FakeTime>(at(c.evening), Duration());
    HourBucket walked;
    // Built with the case's calendar instead of walkedAt, which works in UTC: the evening in Los
    // Angeles is 05:00 UTC on 1 January and would otherwise land in the wrong month.
    walked.hour = LocalHour::containing(at(c.evening), calendar);
    walked.display = DisplayKey(QStringLiteral("uuid:A"));
    walked.distanceM = 3000;
    StoreDelta delta;
    delta.buckets = { walked };
    memory->applyNow(delta, ApplyReason::periodic);
    await(memory->markChallengesSince(dayKey("2026-12-01")));
    ChallengeTracker tracker(ChallengeTracker::Store::of(memory), settings, time, calendar, true);
    std::vector<ChallengeLevel> closed;
    tracker.setOnResult([&](ChallengeLevel level) { closed.push_back(level); });

    await(tracker.reload(ReloadReason::launch));
    ASSERT_TRUE(tracker.current());
    EXPECT_EQ(tracker.current()->challenge.month, monthKey("2026-12"));
    ASSERT_TRUE(rowOf(*memory, "2026-12"));
    EXPECT_FALSE(rowOf(*memory, "2026-12")->finalised);
    // On the last day one day is left, today itself.
    EXPECT_EQ(tracker.current()->daysLeft, 1);

    // Still the last day here, though perhaps already the new year in UTC.
    time->setNow(at(c.beforeMidnight));
    // The live total includes the 3000 m already stored for the evening. Counted as extra it would
    // give 6500 m instead of the 3500 expected below.
    tracker.receive(snapshotAt(c.beforeMidnight, 3500));
    await(tracker.settle());
    EXPECT_EQ(tracker.current()->challenge.month, monthKey("2026-12"));
    // Today's live figures stand for the local last day, in place of its stored ones.
    ASSERT_EQ(tracker.monthDays().size(), 1u);
    EXPECT_EQ(tracker.monthDays().back().day, dayKey("2026-12-31"));
    EXPECT_DOUBLE_EQ(tracker.monthDays().back().totals.distanceM, 3500);
    EXPECT_FALSE(rowOf(*memory, "2026-12")->finalised);
    EXPECT_TRUE(closed.empty());

    // The first snapshot of the local new year closes December once and
    // loads January, whose first day counts from zero.
    time->setNow(at(c.afterMidnight));
    tracker.receive(snapshotAt(c.afterMidnight, 40));
    await(tracker.settle());
    ASSERT_TRUE(tracker.current());
    EXPECT_EQ(tracker.current()->challenge.month, monthKey("2027-01"));
    EXPECT_DOUBLE_EQ(tracker.current()->value, 40); // January's challenge is one of distance
    ASSERT_FALSE(tracker.monthDays().empty());
    EXPECT_EQ(tracker.monthDays().back().day, dayKey("2027-01-01"));
    // The count starts again at the full month, the first day included.
    EXPECT_EQ(tracker.current()->daysLeft, 31);
    ASSERT_TRUE(rowOf(*memory, "2026-12"));
    EXPECT_TRUE(rowOf(*memory, "2026-12")->finalised);
    // Being told twice would announce December's result twice; the load for the new day closes the
    // month one time.
    EXPECT_EQ(closed.size(), 1u);
    ASSERT_TRUE(rowOf(*memory, "2027-01"));
    EXPECT_FALSE(rowOf(*memory, "2027-01")->finalised);
}

// In Tokyo both late instants fall on 31 December in UTC, while in Los Angeles both fall on 1
// January. Code that went by the UTC date would turn the month too late in the first zone and too
// early in the second.
INSTANTIATE_TEST_SUITE_P(Zones, ChallengeTrackerNewYear,
    testing::Values(NewYearCase { "utc", "UTC", "2026-12-31T21:00:00Z", "2026-12-31T23:30:00Z", "2027-01-01T00:30:00Z" },
        NewYearCase { "tokyo", "Asia/Tokyo", "2026-12-31T12:00:00Z", "2026-12-31T14:30:00Z", "2026-12-31T15:30:00Z" },
        NewYearCase { "losAngeles", "America/Los_Angeles", "2027-01-01T05:00:00Z", "2027-01-01T07:30:00Z",
            "2027-01-01T08:30:00Z" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- A real SQLite file ------------------------------------------------------------------------

TEST(ChallengeTrackerOnFile, FinalisedMonthsStayFinalAndLevelsOnlyRise)
{
    TempDir dir;
    auto time = std::make_shared<FakeTime>(at("2027-01-01T08:00:00Z"), Duration());
    OdometerStore::Configuration configuration;
    configuration.directory = dir.path();
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = time;
    configuration.calendar = calendarUTC;
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    const std::shared_ptr<OdometerStore> file = OdometerStore::create(std::move(configuration));
    StoreDelta delta;
    // 15 km on the 10th pass the 14 km target but not the stretch, which gives a fixed reached day
    // to look for after each new tracker.
    delta.buckets = { walkedAt("2027-01-10T09:00:00Z", 15000) };
    await(file->apply(delta, ApplyReason::periodic));
    await(file->markChallengesSince(dayKey("2027-01-01")));
    time->setNow(at("2027-01-20T12:00:00Z"));
    auto settings = std::make_shared<InMemorySettingsStore>();
    {
        // The inner block ends this tracker before the next one starts, so the later one knows
        // January only from the file.
        ChallengeTracker tracker(ChallengeTracker::Store::of(file), settings, time, calendarUTC, false);
        await(tracker.reload(ReloadReason::launch));
        EXPECT_FALSE(tracker.storeFailed());
        EXPECT_EQ(tracker.current()->level, ChallengeLevel::base);
        // Waits for queued work before the tracker goes out of scope, so that January's row is in
        // the file for the next tracker.
        await(tracker.settle());
    }
    // In February a new tracker finalises January from the file.
    time->setNow(at("2027-02-02T08:00:00Z"));
    ChallengeTracker later(ChallengeTracker::Store::of(file), settings, time, calendarUTC, false);
    await(later.reload(ReloadReason::launch));
    const std::vector<ChallengeResult> rows = await(file->challengeResults());
    // January and the new row for February; the check of rows[0] also relies on the earliest month
    // coming first.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].month, monthKey("2027-01"));
    EXPECT_TRUE(rows[0].finalised);
    EXPECT_EQ(rows[0].level, ChallengeLevel::base);
    EXPECT_EQ(rows[0].baseReachedDay, dayKey("2027-01-10"));
    EXPECT_EQ(later.challengesSince(), dayKey("2027-01-01"));

    // The clock set back into January: the month runs again on screen, but
    // a finalised month is never saved as a running one.
    time->setNow(at("2027-01-31T22:00:00Z"));
    // On 31 January the month counts as running, and an ordinary save would carry finalised as
    // false. The row in the file has to keep its mark.
    ChallengeTracker setBack(ChallengeTracker::Store::of(file), settings, time, calendarUTC, false);
    await(setBack.reload(ReloadReason::dayChanged));
    await(setBack.settle());
    const std::vector<ChallengeResult> after = await(file->challengeResults());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].month, monthKey("2027-01"));
    EXPECT_TRUE(after[0].finalised);
    EXPECT_EQ(after[0].level, ChallengeLevel::base);
}


// A store file made on 1 January 2027, when tracking and challenges begin
// (January: 14 km of pointer for the base target, 33 km for the stretch).
class ChallengeTrackerOnHeldFile : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2027-01-01T08:00:00Z"), Duration());
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();

    // Opens the file while it is free, so that its start mark is there before a test locks it. The
    // store is not kept; each test opens its own.
    void SetUp() override { await(open()->markChallengesSince(dayKey("2027-01-01"))); }

    // Builds a new store on the same directory at each call. Whether it works on the file or in
    // memory depends on whether the file can be had at that moment, so holdFile has to come before
    // open where memory is wanted.
    std::shared_ptr<OdometerStore> open() const
    {
        OdometerStore::Configuration configuration;
        configuration.directory = dir.path();
        configuration.naming = StoreNaming::release();
        configuration.fileSystem = std::make_shared<DefaultFileSystem>();
        configuration.time = time;
        configuration.calendar = calendarUTC;
        configuration.appVersion = QStringLiteral("1.0.0 (1)");
        return OdometerStore::create(std::move(configuration));
    }

    // Waits until the store has applied the row, so a snapshot sent afterwards describes counts
    // that are already there.
    static void walk(OdometerStore& store, const char* iso, double metres)
    {
        StoreDelta delta;
        delta.buckets = { walkedAt(iso, metres) };
        await(store.apply(delta, ApplyReason::periodic));
    }

    // Another writer holding the file, as long as the connection lives.
    std::unique_ptr<SQLiteConnection> holdFile() const
    {
        auto other = std::make_unique<SQLiteConnection>(
            dir.file(StoreNaming::release().databaseFileName()), false, false);
        // Set before the transaction begins: in this mode SQLite does not give its file locks back
        // when a transaction ends, so they last until the connection closes.
        other->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        // Takes the write lock at once instead of at the first write. Nothing is written and
        // nothing committed; destroying the connection ends the hold.
        other->execute(QStringLiteral("BEGIN IMMEDIATE"));
        return other;
    }

    // The columns as they are in the file, with level as its raw number. An empty baseReachedDay
    // stands for NULL, a month not yet reached.
    struct FileRow {
        int64_t level = 0;
        QString baseReachedDay;
        double targetBase = 0;
        bool partial = false;
    };
    // January's rows in the file, read by a connection of its own.
    std::vector<FileRow> januaryInFile() const
    {
        // A separate connection sees what has been committed to the file, not what the store keeps
        // in memory or the tracker believes. The tests call this when no holdFile connection is
        // alive.
        SQLiteConnection reader(dir.file(StoreNaming::release().databaseFileName()), true, false);
        return reader.query(QStringLiteral("SELECT level, base_reached_day, target_base, partial "
                                           "FROM challenge_result WHERE month = '2027-01'"),
            {}, [](Statement& row) {
                return FileRow { row.int64(0), row.isNull(1) ? QString() : row.text(1), row.real(2),
                    row.int64(3) != 0 };
            });
    }

    static LiveSnapshot snapshotOnStore(const char* iso, double metres, bool storeInMemory)
    {
        LiveSnapshot snapshot = snapshotAt(iso, metres);
        // This flag is how the tracker learns which store the figures come from. The change from
        // true to false tells it that the file is back and the month must be judged again.
        snapshot.storeHealth.inMemory = storeInMemory;
        return snapshot;
    }
};

// The program starts on 20 January while another writer holds the file: the
// store counts in memory, whose own since-marks start challenges that day,
// with January's targets scaled to its 12 days left (5.4 km for the base).
// There the month is reached once the memory's days alone cross 5.4 km.
// Then the file is free and the counts of memory join it.
struct HeldFileCase {
    const char* name;
    // Walked before the lock, with the file in use.
    std::vector<std::pair<const char*, double>> fileWalks;
    // When the tracker ran on the file before the lock, storing January's row.
    std::optional<const char*> trackerRanOnFileAt;
    // Walked while the file is held, one walk a day.
    std::vector<std::pair<const char*, double>> memoryWalks;
    const char* reachedInMemory;
    const char* fileBackAt;
    const char* reached; // in the file's history
};

class ChallengeTrackerOnLockedFile : public ChallengeTrackerOnHeldFile,
                                     public ::testing::WithParamInterface<HeldFileCase> { };

TEST_P(ChallengeTrackerOnLockedFile, StoresTheDayTheFilesHistoryReachedTheMonth)
{
    const HeldFileCase& c = GetParam();
    {
        // Scoped so that this store is let go before the lock is taken and the next store opened.
        const std::shared_ptr<OdometerStore> file = open();
        for (const auto& [iso, metres] : c.fileWalks)
            walk(*file, iso, metres);
        // With a tracker run, January's row is in the file before the lock, reached or not;
        // without one, the file has counts but no row.
        if (c.trackerRanOnFileAt) {
            time->setNow(at(*c.trackerRanOnFileAt));
            ChallengeTracker before(ChallengeTracker::Store::of(file), settings, time, calendarUTC, false);
            await(before.reload(ReloadReason::launch));
            await(before.settle());
            ASSERT_EQ(januaryInFile().size(), 1u);
        }
    }

    time->setNow(at(c.memoryWalks.front().first));
    auto other = holdFile();
    const std::shared_ptr<OdometerStore> store = open();
    // The rest of the test means nothing unless the lock really drove the store into memory, so
    // this is asserted first.
    ASSERT_TRUE(await(store->health()).inMemory);
    ChallengeTracker tracker(ChallengeTracker::Store::of(store), settings, time, calendarUTC, false);
    await(tracker.reload(ReloadReason::launch));
    for (const auto& [iso, metres] : c.memoryWalks) {
        time->setNow(at(iso));
        walk(*store, iso, metres);
        // One walk a day makes the walk's metres equal to the day's total, which is what a
        // snapshot has to carry.
        tracker.receive(snapshotOnStore(iso, metres, true));
        await(tracker.settle());
    }
    // Judged against the memory alone.
    ASSERT_TRUE(tracker.current());
    // From the 20th to the 31st there are 12 of 31 days: 14000 * 12 / 31 is about 5419, which is
    // set as 5400.
    ASSERT_EQ(tracker.current()->targets.base, 5400);
    ASSERT_EQ(tracker.current()->baseReachedDay, dayKey(c.reachedInMemory));

    other.reset();
    time->setNow(at(c.fileBackAt));
    // Freeing the file is not enough by itself: it is with this one-metre write that the store
    // goes back to the file and brings its counts along.
    walk(*store, c.fileBackAt, 1);
    ASSERT_FALSE(await(store->health()).inMemory);
    // Today's total is the last walk plus the one metre just written, and the flag now says that
    // the file is in use.
    tracker.receive(snapshotOnStore(c.fileBackAt, c.memoryWalks.back().second + 1, false));
    await(tracker.settle());

    // The file's history and since-mark decide: the whole month's targets,
    // reached on the day its running total crossed 14 km. One row.
    const std::vector<FileRow> rows = januaryInFile();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, int64_t(rawValue(ChallengeLevel::base)));
    EXPECT_EQ(rows[0].baseReachedDay, QString::fromLatin1(c.reached));
    // The scaled 5400 belonged to the memory's later start. Once the file's own start mark counts
    // again, the whole month's target has to replace it, and partial goes with it.
    EXPECT_EQ(rows[0].targetBase, 14000);
    EXPECT_FALSE(rows[0].partial);
    ASSERT_TRUE(tracker.current());
    EXPECT_EQ(tracker.current()->baseReachedDay, dayKey(c.reached));
    EXPECT_EQ(tracker.current()->targets.base, 14000);
    ASSERT_EQ(tracker.results().size(), 1u);
    // The tracker's list has to drop the day judged in memory as well, or the screen and the file
    // would disagree.
    EXPECT_EQ(tracker.results()[0].baseReachedDay, dayKey(c.reached));
    EXPECT_FALSE(tracker.storeFailed());
}

// In RowWithoutAReachedDay, 13000 + 1500 = 14500 passes 14 km on the 20th, whereas the memory has
// 1500 that day and 6500 the next, past its 5400 on the 21st. In RowReachedBefore the file already
// says the 10th, which the memory's 20th must not replace.
INSTANTIATE_TEST_SUITE_P(ChallengeTrackerOnFile, ChallengeTrackerOnLockedFile,
    ::testing::Values(
        // The tracker had not run on the file in January: no row for the month.
        HeldFileCase { "NoRowInTheFile", { { "2027-01-10T09:00:00Z", 15000 } }, std::nullopt,
            { { "2027-01-20T09:00:00Z", 6000 } }, "2027-01-20", "2027-01-20T09:01:31Z", "2027-01-10" },
        // Below the base target on the 19th, crossed on the 20th with the
        // first 1.5 km counted in memory; the memory alone crossed on the 21st.
        HeldFileCase { "RowWithoutAReachedDay", { { "2027-01-19T09:00:00Z", 13000 } }, "2027-01-19T12:00:00Z",
            { { "2027-01-20T09:00:00Z", 1500 }, { "2027-01-21T09:00:00Z", 5000 } }, "2027-01-21",
            "2027-01-21T09:01:31Z", "2027-01-20" },
        HeldFileCase { "RowReachedBefore", { { "2027-01-10T09:00:00Z", 15000 } }, "2027-01-14T12:00:00Z",
            { { "2027-01-20T09:00:00Z", 6000 } }, "2027-01-20", "2027-01-20T09:01:31Z", "2027-01-10" }),
    [](const ::testing::TestParamInfo<HeldFileCase>& info) { return std::string(info.param.name); });

// As above, and the program runs on into February before the file is free:
// the memory finalises January on 1 February, as the memory judged it.
struct ClosedInMemoryCase {
    const char* name;
    std::pair<const char*, double> fileWalk;
    std::optional<const char*> trackerRanOnFileAt;
    // Set against the memory's scaled target of 5400 m: 6000 closes January as reached, 1500 does
    // not.
    double walkedOn20January; // in memory
    // The first entry is the memory's verdict; a second one follows where the file's history gives
    // a different level.
    std::vector<ChallengeLevel> told; // the months' results, in order
    const char* reached; // in the file's history
};

class ChallengeTrackerClosingInMemory : public ChallengeTrackerOnHeldFile,
                                        public ::testing::WithParamInterface<ClosedInMemoryCase> { };

TEST_P(ChallengeTrackerClosingInMemory, FinalisesTheMonthFromTheFilesHistory)
{
    const ClosedInMemoryCase& c = GetParam();
    {
        const std::shared_ptr<OdometerStore> file = open();
        walk(*file, c.fileWalk.first, c.fileWalk.second);
        if (c.trackerRanOnFileAt) {
            time->setNow(at(*c.trackerRanOnFileAt));
            ChallengeTracker before(ChallengeTracker::Store::of(file), settings, time, calendarUTC, false);
            await(before.reload(ReloadReason::launch));
            await(before.settle());
        }
    }

    time->setNow(at("2027-01-20T09:00:00Z"));
    auto other = holdFile();
    const std::shared_ptr<OdometerStore> store = open();
    ASSERT_TRUE(await(store->health()).inMemory);
    ChallengeTracker tracker(ChallengeTracker::Store::of(store), settings, time, calendarUTC, false);
    std::vector<ChallengeLevel> told;
    tracker.setOnResult([&](ChallengeLevel level) { told.push_back(level); });
    await(tracker.reload(ReloadReason::launch));
    walk(*store, "2027-01-20T09:00:00Z", c.walkedOn20January);
    tracker.receive(snapshotOnStore("2027-01-20T09:00:00Z", c.walkedOn20January, true));
    await(tracker.settle());
    time->setNow(at("2027-02-01T09:00:00Z"));
    // A walk and a snapshot in February while the file is still held: this closes January on the
    // memory's counts and its scaled target.
    walk(*store, "2027-02-01T09:00:00Z", 100);
    tracker.receive(snapshotOnStore("2027-02-01T09:00:00Z", 100, true));
    await(tracker.settle());
    ASSERT_EQ(told.size(), 1u); // January, closed against the memory

    other.reset();
    time->setNow(at("2027-02-01T09:01:31Z"));
    walk(*store, "2027-02-01T09:01:31Z", 1);
    ASSERT_FALSE(await(store->health()).inMemory);
    // 100 m from before and the one metre that brought the file back.
    tracker.receive(snapshotOnStore("2027-02-01T09:01:31Z", 101, false));
    await(tracker.settle());

    SQLiteConnection reader(dir.file(StoreNaming::release().databaseFileName()), true, false);
    // The reached day is read without a NULL check, since both cases expect January to be reached
    // in the file.
    const auto rows = reader.query(QStringLiteral("SELECT base_reached_day, target_base, finalised "
                                                  "FROM challenge_result WHERE month = '2027-01'"),
        {}, [](Statement& row) { return std::make_tuple(row.text(0), row.real(1), row.int64(2)); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<0>(rows[0]), QString::fromLatin1(c.reached));
    EXPECT_EQ(std::get<1>(rows[0]), 14000);
    // The month has to stay closed after it is judged again, with the file's day and target and
    // not as a running month.
    EXPECT_EQ(std::get<2>(rows[0]), 1);
    // Told again only when the file's history closes the month otherwise.
    EXPECT_EQ(told, c.told);
    EXPECT_FALSE(tracker.storeFailed());
}

INSTANTIATE_TEST_SUITE_P(ChallengeTrackerOnFile, ChallengeTrackerClosingInMemory,
    ::testing::Values(
        // The memory reached its scaled target on the 20th; the file, whose
        // history reached January on the 10th, has no row for it.
        ClosedInMemoryCase { "NoRowInTheFile", { "2027-01-10T09:00:00Z", 15000 }, std::nullopt, 6000,
            { ChallengeLevel::base }, "2027-01-10" },
        // The memory closed January short of its target; the file's row,
        // 13 km on the 19th, crossed 14 km with the memory's 1.5 km on the 20th.
        ClosedInMemoryCase { "RowBelowTheTarget", { "2027-01-19T09:00:00Z", 13000 }, "2027-01-19T12:00:00Z", 1500,
            { ChallengeLevel::none, ChallengeLevel::base }, "2027-01-20" }),
    [](const ::testing::TestParamInfo<ClosedInMemoryCase>& info) { return std::string(info.param.name); });

TEST_F(ChallengeTrackerOnHeldFile, ASaveJudgedInMemoryThatArrivesAfterTheFileCameBackIsJudgedAgain)
{
    walk(*open(), "2027-01-10T09:00:00Z", 15000);
    time->setNow(at("2027-01-20T09:00:00Z"));
    auto other = holdFile();
    const std::shared_ptr<OdometerStore> store = open();
    ASSERT_TRUE(await(store->health()).inMemory);
    ChallengeTracker tracker(ChallengeTracker::Store::of(store), settings, time, calendarUTC, false);
    await(tracker.reload(ReloadReason::launch));
    // A first snapshot with nothing walked settles January at level none in memory, so that the 6
    // km below make the level rise and cause a save.
    tracker.receive(snapshotOnStore("2027-01-20T09:00:00Z", 0, true));
    await(tracker.settle());
    other.reset();

    // 6 km reach the memory's scaled target; the save goes out after the
    // write that brings the file back, before the tracker hears of it.
    time->setNow(at("2027-01-20T09:01:31Z"));
    // Still marked as coming from memory, although the file is already free: the tracker judges
    // 6000 m against 5400 and sends a save on that ground.
    tracker.receive(snapshotOnStore("2027-01-20T09:01:31Z", 6000, true));
    StoreDelta counted;
    counted.buckets = { walkedAt("2027-01-20T09:01:00Z", 6000) };
    // Called before anything waits for the tracker, which puts this write ahead of the tracker's
    // save in the store.
    QCoro::Task<void> applying = store->apply(counted, ApplyReason::periodic);
    await(std::move(applying));
    await(tracker.settle());
    ASSERT_FALSE(await(store->health()).inMemory);
    // The save arrives at a store that is back on the file, and its verdict came from the memory's
    // target, so no row is written. That is not a failure either, as the next line checks.
    EXPECT_TRUE(januaryInFile().empty());
    EXPECT_FALSE(tracker.storeFailed());

    // The same 6000 m, now marked as coming from the file. The month is judged on the file's
    // history, 15 km on the 10th, and this time the row is stored.
    tracker.receive(snapshotOnStore("2027-01-20T09:01:32Z", 6000, false));
    await(tracker.settle());
    const std::vector<FileRow> rows = januaryInFile();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].baseReachedDay, QStringLiteral("2027-01-10"));
    EXPECT_EQ(rows[0].targetBase, 14000);
}

} // namespace challenge_tracker_test

// --- Screen models ---------------------------------------------------------------------------

namespace challenge_screen_models_test {

using namespace stridelog;
using namespace stridelog::test;

const Calendar utc = Calendar(TimeZone::utc());

// A progress of the month's own challenge with the base and stretch targets.
ChallengeProgress progressOf(const char* month, double value, double base, double stretch, int64_t daysLeft,
    bool keyboardOn = false)
{
    ChallengeProgress progress;
    // keyboardOn chooses between a month's key challenge and its keyboard-free alternate; the
    // targets come from the caller, not from the catalogue.
    progress.challenge = ChallengeCatalog::resolve(monthKey(month), keyboardOn, ChallengeCatalog::bundled());
    progress.targets = { base, stretch };
    progress.value = value;
    // Without the check a base of 0 would divide by zero and put infinity or NaN into the
    // progress.
    progress.fractionOfBase = base > 0 ? value / base : 0;
    progress.daysLeft = daysLeft;
    // The stretch is tested first, so a value past both targets gets the higher level. With both
    // targets at 0, a value of 0 already counts as stretch.
    progress.level = value >= stretch ? ChallengeLevel::stretch : value >= base ? ChallengeLevel::base
                                                                                : ChallengeLevel::none;
    return progress;
}

// --- Popover strip --------------------------------------------------------------------------

struct AsideCase {
    const char* name;
    const char* month; // 2027-01 has a board; 2027-04 counts keys
    double value;
    // Set apart from value, so that a row can have a reached level without a known day.
    std::optional<const char*> reachedDay;
    int64_t daysLeft;
    KeyboardPermissionState keyboard;
    std::optional<int64_t> topPercent;
    PopoverChallengeModel::Aside aside;
    PopoverChallengeModel::SpokenStatus spoken;
};

using Spoken = PopoverChallengeModel::SpokenStatus;
using Aside = PopoverChallengeModel::Aside;

class PopoverAside : public ::testing::TestWithParam<AsideCase> { };

TEST_P(PopoverAside, FirstRuleThatAppliesWins)
{
    const AsideCase& c = GetParam();
    // keyboardOn is true, so that 2027-04 resolves to the key challenge, the one that a missing
    // keyboard permission concerns.
    ChallengeProgress progress = progressOf(c.month, c.value, 1000, 2000, c.daysLeft, true);
    if (c.reachedDay)
        progress.baseReachedDay = dayKey(*c.reachedDay);
    const std::optional<PopoverChallengeModel> model = PopoverChallengeModel::make(progress, {}, std::nullopt,
        at("2027-01-14T12:00:00Z"), utc, false, c.keyboard, c.topPercent, std::nullopt);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->aside, c.aside);
    EXPECT_EQ(model->spokenStatus, c.spoken);
}

const auto on = KeyboardPermissionState::on(false);

// The order tried is keys not counted, then the reached day, then the rank, then the days left.
// Days left exclude today here, so 5 shows as 4, and both 1 and 0 give lastDay. A rank counts from
// 1 to 100. The spoken status goes by the level: a month reached without a day shows 4 days left
// but is spoken as done.
INSTANTIATE_TEST_SUITE_P(Cases, PopoverAside,
    ::testing::Values(
        AsideCase { "keysOffEvenWhenReached", "2027-04", 5000, "2027-04-10", 5, KeyboardPermissionState::off(),
            std::nullopt, Aside::notCounted(), { Spoken::Case::done, 0 } },
        AsideCase { "doneToday", "2027-01", 1000, "2027-01-14", 5, on, 20, Aside::doneToday(),
            { Spoken::Case::done, 0 } },
        AsideCase { "doneEarlier", "2027-01", 1000, "2027-01-10", 5, on, 20, Aside::doneOn(dayKey("2027-01-10")),
            { Spoken::Case::done, 0 } },
        AsideCase { "reachedWithoutADayFallsThrough", "2027-01", 1000, std::nullopt, 5, on, std::nullopt,
            Aside::daysLeft(4), { Spoken::Case::done, 0 } },
        AsideCase { "ranked", "2027-01", 10, std::nullopt, 5, on, 20, Aside::ranked(20),
            { Spoken::Case::daysLeft, 4 } },
        AsideCase { "topPercentZeroIsNoRank", "2027-01", 10, std::nullopt, 5, on, 0, Aside::daysLeft(4),
            { Spoken::Case::daysLeft, 4 } },
        AsideCase { "topPercent101IsNoRank", "2027-01", 10, std::nullopt, 5, on, 101, Aside::daysLeft(4),
            { Spoken::Case::daysLeft, 4 } },
        AsideCase { "lastDay", "2027-01", 10, std::nullopt, 1, on, std::nullopt, Aside::lastDay(),
            { Spoken::Case::lastDay, 0 } },
        AsideCase { "monthOver", "2027-01", 10, std::nullopt, 0, on, std::nullopt, Aside::lastDay(),
            { Spoken::Case::lastDay, 0 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopoverStrip, SharesNeverExceedTheWholeAndCountDaysBeforeTheStart)
{
    // 14 km base: 10 km before the counting start (not counted), then 3 km,
    // 12 km (only 11 of them still fit) and 500 m today (nothing left).
    ChallengeProgress progress = progressOf("2027-01", 15500, 14000, 33000, 18);
    progress.level = ChallengeLevel::none; // as if the stretch rules said so: the tick still shows
    progress.evenSplitValue = 20000; // past the base: the tick stops at the end
    const std::vector<DayTotal> days { dayTotal("2027-01-02", metres(10000)), dayTotal("2027-01-12", metres(3000)),
        dayTotal("2027-01-13", metres(12000)), dayTotal("2027-01-14", metres(500)) };
    // Counting starts on 10 January and today is the 14th, which decides the kind of each segment
    // below.
    const std::optional<PopoverChallengeModel> model = PopoverChallengeModel::make(progress, days,
        dayKey("2027-01-10"), at("2027-01-14T12:00:00Z"), utc, true, on, std::nullopt, std::nullopt);
    ASSERT_TRUE(model);
    // One segment for each day of January, so the index is the day less one: segments[11] is the
    // 12th.
    ASSERT_EQ(model->segments.size(), 31u);
    using K = PopoverChallengeModel::SegmentKind;
    EXPECT_EQ(model->segments[1].kind, K::beforeStart);
    EXPECT_EQ(model->segments[1].share, 0);
    EXPECT_EQ(model->segments[11].kind, K::past);
    EXPECT_DOUBLE_EQ(model->segments[11].share, 3000.0 / 14000);
    // 12 km alone would be about 0.857 of the target, but after the 3 km of the day before about
    // 0.786 is left. The day is cut to that, and today's 500 m get nothing.
    EXPECT_DOUBLE_EQ(model->segments[12].share, 1.0 - 3000.0 / 14000);
    EXPECT_EQ(model->segments[13].kind, K::today);
    EXPECT_EQ(model->segments[13].share, 0);
    EXPECT_EQ(model->segments[14].kind, K::future);
    const double total = std::accumulate(model->segments.begin(), model->segments.end(), 0.0,
        [](double sum, const PopoverChallengeModel::Segment& s) { return sum + s.share; });
    EXPECT_LE(total, 1.0);
    // 20000 of 14000 would put the tick at about 1.43, outside the strip, so it is held at the
    // end.
    EXPECT_EQ(model->tick, 1.0);
    EXPECT_TRUE(model->isPaused);
    EXPECT_EQ(model->segments[0].day, 1);
}

TEST(PopoverStrip, NoModelBeforeTheFirstChallengeAndNoTickWithoutATarget)
{
    // Tracking has begun but the first challenge starts in February, so there is no month to show
    // yet and no strip is made, just as with no progress at all.
    ChallengeProgress preview = progressOf("2027-01", 0, 14000, 33000, 3);
    preview.firstChallengeStarts = dayKey("2027-02-01");
    EXPECT_FALSE(PopoverChallengeModel::make(
        preview, {}, std::nullopt, at("2027-01-29T12:00:00Z"), utc, false, on, 20, std::nullopt));
    EXPECT_FALSE(PopoverChallengeModel::make(
        std::nullopt, {}, std::nullopt, at("2027-01-29T12:00:00Z"), utc, false, on, 20, std::nullopt));
    // A base of 0 leaves nothing to take a share of. The model still exists, but without a tick
    // and with shares of 0, even on the day that has 100 m.
    const std::optional<PopoverChallengeModel> zero = PopoverChallengeModel::make(progressOf("2027-01", 0, 0, 0, 3),
        { dayTotal("2027-01-02", metres(100)) }, std::nullopt, at("2027-01-29T12:00:00Z"), utc, false, on,
        std::nullopt, std::nullopt);
    ASSERT_TRUE(zero);
    EXPECT_FALSE(zero->tick);
    for (const auto& segment : zero->segments)
        EXPECT_EQ(segment.share, 0);
}

TEST(PopoverStrip, TheNewBadgeHintIsTheLastUnseenResult)
{
    EXPECT_FALSE(PopoverChallengeModel::NewBadge::make({}));
    BadgeResult a;
    a.id = QStringLiteral("dist-1km");
    BadgeResult b;
    b.id = QStringLiteral("click-100");
    b.category = BadgeCategory::clicks;
    // The identifier and category come from the last badge in the list, while the count covers
    // both.
    const auto hint = PopoverChallengeModel::NewBadge::make({ a, b });
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->id, QStringLiteral("click-100"));
    EXPECT_EQ(hint->category, BadgeCategory::clicks);
    EXPECT_EQ(hint->unseenCount, 2);
}

// --- Month page ------------------------------------------------------------------------------

ChallengesPageModel pageOf(const ChallengeProgress& progress, bool notifyOn = false,
    ChallengeNotificationAuthorization authorization = ChallengeNotificationAuthorization::authorized,
    bool keyboardOn = true)
{
    // A history without stored results, so the page rests on the given progress alone. keyboardOn
    // goes to both history and page, which have to agree on the month's challenge.
    const ChallengeHistory history({}, progress, dayKey("2027-01-14"), dayKey("2027-01-01"), keyboardOn, utc);
    return ChallengesPageModel(progress, {}, history, dayKey("2027-01-01"), at("2027-01-14T12:00:00Z"), utc,
        notifyOn, authorization, keyboardOn);
}

struct FactsCase {
    const char* name;
    int64_t daysLeft;
    double value;
    std::optional<const char*> reachedDay;
    // What the page shows: today is left out, so a progress with 2 days left reads 1, and 0 stays
    // 0 instead of going below.
    int64_t expectedDaysLeft;
    bool isLastDay;
    double toGo;
    std::optional<int64_t> spareDays;
};

class PageFacts : public ::testing::TestWithParam<FactsCase> { };

TEST_P(PageFacts, FollowTheProgress)
{
    const FactsCase& c = GetParam();
    ChallengeProgress progress = progressOf("2027-01", c.value, 14000, 33000, c.daysLeft);
    if (c.reachedDay)
        progress.baseReachedDay = dayKey(*c.reachedDay);
    const ChallengesPageModel page = pageOf(progress);
    ASSERT_TRUE(page.facts);
    EXPECT_EQ(page.facts->daysLeft, c.expectedDaysLeft);
    EXPECT_EQ(page.facts->isLastDay, c.isLastDay);
    EXPECT_DOUBLE_EQ(page.facts->toGo, c.toGo);
    EXPECT_EQ(page.facts->spareDays, c.spareDays);
    // The day and the spare days come together or not at all.
    EXPECT_EQ(page.facts->doneOn.has_value(), c.spareDays.has_value());
}

// Spare days run from the reached day to the end of the month: 31 - 11 = 20, and 0 when reached on
// the 31st. toGo stops at 0 once 15000 passes 14000. In the last row a day is present while the
// level is none, and the level decides.
INSTANTIATE_TEST_SUITE_P(Cases, PageFacts,
    ::testing::Values(FactsCase { "lastDay", 1, 100, std::nullopt, 0, true, 13900, std::nullopt },
        FactsCase { "twoLeft", 2, 100, std::nullopt, 1, false, 13900, std::nullopt },
        FactsCase { "afterTheMonth", 0, 100, std::nullopt, 0, true, 13900, std::nullopt },
        FactsCase { "reachedOnTheLastDay", 1, 15000, "2027-01-31", 0, true, 0, 0 },
        FactsCase { "reachedEarly", 20, 15000, "2027-01-11", 19, false, 0, 20 },
        FactsCase { "levelNoneHidesTheDay", 20, 100, "2027-01-11", 19, false, 13900, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageModel, DeniedOnlyWhileTheSwitchIsOnAndGoalRowsByMetric)
{
    const ChallengeProgress pointer = progressOf("2027-01", 100, 14000, 33000, 10);
    using A = ChallengeNotificationAuthorization;
    EXPECT_TRUE(pageOf(pointer, true, A::denied).facts->notifyDenied);
    EXPECT_FALSE(pageOf(pointer, false, A::denied).facts->notifyDenied);
    EXPECT_FALSE(pageOf(pointer, true, A::notDetermined).facts->notifyDenied);
    // A row with no goal in it still offers the pointer goal to be set. The next two checks expect
    // no row at all, since a goal makes no sense for that metric or setting.
    EXPECT_EQ(pageOf(pointer).personalGoal, ChallengesPageModel::PersonalGoalRow {}); // not set
    EXPECT_FALSE(pageOf(progressOf("2027-10", 0.5, 1, 2, 10)).personalGoal); // mixed
    EXPECT_FALSE(pageOf(progressOf("2027-04", 10, 100000, 250000, 10, true), false, A::authorized, false)
                     .personalGoal); // keys while counting is off
    ChallengeProgress days = progressOf("2027-04", 3, 14, 21, 10, false); // the keyboard-free alternate
    ASSERT_EQ(days.challenge.definition.metric, ChallengeMetric::activeDays);
    // std::get throws if the content is a preview, so this line also checks that the page shows
    // the running month.
    EXPECT_EQ(std::get<ChallengesPageModel::Hero>(pageOf(days).content).activeDayMinimumM, 500.0);

    ChallengeProgress preview = pointer;
    // January's progress with a start in February: the page turns to the upcoming challenge and
    // drops facts and goal, which would describe a month that does not count.
    preview.firstChallengeStarts = dayKey("2027-02-01");
    const ChallengesPageModel page = pageOf(preview);
    ASSERT_TRUE(page.preview());
    EXPECT_EQ(page.preview()->upcoming.id, QStringLiteral("2027-02"));
    EXPECT_FALSE(page.facts);
    EXPECT_FALSE(page.personalGoal);
    EXPECT_EQ(page.year.year, 2027);
}

TEST(PageRoute, StopsScaleWithTheTargetAndAStopAtThePositionIsPassed)
{
    // Lake Annecy: stops at 0, 9 km and 15 km of a 15 km route.
    ChallengeProgress half = progressOf("2027-11", 4500, 7500, 18000, 10);
    const std::optional<ChallengesPageModel::Route> route = ChallengesPageModel::route(half);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->length, 7500);
    ASSERT_EQ(route->stops.size(), 3u);
    EXPECT_DOUBLE_EQ(route->stops[1].atM, 4500);
    EXPECT_TRUE(route->stops[1].isPassed);
    EXPECT_TRUE(route->stops[2].isNext);
    ASSERT_TRUE(route->next);
    EXPECT_DOUBLE_EQ(route->next->distance, 3000);

    ChallengeProgress past = progressOf("2027-11", 20000, 15000, 36000, 10);
    const auto done = ChallengesPageModel::route(past);
    ASSERT_TRUE(done);
    // 20 km on a route of 15 stop at its end, where no next stop remains.
    EXPECT_EQ(done->position, 15000);
    EXPECT_FALSE(done->next);
    for (const char* month : { "2027-03", "2027-07", "2027-10" })
        EXPECT_FALSE(ChallengesPageModel::route(progressOf(month, 1, 10, 20, 10))) << month;
}

// --- Share card --------------------------------------------------------------------------------

ChallengeResult januaryResult(ChallengeLevel level)
{
    ChallengeResult result;
    result.month = monthKey("2027-01");
    result.challengeID = QStringLiteral("2027-01");
    result.metric = ChallengeMetric::pointer;
    result.level = level;
    // Set whatever the level, so that a result of level none also carries a day, which the card
    // must not show. From the 20th to the 31st there are 11 spare days.
    result.baseReachedDay = dayKey("2027-01-20");
    result.targetBase = 14000;
    result.targetStretch = 33000;
    result.finalValue = 20000;
    result.finalFraction = 20000.0 / 14000;
    result.finalised = true;
    return result;
}

struct PillCase {
    const char* name;
    bool percentile;
    // The percentage comes first, then the number of players: 12 and 99 mean the top 12 percent of
    // 99.
    std::optional<ChallengeShareModel::Standing> standing;
    std::optional<int64_t> pill;
};

class SharePill : public ::testing::TestWithParam<PillCase> { };

TEST_P(SharePill, NeedsTheSwitchAHundredPlayersAndAPercentInRange)
{
    const PillCase& c = GetParam();
    const ChallengeResult result = januaryResult(ChallengeLevel::base);
    // The rule for the pill must not depend on the card's shape, so each case runs for both
    // formats.
    for (ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
        const ChallengeShareModel model(result, ChallengeHistory::challenge(result), {}, std::nullopt, format,
            { false, false, c.percentile }, c.standing, utc);
        EXPECT_EQ(model.percentilePill, c.pill);
    }
}

// A hundred players are just enough, and the percentage may be 1 to 100 with both ends included.
// Each failing row breaks one of these conditions or the switch.
INSTANTIATE_TEST_SUITE_P(Cases, SharePill,
    ::testing::Values(PillCase { "ninetyNinePlayers", true, ChallengeShareModel::Standing { 12, 99 }, std::nullopt },
        PillCase { "aHundredPlayersTopHundred", true, ChallengeShareModel::Standing { 100, 100 }, 100 },
        PillCase { "topZero", true, ChallengeShareModel::Standing { 0, 500 }, std::nullopt },
        PillCase { "top101", true, ChallengeShareModel::Standing { 101, 500 }, std::nullopt },
        PillCase { "switchedOff", false, ChallengeShareModel::Standing { 12, 500 }, std::nullopt },
        PillCase { "noStanding", true, std::nullopt, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareModel, SquareCardsHaveNoStripsAndStoryCardsEndTheRouteAtTheEvenPace)
{
    const ChallengeResult result = januaryResult(ChallengeLevel::base);
    const ChallengeHistory history({ result }, std::nullopt, dayKey("2027-02-14"), dayKey("2027-01-01"), false, utc);
    const ChallengeShareModel::Options all { true, true, true };
    const ChallengeShareModel square(result, ChallengeHistory::challenge(result), { 1, 2 }, history.year(2027),
        ShareCardFormat::square, all, std::nullopt, utc);
    // Route and year strip are missing because of the format, as all options are on and the year
    // is given.
    EXPECT_FALSE(square.route);
    EXPECT_FALSE(square.yearCells);
    EXPECT_EQ(square.bars, (std::vector<double> { 1, 2 }));
    EXPECT_EQ(square.spareDays, 11);

    const ChallengeShareModel story(result, ChallengeHistory::challenge(result), {}, history.year(2027),
        ShareCardFormat::story, all, std::nullopt, utc);
    ASSERT_TRUE(story.route);
    // A shared month is over, so the even split has covered the full distance and its mark stands
    // at the route's end.
    EXPECT_EQ(story.route->evenSplitPosition, story.route->length);
    EXPECT_FALSE(story.route->next); // 20 km passes every stop
    ASSERT_TRUE(story.yearCells);
    EXPECT_EQ(story.yearCells->size(), history.year(2027).cells.size());

    // The option for the year is on, but there is no year to draw from, so the card goes without
    // the strip instead of showing an empty one.
    const ChallengeShareModel noYear(result, ChallengeHistory::challenge(result), {}, std::nullopt,
        ShareCardFormat::story, all, std::nullopt, utc);
    EXPECT_FALSE(noYear.yearCells);
    EXPECT_FALSE(noYear.yearEarned);

    // The level passed in is none although the row has a reached day, so neither the day nor the
    // spare days may appear.
    const ChallengeShareModel none(januaryResult(ChallengeLevel::none), ChallengeHistory::challenge(result), {},
        std::nullopt, ShareCardFormat::square, {}, std::nullopt, utc);
    EXPECT_FALSE(none.doneOn);
    EXPECT_FALSE(none.spareDays);
    EXPECT_FALSE(none.bars);

    ChallengeResult mixed = januaryResult(ChallengeLevel::base);
    mixed.month = monthKey("2027-10");
    mixed.challengeID = QStringLiteral("2027-10");
    mixed.metric = ChallengeMetric::mixed;
    mixed.targetBase = 1;
    // A mixed challenge has no single distance to show. With finalValue at 0 and the fraction at
    // 1.25, the check below proves that the card takes its value from the fraction.
    mixed.finalValue = 0;
    mixed.finalFraction = 1.25;
    const ChallengeShareModel three(mixed, ChallengeHistory::challenge(mixed), {}, std::nullopt,
        ShareCardFormat::square, {}, std::nullopt, utc);
    EXPECT_DOUBLE_EQ(three.value, 1.25);
}

} // namespace challenge_screen_models_test
