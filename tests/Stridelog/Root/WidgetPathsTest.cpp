// The composition root's widget paths over a real SQLite file and the real
// widget sink writing into a folder of its own: which of the engine's
// decisions build a snapshot and what reaches the sink, and that writes
// requested one after another reach the sink and finish in that order.
#include "RootLaunch.h"

#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "OdometerPlatform/WidgetSnapshotSink.h"
#include "OdometerSampling/Engine/OdometerEngine.h"
#include "Platform/Async.h"
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "TestSupport/Eventually.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace stridelog::widgetpaths {
namespace {

using Decision = WidgetReloadPolicy::Decision;
using Reason = WidgetReloadPolicy::Reason;

// Distances no engine snapshot of these fake sources reaches (they never
// move): what carries one came from the case. Short of the first landmark
// and within the widgets' drift allowance of 0 m, so that the root's
// trigger feed, comparing the engine's snapshots with what was written,
// finds no reason to ask for a write of its own.
constexpr double kMarkerM = 4.5;
constexpr double kOtherM = 2.25;

class WidgetPathsTest : public ::testing::Test, protected test::RootLaunch {
protected:
    void SetUp() override
    {
        widgetFolder = root.path() + QStringLiteral("/widgets");
        environment_ = launch();
        // Watched, so the live state takes each snapshot as it comes.
        environment_->setSurface(ActiveSurface::window, true);
        // The engine's own writes would land among the cases' ones: its
        // first publish asks for the first write of the run, and more follow
        // as it settles. Stopped, it asks for nothing more; what it asked for
        // before it stopped is handled before the answer to the stop.
        ASSERT_TRUE(test::eventually([&] { return sink().lastWritten().has_value(); }))
            << "the engine's first widget write";
        std::shared_ptr<OdometerEngine> engine = environment_->engine();
        test::await(async::call(engine.get(), &OdometerEngine::stopEngine));
        drain();
    }
    void TearDown() override
    {
        if (environment_)
            environment_->shutDown();
    }

    void handOver(double distanceM) const
    {
        LiveSnapshot snapshot;
        snapshot.capturedAt = environment_->time()->now();
        snapshot.today = Totals(distanceM, ClickTotals { 1, 0, 0 }, 0, 0);
        // To the live state alone: through the root's hand-off the trigger
        // feed would see a landmark crossed and have the engine ask for a
        // write of its own.
        environment_->live().receive(snapshot);
    }

    // Every write requested so far has been handled: one that asks the sink
    // for nothing, queued behind them.
    void drain() const { test::await(environment_->writeWidgetSnapshot(WidgetSnapshot(), Decision {})); }

    WidgetSnapshotSink& sink() const { return *environment_->widgetSink(); }

    // The today distance of the snapshot file in the widget folder; none
    // when there is no file.
    std::optional<double> fileDistance() const
    {
        const QStringList written
            = QDir(*widgetFolder).entryList({ QStringLiteral("widget-snapshot*.json") }, QDir::Files);
        if (written.isEmpty())
            return std::nullopt;
        QFile file(*widgetFolder + QLatin1Char('/') + written.front());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        return json.value(QStringLiteral("today")).toObject().value(QStringLiteral("distanceM")).toDouble(-1);
    }

    static bool carriesMarker(const std::optional<WidgetSnapshot>& snapshot, double marker)
    {
        return snapshot && snapshot->today.distanceM == marker;
    }

    std::unique_ptr<AppEnvironment> environment_;
};

struct DecisionCase {
    const char* name;
    Decision decision;
    bool written;
    bool reloaded;
};

class WidgetDecisionTest : public WidgetPathsTest, public ::testing::WithParamInterface<DecisionCase> { };

// A decision asking for neither builds nothing; one asking only for a reload
// still builds the snapshot and hands it to the sink with that decision, so
// the widgets reload from the file as it stands, not a new one.
TEST_P(WidgetDecisionTest, TheFlagsDecideWhatReachesTheSink)
{
    const DecisionCase& c = GetParam();
    handOver(kMarkerM);
    environment_->handleWidgetDecision(c.decision);
    // Anything else built from the live state from here on carries another
    // distance.
    handOver(kOtherM);
    drain();
    EXPECT_EQ(carriesMarker(sink().lastWritten(), kMarkerM), c.written);
    EXPECT_EQ(carriesMarker(sink().lastReloaded(), kMarkerM), c.reloaded);
    if (c.written)
        EXPECT_EQ(fileDistance(), std::optional<double>(kMarkerM));
    else
        EXPECT_NE(fileDistance(), std::optional<double>(kMarkerM));
}

INSTANTIATE_TEST_SUITE_P(Flags, WidgetDecisionTest,
    ::testing::Values(DecisionCase { "neither", Decision { false, false, Reason::countsChanged }, false, false },
        DecisionCase { "writeOnly", Decision { true, false, Reason::countsChanged }, true, false },
        DecisionCase { "reloadOnly", Decision { false, true, Reason::landmarkCrossed }, false, true },
        DecisionCase { "both", Decision { true, true, Reason::dayRollover }, true, true }),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// Writes requested in quick succession reach the sink in request order:
// when the last has finished, every earlier one has, and the file holds the
// last.
TEST_F(WidgetPathsTest, WritesFinishInTheOrderTheyWereRequested)
{
    std::vector<QCoro::Task<void>> writes;
    for (const double distance : { 1.0, 2.0, 3.0, 4.0, 5.0 }) {
        WidgetSnapshot snapshot;
        snapshot.capturedAt = environment_->time()->now();
        snapshot.today = Totals(distance, ClickTotals {}, 0, 0);
        writes.push_back(environment_->writeWidgetSnapshot(snapshot, Decision { true, false, Reason::countsChanged }));
    }
    QCoro::Task<void> last = std::move(writes.back());
    writes.pop_back();
    test::await(std::move(last));
    for (size_t i = 0; i < writes.size(); ++i)
        EXPECT_TRUE(writes[i].isReady()) << "write " << i << " was still running after the last had finished";
    EXPECT_TRUE(carriesMarker(sink().lastWritten(), 5.0));
    EXPECT_EQ(fileDistance(), std::optional<double>(5.0));
}

// The decision path and a direct write share one queue: a reload-only
// decision after a write reloads the snapshot that write put in the file.
TEST_F(WidgetPathsTest, ADecisionAfterAWriteWaitsForIt)
{
    WidgetSnapshot first;
    first.capturedAt = environment_->time()->now();
    first.today = Totals(1.5, ClickTotals {}, 0, 0);
    QCoro::Task<void> writing = environment_->writeWidgetSnapshot(first, Decision { true, false, Reason::unitsChanged });
    handOver(kMarkerM);
    environment_->handleWidgetDecision(Decision { false, true, Reason::landmarkCrossed });
    handOver(kOtherM);
    drain();
    test::await(std::move(writing));
    EXPECT_TRUE(carriesMarker(sink().lastWritten(), 1.5));
    EXPECT_TRUE(carriesMarker(sink().lastReloaded(), kMarkerM));
    EXPECT_EQ(fileDistance(), std::optional<double>(1.5));
}

} // namespace
} // namespace stridelog::widgetpaths
