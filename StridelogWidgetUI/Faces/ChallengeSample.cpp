/*
 * Builds a fixed sample challenge for the month of a given day and attaches it to a copy of a
 * widget entry, so the other content of that entry stays as it was.
 */
#include "StridelogWidgetUI/Faces/ChallengeSample.h"

namespace stridelog::ChallengeSample {

WidgetChallenge challenge(const DayKey& day)
{
    WidgetChallenge c;
    c.month = MonthKey(day);
    c.challengeID = c.month.string();
    c.nameID = QStringLiteral("lakeAnnecy");
    c.glyph = QStringLiteral("water.waves");
    c.metric = ChallengeMetric::pointer;
    c.days.assign(dailyValues.begin(), dailyValues.end());
    // The days add up to 12698, so the fraction below is about 0.85 and the level stays at none.
    for (const double v : dailyValues)
        c.value += v;
    c.targetBase = 15000;
    c.targetStretch = 36000;
    c.fractionOfBase = c.value / 15000;
    c.level = ChallengeLevel::none;
    c.daysLeft = 4;
    const int64_t m = c.month.month();
    // Twelve entries, January first; the current month and later ones hold no level. In May (m =
    // 5) the list is base, base, none, base, then eight without a value.
    for (int64_t i = 0; i < 12; ++i) {
        if (i < m - 1)
            c.year.push_back(i % 3 == 2 ? ChallengeLevel::none : ChallengeLevel::base);
        else
            c.year.push_back(std::nullopt);
    }
    return c;
}

WidgetEntry entry(const WidgetEntry& from)
{
    if (from.state.kind() == WidgetEntry::State::Case::empty)
        return from;
    WidgetEntry out = from;
    out.heatMapLink.reset();
    out.challenge = challenge(from.content()->day);
    return out;
}

} // namespace stridelog::ChallengeSample
