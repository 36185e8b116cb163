// Scroll samples, distance, sessions, and the mailbox between the input
// threads and the engine.
#include "OdometerSampling/Engine/InputMailbox.h"
#include "OdometerSampling/Engine/ScrollSession.h"

#include "ActivityModel/Displays/OdometerDisplay.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace stridelog;

namespace {
using stridelog::test::secs;

// The default place, (10, 10), lies on the first display of the map used below, so a test names a
// place only when it matters.
ScrollSample sample(double at, int64_t dx, int64_t dy, bool momentum = false, QPointF where = { 10, 10 })
{
    return ScrollSample { secs(at), dx, dy, momentum, where };
}

OdometerDisplay display(const char* key, QRectF bounds, double metresPerPoint)
{
    OdometerDisplay d;
    d.key = DisplayKey(QString::fromLatin1(key));
    d.bounds = bounds;
    // The second figure is points per inch, from 0.0254 m to the inch: 0.0002 m a point gives 127.
    d.scale = DisplayScale(metresPerPoint, 0.0254 / metresPerPoint, ScaleSource::reported);
    return d;
}

LocalHour hourAt(double start, const char* day, int hour)
{
    return LocalHour(Instant(start), 0, *DayKey::fromString(QString::fromLatin1(day)), hour);
}
} // namespace

TEST(ScrollSample, MergeKeepsLengthLaterTimeAndPlace)
{
    const ScrollSample merged = sample(1, 3, 4, true).merged(sample(2, 0, -2, false, { 50, 60 }));
    // Merging adds lengths, not vectors: (3, 4) is 5 long and (0, -2) is 2 long, so the result is
    // 7, stored wholly in dy. Adding the components would give (3, 2) and lose distance whenever
    // the direction turns. The direction itself is not kept.
    EXPECT_EQ(merged.dx, 0);
    EXPECT_EQ(merged.dy, 7);
    EXPECT_EQ(merged.uptime, secs(2));
    EXPECT_EQ(merged.location, QPointF(50, 60));
    // One sample made by hand is enough to make the merged one count as not momentum; both must be
    // momentum for it to stay so.
    EXPECT_FALSE(merged.isMomentum);
    EXPECT_TRUE(sample(1, 1, 0, true).merged(sample(2, 1, 0, true)).isMomentum);
    EXPECT_EQ(sample(1, 1, 1).merged(sample(2, 0, 1)).dy, 2) << "1.414 + 1 rounds to 2";
    EXPECT_EQ(sample(1, 0, 1).merged(sample(2, 0, 0)).dy, 1);
}

TEST(ScrollDistance, CreditsDisplayUnderPointerElseMain)
{
    // The displays meet at x = 100, and the first in the list serves as the main one.
    const DisplayMap map({ display("geo:1x1", { 0, 0, 100, 100 }, 0.0002),
        display("geo:2x2", { 100, 0, 100, 100 }, 0.0004) });
    const auto onFirst = ScrollDistance::measure(sample(0, 3, 4), map);
    ASSERT_TRUE(onFirst);
    EXPECT_EQ(onFirst->display->key.string, QStringLiteral("geo:1x1"));
    // The sample is 5 points long, times 0.0002 m a point. The same 5 points on the second display
    // give 0.002 m.
    EXPECT_DOUBLE_EQ(onFirst->metres, 0.001);
    const auto onSecond = ScrollDistance::measure(sample(0, 3, 4, false, { 150, 50 }), map);
    EXPECT_DOUBLE_EQ(onSecond->metres, 0.002);
    const auto outside = ScrollDistance::measure(sample(0, 3, 4, false, { -500, -500 }), map);
    EXPECT_EQ(outside->display->key.string, QStringLiteral("geo:1x1")) << "main display";
    // Nothing scrolled and no display to credit both give no result instead of a zero distance.
    EXPECT_FALSE(ScrollDistance::measure(sample(0, 0, 0), map));
    EXPECT_FALSE(ScrollDistance::measure(sample(0, 3, 4), DisplayMap::empty()));
}

TEST(ScrollSessionTracker, GapEndsSessionAndSessionKeepsItsFirstHourAndDisplay)
{
    // A pause of 2 s ends a session, and one shorter than 0.01 m is not reported.
    ScrollSessionTracker tracker(secs(2), 0.01);
    const DisplayKey a(QStringLiteral("geo:1x1"));
    const DisplayKey b(QStringLiteral("geo:2x2"));
    const LocalHour h9 = hourAt(0, "2026-12-16", 9);
    const LocalHour h10 = hourAt(3600, "2026-12-16", 10);
    EXPECT_FALSE(tracker.add(secs(10), h9, a, 0.006));
    // 1.9 s after the first sample, so the session goes on although hour and display have changed.
    // Each 0.006 m is below the minimum alone; only the sum of 0.012 passes it.
    EXPECT_FALSE(tracker.add(secs(11.9), h10, b, 0.006));
    EXPECT_EQ(tracker.openMetres(), 0.012);
    // 2.1 s after the last sample. This one call hands back the old session and opens a new one
    // with the 0.5 m, which must not be counted in the finished session.
    const auto finished = tracker.add(secs(14), h10, b, 0.5);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->session.startHour(), h9);
    EXPECT_EQ(finished->display, a);
    EXPECT_DOUBLE_EQ(finished->session.metres(), 0.012);
    EXPECT_TRUE(tracker.isOpen());
    // The pause is measured from the sample at 14 s, so 15.9 is 0.1 s too early.
    EXPECT_FALSE(tracker.expire(secs(15.9)));
    EXPECT_TRUE(tracker.expire(secs(16))) << "a pause of exactly the gap closes it";
    EXPECT_FALSE(tracker.isOpen());
    EXPECT_FALSE(tracker.finish());
}

TEST(ScrollSessionTracker, ShortSessionsAreDroppedAndOutOfOrderSamplesDontRewind)
{
    ScrollSessionTracker tracker(secs(2), 0.01);
    const DisplayKey a(QStringLiteral("geo:1x1"));
    const LocalHour h = hourAt(0, "2026-12-16", 0);
    tracker.add(secs(10), h, a, 0.004);
    // The pause is long enough, but 0.004 m is under the minimum. An empty result can therefore
    // mean "still open" or "dropped", and isOpen() tells them apart.
    EXPECT_FALSE(tracker.expire(secs(12)));
    EXPECT_FALSE(tracker.isOpen());

    tracker.add(secs(20), h, a, 0.02);
    tracker.add(secs(19), h, a, 0.02); // late sample
    // The pause still runs from 20 s. Had the late sample set the time back to 19 s, the session
    // would already have closed at 21 s.
    EXPECT_FALSE(tracker.expire(secs(21.9)));
    EXPECT_TRUE(tracker.expire(secs(22)));
}

TEST(InputMailbox, CapacityIsAtLeastTwoAndFullListMergesIntoLast)
{
    EXPECT_EQ(InputMailbox(0).scrollCapacity(), 2);
    EXPECT_EQ(InputMailbox(1).scrollCapacity(), 2);
    EXPECT_EQ(InputMailbox(3).scrollCapacity(), 3);
    EXPECT_EQ(InputMailbox().scrollCapacity(), 4096);

    InputMailbox mailbox(2);
    EXPECT_TRUE(mailbox.drain().isEmpty());
    mailbox.post(sample(1, 0, 1));
    mailbox.post(sample(2, 0, 2));
    mailbox.post(sample(3, 0, 3));
    mailbox.addKeyPress();
    mailbox.addKeyPress();
    const InputMailbox::Pending pending = mailbox.drain();
    ASSERT_EQ(pending.scroll.size(), 2u);
    // The third sample finds the list full and is merged into the second, so the first keeps its
    // own time and place.
    EXPECT_EQ(pending.scroll[1], sample(2, 0, 2).merged(sample(3, 0, 3)));
    // Counts samples that lost their own entry; their length is still in the list.
    EXPECT_EQ(pending.droppedScroll, 1);
    EXPECT_EQ(pending.keyPresses, 2);
    EXPECT_TRUE(mailbox.drain().isEmpty());
}

TEST(InputMailbox, DrainIntoReusesBuffersWithoutLosingAnything)
{
    InputMailbox mailbox(8);
    InputMailbox::Pending buffer;
    mailbox.post(sample(1, 0, 1));
    mailbox.drain(buffer);
    EXPECT_EQ(buffer.scroll.size(), 1u);
    // The storage seen here goes back to the mailbox with the second drain and returns with the
    // third. A drain that copied, or made a new list, would show another address.
    const auto* storage = buffer.scroll.data();
    mailbox.post(sample(2, 0, 1));
    mailbox.drain(buffer);
    mailbox.post(sample(3, 0, 1));
    mailbox.drain(buffer);
    EXPECT_EQ(buffer.scroll.data(), storage) << "the two buffers alternate";
    EXPECT_EQ(buffer.scroll.size(), 1u);
    EXPECT_GE(buffer.scroll.capacity(), 8u);
}

TEST(InputMailbox, TwoProducersAndADrainingConsumerLoseNoKeyPress)
{
    InputMailbox mailbox(64);
    constexpr int kPerProducer = 200000;
    std::atomic<int> running { 2 };
    const auto producer = [&](bool scroll) {
        for (int i = 0; i < kPerProducer; ++i) {
            mailbox.addKeyPress();
            // Every sample is one point long and vertical, so merged lengths stay whole numbers
            // and rounding cannot blur the sum checked at the end.
            if (scroll)
                mailbox.post(sample(i, 0, 1));
        }
        // Comes after the producer's last post, so the consumer keeps draining for as long as
        // anything may still be added.
        running.fetch_sub(1);
    };
    std::thread a(producer, true);
    std::thread b(producer, false);
    int64_t keys = 0;
    int64_t scrolled = 0;
    InputMailbox::Pending pending;
    const auto take = [&] {
        mailbox.drain(pending);
        // A fatal assertion leaves only this lambda, not the test, so the loop below runs on to
        // the joins and no thread is destroyed while joinable.
        ASSERT_LE(pending.scroll.size(), 64u);
        keys += pending.keyPresses;
        for (const ScrollSample& s : pending.scroll)
            scrolled += s.dy;
    };
    while (running.load() > 0)
        take();
    a.join();
    b.join();
    // The producers may have posted between the last drain in the loop and their end; this drain,
    // after both joins, picks up that rest.
    take();
    EXPECT_EQ(keys, 2 * kPerProducer);
    EXPECT_EQ(scrolled, kPerProducer) << "merging keeps the scrolled length";
}
