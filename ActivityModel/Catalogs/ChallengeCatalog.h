#pragma once
// Monthly challenges: the value types of a month's goal (base and stretch
// targets in one metric), the built-in catalogue of 2027 with its two
// keyboard-free alternates, and the rule that picks a month's challenge
// (its own definition, else an encore of the latest year's same calendar
// month, and the keyboard-free alternate while keys are not counted).
// Pure and deterministic: no clock, store or settings.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/RawValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

enum class ChallengeMetric { pointer, scroll, clicks, keys, activeDays, mixed };

template <>
struct RawValues<ChallengeMetric> {
    using M = ChallengeMetric;
    static constexpr std::array<std::pair<M, const char*>, 6> table { {
        { M::pointer, "pointer" },
        { M::scroll, "scroll" },
        { M::clicks, "clicks" },
        { M::keys, "keys" },
        { M::activeDays, "activeDays" },
        { M::mixed, "mixed" },
    } };
};

// How far a month's challenge got; ordered none < base < stretch. In JSON an
// integer 0, 1 or 2.
enum class ChallengeLevel : int { none = 0, base = 1, stretch = 2 };

inline constexpr std::array<ChallengeLevel, 3> allChallengeLevels { ChallengeLevel::none, ChallengeLevel::base, ChallengeLevel::stretch };

constexpr int rawValue(ChallengeLevel level)
{
    return static_cast<int>(level);
}

constexpr std::optional<ChallengeLevel> challengeLevelFromRaw(int64_t raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<ChallengeLevel>(raw);
}

// One metric's share of a mixed goal.
struct ChallengePart {
    ChallengeMetric metric = ChallengeMetric::pointer;
    double value = 0;
    bool operator==(const ChallengePart&) const = default;
};

// One goal, in the unit of the definition's metric. Mixed goals carry their
// per-metric amounts in `parts`; active-day goals may carry the least pointer
// travel of a day that counts (users apply ChallengeCatalog::activeDayMinimumM
// when it is absent).
struct ChallengeTarget {
    double value = 0;
    std::optional<std::vector<ChallengePart>> parts;
    std::optional<double> activeDayMinimumM;
    bool operator==(const ChallengeTarget&) const = default;
};

// A named point along a distance challenge's route.
struct ChallengeStop {
    double atM = 0;
    QString nameID;
    bool operator==(const ChallengeStop&) const = default;
};

struct ChallengeDefinition {
    QString id;
    int64_t year = 0;
    int64_t month = 0;
    ChallengeMetric metric = ChallengeMetric::pointer;
    QString nameID;
    std::optional<QString> stretchNameID;
    QString glyph;
    ChallengeTarget base;
    ChallengeTarget stretch;
    std::optional<QString> alternateID;
    std::optional<std::vector<ChallengeStop>> route;
    std::optional<QString> board;

    // "YYYY-MM" of year and month, zero-padded; "2027-04" for "2027-04-alt".
    // Unchecked: month 13 gives "2027-13".
    QString monthText() const;
    // The month key of that text; absent when it is not a well-formed month
    // (a month outside 1-12, a year that does not fit four digits).
    std::optional<MonthKey> monthKey() const;

    // Member names equal the field names; absent optionals are left out.
    // Throws JsonEncodingError for a number that is not finite.
    QByteArray toJson() const;
    // Requires every non-optional member; a missing or null optional is
    // absent. Throws JsonDecodingError.
    static ChallengeDefinition fromJson(QByteArrayView json);

    bool operator==(const ChallengeDefinition&) const = default;
};

namespace ChallengeCatalog {

inline constexpr QLatin1StringView encoreSuffix { "-encore" };
inline constexpr double activeDayMinimumM = 500.0;

// The fourteen built-in definitions of 2027 in table order, built once.
const std::vector<ChallengeDefinition>& year2027();
// The table the rest of the system uses.
const std::vector<ChallengeDefinition>& bundled();

// The distinct years of the table, ascending.
std::vector<int64_t> years(const std::vector<ChallengeDefinition>& table);
// The first definition whose id equals `id` exactly (primaries and alternates).
std::optional<ChallengeDefinition> definition(QStringView id, const std::vector<ChallengeDefinition>& table);
// The table without the definitions named as some definition's alternate.
std::vector<ChallengeDefinition> primaries(const std::vector<ChallengeDefinition>& table);

// The copy key of a challenge name: "challenge.name.<id>", and for a
// definition counting key presses "keyboard.challenge.name.<id>".
QString nameCopyKey(ChallengeMetric metric, const QString& nameID);
// The English text of a name identifier of the built-in table.
std::optional<QString> englishName(QStringView nameID);

} // namespace ChallengeCatalog

} // namespace stridelog
