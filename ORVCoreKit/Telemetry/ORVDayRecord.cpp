/*
 * Collects usage counts in day records, merges several records into one and converts them to and
 * from JSON. Counting finds an existing entry or appends one, and sums stop at the limits of
 * qint64 instead of wrapping. Decoding goes through small typed readers that throw
 * ORVDecodingError at the first missing member or wrong type, so a caller gets a complete object
 * or an exception. The toJSON and fromJSON of a type name the same members and have to change
 * together.
 */
#include "ORVCoreKit/Telemetry/ORVDayRecord.h"

#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Json/ORVJsonStrings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace orv {

namespace {

using json = nlohmann::json;

using jsonstrings::qs;
using jsonstrings::ss;

// The base of the keyed readers. It returns a reference into the caller's document, which must
// outlive the result.
const json& required(const json& object, const char* key)
{
    if (!object.is_object())
        throw ORVDecodingError("Expected an object.");
    auto it = object.find(key);
    if (it == object.end())
        throw ORVDecodingError(std::string("Missing key ") + key);
    return *it;
}

qint64 integer(const json& value)
{
    // The unsigned case comes first because is_number_integer() is true for unsigned values as
    // well. A value above the qint64 maximum is clamped to it instead of turning negative. A
    // number with a fraction part, even 3.0, is a float and throws.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                   : static_cast<qint64>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    throw ORVDecodingError("Expected an integer.");
}

qint64 integer(const json& object, const char* key) { return integer(required(object, key)); }

QString string(const json& value)
{
    if (!value.is_string())
        throw ORVDecodingError("Expected a string.");
    return qs(value.get_ref<const std::string&>());
}

QString string(const json& object, const char* key) { return string(required(object, key)); }

const json& objectAt(const json& object, const char* key)
{
    const json& value = required(object, key);
    if (!value.is_object())
        throw ORVDecodingError(std::string("Expected an object at ") + key);
    return value;
}

const json& arrayAt(const json& object, const char* key)
{
    const json& value = required(object, key);
    if (!value.is_array())
        throw ORVDecodingError(std::string("Expected an array at ") + key);
    return value;
}

// A single value that is not a string rejects the whole map.
QMap<QString, QString> stringMap(const json& value)
{
    if (!value.is_object())
        throw ORVDecodingError("Expected an object of strings.");
    QMap<QString, QString> out;
    for (auto it = value.begin(); it != value.end(); ++it)
        out.insert(qs(it.key()), string(it.value()));
    return out;
}

json toJSON(const QMap<QString, QString>& map)
{
    // Starts as an object so that an empty map is written as {}. A default json value is null,
    // which stringMap would refuse on reading.
    json out = json::object();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out[ss(it.key())] = ss(it.value());
    return out;
}

// 2.5 becomes 3 and -2.5 becomes -3.
qint64 roundedHalfAway(double value)
{
    const double r = std::round(value); // halves away from zero
    // Converting a double outside the qint64 range is undefined, so values near the limit (about
    // 9.22e18) are caught first. The negated comparisons also catch NaN, which fails every
    // comparison: it gives 0, as huge negative values do, while positive infinity gives the
    // maximum.
    if (!(r < 9.2e18) || !(r > -9.2e18))
        return r > 0 ? std::numeric_limits<qint64>::max() : 0;
    return static_cast<qint64>(r);
}

} // namespace

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 out;
    // A sum can only overflow when both numbers have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

// Keeps at most the first two parts: "14.5.1" gives "14.5", and "14" stays "14".
QString shortOSVersion(const QString& os)
{
    QStringList parts = os.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return parts.mid(0, 2).join(QLatin1Char('.'));
}

// The whole text must be a decimal number: "120" gives 120, while "120b" or an empty text gives 0.
qint64 buildNumber(const QString& build)
{
    bool ok = false;
    const qint64 n = build.toLongLong(&ok, 10);
    return ok ? n : 0;
}

// Checks the form YYYY-MM-DD with month 1 to 12 and day 1 to 31, not the calendar, so "2024-02-31"
// passes. Measuring UTF-8 bytes keeps out digits of other scripts, which take more than one byte
// each.
bool ORVDay::isValidKey(const QString& key)
{
    const QByteArray bytes = key.toUtf8();
    if (bytes.size() != 10 || bytes[4] != '-' || bytes[7] != '-')
        return false;
    for (int i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
    }
    const int month = (bytes[5] - '0') * 10 + (bytes[6] - '0');
    const int day = (bytes[8] - '0') * 10 + (bytes[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// --- ORVSpanHistogram -------------------------------------------------------

int ORVSpanHistogram::bucket(double milliseconds)
{
    // Written as a negation because NaN fails every comparison and would slip past `milliseconds <
    // 1`.
    if (!(milliseconds >= 1))
        return 0; // below 1, negative or not a number
    // Infinity has to leave before the logarithm, since its result could not be converted to int.
    if (std::isinf(milliseconds))
        return kBucketCount - 1;
    // Buckets double in width: bucket i holds values from 2^(i-1) up to, but not including, 2^i.
    // For 5 ms, log2 is about 2.32, floor gives 2 and the bucket is 3, which spans 4 to 8. The
    // last bucket takes everything longer.
    return std::min(static_cast<int>(std::floor(std::log2(milliseconds))) + 1, kBucketCount - 1);
}

void ORVSpanHistogram::add(double milliseconds)
{
    // Lists read from a file can have any length. Resizing pads with zeros or cuts the end, so the
    // index below is always in range.
    if (buckets.size() != kBucketCount)
        buckets.resize(kBucketCount, 0); // a damaged file's list
    const int index = bucket(milliseconds);
    const double value = milliseconds >= 0 ? milliseconds : 0; // NaN and negatives count as 0
    buckets[index] = saturatingAdd(buckets[index], 1);
    count = saturatingAdd(count, 1);
    sumMs = saturatingAdd(sumMs, roundedHalfAway(value));
}

// Adds bucket by bucket over the positions both lists have, so lists of unequal length are never
// read past their end; this histogram's list keeps its length.
void ORVSpanHistogram::merge(const ORVSpanHistogram& other)
{
    count = saturatingAdd(count, other.count);
    sumMs = saturatingAdd(sumMs, other.sumMs);
    const qsizetype shared = std::min(buckets.size(), other.buckets.size());
    for (qsizetype i = 0; i < shared; ++i)
        buckets[i] = saturatingAdd(buckets[i], other.buckets[i]);
}

nlohmann::json ORVSpanHistogram::toJSON() const
{
    json b = json::array();
    for (qint64 n : buckets)
        b.push_back(n);
    return json { { "name", ss(name) }, { "count", count }, { "sumMs", sumMs }, { "buckets", b } };
}

ORVSpanHistogram ORVSpanHistogram::fromJSON(const nlohmann::json& value)
{
    ORVSpanHistogram h;
    h.name = string(value, "name");
    h.count = integer(value, "count");
    h.sumMs = integer(value, "sumMs");
    // Drops whatever a new histogram starts with, so the list holds exactly the file's entries.
    // Their number is not checked here; add() corrects it before it writes.
    h.buckets.clear();
    for (const auto& n : arrayAt(value, "buckets"))
        h.buckets.push_back(integer(n));
    return h;
}

// --- ORVEventCount ----------------------------------------------------------

nlohmann::json ORVEventCount::toJSON() const
{
    // The orv:: prefix is needed: inside this method the plain name toJSON finds the member and
    // hides the helper for maps.
    return json { { "name", ss(name) }, { "props", orv::toJSON(props) }, { "count", count } };
}

ORVEventCount ORVEventCount::fromJSON(const nlohmann::json& value)
{
    return { string(value, "name"), stringMap(objectAt(value, "props")), integer(value, "count") };
}

// --- ORVDayRecord -----------------------------------------------------------

void ORVDayRecord::countEvent(const QString& name, const QMap<QString, QString>& properties, qint64 by)
{
    // An entry is identified by name and properties together, so the same event with other
    // properties is counted separately.
    for (ORVEventCount& entry : events) {
        if (entry.name == name && entry.props == properties) {
            // The saturating sum comes first, so the cap is applied to a value that has not
            // wrapped.
            entry.count = std::min(saturatingAdd(entry.count, by), ORVEventCount::kMaxCount);
            return;
        }
    }
    events.push_back({ name, properties, std::min(by, ORVEventCount::kMaxCount) });
}

void ORVDayRecord::addSpanSample(const QString& name, double milliseconds)
{
    for (ORVSpanHistogram& histogram : spans) {
        if (histogram.name == name) {
            histogram.add(milliseconds);
            return;
        }
    }
    // No histogram has this name yet. Searching first keeps one per name, which merged() relies on
    // when it stops at the first match.
    ORVSpanHistogram histogram;
    histogram.name = name;
    histogram.add(milliseconds);
    spans.push_back(std::move(histogram));
}

// Starts from a copy of the base, or of the first record when there is no base, and adds the other
// records to it. Day, version, build, channel, OS and architecture stay those of the starting
// record. A base that equals no record in the list is kept and every record is added to it.
std::optional<ORVDayRecord> ORVDayRecord::merged(const QList<ORVDayRecord>& records, const std::optional<ORVDayRecord>& base)
{
    if (!base && records.isEmpty())
        return std::nullopt;
    const ORVDayRecord& original = base ? *base : records.first();
    ORVDayRecord result = original;
    // The base itself is in the list once and is skipped once; another
    // process whose counts happen to be identical still adds its own.
    bool baseSkipped = false;
    for (const ORVDayRecord& r : records) {
        if (!baseSkipped && r == original) {
            baseSkipped = true;
            continue;
        }
        result.sessions = saturatingAdd(result.sessions, r.sessions);
        result.crashedSessions = saturatingAdd(result.crashedSessions, r.crashedSessions);
        result.hangs = saturatingAdd(result.hangs, r.hangs);
        // Takes the larger value where the counters around it add up: two processes with 30 and 45
        // active minutes give 45, so time in which both were active is not counted twice.
        result.activeMinutes = std::max(result.activeMinutes, r.activeMinutes);
        for (auto it = r.metrics.constBegin(); it != r.metrics.constEnd(); ++it)
            result.metrics[it.key()] = saturatingAdd(result.metrics.value(it.key(), 0), it.value());
        // For dimensions, and for lists below, the value already present wins: first the starting
        // record's, then that of the earliest record holding the key.
        for (auto it = r.dimensions.constBegin(); it != r.dimensions.constEnd(); ++it) {
            if (!result.dimensions.contains(it.key()))
                result.dimensions.insert(it.key(), it.value());
        }
        for (auto it = r.lists.constBegin(); it != r.lists.constEnd(); ++it) {
            if (!result.lists.contains(it.key()))
                result.lists.insert(it.key(), it.value());
        }
        for (const ORVEventCount& entry : r.events) {
            bool found = false;
            for (ORVEventCount& own : result.events) {
                if (own.name == entry.name && own.props == entry.props) {
                    own.count = std::min(saturatingAdd(own.count, entry.count), ORVEventCount::kMaxCount);
                    found = true;
                    break;
                }
            }
            if (!found) {
                ORVEventCount copy = entry;
                // A count that came from a file may exceed the cap, so a newly taken entry is
                // limited just as a summed one is.
                copy.count = std::min(copy.count, ORVEventCount::kMaxCount);
                result.events.push_back(std::move(copy));
            }
        }
        for (const ORVSpanHistogram& histogram : r.spans) {
            bool found = false;
            for (ORVSpanHistogram& own : result.spans) {
                if (own.name == histogram.name) {
                    own.merge(histogram);
                    found = true;
                    break;
                }
            }
            if (!found)
                result.spans.push_back(histogram);
        }
    }
    // Applied after the loop, so the starting record's own value is limited too, even when nothing
    // was merged into it.
    result.activeMinutes = std::min(result.activeMinutes, kMaxActiveMinutes);
    return result;
}

nlohmann::json ORVDayRecord::toJSON() const
{
    json m = json::object();
    for (auto it = metrics.constBegin(); it != metrics.constEnd(); ++it)
        m[ss(it.key())] = it.value();
    json l = json::object();
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        // Each list is an array of string maps; one without items is still written as [], because
        // fromJSON insists on an array.
        json items = json::array();
        for (const auto& item : it.value())
            items.push_back(orv::toJSON(item));
        l[ss(it.key())] = std::move(items);
    }
    json e = json::array();
    for (const auto& entry : events)
        e.push_back(entry.toJSON());
    json s = json::array();
    for (const auto& histogram : spans)
        s.push_back(histogram.toJSON());
    // fromJSON requires each of these members, so leaving one out or renaming it here alone makes
    // the written record unreadable.
    return json { { "day", ss(day) }, { "appVersion", ss(appVersion) }, { "build", build }, { "channel", ss(channel) },
        { "os", ss(os) }, { "arch", ss(arch) }, { "sessions", sessions }, { "crashedSessions", crashedSessions },
        { "hangs", hangs }, { "activeMinutes", activeMinutes }, { "metrics", m }, { "dimensions", orv::toJSON(dimensions) },
        { "lists", l }, { "events", e }, { "spans", s } };
}

ORVDayRecord ORVDayRecord::fromJSON(const nlohmann::json& value)
{
    ORVDayRecord r;
    r.day = string(value, "day");
    r.appVersion = string(value, "appVersion");
    r.build = integer(value, "build");
    r.channel = string(value, "channel");
    r.os = string(value, "os");
    r.arch = string(value, "arch");
    r.sessions = integer(value, "sessions");
    r.crashedSessions = integer(value, "crashedSessions");
    r.hangs = integer(value, "hangs");
    r.activeMinutes = integer(value, "activeMinutes");
    const json& m = objectAt(value, "metrics");
    for (auto it = m.begin(); it != m.end(); ++it)
        r.metrics.insert(qs(it.key()), integer(it.value()));
    r.dimensions = stringMap(objectAt(value, "dimensions"));
    const json& l = objectAt(value, "lists");
    for (auto it = l.begin(); it != l.end(); ++it) {
        // Iterating would not fail on its own: nlohmann walks an object's values, treats a plain
        // value as a single element and null as none. Without this test, {} would pass as an empty
        // list.
        if (!it->is_array())
            throw ORVDecodingError("Expected a list of items.");
        QList<QMap<QString, QString>> items;
        for (const auto& item : *it)
            items.push_back(stringMap(item));
        r.lists.insert(qs(it.key()), std::move(items));
    }
    for (const auto& entry : arrayAt(value, "events"))
        r.events.push_back(ORVEventCount::fromJSON(entry));
    for (const auto& histogram : arrayAt(value, "spans"))
        r.spans.push_back(ORVSpanHistogram::fromJSON(histogram));
    return r;
}

// --- ORVTelemetryFile -------------------------------------------------------

nlohmann::json ORVTelemetryFile::toJSON() const
{
    json d = json::array();
    for (const auto& record : days)
        d.push_back(record.toJSON());
    json out { { "days", d } };
    // Left out when unset, never written as null: fromJSON accepts a missing member but throws on
    // one that is not a string.
    if (lastSentDay)
        out["lastSentDay"] = ss(*lastSentDay);
    return out;
}

ORVTelemetryFile ORVTelemetryFile::fromJSON(const nlohmann::json& value)
{
    ORVTelemetryFile file;
    // One record that cannot be decoded throws out of the loop, so the file is read as a whole or
    // not at all. arrayAt has also made sure that the value is an object before the lookup below.
    for (const auto& record : arrayAt(value, "days"))
        file.days.push_back(ORVDayRecord::fromJSON(record));
    if (auto it = value.find("lastSentDay"); it != value.end())
        file.lastSentDay = string(*it);
    return file;
}

} // namespace orv
