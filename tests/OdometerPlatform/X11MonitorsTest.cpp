// Several RandR 1.5 monitors on one X screen (Xvfb: one 1920 x 1080 output),
// laid out as `xrandr --setmonitor` lays them out: one showing part of the
// screen's output, others with no output at all.
// Each is a display of its own, with its own pixels, physical size, scale,
// key and name, and real pointer travel over them, across their border
// too, comes out in each one's own metres.
#include "OdometerPlatform/PointerSources.h"
#include "OdometerPlatform/X11Connection.h"
#include "OdometerPlatform/X11DisplayEnumerator.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "ActivityModel/Displays/PointerOdometry.h"

#include "Support/RandRMonitors.h"
#include "Support/XTestInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace stridelog;

namespace {

using Output = test::RandRMonitors::Output;

struct Monitor {
    const char* name;
    QRect bounds;
    QSize sizeMM;
    Output output;

    // Metres per pixel as the reported size gives it: the mean of the
    // width's and the height's.
    double metresPerPoint() const
    {
        return (sizeMM.width() / 1000.0 / bounds.width() + sizeMM.height() / 1000.0 / bounds.height()) / 2;
    }
};

// A smaller monitor beside a part of the screen's output (the output's mode
// is wider than the part), and one of the smaller one's size below it.
const Monitor kPartA { "A", QRect(0, 0, 1200, 1080), QSize(300, 270), Output::screens };
const Monitor kLooseB { "B", QRect(1200, 0, 720, 540), QSize(190, 140), Output::none };
const Monitor kLooseBelowB { "BelowB", QRect(1200, 540, 720, 540), QSize(200, 150), Output::none };

struct X11Monitors : testing::Test {
    std::shared_ptr<const TimeSource> time = std::make_shared<SystemTime>();
    std::shared_ptr<X11Link> link = std::make_shared<X11Link>(QString(), time);
    test::XTestInput input;
    test::RandRMonitors monitors;

    void SetUp() override
    {
        ASSERT_TRUE(input.isOpen()) << "needs an X display";
        ASSERT_TRUE(monitors.isOpen());
    }

    void lay(std::initializer_list<Monitor> layout)
    {
        for (const Monitor& m : layout)
            ASSERT_TRUE(monitors.set(QString::fromLatin1(m.name), m.bounds, m.sizeMM, m.output)) << m.name;
    }

    DisplayMap displays()
    {
        auto names = std::make_shared<DisplayNameCache>(x11DisplayNamesReader());
        names->refresh();
        X11DisplayEnumerator enumerator(names, link);
        return enumerator.displayMap();
    }
};

const OdometerDisplay* named(const DisplayMap& map, const char* name)
{
    for (const OdometerDisplay& display : map.displays())
        if (display.name == QLatin1String(name))
            return &display;
    return nullptr;
}

TEST_F(X11Monitors, EachMonitorIsADisplayWithItsOwnPixelsSizeScaleKeyAndName)
{
    ASSERT_NO_FATAL_FAILURE(lay({ kPartA, kLooseB }));
    const DisplayMap map = displays();
    ASSERT_EQ(map.displays().size(), 2u);
    for (const Monitor& m : { kPartA, kLooseB }) {
        SCOPED_TRACE(m.name);
        const OdometerDisplay* display = named(map, m.name);
        ASSERT_NE(display, nullptr) << "no display is named after its monitor";
        EXPECT_EQ(display->bounds, QRectF(m.bounds));
        // The part's pixels are its own, not those of the output's mode.
        EXPECT_EQ(display->pixelSize, QSizeF(m.bounds.size()));
        EXPECT_EQ(display->reportedSizeMM, QSizeF(m.sizeMM));
        EXPECT_EQ(display->scale.source, ScaleSource::reported);
        EXPECT_DOUBLE_EQ(display->metresPerPoint(), m.metresPerPoint());
    }
    const OdometerDisplay& a = *named(map, "A");
    const OdometerDisplay& b = *named(map, "B");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.key, b.key);
    EXPECT_NE(a.key.string, QStringLiteral("geo:1920x1080")) << "the part is keyed as the whole output";
    // The same layout read again gives the same keys.
    const DisplayMap again = displays();
    ASSERT_EQ(again.displays().size(), 2u);
    EXPECT_EQ(named(again, "A")->key, a.key);
    EXPECT_EQ(named(again, "B")->key, b.key);
}

// Monitors laid out by hand without an EDID are told apart by their names,
// not their pixels: two of the same size are two displays with two keys.
TEST_F(X11Monitors, TwoMonitorsOfTheSameSizeHaveTwoKeys)
{
    ASSERT_NO_FATAL_FAILURE(lay({ kLooseB, kLooseBelowB, kPartA }));
    const DisplayMap map = displays();
    ASSERT_EQ(map.displays().size(), 3u);
    const OdometerDisplay* b = named(map, "B");
    const OdometerDisplay* below = named(map, "BelowB");
    ASSERT_TRUE(b && below);
    EXPECT_NE(b->id, below->id);
    EXPECT_NE(b->key, below->key);

    // A step across their border is split between them.
    const Odometry::StepOutcome step = Odometry::distance(QPointF(1500, 500), QPointF(1500, 580), map);
    ASSERT_TRUE(step.isMoved());
    EXPECT_DOUBLE_EQ(step.step().metresByDisplay.value(b->key).value_or(-1), 40 * kLooseB.metresPerPoint());
    EXPECT_DOUBLE_EQ(step.step().metresByDisplay.value(below->key).value_or(-1), 40 * kLooseBelowB.metresPerPoint());
}

// Real motion, read back through the pointer source as the engine's ticks
// read it, along straight legs on each monitor and across their border.
TEST_F(X11Monitors, PointerTravelOnEachMonitorAndAcrossComesOutInItsOwnMetres)
{
    ASSERT_NO_FATAL_FAILURE(lay({ kPartA, kLooseB }));
    PipelinedPointerLocationSource pointer(QString(), time);
    const DisplayMap map = displays();
    ASSERT_EQ(map.displays().size(), 2u);
    const OdometerDisplay& a = *named(map, "A");
    const OdometerDisplay& b = *named(map, "B");

    struct Leg {
        QPoint to;
        int steps;
    };
    // A rectangle on A, one on B, then over the border and back twice.
    const QPoint start(200, 200);
    const Leg legs[] = { { { 1000, 200 }, 160 }, { { 1000, 800 }, 120 }, { { 200, 800 }, 160 }, { { 200, 200 }, 120 },
        { { 1300, 100 }, 1 }, { { 1800, 100 }, 100 }, { { 1800, 450 }, 70 }, { { 1300, 450 }, 100 },
        { { 1300, 300 }, 30 }, { { 1000, 300 }, 60 }, { { 1400, 300 }, 80 }, { { 1000, 300 }, 80 } };
    // Pixels moved on each monitor, the jump onto B (one step) left out.
    const double onA = 2 * 800 + 2 * 600 + 200 + 200 + 200;
    const double onB = 2 * 500 + 350 + 150 + 100 + 200 + 200;

    input.moveTo(start.x(), start.y());
    PointerTracker tracker;
    tracker.record(pointer.currentLocation(), map);
    std::map<DisplayKey, double> metres;
    QPoint at = start;
    for (const Leg& leg : legs) {
        const QPoint from = at;
        for (int i = 1; i <= leg.steps; ++i) {
            at = from + (leg.to - from) * i / leg.steps;
            input.moveTo(at.x(), at.y());
            pointer.prefetch();
            const Odometry::StepOutcome step = tracker.record(pointer.currentLocation(), map);
            if (step.isMoved())
                for (const auto& [key, value] : step.step().metresByDisplay)
                    metres[key] += value;
        }
    }
    EXPECT_NEAR(metres[a.key], onA * a.metresPerPoint(), 1e-9);
    EXPECT_NEAR(metres[b.key], onB * b.metresPerPoint(), 1e-9);
}

} // namespace
