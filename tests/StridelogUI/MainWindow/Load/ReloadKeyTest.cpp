// What moves the main window's reload key, and so reads the store again, and
// what must not: each row changes one input of a window with a snapshot and
// says whether the key changes.
#include "StridelogUI/MainWindow/Load/ReloadKey.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include "StridelogFeatures/ScreenRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Sorted as text, uuid:BUILTIN comes before uuid:STUDIO. The tests below list studio first, so a
// sorted list and one in snapshot order look different.
const DisplayKey studio(QStringLiteral("uuid:STUDIO"));
const DisplayKey builtIn(QStringLiteral("uuid:BUILTIN"));

OdometerDisplay display(const DisplayKey& key, const char* name)
{
    OdometerDisplay d;
    d.key = key;
    d.name = QString::fromUtf8(name);
    d.bounds = QRectF(0, 0, 1920, 1080);
    return d;
}

// A grid with a single filled cell. Rows that pass another count change the contents of a grid
// without changing which displays have one.
HeatGrid shownGridOf(uint16_t count)
{
    HeatGrid grid;
    grid.add(HeatGrid::index(3, 4), count);
    return grid;
}

// The window the rows change: Today tab, a snapshot at 12:00:05 UTC on the
// 15th (tick slot 12:00:00-12:00:30) with one display and its grid.
struct Window {
    // Neither a history anchor nor a heat display is chosen here, so the rows that set one go from
    // no choice to a choice.
    MainWindowState state { DeepLink::Tab::today, HistoryPeriod::week, HistoryMetric::distance, HeatLayer::movement,
        HeatMapPeriod::today() };
    LiveSnapshot snapshot;
    Units units = Units::metric;
    Locale locale { QStringLiteral("en_US") };
    Calendar calendar { TimeZone::utc() };

    Window()
    {
        const Calendar utc(TimeZone::utc());
        snapshot.capturedAt = at("2026-10-15T12:00:05Z");
        snapshot.today = Totals(812, { 40, 2, 0 }, 12, 3);
        snapshot.lifetime = Totals(90000, { 4000, 20, 1 }, 500, 90);
        // The live day is taken from this breakdown and not from the capture time: the LiveDay row
        // changes only this field and the key moves, and the NoBreakdown row clears it with the
        // same effect.
        snapshot.todayHours = DayBreakdown(dayKey("2026-10-15"), {}, {}, std::nullopt);
        snapshot.displays = { display(studio, "Studio Display") };
        snapshot.heat[studio][HeatLayer::movement] = shownGridOf(5);
        snapshot.keyboard = KeyboardPermissionState::on(false);
    }

    // Builds the inputs and the key afresh at each call, so a change made to any field between two
    // calls shows in the second key.
    ReloadKey key() const { return ReloadKey::of(state, LiveInputs(snapshot, units, locale, calendar)); }
};

// The change is a plain function pointer, so the lambdas in the table can capture nothing and may
// work only on the window they are given. PrintTo makes a failing row report its name instead of
// its raw bytes.
struct KeyCase {
    const char* name;
    void (*change)(Window&);
    bool reloads;
    friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class ReloadKeyChange : public ::testing::TestWithParam<KeyCase> { };

TEST_P(ReloadKeyChange, ReloadsOnlyForWhatTheStoreDependsOn)
{
    Window window;
    // Each row gets its own window and takes this key before the change, so rows do not affect one
    // another and can run in any order.
    const ReloadKey before = window.key();
    GetParam().change(window);
    const ReloadKey after = window.key();
    EXPECT_EQ(before != after, GetParam().reloads);
    if (!GetParam().reloads) {
        // Equal keys must hash equally, or a hashed lookup would miss them. The hash is left
        // unchecked for rows that reload, because two different keys may share a hash.
        EXPECT_EQ(qHash(before), qHash(after));
    }
}

// Some rows come in pairs that mark where the key stops looking. A display's name counts but its
// bounds do not; a grid for a display that had none counts, but new contents or a further layer
// for studio do not. In time, 12:00:29 is still in the fixture's slot while 12:00:30 opens the
// next. A new input of the key needs a row here that expects true, and a new live-only figure one
// that expects false.
const KeyCase keyCases[] = {
    // The live path: merged in memory, never a store read.
    { "TenSecondsLaterInTheSameSlot", [](Window& w) { w.snapshot.capturedAt = at("2026-10-15T12:00:15Z"); }, false },
    { "LastSecondOfTheSlot", [](Window& w) { w.snapshot.capturedAt = at("2026-10-15T12:00:29Z"); }, false },
    { "LiveTotals",
        [](Window& w) {
            // The totals jump far from the fixture's, the first figure from 812 to 9000, while the
            // capture time stays put, so only the totals themselves could move the key.
            w.snapshot.today = Totals(9000, { 900, 9, 9 }, 99, 9, 1234);
            w.snapshot.lifetime = Totals(99000, { 9000, 90, 9 }, 900, 99);
        },
        false },
    { "GridContentsOfAListedDisplay", [](Window& w) { w.snapshot.heat[studio][HeatLayer::movement] = shownGridOf(900); },
        false },
    { "ClickLayerForAListedDisplay", [](Window& w) { w.snapshot.heat[studio][HeatLayer::clicks] = shownGridOf(1); },
        false },
    { "MovingAndPausedFlags",
        [](Window& w) {
            // Both flags are set in one row, so a failure here does not say which of them entered
            // the key.
            w.snapshot.isMoving = true;
            w.snapshot.isPaused = true;
        },
        false },
    { "StoreHealth", [](Window& w) { w.snapshot.storeHealth.readOnlyNewerSchema = true; }, false },
    { "DisplayBoundsOnly", [](Window& w) { w.snapshot.displays[0].bounds = QRectF(0, 0, 2560, 1440); }, false },
    { "SettingsPageShown", [](Window& w) { w.state.setPage(Destination::Page::settings); }, false },
    { "SettingsPane", [](Window& w) { w.state.setSettingsTab(SettingsPane::privacy); }, false },
    { "ShareSheetOpen", [](Window& w) { w.state.setShareSheet(ShareCardType::today()); }, false },
    { "ChoosingAHeatDay", [](Window& w) { w.state.setChoosingHeatDay(true); }, false },
    // The stored path.
    { "CrossesAThirtySecondBoundary", [](Window& w) { w.snapshot.capturedAt = at("2026-10-15T12:00:30Z"); }, true },
    { "LiveDay", [](Window& w) { w.snapshot.todayHours = DayBreakdown(dayKey("2026-10-16"), {}, {}, std::nullopt); },
        true },
    { "NoBreakdown", [](Window& w) { w.snapshot.todayHours.reset(); }, true },
    { "DisplayRenamed", [](Window& w) { w.snapshot.displays[0].name = QStringLiteral("Studio"); }, true },
    { "DisplayConnected", [](Window& w) { w.snapshot.displays.push_back(display(builtIn, "Built-in")); }, true },
    { "DisplayRemoved", [](Window& w) { w.snapshot.displays.clear(); }, true },
    { "GridForAnotherDisplay", [](Window& w) { w.snapshot.heat[builtIn][HeatLayer::movement] = shownGridOf(1); }, true },
    { "GridsGone", [](Window& w) { w.snapshot.heat.clear(); }, true },
    { "SecureInput", [](Window& w) { w.snapshot.keyboard = KeyboardPermissionState::on(true); }, true },
    { "KeyboardRevoked", [](Window& w) { w.snapshot.keyboard = KeyboardPermissionState::revoked(); }, true },
    { "Units", [](Window& w) { w.units = Units::imperial; }, true },
    { "Language", [](Window& w) { w.locale = Locale(QStringLiteral("de_DE")); }, true },
    { "TimeZone", [](Window& w) { w.calendar = calendarIn("Europe/Bucharest"); }, true },
    { "WeekStart", [](Window& w) { w.calendar = w.calendar.withFirstWeekday(2); }, true },
    { "DataTab", [](Window& w) { w.state.setSelectedTab(DeepLink::Tab::scroll); }, true },
    { "DayAnchor", [](Window& w) { w.state.setDayAnchor(dayKey("2026-10-13")); }, true },
    { "HistoryPeriod", [](Window& w) { w.state.setHistoryPeriod(HistoryPeriod::year); }, true },
    { "HistoryMetric", [](Window& w) { w.state.setHistoryMetric(HistoryMetric::keys); }, true },
    { "HistoryAnchor", [](Window& w) { w.state.setHistoryAnchor(dayKey("2026-09-01")); }, true },
    { "HeatDisplay", [](Window& w) { w.state.setHeatDisplay(builtIn); }, true },
    { "HeatLayer", [](Window& w) { w.state.setHeatLayer(HeatLayer::clicks); }, true },
    { "HeatPeriod", [](Window& w) { w.state.setHeatPeriod(HeatMapPeriod::last7Days()); }, true },
    { "HeatChosenDay", [](Window& w) { w.state.setHeatPeriod(HeatMapPeriod::day(dayKey("2026-10-12"))); }, true },
};

INSTANTIATE_TEST_SUITE_P(Inputs, ReloadKeyChange, ::testing::ValuesIn(keyCases),
    [](const auto& info) { return std::string(info.param.name); });

// The HeatChosenDay row only goes from today to a chosen day, which a key holding just the kind of
// period would also pass. Here both periods are chosen days, so the day itself has to be part of
// the key.
TEST(ReloadKey, TwoChosenHeatDaysAreTwoKeys)
{
    Window window;
    window.state.setHeatPeriod(HeatMapPeriod::day(dayKey("2026-10-12")));
    const ReloadKey first = window.key();
    window.state.setHeatPeriod(HeatMapPeriod::day(dayKey("2026-10-13")));
    EXPECT_NE(first, window.key());
}

TEST(LiveInputs, WithoutASnapshotNothingLiveEntersTheKey)
{
    // Units, locale and calendar are given apart from the snapshot, so they must reach the key
    // even when there is none. Each differs from the value used in Window.
    const LiveInputs live(std::nullopt, Units::imperial, Locale(QStringLiteral("de_DE")), calendarIn("Asia/Tokyo"));
    EXPECT_EQ(live.keyboard, KeyboardPermissionState::off());
    EXPECT_TRUE(live.displays().empty());
    EXPECT_TRUE(live.grids().empty());
    EXPECT_FALSE(live.liveDay);
    // Zero is also the tick of a real instant within thirty seconds of the reference date, so the
    // tick alone does not tell whether a snapshot exists.
    EXPECT_EQ(live.tick, 0);

    const MainWindowState state(
        DeepLink::Tab::history, HistoryPeriod::day, HistoryMetric::clicks, HeatLayer::clicks, HeatMapPeriod::today());
    const ReloadKey key = ReloadKey::of(state, live);
    EXPECT_EQ(key.zone, QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(key.locale, QStringLiteral("de_DE"));
    EXPECT_EQ(key.units, Units::imperial);
    EXPECT_TRUE(key.displays.empty());
    EXPECT_TRUE(key.grids.empty());
    // The state has no history anchor and no heat display. The entries stay in the lists as empty
    // strings, so the positions of the others do not shift.
    EXPECT_EQ(key.history[2], QString());
    EXPECT_EQ(key.heatMap[0], QString());
    EXPECT_EQ(key.heatMap[1], QStringLiteral("1"));
}

TEST(ReloadKey, GridKeysAreSortedAndDisplaysKeepTheSnapshotsOrder)
{
    Window window;
    // The second name contains the same bar that joins key and name. The expected text keeps it as
    // it is, without escaping.
    window.snapshot.displays = { display(studio, "Studio Display"), display(builtIn, "Built-in | Left") };
    // studio has only a movement grid and builtIn only a clicks grid, yet both are expected in the
    // list: a display counts whichever layer its grid is for.
    window.snapshot.heat[builtIn][HeatLayer::clicks] = shownGridOf(2);
    const ReloadKey key = window.key();
    EXPECT_EQ(key.displays,
        (std::vector<QString> { QStringLiteral("uuid:STUDIO|Studio Display"), QStringLiteral("uuid:BUILTIN|Built-in | Left") }));
    // Sorting makes the key independent of the order in which the grids are stored. The displays
    // above are not sorted, so listing the same displays in another order gives another key.
    EXPECT_EQ(key.grids, (std::vector<QString> { QStringLiteral("uuid:BUILTIN"), QStringLiteral("uuid:STUDIO") }));
}

struct TickCase {
    const char* name;
    double seconds; // since the reference date
    int64_t tick;
    friend void PrintTo(const TickCase& c, std::ostream* out) { *out << c.name; }
};

class Tick : public ::testing::TestWithParam<TickCase> { };

// Truncation makes slot 0 almost twice as long as the others, from just after -30 to just before
// 30 seconds. For -29.5 the quotient is about -0.98, which becomes 0 where rounding down would
// give -1; exactly -30 gives -1.
TEST_P(Tick, IsWholeThirtySecondsTruncatedTowardZero)
{
    EXPECT_EQ(LiveInputs::tickOf(Instant(GetParam().seconds)), GetParam().tick);
}

// The Fixture row is 27125280 * 30 + 5, five seconds into its slot, like the capture time in
// Window. The last three rows have no quotient that fits an int64_t, and C++ leaves such a
// conversion undefined, so tickOf has to catch them before it converts and answer 0.
INSTANTIATE_TEST_SUITE_P(Instants, Tick,
    ::testing::Values(TickCase { "ReferenceDate", 0, 0 }, TickCase { "JustBeforeTheFirstBoundary", 29.999, 0 },
        TickCase { "FirstBoundary", 30, 1 }, TickCase { "Fixture", 813758405, 27125280 },
        TickCase { "BeforeTheReferenceDate", -29.5, 0 }, TickCase { "OneSlotBefore", -30, -1 },
        TickCase { "NotANumber", std::numeric_limits<double>::quiet_NaN(), 0 },
        TickCase { "Infinite", std::numeric_limits<double>::infinity(), 0 },
        TickCase { "BeyondSixtyFourBits", 1e300, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
