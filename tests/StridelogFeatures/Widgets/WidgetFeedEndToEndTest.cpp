// The widget feed from the live figures to what a widget draws: the snapshot
// built from a live snapshot and the month's challenge, written to a real file
// by the store's snapshot writer, read back by the widgets' reader and turned
// into their timeline.
#include "AppGroup/Snapshot/WidgetSnapshotWriter.h"
#include "StridelogFeatures/Widgets/WidgetEntry.h"
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"
#include "StridelogFeatures/Widgets/WidgetTriggerMonitor.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "WidgetFeedFixtures.h"
#include "TestSupport/TimeFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;

struct Feed {
    TempDir dir;
    WidgetSnapshotWriter writer { dir.file(QStringLiteral("Stridelog")), StoreNaming() };

    WidgetSnapshotReader::Outcome readBack() const { return WidgetSnapshotReader::outcomeAt(writer.url()); }
};

// June 2027 (scroll, 2918 m) evaluated at `now` with the month's stored days
// and today's live total, condensed into the widget's challenge block.
std::optional<WidgetChallenge> juneBlock(const LiveSnapshot& live, const std::vector<DayTotal>& monthDays)
{
    ChallengeInputs inputs = inputsFor("2027-06", "2027-06-15T12:00:00Z", "2027-06-10", monthDays);
    inputs.now = live.capturedAt;
    inputs.today = DayTotal { DayKey(live.capturedAt, calendarUTC), live.today };
    const ChallengeProgress progress = ChallengeEngine::evaluate(inputs);
    const ChallengeHistory history({}, progress, DayKey(live.capturedAt, calendarUTC), dayKey("2027-06-10"), false, calendarUTC);
    std::vector<DayTotal> days = monthDays;
    days.push_back(*inputs.today);
    return WidgetSnapshotBuilder::challenge(progress, days, dayKey("2027-06-10"), history.year(2027), true, live.capturedAt, calendarUTC);
}

} // namespace

TEST(WidgetFeedEndToEnd, TheWrittenFileReadsBackAsTheBuiltSnapshotAndDrivesTheTimeline)
{
    Feed feed;
    const Instant first = at("2027-06-15T12:00:00Z");
    // Before the first write the widgets show their empty entry.
    EXPECT_EQ(WidgetEntryBuilder::timeline(feed.readBack(), first, calendarUTC, WidgetFamilyKind::large).entries.front().state.kind(),
        WidgetEntry::State::Case::empty);

    LiveSnapshot live = liveAt("2027-06-15T11:59:58Z", 5000);
    live.today.scrollM = 300;
    const std::vector<DayTotal> monthDays { dayTotal("2027-06-11", scrolled(900)), dayTotal("2027-06-12", scrolled(450.5)) };
    const std::optional<WidgetChallenge> block = juneBlock(live, monthDays);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->targetBase, 2000); // 21 of 30 days from the 10th: 2042.6 to two significant digits
    EXPECT_EQ(block->targetStretch, 4100);
    EXPECT_TRUE(block->isPartial);
    EXPECT_EQ(block->value, 1650.5);

    WidgetSnapshot built = WidgetSnapshotBuilder::build(live, first, Units::metric, 10, dayKey("2026-02-01"), block);
    built.language = QStringLiteral("de");
    feed.writer.write(built);

    const WidgetSnapshotReader::Outcome outcome = feed.readBack();
    ASSERT_EQ(outcome.kind(), WidgetSnapshotReader::Outcome::Case::snapshot);
    EXPECT_EQ(*outcome.snapshot(), built);
    EXPECT_EQ(QFile(feed.writer.url()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFileDevice::Permissions());

    // Twelve minutes later the widget extrapolates from the file.
    const WidgetTimeline timeline = WidgetEntryBuilder::timeline(outcome, first + 720, calendarUTC, WidgetFamilyKind::large);
    ASSERT_EQ(timeline.entries.size(), 12u);
    const WidgetEntry& entry = timeline.entries.front();
    EXPECT_EQ(entry.date, first + 600);
    EXPECT_EQ(entry.content()->distanceM, 5100);
    EXPECT_EQ(entry.content()->secondary, WidgetSecondaryFigure::keys(700));
    EXPECT_EQ(entry.challenge, block);
    ASSERT_TRUE(entry.content()->heat);
    EXPECT_EQ(entry.content()->heat->name, QStringLiteral("Built-in Display"));
    EXPECT_EQ(timeline.entries[1].staleLabel(), QStringLiteral("Updated 15 min ago"));
    EXPECT_EQ(timeline.reloadAfter, WidgetEntryBuilder::reloadDate(first, first + 720));

    // The monitor compares later live figures with what the file shows.
    WidgetTriggerMonitor monitor;
    monitor.didWrite(*outcome.snapshot());
    monitor.observe(liveAt("2027-06-15T12:00:30Z", 5005));
    EXPECT_EQ(monitor.observe(liveAt("2027-06-15T12:01:00Z", 5010)), std::nullopt);
    // Far ahead of the widget's 5000 m + 10 m/min, and past a landmark.
    EXPECT_EQ(monitor.observe(liveAt("2027-06-15T12:02:00Z", 21100)), WidgetTriggerMonitor::Trigger::landmarkCrossed);

    // At quit the file stops the widgets extrapolating.
    const WidgetSnapshot last = WidgetSnapshotBuilder::atQuit(liveAt("2027-06-15T12:05:00Z", 21100), first + 300, Units::metric,
        dayKey("2026-02-01"));
    feed.writer.write(last);
    const WidgetTimeline afterQuit = WidgetEntryBuilder::timeline(feed.readBack(), first + 3000, calendarUTC, WidgetFamilyKind::small);
    for (const WidgetEntry& e : afterQuit.entries) {
        EXPECT_EQ(e.content()->distanceM, 21100);
        EXPECT_FALSE(e.challenge);
    }
}

TEST(WidgetFeedEndToEnd, AChallengeSwitchedOffReachesTheWidgetAsTheOffBlock)
{
    Feed feed;
    const LiveSnapshot live = liveAt("2027-06-30T23:30:00Z");
    const auto off = WidgetSnapshotBuilder::challenge(std::nullopt, {}, std::nullopt, std::nullopt, false, live.capturedAt,
        calendarIn("Europe/Berlin"));
    feed.writer.write(WidgetSnapshotBuilder::build(live, live.capturedAt, Units::metric, 0, dayKey("2026-02-01"), off));
    const auto read = feed.readBack();
    ASSERT_TRUE(read.snapshot());
    ASSERT_TRUE(read.snapshot()->challenge);
    EXPECT_TRUE(read.snapshot()->challenge->isOff);
    EXPECT_EQ(read.snapshot()->challenge->month, monthKey("2027-07")); // already July in Berlin
}
