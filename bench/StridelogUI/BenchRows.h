#pragma once
// Stored rows and a clock the main window's benchmarks share: noon UTC on
// 15 October 2026 and a year and a fortnight of days before it, each with a
// few hours on two displays.
#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"

#include <memory>
#include <random>

namespace stridelog::bench {

inline const Calendar utc { TimeZone::utc() };
inline const Instant noon = *utc.date(DateComponents { .year = 2026, .month = 10, .day = 15, .hour = 12 });

// A fixed clock.
class Clock final : public TimeSource {
public:
    Instant now() const override { return noon; }
    Duration uptime() const override { return Duration(); }
};

// A year of days, each with a few hours on two displays.
inline std::shared_ptr<InMemoryStore> yearOfRows()
{
    auto store = std::make_shared<InMemoryStore>(*DayKey::fromString(u"2025-10-01"), utc);
    StoreDelta delta;
    std::mt19937 random(7);
    for (int day = 0; day < 380; ++day) {
        for (int hour : { 9, 11, 14, 16 }) {
            const Instant at = noon - double(day) * 86400.0 + double(hour - 12) * 3600.0;
            for (const char* display : { "uuid:A", "uuid:B" }) {
                HourBucket row;
                row.hour = LocalHour::containing(at, utc);
                row.display = DisplayKey(QString::fromLatin1(display));
                row.distanceM = double(random() % 400);
                row.clicks = ClickTotals { int64_t(random() % 90), 3, 1 };
                row.scrollM = double(random() % 20);
                row.scrollSessions = 2;
                delta.buckets.push_back(row);
            }
        }
    }
    store->applyNow(delta, ApplyReason::periodic);
    return store;
}

} // namespace stridelog::bench
