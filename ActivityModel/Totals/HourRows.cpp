/*
 * Turns the hourly and daily rows into JSON and back, and gives the keyed ones their hashes and
 * small arithmetic. The toJson and fromJson members are thin entry points: they start at an empty
 * path and leave the work to the encodeTree and decode functions at the end, which work on JSON
 * trees. Those functions extend the path with the key of each nested value, so a failure deep in a
 * row can be reported with its place. Each encoder and its decoder must use the same key names, or
 * written rows can no longer be read.
 */
#include "ActivityModel/Totals/HourRows.h"

#include "ActivityModel/Totals/CountMath.h"
#include "ActivityModel/Coding/ModelJson.h"

namespace stridelog {

using namespace jsoncoding;

// Searches the case list instead of casting, so an integer without a case never becomes a device.
// A new enum case is accepted here only once it is also in kInputDeviceAllCases; with the present
// list 0 gives any and 1 gives nothing.
std::optional<InputDevice> inputDeviceFromRawValue(int64_t raw)
{
    for (const InputDevice device : kInputDeviceAllCases) {
        if (rawValue(device) == raw)
            return device;
    }
    return std::nullopt;
}

bool HourBucket::isEmpty() const
{
    return distanceM == 0 && clicks.isZero() && scrollM == 0 && scrollSessions == 0;
}

// Does not compare the keys itself, so a row of another hour or display would be summed in
// unnoticed. Session counts go through addCounts and stick at the 64-bit limit; the distances are
// plain floating-point sums.
void HourBucket::add(const HourBucket& other)
{
    distanceM += other.distanceM;
    clicks += other.clicks;
    scrollM += other.scrollM;
    scrollSessions = addCounts(scrollSessions, other.scrollSessions);
}

// Only the counts carry over; the hour, display and device are dropped, so the result can no
// longer be merged by key.
Totals::Totals(const HourBucket& bucket)
    : Totals(bucket.distanceM, bucket.clicks, bucket.scrollM, bucket.scrollSessions)
{
}

size_t qHash(Instant instant, size_t seed) noexcept
{
    // Equal values must hash alike, or a lookup could miss an existing key. Since -0.0 == 0.0
    // holds, both are hashed as 0.0.
    const double seconds = instant.secondsSinceReference;
    return ::qHash(seconds == 0 ? 0.0 : seconds, seed);
}

size_t qHash(const HourBucket::Key& key, size_t seed) noexcept
{
    // Each result seeds the next hash, so every field that equality compares takes part.
    seed = qHash(key.hourStart, seed);
    seed = qHash(key.display.string, seed);
    // The global scope is spelled out because the overloads in this namespace hide Qt's own for a
    // plain integer.
    return ::qHash(rawValue(key.device), seed);
}

size_t qHash(const DisplayDay& displayDay, size_t seed) noexcept
{
    seed = qHash(displayDay.day.string(), seed);
    return qHash(displayDay.displayKey.string, seed);
}

QByteArray HourBucket::toJson() const
{
    return dump(encodeTree(*this, {}));
}
HourBucket HourBucket::fromJson(QByteArrayView json)
{
    return decodeHourBucket(parse(json), {});
}
QByteArray KeyHour::toJson() const
{
    return dump(encodeTree(*this, {}));
}
KeyHour KeyHour::fromJson(QByteArrayView json)
{
    return decodeKeyHour(parse(json), {});
}
QByteArray DayStat::toJson() const
{
    return dump(encodeTree(*this, {}));
}
DayStat DayStat::fromJson(QByteArrayView json)
{
    return decodeDayStat(parse(json), {});
}
QByteArray DisplayDay::toJson() const
{
    return dump(encodeTree(*this));
}
DisplayDay DisplayDay::fromJson(QByteArrayView json)
{
    return decodeDisplayDay(parse(json), {});
}

namespace jsoncoding {

// An integer that reads well but names no device, such as 1, fails as corrupted data with the
// number in the message. The final dereference relies on fail not returning.
InputDevice decodeInputDevice(const Json& value, const QStringList& path)
{
    const int64_t raw = readInt(value, path);
    const std::optional<InputDevice> device = inputDeviceFromRawValue(raw);
    if (!device) {
        fail(JsonDecodingError::Kind::dataCorrupted, path,
            QStringLiteral("Cannot initialize InputDevice from invalid Int value %1").arg(raw));
    }
    return *device;
}

OrderedJson encodeTree(const HourBucket& bucket, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["hour"] = encodeTree(bucket.hour, childPath(path, "hour"));
    object["display"] = encodeTree(bucket.display);
    object["device"] = rawValue(bucket.device);
    // A double can hold infinity or NaN, which JSON has no number for, so the distances pass
    // through finiteNumber with their own path. The integer counts need no such step.
    object["distanceM"] = finiteNumber(bucket.distanceM, childPath(path, "distanceM"));
    object["clicks"] = encodeTree(bucket.clicks);
    object["scrollM"] = finiteNumber(bucket.scrollM, childPath(path, "scrollM"));
    object["scrollSessions"] = bucket.scrollSessions;
    return object;
}

HourBucket decodeHourBucket(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    // The row is filled locally and returned only after every member was read, so a caller never
    // sees a half-read one.
    HourBucket bucket;
    bucket.hour = decodeLocalHour(object.require("hour"), object.pathTo("hour"));
    bucket.display = decodeDisplayKey(object.require("display"), object.pathTo("display"));
    bucket.device = decodeInputDevice(object.require("device"), object.pathTo("device"));
    bucket.distanceM = object.requireDouble("distanceM");
    bucket.clicks = decodeClickTotals(object.require("clicks"), object.pathTo("clicks"));
    bucket.scrollM = object.requireDouble("scrollM");
    bucket.scrollSessions = object.requireInt("scrollSessions");
    return bucket;
}

OrderedJson encodeTree(const KeyHour& keyHour, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["hour"] = encodeTree(keyHour.hour, childPath(path, "hour"));
    object["keyPresses"] = keyHour.keyPresses;
    return object;
}

KeyHour decodeKeyHour(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    KeyHour keyHour;
    keyHour.hour = decodeLocalHour(object.require("hour"), object.pathTo("hour"));
    keyHour.keyPresses = object.requireInt("keyPresses");
    return keyHour;
}

OrderedJson encodeTree(const DayStat& stat, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["day"] = encodeTree(stat.day);
    object["longestScrollSessionM"]
        = finiteNumber(stat.longestScrollSessionM, childPath(path, "longestScrollSessionM"));
    return object;
}

DayStat decodeDayStat(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    DayStat stat;
    stat.day = decodeDayKey(object.require("day"), object.pathTo("day"));
    stat.longestScrollSessionM = object.requireDouble("longestScrollSessionM");
    return stat;
}

OrderedJson encodeTree(const DisplayDay& displayDay)
{
    OrderedJson object = OrderedJson::object();
    object["day"] = encodeTree(displayDay.day);
    object["displayKey"] = encodeTree(displayDay.displayKey);
    return object;
}

DisplayDay decodeDisplayDay(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    DisplayDay displayDay;
    displayDay.day = decodeDayKey(object.require("day"), object.pathTo("day"));
    displayDay.displayKey = decodeDisplayKey(object.require("displayKey"), object.pathTo("displayKey"));
    return displayDay;
}

} // namespace jsoncoding

} // namespace stridelog
