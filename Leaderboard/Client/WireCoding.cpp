/*
 * Turns leaderboard JSON values into typed ones and back, on top of the shared jsoncoding readers.
 * Optional readers test for the key first and give nothing without it, while required ones let the
 * object reader fail. Both then pass the value on with its path, so that an error can say where it
 * arose. Dates going out take their text from WireDate::format, and the standing coders at the end
 * are put together from these smaller pieces.
 */
#include "Leaderboard/Client/WireCoding.h"

#include "Leaderboard/Client/WireDate.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace stridelog {

QString WireDate::format(Instant instant)
{
    double unix = instant.toUnix();
    // This must come before the clamp: a NaN passes through std::clamp unchanged, and converting
    // it to an integer is undefined. Infinities also become the epoch, not an end of the range.
    if (!std::isfinite(unix))
        unix = 0.0;
    // Years 0001 to 9999: the range the text form can carry.
    unix = std::clamp(unix, Instant::kEarliestTextUnix, Instant::kLatestTextUnix + 0.999);
    // Rounds to the nearest millisecond: 0.2504 s gives floor(250.4 + 0.5) = 250, printed as
    // ".250". The clamp's 0.999 keeps this rounding from carrying past the last second.
    const auto ms = static_cast<qint64>(std::floor(unix * 1000.0 + 0.5));
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
        + QLatin1Char('Z');
}

namespace wire {

std::optional<int64_t> optionalInt(const ObjectReader& object, std::string_view key)
{
    // The check comes first because the result of find() is dereferenced below without a test.
    if (!object.has(key))
        return std::nullopt;
    return jsoncoding::readInt(*object.find(key), object.pathTo(key));
}

std::optional<bool> optionalBool(const ObjectReader& object, std::string_view key)
{
    if (!object.has(key))
        return std::nullopt;
    return jsoncoding::readBool(*object.find(key), object.pathTo(key));
}

std::optional<QStringList> optionalStringList(const ObjectReader& object, std::string_view key)
{
    if (!object.has(key))
        return std::nullopt;
    const Json& value = *object.find(key);
    const QStringList path = object.pathTo(key);
    if (!value.is_array())
        jsoncoding::failType(path, "an array", value);
    QStringList list;
    int index = 0;
    // The item's index joins the path, so a bad third item is reported under "2". One bad item
    // fails the whole list.
    for (const Json& item : value)
        list.append(jsoncoding::readString(item, path + QStringList { QString::number(index++) }));
    return list;
}

Instant readDate(const Json& value, const QStringList& path)
{
    const QString textValue = jsoncoding::readString(value, path);
    const std::optional<Instant> instant = Instant::fromIso8601(textValue);
    if (!instant)
        jsoncoding::fail(JsonDecodingError::Kind::dataCorrupted, path, QStringLiteral("Not an ISO 8601 date"));
    return *instant;
}

Instant requireDate(const ObjectReader& object, std::string_view key)
{
    return readDate(object.require(key), object.pathTo(key));
}

std::optional<Instant> optionalDate(const ObjectReader& object, std::string_view key)
{
    if (!object.has(key))
        return std::nullopt;
    return readDate(*object.find(key), object.pathTo(key));
}

// Anything finer than a millisecond is lost here, so an instant read back may differ slightly from
// the one written.
Json dateValue(Instant instant)
{
    return text(WireDate::format(instant));
}

Json text(const QString& value)
{
    return Json(value.toStdString());
}

Json number(double value, std::string_view key)
{
    return jsoncoding::finiteNumber(value, { QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())) });
}

OrderedJson orderedNumber(double value, std::string_view key)
{
    // The qualifier is needed: a plain `number` would name the variable being declared here.
    const Json number = wire::number(value, key);
    // Carries over the integer or floating form that number() chose, so the ordered writer prints
    // 5.0 as 5 as well.
    if (number.is_number_integer())
        return OrderedJson(number.get<int64_t>());
    return OrderedJson(number.get<double>());
}

OrderedJson orderedText(const QString& value)
{
    return OrderedJson(value.toStdString());
}

OrderedJson orderedDate(Instant instant)
{
    return orderedText(WireDate::format(instant));
}

MonthKey readMonthKey(const Json& value, const QStringList& path)
{
    const QString textValue = jsoncoding::readString(value, path);
    const std::optional<MonthKey> month = MonthKey::fromString(textValue);
    if (!month)
        jsoncoding::fail(JsonDecodingError::Kind::dataCorrupted, path, QStringLiteral("Not a month key: ") + textValue);
    return *month;
}

MonthKey requireMonthKey(const ObjectReader& object, std::string_view key)
{
    return readMonthKey(object.require(key), object.pathTo(key));
}

// Has the value-and-path shape that decodeBoardMap calls, so it can be passed there for boards
// that hold plain numbers.
double decodeDouble(const Json& value, const QStringList& path)
{
    return jsoncoding::readDouble(value, path);
}

// An empty object decodes to 0 players and not open. Rank, percentile and value stay absent, which
// keeps "no rank" distinct from a rank of 0.
Standing decodeStanding(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    Standing standing;
    standing.rank = optionalInt(object, "rank");
    standing.players = optionalInt(object, "players").value_or(0);
    standing.percentile = optionalInt(object, "percentile");
    standing.value = object.optionalDouble("value");
    standing.open = optionalBool(object, "open").value_or(false);
    return standing;
}

// Absent fields are left out, not written as null, while players and open are written even at
// their defaults. decodeStanding reads both forms back alike.
OrderedJson encodeStanding(const Standing& standing)
{
    OrderedJson object = OrderedJson::object();
    if (standing.rank)
        object["rank"] = *standing.rank;
    object["players"] = standing.players;
    if (standing.percentile)
        object["percentile"] = *standing.percentile;
    if (standing.value)
        object["value"] = orderedNumber(*standing.value, "value");
    object["open"] = standing.open;
    return object;
}

} // namespace wire

} // namespace stridelog
