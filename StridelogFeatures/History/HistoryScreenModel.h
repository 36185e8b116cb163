#pragma once
// The History screen's finished model: the title of the shown period, the
// period total as number and unit and for speech, the summary line, the bar
// chart and six personal-record cells, built from one history page and the
// record rows through one HistoryText context. empty() is the placeholder the
// window shows before its first load. Immutable; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/History/HistoryChartModel.h"
#include "StridelogFeatures/History/HistoryModel.h"
#include "StridelogFeatures/Texts/HistoryText.h"
#include "StridelogFeatures/History/RecordsModel.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class RecordsCache;
class StoreReading;

// The summary line as shown: the busiest hour's time, a daily or monthly
// average in the metric's unit, or the day key presses were first counted.
class HistorySublineText {
public:
    using Kind = HistorySubline::Kind;

    static HistorySublineText busiestHour(QString text) { return HistorySublineText(Kind::busiestHour, std::move(text)); }
    static HistorySublineText dailyAverage(QString text) { return HistorySublineText(Kind::dailyAverage, std::move(text)); }
    static HistorySublineText monthlyAverage(QString text)
    {
        return HistorySublineText(Kind::monthlyAverage, std::move(text));
    }
    static HistorySublineText keysSince(QString text) { return HistorySublineText(Kind::keysSince, std::move(text)); }

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }

    friend bool operator==(const HistorySublineText&, const HistorySublineText&) = default;

private:
    HistorySublineText(Kind kind, QString text)
        : kind_(kind)
        , text_(std::move(text))
    {
    }
    Kind kind_;
    QString text_;
};

// One personal-record card.
struct HistoryRecordCell {
    class Value {
    public:
        enum class Case { record, none, keysOff };

        // The value shown and spoken, the text of its day, and whether that
        // day is the first day of a best week.
        static Value record(QString text, HistorySpokenValue spoken, QString date, bool isWeek)
        {
            return Value(Case::record, std::move(text), std::move(spoken), std::move(date), isWeek);
        }
        static Value none() { return Value(Case::none, {}, HistorySpokenValue::count(0), {}, false); }
        // No key record can show because keyboard counting is off.
        static Value keysOff() { return Value(Case::keysOff, {}, HistorySpokenValue::count(0), {}, false); }

        Case kind() const { return case_; }
        bool isRecord() const { return case_ == Case::record; }
        const QString& text() const { return text_; }
        const HistorySpokenValue& spoken() const { return spoken_; }
        const QString& date() const { return date_; }
        bool isWeek() const { return isWeek_; }

        friend bool operator==(const Value&, const Value&) = default;

    private:
        Value(Case c, QString text, HistorySpokenValue spoken, QString date, bool isWeek)
            : case_(c)
            , text_(std::move(text))
            , spoken_(std::move(spoken))
            , date_(std::move(date))
            , isWeek_(isWeek)
        {
        }
        Case case_;
        QString text_;
        HistorySpokenValue spoken_;
        QString date_;
        bool isWeek_;
    };

    RecordKind kind = RecordKind::longestDay;
    Value value = Value::none();

    HistoryRecordCell(RecordKind kind, Value value)
        : kind(kind)
        , value(std::move(value))
    {
    }

    RecordKind id() const { return kind; }
    friend bool operator==(const HistoryRecordCell&, const HistoryRecordCell&) = default;
};

struct HistoryScreenModel {
    HistoryModel history; // the page the model was built from
    RecordsModel records; // the record rows the cells were built from
    DayKey today;
    QString periodTitle;
    // The period total as number and unit (the unit empty for counts); absent
    // without a total or when key presses were never on.
    std::optional<DistanceFormat::Parts> total;
    std::optional<HistorySpokenValue> totalSpoken; // absent exactly when total is
    std::optional<HistorySublineText> subline;
    HistoryChartModel chart;
    std::vector<HistoryRecordCell> recordCells; // six, in RecordKind order

    // Reads nothing but its arguments and cannot fail. `currentHour` is the
    // local hour (0-23) of the moment of the build, when known.
    HistoryScreenModel(HistoryModel history, RecordsModel records, DayKey today, Units units,
        const Calendar& calendar, const Locale& locale, std::optional<int64_t> currentHour);

    // The placeholder before the first load: the week of 1970-01-01 (as today
    // and first tracked day) in UTC, distance, no rows, keyboard off, metric,
    // en_US_POSIX. Built once, on first use, and shared.
    static const HistoryScreenModel& empty();

    // The model of freshly read rows, without any live snapshot, in one call:
    // the reads of HistoryRows::load, one after another; the first failing
    // read's error ends the load. `store` and `recordsCache` must outlive it.
    static QCoro::Task<HistoryScreenModel> load(StoreReading& store, RecordsCache* recordsCache,
        std::optional<int64_t> currentHour, HistoryPeriod period, HistoryMetric metric, DayKey anchor, DayKey today,
        KeyboardAvailability keyboard, Units units, Calendar calendar, Locale locale);

    HistoryPeriod period() const { return history.period(); }
    HistoryMetric metric() const { return history.metric(); }
    // Today lies within the page's range (either end included).
    bool showsCurrentPeriod() const { return history.range().lower <= today && today <= history.range().upper; }

    friend bool operator==(const HistoryScreenModel&, const HistoryScreenModel&) = default;
};

} // namespace stridelog
