#pragma once
// An engine on its own thread over settable sources, a fake clock and the
// recording store, with helpers that run code on the engine's thread, fire
// the tick timer and wait for the engine to go quiet. No real sleeps: every
// wait is for a condition the engine reaches by itself.
#include "OdometerSampling/InMemory/FakeSources.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/Engine/OdometerEngine.h"
#include "OdometerSampling/InMemory/RecordingStore.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/Async.h"
#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/DayKeys.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace stridelog::test {

inline const QString kDisplayA = QStringLiteral("uuid:AAAAAAAA-0000-0000-0000-000000000001");
inline const QString kDisplayB = QStringLiteral("uuid:BBBBBBBB-0000-0000-0000-000000000002");

// Display A: 1000 x 800 points at the origin, 250 x 200 mm (0.25 mm a point).
// Display B: to its right, 1000 x 800 points, 500 x 400 mm (0.5 mm a point).
inline OdometerDisplay displayA()
{
    return OdometerDisplay::withComputedScale(1, DisplayKey(kDisplayA), QStringLiteral("Built-in"),
        QRectF(0, 0, 1000, 800), QSizeF(1000, 800), QSizeF(250, 200), std::nullopt, false);
}
inline OdometerDisplay displayB()
{
    return OdometerDisplay::withComputedScale(2, DisplayKey(kDisplayB), QStringLiteral("Studio"),
        QRectF(1000, 0, 1000, 800), QSizeF(1000, 800), QSizeF(500, 400), std::nullopt, false);
}

inline Calendar utc() { return Calendar(TimeZone::utc()); }

class EngineTest : public ::testing::Test {
protected:
    EngineConfiguration config = EngineConfiguration::standard();
    Calendar calendar = utc();
    std::shared_ptr<FakeTime> clock
        = std::make_shared<FakeTime>(at("2026-03-15T10:00:00Z"), Duration::seconds(10000));
    std::shared_ptr<FakePointer> pointer = std::make_shared<FakePointer>();
    std::shared_ptr<FakeClickCounters> clicks = std::make_shared<FakeClickCounters>(ClickCounts { 100, 50, 7 });
    std::shared_ptr<FakeScrollSource> scroll = std::make_shared<FakeScrollSource>();
    std::shared_ptr<FakeKeySource> keys = std::make_shared<FakeKeySource>();
    std::shared_ptr<FakePermission> permission = std::make_shared<FakePermission>(true, true, true);
    std::shared_ptr<FakeDisplays> displays
        = std::make_shared<FakeDisplays>(std::vector<OdometerDisplay> { displayA(), displayB() });
    std::shared_ptr<FakeTickScheduler> scheduler = std::make_shared<FakeTickScheduler>();
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(day("2026-01-01"), utc());
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(memory);
    bool withKeySource = true;
    // Off: the handlers only count (copying a snapshot allocates).
    bool recordPublished = true;

    std::unique_ptr<OdometerEngine> engine;

    void TearDown() override
    {
        if (!engine)
            return;
        store->releaseWrites();
        store->releaseReads();
        store->failAllReads(false);
        store->failAllWrites(false);
        settle();
        engine.reset();
    }

    void make()
    {
        engine = std::make_unique<OdometerEngine>(config, clock, calendar, pointer, clicks, scroll,
            withKeySource ? std::shared_ptr<KeyPressSource>(keys) : nullptr,
            withKeySource ? std::shared_ptr<InputMonitoringPermission>(permission) : nullptr, displays, scheduler,
            EngineStore(store),
            [this](const LiveSnapshot& snapshot) {
                m_published.fetch_add(1);
                if (!recordPublished)
                    return;
                const std::lock_guard guard(m_lock);
                m_snapshots.push_back(snapshot);
            },
            [this](WidgetReloadPolicy::Decision decision) {
                if (!recordPublished)
                    return;
                const std::lock_guard guard(m_lock);
                m_decisions.push_back(decision);
            });
    }

    void start(bool keyboardCounting = false)
    {
        if (!engine)
            make();
        call([this, keyboardCounting]() { return engine->start(keyboardCounting); });
    }

    // Runs an async engine operation from the test's thread and waits for it.
    template <class Fn>
    void call(Fn fn)
    {
        await(async::call(*engine, std::move(fn)));
    }

    // Runs `f` on the engine's thread and waits for its result.
    template <class F>
    auto onEngine(F f) -> std::invoke_result_t<F&>
    {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(engine->executor(), f, Qt::BlockingQueuedConnection);
        } else {
            std::optional<R> result;
            QMetaObject::invokeMethod(engine->executor(), [&]() { result.emplace(f()); }, Qt::BlockingQueuedConnection);
            return std::move(*result);
        }
    }

    // Until no write is in flight and no seed read runs.
    void settle()
    {
        call([this]() { return engine->settle(); });
    }

    // Polls a condition on the engine's thread, letting both threads run,
    // until it holds (fails the test after a generous deadline).
    template <class F>
    bool eventually(F condition)
    {
        if (test::eventually([&] { return onEngine(condition); }))
            return true;
        ADD_FAILURE() << "condition not reached";
        return false;
    }

    // Starts with display A only, then plugs B in while store reads are
    // held: B's grids-only seed waits in its first read, holding writes back.
    void startWithSeedReadHeld(Duration after = Duration())
    {
        displays->set({ displayA() });
        start();
        settle();
        clock->advance(after);
        store->holdReads();
        displays->set({ displayA(), displayB() });
        engine->handleActivity(ActivitySignal::displaysChanged);
        await(store->waitForHeldReads(1));
    }

    // Moves both clocks on and fires the timer once (if it is armed).
    bool step(Duration by)
    {
        clock->advance(by);
        return scheduler->fire();
    }
    bool fire() { return scheduler->fire(); }

    // Moves the pointer by points and ticks once, 50 ms later.
    void moveBy(double dx, double dy = 0)
    {
        pointer->move(dx, dy);
        step(Duration::milliseconds(50));
    }

    std::vector<LiveSnapshot> snapshots()
    {
        const std::lock_guard guard(m_lock);
        return m_snapshots;
    }
    LiveSnapshot lastSnapshot()
    {
        const std::lock_guard guard(m_lock);
        return m_snapshots.empty() ? LiveSnapshot() : m_snapshots.back();
    }
    size_t snapshotCount()
    {
        const std::lock_guard guard(m_lock);
        return m_snapshots.size();
    }
    // Every snapshot handed out, recorded or not.
    size_t publishedCount() const { return m_published.load(); }
    std::vector<WidgetReloadPolicy::Decision> decisions()
    {
        const std::lock_guard guard(m_lock);
        return m_decisions;
    }
    void clearRecords()
    {
        const std::lock_guard guard(m_lock);
        m_snapshots.clear();
        m_decisions.clear();
    }

    // The engine's live figures, read on its thread.
    Totals today()
    {
        return onEngine([this]() { return engine->makeSnapshot().today; });
    }
    Totals lifetime()
    {
        return onEngine([this]() { return engine->makeSnapshot().lifetime; });
    }

    // Everything the inner store holds, summed.
    Totals stored()
    {
        return await(memory->lifetime()).totals;
    }
    Totals storedDay(const DayKey& d)
    {
        const std::vector<DayTotal> days = await(memory->days(DayRange { d, d }));
        return days.empty() ? Totals() : days.front().totals;
    }

    // Writes a delta straight into the store, as an earlier run would have.
    void preload(const StoreDelta& delta) { await(memory->apply(delta, ApplyReason::periodic)); }

    static double metresOnA(double points) { return points * displayA().metresPerPoint(); }
    static double metresOnB(double points) { return points * displayB().metresPerPoint(); }

private:
    std::atomic<size_t> m_published { 0 };
    std::mutex m_lock;
    std::vector<LiveSnapshot> m_snapshots;
    std::vector<WidgetReloadPolicy::Decision> m_decisions;
};

inline HourBucket bucketAt(const LocalHour& hour, const QString& display, double metres, ClickTotals clicks = {},
    double scroll = 0, int64_t sessions = 0)
{
    return HourBucket { hour, DisplayKey(display), InputDevice::any, metres, clicks, scroll, sessions };
}

inline LocalHour hourOf(const char* iso, const Calendar& calendar = utc())
{
    return LocalHour::containing(at(iso), calendar);
}

// Distances compare to a millimetre: sums taken in another order differ in
// their last bits.
inline void expectMetres(double expected, double actual)
{
    EXPECT_NEAR(expected, actual, 1e-3) << "expected " << expected << " m, got " << actual << " m";
}

} // namespace stridelog::test
