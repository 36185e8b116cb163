#include "Stridelog/Badges/BadgeDays.h"

#include "Platform/DateFormat.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/UIString.h"

namespace stridelog::BadgeDays {

namespace {
inline constexpr UIString spareDaysText { u"challenge.spare.days", u"%lld days", UIString::Singular { u"%lld day" } };
}

Figure spareDays(int64_t days, Units, const Locale& locale, const Calendar&, const Localizer& localizer)
{
    const QString phrase = localizer(spareDaysText, { QString::number(days) }, days);
    const QString count = NumberText::count(days, locale);
    const QString trimmed = phrase.trimmed();
    if (trimmed.startsWith(count))
        return { count, trimmed.mid(count.size()).trimmed() };
    return { phrase, QString() };
}

QString joined(const QString& number, const QString& unit)
{
    if (unit.isEmpty())
        return number;
    if (unit == QLatin1String("%"))
        return number + unit;
    return number + QChar(0x00A0) + unit;
}

QString shortMonth(const MonthKey& month, Units, const Locale& locale, const Calendar& calendar, const Localizer&)
{
    const std::optional<DayKey> first = DayKey::fromString(QString(month.string() + QStringLiteral("-01")));
    const std::optional<Instant> start = first ? first->startDate(calendar) : std::nullopt;
    if (!start)
        return month.string();
    const std::optional<QString> text = formatDateFields(*start + 43200, u"MMM", calendar.timeZone(), locale);
    return text.value_or(month.string());
}

QString shortDay(const DayKey& day, Units, const Locale& locale, const Calendar& calendar, const Localizer&)
{
    const std::optional<Instant> start = DayKey::isValid(day.string()) ? day.startDate(calendar) : std::nullopt;
    if (!start)
        return day.string();
    return formatDateFields(*start + 43200, u"dMMM", calendar.timeZone(), locale).value_or(day.string());
}

} // namespace stridelog::BadgeDays
