#pragma once
// The user's own monthly targets, one per challenge metric, set beside the
// month's official base target, and the month's progress toward the one that
// applies. Stored as JSON ({"targets":{"clicks":500}}) in the setting
// "challengePersonalGoal". Editing goes through PersonalGoals::setTarget and
// PersonalGoals::removeTarget, which never store a target that is not a
// finite positive number.
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "StridelogFeatures/Settings/SettingKey.h"

#include <QByteArray>
#include <QByteArrayView>

#include <map>
#include <optional>
#include <stdexcept>

namespace stridelog {

class SettingsStore;

struct PersonalGoal {
    // Metric -> monthly target in the metric's unit (metres, counts, days).
    // An empty map is no goal.
    std::map<ChallengeMetric, double> targets;

    // The target that applies to a month of this metric: none for mixed
    // challenges, none for keys while key presses are not counted (the entry
    // stays stored), none for a missing entry or one that is not a finite
    // positive number.
    std::optional<double> target(ChallengeMetric metric, bool keyboardOn) const;

    bool isEmpty() const { return targets.empty(); }

    // {"targets":{<metric raw value>: number, …}}. Throws json::JsonEncodeError
    // for a target that is not finite.
    QByteArray toJson() const;
    // Throws json::JsonDecodeError when "targets" is missing, is not an object,
    // names an unknown metric or holds something other than a number.
    static PersonalGoal fromJson(QByteArrayView json);

    bool operator==(const PersonalGoal&) const = default;
};

// Progress of the month toward a personal target.
struct GoalProgress {
    ChallengeMetric metric = ChallengeMetric::pointer;
    double target = 0;
    double value = 0;
    double fraction = 0; // value / target, not clamped; 0 when target <= 0
    bool isReached = false; // value >= target (false when either is NaN)

    GoalProgress() = default;
    GoalProgress(ChallengeMetric metric, double target, double value);

    bool operator==(const GoalProgress&) const = default;
};

namespace SettingKeys {
// The personal goal; empty when the user has set none.
extern const SettingKey<std::optional<PersonalGoal>> challengePersonalGoal;
}

// Why a personal target was refused.
class PersonalGoalError : public std::runtime_error {
public:
    enum class Kind {
        notANumber, // NaN
        notFinite, // infinite, or too large to hold once converted to the metric's unit
        notPositive, // zero or negative
        noGoalForMetric, // mixed challenges take no personal goal
    };
    explicit PersonalGoalError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

namespace PersonalGoals {

// The target in the metric's unit of an amount the user typed in another unit
// (kilometres, miles: `metresPerUnit` 1000, 1609.344). Throws PersonalGoalError
// when the amount or the converted target is not a finite positive number, so
// a huge entry never turns into an infinite target.
double targetFromEntry(double amount, double metresPerUnit);

// Stores `target` as the goal of `metric`, keeping the other metrics' entries
// (a stored value that cannot be read counts as no goal). Throws
// PersonalGoalError, and then leaves the stored goal exactly as it was, when
// the target is not a finite positive number or the metric is mixed.
void setTarget(SettingsStore& settings, ChallengeMetric metric, double target);

// Removes the goal of `metric`; removes the setting when no entry is left.
void removeTarget(SettingsStore& settings, ChallengeMetric metric);

} // namespace PersonalGoals

} // namespace stridelog
