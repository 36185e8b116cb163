#pragma once
// Every leaderboard text: board values in the user's units, board names,
// months and days, error and refusal lines, durations and countdowns. A
// plain value built from the units, locale, calendar and localizer of the
// moment; each view builds one and hands it to its parts. Number formatters
// come from the platform's per-thread cache.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/Units.h"
#include "Leaderboard/Client/LeaderboardError.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace stridelog {

class PlayerNameGenerator;

struct LeaderboardFormat {
    Units units = Units::metric;
    Locale locale = Locale::current();
    Calendar calendar;
    Localizer localizer = Localizer::defaults();

    // Number and unit ("m", "km", "ft", "mi"; empty for clicks). Rows that
    // share a reference share a unit.
    std::pair<QString, QString> valueParts(double value, const LeaderboardBoard& board, double reference) const;
    QString valueText(double value, const LeaderboardBoard& board) const;
    // The value as assistive technologies read it: units written out in
    // full ("12 kilometres"), clicks counted ("1 click").
    QString spokenValue(double value, const LeaderboardBoard& board, double reference) const;
    QString boardName(const LeaderboardBoard& board) const;
    // The board's name inside a sentence or title ("October, pointer"):
    // lowered by the locale's rules, except in languages that write every
    // noun with a capital, where lowering would misspell it ("Zeiger").
    QString boardNameInText(const LeaderboardBoard& board) const;
    QString errorText(const LeaderboardError& error) const;
    QString refusalText(const NameRefusal& refusal, const QString& name, int64_t minLength, int64_t maxLength,
        int64_t changeLimit) const;
    QString countdown(int64_t seconds) const;
    QString duration(int64_t minutes) const;
    QString time(Instant instant) const;
    // Day number, abbreviated month and year of the instant's local day.
    QString dayText(Instant instant) const;
    QString dayAndMonth(const DayKey& day) const;
    QString monthName(const MonthKey& month) const;
    // The name where a text joins it to a noun ("the board for %@"): in a
    // French sentence "de novembre", "d’octobre" (MonthText::complement),
    // decided by the localizer's language, not the formatting locale's.
    QString monthOf(const MonthKey& month) const;
    QString monthText(const MonthKey& month) const;
    QString closingDay(const MonthKey& period, std::optional<Instant> closesAt) const;
    QString list(const QStringList& items) const;
};

// The generator of suggested names, built once from the built-in words.
const PlayerNameGenerator& sharedNameGenerator();

} // namespace stridelog
