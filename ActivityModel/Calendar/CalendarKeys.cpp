#include "ActivityModel/Calendar/CalendarKeys.h"

#include "ActivityModel/Calendar/RecentCalendarAnswers.h"
#include "Platform/Calendar.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace stridelog {

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool allAsciiDigits(QStringView piece)
{
    for (const QChar c : piece) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// An optional sign and one or more ASCII digits, nothing else; 0 for anything
// else, including values beyond 64 bits.
int64_t readSignedDecimal(QStringView piece)
{
    bool negative = false;
    if (!piece.isEmpty() && (piece.front() == u'+' || piece.front() == u'-')) {
        negative = piece.front() == u'-';
        piece = piece.mid(1);
    }
    if (piece.isEmpty())
        return 0;
    // Accumulate toward the negative side, which holds one value more.
    int64_t value = 0;
    for (const QChar c : piece) {
        if (!isAsciiDigit(c))
            return 0;
        const int digit = c.unicode() - u'0';
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<int64_t>::min())
            return 0;
        return -value;
    }
    return value;
}

// The pieces between dashes, empty ones kept ("2024--01" has three). Keys are
// checked for every stored row read, so this allocates nothing; more than
// `Max` pieces count as Max + 1 and are not kept.
template <size_t Max>
struct Pieces {
    std::array<QStringView, Max> parts;
    size_t count = 0;
};

template <size_t Max>
Pieces<Max> split(QStringView text)
{
    Pieces<Max> result;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'-')
            continue;
        if (result.count < Max)
            result.parts[result.count] = text.mid(begin, i - begin);
        ++result.count;
        if (result.count > Max)
            break;
        begin = i + 1;
    }
    return result;
}

int64_t monthLength(int64_t year, int64_t month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return (year % 4 != 0 || (year % 100 == 0 && year % 400 != 0)) ? 28 : 29;
    default:
        return 31;
    }
}

QString padded(int64_t value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

DateComponents noonOf(int64_t year, int64_t month, int64_t day)
{
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = 12;
    return c;
}

} // namespace

// --- DayKey ------------------------------------------------------------------

DayKey::DayKey(Instant instant, const Calendar& calendar)
{
    // The day of an instant is asked many times a second for the same few
    // days (every live snapshot, by several readers, today and the days of
    // the month around it): each thread keeps the last days it worked out
    // with the span of time each covers, and an instant inside one of those
    // spans of the same calendar takes it without the calendar's work. A
    // span is the calendar's own day, so a day shortened or lengthened by a
    // clock change ends where the calendar says. Several days are kept, not
    // one: a reader that walks the month's days between two questions for
    // today would otherwise push today out every time.
    struct Day {
        std::optional<Calendar> calendar;
        Instant start;
        Instant end;
        QString key;
    };
    struct Days {
        std::array<Day, 8> days;
        size_t next = 0;
    };
    thread_local Days known;
    for (const Day& day : known.days) {
        if (day.calendar && day.start <= instant && instant < day.end && *day.calendar == calendar) {
            string_ = day.key;
            return;
        }
    }
    const DateComponents c = calendar.components(instant);
    const auto nonNegative = [](const std::optional<int64_t>& v) { return v && *v > 0 ? *v : 0; };
    string_ = padded(nonNegative(c.year), 4) + u'-' + padded(nonNegative(c.month), 2) + u'-' + padded(nonNegative(c.day), 2);
    if (!std::isfinite(instant.secondsSinceReference))
        return;
    const std::optional<DateInterval> day = calendar.dateInterval(CalendarUnit::day, instant);
    if (!day || !(day->start <= instant && instant < day->end))
        return;
    known.days[known.next] = Day { calendar, day->start, day->end, string_ };
    known.next = (known.next + 1) % known.days.size();
}

std::optional<DayKey> DayKey::fromString(QStringView text)
{
    if (!isValid(text))
        return std::nullopt;
    return DayKey(text.toString());
}

bool DayKey::isValid(QStringView text)
{
    const Pieces<3> split3 = split<3>(text);
    if (split3.count != 3)
        return false;
    const auto& parts = split3.parts;
    // Only ASCII digits pass below, so counting UTF-16 units here gives the
    // same answer as counting user-perceived characters.
    if (parts[0].size() != 4 || parts[1].size() != 2 || parts[2].size() != 2)
        return false;
    for (const QStringView part : parts) {
        if (!allAsciiDigits(part))
            return false;
    }
    const int64_t y = readSignedDecimal(parts[0]);
    const int64_t m = readSignedDecimal(parts[1]);
    const int64_t d = readSignedDecimal(parts[2]);
    if (m < 1 || m > 12)
        return false;
    return d >= 1 && d <= monthLength(y, m);
}

int64_t DayKey::year() const
{
    return readSignedDecimal(QStringView(string_).left(4));
}

int64_t DayKey::month() const
{
    const QStringView text(string_);
    return text.size() <= 5 ? 0 : readSignedDecimal(text.mid(5, 2));
}

int64_t DayKey::day() const
{
    return readSignedDecimal(QStringView(string_).right(2));
}

std::optional<Instant> DayKey::startDate(const Calendar& calendar) const
{
    // The month's evaluation asks the start of the same days on every live
    // snapshot: each thread keeps its last answers.
    thread_local RecentCalendarAnswers<QString, std::optional<Instant>, 8> known;
    return known.answer(calendar, string_, [&]() -> std::optional<Instant> {
        // Noon is never skipped or repeated by a clock change; the day's
        // start is then asked of the calendar.
        const std::optional<Instant> noon = calendar.date(noonOf(year(), month(), day()));
        return noon ? std::optional<Instant>(calendar.startOfDay(*noon)) : std::nullopt;
    });
}

std::optional<DayKey> DayKey::adding(int64_t days, const Calendar& calendar) const
{
    // Asked for the same days on every live snapshot (today's next day, the
    // day before): each thread keeps its last answers.
    thread_local RecentCalendarAnswers<std::pair<QString, int64_t>, std::optional<DayKey>, 8> known;
    return known.answer(calendar, { string_, days }, [&]() -> std::optional<DayKey> {
        const std::optional<Instant> noon = calendar.date(noonOf(year(), month(), day()));
        const std::optional<Instant> shifted
            = noon ? calendar.adding(CalendarUnit::day, days, *noon) : std::optional<Instant>();
        if (!shifted)
            return std::nullopt;
        return DayKey(*shifted, calendar);
    });
}

// --- MonthKey ----------------------------------------------------------------

MonthKey::MonthKey(const DayKey& day)
    : string_(day.string().left(7))
{
}

std::optional<MonthKey> MonthKey::fromString(QStringView text)
{
    const Pieces<2> split2 = split<2>(text);
    const auto& parts = split2.parts;
    if (split2.count != 2 || parts[0].size() != 4 || parts[1].size() != 2)
        return std::nullopt;
    if (!allAsciiDigits(parts[0]) || !allAsciiDigits(parts[1]))
        return std::nullopt;
    const int64_t m = readSignedDecimal(parts[1]);
    if (m < 1 || m > 12)
        return std::nullopt;
    return MonthKey(text.toString());
}

int64_t MonthKey::year() const
{
    return readSignedDecimal(QStringView(string_).left(4));
}

int64_t MonthKey::month() const
{
    return readSignedDecimal(QStringView(string_).right(2));
}

DayKey MonthKey::firstDay() const
{
    QString text = string_ + QStringLiteral("-01");
    if (DayKey::isValid(text))
        return DayKey(std::move(text));
    return DayKey(Instant::fromUnix(0), Calendar(TimeZone::current()));
}

bool MonthKey::contains(const DayKey& day) const
{
    return QStringView(day.string()).left(7) == string_;
}

std::optional<MonthKey> MonthKey::next(const Calendar& calendar) const
{
    return shifted(1, calendar);
}

std::optional<MonthKey> MonthKey::previous(const Calendar& calendar) const
{
    return shifted(-1, calendar);
}

namespace {

// The month `months` after (or before) `month`, from the calendar.
std::optional<MonthKey> shiftedMonth(const MonthKey& month, int months, const Calendar& calendar)
{
    const std::optional<Instant> noon = calendar.date(noonOf(month.year(), month.month(), 1));
    if (!noon)
        return std::nullopt;
    const std::optional<Instant> moved = calendar.adding(CalendarUnit::month, months, *noon);
    if (!moved)
        return std::nullopt;
    return MonthKey(DayKey(*moved, calendar));
}

} // namespace

std::optional<MonthKey> MonthKey::shifted(int months, const Calendar& calendar) const
{
    // The month after the running one is asked on every live snapshot; each
    // thread keeps its last few answers instead of three calendar
    // computations each time.
    thread_local RecentCalendarAnswers<std::pair<QString, int>, std::optional<MonthKey>, 4> known;
    return known.answer(calendar, { string_, months }, [&]() { return shiftedMonth(*this, months, calendar); });
}

} // namespace stridelog
