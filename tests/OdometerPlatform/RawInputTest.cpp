// Raw events to counts: which presses are clicks of which button, which are
// scroll steps, and that smooth scrolling is counted once.
#include "OdometerPlatform/PointerSources.h"
#include "OdometerPlatform/RawInputListener.h"

#include "ActivityModel/Calendar/TimeSource.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;
namespace M = RawInputMapping;

namespace {
const std::vector<unsigned char> identity;
} // namespace

struct ClassifyCase {
    const char* name;
    int type;
    int detail;
    int flags;
    RawInput expected;
};

class RawInputClassify : public testing::TestWithParam<ClassifyCase> {};

TEST_P(RawInputClassify, Classifies)
{
    const ClassifyCase& c = GetParam();
    EXPECT_EQ(M::classify(c.type, c.detail, c.flags, identity), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Events, RawInputClassify,
    testing::Values(ClassifyCase { "left", M::rawButtonPress, 1, 0, { RawInput::Kind::buttonPress, 1, false } },
        ClassifyCase { "wheelDown", M::rawButtonPress, 5, 0, { RawInput::Kind::buttonPress, 5, false } },
        ClassifyCase { "emulatedWheel", M::rawButtonPress, 5, M::pointerEmulatedFlag,
            { RawInput::Kind::buttonPress, 5, true } },
        ClassifyCase { "key", M::rawKeyPress, 0, 0, { RawInput::Kind::keyPress, 0, false } },
        ClassifyCase { "motion", M::rawMotion, 0, 0, {} },
        ClassifyCase { "emulatedMotion", M::rawMotion, 0, M::pointerEmulatedFlag, {} },
        ClassifyCase { "release", 16, 1, 0, {} }),
    [](const testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

TEST(RawInputMapping, LeftHandedMappingSwapsLogicalButtons)
{
    const std::vector<unsigned char> leftHanded { 3, 2, 1, 4, 5, 6, 7 };
    EXPECT_EQ(M::classify(M::rawButtonPress, 1, 0, leftHanded).button, 3);
    EXPECT_EQ(M::classify(M::rawButtonPress, 3, 0, leftHanded).button, 1);
    // Beyond the map a button keeps its number; a disabled button is nothing.
    EXPECT_EQ(M::classify(M::rawButtonPress, 9, 0, leftHanded).button, 9);
    const std::vector<unsigned char> disabled { 0, 2, 3 };
    EXPECT_EQ(M::classify(M::rawButtonPress, 1, 0, disabled).kind, RawInput::Kind::ignored);
}

namespace {

// Feeds raw event sequences through a button monitor that never connects.
struct ButtonMonitorFixture : testing::Test {
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(Instant(0), Duration::seconds(100));
    std::shared_ptr<PointerButtonMonitor> monitor
        = std::make_shared<PointerButtonMonitor>(QStringLiteral(":no-such-display"), time);
    std::shared_ptr<InputMailbox> mailbox = std::make_shared<InputMailbox>();

    void SetUp() override { monitor->setScrollSink(mailbox); }
    void feed(int type, int detail, int flags) { monitor->listener().dispatchForTesting(type, detail, flags); }
    int64_t scrollSteps()
    {
        int64_t steps = 0;
        for (const ScrollSample& s : mailbox->drain().scroll)
            steps += (std::abs(s.dx) + std::abs(s.dy)) / ScrollEventMapping::pointsPerStep;
        return steps;
    }
};

} // namespace

TEST_F(ButtonMonitorFixture, ClicksGoToTheirCountersAndWheelsToScroll)
{
    for (int button : { 1, 1, 3, 2, 8, 9, 4, 5, 6, 7 })
        feed(M::rawButtonPress, button, 0);
    const ClickCounts counts = CounterClickSource::reading(monitor->counters()).counts();
    EXPECT_EQ(counts, (ClickCounts { 2, 1, 3 }));
    const std::vector<ScrollSample> samples = mailbox->drain().scroll;
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_GT(samples[0].dy, 0);
    EXPECT_LT(samples[1].dy, 0);
    EXPECT_EQ(samples[2].dy, 0);
    EXPECT_NE(samples[2].dx, 0);
    EXPECT_EQ(samples[0].uptime, Duration::seconds(100));
    EXPECT_FALSE(samples[0].isMomentum);
}

// A touchpad (smooth scrolling): each increment of valuator travel arrives
// as raw motion and again as an emulated button press.
TEST_F(ButtonMonitorFixture, SmoothScrollDeviceCountsEachStepOnce)
{
    for (int i = 0; i < 6; ++i) {
        feed(M::rawMotion, 0, 0); // scroll valuator delta
        feed(M::rawButtonPress, 5, M::pointerEmulatedFlag);
    }
    feed(M::rawMotion, 0, 0); // travel below one increment: no press yet
    EXPECT_EQ(scrollSteps(), 6);
}

// A wheel mouse on a device with scroll axes: the press is real and the
// server emulates the valuator motion.
TEST_F(ButtonMonitorFixture, WheelOnScrollAxisDeviceCountsEachNotchOnce)
{
    for (int i = 0; i < 4; ++i) {
        feed(M::rawMotion, 0, M::pointerEmulatedFlag);
        feed(M::rawButtonPress, 4, 0);
    }
    EXPECT_EQ(scrollSteps(), 4);
}

TEST_F(ButtonMonitorFixture, ScrollWithoutSinkIsDroppedAndClicksStillCount)
{
    monitor->setScrollSink(nullptr);
    feed(M::rawButtonPress, 4, 0);
    feed(M::rawButtonPress, 1, 0);
    EXPECT_TRUE(mailbox->drain().isEmpty());
    EXPECT_EQ(CounterClickSource::reading(monitor->counters()).counts().left, 1);
}

TEST(CounterClickSource, ReadsLeftRightOtherOnceEachAndWidensWithoutSign)
{
    std::vector<CounterClickSource::Button> order;
    CounterClickSource source([&](CounterClickSource::Button button) -> uint32_t {
        order.push_back(button);
        return button == CounterClickSource::Button::left ? 4'294'967'295u : 0u;
    });
    EXPECT_EQ(source.counts(), (ClickCounts { 4'294'967'295, 0, 0 }));
    EXPECT_EQ(order, (std::vector<CounterClickSource::Button>(
                         CounterClickSource::allButtons.begin(), CounterClickSource::allButtons.end())));
}

TEST(XInputScrollSource, StartFailsWhileNoListenerCanRunAndLeavesItStopped)
{
    auto time = std::make_shared<FakeTime>(Instant(0), Duration::seconds(1));
    auto monitor = std::make_shared<PointerButtonMonitor>(QStringLiteral(":no-such-display"), time);
    XInputScrollSource source(monitor);
    EXPECT_THROW(source.start(std::make_shared<InputMailbox>()), SourceStartError);
    EXPECT_FALSE(source.isStarted());
    source.stop();
    EXPECT_FALSE(source.isStarted());
}

// A wheel step takes its place from the engine's last pointer reading while
// that is at most one tick (and a little) old; an older one is not used (the
// monitor here cannot ask the server, so its own answer is no place).
TEST_F(ButtonMonitorFixture, WheelStepsTakeTheEnginesFreshPointerReading)
{
    struct Case {
        Duration age;
        bool taken;
    };
    for (const Case c : { Case { Duration::milliseconds(0), true }, Case { Duration::milliseconds(59), true },
             Case { Duration::milliseconds(60), false }, Case { Duration::seconds(1), false } }) {
        SCOPED_TRACE(c.age.toSeconds());
        auto fresh = std::make_shared<FakeTime>(Instant(0), Duration::seconds(100));
        auto sightingMonitor = std::make_shared<PointerButtonMonitor>(QStringLiteral(":no-such-display"), fresh);
        auto sighting = std::make_shared<PointerSighting>();
        sightingMonitor->setPointerSighting(sighting);
        sightingMonitor->setScrollSink(mailbox);
        sighting->record(QPointF(10, 20), Duration::seconds(100));
        fresh->advance(c.age);
        sightingMonitor->listener().dispatchForTesting(M::rawButtonPress, 4, 0);
        const std::vector<ScrollSample> samples = mailbox->drain().scroll;
        ASSERT_EQ(samples.size(), 1u);
        if (c.taken)
            EXPECT_EQ(samples[0].location, QPointF(10, 20));
        else
            EXPECT_TRUE(std::isnan(samples[0].location.x()));
    }
}
