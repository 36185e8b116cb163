#pragma once
// The six display rows of the personal records (longest day, most clicks,
// most scroll, most keys, longest scroll session, best week), always all six
// and always in RecordKind order, which the History screen turns into record
// cards. Pure values; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Coding/RawValue.h"
#include "ActivityModel/Totals/Totals.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace stridelog {

// The order of the cases is the order of the rows everywhere.
enum class RecordKind { longestDay, mostClicks, mostScroll, mostKeys, longestScrollSession, bestWeek };

template <> struct RawValues<RecordKind> {
    static constexpr std::array<std::pair<RecordKind, const char*>, 6> table { {
        { RecordKind::longestDay, "longestDay" },
        { RecordKind::mostClicks, "mostClicks" },
        { RecordKind::mostScroll, "mostScroll" },
        { RecordKind::mostKeys, "mostKeys" },
        { RecordKind::longestScrollSession, "longestScrollSession" },
        { RecordKind::bestWeek, "bestWeek" },
    } };
};

struct RecordRow {
    // What one row shows: a figure with its day, nothing yet, or nothing
    // because keyboard counting is not on (the key-press row only).
    class Value {
    public:
        enum class Case { record, none, keysOff };

        // A distance in metres or a count, and its day (for the best week, the
        // week's first day).
        static Value record(double value, DayKey day) { return Value(Case::record, value, std::move(day)); }
        static Value none() { return Value(Case::none, 0, DayKey()); }
        static Value keysOff() { return Value(Case::keysOff, 0, DayKey()); }

        Case kind() const { return case_; }
        bool isRecord() const { return case_ == Case::record; }
        // 0 and the empty key unless a record.
        double value() const { return value_; }
        const DayKey& day() const { return day_; }

        // Case by case; two records when both the number and the day are equal.
        bool operator==(const Value&) const = default;

    private:
        Value(Case c, double value, DayKey day)
            : case_(c)
            , value_(value)
            , day_(std::move(day))
        {
        }
        Case case_;
        double value_;
        DayKey day_;
    };

    RecordKind kind = RecordKind::longestDay;
    Value value = Value::none();

    RecordRow(RecordKind kind, Value value)
        : kind(kind)
        , value(std::move(value))
    {
    }

    RecordKind id() const { return kind; }
    bool operator==(const RecordRow&) const = default;
};

struct RecordsModel {
    std::vector<RecordRow> rows;

    // Six rows, one per RecordKind in its order. An absent record shows as
    // none, except the key-press record, which shows keysOff unless keyboard
    // counting is on; a present key-press record shows whatever the current
    // availability.
    RecordsModel(const Records& records, KeyboardAvailability keyboard);

    // The value of the row of that kind; none when the rows lack it.
    RecordRow::Value value(RecordKind kind) const;

    bool operator==(const RecordsModel&) const = default;
};

} // namespace stridelog
