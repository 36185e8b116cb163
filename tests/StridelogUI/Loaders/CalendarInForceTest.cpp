// Every loader works out today in the calendar in force when a load starts,
// not the one it was made with: after the time zone changes, the next load of
// the same loader shows the new local day. The clock stands at noon UTC on
// 15 October 2026, which is already the 16th at UTC+14.
#include "StridelogUI/Loaders/HeatMapLoader.h"
#include "StridelogUI/Loaders/HistoryLoader.h"
#include "StridelogUI/Loaders/KeyboardTabLoader.h"
#include "StridelogUI/Loaders/LifetimeLoader.h"
#include "StridelogUI/Loaders/ScrollLoader.h"
#include "StridelogUI/Loaders/ShareLoader.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include "LoaderStore.h"
#include "TestSupport/Locales.h"

#include <functional>
#include <ostream>
#include <memory>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::english;
const DisplayKey shownDisplay(QStringLiteral("uuid:SHOWN"));

// One stored movement grid per day, told apart by their counts.
HeatGrid gridOf(uint16_t count)
{
    HeatGrid grid;
    grid.add(HeatGrid::index(10, 10), count);
    return grid;
}

// A loader behind two calls: start a load and wait for it, and tell which
// day the committed load took as today.
struct LoaderProbe {
    std::shared_ptr<QObject> loader;
    std::function<void()> load;
    std::function<DayKey()> loadedDay;
};

using MakeProbe = LoaderProbe (*)(const LoaderContext&);

MainWindowState windowState()
{
    return MainWindowState(
        DeepLink::Tab::history, HistoryPeriod::day, HistoryMetric::distance, HeatLayer::movement, HeatMapPeriod::today());
}

LoaderProbe historyProbe(const LoaderContext& context)
{
    auto loader = std::make_shared<HistoryLoader>(context);
    return { loader, [loader] { QCoro::waitFor(loader->load(windowState())); },
        [loader] { return loader->model().today; } };
}

LoaderProbe scrollProbe(const LoaderContext& context)
{
    auto loader = std::make_shared<ScrollLoader>(context);
    return { loader, [loader] { QCoro::waitFor(loader->load(std::nullopt, Units::metric, english)); },
        [loader] { return loader->model() ? loader->model()->day : DayKey(); } };
}

LoaderProbe keyboardProbe(const LoaderContext& context)
{
    auto loader = std::make_shared<KeyboardTabLoader>(context);
    return { loader,
        [loader] { QCoro::waitFor(loader->load(std::nullopt, KeyboardPermissionState::on(false))); },
        [loader] {
            return loader->model() && !loader->model()->last7Days.empty() ? loader->model()->last7Days.back().day
                                                                           : DayKey();
        } };
}

LoaderProbe shareProbe(const LoaderContext& context)
{
    auto loader = std::make_shared<ShareLoader>(context);
    return { loader, [loader] { QCoro::waitFor(loader->load()); },
        [loader] { return loader->data() ? loader->data()->today : DayKey(); } };
}

LoaderProbe heatMapProbe(const LoaderContext& context)
{
    auto loader = std::make_shared<HeatMapLoader>(context);
    OdometerDisplay display;
    display.key = shownDisplay;
    display.name = QStringLiteral("Shown");
    display.bounds = QRectF(0, 0, 1920, 1080);
    loader->setConnected({ display });
    return { loader, [loader] { QCoro::waitFor(loader->load(windowState())); },
        [loader] {
            const std::optional<HeatGrid>& grid = loader->model().map.grid;
            if (grid == gridOf(15))
                return dayKey("2026-10-15");
            if (grid == gridOf(16))
                return dayKey("2026-10-16");
            return DayKey();
        } };
}

// The Lifetime loader keeps its day to itself: the live snapshot of a day is
// laid over its rows only when that day is the one it loaded.
LoaderProbe lifetimeProbe(const LoaderContext& context)
{
    auto loader = std::make_shared<LifetimeLoader>(context, nullptr);
    return { loader,
        [loader] {
            QCoro::waitFor(loader->load(KeyboardAvailability::on, std::nullopt, LiveFormat { Units::metric, english }));
        },
        [loader] {
            for (const char* day : { "2026-10-15", "2026-10-16" }) {
                LiveSnapshot snapshot;
                snapshot.capturedAt = at("2026-10-15T12:00:05Z");
                snapshot.today = Totals(300, { 1, 0, 0 }, 0, 0);
                snapshot.lifetime = Totals(9999, { 1, 0, 0 }, 0, 0);
                snapshot.todayHours = DayBreakdown(dayKey(day), {}, {}, std::nullopt);
                const LifetimeLoader::Shown shown = loader->model(snapshot);
                if (shown.model && shown.model->totals.distanceM == 9999)
                    return dayKey(day);
            }
            return DayKey();
        } };
}

struct CalendarCase {
    const char* name;
    MakeProbe make;
    friend void PrintTo(const CalendarCase& c, std::ostream* out) { *out << c.name; }
};

class CalendarInForce : public LoaderStore, public ::testing::WithParamInterface<CalendarCase> {
protected:
    void SetUp() override
    {
        LoaderStore::SetUp();
        StoreDelta delta;
        delta.heat[dayKey("2026-10-15")][shownDisplay][HeatLayer::movement] = gridOf(15);
        delta.heat[dayKey("2026-10-16")][shownDisplay][HeatLayer::movement] = gridOf(16);
        memory->applyNow(delta, ApplyReason::periodic);
        memory->resetReads();
    }
};

TEST_P(CalendarInForce, TheNextLoadTakesTheNewTimeZonesToday)
{
    Calendar inForce = calendar;
    const LoaderProbe probe = GetParam().make(LoaderContext(store, time, [&inForce] { return inForce; }));
    probe.load();
    EXPECT_EQ(probe.loadedDay(), dayKey("2026-10-15"));

    inForce = calendarIn("Pacific/Kiritimati");
    probe.load();
    EXPECT_EQ(probe.loadedDay(), dayKey("2026-10-16"));
}

INSTANTIATE_TEST_SUITE_P(Loaders, CalendarInForce,
    ::testing::Values(CalendarCase { "History", historyProbe }, CalendarCase { "HeatMap", heatMapProbe },
        CalendarCase { "Lifetime", lifetimeProbe }, CalendarCase { "Scroll", scrollProbe },
        CalendarCase { "Keyboard", keyboardProbe }, CalendarCase { "Share", shareProbe }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
