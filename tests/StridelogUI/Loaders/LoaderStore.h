#pragma once
// The store behind the loader tests: an in-memory store in UTC behind the
// recording store (which holds, fails and releases reads on command), with
// rows on 13 and 15 October 2026, and a clock at noon on the 15th.
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/InMemory/RecordingStore.h"
#include "StridelogFeatures/ScreenRows.h"
#include "StridelogUI/Loaders/LoaderFrame.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace stridelog::test {

class LoaderStore : public ::testing::Test {
protected:
    Calendar calendar { TimeZone::utc() };
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(dayKey("2026-01-01"), calendar);
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(memory);
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2026-10-15T12:00:00Z"), Duration());

    void SetUp() override
    {
        StoreDelta delta;
        delta.buckets = { bucket(hourAt("2026-10-15T09:10:00Z", calendar), 120, { 4, 1, 0 }, 3.5, 2),
            bucket(hourAt("2026-10-13T11:10:00Z", calendar), 500, { 9, 0, 0 }, 1.0, 1) };
        delta.keyHours = { keyHour(hourAt("2026-10-15T10:00:00Z", calendar), 950) };
        memory->applyNow(delta, ApplyReason::periodic);
        memory->resetReads();
    }

    LoaderContext context() const { return LoaderContext(store, time, calendar); }

    // Lets posted resumptions run until `done` holds (they are posted, never
    // timed, so this ends as soon as the events are in).
    template <class Done>
    static bool runUntil(Done done)
    {
        for (int round = 0; round < 10000 && !done(); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return done();
    }

    // A snapshot of the 15th whose day figures are `metres` with the hour
    // rows of its breakdown.
    LiveSnapshot snapshotOf(const char* iso, double metres) const
    {
        LiveSnapshot snapshot;
        snapshot.capturedAt = at(iso);
        const DayKey day(snapshot.capturedAt, calendar);
        snapshot.today = Totals(metres, { 7, 0, 0 }, 9.0, 3);
        snapshot.lifetime = Totals(metres + 620, { 16, 1, 0 }, 12.0, 4);
        snapshot.todayHours = DayBreakdown(day,
            { bucket(LocalHour::containing(snapshot.capturedAt, calendar), metres, { 7, 0, 0 }, 9.0, 3) }, {}, 4.0);
        return snapshot;
    }
};

} // namespace stridelog::test
