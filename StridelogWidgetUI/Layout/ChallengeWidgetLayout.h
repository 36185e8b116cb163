#pragma once
// What the challenge widget computes rather than draws: the road of the
// month's days with today's tick, the day the base target was reached, the
// year grid's cells, and the texts of its figures, months and days. Pure;
// any thread.
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Widget/WidgetChallenge.h"

#include <QSizeF>
#include <QStringList>

#include <optional>
#include <vector>

namespace stridelog {

class Locale;

namespace ChallengeWidgetMetrics {
inline constexpr double roadHeight = 4;
inline constexpr double roadRadius = 2;
inline constexpr double roadGap = 0.6;
inline constexpr double roadTopGap = 6;
inline constexpr double tickWidth = 1.5;
inline constexpr double tickOverhang = 2;
inline constexpr QSizeF cellSize { 17, 23 };
inline constexpr double cellRadius = 5;
inline constexpr double cellColumnGap = 5;
inline constexpr double cellRowGap = 6;
inline constexpr double letterGap = 3;
inline constexpr double letterSize = 9.5;
inline constexpr double letterLine = 11;
inline constexpr double gridTopGap = 8;
inline constexpr double glyphBox = 13;
inline constexpr double placeSize = 13;
inline constexpr double placeLine = 16;
} // namespace ChallengeWidgetMetrics

namespace ChallengeWidgetLayout {

struct Segment {
    int64_t index = 0;
    double x = 0;
    double width = 0;
    bool operator==(const Segment&) const = default;
};

struct Cell {
    enum class Kind { current, notCounted, missed, earned, earnedStretch, upcoming };
    Kind kind = Kind::upcoming;
    double fraction = 0; // current only

    static Cell current(double fraction) { return { Kind::current, fraction }; }
    static Cell of(Kind kind) { return { kind, 0 }; }
    bool operator==(const Cell& other) const
    {
        return kind == other.kind && (kind != Kind::current || fraction == other.fraction);
    }
};

std::vector<Segment> segments(const std::vector<double>& days, double goal, double width, double gap);
std::optional<int64_t> todayIndex(const WidgetChallenge& challenge);
bool isDone(const WidgetChallenge& challenge);
std::optional<int64_t> reachedDay(const WidgetChallenge& challenge);
// `timeOfDay` is the share of today already past; today is the challenge's
// own today (its days left).
std::optional<double> tick(const WidgetChallenge& challenge, double timeOfDay);
// The tick for the day being shown: a challenge written before midnight is
// still shown after it, and its own today is then yesterday, so the day of
// the month shown decides where the tick stands. None once that day lies
// outside the challenge's month.
std::optional<double> tick(const WidgetChallenge& challenge, const DayKey& shownDay, double timeOfDay);
std::vector<Cell> cells(const WidgetChallenge& challenge);
int doneCount(const WidgetChallenge& challenge);

} // namespace ChallengeWidgetLayout

namespace ChallengeWidgetFormat {
DistanceFormat::Parts hero(const WidgetChallenge& challenge, Units units, const Locale& locale);
QString percent(double fraction, const Locale& locale);
QString count(double value, const Locale& locale);
std::optional<QString> goal(const WidgetChallenge& challenge, Units units, const Locale& locale);
QString distance(double metres, Units units, const Locale& locale);
QString spokenGoal(const WidgetChallenge& challenge, Units units, const Locale& locale);
QString monthName(const MonthKey& month, const Locale& locale);
// The name where a text joins it to a noun ("the %@ challenge"): French
// "de novembre", "d’octobre" (MonthText::complement).
QString monthOf(const MonthKey& month, const Locale& locale);
QStringList monthLetters(const Locale& locale);
QString year(const MonthKey& month);
QString shortDay(int64_t day, const MonthKey& month, const Locale& locale);
// The day with the month's full name, as the Challenges page writes a day
// ("January 1", "1. Januar"); the key itself when it names no date.
QString wideDay(const DayKey& day, const Locale& locale);
} // namespace ChallengeWidgetFormat

} // namespace stridelog
