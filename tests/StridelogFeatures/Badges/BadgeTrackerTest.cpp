// The badge tracker over the recording store (a read held or failed, a write
// failed on command) and over a real SQLite file, with a fake clock. Nothing
// sleeps: each test waits for the job chain or for a held read.
#include "StridelogFeatures/Badges/BadgeTracker.h"
#include "StridelogFeatures/Badges/BadgeSheetModel.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "AppGroup/Files/FileSystem.h"
#include "BadgeFixtures.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/InMemory/RecordingResultStore.h"
#include "OdometerSampling/InMemory/RecordingStore.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TimeFixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <variant>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;

// One hour of counts on the display uuid:A, filed under the UTC hour that contains the given
// moment. The snapshots below use the same display key, so stored and live figures belong to one
// display.
HourBucket walkedAt(const char* iso, double metres, ClickTotals clicks = {})
{
    HourBucket row;
    row.hour = LocalHour::containing(at(iso), calendarUTC);
    row.display = DisplayKey(QStringLiteral("uuid:A"));
    row.distanceM = metres;
    row.clicks = clicks;
    return row;
}

// Live figures for one moment: today's distance and, on request, a movement heat grid with the
// first `coveredCells` cells set to 1. The count must stay within the 1440 cells, as the fill
// takes it for its end. With 0 no heat entry is made at all.
LiveSnapshot snapshotAt(const char* iso, double metres, int coveredCells = 0)
{
    LiveSnapshot snapshot;
    snapshot.capturedAt = at(iso);
    snapshot.today = Totals(metres, ClickTotals::zero(), 0, 0);
    if (coveredCells > 0) {
        std::vector<uint16_t> cells(1440, 0);
        std::fill(cells.begin(), cells.begin() + coveredCells, uint16_t(1));
        snapshot.heat[DisplayKey(QStringLiteral("uuid:A"))][HeatLayer::movement]
            = *HeatGrid::fromCells(cells);
    }
    return snapshot;
}

// Counts a signal's emissions.
template <class Signal> std::shared_ptr<int> counting(BadgeTracker& tracker, Signal signal)
{
    // The counter is shared between the caller and the slot, so it lives as long as either needs
    // it. The tracker is also the context object, which ends the connection when the tracker is
    // destroyed.
    auto count = std::make_shared<int>(0);
    QObject::connect(&tracker, signal, &tracker, [count] { ++*count; });
    return count;
}

int countOf(const QStringList& list, const char* name)
{
    return static_cast<int>(list.count(QString::fromLatin1(name)));
}

// Counts calls by name and outcome. By default a write that was made to fail is left out, which
// lets a test tell a repeated attempt from a second successful write.
int writesOf(const RecordingResultStore& store, const char* call, bool succeeded = true)
{
    int n = 0;
    for (const RecordingResultStore::ResultWrite& write : store.resultWrites())
        n += write.call == QLatin1StringView(call) && write.succeeded == succeeded;
    return n;
}

// Reads from the backing store itself, past the recording wrappers, so a held or failing read set
// up for the tracker does not disturb the check.
std::optional<BadgeResult> storedResult(InMemoryStore& store, const char* id)
{
    for (const BadgeResult& result : await(store.badgeResults()))
        if (result.id == QLatin1StringView(id))
            return result;
    return std::nullopt;
}

// Tracking since 1 March 2024; now Thursday 14 March 2024, 12:00 UTC. The
// store holds 600 metres on each of 11 to 13 March.
class BadgeTrackerTest : public ::testing::Test {
protected:
    // Both recorders wrap this one store, so what the tracker saves through `results` can be read
    // here directly, and `memory->reads()` lists the reads that came through from either recorder.
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(dayKey("2024-03-01"), calendarUTC);
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(memory);
    std::shared_ptr<RecordingResultStore> results = std::make_shared<RecordingResultStore>(memory);
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2024-03-14T12:00:00Z"), Duration());
    // Declared after the stores, the settings and the clock, because members are initialised in
    // declaration order and the tracker takes these as arguments.
    BadgeTracker tracker { BadgeTracker::Store { store, results, results }, settings, time, calendarUTC, true };
    // Counts calls of the callback, not badges: two badges earned by one snapshot add 1.
    int announced = 0;

    void SetUp() override
    {
        // The history goes straight into the backing store, and the read log is cleared afterwards
        // so that the tests count just the tracker's reads. Its 1800 metres are the base of later
        // sums such as 1800 + 3300 = 5100.
        StoreDelta delta;
        delta.buckets = { walkedAt("2024-03-11T09:00:00Z", 600), walkedAt("2024-03-12T09:00:00Z", 600),
            walkedAt("2024-03-13T09:00:00Z", 600) };
        memory->applyNow(delta, ApplyReason::periodic);
        memory->resetReads();
        tracker.setOnEarned([this](const std::vector<BadgeProgress>&) { ++announced; });
    }

    // Waits for the tracker's queued jobs; expectations about saved results have to come after it.
    void settle() { await(tracker.settle()); }
};

} // namespace

TEST_F(BadgeTrackerTest, ReceiveNeverTouchesTheStoreAndQueuesOneRebuildPerDay)
{
    // Both snapshots belong to one day and arrive before any job has run. receive() does no store
    // work itself but queues a rebuild, and the second call finds one already queued, hence the
    // single trackingSince read below.
    tracker.receive(snapshotAt("2024-03-14T12:00:00Z", 10));
    tracker.receive(snapshotAt("2024-03-14T12:00:01Z", 11));
    EXPECT_TRUE(memory->reads().isEmpty());
    EXPECT_TRUE(tracker.progress().empty()); // nothing before the first rebuild
    settle();
    EXPECT_EQ(countOf(memory->reads(), "trackingSince"), 1);
    ASSERT_FALSE(tracker.progress().empty());
    // The history's 1800 metres plus today's 11: the first kilometre is earned
    // from the stored days, retroactively, on the day it was crossed.
    const BadgeProgress* km = entryOf(tracker.progress(), "dist-1km");
    ASSERT_TRUE(km && km->earned);
    // The sum is 600 m after the 11th and 1200 m after the 12th, so the kilometre belongs to the
    // 12th although it is judged on the 14th.
    EXPECT_EQ(km->earned->earnedDay, dayKey("2024-03-12"));
    EXPECT_TRUE(km->earned->retroactive);
    EXPECT_EQ(tracker.badgesSince(), dayKey("2024-03-14"));
    EXPECT_EQ(storedResult(*memory, "dist-1km")->earnedDay, dayKey("2024-03-12"));
    EXPECT_EQ(announced, 0); // retroactive awards are revealed, not announced
    EXPECT_FALSE(tracker.revealBatch().empty());
}

TEST_F(BadgeTrackerTest, FreshStoreGetsItsBadgesSinceDayOnce)
{
    auto fresh = std::make_shared<InMemoryStore>(dayKey("2024-03-14"), calendarUTC);
    auto recorded = std::make_shared<RecordingResultStore>(fresh);
    BadgeTracker first(BadgeTracker::Store { std::make_shared<RecordingStore>(fresh), recorded, recorded }, settings, time,
        calendarUTC, true);
    // Tracking starts today, so there is no finished day to read yet. The start day of the badges
    // is marked all the same.
    await(first.reload(ReloadReason::launch));
    EXPECT_EQ(first.badgesSince(), dayKey("2024-03-14"));
    EXPECT_EQ(countOf(fresh->reads(), "days"), 0); // yesterday lies before tracking began
    EXPECT_EQ(countOf(fresh->reads(), "displays"), 0);
    // Two days on, the start day is already known and is not written again, so it stays at the day
    // of the first launch.
    time->setNow(at("2024-03-16T12:00:00Z"));
    await(first.reload(ReloadReason::dayChanged));
    EXPECT_EQ(writesOf(*recorded, "markBadgesSince"), 1);
    EXPECT_EQ(first.badgesSince(), dayKey("2024-03-14"));
}

// --- The reload table ----------------------------------------------------------------

namespace {

// A reload reason, and whether it makes the tracker read the displays to gather heat facts.
struct ReloadRow {
    const char* name;
    ReloadReason reason;
    bool gathersHeat;
};

class BadgeTrackerReload : public BadgeTrackerTest, public ::testing::WithParamInterface<ReloadRow> { };

} // namespace

TEST_P(BadgeTrackerReload, GathersHeatFactsOnlyForTheHeatReasons)
{
    // Registers a display seen on the 13th, within the stored history, so that there is something
    // to gather heat for.
    DisplaySighting sighting;
    sighting.key = DisplayKey(QStringLiteral("uuid:A"));
    sighting.name = QStringLiteral("A");
    sighting.day = dayKey("2024-03-13");
    memory->upsertDisplay(sighting);
    memory->resetReads();
    await(tracker.reload(GetParam().reason));
    EXPECT_EQ(countOf(memory->reads(), "displays") == 1, GetParam().gathersHeat);
    EXPECT_FALSE(tracker.storeFailed());
    EXPECT_FALSE(tracker.progress().empty());
}

// Launch, wake, a day change and an erase gather heat facts. The other four reasons rebuild
// without them, yet the test expects a filled progress list from those too.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeTrackerReload,
    ::testing::Values(ReloadRow { "Launch", ReloadReason::launch, true },
        ReloadRow { "DidBecomeActive", ReloadReason::didBecomeActive, false },
        ReloadRow { "Wake", ReloadReason::wake, true },
        ReloadRow { "DayChanged", ReloadReason::dayChanged, true },
        ReloadRow { "LocaleOrZoneChanged", ReloadReason::localeOrZoneChanged, false },
        ReloadRow { "DataErased", ReloadReason::dataErased, true },
        ReloadRow { "KeyboardCountsDeleted", ReloadReason::keyboardCountsDeleted, false },
        ReloadRow { "ChallengesEnabled", ReloadReason::challengesEnabled, false }),
    [](const ::testing::TestParamInfo<ReloadRow>& info) { return std::string(info.param.name); });

TEST_F(BadgeTrackerTest, NoHeatReadsOnceEveryHeatBadgeIsStored)
{
    // With results for these five ids already stored, the launch reload has no heat badge left to
    // judge and can skip the displays, which it does read in the table above.
    std::vector<BadgeResult> heatResults;
    for (const char* id : { "explore-cover-25", "explore-cover-50", "explore-cover-90", "explore-corners",
             "explore-cover-all" })
        heatResults.push_back(resultOf(id, "2024-03-02", 1, true, true));
    await(memory->saveBadgeResults(heatResults));
    DisplaySighting sighting;
    sighting.key = DisplayKey(QStringLiteral("uuid:A"));
    sighting.day = dayKey("2024-03-13");
    memory->upsertDisplay(sighting);
    memory->resetReads();
    await(tracker.reload(ReloadReason::launch));
    EXPECT_EQ(countOf(memory->reads(), "displays"), 0);
}

// --- Publishing ---------------------------------------------------------------------------

TEST_F(BadgeTrackerTest, RepublishesOnlyWhenAFractionMovesByThePublishStep)
{
    // Today's heat cover drives the quarter-cover badge: one cell of 1440 is
    // 1/360 of its threshold, below the step; two cells pass it.
    tracker.receive(snapshotAt("2024-03-14T12:00:00Z", 1, 180));
    // The first rebuild publishes the list at 180 / 360 = 0.5, against which the next snapshots
    // are measured. Counting starts after it so that the rebuild's own signal is left out.
    settle();
    const std::shared_ptr<int> published = counting(tracker, &BadgeTracker::progressChanged);
    tracker.receive(snapshotAt("2024-03-14T12:00:01Z", 1, 181));
    EXPECT_EQ(*published, 0);
    tracker.receive(snapshotAt("2024-03-14T12:00:02Z", 1, 182)); // measured against the published list
    EXPECT_EQ(*published, 1);
    // The list jumps from 180 to 182 cells; the 181 of the middle snapshot were 1/360 away from
    // the published 180 and did not show.
    EXPECT_DOUBLE_EQ(entryOf(tracker.progress(), "explore-cover-25")->fraction, 182.0 / 360);
}

TEST_F(BadgeTrackerTest, FiguresCreepingUpPublishEachStepAndAwardAtTheCrossingSnapshot)
{
    // Today's distance in half-metre steps across the day's kilometre: the
    // badge is earned by the first snapshot at 1000 m, and every published
    // fraction stays within a step of a fresh evaluation of the same figures.
    tracker.receive(snapshotAt("2024-03-14T12:00:00Z", 900));
    settle();
    const std::shared_ptr<int> published = counting(tracker, &BadgeTracker::progressChanged);
    // Step 200 reaches 1000 m, and step 220 ends at 1010 m with the time 12:03:40, the same
    // figures the second tracker gets below. `arg` pads minutes and seconds to two digits so that
    // the ISO text stays valid.
    for (int step = 1; step <= 220; ++step) {
        const double metres = 900 + 0.5 * step;
        const QString when = QStringLiteral("2024-03-14T12:%1:%2Z")
                                 .arg(step / 60, 2, 10, QLatin1Char('0'))
                                 .arg(step % 60, 2, 10, QLatin1Char('0'));
        tracker.receive(snapshotAt(when.toLatin1().constData(), metres));
        const BadgeProgress* dayKm = entryOf(tracker.progress(), "dist-day-1km");
        ASSERT_TRUE(dayKm);
        // Being earned does not wait for a publish step: the mark must flip with the snapshot that
        // reaches 1000 m, while the fraction may lag by less than a step.
        ASSERT_EQ(dayKm->earned.has_value(), metres >= 1000) << metres;
        EXPECT_LT(std::abs(dayKm->fraction - std::min(metres / 1000, 1.0)), BadgeTracker::publishStep) << metres;
    }
    // 100 m of the kilometre are twenty steps of its fraction, published at
    // least once each (with the other badges' steps among them).
    EXPECT_GE(*published, 20);
    // One callback for the whole climb: the ten metres after the crossing do not announce the
    // badge again.
    EXPECT_EQ(announced, 1);
    settle();
    const std::optional<BadgeResult> stored = storedResult(*memory, "dist-day-1km");
    ASSERT_TRUE(stored);
    // The result keeps the value of the crossing, not the 1010 of the last snapshot.
    EXPECT_EQ(stored->value, 1000);
    EXPECT_EQ(stored->earnedDay, dayKey("2024-03-14"));

    // A tracker that sees only the last figures publishes the same list.
    BadgeTracker fresh { BadgeTracker::Store { store, results, results }, settings, time, calendarUTC, true };
    // This tracker gets the last figures in one go. Its fractions may differ from the first
    // tracker's by less than a step, while ids, order and earned marks must agree.
    fresh.receive(snapshotAt("2024-03-14T12:03:40Z", 1010));
    await(fresh.settle());
    ASSERT_EQ(fresh.progress().size(), tracker.progress().size());
    for (size_t i = 0; i < fresh.progress().size(); ++i) {
        EXPECT_EQ(fresh.progress()[i].id, tracker.progress()[i].id);
        EXPECT_EQ(fresh.progress()[i].earned.has_value(), tracker.progress()[i].earned.has_value())
            << fresh.progress()[i].id.toStdString();
        EXPECT_LT(std::abs(fresh.progress()[i].fraction - tracker.progress()[i].fraction), BadgeTracker::publishStep)
            << fresh.progress()[i].id.toStdString();
    }
}

// --- A stream of snapshots against full evaluations ------------------------------------------

namespace {

// One stretch of the stream: a few snapshots a second apart, each moving one
// figure by `amount`, or an event between snapshots.
struct StreamStep {
    enum Kind {
        metres,
        leftClicks,
        rightClicks,
        scrollM,
        keys,
        coverCells,
        still, // the same figures again
        keyboardOn,
        keyboardOff,
        storedElsewhere, // a result for `badge` in the store, then a rebuild
        nextDay, // the day's counts in the store; the next morning's snapshot
    };
    Kind kind;
    // Added to the figure once per snapshot. Clicks, keys and cells are cast to whole numbers, so
    // a fraction would be cut off there.
    double amount = 0;
    int snapshots = 1;
    // Read for storedElsewhere alone; the other kinds leave it null.
    const char* badge = nullptr;
};

// The ledger a rebuild on `today` folds from the store.
BadgeLedger storedLedger(InMemoryStore& store, const DayKey& today)
{
    const DayKey tracking = await(store.trackingSince());
    // Ends yesterday: today's figures come from the live totals and would count twice if the
    // ledger held them too.
    const DayRange range { tracking, *today.adding(-1, calendarUTC) };
    // The heat facts stay empty here, as today's coverage is handed to the evaluation separately.
    return BadgeLedger::build(await(store.days(range)), await(store.dayStats(range)),
        await(store.displayDays(range)), BadgeHeatFacts::empty(), await(store.challengeResults()), tracking,
        calendarUTC);
}

// Two lists a tracker does not republish between: ids, earned marks and
// fractions within a publish step.
bool withinAStep(const std::vector<BadgeProgress>& a, const std::vector<BadgeProgress>& b)
{
    if (a.size() != b.size())
        return false;
    // A difference of exactly one step already counts as a change. New marks are not compared, so
    // the caller has to look for new awards itself.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].earned.has_value() != b[i].earned.has_value()
            || std::abs(a[i].fraction - b[i].fraction) >= BadgeTracker::publishStep)
            return false;
    return true;
}

std::string describe(const std::vector<BadgeProgress>& tracked, const std::vector<BadgeProgress>& expected)
{
    // Lists of different length cannot be matched entry by entry, so the lengths are reported
    // alone; otherwise just the differing entries are listed. The text is built when an assertion
    // fails, since a passing one does not evaluate what is streamed into it.
    if (tracked.size() != expected.size())
        return "lengths " + std::to_string(tracked.size()) + " and " + std::to_string(expected.size());
    std::string text;
    for (size_t i = 0; i < tracked.size(); ++i)
        if (!(tracked[i] == expected[i]))
            text += expected[i].id.toStdString() + " (value " + std::to_string(tracked[i].value)
                + ", expected " + std::to_string(expected[i].value) + "; fraction "
                + std::to_string(tracked[i].fraction) + ", expected " + std::to_string(expected[i].fraction)
                + "; earned " + std::to_string(tracked[i].earned.has_value()) + ", expected "
                + std::to_string(expected[i].earned.has_value()) + "; new " + std::to_string(tracked[i].isNew)
                + ", expected " + std::to_string(expected[i].isNew) + ") ";
    return text;
}

} // namespace

TEST_F(BadgeTrackerTest, EachSnapshotPublishesWhatAFullEvaluationOfItsFiguresWould)
{
    // The history's three days of 600 m; today (14 March) from zero, then
    // the morning after with the 14th in the store.
    const std::vector<StreamStep> stream {
        { StreamStep::metres, 3, 40 }, // creeps: a step every second snapshot
        { StreamStep::still, 0, 3 },
        { StreamStep::leftClicks, 1, 110 }, // click-1 and click-100 live
        { StreamStep::rightClicks, 2, 10 },
        { StreamStep::scrollM, 0.3, 40 }, // scroll-10m live
        { StreamStep::coverCells, 3, 30 },
        { StreamStep::keyboardOn },
        { StreamStep::keys, 15, 30 }, // keys-400 live
        { StreamStep::metres, 400, 1 }, // an active day: the run carries on
        { StreamStep::metres, 1, 30 },
        { StreamStep::keyboardOff },
        { StreamStep::scrollM, 0.3, 5 },
        { StreamStep::storedElsewhere, 0, 1, "scroll-100m" },
        { StreamStep::scrollM, 0.3, 10 }, // the stored value stays above today's
        { StreamStep::leftClicks, 1, 10 },
        { StreamStep::storedElsewhere, 0, 1, "dist-5km" },
        { StreamStep::metres, 2, 20 },
        { StreamStep::nextDay },
        { StreamStep::metres, 5, 20 },
        { StreamStep::leftClicks, 3, 20 },
        { StreamStep::keyboardOn },
        { StreamStep::keys, 40, 20 },
    };

    Instant now = at("2024-03-14T08:00:00Z");
    time->setNow(now);
    bool keyboard = false;
    LiveSnapshot snapshot;
    snapshot.capturedAt = now;
    // The keys steps dereference the key presses, so today's totals have to start with that figure
    // set, here and again on the next day.
    snapshot.today = Totals(0, ClickTotals::zero(), 0, 0, 0);
    std::vector<uint16_t> cells(HeatGrid::cellCount, 0);
    int covered = 0;
    // Rewrites the whole grid from `covered`, because the next day sets the count back to 0 and
    // cells of the day before must not remain.
    const auto setCover = [&] {
        std::fill(cells.begin(), cells.end(), uint16_t(0));
        std::fill(cells.begin(), cells.begin() + covered, uint16_t(1));
        snapshot.heat[DisplayKey(QStringLiteral("uuid:A"))][HeatLayer::movement]
            = *HeatGrid::fromCells(cells);
    };
    // Even with nothing covered the grid has to be in the snapshot: the inputs below take the
    // movement layer of the first display whenever they are built.
    setCover();
    tracker.receive(snapshot);
    settle();
    // The tracker folds its history at a rebuild and not at a snapshot, so the expected ledger is
    // kept here and replaced in step with the rebuilds.
    BadgeLedger ledger = storedLedger(*memory, DayKey(now, calendarUTC));
    // No heat badge is earned in the stream, so today's cover always counts.
    const auto inputsWith = [&](std::vector<BadgeResult> previous) {
        return BadgeInputs { ledger, snapshot.today, DayKey(snapshot.capturedAt, calendarUTC),
            BadgeHeatFacts::coverage(snapshot.heat.begin()->second.at(HeatLayer::movement)),
            dayKey("2024-03-01"), tracker.badgesSince(), keyboard, std::move(previous), calendarUTC };
    };
    // The first rebuild awards what the history crossed.
    std::vector<BadgeProgress> published = BadgeEngine::evaluate(inputsWith({}));
    ASSERT_TRUE(tracker.progress() == published) << describe(tracker.progress(), published);

    int expectedAnnouncements = announced;
    // `published` stands for the list the tracker should be showing and is replaced by the rule
    // the tracker follows. These two counters make sure the stream really awards and republishes,
    // so the test cannot pass on a stream where little happens.
    int live = 0;
    int republished = 0;
    for (size_t stepIndex = 0; stepIndex < stream.size(); ++stepIndex) {
        const StreamStep& step = stream[stepIndex];
        SCOPED_TRACE("step " + std::to_string(stepIndex));
        bool rebuilds = false;
        switch (step.kind) {
        case StreamStep::keyboardOn:
        case StreamStep::keyboardOff:
            // The switch goes into the settings and is mirrored for the expected inputs. The
            // tracker has to follow it with the next snapshot, without a rebuild.
            keyboard = step.kind == StreamStep::keyboardOn;
            settings->set(keyboard, SettingKeys::keyboardCountingEnabled);
            break;
        case StreamStep::storedElsewhere:
            // The badge must still be without a result, or the save would bring nothing new.
            ASSERT_EQ(storedResult(*memory, step.badge), std::nullopt);
            await(memory->saveBadgeResults({ resultOf(step.badge, "2024-03-02", 6000, true, true) }));
            // The save went past the tracker, which learns of the result through this reload.
            await(tracker.reload(ReloadReason::didBecomeActive));
            rebuilds = true;
            break;
        case StreamStep::nextDay: {
            StoreDelta day;
            // The day's distance and clicks move into the store before the live totals are reset,
            // so the sums of the new day carry on from them instead of dropping.
            day.buckets
                = { walkedAt("2024-03-14T09:00:00Z", snapshot.today.distanceM, snapshot.today.clicks) };
            memory->applyNow(day, ApplyReason::periodic);
            now = at("2024-03-15T08:00:00Z");
            snapshot.today = Totals(0, ClickTotals::zero(), 0, 0, 0);
            covered = 0;
            setCover();
            rebuilds = true; // the first snapshot of the day queues one
            break;
        }
        default:
            break;
        }
        for (int n = 0; n < step.snapshots; ++n) {
            // The clock and the capture time move together by one second per snapshot, so the
            // tracker and the expected inputs agree on the day.
            now = now + 1.0;
            time->setNow(now);
            switch (step.kind) {
            case StreamStep::metres:
                snapshot.today.distanceM += step.amount;
                break;
            case StreamStep::leftClicks:
                snapshot.today.clicks.left += int64_t(step.amount);
                break;
            case StreamStep::rightClicks:
                snapshot.today.clicks.right += int64_t(step.amount);
                break;
            case StreamStep::scrollM:
                snapshot.today.scrollM += step.amount;
                break;
            case StreamStep::keys:
                *snapshot.today.keyPresses += int64_t(step.amount);
                break;
            case StreamStep::coverCells:
                covered += int(step.amount);
                setCover();
                break;
            default:
                break;
            }
            snapshot.capturedAt = now;
            // Copied before receive(), which adds live awards to the tracker's results. Evaluated
            // with the results from afterwards, a badge earned by this very snapshot would look
            // like an old one, and the expected list would lack its new mark.
            const std::vector<BadgeResult> previous = tracker.results();
            tracker.receive(snapshot);
            if (rebuilds) {
                settle();
                // After a rebuild the tracker works from a newly folded history, so the expected
                // ledger is folded again as well; on the 15th it takes in the 14th.
                ledger = storedLedger(*memory, DayKey(now, calendarUTC));
                // A rebuild publishes its whole evaluation; this stream
                // awards nothing at one.
                published = BadgeEngine::evaluate(inputsWith(tracker.results()));
                ASSERT_TRUE(std::none_of(published.begin(), published.end(),
                    [](const BadgeProgress& entry) { return entry.isNew; }));
                ASSERT_TRUE(tracker.progress() == published) << describe(tracker.progress(), published);
                continue;
            }
            // A full evaluation of this snapshot's figures, independent of whatever the tracker
            // reuses between snapshots.
            const std::vector<BadgeProgress> fresh = BadgeEngine::evaluate(inputsWith(previous));
            std::vector<BadgeProgress> newOnes;
            std::copy_if(fresh.begin(), fresh.end(), std::back_inserter(newOnes),
                [](const BadgeProgress& entry) { return entry.isNew; });
            // A new award republishes the list however small the movement. Otherwise the old list
            // stays until some fraction is a step away from it. Refreshing `published` at each
            // evaluation would be a different rule, under which slow creeping could not add up to
            // a step.
            if (!newOnes.empty() || !withinAStep(published, fresh)) {
                published = fresh;
                ++republished;
            }
            ASSERT_TRUE(tracker.progress() == published) << describe(tracker.progress(), published);
            if (newOnes.empty())
                continue;
            // Announced (none is retroactive today) and held for saving.
            ++live;
            ++expectedAnnouncements;
            EXPECT_EQ(announced, expectedAnnouncements);
            // Holds the awards of this snapshot alone: when click-100 arrives, click-1 is no
            // longer in it.
            EXPECT_EQ(tracker.newlyEarned(), newOnes);
            for (const BadgeProgress& entry : newOnes)
                EXPECT_NE(std::find(tracker.results().begin(), tracker.results().end(), *entry.earned),
                    tracker.results().end())
                    << entry.id.toStdString();
        }
    }
    EXPECT_EQ(announced, expectedAnnouncements);
    EXPECT_GE(live, 4); // click-1, click-100, scroll-10m, keys-400 at least
    EXPECT_GE(republished, 60);
    settle();
    // The queue is empty by now, so each result the tracker holds must stand in the store
    // unchanged, the two that came from elsewhere included.
    for (const BadgeResult& result : tracker.results())
        EXPECT_EQ(storedResult(*memory, result.id.toLatin1().constData()), result) << result.id.toStdString();
}

TEST_F(BadgeTrackerTest, ClearsWhileChallengesAreOff)
{
    await(tracker.reload(ReloadReason::launch));
    // Remembered from before the switch, since turning challenges off empties the progress list
    // but must keep what was earned.
    const std::vector<BadgeResult> results = tracker.results();
    ASSERT_FALSE(tracker.progress().empty());
    settings->set(false, SettingKeys::challengesEnabled);
    memory->resetReads();
    // The list is cleared within this call, without waiting for a job. The reload that follows
    // ends before its first store read.
    tracker.receive(snapshotAt("2024-03-14T12:01:00Z", 20));
    EXPECT_TRUE(tracker.progress().empty());
    EXPECT_EQ(tracker.results(), results);
    await(tracker.reload(ReloadReason::didBecomeActive));
    EXPECT_TRUE(memory->reads().isEmpty());
    EXPECT_TRUE(tracker.progress().empty());

    settings->set(true, SettingKeys::challengesEnabled);
    tracker.receive(snapshotAt("2024-03-14T12:02:00Z", 20)); // no cached day: a rebuild
    settle();
    EXPECT_FALSE(tracker.progress().empty());
}

// --- Store failures --------------------------------------------------------------------------

namespace {

// A read to fail and the name of a later one, whose absence proves that the job stopped instead of
// carrying on with partial data.
struct FailureRow {
    const char* name;
    // The read that fails: of the store, or of the results.
    std::variant<RecordingStore::Read, RecordingResultStore::Read> read;
    const char* notRead; // a read that comes later and must not happen
};

class BadgeTrackerFailedRead : public BadgeTrackerTest, public ::testing::WithParamInterface<FailureRow> { };

} // namespace

TEST_P(BadgeTrackerFailedRead, EndsTheJobWithNothingComputedAfter)
{
    // With a display in the store the job has heat to read, which the HeatGrid row needs for its
    // failure to be reached.
    DisplaySighting sighting;
    sighting.key = DisplayKey(QStringLiteral("uuid:A"));
    sighting.day = dayKey("2024-03-13");
    memory->upsertDisplay(sighting);
    memory->resetReads();
    // The tracker's reads go through two recorders, and the type held by the variant tells which
    // of them has to fail. A single failure is armed, so the second reload below runs through.
    if (const auto* read = std::get_if<RecordingStore::Read>(&GetParam().read))
        store->failNextReads(1, *read);
    else
        results->failNextReads(1, std::get<RecordingResultStore::Read>(GetParam().read));
    const std::shared_ptr<int> failed = counting(tracker, &BadgeTracker::storeFailedChanged);
    await(tracker.reload(ReloadReason::launch));
    EXPECT_TRUE(tracker.storeFailed());
    EXPECT_EQ(*failed, 1);
    EXPECT_TRUE(tracker.progress().empty());
    EXPECT_EQ(countOf(memory->reads(), GetParam().notRead), 0);
    EXPECT_TRUE(await(memory->badgeResults()).empty()); // nothing awarded, nothing saved

    // The failure is not final: a later reload clears the flag and builds the list from the start.
    await(tracker.reload(ReloadReason::launch));
    EXPECT_FALSE(tracker.storeFailed());
    EXPECT_FALSE(tracker.progress().empty());
}

// The rows rest on the order of the job's reads: both start days before the badge results, these
// before the days, the days before their stats, the challenge results before the displays, the
// grid before heatRange. Whoever reorders the reads has to revise the last column, or a row no
// longer shows that the job stopped.
INSTANTIATE_TEST_SUITE_P(Rows, BadgeTrackerFailedRead,
    ::testing::Values(FailureRow { "TrackingSince", RecordingStore::Read::trackingSince, "badgeResults" },
        FailureRow { "BadgesSince", RecordingResultStore::Read::badgesSince, "badgeResults" },
        FailureRow { "BadgeResults", RecordingResultStore::Read::badgeResults, "days" },
        FailureRow { "Days", RecordingStore::Read::days, "dayStats" },
        FailureRow { "DisplayDays", RecordingStore::Read::displayDays, "challengeResults" },
        FailureRow { "ChallengeResults", RecordingResultStore::Read::challengeResults, "displays" },
        FailureRow { "HeatGrid", RecordingStore::Read::heat, "heatRange" }),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

TEST_F(BadgeTrackerTest, FailedBadgesSinceMarkIsAskedAgain)
{
    // The first write of a first launch is the start day of the badges, so that is the one that
    // fails. The tracker must not keep the day as though it were stored. The next reload asks
    // again, and the count of 1 leaves the failed attempt out.
    results->failNextWrites(1);
    await(tracker.reload(ReloadReason::launch));
    EXPECT_TRUE(tracker.storeFailed());
    EXPECT_EQ(tracker.badgesSince(), std::nullopt);
    await(tracker.reload(ReloadReason::didBecomeActive));
    EXPECT_EQ(tracker.badgesSince(), dayKey("2024-03-14"));
    EXPECT_EQ(writesOf(*results, "markBadgesSince"), 1);
}

// --- Awards, saves and the interleaving of live evaluation with a rebuild ---------------------

TEST_F(BadgeTrackerTest, LiveAwardDuringAWaitingRebuildIsAnnouncedAndSavedOnce)
{
    await(tracker.reload(ReloadReason::launch));
    // The launch has already saved the retroactive awards of the history, so saves are counted
    // from here.
    const int savesBefore = writesOf(*results, "saveBadgeResults");
    ASSERT_EQ(entryOf(tracker.progress(), "dist-5km")->earned, std::nullopt);

    // Holding the reads parks the rebuild at a known point, and waiting for one held read makes
    // sure the job has got there before the snapshot arrives. The award then falls between two
    // steps of the rebuild without depending on timing.
    store->holdReads();
    QCoro::Task<void> rebuilding = tracker.reload(ReloadReason::didBecomeActive);
    await(store->waitForHeldReads(1)); // the rebuild waits on its first read
    // 1800 stored + 3300 today crosses 5 km live, between the rebuild's steps.
    tracker.receive(snapshotAt("2024-03-14T12:05:00Z", 3300));
    // The live evaluation does not wait for the parked job: the announcement is there when
    // receive() returns.
    EXPECT_EQ(announced, 1);
    EXPECT_NE(entryOf(tracker.newlyEarned(), "dist-5km"), nullptr);
    store->releaseReads();
    await(std::move(rebuilding));

    // The rebuild finishes with the award already known, so it does not announce it again, and one
    // save beyond those of the launch carries it.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(writesOf(*results, "saveBadgeResults"), savesBefore + 1);
    const std::optional<BadgeResult> saved = storedResult(*memory, "dist-5km");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->earnedDay, dayKey("2024-03-14"));
    EXPECT_EQ(saved->value, 5100);
    EXPECT_FALSE(saved->retroactive);
}

TEST_F(BadgeTrackerTest, FailedSaveKeepsTheFirstDayAndIsSavedByTheNextJob)
{
    await(tracker.reload(ReloadReason::launch));
    // Armed after the launch, so it hits the save of the live award and not the start day or the
    // retroactive results.
    results->failNextWrites(1);
    tracker.receive(snapshotAt("2024-03-14T18:00:00Z", 3300)); // crosses 5 km on the 14th
    settle();
    EXPECT_TRUE(tracker.storeFailed());
    EXPECT_EQ(storedResult(*memory, "dist-5km"), std::nullopt);
    EXPECT_EQ(announced, 1);

    // The next day the live figures pass 5 km again (the 14th never reached
    // the store): the badge keeps its day and value and is not announced.
    time->setNow(at("2024-03-15T09:00:00Z"));
    // 1800 + 4000 = 5800 metres pass 5 km again. Had the tracker dropped the unsaved result, it
    // would earn the badge anew on the 15th with the value 5800; kept, the result goes into the
    // next save with the 14th and 5100.
    tracker.receive(snapshotAt("2024-03-15T09:00:00Z", 4000));
    settle();
    EXPECT_EQ(announced, 1);
    const std::optional<BadgeResult> saved = storedResult(*memory, "dist-5km");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->earnedDay, dayKey("2024-03-14"));
    EXPECT_EQ(saved->value, 5100);
    const BadgeProgress* entry = entryOf(tracker.progress(), "dist-5km");
    EXPECT_EQ(entry->earned->earnedDay, dayKey("2024-03-14"));
    EXPECT_FALSE(entry->isNew);
    EXPECT_FALSE(tracker.storeFailed());
}

TEST_F(BadgeTrackerTest, AnEraseDropsBadgesWaitingForTheirSave)
{
    await(tracker.reload(ReloadReason::launch));
    results->failNextWrites(1);
    // Leaves dist-5km earned but unsaved, held by the tracker for its next job.
    tracker.receive(snapshotAt("2024-03-14T18:00:00Z", 3300));
    settle();
    ASSERT_TRUE(tracker.storeFailed());
    // Everything is erased; the live figures start again from nothing.
    memory->eraseEverything(dayKey("2024-03-14"));
    tracker.receive(snapshotAt("2024-03-14T18:01:00Z", 0));
    await(tracker.reload(ReloadReason::dataErased));
    // The waiting result must go with the erased data; a later save would otherwise put a badge
    // back into an empty store.
    const bool kept = std::any_of(tracker.results().begin(), tracker.results().end(),
        [](const BadgeResult& result) { return result.id == QLatin1StringView("dist-5km"); });
    EXPECT_FALSE(kept);
    EXPECT_EQ(storedResult(*memory, "dist-5km"), std::nullopt);
}

TEST_F(BadgeTrackerTest, EarnedBadgesKeepTheirFirstDayAndValue)
{
    // The stored day, the 5th, differs from what the history gives, which crosses the kilometre on
    // the 12th. The stored result has to win over both the history and today's 9000 metres.
    await(memory->saveBadgeResults({ resultOf("dist-1km", "2024-03-05", 1001, true, true) }));
    await(tracker.reload(ReloadReason::launch));
    tracker.receive(snapshotAt("2024-03-14T13:00:00Z", 9000));
    settle();
    EXPECT_EQ(storedResult(*memory, "dist-1km"), resultOf("dist-1km", "2024-03-05", 1001, true, true));
    const BadgeProgress* km = entryOf(tracker.progress(), "dist-1km");
    EXPECT_EQ(km->earned->earnedDay, dayKey("2024-03-05"));
    EXPECT_EQ(km->value, 10800); // the current value shows, the result keeps its own
}

TEST_F(BadgeTrackerTest, AJobOutlivingItsTrackerStopsAtItsNextStep)
{
    // A separate tracker on the heap, so that the test can destroy it while its job waits on a
    // read.
    auto* gone = new BadgeTracker(BadgeTracker::Store { store, results, results }, settings, time, calendarUTC, true);
    store->holdReads();
    gone->receive(snapshotAt("2024-03-14T12:00:00Z", 10)); // queues a rebuild
    await(store->waitForHeldReads(1));
    delete gone;
    store->releaseReads();
    // The released read still completes and shows in the log. The fixture's own tracker has not
    // been asked for anything, so the entry comes from the job of the deleted one.
    ASSERT_TRUE(eventually([this] { return countOf(memory->reads(), "trackingSince") == 1; }));
    // Lets queued continuations run, so a job that went on regardless would have its chance to
    // reach the next read before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(countOf(memory->reads(), "badgesSince"), 0);
}

// --- Seeing --------------------------------------------------------------------------------------

TEST_F(BadgeTrackerTest, BadgesTabMarksOnlyVisibleUnseenResults)
{
    // A keys badge stays unseen while keys are not counted: it is not listed.
    await(memory->saveBadgeResults({ resultOf("keys-400", "2024-03-02", 400, true, false) }));
    await(tracker.reload(ReloadReason::launch));
    // Adds a live award, dist-5km, to the retroactive ones from the history, so the tab has both
    // kinds to mark.
    tracker.receive(snapshotAt("2024-03-14T12:05:00Z", 3300));
    ASSERT_FALSE(tracker.newlyEarned().empty());
    const std::vector<BadgeResult> unseen = tracker.unseen();
    ASSERT_FALSE(unseen.empty());
    // Oldest day first, ties by id. The comparison is strict, so a result listed twice would fail
    // as well.
    for (size_t i = 1; i < unseen.size(); ++i)
        EXPECT_TRUE(unseen[i - 1].earnedDay < unseen[i].earnedDay
            || (unseen[i - 1].earnedDay == unseen[i].earnedDay && unseen[i - 1].id < unseen[i].id));

    await(tracker.badgesTabAppeared());
    EXPECT_TRUE(tracker.unseen().empty());
    EXPECT_TRUE(tracker.newlyEarned().empty());
    // The mark has to reach both the stored result and the entry in the published list.
    EXPECT_TRUE(storedResult(*memory, "dist-5km")->seen);
    EXPECT_TRUE(entryOf(tracker.progress(), "dist-5km")->earned->seen);
    EXPECT_FALSE(storedResult(*memory, "keys-400")->seen);

    // Nothing unseen: no store call at all.
    const int marks = writesOf(*results, "markBadgesSeen");
    await(tracker.badgesTabAppeared());
    EXPECT_EQ(writesOf(*results, "markBadgesSeen"), marks);
}

TEST_F(BadgeTrackerTest, FailedSeenMarkingChangesNothing)
{
    await(tracker.reload(ReloadReason::launch));
    const std::vector<BadgeResult> unseen = tracker.unseen();
    ASSERT_FALSE(unseen.empty());
    // Armed after the launch and its saves, so the failing write is the marking itself. The unseen
    // list must stay as it was, or a badge would look seen here while the store still has it as
    // unseen.
    results->failNextWrites(1);
    await(tracker.badgesTabAppeared());
    EXPECT_TRUE(tracker.storeFailed());
    EXPECT_EQ(tracker.unseen(), unseen);
}

// --- A real SQLite file -----------------------------------------------------------------------------

namespace {

// Adds clicks and the state of the store to a snapshot. The flag tells the tracker whether the
// counts behind it are held in memory or in the file, so it has to match the store at that moment,
// except where a test sends it late on purpose.
LiveSnapshot snapshotOnStore(const char* iso, double metres, int64_t leftClicks, bool storeInMemory)
{
    LiveSnapshot snapshot = snapshotAt(iso, metres);
    snapshot.today.clicks = ClickTotals { leftClicks, 0, 0 };
    snapshot.storeHealth.inMemory = storeInMemory;
    return snapshot;
}

// A store file made on 1 March, when tracking begins, holding 600 metres
// on each of 11 to 13 March and 42 clicks on the 11th.
class BadgeTrackerOnFile : public ::testing::Test {
protected:
    TempDir dir;
    // The clock stands at 1 March when the file is first made, which fixes the start of tracking;
    // the tests move it to the middle of March afterwards.
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2024-03-01T08:00:00Z"), Duration());
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();

    void SetUp() override
    {
        // This store is released at the end of SetUp, so a test opens the file with a store of its
        // own.
        const std::shared_ptr<OdometerStore> file = open();
        StoreDelta delta;
        delta.buckets = { walkedAt("2024-03-11T09:00:00Z", 600, { 40, 2, 0 }),
            walkedAt("2024-03-12T09:00:00Z", 600), walkedAt("2024-03-13T09:00:00Z", 600) };
        await(file->apply(delta, ApplyReason::periodic));
    }

    // Each call makes a separate store on the same directory with the same fake clock, which
    // stands for a new start of the program.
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

    // Another writer holding the file, as long as the connection lives.
    std::unique_ptr<SQLiteConnection> holdFile() const
    {
        auto other = std::make_unique<SQLiteConnection>(
            dir.file(StoreNaming::release().databaseFileName()), false, false);
        other->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, and
        // nothing here ends the transaction. Resetting the returned pointer closes the connection
        // and frees the file.
        other->execute(QStringLiteral("BEGIN IMMEDIATE"));
        return other;
    }

    // The rows of one badge in the file, read by a connection of its own.
    std::vector<QString> earnedDaysInFile(const char* id) const
    {
        // The query gives one entry per row, so an empty list means no result, and two entries
        // would show a badge recorded twice. The separate connection sees what is in the file, not
        // what a store or tracker holds in memory.
        SQLiteConnection reader(dir.file(StoreNaming::release().databaseFileName()), true, false);
        const SQLiteValue values[] = { QString::fromLatin1(id) };
        return reader.query(QStringLiteral("SELECT earned_day FROM badge_result WHERE id = ?1"), values,
            [](Statement& row) { return row.text(0); });
    }
};

} // namespace

TEST_F(BadgeTrackerOnFile, RebuildsFromTheFileAndMarksItsStartOnce)
{
    const std::shared_ptr<OdometerStore> file = open();
    time->setNow(at("2024-03-14T12:00:00Z"));

    {
        // The inner scope ends this tracker before the next one starts, so what the second one
        // knows has to come from the file.
        BadgeTracker tracker(BadgeTracker::Store::of(file), settings, time, calendarUTC, false);
        await(tracker.reload(ReloadReason::launch));
        EXPECT_FALSE(tracker.storeFailed());
        EXPECT_EQ(tracker.badgesSince(), dayKey("2024-03-14"));
        const BadgeProgress* km = entryOf(tracker.progress(), "dist-1km");
        ASSERT_TRUE(km && km->earned);
        EXPECT_EQ(km->earned->earnedDay, dayKey("2024-03-12"));
        // Three days in a row, 11 to 13 March, complete the run on the 13th.
        EXPECT_EQ(entryOf(tracker.progress(), "habit-row-3")->earned->earnedDay, dayKey("2024-03-13"));
        // These 3300 metres are live figures and are not applied to the file, which holds 1800.
        // The later tracker can therefore know dist-5km only through the saved result.
        tracker.receive(snapshotAt("2024-03-14T12:30:00Z", 3300));
        // The save has to be finished before the scope destroys the tracker, because a job stops
        // once its tracker is gone.
        await(tracker.settle());
    }

    // A day later a new tracker finds the start day and the results in the file.
    time->setNow(at("2024-03-15T08:00:00Z"));
    BadgeTracker later(BadgeTracker::Store::of(file), settings, time, calendarUTC, false);
    await(later.reload(ReloadReason::launch));
    EXPECT_EQ(later.badgesSince(), dayKey("2024-03-14"));
    EXPECT_EQ(await(file->badgesSince()), dayKey("2024-03-14"));
    const BadgeProgress* five = entryOf(later.progress(), "dist-5km");
    ASSERT_TRUE(five && five->earned);
    EXPECT_EQ(five->earned->earnedDay, dayKey("2024-03-14"));
    EXPECT_FALSE(five->isNew);
    EXPECT_EQ(entryOf(later.progress(), "dist-1km")->earned->earnedDay, dayKey("2024-03-12"));
}

// The program starts on 15 March while another writer holds the file: the
// store counts in memory, where today's first click earns click-1 and
// today's 5 km earn dist-5km. Then the file is free and the counts of memory
// join it, the same day or the next.
struct LockedStartCase {
    const char* name;
    bool badgesRanOnFile; // click-1 was stored on the 11th before the lock
    // The moment of the write that brings the file back; it decides the day of the last snapshot
    // and its totals.
    const char* fileBackAt;
};

class BadgeTrackerOnLockedFile : public BadgeTrackerOnFile,
                                 public ::testing::WithParamInterface<LockedStartCase> { };

TEST_P(BadgeTrackerOnLockedFile, KeepsTheDayEachBadgeWasEarnedAndRecordsItOnce)
{
    const LockedStartCase& c = GetParam();
    if (c.badgesRanOnFile) {
        // An earlier run on the free file stores click-1 for the 11th, from the 42 clicks of that
        // day. Its store and tracker both end with this block, before the file is locked.
        time->setNow(at("2024-03-14T12:00:00Z"));
        const std::shared_ptr<OdometerStore> file = open();
        BadgeTracker before(BadgeTracker::Store::of(file), settings, time, calendarUTC, false);
        await(before.reload(ReloadReason::launch));
        ASSERT_EQ(earnedDaysInFile("click-1"), std::vector<QString> { QStringLiteral("2024-03-11") });
    }

    time->setNow(at("2024-03-15T09:00:00Z"));
    // The lock has to be in place before the store opens, so that the store finds the file busy
    // and starts in memory.
    auto other = holdFile();
    const std::shared_ptr<OdometerStore> store = open();
    ASSERT_TRUE(await(store->health()).inMemory);
    QStringList announced;
    BadgeTracker tracker(BadgeTracker::Store::of(store), settings, time, calendarUTC, false);
    tracker.setOnEarned([&](const std::vector<BadgeProgress>& earned) {
        for (const BadgeProgress& entry : earned)
            announced.push_back(entry.id);
    });
    await(tracker.reload(ReloadReason::launch));
    StoreDelta counted;
    // The store and the snapshot get the same totals, 5000 metres and 60 clicks. Judged against
    // the memory that is enough for click-1 and dist-5km, but not for click-100.
    counted.buckets = { walkedAt("2024-03-15T09:00:00Z", 5000, { 60, 0, 0 }) };
    await(store->apply(counted, ApplyReason::periodic));
    tracker.receive(snapshotOnStore("2024-03-15T09:00:30Z", 5000, 60, true));
    await(tracker.settle());
    // Judged against the memory alone: the first click is today's.
    ASSERT_EQ(entryOf(tracker.progress(), "click-1")->earned->earnedDay, dayKey("2024-03-15"));
    ASSERT_TRUE(entryOf(tracker.progress(), "dist-5km")->earned);
    // Marks the results seen while they exist just in memory, so the test can check that the mark
    // survives the move to the file.
    await(tracker.badgesTabAppeared());

    // Freeing the file is not enough by itself; the apply() below is the write that takes the
    // store back to it.
    other.reset();
    time->setNow(at(c.fileBackAt));
    StoreDelta later;
    later.buckets = { walkedAt(c.fileBackAt, 1, { 1, 0, 0 }) };
    await(store->apply(later, ApplyReason::periodic));
    ASSERT_FALSE(await(store->health()).inMemory);
    const DayKey today(time->now(), calendarUTC);
    // The totals are those of the snapshot's own day. On the 15th they continue to 5001 metres and
    // 61 clicks, on the 16th they begin again with 1 and 1. The cleared flag tells the tracker
    // that the store is on the file again.
    tracker.receive(snapshotOnStore(c.fileBackAt, today == dayKey("2024-03-15") ? 5001 : 1,
        today == dayKey("2024-03-15") ? 61 : 1, false));
    await(tracker.settle());

    // The file's history decides: the first click was on the 11th, the 5 km
    // and the 100th click (42 before, 60 in memory) on the 15th. One row each.
    EXPECT_EQ(earnedDaysInFile("click-1"), std::vector<QString> { QStringLiteral("2024-03-11") });
    EXPECT_EQ(earnedDaysInFile("dist-5km"), std::vector<QString> { QStringLiteral("2024-03-15") });
    EXPECT_EQ(earnedDaysInFile("click-100"), std::vector<QString> { QStringLiteral("2024-03-15") });
    const BadgeProgress* first = entryOf(tracker.progress(), "click-1");
    ASSERT_TRUE(first && first->earned);
    // The day moves back from the 15th to the 11th, while the seen mark given in memory is kept.
    EXPECT_EQ(first->earned->earnedDay, dayKey("2024-03-11"));
    EXPECT_TRUE(first->earned->seen) << "the user saw it on the badges tab";
    EXPECT_EQ(entryOf(tracker.progress(), "dist-5km")->earned->earnedDay, dayKey("2024-03-15"));
    // The badge sheet shows the file's day.
    const std::optional<BadgeSheetModel> sheet = BadgeSheetModel::make(QStringLiteral("click-1"), tracker.progress());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(std::holds_alternative<BadgeSheetModel::Earned>(sheet->state));
    EXPECT_EQ(std::get<BadgeSheetModel::Earned>(sheet->state).day, dayKey("2024-03-11"));
    // Nothing announced twice; the 100th click only once the file counted it.
    EXPECT_EQ(announced.count(QStringLiteral("click-1")), 1);
    EXPECT_EQ(announced.count(QStringLiteral("dist-5km")), 1);
    EXPECT_EQ(announced.count(QStringLiteral("click-100")), 1);
    EXPECT_FALSE(tracker.storeFailed());
}

// Two cases start with the badge result in the file, the third with clicks in the history but no
// result. They end with the same rows, so the outcome does not depend on whether a result was
// stored before the lock.
INSTANTIATE_TEST_SUITE_P(BadgeTrackerOnFile, BadgeTrackerOnLockedFile,
    ::testing::Values(LockedStartCase { "BadgeInTheFileBackTheSameDay", true, "2024-03-15T09:01:31Z" },
        LockedStartCase { "BadgeInTheFileBackTheNextDay", true, "2024-03-16T09:00:00Z" },
        LockedStartCase { "HistoryWithoutTheBadgeBackTheSameDay", false, "2024-03-15T09:01:31Z" }),
    [](const ::testing::TestParamInfo<LockedStartCase>& info) { return std::string(info.param.name); });

TEST_F(BadgeTrackerOnFile, ASaveJudgedInMemoryThatArrivesAfterTheFileCameBackIsJudgedAgain)
{
    time->setNow(at("2024-03-15T09:00:00Z"));
    auto other = holdFile();
    const std::shared_ptr<OdometerStore> store = open();
    ASSERT_TRUE(await(store->health()).inMemory);
    BadgeTracker tracker(BadgeTracker::Store::of(store), settings, time, calendarUTC, false);
    // Loads the tracker while the store is in memory, so its history lacks the 42 clicks of the
    // 11th.
    await(tracker.reload(ReloadReason::launch));
    other.reset();

    // The first click earns click-1 against the memory; its save goes out
    // after the write that brings the file back, before the tracker hears of it.
    time->setNow(at("2024-03-15T09:01:31Z"));
    // The snapshot still says that the store is in memory, so the tracker judges the first click
    // as today's and queues a save for it.
    tracker.receive(snapshotOnStore("2024-03-15T09:01:31Z", 1, 1, true));
    StoreDelta counted;
    counted.buckets = { walkedAt("2024-03-15T09:01:00Z", 1, { 1, 0, 0 }) };
    // The write reaches the store before the award's save does. When the save arrives, the store
    // is on the file, and a verdict reached without the file's history no longer holds.
    QCoro::Task<void> applying = store->apply(counted, ApplyReason::periodic);
    await(std::move(applying));
    await(tracker.settle());
    ASSERT_FALSE(await(store->health()).inMemory);
    // The save is turned away without a row and without counting as a store failure, which leaves
    // the badge to be judged again.
    EXPECT_TRUE(earnedDaysInFile("click-1").empty());
    EXPECT_FALSE(tracker.storeFailed());

    // The first snapshot that reports the file makes the tracker judge anew, now with the clicks
    // of the 11th, and that day is what gets stored.
    tracker.receive(snapshotOnStore("2024-03-15T09:01:32Z", 1, 1, false));
    await(tracker.settle());
    EXPECT_EQ(earnedDaysInFile("click-1"), std::vector<QString> { QStringLiteral("2024-03-11") });
    EXPECT_EQ(entryOf(tracker.progress(), "click-1")->earned->earnedDay, dayKey("2024-03-11"));
}
