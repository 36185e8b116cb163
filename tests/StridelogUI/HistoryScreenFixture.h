#pragma once
// The day the History and Heat Map page tests stand on, and the History page's
// model built from generated history on that day.
#include "StridelogUI/HistoryScreen/HistoryScreenText.h"
#include "StridelogUI/Render/HistoryFixtures.h"
#include "StridelogUI/Render/UIFixtures.h"

#include "TestSupport/DayKeys.h"

#include <optional>

namespace stridelog::uitest {

using test::shared::today;

// The page for `period` and `metric` on `today`, showing the period that
// holds `anchor` (today's by default).
inline HistoryScreenModel historyScreen(HistoryPeriod period, HistoryMetric metric, bool keysOn = true,
    KeyboardAvailability keyboard = KeyboardAvailability::on, std::optional<DayKey> anchor = std::nullopt)
{
    const Calendar& calendar = FixtureCalendar::calendar();
    const HistoryFixtures data = HistoryFixtures::make(today, calendar, keysOn, false);
    const HistoryModel history = HistoryModel::build(period, metric, anchor.value_or(today), today, keyboard,
        data.trackingSince, data.buckets, {}, data.days, calendar);
    return HistoryScreenModel(history, RecordsModel(data.records, keyboard), today, Units::metric, calendar,
        Locale(QStringLiteral("en_US")), 16);
}

} // namespace stridelog::uitest
