#pragma once
// The local calendar day ("2024-03-07") and calendar month ("2024-03") under
// which every count is filed. Both are plain text values: they compare, sort
// and hash as their text, which for well-formed keys is date order, so they
// serve directly as database keys, map keys and file-name parts.
//
// Every conversion between an instant and a key takes the calendar whose time
// zone decides the local day; none assumes an implicit one.
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace stridelog {

class Calendar;
class MonthKey;

class DayKey {
public:
    // An empty text that no validating path produces; only for containers and
    // aggregates that need a default value before the real key is assigned.
    DayKey() = default;

    // The day that contains the instant in the calendar (its zone, its year
    // numbering). Never fails; a year beyond 9999 keeps all its digits.
    DayKey(Instant instant, const Calendar& calendar);

    // The key when isValid accepts the text, else nothing. Holds the text as is.
    static std::optional<DayKey> fromString(QStringView text);

    // Exactly YYYY-MM-DD of ASCII digits naming a real Gregorian date
    // (0000-02-29 included: year 0 counts as a leap year).
    static bool isValid(QStringView text);

    const QString& string() const { return string_; }
    const QString& description() const { return string_; }

    // Numbers at fixed positions of the text; 0 where a piece is not a number.
    int64_t year() const;
    int64_t month() const;
    int64_t day() const;

    // The first instant of the day in the calendar (on a day whose midnight is
    // skipped, the first that exists). Nothing when the calendar cannot form it.
    std::optional<Instant> startDate(const Calendar& calendar) const;

    // The day `days` calendar days later (earlier when negative).
    std::optional<DayKey> adding(int64_t days, const Calendar& calendar) const;

    // A JSON string holding the text. Decoding throws JsonDecodingError: a
    // typeMismatch for anything but a string, dataCorrupted "Not a day key: "
    // followed by the text for a malformed one.
    QByteArray toJson() const;
    static DayKey fromJson(QByteArrayView json);

    friend bool operator==(const DayKey& a, const DayKey& b) { return a.string_ == b.string_; }
    friend std::strong_ordering operator<=>(const DayKey& a, const DayKey& b)
    {
        return QString::compare(a.string_, b.string_, Qt::CaseSensitive) <=> 0;
    }

private:
    friend class MonthKey;
    explicit DayKey(QString text)
        : string_(std::move(text))
    {
    }
    QString string_;
};

class MonthKey {
public:
    // An empty text; see DayKey().
    MonthKey() = default;

    // The month of a day: the day's first seven characters, unchecked.
    explicit MonthKey(const DayKey& day);

    // The key when the text is exactly YYYY-MM of ASCII digits with a month of
    // 1-12, else nothing. Holds the text as is.
    static std::optional<MonthKey> fromString(QStringView text);

    const QString& string() const { return string_; }
    const QString& description() const { return string_; }

    int64_t year() const;
    int64_t month() const;

    // The month's first day. A malformed month (only reachable through an
    // unchecked day) answers the day of 1970-01-01T00:00:00Z in the machine's
    // current zone instead.
    DayKey firstDay() const;

    bool contains(const DayKey& day) const;

    // The following and the preceding month; nothing when the calendar cannot
    // form either instant.
    std::optional<MonthKey> next(const Calendar& calendar) const;
    std::optional<MonthKey> previous(const Calendar& calendar) const;

    // As DayKey's, with "Not a month key: ".
    QByteArray toJson() const;
    static MonthKey fromJson(QByteArrayView json);

    friend bool operator==(const MonthKey& a, const MonthKey& b) { return a.string_ == b.string_; }
    friend std::strong_ordering operator<=>(const MonthKey& a, const MonthKey& b)
    {
        return QString::compare(a.string_, b.string_, Qt::CaseSensitive) <=> 0;
    }

private:
    explicit MonthKey(QString text)
        : string_(std::move(text))
    {
    }
    std::optional<MonthKey> shifted(int months, const Calendar& calendar) const;
    QString string_;
};

inline size_t qHash(const DayKey& key, size_t seed = 0) noexcept
{
    return qHash(key.string(), seed);
}

inline size_t qHash(const MonthKey& key, size_t seed = 0) noexcept
{
    return qHash(key.string(), seed);
}

} // namespace stridelog

template <>
struct std::hash<stridelog::DayKey> {
    size_t operator()(const stridelog::DayKey& key) const noexcept { return qHash(key.string()); }
};

template <>
struct std::hash<stridelog::MonthKey> {
    size_t operator()(const stridelog::MonthKey& key) const noexcept { return qHash(key.string()); }
};
