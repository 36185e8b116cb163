#pragma once
// The formatting context of every History text: the user's units, calendar
// (with its zone) and locale, so one value reads the same wherever it shows.
// It words the period titles, totals, averages and record values, day and
// month texts, the time of an hour, the chart's bar labels and their spoken
// names, and builds the chart and the record cells. Every word and digit comes
// from the locale data (ICU), not from the string catalogue. A malformed day
// key never fails a text: it falls back to the key's own text, an empty label,
// the year number or "<hour>:00". Immutable; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/History/HistoryModel.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {

struct HistoryChartModel;
struct HistoryChartTick;
struct HistoryRecordCell;
struct RecordsModel;

// A value for speech: a distance already worded ("1.2 kilometers"), or a
// whole count that the screen words itself.
class HistorySpokenValue {
public:
    enum class Kind { distance, count };

    static HistorySpokenValue distance(QString text) { return HistorySpokenValue(Kind::distance, std::move(text), 0); }
    static HistorySpokenValue count(int64_t value) { return HistorySpokenValue(Kind::count, QString(), value); }

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; } // distance
    int64_t countValue() const { return count_; } // count

    friend bool operator==(const HistorySpokenValue&, const HistorySpokenValue&) = default;

private:
    HistorySpokenValue(Kind kind, QString text, int64_t count)
        : kind_(kind)
        , text_(std::move(text))
        , count_(count)
    {
    }
    Kind kind_;
    QString text_;
    int64_t count_;
};

class HistoryText {
public:
    HistoryText(Units units, Calendar calendar, Locale locale);

    Units units() const { return units_; }
    const Calendar& calendar() const { return calendar_; }
    const Locale& locale() const { return locale_; }

    // The base date format: the instant with only the fields of the skeleton
    // ("EEEEMMMMd"), in the locale's order, in the calendar's zone; empty for
    // an instant that is not finite.
    QString dateStyle(Instant instant, const char* fields) const;
    // Weekday, day and month, wide ("Thursday, October 15").
    QString dayTitle(Instant instant) const;
    // Month (wide) and year ("October 2026").
    QString monthTitle(Instant instant) const;
    // Day and month (wide), no weekday ("October 15").
    QString dayMonth(Instant instant) const;

    // The title of the shown period: the day, the week's first and last day,
    // the month with its year, the year.
    QString periodTitle(HistoryPeriod period, const DayKey& anchor, const DayRange& range) const;
    // The time of the start of the hour (clamped to 0-23) on the day; the
    // unclamped hour followed by ":00" for a day that forms no date.
    QString hourText(int64_t hour, const DayKey& day) const;

    // A value in the metric's base unit as shown: a grouped whole count
    // (halves away from zero, never below 0) or a total distance.
    QString value(double value, HistoryMetric metric) const;
    // A distance as value() shows it, number and unit apart.
    DistanceFormat::Parts distanceParts(double metres) const;
    HistorySpokenValue spokenValue(double value, HistoryMetric metric) const;
    // Whole metres or feet below 1000 of them, else kilometres or miles cut
    // to one decimal, the unit written out ("999 meters", "1.2 kilometers").
    QString spokenDistance(double metres) const;

    // The short label under a bar, often empty: hours 0, 6, 12 and 18; the
    // weekday of each day, or in a month only days 1, 7, 14, 21 and 28 (by
    // index); the month's narrow letter.
    QString barLabel(const HistoryBar::Slot& slot, int64_t index, HistoryPeriod period, const DayKey& anchor) const;
    // The full name of the bar's slot for speech.
    QString spokenBarLabel(const HistoryBar::Slot& slot, const DayKey& anchor) const;

    // The chart of a page: bars with labels and spoken values, future slots
    // at 0, the busiest bar, the value-axis ticks and the distance unit.
    // `currentHour` is the local hour of today, when known.
    HistoryChartModel chart(const HistoryModel& history, const DayKey& today, std::optional<int64_t> currentHour) const;
    // Value-axis ticks for the greatest bar value, first tick 0.
    std::vector<HistoryChartTick> ticks(HistoryMetric metric, double maximum) const;
    // Long unit name and metres per display unit; empty and 1 for counts.
    std::pair<QString, double> unit(HistoryMetric metric, double maximum) const;
    // Short unit text and metres per display unit of the distance scale.
    std::pair<QString, double> scale(double maximum) const;

    // Six record cells, one per RecordKind in its order (the first row of a
    // kind counts): the value shown and spoken in the kind's metric and the
    // day (a best week's first day without its weekday).
    std::vector<HistoryRecordCell> recordCells(const RecordsModel& records) const;

    // The day's first instant in the calendar; none for a key that forms no date.
    std::optional<Instant> dayStart(const DayKey& day) const;

private:
    // The instant at hour:00:00 of the day (a skipped hour moves forward).
    std::optional<Instant> hourStart(int64_t hour, const DayKey& day) const;

    Units units_;
    Calendar calendar_;
    Locale locale_;
};

} // namespace stridelog
