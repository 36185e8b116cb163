#pragma once
// Display text of the monthly challenge and the badges: an amount as number
// and unit apart (so views can set them in different type), the same amount
// in words, a challenge's goal phrase, whole percentages (never capped at
// 100), month and day titles, and challenge names (ChallengeCopyTables.h).
// A distance takes the unit of its reference amount: metres below 10000 m,
// else kilometres with one digit; feet below 10000 ft, else miles. Progress
// amounts are rounded down (after adding 1e-9 so 0.29 stays 29 %). A number
// and its unit are joined by a no-break space; "%" follows the number
// directly ("107%"), and so does a Japanese counter ("16日").
//
// A small value built from units, locale, calendar and localizer; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace stridelog {

class ChallengeFormat {
public:
    struct Figure {
        QString number;
        QString unit; // empty when `number` holds the whole text
        bool operator==(const Figure&) const = default;
    };

    enum class MonthStyle { wide, abbreviated };

    static constexpr double unitSwitch = 10000;
    static constexpr double roundingGuard = 1e-9;
    static constexpr QChar noBreakSpace { 0x00A0 };

    ChallengeFormat(Units units, Locale locale, Calendar calendar, Localizer localizer);

    Units units() const { return units_; }
    const Locale& locale() const { return locale_; }
    const Calendar& calendar() const { return calendar_; }
    const Localizer& localizer() const { return localizer_; }

    // A number and its unit: a no-break space between them, none before
    // "%" or a Japanese counter ("12 km", "107%", "16日").
    static QString joined(const QString& number, const QString& unit);
    static int64_t wholePercent(double fraction);
    // A figure as one text ("12 km", "107%").
    QString joined(const Figure& figure) const;

    // An amount on its own (a target): distances rounded by the number
    // format, kilometres and miles with a digit only when it is not zero.
    Figure figure(double value, ChallengeMetric metric) const;
    // Progress toward `target`, in the target's unit, rounded down.
    Figure count(double value, ChallengeMetric metric, double target) const;
    // The same amount in words ("4.5 kilometers", "12 clicks").
    QString text(double value, ChallengeMetric metric, double target) const;
    // An amount on its own (a target) in words, rounded as `figure` rounds
    // it, so a spoken goal says the number the goal shows ("2,625 feet" for
    // 800 m, not the 2,624 a rounding down would give).
    QString figureText(double value, ChallengeMetric metric) const;
    Figure spareDays(int64_t days) const;
    // The days as a medal prints them: the text "badges.art.days" split as
    // spareDays() splits its phrase, except that a no-break space the text
    // writes before its unit stays with the unit (French "730 j", set apart
    // by a whole space where the medal would put a hair space).
    Figure medalDays(int64_t days) const;
    // "12 km of pointer", "15,000 clicks", "14 days at the pointer".
    QString phrase(const ResolvedChallenge& challenge, double target,
        const std::map<ChallengeMetric, double>& partTargets) const;
    // The same phrase as a screen reader says it, its distances' units in
    // words ("12 kilometers of pointer").
    QString spokenPhrase(const ResolvedChallenge& challenge, double target,
        const std::map<ChallengeMetric, double>& partTargets) const;
    QString number(double value, int minimumFractionDigits, int maximumFractionDigits) const;
    QString number(double value, int exactDigits) const;
    QString percent(int64_t wholePercent) const;
    QString monthName(const MonthKey& month, MonthStyle style) const;
    // The full name where a text joins it to a noun ("the %@ stamp"): French
    // "de novembre", "d’octobre"; the name itself in other languages
    // (MonthText::complement).
    QString monthOf(const MonthKey& month) const;
    QString monthTitle(const MonthKey& month) const;
    QString dayText(const DayKey& day, MonthStyle style) const;
    // The localised count ("15,000").
    QString countText(int64_t value) const;

    // The display name of a challenge name identifier: the keyboard table for
    // key challenges, the general one for every other; nothing when absent.
    static std::optional<UIString> name(const QString& nameID, ChallengeMetric metric);

    // The target of one part of a mixed challenge.
    static double partTarget(ChallengeMetric part, double target, const std::map<ChallengeMetric, double>& parts,
        const ChallengeDefinition& definition);

private:
    struct Distance {
        double amount = 0;
        QString unit;
        int digits = 0;
    };
    Distance distance(double metres, double reference) const;
    QString lengthInWords(double amount, const Distance& d) const;
    static double roundedDown(double value, int digits);
    QString monthText(const MonthKey& month, QStringView skeleton) const;

    Units units_;
    Locale locale_;
    Calendar calendar_;
    Localizer localizer_;
};

} // namespace stridelog
