// The Heat Map screen's models: the ranking of busy areas, the displays
// offered and the one picked, the chosen day's text, loads through the
// store's read protocol (which read is asked for, what a failing read does),
// today's live grid replacing the stored one, and a load over a real SQLite
// file.
#include "StridelogFeatures/HeatMap/HeatMapModel.h"

#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/InMemory/RecordingStore.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"
#include "ScreenRows.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::enUS;
// Passed as today to the loads and refreshes below, which keeps the period ranges independent of
// the machine's clock.
const DayKey marchDay = dayKey("2026-03-03");

const DisplayKey kStudio(QStringLiteral("uuid:5A1C0E2B"));
const DisplayKey kBuiltIn(QStringLiteral("uuid:0B9E2C51"));
const DisplayKey kLG(QStringLiteral("uuid:C3D4E5F6"));
// Never attached in these tests, so it can be offered only through a stored record.
const DisplayKey kOld(QStringLiteral("uuid:OLD"));

// One non-zero cell of a test grid. The tests use columns 0 to 47 and rows 0 to 29; the count has
// the 16-bit width at which a grid cell saturates.
struct Cell {
    int column;
    int row;
    std::uint16_t count;
};

// Starts from an all-zero grid and adds the listed cells, so whatever isn't listed stays zero and
// grids can be compared whole.
HeatGrid grid(std::initializer_list<Cell> cells)
{
    HeatGrid g;
    for (const Cell& c : cells)
        g.add(HeatGrid::index(c.column, c.row), c.count);
    return g;
}

OdometerDisplay attached(const DisplayKey& key, const char* name, QRectF bounds = QRectF(0, 0, 2560, 1440))
{
    OdometerDisplay display;
    display.key = key;
    display.name = QString::fromUtf8(name);
    display.bounds = bounds;
    // Two pixels per point: the default bounds of 2560 by 1440 give 5120 by 2880 pixels.
    display.pixelSize = bounds.size() * 2;
    return display;
}

DisplayRecord record(const DisplayKey& key, const char* name, const char* lastSeen)
{
    DisplayRecord r = displayRecord("", name, "2025-01-01", lastSeen);
    // Replaces the key made from the empty text, so that records and attached displays share the
    // same key constants and can be matched.
    r.key = key;
    r.pointSize = QSizeF(1920, 1080);
    r.pixelSize = QSizeF(3840, 2160);
    return r;
}

// Reduces options to their keys, so one comparison checks membership, order and the absence of
// duplicates.
std::vector<DisplayKey> keysOf(const std::vector<HeatDisplayOption>& options)
{
    std::vector<DisplayKey> keys;
    for (const HeatDisplayOption& option : options)
        keys.push_back(option.key());
    return keys;
}

// --- Busiest areas

struct RankCase {
    const char* name;
    HeatGrid grid;
    DockEdge dock;
    // Areas in rank order, highest total first; areas without a count must not appear.
    std::vector<HeatArea> expected;
};

class BusiestAreas : public ::testing::TestWithParam<RankCase> { };

TEST_P(BusiestAreas, RankedByTotalTiesInDeclarationOrder)
{
    EXPECT_EQ(HeatMapModel::topAreasOf(GetParam().grid, GetParam().dock), GetParam().expected);
}

// In tiesKeepDeclarationOrder the Dock and the right both hold 30 and compete for the third place;
// the right is declared earlier, so the Dock drops out. In sumsCells 5 + 5 + 5 = 15 beats 12. In
// sumsBeyondSixteenBits the upper left holds 131070; a 16-bit total would wrap to 65534 and lose
// to the centre's 65535. In atMostThree the totals 5, 4 and 3 stay while 2 and 1 are cut.
INSTANTIATE_TEST_SUITE_P(Cases, BusiestAreas,
    ::testing::Values(RankCase { "menuBarOnly", grid({ { 0, 0, 4 }, { 30, 0, 9 } }), DockEdge::bottom,
                          { HeatArea::menuBar } },
        // 50 in the centre and the upper left, 30 in the Dock and on the right.
        RankCase { "tiesKeepDeclarationOrder",
            grid({ { 20, 15, 50 }, { 3, 3, 50 }, { 10, 29, 30 }, { 40, 12, 30 } }), DockEdge::bottom,
            { HeatArea::upperLeft, HeatArea::centre, HeatArea::right } },
        // Without a dock the bottom row counts to its band.
        RankCase { "noDockStrip", grid({ { 10, 29, 30 }, { 40, 12, 20 } }), DockEdge::hidden,
            { HeatArea::lowerLeft, HeatArea::right } },
        // Many small cells beat one large one: totals are summed per area.
        RankCase { "sumsCells", grid({ { 1, 1, 5 }, { 2, 1, 5 }, { 3, 1, 5 }, { 20, 12, 12 } }),
            DockEdge::hidden, { HeatArea::upperLeft, HeatArea::centre } },
        // Sums pass the 16-bit limit of one cell.
        RankCase { "sumsBeyondSixteenBits", grid({ { 1, 1, 65535 }, { 2, 1, 65535 }, { 20, 12, 65535 } }),
            DockEdge::hidden, { HeatArea::upperLeft, HeatArea::centre } },
        RankCase { "atMostThree",
            grid({ { 1, 1, 1 }, { 20, 1, 2 }, { 40, 1, 3 }, { 1, 12, 4 }, { 20, 12, 5 } }), DockEdge::hidden,
            { HeatArea::centre, HeatArea::left, HeatArea::upperRight } },
        RankCase { "leftDockStrip", grid({ { 0, 12, 7 }, { 1, 12, 3 } }), DockEdge::left,
            { HeatArea::dock, HeatArea::left } },
        RankCase { "allZero", HeatGrid(), DockEdge::bottom, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeatMapModels, AnAllZeroGridIsEmptyButKept)
{
    // An all-zero grid and a missing one both count as empty, but only the first keeps its grid,
    // so callers can still tell "nothing happened" from "nothing stored".
    const HeatMapModel zero(HeatMapPeriod::today(), HeatLayer::clicks, HeatGrid(), marchDay, DockEdge::bottom);
    EXPECT_TRUE(zero.isEmpty);
    EXPECT_TRUE(zero.topAreas.empty());
    EXPECT_TRUE(zero.grid.has_value());
    const HeatMapModel none(
        HeatMapPeriod::last7Days(), HeatLayer::movement, std::nullopt, marchDay, DockEdge::left);
    EXPECT_TRUE(none.isEmpty);
    EXPECT_FALSE(none.grid.has_value());
    const HeatMapModel some(
        HeatMapPeriod::today(), HeatLayer::movement, grid({ { 47, 29, 1 } }), marchDay, DockEdge::right);
    // A single count in one corner cell is enough to make the map non-empty.
    EXPECT_FALSE(some.isEmpty);
    EXPECT_EQ(some.topAreas, std::vector<HeatArea> { HeatArea::dock });
}

TEST(HeatMapModels, SummaryAreasSplitTheLeadFromTheRest)
{
    HeatMapScreenModel model;
    // A default model has no ranked areas, so there is no lead and no summary at all, rather than
    // a summary with an empty lead.
    EXPECT_EQ(model.summaryAreas(), std::nullopt);
    model.map = HeatMapModel(
        HeatMapPeriod::today(), HeatLayer::movement, grid({ { 5, 0, 3 } }), marchDay, DockEdge::bottom);
    EXPECT_EQ(model.summaryAreas(), (HeatMapScreenModel::SummaryAreas { HeatArea::menuBar, {} }));
    // The totals are 9 for the centre, 3 for the menu bar, 2 for the upper left and 1 for the
    // lower right. The ranking keeps three, so the lead is followed by two areas and the lower
    // right is missing.
    model.map = HeatMapModel(HeatMapPeriod::today(), HeatLayer::movement,
        grid({ { 5, 0, 3 }, { 20, 12, 9 }, { 40, 25, 1 }, { 1, 1, 2 } }), marchDay, DockEdge::hidden);
    EXPECT_EQ(model.summaryAreas(),
        (HeatMapScreenModel::SummaryAreas { HeatArea::centre, { HeatArea::menuBar, HeatArea::upperLeft } }));
}

TEST(HeatMapModels, TheEmptyPlaceholder)
{
    const HeatMapScreenModel& empty = HeatMapScreenModel::empty();
    // Compares addresses: both calls must return the same shared object, not two equal ones.
    EXPECT_EQ(&empty, &HeatMapScreenModel::empty());
    EXPECT_TRUE(empty.displays.empty());
    EXPECT_EQ(empty.selected, std::nullopt);
    EXPECT_EQ(empty.map.period, HeatMapPeriod::today());
    EXPECT_EQ(empty.map.layer, HeatLayer::movement);
    EXPECT_EQ(empty.map.grid, std::nullopt);
    EXPECT_TRUE(empty.map.topAreas.empty());
    EXPECT_TRUE(empty.map.isEmpty);
    EXPECT_EQ(empty.chosenDayText, std::nullopt);
    EXPECT_EQ(empty.dock, DockEdge::bottom);
    EXPECT_EQ(empty.periodChoice(), HeatPeriodChoice::today);
    EXPECT_EQ(HeatMapScreenModel(), empty);
}

// --- Displays offered

TEST(HeatDisplayList, NinetyDaysBackAttachedFirstFirstRecordWins)
{
    // Store order: most recently seen first, then by name.
    const std::vector<DisplayRecord> records {
        record(kLG, "LG UltraFine", "2026-03-02"), record(kStudio, "Studio Display", "2026-02-21"),
        record(kOld, "Exactly ninety", "2025-12-03"), // today - 90
        record(kLG, "LG again", "2025-12-03"), // a repeated key: dropped
        record(DisplayKey(QStringLiteral("uuid:91")), "Ninety-one", "2025-12-02"),
        record(kBuiltIn, "Built-in Display", "2025-06-01"), // old, but attached
    };
    // The attached keys are passed with the built-in display first, yet the result follows the
    // order of the records within each group. The second LG record was last seen on the 90th day
    // back and so is recent enough; it is dropped only because its key is repeated.
    const std::vector<HeatDisplayOption> options
        = HeatMapModel::displayOptions(records, { kBuiltIn, kStudio }, marchDay, calendarUTC);
    EXPECT_EQ(keysOf(options), (std::vector<DisplayKey> { kStudio, kBuiltIn, kLG, kOld }));
    EXPECT_TRUE(options[0].isConnected());
    EXPECT_TRUE(options[1].isConnected());
    EXPECT_FALSE(options[2].isConnected());
    EXPECT_EQ(options[2].name(), QStringLiteral("LG UltraFine"));
}

TEST(HeatDisplayList, AttachedDisplaysWithoutARecordAreStillOffered)
{
    const std::vector<DisplayRecord> records {
        record(kOld, "Projector", "2026-03-01"),
        record(kStudio, "Studio Display", "2026-02-27"),
    };
    const std::vector<OdometerDisplay> connected {
        attached(kLG, "LG UltraFine"),
        attached(kStudio, "Studio Display"),
        attached(kBuiltIn, "Built-in Display", QRectF(-1512, 458, 1512, 982)),
        attached(kBuiltIn, "Same key twice"),
    };
    const std::vector<HeatDisplayOption> options
        = HeatMapScreenModel::options(records, connected, marchDay, calendarUTC);
    // Attached with a record, attached without one in the attached order, then
    // detached ones; a key is offered once.
    EXPECT_EQ(keysOf(options), (std::vector<DisplayKey> { kStudio, kLG, kBuiltIn, kOld }));
    // The built-in key is attached twice, and the option must equal the first of the two entries,
    // with its 1512 by 982 bounds and not the default size of the second.
    EXPECT_EQ(options[2], HeatDisplayOption(connected[2]));
    EXPECT_EQ(options[2].pointSize(), QSizeF(1512, 982));
}

TEST(HeatDisplayList, SelectionFallsBackToTheFirstOption)
{
    const std::vector<HeatDisplayOption> options {
        HeatDisplayOption(attached(kStudio, "Studio Display")),
        HeatDisplayOption(record(kOld, "Projector", "2026-03-01"), false),
    };
    const HeatMapModel map(
        HeatMapPeriod::today(), HeatLayer::movement, std::nullopt, marchDay, DockEdge::bottom);
    // A wanted key selects its option if that is offered; an unknown key or none at all gives the
    // first option. With no options the selection stays empty, even though a key is wanted.
    EXPECT_EQ(HeatMapScreenModel(options, kOld, map, std::nullopt, DockEdge::left).selected->key(), kOld);
    EXPECT_EQ(HeatMapScreenModel(options, kLG, map, std::nullopt, DockEdge::left).selected->key(), kStudio);
    EXPECT_EQ(HeatMapScreenModel(options, std::nullopt, map, std::nullopt, DockEdge::left).selected->key(),
        kStudio);
    EXPECT_EQ(HeatMapScreenModel({}, kStudio, map, std::nullopt, DockEdge::left).selected, std::nullopt);
    EXPECT_EQ(HeatMapScreenModel(options, kOld, map, std::nullopt, DockEdge::left).dock, DockEdge::left);
}

TEST(HeatDisplayList, SegmentsForUpToThreeDisplays)
{
    std::vector<HeatDisplayOption> options {
        HeatDisplayOption(attached(kStudio, "Studio Display")),
        HeatDisplayOption(attached(kBuiltIn, "Built-in Display")),
        HeatDisplayOption(attached(kLG, "LG UltraFine")),
    };
    const HeatMapModel map(
        HeatMapPeriod::today(), HeatLayer::movement, std::nullopt, marchDay, DockEdge::bottom);
    EXPECT_TRUE(HeatMapScreenModel(options, std::nullopt, map, std::nullopt, DockEdge::bottom)
                    .showsSegmentedDisplayPicker());
    // The fourth option takes the list past the limit. Being detached doesn't exempt it: offered
    // displays are counted, not attached ones.
    options.emplace_back(record(kOld, "Seen ten days ago", "2026-02-21"), false);
    EXPECT_FALSE(HeatMapScreenModel(options, std::nullopt, map, std::nullopt, DockEdge::bottom)
                     .showsSegmentedDisplayPicker());
    // No displays at all is still within the limit.
    EXPECT_TRUE(HeatMapScreenModel::empty().showsSegmentedDisplayPicker());
}

TEST(HeatDisplayList, ChosenDayText)
{
    EXPECT_EQ(HeatMapScreenModel::chosenDayTextFor(HeatMapPeriod::today(), calendarUTC, enUS), std::nullopt);
    EXPECT_EQ(HeatMapScreenModel::chosenDayTextFor(HeatMapPeriod::last30Days(), calendarUTC, enUS), std::nullopt);
    EXPECT_EQ(HeatMapScreenModel::chosenDayTextFor(HeatMapPeriod::day(marchDay), calendarUTC, enUS),
        QStringLiteral("Tuesday, March 3"));
    // Kiritimati runs 14 hours ahead of UTC, so mixing the two zones while formatting could shift
    // the date. The text must still name 3 March, in the language of the given locale.
    EXPECT_EQ(HeatMapScreenModel::chosenDayTextFor(HeatMapPeriod::day(marchDay),
                  calendarIn("Pacific/Kiritimati"), Locale(QStringLiteral("de_DE"))),
        QStringLiteral("Dienstag, 3. März"));
    // A default key is not a valid day, so the result is no text rather than a made-up date.
    EXPECT_EQ(HeatMapScreenModel::chosenDayTextFor(HeatMapPeriod::day(DayKey()), calendarUTC, enUS), std::nullopt);
}

// --- Loads through the read protocol

class HeatLoads : public ::testing::Test {
protected:
    // Kept beside the wrapper so that tests can inspect which reads arrive here. It must be
    // declared before the wrapper, because members are initialised in declaration order and the
    // wrapper takes this pointer.
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(dayKey("2026-01-01"), calendarUTC);
    RecordingStore store { memory };
    const std::vector<OdometerDisplay> connected { attached(kStudio, "Studio Display"),
        attached(kBuiltIn, "Built-in Display") };

    // Seeds the history that the loads share. The Studio display has movement on four days, of
    // which 20 February lies outside the last seven days but inside the last thirty.
    void SetUp() override
    {
        StoreDelta delta;
        for (const char* day : { "2026-02-20", "2026-02-26", "2026-03-01", "2026-03-03" })
            delta.heat[dayKey(day)][kStudio][HeatLayer::movement] = grid({ { 20, 15, 10 }, { 3, 3, 1 } });
        delta.heat[dayKey("2026-03-02")][kStudio][HeatLayer::clicks] = grid({ { 40, 25, 6 } });
        // Two neighbouring days of 60000 in the same cell, so that their sum passes the 16-bit
        // limit.
        delta.heat[dayKey("2026-03-02")][kBuiltIn][HeatLayer::movement] = grid({ { 1, 1, 60000 } });
        delta.heat[dayKey("2026-03-03")][kBuiltIn][HeatLayer::movement] = grid({ { 1, 1, 60000 } });
        // Only the Studio display gets a record. The built-in one has grids but no sighting, so it
        // is offered solely because the tests attach it.
        DisplaySighting seen;
        seen.key = kStudio;
        seen.name = QStringLiteral("Studio Display");
        seen.pointSize = QSizeF(2560, 1440);
        seen.pixelSize = QSizeF(5120, 2880);
        seen.day = marchDay;
        delta.displays = { seen };
        memory->applyNow(delta, ApplyReason::periodic);
        // Clears the log after seeding, so reads() in a test lists only what the load itself asked
        // for, in order.
        memory->resetReads();
    }

    // Runs a screen load through the recording wrapper and waits for its result; an error of the
    // load comes out of this call.
    HeatMapScreenModel load(std::optional<DisplayKey> wanted, HeatMapPeriod period, HeatLayer layer,
        LiveHeatGrids live = {}, std::vector<OdometerDisplay> displays = {}, DockEdge dock = DockEdge::bottom)
    {
        // An empty list stands for the two default displays, so this helper can't express "nothing
        // attached". The test for that case calls the model's load directly.
        if (displays.empty())
            displays = connected;
        return await(HeatMapScreenModel::load(store, std::move(displays), std::move(wanted),
            std::move(period), layer, marchDay, calendarUTC, enUS, dock, std::move(live)));
    }
};

TEST_F(HeatLoads, TodayTakesTheLiveGridOverTheStoredOne)
{
    LiveHeatGrids live;
    // Differs from the stored grid of that day in cell and count, so the result reveals which of
    // the two was used.
    live[kStudio][HeatLayer::movement] = grid({ { 45, 20, 3 } });
    const HeatMapScreenModel model = load(kStudio, HeatMapPeriod::today(), HeatLayer::movement, live);
    // Only the display list is read: the grid comes from the snapshot.
    EXPECT_EQ(memory->reads(), QStringList { QStringLiteral("displays") });
    EXPECT_EQ(model.map.grid, live[kStudio][HeatLayer::movement]);
    EXPECT_EQ(model.map.topAreas, std::vector<HeatArea> { HeatArea::lowerRight });
    EXPECT_EQ(keysOf(model.displays), (std::vector<DisplayKey> { kStudio, kBuiltIn }));
    EXPECT_EQ(model.selected->key(), kStudio);
    EXPECT_EQ(model.chosenDayText, std::nullopt);
}

TEST_F(HeatLoads, TodayWithoutALiveGridForTheLayerReadsTheStoredDay)
{
    LiveHeatGrids live;
    // The snapshot knows the display but only its clicks. The lookup goes by display and layer, so
    // movement falls back to the store.
    live[kStudio][HeatLayer::clicks] = grid({ { 45, 20, 3 } });
    const HeatMapScreenModel model = load(kStudio, HeatMapPeriod::today(), HeatLayer::movement, live);
    EXPECT_EQ(memory->reads(), (QStringList { QStringLiteral("displays"), QStringLiteral("heat") }));
    EXPECT_EQ(model.map.grid, grid({ { 20, 15, 10 }, { 3, 3, 1 } }));
    EXPECT_EQ(model.map.topAreas, (std::vector<HeatArea> { HeatArea::centre, HeatArea::upperLeft }));
}

TEST_F(HeatLoads, AChosenDayThatIsTodayReadsTheStoreLikeAnyDay)
{
    LiveHeatGrids live;
    live[kStudio][HeatLayer::movement] = grid({ { 45, 20, 3 } });
    const HeatMapScreenModel model = load(kStudio, HeatMapPeriod::day(marchDay), HeatLayer::movement, live);
    EXPECT_EQ(memory->reads(), (QStringList { QStringLiteral("displays"), QStringLiteral("heat") }));
    EXPECT_EQ(model.map.grid, grid({ { 20, 15, 10 }, { 3, 3, 1 } }));
    // Only a chosen day carries a text. Today as a period gives none, even though both cover the
    // same date here.
    EXPECT_EQ(model.chosenDayText, QStringLiteral("Tuesday, March 3"));
    EXPECT_EQ(model.periodChoice(), HeatPeriodChoice::chooseDay);
    // And the live refresh leaves a chosen day alone.
    EXPECT_EQ(model.showingLive(live, marchDay), model);
}

TEST_F(HeatLoads, RollingPeriodsSumTheirDays)
{
    LiveHeatGrids live;
    live[kStudio][HeatLayer::movement] = grid({ { 45, 20, 3 } });
    const HeatMapScreenModel week = load(kStudio, HeatMapPeriod::last7Days(), HeatLayer::movement, live);
    EXPECT_EQ(memory->reads(), (QStringList { QStringLiteral("displays"), QStringLiteral("heatRange") }));
    // 26 Feb, 1 Mar and 3 Mar; 20 Feb lies before the week.
    EXPECT_EQ(week.map.grid, grid({ { 20, 15, 30 }, { 3, 3, 3 } }));
    EXPECT_EQ(week.map.period, HeatMapPeriod::last7Days());
    // The week's sum is kept under a new snapshot.
    EXPECT_EQ(week.showingLive(live, marchDay), week);

    // The thirty days begin on 2 February, so 20 February joins in: 4 × 10 = 40 and 4 × 1 = 4. A
    // correct week alone would not prove where the longer range starts.
    const HeatMapScreenModel month = load(kStudio, HeatMapPeriod::last30Days(), HeatLayer::movement);
    EXPECT_EQ(month.map.grid, grid({ { 20, 15, 40 }, { 3, 3, 4 } }));
    // Cells saturate at 65535 instead of wrapping.
    const HeatMapScreenModel builtIn = load(kBuiltIn, HeatMapPeriod::last7Days(), HeatLayer::movement);
    // 60000 from 2 March and 60000 from 3 March would make 120000; a 16-bit wrap would leave
    // 54464.
    EXPECT_EQ(builtIn.map.grid, grid({ { 1, 1, 65535 } }));
    EXPECT_EQ(builtIn.selected->key(), kBuiltIn);
}

TEST_F(HeatLoads, NoStoredGridStillGivesTheModel)
{
    // Neither this day nor this layer was seeded for the built-in display. The missing grid is not
    // an error: the layer, the period and both displays still arrive in the model.
    const HeatMapScreenModel model
        = load(kBuiltIn, HeatMapPeriod::day(dayKey("2026-02-01")), HeatLayer::clicks);
    EXPECT_EQ(model.map.grid, std::nullopt);
    EXPECT_TRUE(model.map.isEmpty);
    EXPECT_TRUE(model.map.topAreas.empty());
    EXPECT_EQ(model.map.layer, HeatLayer::clicks);
    EXPECT_EQ(model.displays.size(), 2u);
}

TEST_F(HeatLoads, WithoutAnyDisplayNoGridIsRead)
{
    // Needs a store of its own, because the fixture's store holds a record of the Studio display
    // and would offer it.
    InMemoryStore blank(dayKey("2026-01-01"), calendarUTC);
    const HeatMapScreenModel model = await(HeatMapScreenModel::load(blank, {}, kStudio,
        HeatMapPeriod::last7Days(), HeatLayer::clicks, marchDay, calendarUTC, enUS, DockEdge::right, {}));
    // A key is wanted, but it matches no offered display, so the load stops after the display list
    // and asks for no range.
    EXPECT_EQ(blank.reads(), QStringList { QStringLiteral("displays") });
    EXPECT_TRUE(model.displays.empty());
    EXPECT_EQ(model.selected, std::nullopt);
    EXPECT_EQ(model.map.period, HeatMapPeriod::last7Days());
    EXPECT_EQ(model.map.layer, HeatLayer::clicks);
    EXPECT_TRUE(model.map.isEmpty);
    EXPECT_EQ(model.dock, DockEdge::right);
}

TEST_F(HeatLoads, AWantedDisplayNoLongerOfferedGivesTheFirst)
{
    const HeatMapScreenModel model = load(kOld, HeatMapPeriod::today(), HeatLayer::movement);
    EXPECT_EQ(model.selected->key(), kStudio);
    // The grid belongs to the display that was picked in the end, so the selection has to be
    // settled before the heat read is made.
    EXPECT_EQ(model.map.grid, grid({ { 20, 15, 10 }, { 3, 3, 1 } }));
}

TEST_F(HeatLoads, TheDockGivenNamesTheAreas)
{
    // Adds a click cell in column 0 of row 12. The same cell belongs to the dock strip when the
    // dock is on the left, and to the left band when it is at the bottom.
    store.inner().applyNow(
        [] {
            StoreDelta delta;
            delta.heat[dayKey("2026-03-01")][kStudio][HeatLayer::clicks] = grid({ { 0, 12, 9 } });
            return delta;
        }(),
        ApplyReason::periodic);
    const DayKey first = dayKey("2026-03-01");
    EXPECT_EQ(
        load(kStudio, HeatMapPeriod::day(first), HeatLayer::clicks, {}, {}, DockEdge::left).map.topAreas,
        std::vector<HeatArea> { HeatArea::dock });
    EXPECT_EQ(
        load(kStudio, HeatMapPeriod::day(first), HeatLayer::clicks, {}, {}, DockEdge::bottom).map.topAreas,
        std::vector<HeatArea> { HeatArea::left });
}

TEST_F(HeatLoads, AFailingReadEndsTheLoadWithItsError)
{
    for (const RecordingStore::Read read :
        { RecordingStore::Read::displays, RecordingStore::Read::heat, RecordingStore::Read::heatRange }) {
        store.failNextReads(1, read);
        // The period has to lead to the read that is set to fail. Only a rolling period asks for a
        // range; today without a live grid asks for a single day, and each of them reads the
        // display list first.
        const HeatMapPeriod period
            = read == RecordingStore::Read::heatRange ? HeatMapPeriod::last30Days() : HeatMapPeriod::today();
        EXPECT_THROW(load(kStudio, period, HeatLayer::movement), RecordingStore::ReadFailed);
        // The store lives through the whole loop, so its count of failures adds up to 1, 2 and 3
        // instead of starting again.
        EXPECT_EQ(store.failedReads(),
            read == RecordingStore::Read::displays   ? 1
                : read == RecordingStore::Read::heat ? 2
                                                     : 3);
    }
    // The single model's load passes the error on too.
    store.failNextReads(1, RecordingStore::Read::heatRange);
    EXPECT_THROW(await(HeatMapModel::load(store, kStudio, HeatMapPeriod::last7Days(), HeatLayer::movement,
                     marchDay, calendarUTC, DockEdge::bottom)),
        RecordingStore::ReadFailed);
}

TEST_F(HeatLoads, OneModelOfOneDisplay)
{
    const HeatMapModel day = await(HeatMapModel::load(store, kStudio,
        HeatMapPeriod::day(dayKey("2026-03-02")), HeatLayer::clicks, marchDay, calendarUTC, DockEdge::bottom));
    EXPECT_EQ(day.grid, grid({ { 40, 25, 6 } }));
    EXPECT_EQ(day.topAreas, std::vector<HeatArea> { HeatArea::lowerRight });
    const HeatMapModel week = await(HeatMapModel::load(
        store, kStudio, HeatMapPeriod::last7Days(), HeatLayer::movement, marchDay, calendarUTC, DockEdge::bottom));
    EXPECT_EQ(week.grid, grid({ { 20, 15, 30 }, { 3, 3, 3 } }));
    // The load of a single model takes its display as given and never reads the display list. One
    // day uses the single read, a week the range read.
    EXPECT_EQ(memory->reads(), (QStringList { QStringLiteral("heat"), QStringLiteral("heatRange") }));
}

// --- Live refresh

struct LiveCase {
    const char* name;
    HeatMapPeriod period;
    HeatLayer layer;
    bool selected;
    // False puts the newer grid under the other layer of the same display, so the snapshot isn't
    // empty but has nothing for the layer shown.
    bool liveForLayer;
    bool replaced;
};

class LiveRefresh : public ::testing::TestWithParam<LiveCase> { };

TEST_P(LiveRefresh, ReplacesTodaysGridOnly)
{
    const LiveCase& c = GetParam();
    const HeatGrid shown = grid({ { 3, 3, 5 } });
    const HeatGrid newer = grid({ { 3, 3, 2 }, { 45, 20, 9 } });
    std::vector<HeatDisplayOption> displays;
    // Without an option the wanted key matches nothing and the model has no selection, although
    // the snapshot holds a grid for that key.
    if (c.selected)
        displays.emplace_back(attached(kStudio, "Studio Display"));
    const HeatMapScreenModel model(displays, kStudio,
        HeatMapModel(c.period, c.layer, shown, marchDay, DockEdge::right), std::nullopt, DockEdge::right);
    LiveHeatGrids live;
    // A grid of another display is present in each case, so a refresh that took the wrong display
    // would be noticed.
    live[kBuiltIn][c.layer] = grid({ { 1, 1, 1 } });
    if (c.liveForLayer)
        live[kStudio][c.layer] = newer;
    else
        live[kStudio][c.layer == HeatLayer::movement ? HeatLayer::clicks : HeatLayer::movement] = newer;

    const HeatMapScreenModel refreshed = model.showingLive(live, marchDay);
    if (!c.replaced) {
        EXPECT_EQ(refreshed, model);
        return;
    }
    // The live grid replaces the shown one; it is not added to it.
    EXPECT_EQ(refreshed.map.grid, newer);
    EXPECT_EQ(refreshed.map.topAreas, (std::vector<HeatArea> { HeatArea::lowerRight, HeatArea::upperLeft }));
    EXPECT_FALSE(refreshed.map.isEmpty);
    EXPECT_EQ(refreshed.map.period, c.period);
    EXPECT_EQ(refreshed.map.layer, c.layer);
    EXPECT_EQ(refreshed.displays, model.displays);
    EXPECT_EQ(refreshed.selected, model.selected);
    // The new ranking must be made with the same dock edge as before, and the edge itself has to
    // survive the refresh.
    EXPECT_EQ(refreshed.dock, DockEdge::right);
    // A second snapshot with the same grid changes nothing.
    EXPECT_EQ(refreshed.showingLive(live, marchDay), refreshed);
}

// A refresh needs three things at once: the period is today, a display is selected, and the
// snapshot has that display's current layer. Each row that expects no change breaks exactly one of
// them. The last row chooses today's date as a day, which still doesn't count as the today period.
INSTANTIATE_TEST_SUITE_P(Cases, LiveRefresh,
    ::testing::Values(
        LiveCase { "todayMovement", HeatMapPeriod::today(), HeatLayer::movement, true, true, true },
        LiveCase { "todayClicks", HeatMapPeriod::today(), HeatLayer::clicks, true, true, true },
        LiveCase { "otherLayerOnly", HeatMapPeriod::today(), HeatLayer::clicks, true, false, false },
        LiveCase { "nothingSelected", HeatMapPeriod::today(), HeatLayer::movement, false, true, false },
        LiveCase { "lastSevenDays", HeatMapPeriod::last7Days(), HeatLayer::movement, true, true, false },
        LiveCase { "lastThirtyDays", HeatMapPeriod::last30Days(), HeatLayer::movement, true, true, false },
        LiveCase { "chosenToday", HeatMapPeriod::day(marchDay), HeatLayer::movement, true, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveRefreshOfAnEmptyMap, TodayWithoutAStoredGridFillsFromTheSnapshot)
{
    const HeatMapScreenModel model({ HeatDisplayOption(attached(kStudio, "Studio Display")) }, std::nullopt,
        HeatMapModel(HeatMapPeriod::today(), HeatLayer::movement, std::nullopt, marchDay, DockEdge::bottom),
        std::nullopt, DockEdge::bottom);
    LiveHeatGrids live;
    live[kStudio][HeatLayer::movement] = HeatGrid();
    const HeatMapScreenModel zero = model.showingLive(live, marchDay);
    // An all-zero live grid still replaces the missing one: the map stays empty, but from now on
    // it has a grid.
    EXPECT_EQ(zero.map.grid, HeatGrid());
    EXPECT_TRUE(zero.map.isEmpty);
    live[kStudio][HeatLayer::movement] = grid({ { 10, 29, 4 } });
    EXPECT_EQ(zero.showingLive(live, marchDay).map.topAreas, std::vector<HeatArea> { HeatArea::dock });
}

// --- A real SQLite file

TEST(HeatLoadOnSQLite, StoredDaysSumAndTodayFollowsTheSnapshot)
{
    // Declared before the store so that it is destroyed after it; the directory must outlast the
    // open database.
    TempDir dir;
    OdometerStore::Configuration configuration;
    configuration.directory = dir.path();
    // Noon on the same date that the loads pass as today, so the store's clock and the requested
    // periods agree.
    configuration.time = std::make_shared<FakeTime>(at("2026-03-03T12:00:00Z"), Duration());
    configuration.calendar = calendarUTC;
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    const std::unique_ptr<OdometerStore> sqlite = OdometerStore::create(std::move(configuration));

    StoreDelta delta;
    delta.heat[dayKey("2026-02-24")][kStudio][HeatLayer::movement]
        = grid({ { 20, 15, 1000 } }); // before the week
    // 25 February is the first day of the week ending on 3 March. Its presence and the absence of
    // the 24th check both sides of the lower bound.
    delta.heat[dayKey("2026-02-25")][kStudio][HeatLayer::movement] = grid({ { 20, 15, 40000 }, { 5, 0, 7 } });
    delta.heat[dayKey("2026-03-03")][kStudio][HeatLayer::movement]
        = grid({ { 20, 15, 30000 }, { 47, 29, 2 } });
    delta.heat[dayKey("2026-03-03")][kStudio][HeatLayer::clicks] = grid({ { 47, 29, 5 } });
    DisplaySighting old;
    old.key = kOld;
    old.name = QStringLiteral("Projector");
    // This sighting sets no pixel size, so the frame label asserted below can come only from the
    // 1280 by 800 points.
    old.pointSize = QSizeF(1280, 800);
    old.day = dayKey("2026-02-25");
    DisplaySighting studio;
    studio.key = kStudio;
    studio.name = QStringLiteral("Studio Display");
    studio.pointSize = QSizeF(2560, 1440);
    studio.pixelSize = QSizeF(5120, 2880);
    studio.day = marchDay;
    delta.displays = { old, studio };
    // Waits for the write to finish, because the loads below expect to find these days in the
    // database.
    await(sqlite->apply(delta, ApplyReason::flush));

    const std::vector<OdometerDisplay> connected { attached(kStudio, "Studio Display") };
    const HeatMapScreenModel week = await(HeatMapScreenModel::load(*sqlite, connected, std::nullopt,
        HeatMapPeriod::last7Days(), HeatLayer::movement, marchDay, calendarUTC, enUS, DockEdge::bottom, {}));
    EXPECT_EQ(keysOf(week.displays), (std::vector<DisplayKey> { kStudio, kOld }));
    EXPECT_FALSE(week.displays[1].isConnected());
    EXPECT_EQ(week.displays[1].name(), QStringLiteral("Projector"));
    EXPECT_EQ(week.displays[1].frameDimensions(), (HeatDisplayOption::Dimensions { 1280, 800 }));
    // 40000 + 30000 saturates; the 24th lies outside the week.
    EXPECT_EQ(week.map.grid, grid({ { 20, 15, 65535 }, { 5, 0, 7 }, { 47, 29, 2 } }));
    // The centre has 65535, the menu bar 7 from row 0 and the dock 2 from the bottom row.
    EXPECT_EQ(
        week.map.topAreas, (std::vector<HeatArea> { HeatArea::centre, HeatArea::menuBar, HeatArea::dock }));

    // Today's stored grid gives way to the live one, which already holds it.
    LiveHeatGrids live;
    // Repeats the stored 5 and adds a new cell with 8. Adding the stored grid on top would give 10
    // in the corner and put the dock ahead of the left.
    live[kStudio][HeatLayer::clicks] = grid({ { 47, 29, 5 }, { 0, 10, 8 } });
    const HeatMapScreenModel clicks = await(HeatMapScreenModel::load(*sqlite, connected, kStudio,
        HeatMapPeriod::today(), HeatLayer::clicks, marchDay, calendarUTC, enUS, DockEdge::bottom, live));
    EXPECT_EQ(clicks.map.grid, live[kStudio][HeatLayer::clicks]);
    EXPECT_EQ(clicks.map.topAreas, (std::vector<HeatArea> { HeatArea::left, HeatArea::dock }));
    // Without a live grid the stored day is shown, and a newer snapshot
    // replaces it afterwards.
    const HeatMapScreenModel stored = await(HeatMapScreenModel::load(*sqlite, connected, kStudio,
        HeatMapPeriod::today(), HeatLayer::clicks, marchDay, calendarUTC, enUS, DockEdge::bottom, {}));
    EXPECT_EQ(stored.map.grid, grid({ { 47, 29, 5 } }));
    // Both routes must end in the same model: loading with the snapshot at hand, or loading the
    // stored day first and refreshing it afterwards.
    EXPECT_EQ(stored.showingLive(live, marchDay), clicks);
    // A chosen day before the history the store keeps reads no grid.
    const HeatMapScreenModel early = await(
        HeatMapScreenModel::load(*sqlite, connected, kStudio, HeatMapPeriod::day(dayKey("2025-01-01")),
            HeatLayer::movement, marchDay, calendarUTC, enUS, DockEdge::bottom, {}));
    EXPECT_EQ(early.map.grid, std::nullopt);
    // The heading depends only on the chosen period, so it is present even when no grid was found.
    EXPECT_EQ(early.chosenDayText, QStringLiteral("Wednesday, January 1"));
}

// A stored grid cut by a byte: the day shows no map and says why, and a week
// holding it shows the other days and counts it.
TEST(HeatLoadOnSQLite, AnUnreadableStoredGridIsCountedNotHidden)
{
    TempDir dir;
    OdometerStore::Configuration configuration;
    configuration.directory = dir.path();
    configuration.time = std::make_shared<FakeTime>(at("2026-03-03T12:00:00Z"), Duration());
    configuration.calendar = calendarUTC;
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    const std::unique_ptr<OdometerStore> sqlite = OdometerStore::create(std::move(configuration));
    StoreDelta delta;
    delta.heat[dayKey("2026-03-01")][kStudio][HeatLayer::movement] = grid({ { 20, 15, 40 } });
    // Only this day is damaged below. The day before stays readable, which lets the week show that
    // one bad grid doesn't discard the others.
    delta.heat[dayKey("2026-03-02")][kStudio][HeatLayer::movement] = grid({ { 5, 5, 9 } });
    DisplaySighting studio;
    studio.key = kStudio;
    studio.name = QStringLiteral("Studio Display");
    studio.pointSize = QSizeF(2560, 1440);
    studio.day = marchDay;
    delta.displays = { studio };
    await(sqlite->apply(delta, ApplyReason::flush));
    {
        // The inner scope closes this second connection before the loads start, so it can't hold
        // the database while they read.
        SQLiteConnection writer(sqlite->databaseURL(), false, false);
        // Drops the last byte of the stored cells, so the row still exists but no longer decodes.
        // Deleting the row instead would look like a day without data.
        writer.execute(QStringLiteral("UPDATE heat_day SET cells = substr(cells, 1, length(cells) - 1) "
                                      "WHERE local_day = '2026-03-02'"));
    }

    const std::vector<OdometerDisplay> connected { attached(kStudio, "Studio Display") };
    const HeatMapScreenModel day = await(HeatMapScreenModel::load(*sqlite, connected, kStudio,
        HeatMapPeriod::day(dayKey("2026-03-02")), HeatLayer::movement, marchDay, calendarUTC, enUS, DockEdge::bottom, {}));
    EXPECT_EQ(day.map.grid, std::nullopt);
    // The count is what separates this day from one that has no stored grid, since the grid is
    // missing in both cases.
    EXPECT_EQ(day.map.unreadableGrids, 1);
    const HeatMapScreenModel week = await(HeatMapScreenModel::load(*sqlite, connected, kStudio,
        HeatMapPeriod::last7Days(), HeatLayer::movement, marchDay, calendarUTC, enUS, DockEdge::bottom, {}));
    EXPECT_EQ(week.map.grid, grid({ { 20, 15, 40 } }));
    EXPECT_EQ(week.map.unreadableGrids, 1);
    // Still 1 after both loads have met the damaged row, so the figure stands for one bad grid and
    // not for the number of attempts to read it.
    EXPECT_EQ(await(sqlite->health()).unreadableHeatGrids, 1);
}

} // namespace
