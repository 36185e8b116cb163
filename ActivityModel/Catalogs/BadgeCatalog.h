#pragma once
// The built-in catalogue of badges: what each badge measures, the threshold
// to reach and its tier. Constant data; every operation is a pure function,
// safe from any thread.
#include "ActivityModel/Coding/RawValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

enum class BadgeCategory { distance, clicks, scroll, keys, habits, explorer, lifetime, monthly };

enum class BadgeTier { spark, steady, seasoned, legend };

enum class BadgeUnit { metres, count, days, fraction, displays, corners, months };

enum class BadgeMetric {
    pointerLifetime,
    pointerDay,
    clicksLifetime,
    clicksRightLifetime,
    clicksOtherLifetime,
    clicksDay,
    scrollLifetime,
    scrollSessionMax,
    keysLifetime,
    keysDay,
    firstDay,
    activeRun,
    activeDays,
    kmRun,
    heatCoverDay,
    displaysDay,
    corners7d,
    heatCover30d,
    displaysAll,
    allRoundDay,
    recordDay,
    trackingDays,
    monthsReached,
    monthStretch,
};

template <>
struct RawValues<BadgeCategory> {
    using C = BadgeCategory;
    static constexpr std::array<std::pair<C, const char*>, 8> table { {
        { C::distance, "distance" },
        { C::clicks, "clicks" },
        { C::scroll, "scroll" },
        { C::keys, "keys" },
        { C::habits, "habits" },
        { C::explorer, "explorer" },
        { C::lifetime, "lifetime" },
        { C::monthly, "monthly" },
    } };
};

template <>
struct RawValues<BadgeTier> {
    using T = BadgeTier;
    static constexpr std::array<std::pair<T, const char*>, 4> table { {
        { T::spark, "spark" },
        { T::steady, "steady" },
        { T::seasoned, "seasoned" },
        { T::legend, "legend" },
    } };
};

template <>
struct RawValues<BadgeUnit> {
    using U = BadgeUnit;
    static constexpr std::array<std::pair<U, const char*>, 7> table { {
        { U::metres, "m" },
        { U::count, "count" },
        { U::days, "days" },
        { U::fraction, "fraction" },
        { U::displays, "displays" },
        { U::corners, "corners" },
        { U::months, "months" },
    } };
};

template <>
struct RawValues<BadgeMetric> {
    using M = BadgeMetric;
    static constexpr std::array<std::pair<M, const char*>, 24> table { {
        { M::pointerLifetime, "pointer_m_lifetime" },
        { M::pointerDay, "pointer_m_day" },
        { M::clicksLifetime, "clicks_lifetime" },
        { M::clicksRightLifetime, "clicks_right_lifetime" },
        { M::clicksOtherLifetime, "clicks_other_lifetime" },
        { M::clicksDay, "clicks_day" },
        { M::scrollLifetime, "scroll_m_lifetime" },
        { M::scrollSessionMax, "scroll_session_m" },
        { M::keysLifetime, "keys_lifetime" },
        { M::keysDay, "keys_day" },
        { M::firstDay, "days_with_data_complete" },
        { M::activeRun, "active_run" },
        { M::activeDays, "active_days" },
        { M::kmRun, "km_run" },
        { M::heatCoverDay, "heat_cover_day" },
        { M::displaysDay, "displays_day" },
        { M::corners7d, "click_corners_7d" },
        { M::heatCover30d, "heat_cover_30d" },
        { M::displaysAll, "displays_lifetime" },
        { M::allRoundDay, "all_round_day" },
        { M::recordDay, "record_day" },
        { M::trackingDays, "tracking_calendar_days" },
        { M::monthsReached, "challenge_base_count" },
        { M::monthStretch, "challenge_stretch_count" },
    } };
};

// 1 for spark up to 4 for legend; tiers also order by case (spark lowest).
constexpr int rank(BadgeTier tier)
{
    return static_cast<int>(tier) + 1;
}

struct BadgeDefinition {
    QString id;
    BadgeCategory category = BadgeCategory::distance;
    BadgeMetric metric = BadgeMetric::pointerLifetime;
    double threshold = 0;
    BadgeUnit unit = BadgeUnit::metres;
    BadgeTier tier = BadgeTier::spark;
    bool retroactive = false;
    bool keyboardOnly = false;
    bool secret = false;

    // {"id","category","metric","threshold","unit","tier","retroactive",
    // "secret","keyboardOnly"} in that order. Throws JsonEncodingError for a
    // threshold that is not finite.
    QByteArray toJson() const;
    // Requires all nine members; an unknown raw text or a wrong type throws
    // JsonDecodingError.
    static BadgeDefinition fromJson(QByteArrayView json);

    bool operator==(const BadgeDefinition&) const = default;
};

size_t qHash(const BadgeDefinition& definition, size_t seed = 0);

namespace BadgeCatalog {

// Day minimums the badge engine applies; each is met at or above its value.
inline constexpr double activeDayMinimumM = 500;
inline constexpr double kmDayMinimumM = 1000;
struct AllRoundMinimum {
    double pointerM;
    int64_t clicks;
    double scrollM;
};
inline constexpr AllRoundMinimum allRoundMinimum { 1000, 1500, 200 };
inline constexpr int64_t recordDayMinimumDays = 14;

// The 65 built-in definitions in catalogue order, built once.
const std::vector<BadgeDefinition>& bundled();
// The whole table, or without the keyboard-only badges; order kept.
std::vector<BadgeDefinition> visible(bool keyboardOn);
// Exact, case-sensitive lookup by id.
std::optional<BadgeDefinition> definition(QStringView id);
// {"badges": [every definition in table order]}, sorted keys, pretty-printed.
QByteArray exportJSON();

} // namespace BadgeCatalog

} // namespace stridelog
