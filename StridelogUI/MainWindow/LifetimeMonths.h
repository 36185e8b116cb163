#pragma once
// The "Distance by month" bars of the Lifetime screen: one bar per calendar
// month from the first month shown through today's month, each with the
// month's abbreviated name and the pointer distance of that month. At most a
// given number of months (the lifetime loader asks for 8), never starting
// before the month of the first tracked day. Plain data: built from day
// totals the caller read, it reads no clock, store or setting. Any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Totals/Totals.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class Calendar;
class Locale;

class LifetimeMonths {
public:
    struct Bar {
        int id = 0; // 0 for the oldest month, counting up
        // The month abbreviated in the locale ("Oct"); its "YYYY-MM" key when
        // the month forms no date.
        QString label;
        double metres = 0;
        bool operator==(const Bar&) const = default;
    };

    struct Month {
        int64_t year = 0;
        int64_t month = 1; // 1-12
        // "%04d-%02d": the month key of the days in it.
        QString key() const;
        auto operator<=>(const Month&) const = default;
    };

    std::vector<Bar> bars; // oldest first, today's month last

    // No bars: what the Lifetime page holds before the first load.
    LifetimeMonths() = default;
    // Bars from day totals (any order, any days): each day adds its distance
    // to the month of its key's first seven characters; months without a day
    // are 0. A month count below 1 counts as 1. `since` is the first tracked
    // day; one that sorts after today (the clock was set back) is ignored.
    LifetimeMonths(const std::vector<DayTotal>& days, const DayKey& today, const std::optional<DayKey>& since,
        const Calendar& calendar, const Locale& locale, int64_t months);

    // The shared value without bars.
    static const LifetimeMonths& empty();

    // The first month shown: `months` back from today's month counting
    // today's, or the first tracked day's month when that is later.
    static Month monthSpan(const DayKey& today, const std::optional<DayKey>& since, int64_t months);
    // The days to read so that every bar can be filled: from the first day of
    // the first month shown (today when that is earlier or forms no key)
    // through today.
    static DayRange dayRange(const DayKey& today, const std::optional<DayKey>& since, int64_t months);

    bool operator==(const LifetimeMonths&) const = default;
};

} // namespace stridelog
