// The badge engine's three costs: one evaluation of the whole catalogue (on
// every live snapshot, up to four a second, on the GUI thread), one ledger
// build over ten years of stored days, and one tracker rebuild over five
// years of hourly rows in a real SQLite file (every stored day read back
// through the store's actor, then folded and evaluated).
#include "../OdometerStore/StoreBenchSupport.h"

#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogFeatures/Badges/BadgeTracker.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <random>

using namespace stridelog;
using namespace stridelog::bench;

namespace {

// Days from kYearStart with varied figures: most days active, some short,
// a gap every so often; two displays.
struct History {
    std::vector<DayTotal> days;
    std::vector<DayStat> stats;
    std::vector<DisplayDay> displays;
};

History historyOf(int dayCount)
{
    History history;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> metres(0, 2500);
    for (int day = 0; day < dayCount; ++day) {
        if (day % 23 == 5)
            continue; // a day without counts
        const DayKey key(Instant::fromUnix(kYearStart + day * 86400.0), calendar());
        Totals totals(metres(random), ClickTotals { 900 + day % 700, 40, day % 3 }, 30 + day % 200, 12, 4000 + day % 900);
        history.days.push_back({ key, totals });
        history.stats.push_back({ key, 2.0 + day % 40 });
        history.displays.push_back({ key, DisplayKey(kMain) });
        if (day % 3 == 0)
            history.displays.push_back({ key, DisplayKey(kSecond) });
    }
    return history;
}

std::vector<ChallengeResult> monthsOf(int months)
{
    std::vector<ChallengeResult> results;
    for (int m = 0; m < months; ++m) {
        ChallengeResult result;
        result.month = *MonthKey::fromString(QStringLiteral("%1-%2").arg(2025 + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0')));
        result.level = m % 3 == 0 ? ChallengeLevel::none : (m % 3 == 1 ? ChallengeLevel::base : ChallengeLevel::stretch);
        results.push_back(result);
    }
    return results;
}

void BM_BadgeLedgerBuildTenYears(benchmark::State& state)
{
    const History history = historyOf(3653);
    const std::vector<ChallengeResult> months = monthsOf(120);
    BadgeHeatFacts heat;
    heat.coverByDay[history.days.back().day] = 0.4;
    heat.cover30d = 0.7;
    const DayKey since = history.days.front().day;
    for (auto _ : state) {
        BadgeLedger ledger = BadgeLedger::build(history.days, history.stats, history.displays, heat, months, since, calendar());
        benchmark::DoNotOptimize(ledger);
    }
    state.SetItemsProcessed(state.iterations() * 3653);
}

void BM_BadgeEngineEvaluateWholeCatalogue(benchmark::State& state)
{
    const History history = historyOf(730);
    const BadgeLedger ledger = BadgeLedger::build(history.days, history.stats, history.displays, BadgeHeatFacts::empty(),
        monthsOf(24), history.days.front().day, calendar());
    const DayKey today = *history.days.back().day.adding(1, calendar());
    // Half the catalogue already earned and stored, as after two years.
    std::vector<BadgeResult> previous;
    for (size_t i = 0; i < BadgeCatalog::bundled().size(); i += 2) {
        const BadgeDefinition& definition = BadgeCatalog::bundled()[i];
        previous.push_back({ definition.id, definition.category, history.days.front().day, definition.threshold, true, true });
    }
    BadgeInputs inputs { ledger, Totals(820, ClickTotals { 700, 20, 1 }, 40, 6, 3100), today, 0.3,
        history.days.front().day, history.days.front().day, true, previous, calendar() };
    for (auto _ : state) {
        std::vector<BadgeProgress> progress = BadgeEngine::evaluate(inputs);
        benchmark::DoNotOptimize(progress);
        inputs.today->distanceM += 0.5; // a live snapshot moves on
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BadgeCatalog::bundled().size()));
}

// Five years of hourly rows (two displays, key hours, heat grids, day
// statistics), written through the store's write protocol once per run.
OdometerStore& fiveYearStore()
{
    static QString why;
    static const QString folder = diskFolder(&why);
    static QTemporaryDir dir((folder.isEmpty() ? QDir::tempPath() : folder) + QStringLiteral("/stridelog-badge-bench-XXXXXX"));
    static std::unique_ptr<OdometerStore> store = [] {
        application();
        auto filled = makeStore(dir.path(), 0); // tracking begins on the first day
        std::mt19937 random(3);
        StoreDelta week;
        for (int day = 0; day < 1826; ++day) {
            week.merge(dayDelta(day, random));
            if (day >= 1796) { // both displays seen in the last 30 days
                for (const QString& display : { kMain, kSecond }) {
                    DisplaySighting sighting;
                    sighting.key = DisplayKey(display);
                    sighting.name = display;
                    sighting.day = DayKey(Instant::fromUnix(kYearStart + day * 86400.0), calendar());
                    week.displays.push_back(sighting);
                }
            }
            if (day % 7 == 6 || day == 1825) {
                QCoro::waitFor(filled->apply(week, ApplyReason::flush));
                week = StoreDelta();
            }
        }
        return filled;
    }();
    return *store;
}

// The file's badge results as a first rebuild finds them: none stored, and
// nothing the rebuild awards is kept, so every run reads and folds the same
// and every heat badge stays unearned (its grids are read).
class NoStoredBadges final : public BadgeResultStoring {
public:
    explicit NoStoredBadges(std::shared_ptr<OdometerStore> file)
        : file_(std::move(file))
    {
    }
    QCoro::Task<std::vector<BadgeResult>> badgeResults() override { co_return std::vector<BadgeResult> {}; }
    QCoro::Task<void> saveBadgeResults(std::vector<BadgeResult>) override { co_return; }
    QCoro::Task<void> markBadgesSeen(QStringList) override { co_return; }
    QCoro::Task<std::optional<DayKey>> badgesSince() override { return file_->badgesSince(); }
    QCoro::Task<DayKey> markBadgesSince(DayKey day) override { return file_->markBadgesSince(std::move(day)); }

private:
    std::shared_ptr<OdometerStore> file_;
};

void BM_BadgeTrackerRebuildFiveYears(benchmark::State& state)
{
    OdometerStore& file = fiveYearStore();
    const std::shared_ptr<OdometerStore> shared(std::shared_ptr<void>(), &file);
    auto settings = std::make_shared<InMemorySettingsStore>();
    auto time = std::make_shared<FakeTime>(Instant::fromUnix(kYearStart + 1826 * 86400.0 + 43200), Duration());
    const BadgeTracker::Store store { shared, std::make_shared<NoStoredBadges>(shared), shared };
    BadgeTracker tracker(store, settings, time, calendar(), true);
    // The heat reasons read the grids of both displays as well (three reads
    // each) while a heat badge is unearned.
    const ReloadReason reason = state.range(0) != 0 ? ReloadReason::dayChanged : ReloadReason::didBecomeActive;
    QCoro::waitFor(tracker.reload(reason)); // warm the statement and page caches
    for (auto _ : state) {
        QCoro::waitFor(tracker.reload(reason));
        benchmark::DoNotOptimize(tracker.progress());
    }
    if (tracker.storeFailed())
        state.SkipWithError("the store failed");
}

} // namespace

BENCHMARK(BM_BadgeEngineEvaluateWholeCatalogue);
BENCHMARK(BM_BadgeLedgerBuildTenYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BadgeTrackerRebuildFiveYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
