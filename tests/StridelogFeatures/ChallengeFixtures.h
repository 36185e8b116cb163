#pragma once
// Keys, totals and evaluation inputs from literal test text, shared by the
// challenge tests.
#include "StridelogFeatures/Challenges/ChallengeEngine.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

namespace stridelog::test {

inline MonthKey monthKey(const char* text)
{
    const std::optional<MonthKey> key = MonthKey::fromString(QString::fromLatin1(text));
    if (!key)
        ADD_FAILURE() << "bad month key in test: " << text;
    return key.value_or(MonthKey());
}

inline Totals metres(double distanceM)
{
    return Totals(distanceM, ClickTotals::zero(), 0, 0);
}

inline Totals clicks(int64_t left, int64_t right = 0, int64_t other = 0)
{
    return Totals(0, ClickTotals { left, right, other }, 0, 0);
}

inline Totals scrolled(double scrollM)
{
    return Totals(0, ClickTotals::zero(), scrollM, 1);
}

inline DayTotal dayTotal(const char* day, Totals totals)
{
    return { dayKey(day), totals };
}

// A month evaluated at `now` in UTC, counting since `since` (tracking and
// challenges alike), keys not counted.
inline ChallengeInputs inputsFor(const char* month, const char* now, const char* since,
    std::vector<DayTotal> stored = {}, const Calendar& calendar = Calendar(TimeZone::utc()))
{
    ChallengeInputs inputs;
    inputs.month = monthKey(month);
    inputs.storedDays = std::move(stored);
    inputs.now = at(now);
    inputs.calendar = calendar;
    inputs.trackingSince = dayKey(since);
    inputs.challengesSince = dayKey(since);
    return inputs;
}

} // namespace stridelog::test
