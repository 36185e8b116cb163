/*
 * Fills one set of share card data from literal figures and keeps it for the life of the program.
 * Date texts go through a single parser that can refuse them, and the loops then append hour, day
 * and month bars in calendar order. Today's key is set before the rest because the lifetime start
 * falls back on it.
 */
#include "StridelogUI/Render/ShareFixtures.h"

#include <array>
#include <optional>
#include <utility>

namespace stridelog {

namespace {

std::optional<DayKey> validDay(const char* text)
{
    return DayKey::fromString(QString::fromLatin1(text));
}

// Distance only: no clicks, no scroll, key presses not counted.
Totals distanceOnly(double metres)
{
    return Totals(metres, ClickTotals::zero(), 0, 0);
}

struct DayFigures {
    const char* day;
    double metres;
    int64_t leftClicks;
    double scrollM;
    std::optional<int64_t> keyPresses;
};

ShareCardData sampleData()
{
    ShareCardData data;
    data.today = validDay("2026-10-15").value_or(DayKey());
    // The three click figures add up to 4812 + 61 + 14 = 4887, the number the Thursday row of the
    // week below carries as left clicks alone. Change the two places together.
    data.todayTotals = Totals(2310.48, { 4812, 61, 14 }, 38.6, 212, 9420);

    // Hours 8 to 16 carry the day's travel.
    constexpr std::array<double, 9> working { 120.4, 310.2, 420.1, 380.3, 140.0, 260.2, 340.1, 290.1, 50.08 };
    for (int64_t hour = 0; hour < 24; ++hour) {
        const bool counted = hour >= 8 && hour <= 16;
        // Hour 8 reads working[0] and hour 16 reads working[8]. Outside that span the index is not
        // evaluated; at hour 0 the subtraction would wrap to a huge size_t.
        data.todayHours.push_back(HourBar { hour, distanceOnly(counted ? working[size_t(hour - 8)] : 0) });
    }

    // Monday to Sunday; the three days after the sample's Thursday are still
    // empty, so the week has four days with figures.
    const std::array<DayFigures, 7> week { {
        { "2026-10-12", 2843, 5100, 41.2, 9900 },
        { "2026-10-13", 3118, 5600, 47.9, 11200 },
        { "2026-10-14", 1962, 4630, 33.3, 8670 },
        { "2026-10-15", 2310.48, 4887, 38.6, 9420 },
        { "2026-10-16", 0, 0, 0, std::nullopt },
        { "2026-10-17", 0, 0, 0, std::nullopt },
        { "2026-10-18", 0, 0, 0, std::nullopt },
    } };
    for (const DayFigures& figures : week) {
        const std::optional<DayKey> day = validDay(figures.day);
        if (!day)
            continue;
        // A row with 0 metres and a key count, even a count of 0, is built from its figures, since
        // the optional then holds a value. Friday has 0 and nullopt, so it gets Totals::zero().
        const bool empty = figures.metres == 0 && !figures.keyPresses;
        data.week.push_back(DayBar { *day,
            empty ? Totals::zero()
                  : Totals(figures.metres, { figures.leftClicks, 0, 0 }, figures.scrollM, 0,
                      figures.keyPresses) });
    }

    data.lifetime = LifetimeTotals { Totals(412816, { 900000, 12000, 340 }, 7400, 0, 1604210),
        validDay("2026-03-31").value_or(data.today), 199 };

    const std::array<std::pair<const char*, double>, 12> months { {
        { "2026-01-01", 0 },
        { "2026-02-01", 0 },
        { "2026-03-01", 2100 },
        { "2026-04-01", 57000 },
        { "2026-05-01", 70300 },
        { "2026-06-01", 69100 },
        { "2026-07-01", 52000 },
        { "2026-08-01", 47500 },
        { "2026-09-01", 83600 },
        { "2026-10-01", 31200 },
        { "2026-11-01", 0 },
        { "2026-12-01", 0 },
    } };
    for (const auto& [first, metres] : months) {
        // A key that does not parse drops its month, while a month of 0 metres keeps its bar.
        if (const std::optional<DayKey> day = validDay(first))
            data.months.push_back(MonthBar { *day, distanceOnly(metres) });
    }
    return data;
}

} // namespace

ShareFixtures ShareFixtures::standard()
{
    static const ShareFixtures fixtures { sampleData() };
    return fixtures;
}

} // namespace stridelog
