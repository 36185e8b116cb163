// JSON forms of the calendar keys and local hours: keys as their text (a
// malformed one fails to decode with "Not a day key: " / "Not a month key: "
// and the text), a local hour as an object whose start is in the encoder's
// date form (seconds since 2001-01-01T00:00:00Z).
#include "ActivityModel/CalendarKeys.h"
#include "ActivityModel/LocalHour.h"
#include "ActivityModel/ModelJson.h"

namespace stridelog::jsoncoding {

OrderedJson encodeTree(const DayKey& day) { return OrderedJson(toStd(day.string())); }

DayKey decodeDayKey(const Json& value, const QStringList& path)
{
    const QString text = readString(value, path);
    const std::optional<DayKey> day = DayKey::fromString(text);
    if (!day)
        fail(JsonDecodingError::Kind::dataCorrupted, path, QStringLiteral("Not a day key: ") + text);
    return *day;
}

OrderedJson encodeTree(const MonthKey& month) { return OrderedJson(toStd(month.string())); }

MonthKey decodeMonthKey(const Json& value, const QStringList& path)
{
    const QString text = readString(value, path);
    const std::optional<MonthKey> month = MonthKey::fromString(text);
    if (!month)
        fail(JsonDecodingError::Kind::dataCorrupted, path, QStringLiteral("Not a month key: ") + text);
    return *month;
}

OrderedJson encodeTree(const LocalHour& hour, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["hourStart"] = finiteNumber(hour.hourStart.secondsSinceReference, path + QStringList { QStringLiteral("hourStart") });
    object["utcOffset"] = hour.utcOffset;
    object["day"] = encodeTree(hour.day);
    object["hour"] = hour.hour;
    return object;
}

LocalHour decodeLocalHour(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    const Instant hourStart(object.requireDouble("hourStart"));
    const int64_t utcOffset = object.requireInt("utcOffset");
    DayKey day = decodeDayKey(object.require("day"), object.pathTo("day"));
    return LocalHour(hourStart, utcOffset, std::move(day), object.requireInt("hour"));
}

} // namespace stridelog::jsoncoding
