/*
 * Turns literal day strings and plain numbers into the calendars, day totals, ledgers, results and
 * inputs that badge tests work on. Rows of text go through daysOf into ledgerOf, and the ledger
 * built there can be handed on to inputsOf. The helpers are inline and keep no state, so several
 * test files can include them and each call stands alone.
 */
#pragma once
// Calendars, days and ledgers from literal test text, shared by the badge
// tests. Three pinned calendars: UTC with a Saturday-Sunday weekend, Berlin
// (clocks go forward on Sunday 2024-03-31) and Jerusalem with a
// Friday-Saturday weekend.
#include "ChallengeFixtures.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace stridelog::test {

enum class Cal { utc, berlin, jerusalem };

inline Calendar calendarOf(Cal which)
{
    switch (which) {
    case Cal::utc:
        return Calendar(TimeZone::utc());
    case Cal::berlin:
        return Calendar(zoneNamed("Europe/Berlin"), Locale(QStringLiteral("de_DE")));
    case Cal::jerusalem:
        return Calendar(zoneNamed("Asia/Jerusalem"), Locale(QStringLiteral("he_IL")));
    }
    // Reached only by a value outside the three enumerators, since each case above returns.
    return Calendar(TimeZone::utc());
}

inline std::optional<DayKey> optDay(const char* text)
{
    if (!text)
        return std::nullopt;
    return dayKey(text);
}

struct Walked {
    const char* day;
    double metres;
};

inline std::vector<DayTotal> daysOf(const std::vector<Walked>& walked)
{
    std::vector<DayTotal> days;
    for (const Walked& w : walked)
        days.push_back(dayTotal(w.day, metres(w.metres)));
    return days;
}

inline BadgeLedger ledgerOf(const std::vector<DayTotal>& days, const char* since = "2024-01-01",
    Cal cal = Cal::utc, const BadgeHeatFacts& heat = BadgeHeatFacts::empty(),
    const std::vector<ChallengeResult>& challenges = {}, const std::vector<DayStat>& stats = {},
    const std::vector<DisplayDay>& displays = {})
{
    return BadgeLedger::build(days, stats, displays, heat, challenges, dayKey(since), calendarOf(cal));
}

// An unknown id is recorded as a non-fatal failure and yields a default definition, so the calling
// test runs on. The fatal gtest macros need a void function and could not be used here.
inline BadgeDefinition definitionOf(const char* id)
{
    const std::optional<BadgeDefinition> definition = BadgeCatalog::definition(QString::fromLatin1(id));
    if (!definition)
        ADD_FAILURE() << "no badge " << id << " in the catalogue";
    return definition.value_or(BadgeDefinition {});
}

inline BadgeResult resultOf(
    const char* id, const char* day, double value = 1, bool retroactive = false, bool seen = false)
{
    const BadgeDefinition definition = definitionOf(id);
    return BadgeResult { definition.id, definition.category, dayKey(day), value, retroactive, seen };
}

inline BadgeInputs inputsOf(BadgeLedger ledger, const char* today, std::optional<Totals> live = std::nullopt)
{
    BadgeInputs inputs { std::move(ledger), std::move(live), dayKey(today), 0, DayKey(), std::nullopt, false,
        {}, Calendar(TimeZone::utc()) };
    // The ledger parameter has been moved from by now, so both values are read from inputs.ledger.
    // They replace the placeholder day and UTC calendar given above.
    inputs.trackingSince = inputs.ledger.trackingSince();
    inputs.calendar = inputs.ledger.calendar();
    return inputs;
}

// Gives the first entry with this id, or null when there is none. The pointer refers into the
// vector passed in, so that vector must outlive it unchanged.
inline const BadgeProgress* entryOf(const std::vector<BadgeProgress>& progress, const char* id)
{
    for (const BadgeProgress& entry : progress)
        if (entry.id == QLatin1StringView(id))
            return &entry;
    return nullptr;
}

} // namespace stridelog::test
