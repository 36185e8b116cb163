#include "Leaderboard/Client/WireCoding.h"

#include "Leaderboard/Client/WireDate.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace stridelog {

std::optional<Instant> WireDate::parse(QStringView text)
{
    auto digits = [&text](qsizetype from, qsizetype count, int& out) {
        if (from < 0 || from + count > text.size())
            return false;
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        out = value;
        return true;
    };
    auto is = [&text](qsizetype i, char16_t c) { return i < text.size() && text[i].unicode() == c; };

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, year) || !is(4, u'-') || !digits(5, 2, month) || !is(7, u'-') || !digits(8, 2, day)
        || !is(10, u'T') || !digits(11, 2, hour) || !is(13, u':') || !digits(14, 2, minute) || !is(16, u':')
        || !digits(17, 2, second))
        return std::nullopt;
    qsizetype i = 19;
    double fraction = 0.0;
    if (is(i, u'.')) {
        ++i;
        const qsizetype start = i;
        // Nanoseconds are plenty; further digits are read and ignored.
        qint64 numerator = 0;
        qint64 denominator = 1;
        while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            if (i - start < 9) {
                numerator = numerator * 10 + (text[i].unicode() - u'0');
                denominator *= 10;
            }
            ++i;
        }
        if (i == start)
            return std::nullopt;
        fraction = static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    int offsetSeconds = 0;
    if (is(i, u'Z')) {
        ++i;
    } else if (is(i, u'+') || is(i, u'-')) {
        const int sign = is(i, u'-') ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!digits(i + 1, 2, offsetHours) || !is(i + 3, u':') || !digits(i + 4, 2, offsetMinutes)
            || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        i += 6;
    } else {
        return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const qint64 seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return Instant::fromUnix(static_cast<double>(seconds) + fraction);
}

QString WireDate::format(Instant instant)
{
    double unix = instant.toUnix();
    if (!std::isfinite(unix))
        unix = 0.0;
    // Years 0001 to 9999: the range the text form can carry.
    unix = std::clamp(unix, Instant::kEarliestTextUnix, Instant::kLatestTextUnix + 0.999);
    const auto ms = static_cast<qint64>(std::floor(unix * 1000.0 + 0.5));
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
        + QLatin1Char('Z');
}

namespace wire {

std::optional<int64_t> optionalInt(const ObjectReader& object, std::string_view key)
{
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
    for (const Json& item : value)
        list.append(jsoncoding::readString(item, path + QStringList { QString::number(index++) }));
    return list;
}

Instant readDate(const Json& value, const QStringList& path)
{
    const QString textValue = jsoncoding::readString(value, path);
    const std::optional<Instant> instant = WireDate::parse(textValue);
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
    const Json number = wire::number(value, key);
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

double decodeDouble(const Json& value, const QStringList& path)
{
    return jsoncoding::readDouble(value, path);
}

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
