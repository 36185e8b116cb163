#pragma once
// What the month section of the Challenges page shows: the running month's
// hero (value, target, level) with its facts (days left, still to go, the
// even pace, the stretch target, the day the goal was done), or before the
// first challenge a preview of it; the year's challenge cells, the personal
// goal row and the year's stamp sheet. Also the route strip of a distance
// challenge, shrunk with a shortened first month's target. Values built from
// already evaluated inputs; nothing is read or kept; any thread.
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Badges/StampModels.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"
#include "StridelogFeatures/Challenges/ChallengeNotificationPolicy.h"

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace stridelog {

struct ChallengesPageModel {
    struct Hero {
        MonthKey month;
        ResolvedChallenge challenge;
        double value = 0;
        double target = 0;
        std::map<ChallengeMetric, double> partTargets; // base target per part (mixed)
        std::optional<double> activeDayMinimumM; // active-days challenges only
        ChallengeLevel level = ChallengeLevel::none;
        std::optional<DayKey> partialSince;
        bool isEncore = false;
        bool operator==(const Hero&) const = default;
    };

    struct Preview {
        DayKey firstChallengeStarts;
        ResolvedChallenge upcoming;
        bool operator==(const Preview&) const = default;
    };

    using Content = std::variant<Hero, Preview>;

    struct Facts {
        int64_t daysLeft = 0; // after today
        bool isLastDay = false;
        double toGo = 0;
        double evenSplit = 0;
        double aheadBy = 0;
        double stretchTarget = 0;
        std::optional<DayKey> doneOn;
        std::optional<int64_t> spareDays;
        bool notifyOn = false;
        bool notifyDenied = false;
        bool operator==(const Facts&) const = default;
    };

    // A personal goal row: the goal's progress, or absent for "no goal set".
    struct PersonalGoalRow {
        std::optional<GoalProgress> goal; // absent: notSet
        bool isSet() const { return goal.has_value(); }
        bool operator==(const PersonalGoalRow&) const = default;
    };

    struct RouteStop {
        QString nameID;
        double atM = 0;
        bool isPassed = false;
        bool isNext = false;
        bool operator==(const RouteStop&) const = default;
    };

    struct NextStop {
        RouteStop stop;
        double distance = 0;
        bool operator==(const NextStop&) const = default;
    };

    struct Route {
        QString headerID;
        double length = 0;
        double position = 0;
        double evenSplitPosition = 0;
        std::vector<RouteStop> stops;
        std::optional<NextStop> next;
        bool operator==(const Route&) const = default;
    };

    MonthKey month;
    Content content;
    std::optional<Facts> facts;
    ChallengeHistory::Year year;
    std::optional<PersonalGoalRow> personalGoal;
    bool showsFoot = true;
    StampSheetModel stamps;

    // `days` and `now` do not change the model: the progress carries
    // everything that depends on time.
    ChallengesPageModel(const ChallengeProgress& progress, const std::vector<DayTotal>& days,
        const ChallengeHistory& history, const std::optional<DayKey>& countingSince, Instant now,
        const Calendar& calendar, bool notifyOn, ChallengeNotificationAuthorization authorization, bool keyboardOn);

    const Hero* hero() const { return std::get_if<Hero>(&content); }
    const Preview* preview() const { return std::get_if<Preview>(&content); }

    // The route strip of a pointer or scroll challenge whose definition has
    // stops; nothing for any other.
    static std::optional<Route> route(const ChallengeProgress& progress);

    bool operator==(const ChallengesPageModel&) const = default;
};

} // namespace stridelog
