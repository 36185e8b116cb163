#pragma once
// A store holding History rows on two days (13 and 15 October 2026, in UTC)
// behind the recording store, so a load test sees which reads it made and can
// make any of them fail.
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/InMemory/RecordingStore.h"
#include "ScreenRows.h"

#include <gtest/gtest.h>

#include <memory>

namespace stridelog::test {

class HistoryStoreFixture : public ::testing::Test {
protected:
    const Calendar storeCalendar { TimeZone::utc() };
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(dayKey("2026-01-01"), storeCalendar);
    RecordingStore store { memory };

    void SetUp() override
    {
        StoreDelta delta;
        delta.buckets = { bucket(hourAt("2026-10-15T09:10:00Z", storeCalendar), 120, { 4, 1, 0 }),
            bucket(hourAt("2026-10-13T11:10:00Z", storeCalendar), 500, { 9, 0, 0 }) };
        delta.keyHours = { keyHour(hourAt("2026-10-15T10:00:00Z", storeCalendar), 950) };
        memory->applyNow(delta, ApplyReason::periodic);
        memory->resetReads();
    }
};

} // namespace stridelog::test
