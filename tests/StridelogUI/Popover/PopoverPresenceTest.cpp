// The popover's presence: the frame frozen at each close, the catch-up
// window of each opening (ended by a delay the test fires itself), and which
// changes notify.
#include "StridelogUI/Popover/PopoverPresence.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace stridelog {
namespace {

// Delays that wait until the test fires them.
struct ManualDelays {
    // Shared between the list and the cancel function, so an entry stays valid for whichever of
    // them lasts longer.
    struct Pending {
        double seconds = 0;
        std::function<void()> fire;
        // Cancelling only sets this flag; the callback is kept and can still be fired.
        bool cancelled = false;
    };
    // In order of starting. Entries are never removed, so index 0 stays the first window's delay
    // for the whole test.
    std::vector<std::shared_ptr<Pending>> pending;

    // The returned function holds a pointer to this object, which therefore has to outlive any
    // presence that may still start a delay.
    PopoverPresence::Delay delay()
    {
        return [this](double seconds, std::function<void()> fire) -> std::function<void()> {
            auto entry = std::make_shared<Pending>(Pending { seconds, std::move(fire) });
            pending.push_back(entry);
            return [entry] { entry->cancelled = true; };
        };
    }
    // Fires every delay, cancelled or not, as a timer would that was already
    // due when it was cancelled.
    void fireAll(bool evenCancelled)
    {
        // Works on a copy, because a callback could start another delay and grow the list during
        // the loop.
        const auto due = pending;
        for (const std::shared_ptr<Pending>& entry : due) {
            if (evenCancelled || !entry->cancelled)
                entry->fire();
        }
    }
};

class PopoverPresenceTest : public testing::Test {
protected:
    UIFixtures fixtures = UIFixtures::standard();
    // Built from the fixtures, so it has to be declared after them.
    std::unique_ptr<LiveState> live
        = fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), MenuBarChoice::distance);
    ManualDelays delays;
};

TEST_F(PopoverPresenceTest, TheFirstOpeningCatchesUpFromTheFrameFrozenAtSetUpEvenWithoutASnapshot)
{
    const UIFixtures f = UIFixtures::standard();
    auto time = std::make_shared<FakeTime>(f.now, f.uptime);
    LiveState empty(
        time, f.units, f.locale, f.calendar, MenuBarChoice::distance, true, PausePlan::notPaused());
    PopoverPresence presence(false, delays.delay());
    // The presence was never open; closing it here serves to freeze the first frame, which exists
    // even though it has no model or snapshot.
    presence.close(empty);
    ASSERT_TRUE(presence.frozen());
    EXPECT_FALSE(presence.frozen()->model);
    EXPECT_FALSE(presence.frozen()->snapshot);

    presence.open();
    EXPECT_TRUE(presence.isOpen());
    EXPECT_TRUE(presence.catchUp());
    ASSERT_EQ(delays.pending.size(), 1u);
    EXPECT_DOUBLE_EQ(delays.pending[0]->seconds, 0.7);
    // Firing the delay ends the catch-up only. The popover stays open.
    delays.fireAll(false);
    EXPECT_FALSE(presence.catchUp());
    EXPECT_TRUE(presence.isOpen());
}

TEST_F(PopoverPresenceTest, ClosingWithinTheWindowEndsTheCatchUpAtOnceAndTheLateDelayChangesNothing)
{
    PopoverPresence presence(false, delays.delay());
    presence.close(*live);
    presence.open();
    presence.close(*live);
    // No delay has been fired yet, so the close itself ended the catch-up.
    EXPECT_FALSE(presence.catchUp());
    EXPECT_TRUE(delays.pending[0]->cancelled);

    QSignalSpy catchUp(&presence, &PopoverPresence::catchUpChanged);
    presence.open(); // a new window
    // Drops the signal from the opening itself, so the count below covers only what the late delay
    // causes.
    catchUp.clear();
    // The second window is running now. A callback from the first has to recognise that its window
    // is over, or it would cut the new one short.
    delays.pending[0]->fire(); // the first window's delay wakes late
    EXPECT_TRUE(presence.catchUp());
    EXPECT_EQ(catchUp.count(), 0);
}

TEST_F(PopoverPresenceTest, OpeningAgainRestartsTheWindowAndTellsOpenOnlyOnce)
{
    PopoverPresence presence(false, delays.delay());
    presence.close(*live);
    QSignalSpy opened(&presence, &PopoverPresence::isOpenChanged);
    presence.open();
    presence.open();
    EXPECT_EQ(opened.count(), 1);
    ASSERT_EQ(delays.pending.size(), 2u);
    EXPECT_TRUE(delays.pending[0]->cancelled);
    // Fires both delays, the cancelled one included; the second belongs to the current window and
    // ends it.
    delays.fireAll(true);
    EXPECT_FALSE(presence.catchUp());
}

TEST_F(PopoverPresenceTest, APresenceReleasedWhileItsDelayWaitsIsLeftAlone)
{
    auto presence = std::make_unique<PopoverPresence>(false, delays.delay());
    presence->close(*live);
    presence->open();
    // The list still holds the callback, which now outlives the presence it was made for.
    presence.reset();
    ASSERT_EQ(delays.pending.size(), 1u);
    EXPECT_FALSE(delays.pending[0]->cancelled) << "releasing the presence keeps its catch-up running";
    delays.fireAll(false); // wakes, finds no presence and ends without touching it
}

TEST_F(PopoverPresenceTest, EveryCloseFreezesANewFrameAndTellsSoEvenWithEqualFigures)
{
    PopoverPresence presence(false, delays.delay());
    QSignalSpy frozen(&presence, &PopoverPresence::frozenChanged);
    QSignalSpy opened(&presence, &PopoverPresence::isOpenChanged);
    presence.close(*live);
    presence.close(*live);
    // Nothing changed between the two closes, yet each one signals. The open state was false
    // throughout and signals nothing.
    EXPECT_EQ(frozen.count(), 2);
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(PopoverPresenceTest, WhileClosedThePublishedSnapshotsDoNotReachTheFrame)
{
    PopoverPresence presence(false, delays.delay());
    presence.close(*live);
    LiveSnapshot later = fixtures.live.typical;
    later.today.distanceM += 500;
    // Published after the freeze, with 500 m more. The closed presence goes on returning the old
    // distance, and opening it switches the frame to the live one.
    live->receive(later);
    ASSERT_TRUE(presence.frame(*live).snapshot);
    EXPECT_EQ(presence.frame(*live).snapshot->today.distanceM, fixtures.live.typical.today.distanceM);
    presence.open();
    EXPECT_EQ(presence.frame(*live).snapshot->today.distanceM, later.today.distanceM);
}

TEST_F(PopoverPresenceTest, WithoutAFrozenFrameAnOpeningNeedsNoCatchUp)
{
    PopoverPresence presence(false, delays.delay());
    // The live state does have a snapshot, but before the first close it isn't used.
    EXPECT_FALSE(presence.frame(*live).model); // nothing frozen yet: the empty frame
    presence.open();
    EXPECT_TRUE(presence.isOpen());
    EXPECT_FALSE(presence.catchUp());
    // No catch-up also means that no delay was started.
    EXPECT_TRUE(delays.pending.empty());
}

} // namespace
} // namespace stridelog
