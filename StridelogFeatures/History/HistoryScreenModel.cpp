/*
 * Turns a history page and its record rows into finished texts, a chart and record cells. The
 * constructor stores its arguments first and then derives everything else from the stored page and
 * rows through one HistoryText, so units, calendar and locale agree across the screen. Free
 * helpers pick the form of the total and the summary line, while recordCells formats each record
 * in the metric that metricOf assigns to its kind. empty() sends a page without rows through the
 * same constructor.
 */
#include "StridelogFeatures/History/HistoryScreenModel.h"

#include "Platform/TimeZone.h"
#include "StridelogFeatures/Texts/CopyText.h"

#include <QHash>

namespace stridelog {

namespace {

std::optional<DistanceFormat::Parts> totalParts(const HistoryText& text, const HistoryModel& history)
{
    // Key presses that were never on give an absent total, not a 0 that would read as a measured
    // figure.
    if (!history.total() || history.keysNeverOn())
        return std::nullopt;
    // Distance and scroll split into number and unit; clicks and keys carry their whole text in
    // the first part and leave the unit empty.
    if (history.metric() == HistoryMetric::distance || history.metric() == HistoryMetric::scroll)
        return text.distanceParts(*history.total());
    return DistanceFormat::Parts { text.value(*history.total(), history.metric()), QString() };
}

std::optional<HistorySublineText> sublineText(const HistoryText& text, const HistoryModel& history)
{
    if (!history.subline())
        return std::nullopt;
    const HistorySubline& subline = *history.subline();
    switch (subline.kind()) {
    case HistorySubline::Kind::busiestHour:
        return HistorySublineText::busiestHour(text.hourText(subline.hour(), history.anchor()));
    case HistorySubline::Kind::dailyAverage:
        return HistorySublineText::dailyAverage(text.value(subline.average(), history.metric()));
    case HistorySubline::Kind::monthlyAverage:
        return HistorySublineText::monthlyAverage(text.value(subline.average(), history.metric()));
    case HistorySubline::Kind::keysSince: {
        const DayKey& day = subline.day();
        const std::optional<Instant> start = text.dayStart(day);
        // A day without a start instant falls back to the text of its key.
        return HistorySublineText::keysSince(start ? text.dayMonth(*start) : day.string());
    }
    }
    return std::nullopt;
}

// Chooses the formatting of a record's figure: a scroll session reads as scroll, a best week as
// distance.
HistoryMetric metricOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::mostClicks:
        return HistoryMetric::clicks;
    case RecordKind::mostKeys:
        return HistoryMetric::keys;
    case RecordKind::mostScroll:
    case RecordKind::longestScrollSession:
        return HistoryMetric::scroll;
    case RecordKind::longestDay:
    case RecordKind::bestWeek:
        return HistoryMetric::distance;
    }
    return HistoryMetric::distance;
}

} // namespace

// Indexes the rows by kind, then walks the kinds, so the cells follow the order of allCases
// whatever the order of the rows, and a kind without a row still gets a cell.
std::vector<HistoryRecordCell> HistoryText::recordCells(const RecordsModel& records) const
{
    // The first row of a kind wins.
    QHash<int, RecordRow::Value> byKind;
    for (const RecordRow& row : records.rows) {
        if (!byKind.contains(int(row.kind)))
            byKind.insert(int(row.kind), row.value);
    }
    std::vector<HistoryRecordCell> cells;
    for (const RecordKind kind : allCases<RecordKind>()) {
        const auto found = byKind.constFind(int(kind));
        // The end test has to come first, since an end iterator must not be dereferenced. Leaving
        // here also keeps the placeholder 0 and empty day of a non-record from being formatted as
        // a figure.
        if (found == byKind.constEnd() || found->kind() == RecordRow::Value::Case::none) {
            cells.emplace_back(kind, HistoryRecordCell::Value::none());
            continue;
        }
        if (found->kind() == RecordRow::Value::Case::keysOff) {
            cells.emplace_back(kind, HistoryRecordCell::Value::keysOff());
            continue;
        }
        const HistoryMetric metric = metricOf(kind);
        const bool isWeek = kind == RecordKind::bestWeek;
        const DayKey& day = found->day();
        const std::optional<Instant> start = dayStart(day);
        QString date = day.string();
        if (start)
            date = isWeek ? dayMonth(*start) : dayTitle(*start);
        cells.emplace_back(kind,
            HistoryRecordCell::Value::record(value(found->value(), metric), spokenValue(found->value(), metric),
                std::move(date), isWeek));
    }
    return cells;
}

HistoryScreenModel::HistoryScreenModel(HistoryModel history, RecordsModel records, DayKey today, Units units,
    const Calendar& calendar, const Locale& locale, std::optional<int64_t> currentHour)
    : history(std::move(history))
    , records(std::move(records))
    , today(std::move(today))
{
    const HistoryText text(units, calendar, locale);
    // The parameters history, records and today shadow the members and have been moved from, so
    // the body must reach the members through this.
    const HistoryModel& page = this->history;
    periodTitle = text.periodTitle(page.period(), page.anchor(), page.range());
    total = totalParts(text, page);
    // A present total implies that page.total() holds a value, which makes the dereference valid
    // and keeps both fields present or absent together.
    if (total)
        totalSpoken = text.spokenValue(*page.total(), page.metric());
    subline = sublineText(text, page);
    chart = text.chart(page, this->today, currentHour);
    recordCells = text.recordCells(this->records);
}

const HistoryScreenModel& HistoryScreenModel::empty()
{
    // A function-local static: built once, on first use, safely when first
    // reached from several threads at once.
    static const HistoryScreenModel model = [] {
        const Calendar utc(TimeZone::utc());
        // Instant 0 falls on 1970-01-01 in UTC; a zone west of it would give 1969-12-31.
        const DayKey epoch(Instant::fromUnix(0), utc);
        HistoryModel page = HistoryModel::build(HistoryPeriod::week, HistoryMetric::distance, epoch, epoch,
            KeyboardAvailability::off, epoch, {}, {}, {}, utc);
        return HistoryScreenModel(std::move(page), RecordsModel(Records::empty(), KeyboardAvailability::off), epoch,
            Units::metric, utc, CopyFormat::englishPOSIX(), std::nullopt);
    }();
    return model;
}

} // namespace stridelog
