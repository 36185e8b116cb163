/*
 * Reads the system clocks and converts instants to and from ISO 8601 text. Writing floors and
 * clamps the value, then leaves the formatting to QDateTime. Reading walks fixed positions by
 * hand, checks the fields, and counts whole seconds in integers before it forms a double.
 */
#include "Platform/Instant.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <ctime>

namespace stridelog {

Instant Instant::now()
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return fromUnix(static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9);
}

QString Instant::iso8601() const
{
    // Flooring sends -0.5 to 23:59:59 on 1969-12-31, where truncation would give midnight of 1970.
    // The negated comparison below is also true for NaN.
    double unix = std::floor(toUnix());
    // Range-checked before the conversion to whole seconds: -1e300 or NaN
    // must not reach an integer.
    if (!(unix >= kEarliestTextUnix))
        unix = kEarliestTextUnix;
    else if (unix > kLatestTextUnix)
        unix = kLatestTextUnix;
    const QDateTime dt = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(unix), QTimeZone::utc());
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

namespace {

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int month, int day)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    year -= month <= 2;
    // Integer division truncates toward zero, so negative years are shifted first: year -1 lands
    // in era -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // The term (153 * m + 2) / 5 gives the days before month m, counted from March as 0: April 31,
    // May 61.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years hold 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
    // 1970-01-01 itself, era 4 and dayOfEra 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

std::optional<Instant> Instant::fromIso8601(QStringView text)
{
    // Fails on too short a text as well as on a non-digit, and leaves `out` untouched then.
    auto digits = [&text](qsizetype from, qsizetype count, int& out) {
        if (from + count > text.size())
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
    int64_t numerator = 0;
    int64_t denominator = 1;
    if (is(i, u'.')) {
        ++i;
        const qsizetype start = i;
        // Nanoseconds are plenty; further digits are read and ignored.
        while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            // Nine digits keep the numerator below 10^9, so a fraction of any length cannot
            // overflow it.
            if (i - start < 9) {
                numerator = numerator * 10 + (text[i].unicode() - u'0');
                denominator *= 10;
            }
            ++i;
        }
        if (i == start)
            return std::nullopt;
    }
    int offsetSeconds = 0;
    if (is(i, u'Z')) {
        ++i;
    } else if (is(i, u'+') || is(i, u'-')) {
        const int sign = is(i, u'-') ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!digits(i + 1, 2, offsetHours) || !is(i + 3, u':') || !digits(i + 4, 2, offsetMinutes) || offsetHours > 23
            || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        i += 6;
    } else {
        return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    // The month is tested before daysInMonth uses it as an array index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Local time minus its offset is UTC: 12:00:00+02:00 becomes 10:00:00Z.
    const int64_t whole = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    // Up to milliseconds the sum is formed in whole units and divided once,
    // so "….250Z" and "….123Z" read back as the nearest double, exactly as
    // they were written.
    const double unix = denominator <= 1000
        ? static_cast<double>(whole * denominator + numerator) / static_cast<double>(denominator)
        : static_cast<double>(whole) + static_cast<double>(numerator) / static_cast<double>(denominator);
    const Instant instant = fromUnix(unix);
    // Refuses year 0000, and also 0001-01-01T00:00:00+01:00, whose UTC time falls before year
    // 0001.
    if (!instant.hasTextForm())
        return std::nullopt;
    return instant;
}

double monotonicUptime()
{
    timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace stridelog
