// The live state: what it accepts, what it signals, what it derives.
#include "StridelogFeatures/LiveState/LiveState.h"

#include "ScreenRows.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/Locales.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::enUS;
// Wall-clock start of the fake time. The longest advance below, 3600 s, ends at 15:30 UTC, still
// on the same day.
const Instant start = at("2026-10-15T14:30:00Z");

// Counts every signal of a live state by name.
struct SignalLog {
    // Looking up a name that was not counted inserts it with 0, so a signal that did not fire
    // reads as 0, and so does a misspelt name.
    std::map<std::string, int> counts;
    QStringList texts;

    // Signals sent before the log is made are not counted. The slots hold this pointer and no
    // context object, so the log must stay where it is and outlive the last signal it listens to.
    explicit SignalLog(LiveState& live)
    {
        // Builds one slot per name. The slots take no parameters, which Qt allows for signals that
        // carry some.
        const auto count = [this](const char* name) { return [this, name]() { ++counts[name]; }; };
        QObject::connect(&live, &LiveState::snapshotChanged, count("snapshot"));
        QObject::connect(&live, &LiveState::appliedCountChanged, count("applied"));
        QObject::connect(&live, &LiveState::pauseChanged, count("pause"));
        QObject::connect(&live, &LiveState::unitsChanged, count("units"));
        QObject::connect(&live, &LiveState::calendarChanged, count("calendar"));
        QObject::connect(&live, &LiveState::isPausedForMenuChanged, count("pausedForMenu"));
        QObject::connect(&live, &LiveState::menuBarTextChanged, [this](const QString& text) { texts << text; });
    }
    int operator[](const char* name) { return counts[name]; }
};

class LiveStateTest : public ::testing::Test {
protected:
    // Declared before the live state, which is built from it: members are initialised in order of
    // declaration. The monotonic clock starts at 1000 s, so a test can also set it to an earlier
    // reading.
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(start, Duration::seconds(int64_t { 1000 }));
    LiveState live { time, Units::metric, enUS, Calendar(TimeZone::utc()), MenuBarChoice::distance, false,
        PausePlan::notPaused() };

    // The capture time comes from the fake clock, so two calls with the same figures are equal
    // only while that clock stands still. The lifetime is kept 10,000 m above today, so mixing up
    // the two shows.
    LiveSnapshot snapshot(double metres, int64_t leftClicks = 0)
    {
        LiveSnapshot s;
        s.capturedAt = time->now();
        s.today = Totals(metres, { leftClicks, 0, 0 }, 0, 0);
        s.lifetime = Totals(metres + 10000, { leftClicks, 0, 0 }, 0, 0);
        return s;
    }

    void advance(int64_t seconds) { time->advance(Duration::seconds(seconds)); }
};

TEST_F(LiveStateTest, NothingYet)
{
    EXPECT_EQ(live.snapshot(), std::nullopt);
    EXPECT_EQ(live.todayClicks(), 0);
    EXPECT_EQ(live.todayKeyPresses(), 0);
    // The parts keep two decimals at zero, while the menu bar text for the same distance is the
    // shorter "0 m".
    EXPECT_EQ(live.todayDistance(), (DistanceFormat::Parts { QStringLiteral("0.00"), QStringLiteral("m") }));
    EXPECT_EQ(live.popover(), std::nullopt);
    EXPECT_EQ(live.widgetSnapshot(dayKey("2026-01-01")), std::nullopt);
    EXPECT_EQ(live.quitWidgetSnapshot(dayKey("2026-01-01")), std::nullopt);
    EXPECT_EQ(live.menuBarText(), QStringLiteral("0 m"));
    // Keys cannot be counted without a snapshot: the distance shows instead.
    live.setMenuBarChoice(MenuBarChoice::keys);
    EXPECT_EQ(live.menuBarText(), QStringLiteral("0 m"));
}

TEST_F(LiveStateTest, EqualSnapshotsSignalNothingButFeedTheRate)
{
    SignalLog log(live);
    live.receive(snapshot(0));
    advance(30);
    // Kept in a variable so the very same value, capture time included, can be sent again below.
    const LiveSnapshot moved = snapshot(30);
    live.receive(moved);
    EXPECT_EQ(live.appliedCount(), 2);
    EXPECT_EQ(log["snapshot"], 2);
    // 30 m within 30 s reads as 30 m/min and not 60: a span shorter than a minute is not scaled
    // up.
    EXPECT_DOUBLE_EQ(live.trailingRateMPerMin(), 30.0);

    // The same snapshot again, with the monotonic clock set back: nothing is
    // signalled, yet the reading reaches the rate, which starts afresh.
    time->setUptime(Duration::seconds(int64_t { 1010 }));
    live.receive(moved);
    EXPECT_EQ(live.appliedCount(), 2);
    EXPECT_EQ(log["snapshot"], 2);
    EXPECT_EQ(log["applied"], 2);
    EXPECT_EQ(live.trailingRateMPerMin(), 0.0);
}

TEST_F(LiveStateTest, MenuBarTextSignalsOnlyItsOwnChanges)
{
    // From the initial "0 m" the text changes four times. 12.34 m gives "12.3 m"; in feet it is
    // about 40.486, shown as "40.4 ft", so the figure is cut and not rounded. Clicks then show the
    // 2 of the second snapshot, and the choice of none signals an empty text.
    SignalLog log(live);
    live.receive(snapshot(12.34, 1));
    live.receive(snapshot(12.34, 2)); // a click more: the distance text stays
    live.setCalendar(Calendar(TimeZone::utc()).withFirstWeekday(2)); // not in the text
    live.setUnits(Units::imperial);
    // Setting the units already in use signals nothing, which is why the units count stays at 1.
    live.setUnits(Units::imperial);
    live.setMenuBarChoice(MenuBarChoice::clicks);
    live.setMenuBarChoice(MenuBarChoice::none);
    EXPECT_EQ(log.texts, (QStringList { QStringLiteral("12.3 m"), QStringLiteral("40.4 ft"), QStringLiteral("2"), QString() }));
    EXPECT_EQ(log["snapshot"], 2);
    EXPECT_EQ(log["units"], 1);
    EXPECT_EQ(log["calendar"], 1);
    EXPECT_EQ(live.menuBarText(), QString());
}

TEST_F(LiveStateTest, EnginesPauseFlagOverridesThePlan)
{
    SignalLog log(live);
    // The plan stays notPaused throughout, so both pause readings here come from the snapshot's
    // flag, and the next snapshot without it clears them.
    LiveSnapshot paused = snapshot(5);
    paused.isPaused = true;
    live.receive(paused);
    EXPECT_TRUE(live.isPaused());
    EXPECT_TRUE(live.isPausedForMenu());
    EXPECT_EQ(log["pausedForMenu"], 1);
    live.receive(snapshot(6));
    EXPECT_FALSE(live.isPausedForMenu());
    EXPECT_EQ(log["pausedForMenu"], 2);
}

TEST_F(LiveStateTest, PausedForMenuCatchesUpOnlyAtItsMoments)
{
    SignalLog log(live);
    live.receive(snapshot(1));
    const PausePlan plan = PauseSchedule::start(PauseChoice::oneHour, time->now(), time->uptime(), live.calendar());
    // The plan pauses at once, although the last snapshot was not paused and no new one arrives.
    live.setPause(plan);
    EXPECT_TRUE(live.isPaused());
    EXPECT_TRUE(live.isPausedForMenu());
    EXPECT_EQ(log["pause"], 1);

    advance(3600); // the deadline passes without a snapshot
    // Exactly one hour has passed, and reaching the deadline already ends the pause. isPaused()
    // follows the clock when asked, while the menu's flag keeps its last value until something
    // refreshes it.
    EXPECT_FALSE(live.isPaused());
    EXPECT_TRUE(live.isPausedForMenu());
    // An equal plan signals no change of the plan, but refreshes the flag.
    live.setPause(plan);
    EXPECT_EQ(log["pause"], 1);
    EXPECT_FALSE(live.isPausedForMenu());
    EXPECT_EQ(log["pausedForMenu"], 2);
}

TEST_F(LiveStateTest, DerivedFiguresAndThePopover)
{
    LiveSnapshot s = snapshot(2500, 7);
    s.today.keyPresses = 42;
    s.keyboard = KeyboardPermissionState::on(false);
    live.receive(s);
    EXPECT_EQ(live.todayClicks(), 7);
    EXPECT_EQ(live.todayKeyPresses(), 42);
    EXPECT_EQ(live.todayDistance(), (DistanceFormat::Parts { QStringLiteral("2,500.00"), QStringLiteral("m") }));
    const std::optional<PopoverModel> popover = live.popover();
    ASSERT_TRUE(popover);
    // The popover must equal a direct build from the same snapshot, clock, units, calendar and
    // locale, with no pause banner.
    EXPECT_EQ(*popover, PopoverModel::build(s, std::nullopt, time->now(), Units::metric, live.calendar(), enUS));
    // No snapshot follows this call: the popover must pick the new pause up by itself.
    live.setPause(PausePlan { PauseState::untilResumed(), std::nullopt });
    EXPECT_EQ(live.popover()->pause, PauseBanner::indefinite());
    EXPECT_EQ(live.pauseBanner(), PauseBanner::indefinite());
}

const char* const studioKey = "uuid:5A1C0E2B-7D2E-4E60-9C4B-1F2A3B4C5D6E";

// Only the key and the bounds vary between displays. The bounds are what the widget's aspect is
// taken from, as the zero-width case below shows.
OdometerDisplay display(const char* key, QRectF bounds)
{
    return OdometerDisplay::withComputedScale(1, DisplayKey(QString::fromLatin1(key)), QStringLiteral("Studio Display"),
        bounds, QSizeF(5120, 2880), QSizeF(597, 336), std::nullopt, false);
}

TEST_F(LiveStateTest, WidgetSnapshotOfTheMoment)
{
    LiveSnapshot s = snapshot(300);
    s.today.keyPresses = 12;
    s.lifetime.keyPresses = 900;
    s.keyboard = KeyboardPermissionState::denied();
    // Nine days, each with as many metres as its date and one key press. The text behind
    // constData() lives until the end of the statement, long enough for the call that reads it.
    for (int day = 1; day <= 9; ++day)
        s.week.push_back(dayTotal(QStringLiteral("2026-10-%1").arg(day, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            day, 0, 0, 1));
    s.week.push_back(dayTotal("2026-10-09", 100)); // a second entry of the 9th
    s.displays = { display(studioKey, QRectF(0, 0, 2560, 1440)) };
    HeatGrid grid;
    grid.add(HeatGrid::index(3, 4), 7);
    // Filed under the same key as the display above; that match lets the widget find the grid for
    // its main display.
    s.heat[DisplayKey(QString::fromLatin1(studioKey))][HeatLayer::movement] = grid;
    live.setLanguage(QStringLiteral("de"));
    live.receive(s);
    // Separates the time of building from the snapshot's own capture time, so the check below can
    // tell them apart.
    advance(20);

    const WidgetSnapshot widget = *live.widgetSnapshot(dayKey("2025-03-01"));
    EXPECT_EQ(widget.capturedAt, time->now()); // the time of building
    EXPECT_EQ(widget.keyboard, KeyboardAvailability::paused);
    EXPECT_EQ(widget.today.keyPresses, 12); // kept while the permission is only denied
    EXPECT_EQ(widget.lifetime.keyPresses, 900);
    ASSERT_EQ(widget.week.size(), 7u);
    // Entries are merged by day before the last seven are kept. Cutting the ten entries first
    // would make the week start on the 4th.
    EXPECT_EQ(widget.week.front().day, dayKey("2026-10-03"));
    // Both entries of the 9th add up, 9 + 100 = 109 m, and its one key press is kept.
    EXPECT_EQ(widget.week.back(), dayTotal("2026-10-09", 109, 0, 0, 1));
    EXPECT_EQ(widget.trackingSince, dayKey("2025-03-01"));
    EXPECT_EQ(widget.language, QStringLiteral("de"));
    EXPECT_EQ(widget.challenge, std::nullopt);
    ASSERT_TRUE(widget.mainDisplay);
    EXPECT_EQ(widget.mainDisplay->name, QStringLiteral("Studio Display"));
    EXPECT_DOUBLE_EQ(widget.mainDisplay->aspect, 2560.0 / 1440.0);
    EXPECT_EQ(widget.mainDisplay->grid(), grid);

    // Without the keyboard at all, no key presses leave the application.
    s.keyboard = KeyboardPermissionState::unavailable();
    // The heat still belongs to the first display's key, so this one finds no grid.
    s.displays = { display("uuid:OTHER", QRectF(0, 0, 0, 900)) }; // no grid, no width
    live.receive(s);
    const WidgetSnapshot hidden = *live.widgetSnapshot(dayKey("2025-03-01"));
    EXPECT_EQ(hidden.keyboard, KeyboardAvailability::unavailable);
    EXPECT_EQ(hidden.today.keyPresses, std::nullopt);
    EXPECT_EQ(hidden.lifetime.keyPresses, std::nullopt);
    for (const DayTotal& day : hidden.week)
        EXPECT_EQ(day.totals.keyPresses, std::nullopt);
    ASSERT_TRUE(hidden.mainDisplay);
    // A width of 0 gives no usable ratio, so a fixed 1.6 stands in, and the missing grid becomes
    // 1440 zero cells.
    EXPECT_EQ(hidden.mainDisplay->aspect, 1.6);
    EXPECT_EQ(hidden.mainDisplay->cells, std::vector<std::uint16_t>(1440, 0));

    // The heat map is still filled, but without a display there is nothing to show it for.
    s.displays.clear();
    live.receive(s);
    EXPECT_EQ(live.widgetSnapshot(dayKey("2025-03-01"))->mainDisplay, std::nullopt);
}

TEST_F(LiveStateTest, WidgetRateStopsWhenPausedAndAtQuit)
{
    live.receive(snapshot(0));
    advance(60);
    live.receive(snapshot(120));
    // 120 m over 60 s is 120 m/min. The quit snapshot reports 0 from the same readings, although
    // nothing is paused.
    EXPECT_DOUBLE_EQ(live.widgetSnapshot(dayKey("2026-01-01"))->todayRateMPerMin, 120.0);
    EXPECT_EQ(live.quitWidgetSnapshot(dayKey("2026-01-01"))->todayRateMPerMin, 0.0);
    advance(1);
    LiveSnapshot paused = snapshot(121);
    paused.isPaused = true;
    live.receive(paused);
    EXPECT_EQ(live.widgetSnapshot(dayKey("2026-01-01"))->todayRateMPerMin, 0.0);
    EXPECT_TRUE(live.widgetSnapshot(dayKey("2026-01-01"))->isPaused);
}

TEST_F(LiveStateTest, PublishHandlerHopsToTheMainThread)
{
    QThread* receivedOn = nullptr;
    // Without a context object the lambda runs directly on the thread that emits the signal, so it
    // records where the live state did its work.
    QObject::connect(&live, &LiveState::snapshotChanged, [&receivedOn]() { receivedOn = QThread::currentThread(); });
    const std::function<void(const LiveSnapshot&)> publish = live.publishHandler();
    const LiveSnapshot s = snapshot(77);
    std::thread engine([&publish, &s]() { publish(s); });
    // The main thread is blocked in this join, so publishing must not wait for it: a handler that
    // blocked until delivery would hang here.
    engine.join();
    ASSERT_TRUE(test::eventually([&] { return live.appliedCount() > 0; }));
    EXPECT_EQ(live.snapshot(), s);
    EXPECT_EQ(receivedOn, QCoreApplication::instance()->thread());
}

TEST(LiveStateLifetime, PublishAfterTheLiveStateIsGoneDoesNothing)
{
    auto time = std::make_shared<FakeTime>(start, Duration());
    auto live = std::make_unique<LiveState>(time, Units::metric, enUS, Calendar(TimeZone::utc()),
        MenuBarChoice::distance, false, PausePlan::notPaused());
    const std::function<void(const LiveSnapshot&)> publish = live->publishHandler();
    // The publish leaves its hop queued while the live state still exists. The live state is
    // destroyed next, and processEvents() then runs the hop, which must notice that its target is
    // gone. Getting past that call without a crash is the whole check.
    std::thread engine([&publish]() { publish(LiveSnapshot {}); });
    engine.join();
    live.reset();
    QCoreApplication::processEvents();
    SUCCEED();
}


// Every publish reaches the main thread, in order, however quickly they
// come: nothing is held back or dropped while no window shows, since the
// widget's rate takes its samples from them.
TEST_F(LiveStateTest, EveryPublishFromTheEngineThreadReachesTheMainThread)
{
    std::function<void(const LiveSnapshot&)> publish = live.publishHandler();
    std::thread engine([&publish, this] {
        // Metres and clicks differ in each round, since a snapshot equal to the last one would not
        // raise the applied count and five could not be reached.
        for (int clicks = 1; clicks <= 5; ++clicks)
            publish(snapshot(10 * clicks, clicks));
    });
    engine.join();
    ASSERT_TRUE(test::eventually([&] { return live.appliedCount() == 5; }));
    // The last publish must win, which shows the order was kept. The comparison holds because the
    // fake clock has not moved, so the snapshot built here has the same capture time.
    EXPECT_EQ(live.snapshot(), snapshot(50, 5));
    EXPECT_EQ(live.todayClicks(), 5);
}

} // namespace
