/*
 * Flattens the stored records into rows of one number and one day each, so that later steps need
 * not know the separate record types.
 */
#include "StridelogFeatures/History/RecordsModel.h"

#include <algorithm>
#include <optional>

namespace stridelog {

namespace {

// Serves the records that have a `day` member; `figure` picks the number and is called only when
// the record is present.
template <class Record, class Figure>
RecordRow::Value dayValue(const std::optional<Record>& record, Figure figure)
{
    return record ? RecordRow::Value::record(figure(*record), record->day) : RecordRow::Value::none();
}

} // namespace

RecordsModel::RecordsModel(const Records& records, KeyboardAvailability keyboard)
{
    rows.reserve(allCases<RecordKind>().size());
    rows.emplace_back(RecordKind::longestDay,
        dayValue(records.longestDay, [](const DayTotal& day) { return day.totals.distanceM; }));
    // Counts become double because a row holds distances and counts in the same field.
    rows.emplace_back(RecordKind::mostClicks,
        dayValue(records.mostClicks, [](const DayTotal& day) { return double(day.totals.clicks.total()); }));
    rows.emplace_back(RecordKind::mostScroll,
        dayValue(records.mostScroll, [](const DayTotal& day) { return day.totals.scrollM; }));
    // Presence is tested before availability, so a record made earlier stays visible after
    // keyboard counting is turned off.
    rows.emplace_back(RecordKind::mostKeys,
        records.mostKeys ? RecordRow::Value::record(
                               double(records.mostKeys->totals.keyPresses.value_or(0)), records.mostKeys->day)
            : keyboard == KeyboardAvailability::on ? RecordRow::Value::none()
                                                   : RecordRow::Value::keysOff());
    rows.emplace_back(RecordKind::longestScrollSession,
        dayValue(records.longestScrollSession, [](const Records::ScrollSessionRecord& s) { return s.metres; }));
    // The best week names its day weekStart, so dayValue does not fit it.
    rows.emplace_back(RecordKind::bestWeek,
        records.bestWeek ? RecordRow::Value::record(records.bestWeek->metres, records.bestWeek->weekStart)
                         : RecordRow::Value::none());
}

// Searches from the front, so the first row wins if a kind occurs twice.
RecordRow::Value RecordsModel::value(RecordKind kind) const
{
    const auto found = std::find_if(rows.begin(), rows.end(), [kind](const RecordRow& row) { return row.kind == kind; });
    return found == rows.end() ? RecordRow::Value::none() : found->value;
}

} // namespace stridelog
