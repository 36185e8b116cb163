/*
 * Reads and writes the module's JSON in layers. member and requireMember find a value, the to…
 * functions convert it strictly, and the opt… and req… functions join the two. Failures to read
 * are thrown through fail as a WireDecodeError, with the key in the message where one is known.
 * Date text has its own parser and formatter, which work in seconds since 1970 and do the calendar
 * arithmetic in UTC.
 */
#include "Leaderboard/JsonCoding.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace stridelog::json {

void fail(const std::string& message)
{
    throw WireDecodeError(message);
}

namespace {

// A null key adds nothing, which suits values that have no name, such as the object that member
// checks.
std::string at(const char* key)
{
    return key ? std::string(" at \"") + key + "\"" : std::string();
}

// Gives messages such as: Expected an Int but found string at "rank".
[[noreturn]] void typeMismatch(const char* expected, const Json& value, const char* key)
{
    fail(std::string("Expected ") + expected + " but found " + value.type_name() + at(key));
}

} // namespace

Json parse(const QByteArray& bytes)
{
    try {
        // An empty body is a parse error too. Library exceptions are turned into WireDecodeError,
        // so callers have one type to catch.
        return Json::parse(bytes.cbegin(), bytes.cend());
    } catch (const Json::exception& error) {
        fail(std::string("The data is not valid JSON: ") + error.what());
    }
}

QByteArray dump(const Json& value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const Json& requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        typeMismatch("an object", value, what);
    return value;
}

// The pointer leads into `object` and holds only while that object lives unchanged. Since a
// non-object fails here, an optional read on an array throws and does not give nothing.
const Json* member(const Json& object, const char* key)
{
    requireObject(object, nullptr);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& requireMember(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value)
        fail(std::string("No value for the required key \"") + key + "\"");
    return *value;
}

QString toString(const Json& value, const char* key)
{
    if (!value.is_string())
        typeMismatch("a string", value, key);
    const auto& text = value.get_ref<const std::string&>();
    // The size is passed along, so a NUL inside the string does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool toBool(const Json& value, const char* key)
{
    if (!value.is_boolean())
        typeMismatch("a Bool", value, key);
    return value.get<bool>();
}

int64_t toInt(const Json& value, const char* key)
{
    // This test must come first, because is_number_integer is also true for unsigned values.
    // Without it 9223372036854775808 would reach the signed read and turn negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            fail("Parsed JSON number does not fit in Int" + at(key));
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        // The range is checked before the cast, since casting a double that does not fit is
        // undefined. -2^63 is exact as a double and does fit, so the lower bound is inclusive.
        const double number = value.get<double>();
        // 2^63 itself does not fit; everything below it does once whole.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -9223372036854775808.0
            && number < 9223372036854775808.0)
            return static_cast<int64_t>(number);
        fail("Parsed JSON number does not fit in Int" + at(key));
    }
    typeMismatch("an Int", value, key);
}

// Integers are accepted as well; beyond 2^53 they may be rounded to the nearest double.
double toDouble(const Json& value, const char* key)
{
    if (!value.is_number())
        typeMismatch("a Double", value, key);
    return value.get<double>();
}

QStringList toStringList(const Json& value, const char* key)
{
    if (!value.is_array())
        typeMismatch("an array", value, key);
    QStringList list;
    // A bad item is reported under the list's key without its position, and a null item fails like
    // any other non-string.
    for (const Json& item : value)
        list.append(toString(item, key));
    return list;
}

std::optional<Instant> parseWireDate(QStringView text)
{
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)
    auto digits = [&text](qsizetype from, qsizetype count, int& out) {
        // Reading past the end counts as a mismatch, so short text is refused without a separate
        // length check. `out` changes only on success.
        if (from + count > text.size())
            return false;
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const QChar c = text[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
        }
        out = value;
        return true;
    };
    auto is = [&text](qsizetype i, char c) { return i < text.size() && text[i] == QLatin1Char(c); };

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The fields sit at fixed columns and the chain stops at the first mismatch. "2025-6-01" fails
    // at the month, whose two columns hold "6-".
    if (!digits(0, 4, year) || !is(4, '-') || !digits(5, 2, month) || !is(7, '-') || !digits(8, 2, day)
        || !is(10, 'T') || !digits(11, 2, hour) || !is(13, ':') || !digits(14, 2, minute) || !is(16, ':')
        || !digits(17, 2, second))
        return std::nullopt;
    qsizetype i = 19;
    double fraction = 0.0;
    if (is(i, '.')) {
        ++i;
        const qsizetype start = i;
        // Nanoseconds are plenty; further digits are read and ignored.
        qint64 numerator = 0;
        qint64 denominator = 1;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            // Nine digits keep the numerator below 10^9, so a long fraction cannot overflow it.
            // ".25" gives 25 / 100 = 0.25.
            if (i - start < 9) {
                numerator = numerator * 10 + (text[i].unicode() - '0');
                denominator *= 10;
            }
            ++i;
        }
        // A point with no digit after it is refused.
        if (i == start)
            return std::nullopt;
        fraction = static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    int offsetSeconds = 0;
    if (is(i, 'Z')) {
        ++i;
    } else if (is(i, '+') || is(i, '-')) {
        const int sign = is(i, '-') ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!digits(i + 1, 2, offsetHours) || !is(i + 3, ':') || !digits(i + 4, 2, offsetMinutes)
            || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        // "+02:00" gives 7200, which is subtracted below: midnight at that offset is 22:00 UTC on
        // the day before.
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        i += 6;
    } else {
        return std::nullopt;
    }
    // Text left over after the zone makes the whole date invalid.
    if (i != text.size())
        return std::nullopt;
    const QDate date(year, month, day);
    // QDate turns down days such as 30 February, and year 0. A leap second written as 60 is
    // refused here too.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Counts whole days from 1970, negative before it. The 64-bit type matters: in later years
    // days * 86400 no longer fits an int.
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const double unix = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds);
    // The fraction moves time forward before 1970 as well: 1969-12-31T23:59:59.250Z is -1 + 0.25 =
    // -0.75.
    return Instant::fromUnix(unix + fraction);
}

QString formatWireDate(Instant instant)
{
    double unix = instant.toUnix();
    // NaN would pass through the clamp and make the integer cast undefined, so non-finite values
    // become the epoch first.
    if (!std::isfinite(unix))
        unix = 0.0;
    // Years 0001…9999 only: anything outside is no date this system keeps.
    unix = std::clamp(unix, -62135596800.0, 253402300799.999);
    // floor is needed for times before 1970: -0.75 s gives floor(-749.5) = -750 and prints ".250",
    // where a bare cast would give -749. The upper limit ends in .999, so rounding cannot reach
    // year 10000.
    const auto ms = static_cast<qint64>(std::floor(unix * 1000.0 + 0.5));
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
        + QLatin1Char('Z');
}

Instant toWireDate(const Json& value, const char* key)
{
    const QString text = toString(value, key);
    const std::optional<Instant> instant = parseWireDate(text);
    if (!instant)
        fail("Not an ISO 8601 date" + at(key));
    return *instant;
}

// A null never reaches the conversion, so it counts as absent. A value of the wrong type still
// throws; the other opt… readers work alike.
std::optional<QString> optString(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? std::optional<QString>(toString(*value, key)) : std::nullopt;
}

std::optional<bool> optBool(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? std::optional<bool>(toBool(*value, key)) : std::nullopt;
}

std::optional<int64_t> optInt(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? std::optional<int64_t>(toInt(*value, key)) : std::nullopt;
}

std::optional<double> optDouble(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? std::optional<double>(toDouble(*value, key)) : std::nullopt;
}

std::optional<Instant> optDate(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? std::optional<Instant>(toWireDate(*value, key)) : std::nullopt;
}

// requireMember runs first, so a null is reported as a missing required key and not as a type
// mismatch. The other req… readers share this order.
QString reqString(const Json& object, const char* key)
{
    return toString(requireMember(object, key), key);
}

bool reqBool(const Json& object, const char* key)
{
    return toBool(requireMember(object, key), key);
}

int64_t reqInt(const Json& object, const char* key)
{
    return toInt(requireMember(object, key), key);
}

double reqDouble(const Json& object, const char* key)
{
    return toDouble(requireMember(object, key), key);
}

Instant reqDate(const Json& object, const char* key)
{
    return toWireDate(requireMember(object, key), key);
}

Json fromString(const QString& text)
{
    return Json(text.toStdString());
}

} // namespace stridelog::json
