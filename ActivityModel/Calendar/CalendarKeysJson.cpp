// JSON forms of the calendar keys and local hours: keys as their text (a
// malformed one fails to decode with "Not a day key: " / "Not a month key: "
// and the text), a local hour as an object whose start is in the document's
// date form.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Coding/ModelJson.h"

namespace stridelog {

namespace jsoncoding {

OrderedJson encodeDate(Instant instant, JsonDateForm form, const QStringList& path)
{
    // Checked in both forms: an ISO text of a non-finite instant would be garbage.
    const Json seconds = finiteNumber(instant.secondsSinceReference, path);
    if (form == JsonDateForm::iso8601) {
        // Only what the reader reads back as the same instant is written.
        if (!instant.hasTextForm())
            throw JsonEncodingError(path, QStringLiteral("Unable to encode a date outside the years 1 to 9999."));
        return OrderedJson(toStd(instant.iso8601()));
    }
    return OrderedJson(seconds);
}

Instant decodeDate(const Json& value, JsonDateForm form, const QStringList& path)
{
    if (form == JsonDateForm::secondsSinceReference)
        return Instant(readDouble(value, path));
    const QString text = readString(value, path);
    const std::optional<Instant> instant = Instant::fromIso8601(text);
    if (!instant)
        fail(JsonDecodingError::Kind::dataCorrupted, path, QStringLiteral("Expected date string to be ISO8601-formatted."));
    return *instant;
}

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

OrderedJson encodeTree(const LocalHour& hour, const QStringList& path, JsonDateForm form)
{
    OrderedJson object = OrderedJson::object();
    object["hourStart"] = encodeDate(hour.hourStart, form, path + QStringList { QStringLiteral("hourStart") });
    object["utcOffset"] = hour.utcOffset;
    object["day"] = encodeTree(hour.day);
    object["hour"] = hour.hour;
    return object;
}

LocalHour decodeLocalHour(const Json& value, const QStringList& path, JsonDateForm form)
{
    const ObjectReader object(value, path);
    const Instant hourStart = decodeDate(object.require("hourStart"), form, object.pathTo("hourStart"));
    const int64_t utcOffset = object.requireInt("utcOffset");
    DayKey day = decodeDayKey(object.require("day"), object.pathTo("day"));
    return LocalHour(hourStart, utcOffset, std::move(day), object.requireInt("hour"));
}

} // namespace jsoncoding

QByteArray DayKey::toJson() const
{
    return jsoncoding::dump(jsoncoding::encodeTree(*this));
}

DayKey DayKey::fromJson(QByteArrayView json)
{
    return jsoncoding::decodeDayKey(jsoncoding::parse(json), {});
}

QByteArray MonthKey::toJson() const
{
    return jsoncoding::dump(jsoncoding::encodeTree(*this));
}

MonthKey MonthKey::fromJson(QByteArrayView json)
{
    return jsoncoding::decodeMonthKey(jsoncoding::parse(json), {});
}

QByteArray LocalHour::toJson(JsonDateForm form) const
{
    return jsoncoding::dump(jsoncoding::encodeTree(*this, {}, form));
}

LocalHour LocalHour::fromJson(QByteArrayView json, JsonDateForm form)
{
    return jsoncoding::decodeLocalHour(jsoncoding::parse(json), {}, form);
}

} // namespace stridelog
