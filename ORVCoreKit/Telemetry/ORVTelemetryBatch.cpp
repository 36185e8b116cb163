/*
 * Turns stored day records into the body of one upload and then into its wire JSON. The
 * constructor sorts and trims the records, then walks them from oldest to newest, splitting every
 * kept day into totals, events and spans and noting up to which day nothing was left out. toJSON()
 * reads the filled lists and leaves completeThrough out, as that value tells the sender what it
 * may prune and isn't part of the body.
 */
#include "ORVCoreKit/Telemetry/ORVTelemetryBatch.h"
#include "ORVCoreKit/Json/ORVJsonStrings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orv {

namespace {

using json = nlohmann::json;
using jsonstrings::ss;

json strings(const QMap<QString, QString>& map)
{
    // Starts as an object, since a default json value is null: an empty map goes out as {} rather
    // than null.
    json out = json::object();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out[ss(it.key())] = ss(it.value());
    return out;
}

} // namespace

ORVTelemetryBatch::ORVTelemetryBatch(const QString& id, QList<ORVDayRecord> records)
    : installId(id)
{
    // Days compare as text, and the trimming and the walk below need them in rising order; records
    // of the same day keep their given order.
    std::stable_sort(records.begin(), records.end(), [](const ORVDayRecord& a, const ORVDayRecord& b) { return a.day < b.day; });
    // Only the latest days travel: a backlog longer than a batch holds loses
    // its oldest days (an accepted upload prunes them with the rest), never
    // the newest day with its events and performance figures.
    if (records.size() > kMaxDays)
        records.remove(0, records.size() - kMaxDays);

    // Stays true until a day after the first loses something to a cap. With 700 events on the
    // first day and 400 on the second, the second gets 300 in; completeThrough then stays at the
    // first day, even if a third day has nothing to lose.
    bool whole = true;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const ORVDayRecord& r = records[i];
        // Totals above their cap are cut to it here, while the event and span counts below are
        // copied as they are.
        days.push_back({ r.day, r.appVersion, r.build, r.channel, r.os, r.arch, std::min(r.sessions, ORVEventCount::kMaxCount),
            std::min(r.crashedSessions, ORVEventCount::kMaxCount), std::min(r.hangs, ORVEventCount::kMaxCount),
            std::min(r.activeMinutes, ORVDayRecord::kMaxActiveMinutes), r.metrics, r.dimensions, r.lists });
        bool carried = true;
        for (const ORVEventCount& e : r.events) {
            if (events.size() < kMaxEvents)
                events.push_back({ r.day, e.name, e.props, e.count });
            else
                carried = false;
        }
        for (const ORVSpanHistogram& h : r.spans) {
            if (performance.size() < kMaxSpans)
                performance.push_back({ r.day, h.name, h.count, h.sumMs, h.buckets });
            else
                carried = false;
        }
        // The first day counts as carried even when it alone overflows a
        // cap: no batch could ever hold more of it, and holding it back
        // would stop every later day from completing.
        if (whole && (carried || i == 0))
            completeThrough = r.day;
        else
            whole = false;
    }
}

nlohmann::json ORVTelemetryBatch::toJSON() const
{
    json d = json::array();
    for (const Day& day : days) {
        json metrics = json::object();
        for (auto it = day.metrics.constBegin(); it != day.metrics.constEnd(); ++it)
            metrics[ss(it.key())] = it.value();
        json lists = json::object();
        for (auto it = day.lists.constBegin(); it != day.lists.constEnd(); ++it) {
            json items = json::array();
            for (const auto& item : it.value())
                items.push_back(strings(item));
            lists[ss(it.key())] = std::move(items);
        }
        // Every inner pair starts with a string, which makes the library read the outer braces as
        // an object, not an array.
        d.push_back(json { { "day", ss(day.day) }, { "app_version", ss(day.appVersion) }, { "build", day.build },
            { "channel", ss(day.channel) }, { "os", ss(day.os) }, { "arch", ss(day.arch) }, { "sessions", day.sessions },
            { "crashed_sessions", day.crashedSessions }, { "hangs", day.hangs }, { "active_minutes", day.activeMinutes },
            { "metrics", metrics }, { "dimensions", strings(day.dimensions) }, { "lists", lists } });
    }
    json e = json::array();
    for (const Event& event : events)
        e.push_back(json { { "day", ss(event.day) }, { "name", ss(event.name) }, { "props", strings(event.props) }, { "count", event.count } });
    json p = json::array();
    for (const Span& span : performance) {
        json buckets = json::array();
        for (qint64 n : span.buckets)
            buckets.push_back(n);
        p.push_back(json { { "day", ss(span.day) }, { "name", ss(span.name) }, { "count", span.count }, { "sum_ms", span.sumMs },
            { "buckets", buckets } });
    }
    return json { { "schema", schema }, { "install_id", ss(installId) }, { "days", d }, { "events", e }, { "performance", p } };
}

} // namespace orv
