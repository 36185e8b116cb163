/*
 * Gives the badge texts a narrow, stateless door to the shared formatting. Day phrases, joins and
 * month names are forwarded to ChallengeFormat, built afresh from the arguments where an instance
 * is needed, while the short day comes from NumberText.
 */
#include "Stridelog/Badges/BadgeDays.h"

#include "Stridelog/Challenges/ChallengeFormat.h"
#include "StridelogFeatures/Texts/NumberText.h"

namespace stridelog::BadgeDays {

Figure spareDays(int64_t days, Units units, const Locale& locale, const Calendar& calendar, const Localizer& localizer)
{
    const ChallengeFormat::Figure figure = ChallengeFormat(units, locale, calendar, localizer).spareDays(days);
    // Copied field by field, since this namespace has its own Figure and callers need not see
    // ChallengeFormat's.
    return { figure.number, figure.unit };
}

Figure medalDays(int64_t days, Units units, const Locale& locale, const Calendar& calendar, const Localizer& localizer)
{
    const ChallengeFormat::Figure figure = ChallengeFormat(units, locale, calendar, localizer).medalDays(days);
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

QString shortDay(const DayKey& day, const Locale& locale, const Calendar& calendar)
{
    // The fallback is a plain argument, so the key's text is built even when the fields could be
    // formatted.
    return NumberText::dayFields(day, "MMMd", calendar, locale).value_or(day.string());
}

} // namespace stridelog::BadgeDays
