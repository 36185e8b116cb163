#include "StridelogUI/MainWindow/LifetimeMonths.h"

#include "StridelogFeatures/Texts/WindowText.h"

#include <QHash>

#include <algorithm>

namespace stridelog {

namespace {

LifetimeMonths::Month monthOf(const DayKey& day)
{
    return { day.year(), day.month() };
}

LifetimeMonths::Month following(LifetimeMonths::Month month)
{
    if (month.month >= 12)
        return { month.year + 1, 1 };
    return { month.year, month.month + 1 };
}

} // namespace

QString LifetimeMonths::Month::key() const
{
    return QString::asprintf("%04lld-%02lld", static_cast<long long>(year), static_cast<long long>(month));
}

const LifetimeMonths& LifetimeMonths::empty()
{
    static const LifetimeMonths none;
    return none;
}

LifetimeMonths::Month LifetimeMonths::monthSpan(
    const DayKey& today, const std::optional<DayKey>& since, int64_t months)
{
    const int64_t count = std::max<int64_t>(months, 1);
    // Bounded so that the arithmetic below cannot overflow; no calendar
    // reaches that far back anyway.
    const int64_t back = std::min<int64_t>(count - 1, int64_t(1) << 40);
    Month first { today.year(), today.month() - back };
    if (first.month <= 0) {
        // Back across as many year ends as it takes (March, 8 months: August
        // of the year before).
        const int64_t years = -first.month / 12 + 1;
        first.year -= years;
        first.month += 12 * years;
    }
    // A first tracked day after today means the clock was set back: ignored.
    if (since && !(today < *since)) {
        const Month tracked = monthOf(*since);
        if (first < tracked)
            first = tracked;
    }
    return first;
}

DayRange LifetimeMonths::dayRange(const DayKey& today, const std::optional<DayKey>& since, int64_t months)
{
    const Month first = monthSpan(today, since, months);
    const DayKey firstDay = DayKey::fromString(QString(first.key() + QStringLiteral("-01"))).value_or(today);
    return { std::min(firstDay, today), today };
}

LifetimeMonths::LifetimeMonths(const std::vector<DayTotal>& days, const DayKey& today,
    const std::optional<DayKey>& since, const Calendar& calendar, const Locale& locale, int64_t months)
{
    QHash<QString, double> sums;
    for (const DayTotal& day : days)
        sums[day.day.string().left(7)] += day.totals.distanceM;

    // Months step forward to today's; comparing (year, month) rather than
    // looking for equality also ends on a malformed today (month 0 or 13).
    const Month last = monthOf(today);
    int id = 0;
    for (Month month = monthSpan(today, since, months); month <= last; month = following(month)) {
        const QString key = month.key();
        QString label = key;
        if (const std::optional<DayKey> middle = DayKey::fromString(QString(key + QStringLiteral("-15")))) {
            if (std::optional<QString> name = WindowText::monthAbbreviation(*middle, calendar, locale))
                label = std::move(*name);
        }
        bars.push_back({ id++, std::move(label), sums.value(key, 0.0) });
    }
}

} // namespace stridelog
