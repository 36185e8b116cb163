#include "Stridelog/Badges/BadgeDays.h"

#include "Stridelog/Challenges/ChallengeFormat.h"

namespace stridelog::BadgeDays {

Figure spareDays(int64_t days, Units units, const Locale& locale, const Calendar& calendar, const Localizer& localizer)
{
    const ChallengeFormat::Figure figure = ChallengeFormat(units, locale, calendar, localizer).spareDays(days);
    return { figure.number, figure.unit };
}

QString joined(const QString& number, const QString& unit)
{
    return ChallengeFormat::joined(number, unit);
}

QString shortMonth(const MonthKey& month, Units units, const Locale& locale, const Calendar& calendar,
    const Localizer& localizer)
{
    return ChallengeFormat(units, locale, calendar, localizer).monthName(month, ChallengeFormat::MonthStyle::abbreviated);
}

QString shortDay(const DayKey& day, Units units, const Locale& locale, const Calendar& calendar, const Localizer& localizer)
{
    if (!DayKey::isValid(day.string()))
        return day.string();
    return ChallengeFormat(units, locale, calendar, localizer).dayText(day, ChallengeFormat::MonthStyle::abbreviated);
}

} // namespace stridelog::BadgeDays
