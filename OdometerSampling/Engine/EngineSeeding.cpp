// Seeding the day's baseline from the store, the hour and day checks, the
// day rollover and the reseed after the application changed stored data.
//
// A seed reads the store one call at a time while the engine goes on
// counting. While a generation seeds, writes are held back so the reads see
// a store no write of the engine changes; after readStallLimit they are let
// through again. Such a write can then commit between two reads of the same
// seed, and the rows it carried are no longer in `unsent` when the seed
// applies. So writes and seed reads never overlap, every read notes how many
// writes had committed when it was issued, and the writes that commit while
// seeds run are kept: at apply time each figure adds the writes its own read
// could not have seen.
#include "OdometerSampling/Engine/OdometerEngine.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/Engine/EngineInternals.h"
#include "Platform/Log.h"

namespace stridelog {

using Reason = WidgetReloadPolicy::Reason;

namespace {

const char* const kTodayUnreadable = "Today's figures could not be read; the live view under-counts: %s";

// The failure's own description, as the store's errors give it.
QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

// --- reads

QCoro::Task<void> OdometerEngine::awaitReadTurn()
{
    for (;;) {
        if (isWriteWaitingForReads() && m_seedReadsInFlight == 0)
            startWriteIfIdle();
        if (!m_writeInFlight && !isWriteWaitingForReads())
            co_return;
        co_await DrainWait(this);
    }
}

template <class T, class Make>
QCoro::Task<OdometerEngine::SeedReadResult<T>> OdometerEngine::seedRead(Make make)
{
    QCoro::Task<void> turn = awaitReadTurn();
    co_await std::move(turn);
    SeedReadResult<T> result;
    result.serial = m_commitSerial;
    ++m_seedReadsInFlight;
    std::exception_ptr failure;
    try {
        QCoro::Task<T> read = make();
        result.value.emplace(co_await std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await enter();
    if (failure)
        result.error = describe(failure);
    endSeedRead();
    co_return result;
}

void OdometerEngine::endSeedRead()
{
    // A write waiting for the reads is not started here: the seed whose read
    // this was may apply next, and a write then in flight would be in none of
    // the places it counts. The next read's turn or the seed's end starts it.
    if (--m_seedReadsInFlight == 0)
        resumeDrainWaiters();
}

Totals OdometerEngine::committedTotals(int64_t after, const DayKey* day) const
{
    Totals totals;
    for (const CommittedWrite& write : m_commitLog) {
        if (write.serial <= after)
            continue;
        totals += day ? HourAccumulator::totals(*day, write.delta.buckets, write.delta.keyHours)
                      : HourAccumulator::totals(write.delta.buckets, write.delta.keyHours);
    }
    return totals;
}

// --- seed

QCoro::Task<void> OdometerEngine::seedLater(int generation, DayKey day, std::set<DisplayKey> displays, bool full)
{
    co_await Yield(this);
    if (generation != m_seedGeneration || day != m_ledger.day)
        co_return; // overtaken before it began; the newer generation seeds
    QCoro::Task<void> seeding = seed(std::move(day), std::move(displays), full);
    co_await std::move(seeding);
}

QCoro::Task<void> OdometerEngine::seed(DayKey day, std::set<DisplayKey> displays, bool full)
{
    // 1. Bookkeeping.
    const int generation = m_seedGeneration;
    ++m_seedsInFlight;
    if (m_currentSeeds == 0)
        m_seedStartedAt = m_time->uptime();
    ++m_currentSeeds;

    // 2-3. No write in flight when reading starts; give up when overtaken.
    QCoro::Task<void> pending = awaitPendingWrites();
    co_await std::move(pending);
    if (m_ledger.day != day || m_seedGeneration != generation) {
        finishSeed(generation);
        co_return;
    }
    const int64_t startSerial = m_commitSerial;

    // 4. Heat grids, display by display in key order; a failed read skips
    // the display's other layer.
    DisplayHeat grids;
    std::map<std::pair<DisplayKey, HeatLayer>, int64_t> gridSerials;
    std::set<DisplayKey> failed;
    for (const DisplayKey& display : displays) {
        for (const HeatLayer layer : kAllHeatLayers) {
            auto read = [this, day, display, layer]() { return m_store.reading->heat(day, display, layer); };
            QCoro::Task<SeedReadResult<std::optional<HeatGrid>>> task = seedRead<std::optional<HeatGrid>>(read);
            SeedReadResult<std::optional<HeatGrid>> result = co_await std::move(task);
            if (result.failed()) {
                qCCritical(log::engine(), "A display's heat grid could not be read; it stays unloaded until a retry: %s",
                    qUtf8Printable(result.error));
                failed.insert(display);
                break;
            }
            gridSerials[{ display, layer }] = result.serial;
            if (*result.value)
                grids[display][layer] = std::move(**result.value);
        }
    }

    // 6. Today, week and lifetime.
    Totals storedToday;
    DayBreakdown breakdown = DayBreakdown::empty(day);
    std::map<DayKey, Totals> storedWeek;
    std::optional<DayKey> weekStart;
    Totals storedLifetime;
    // The serial each figure's read saw; a failed read counts as seeing the
    // store as it was when the seed began.
    int64_t hoursSeen = startSerial;
    int64_t keysSeen = startSerial;
    int64_t statsSeen = startSerial;
    int64_t weekSeen = startSerial;
    int64_t lifetimeSeen = startSerial;
    if (full) {
        // a. Hour rows.
        auto readHours = [this, day]() { return m_store.reading->hours(day); };
        QCoro::Task<SeedReadResult<std::vector<HourBucket>>> hoursTask
            = seedRead<std::vector<HourBucket>>(readHours);
        SeedReadResult<std::vector<HourBucket>> hours = co_await std::move(hoursTask);
        hoursSeen = hours.failed() ? startSerial : hours.serial;
        if (hours.failed()) {
            qCCritical(log::engine(), kTodayUnreadable, qUtf8Printable(hours.error));
        } else {
            for (const HourBucket& bucket : *hours.value)
                storedToday += Totals(bucket);
            breakdown.add(*hours.value, {}, std::nullopt);
        }
        // b. Key hours, only after the hour rows were read.
        if (!hours.failed()) {
            auto readKeys = [this, day]() { return m_store.reading->keyHours(day); };
            QCoro::Task<SeedReadResult<std::vector<KeyHour>>> keysTask = seedRead<std::vector<KeyHour>>(readKeys);
            SeedReadResult<std::vector<KeyHour>> keys = co_await std::move(keysTask);
            if (keys.failed()) {
                qCCritical(log::engine(), kTodayUnreadable, qUtf8Printable(keys.error));
            } else {
                keysSeen = keys.serial;
                if (!keys.value->empty()) {
                    int64_t presses = 0;
                    for (const KeyHour& keyHour : *keys.value)
                        presses += keyHour.keyPresses;
                    storedToday.keyPresses = presses;
                }
                breakdown.add({}, *keys.value, std::nullopt);
            }
        }
        // c. The day's longest scroll session.
        auto readStats = [this, day]() { return m_store.reading->dayStats(DayRange { day, day }); };
        QCoro::Task<SeedReadResult<std::vector<DayStat>>> statsTask = seedRead<std::vector<DayStat>>(readStats);
        SeedReadResult<std::vector<DayStat>> stats = co_await std::move(statsTask);
        if (stats.failed()) {
            qCCritical(
                log::engine(), "Today's longest scroll session could not be read: %s", qUtf8Printable(stats.error));
        } else {
            for (const DayStat& stat : *stats.value) {
                if (stat.day == day) {
                    breakdown.add({}, {}, stat.longestScrollSessionM);
                    break;
                }
            }
        }
        statsSeen = stats.failed() ? startSerial : stats.serial;
        // d. The week ending with the day.
        weekStart = day.adding(-6, m_calendar);
        if (weekStart && *weekStart <= day) {
            const DayKey from = *weekStart;
            auto readDays = [this, from, day]() { return m_store.reading->days(DayRange { from, day }); };
            QCoro::Task<SeedReadResult<std::vector<DayTotal>>> daysTask = seedRead<std::vector<DayTotal>>(readDays);
            SeedReadResult<std::vector<DayTotal>> days = co_await std::move(daysTask);
            if (days.failed()) {
                qCCritical(log::engine(), "The week could not be read: %s", qUtf8Printable(days.error));
            } else {
                weekSeen = days.serial;
                for (const DayTotal& total : *days.value)
                    storedWeek[total.day] = total.totals; // a later duplicate wins
            }
        }
        // e. The lifetime.
        auto readLifetime = [this]() { return m_store.reading->lifetime(); };
        QCoro::Task<SeedReadResult<LifetimeTotals>> lifetimeTask = seedRead<LifetimeTotals>(readLifetime);
        SeedReadResult<LifetimeTotals> lifetime = co_await std::move(lifetimeTask);
        if (lifetime.failed())
            qCCritical(log::engine(), "The lifetime could not be read; the live view under-counts: %s",
                qUtf8Printable(lifetime.error));
        else
            storedLifetime = lifetime.value->totals;
        lifetimeSeen = lifetime.failed() ? startSerial : lifetime.serial;
    }

    // 7a. Still current?
    if (m_ledger.day != day || m_seedGeneration != generation) {
        finishSeed(generation);
        co_return;
    }
    // b-c. Grids: stored, then any committed after its read, then unsent.
    std::set<DisplayKey> loaded;
    for (const DisplayKey& display : displays) {
        if (!failed.contains(display))
            loaded.insert(display);
    }
    for (const auto& [slot, serial] : gridSerials) {
        if (!loaded.contains(slot.first))
            continue;
        for (const CommittedWrite& write : m_commitLog) {
            if (write.serial <= serial)
                continue;
            const auto dayHeat = write.delta.heat.find(day);
            if (dayHeat == write.delta.heat.end())
                continue;
            const auto displayHeat = dayHeat->second.find(slot.first);
            if (displayHeat == dayHeat->second.end())
                continue;
            const auto grid = displayHeat->second.find(slot.second);
            if (grid != displayHeat->second.end())
                grids[slot.first][slot.second] = grid->second;
        }
    }
    if (const auto unsentHeat = m_unsent.heat.find(day); unsentHeat != m_unsent.heat.end()) {
        for (const auto& [display, layers] : unsentHeat->second) {
            if (!loaded.contains(display))
                continue;
            for (const auto& [layer, grid] : layers)
                grids[display][layer] = grid;
        }
    }
    // d-e.
    m_ledger.adoptStoredGrids(grids, loaded);
    if (!failed.empty()) {
        for (const DisplayKey& display : failed)
            m_ledger.loading.erase(display);
        m_gridRetryAt = m_time->uptime() + m_configuration.retryInterval;
    }
    // f. Today, week and lifetime. Writes that committed after a figure's
    // read belong to the stored part that read could not see.
    if (full) {
        for (const CommittedWrite& write : m_commitLog) {
            const StoreDelta& delta = write.delta;
            if (write.serial > hoursSeen) {
                storedToday += HourAccumulator::totals(day, delta.buckets, {});
                breakdown.add(delta.buckets, {}, std::nullopt);
            }
            if (write.serial > keysSeen) {
                storedToday += HourAccumulator::totals(day, {}, delta.keyHours);
                breakdown.add({}, delta.keyHours, std::nullopt);
            }
            if (write.serial > statsSeen)
                DayLedger::merge({}, {}, delta.dayStats, day, breakdown);
            if (write.serial > weekSeen && weekStart) {
                for (const HourBucket& bucket : delta.buckets) {
                    if (bucket.hour.day >= *weekStart && bucket.hour.day <= day)
                        storedWeek[bucket.hour.day] += Totals(bucket);
                }
                for (const KeyHour& keyHour : delta.keyHours) {
                    if (keyHour.hour.day >= *weekStart && keyHour.hour.day <= day) {
                        Totals keys;
                        keys.keyPresses = keyHour.keyPresses;
                        storedWeek[keyHour.hour.day] += keys;
                    }
                }
            }
        }
        storedLifetime += committedTotals(lifetimeSeen, nullptr);
        m_ledger.base = storedToday + HourAccumulator::totals(day, m_unsent.buckets, m_unsent.keyHours);
        m_ledger.counted = HourAccumulator::totals(day, m_accumulator.buckets(), m_accumulator.keyHours());
        DayLedger::merge(m_unsent.buckets, m_unsent.keyHours, m_unsent.dayStats, day, breakdown);
        DayLedger::merge(
            m_accumulator.buckets(), m_accumulator.keyHours(), m_accumulator.dayStats(), day, breakdown);
        m_ledger.hours = std::move(breakdown);
        std::vector<DayTotal> week = weekDays(day, storedWeek);
        for (DayTotal& entry : week) {
            if (entry.day == day)
                continue;
            entry.totals += HourAccumulator::totals(entry.day, m_unsent.buckets, m_unsent.keyHours);
            entry.totals += HourAccumulator::totals(entry.day, m_accumulator.buckets(), m_accumulator.keyHours());
        }
        m_week = std::move(week);
        m_lifetimeBase = storedLifetime + HourAccumulator::totals(m_unsent.buckets, m_unsent.keyHours);
        m_lifetimeCounted = HourAccumulator::totals(m_accumulator.buckets(), m_accumulator.keyHours());
    }
    // 8.
    finishSeed(generation);
}

void OdometerEngine::finishSeed(int generation)
{
    --m_seedsInFlight;
    if (generation == m_seedGeneration && m_currentSeeds > 0) {
        --m_currentSeeds;
        if (m_currentSeeds == 0) {
            m_seedStartedAt.reset();
            if (m_deferredWriteReason)
                requestWrite(*m_deferredWriteReason, m_time->uptime());
        }
    }
    if (m_seedsInFlight == 0)
        m_commitLog.clear();
    startWriteIfIdle(); // one that waited for this seed's reads
    resumeDrainWaiters();
}

// --- hour and day

void OdometerEngine::advanceHour(Instant now, Duration at)
{
    if (!(now >= m_nextBoundary || now < m_currentHour.hourStart))
        return;
    m_currentHour = LocalHour::containing(now, m_calendar);
    m_nextBoundary = LocalHour::nextBoundary(now, m_calendar);
    if (m_currentHour.day != m_ledger.day) {
        const DayKey day = m_currentHour.day;
        rollDay(day, at, now);
    }
}

void OdometerEngine::recheckDay(std::optional<Calendar> calendar)
{
    assertCurrent(__func__);
    if (calendar)
        m_calendar = std::move(*calendar);
    m_nextBoundary = engine::kDistantPast;
    if (m_isRunning)
        advanceHour(m_time->now(), m_time->uptime());
}

void OdometerEngine::beginGeneration()
{
    ++m_seedGeneration;
    m_currentSeeds = 0;
    m_seedStartedAt.reset();
}

void OdometerEngine::startFullSeedTask()
{
    std::set<DisplayKey> keys = engine::displayKeys(m_map);
    m_ledger.loading = keys;
    seedLater(m_seedGeneration, m_ledger.day, std::move(keys), true);
}

void OdometerEngine::rollDay(const DayKey& day, Duration at, Instant now)
{
    beginGeneration();
    queueSightings(day);
    requestWrite(ApplyReason::rollover, at);

    std::map<DayKey, Totals> totals;
    for (const DayTotal& entry : m_week)
        totals[entry.day] = entry.totals;
    Totals finished = m_ledger.base + m_ledger.counted;
    if (!finished.keyPresses && m_keyboardController.state().isCounting())
        finished.keyPresses = 0;
    totals[m_ledger.day] = finished;

    m_ledger = freshLedger(day);
    m_gridRetryAt.reset();
    m_week = weekDays(day, totals);
    startFullSeedTask();
    publishNow(at, now);
    decideWidget(Reason::dayRollover, at);
}

std::vector<DayTotal> OdometerEngine::weekDays(const DayKey& ending, const std::map<DayKey, Totals>& totals) const
{
    std::vector<DayTotal> week;
    for (int64_t offset = -6; offset <= 0; ++offset) {
        const std::optional<DayKey> day = offset == 0 ? std::optional(ending) : ending.adding(offset, m_calendar);
        if (!day)
            continue;
        const auto found = totals.find(*day);
        week.push_back(DayTotal { *day, found != totals.end() ? found->second : Totals::zero() });
    }
    return week;
}

void OdometerEngine::adoptReturnedFile(const std::map<DayKey, DisplayHeat>& fileGrids)
{
    // Whole-day grids replace the stored ones, so each grid about to be
    // written gets what the file held added; the reseed then reads today's
    // totals, the week, the lifetime and the clean grids from the file.
    DisplayGrids dirty = m_ledger.takeDirtyGrids();
    if (!dirty.empty()) {
        StoreDelta taken;
        taken.heat.emplace(m_ledger.day, std::move(dirty));
        m_unsent.merge(taken);
    }
    for (auto& [day, displays] : m_unsent.heat) {
        const auto fileDay = fileGrids.find(day);
        if (fileDay == fileGrids.end())
            continue;
        for (auto& [display, layers] : displays) {
            const auto fileDisplay = fileDay->second.find(display);
            if (fileDisplay == fileDay->second.end())
                continue;
            for (auto& [layer, grid] : layers) {
                const auto held = fileDisplay->second.find(layer);
                if (held == fileDisplay->second.end())
                    continue;
                HeatGrid whole = held->second;
                whole.merge(grid);
                grid = std::move(whole);
            }
        }
    }
    // Counts are saved again: the notice that they are lost at quit goes.
    m_reportedHealth.inMemory = false;
    reseed(UnsavedCounts::keep); // runs on as its own task
}

QCoro::Task<void> OdometerEngine::reseed(UnsavedCounts unsaved)
{
    assertCurrent(__func__);
    if (!m_isRunning)
        co_return;
    beginGeneration();
    if (unsaved == UnsavedCounts::discardAll) {
        m_accumulator = HourAccumulator();
        m_unsent = StoreDelta();
        m_requestedReason.reset();
        m_deferredWriteReason.reset();
        m_sessions = freshSessions();
    } else {
        StoreDelta delta = m_accumulator.take();
        DisplayGrids grids = m_ledger.takeDirtyGrids();
        if (!grids.empty())
            delta.heat.emplace(m_ledger.day, std::move(grids));
        m_unsent.merge(delta);
        if (unsaved == UnsavedCounts::discardKeyPresses)
            m_unsent.keyHours.clear();
    }
    DayLedger fresh = freshLedger(m_ledger.day);
    if (unsaved != UnsavedCounts::discardAll) {
        // Displays whose stored grids were not merged in yet keep what this
        // run counted on them; the new seed merges the stored grids in.
        for (const DisplayKey& display : m_ledger.dirty) {
            if (const auto grids = m_ledger.grids.find(display); grids != m_ledger.grids.end()) {
                fresh.grids.insert(*grids);
                fresh.dirty.insert(display);
            }
        }
    }
    m_ledger = std::move(fresh);
    m_gridRetryAt.reset();
    m_lastQueuedSighting.clear();
    queueSightings(std::nullopt);
    std::set<DisplayKey> keys = engine::displayKeys(m_map);
    m_ledger.loading = keys;
    const DayKey day = m_ledger.day;
    // Reads waiting for a write that was just dropped look again.
    resumeDrainWaiters();

    QCoro::Task<void> calibration = reloadCalibration();
    co_await std::move(calibration);
    QCoro::Task<void> seeding = seed(day, std::move(keys), true);
    co_await std::move(seeding);
    if (m_isRunning)
        publishNow(m_time->uptime(), m_time->now());
}

} // namespace stridelog
