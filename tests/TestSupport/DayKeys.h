#pragma once
// Day and month keys from literal test text. A typo in a test's own data
// fails that test instead of silently using another day or month.
#include "ActivityModel/Calendar/CalendarKeys.h"

#include <gtest/gtest.h>

namespace stridelog::test {

inline DayKey day(const char* text)
{
    const std::optional<DayKey> key = DayKey::fromString(QString::fromUtf8(text));
    if (!key)
        ADD_FAILURE() << "not a day key in test: " << text;
    return key.value_or(DayKey());
}

// The same, under the name the store and screen tests use.
inline DayKey dayKey(const char* text)
{
    return day(text);
}

inline MonthKey month(const char* text)
{
    const std::optional<MonthKey> key = MonthKey::fromString(QString::fromUtf8(text));
    if (!key)
        ADD_FAILURE() << "not a month key in test: " << text;
    return key.value_or(MonthKey());
}

} // namespace stridelog::test

namespace stridelog::test::shared {

// The day most screen tests stand on: Thursday 15 October 2026.
inline const DayKey today = *DayKey::fromString(QStringLiteral("2026-10-15"));

} // namespace stridelog::test::shared
