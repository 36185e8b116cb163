// What the application hands its screens, and what the shell does when the
// launch fails.
#include "StridelogUI/Sources/LaunchProblem.h"
#include "StridelogUI/Sources/ScreenSources.h"

#include "ActivityModel/Displays/OdometerDisplay.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/ScreenDockEdges.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The two problems must give equal responses, so the checks below on the first one hold for the
// second as well. Apart from the key names, the wording matters: the message has no singular form,
// which means it is not a text that varies with a count.
TEST(LaunchProblem, DataFolderAndOtherFailuresShowOneAlertAndQuit)
{
    const LaunchResponse missing = responseTo(LaunchProblem::containerMissing);
    EXPECT_EQ(missing, responseTo(LaunchProblem::launchFailed));
    EXPECT_TRUE(missing.showsAlert());
    EXPECT_EQ(missing.alertTitle->key(), QStringLiteral("error.store.container.title"));
    EXPECT_EQ(missing.alertMessage->key(), QStringLiteral("error.store.container.message"));
    EXPECT_FALSE(missing.alertMessage->hasSingular());
    // The advice must hold on this desktop: no store to reinstall from.
    EXPECT_FALSE(missing.alertMessage->format().contains(QStringLiteral("App Store")));
    EXPECT_FALSE(missing.activatesOtherInstance);
    EXPECT_TRUE(missing.quits);
}

// The quiet counterpart of the alert case: title and message are both absent, so the user sees
// nothing here, while the flag for activating the other instance is set together with quitting.
TEST(LaunchProblem, AnotherInstanceQuitsSilentlyAfterHandingOverTheFocus)
{
    const LaunchResponse other = responseTo(LaunchProblem::anotherInstance);
    EXPECT_NE(other, responseTo(LaunchProblem::containerMissing));
    EXPECT_FALSE(other.alertTitle);
    EXPECT_FALSE(other.alertMessage);
    EXPECT_FALSE(other.showsAlert());
    EXPECT_TRUE(other.activatesOtherInstance);
    EXPECT_TRUE(other.quits);
}

// Another session of the user counts: this session's user is told, and the
// exit code differs from a failure's and from a hand-over's.
TEST(LaunchProblem, CountingInAnotherSessionIsToldAndQuitsWithItsOwnCode)
{
    const LaunchResponse elsewhere = responseTo(LaunchProblem::countingElsewhere);
    // An assertion rather than an expectation, because the next check dereferences the title and
    // must not run when there is none.
    ASSERT_TRUE(elsewhere.showsAlert());
    EXPECT_EQ(elsewhere.alertTitle->format(), QStringLiteral("Stridelog is already counting in another session of yours."));
    EXPECT_FALSE(elsewhere.activatesOtherInstance);
    EXPECT_TRUE(elsewhere.quits);
    // Three codes are kept apart: 3 for counting elsewhere, 1 for both failures and 0 for the
    // hand-over. Changing one in responseTo changes what a caller of the process can tell from its
    // exit.
    EXPECT_EQ(elsewhere.exitCode, 3);
    EXPECT_EQ(responseTo(LaunchProblem::containerMissing).exitCode, 1);
    EXPECT_EQ(responseTo(LaunchProblem::launchFailed).exitCode, 1);
    EXPECT_EQ(responseTo(LaunchProblem::anotherInstance).exitCode, 0);
}

TEST(LaunchProblem, ATitleWithoutAMessageShowsNoAlert)
{
    // The response is a local copy, so taking the message away leaves later results of responseTo
    // untouched. The title stays set, which shows that showsAlert() looks at the message too and
    // is worked out at the call.
    LaunchResponse response = responseTo(LaunchProblem::containerMissing);
    response.alertMessage.reset();
    EXPECT_FALSE(response.showsAlert());
}

TEST(ScreenSources, CopiesShareOneRecordsCache)
{
    auto store = std::make_shared<InMemoryStore>(*DayKey::fromString(u"2026-01-01"));
    ScreenSources sources;
    sources.store = store;
    sources.recordsCache = std::make_shared<RecordsCache>(store);
    // The copy is taken before anything is loaded. Copying the struct copies the shared pointer,
    // not the cache behind it, so a load through one copy shows in the other. The assertion below
    // rules out a cache that was already filled.
    const ScreenSources copy = sources;
    ASSERT_FALSE(copy.recordsCache->hasCachedValue());
    // Runs the event loop until the records task has finished; otherwise the next line could look
    // at the cache before the value is there.
    QCoro::waitFor(sources.recordsCache->records());
    EXPECT_TRUE(copy.recordsCache->hasCachedValue());
}

// Sets just the key and the bounds, which are what the dock edge tests vary; the other fields keep
// their defaults.
OdometerDisplay displayAt(const char* key, QRectF bounds)
{
    OdometerDisplay display;
    display.key = DisplayKey(QString::fromLatin1(key));
    display.bounds = bounds;
    return display;
}

TEST(ScreenSources, DockEdgeFollowsTheLatestSnapshotsDisplays)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const std::vector<ScreenFrames> screens = ScreenDockEdges::current();
    ASSERT_FALSE(screens.empty());
    LiveSnapshot snapshot = fixtures.live.typical;
    // The first display takes the exact frame of a real screen, so it can be matched to it. The
    // second spans x and y from -90000 to -89900, far away from where a desktop places its
    // screens.
    snapshot.displays = { displayAt("uuid:HERE", screens.front().frame),
        displayAt("uuid:NOWHERE", QRectF(-90000, -90000, 100, 100)) };

    std::unique_ptr<LiveState> liveState
        = fixtures.liveState(fixtures.live.empty, PausePlan::notPaused(), MenuBarChoice::distance);
    // The lookup is made while the state still holds the empty fixture, and the snapshot arrives
    // afterwards. It therefore has to read the displays at each call instead of keeping those it
    // was created with.
    const ScreenSources::DockEdgeLookup lookup = ScreenSources::liveDockEdge(liveState.get());
    const DisplayKey here(QStringLiteral("uuid:HERE"));

    liveState->receive(snapshot);
    // The expected edge is worked out from the same screen's full and visible frames, so the test
    // does not depend on where the machine running it keeps its dock.
    EXPECT_EQ(lookup(here), dockEdgeOf(screens.front().frame, screens.front().visibleFrame));
    // Listed by the snapshot but on no screen, or not listed at all.
    EXPECT_EQ(lookup(DisplayKey(QStringLiteral("uuid:NOWHERE"))), DockEdge::hidden);
    EXPECT_EQ(lookup(DisplayKey(QStringLiteral("uuid:ABSENT"))), DockEdge::hidden);

    // The lookup was given a raw pointer and now outlives the object. It has to notice that the
    // state is gone and answer hidden instead of reading through the old pointer.
    liveState.reset();
    EXPECT_EQ(lookup(here), DockEdge::hidden);
}

TEST(ScreenSources, DockEdgeIsHiddenBeforeTheFirstSnapshot)
{
    const UIFixtures fixtures = UIFixtures::standard();
    // Built without any call to receive(), so there are no displays from a snapshot to search. It
    // is declared before the lookup and is thus destroyed after it.
    LiveState liveState(std::make_shared<FakeTime>(fixtures.now, fixtures.uptime), Units::metric, fixtures.locale,
        fixtures.calendar, MenuBarChoice::distance, false, PausePlan::notPaused());
    const ScreenSources::DockEdgeLookup lookup = ScreenSources::liveDockEdge(&liveState);
    EXPECT_EQ(lookup(DisplayKey(QStringLiteral("uuid:ANY"))), DockEdge::hidden);
}

} // namespace
