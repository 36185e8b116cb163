/*
 * Checks, edits, stores and reads back monthly targets keyed by metric. An edit loads the whole
 * stored goal, changes one entry of that copy and writes the copy back, so entries of other
 * metrics survive. Numbers pass through check when a target is entered or set, and target() tests
 * them again on lookup, because fromJson also accepts zero and negative numbers. Refused edits
 * surface as PersonalGoalError, while the coding functions report bad data with the json error
 * types.
 */
#include "StridelogFeatures/Challenges/PersonalGoal.h"

#include "Platform/JsonRead.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <cmath>

namespace stridelog {

namespace {

bool isFinitePositive(double value)
{
    return std::isfinite(value) && value > 0;
}

QString description(PersonalGoalError::Kind kind)
{
    switch (kind) {
    case PersonalGoalError::Kind::notANumber:
        return QStringLiteral("The goal is not a number.");
    case PersonalGoalError::Kind::notFinite:
        return QStringLiteral("The goal is too large.");
    case PersonalGoalError::Kind::notPositive:
        return QStringLiteral("The goal must be greater than zero.");
    case PersonalGoalError::Kind::noGoalForMetric:
        return QStringLiteral("This challenge takes no personal goal.");
    }
    return {};
}

void check(double target)
{
    // NaN has to be tested first: isfinite is false for it too, so the next test would report it
    // as notFinite. For the same reason negative infinity counts as notFinite, not as notPositive.
    if (std::isnan(target))
        throw PersonalGoalError(PersonalGoalError::Kind::notANumber);
    if (!std::isfinite(target))
        throw PersonalGoalError(PersonalGoalError::Kind::notFinite);
    if (target <= 0)
        throw PersonalGoalError(PersonalGoalError::Kind::notPositive);
}

} // namespace

std::optional<double> PersonalGoal::target(ChallengeMetric metric, bool keyboardOn) const
{
    if (metric == ChallengeMetric::mixed)
        return std::nullopt;
    if (metric == ChallengeMetric::keys && !keyboardOn)
        return std::nullopt;
    const auto it = targets.find(metric);
    // A stored 0 or -5 gets through fromJson, so it is treated here like a missing entry. Passed
    // on, it would make a goal that a value of 0 already reaches.
    if (it == targets.end() || !isFinitePositive(it->second))
        return std::nullopt;
    return it->second;
}

QByteArray PersonalGoal::toJson() const
{
    json::Object members;
    for (const auto& [metric, value] : targets) {
        // JSON has no literal for NaN or infinity, so one such entry makes the whole encoding
        // fail, with the path of the entry in the error.
        if (!std::isfinite(value)) {
            throw json::JsonEncodeError({ QStringLiteral("targets"), rawValue(metric) },
                QStringLiteral("Unable to encode Double.%1 directly in JSON.").arg(std::isnan(value) ? QStringLiteral("nan") : QStringLiteral("infinity")));
        }
        members.add(rawValue(metric), json::Value(value));
    }
    json::Object root;
    root.add("targets", json::Value(std::move(members)));
    return json::encode(json::Value(std::move(root)));
}

PersonalGoal PersonalGoal::fromJson(QByteArrayView bytes)
{
    using Kind = json::JsonDecodeError::Kind;
    const nlohmann::json root = json::parse(bytes);
    if (!root.is_object())
        throw json::JsonDecodeError(Kind::typeMismatch, {}, QStringLiteral("Expected to decode Dictionary but found ") + json::typeName(root));
    const auto found = root.find("targets");
    if (found == root.end())
        throw json::JsonDecodeError(Kind::keyNotFound, {}, QStringLiteral("No value associated with key \"targets\"."));
    if (!found->is_object())
        throw json::JsonDecodeError(Kind::typeMismatch, { QStringLiteral("targets") }, QStringLiteral("Expected to decode Dictionary but found ") + json::typeName(*found));

    PersonalGoal goal;
    // The goal is built in a local value, so one bad entry throws and the caller gets no partly
    // filled goal.
    for (const auto& [key, value] : found->items()) {
        const QString name = QString::fromStdString(key);
        const std::optional<ChallengeMetric> metric = fromRawValue<ChallengeMetric>(name);
        if (!metric)
            throw json::JsonDecodeError(Kind::dataCorrupted, { QStringLiteral("targets"), name }, QStringLiteral("Cannot initialize ChallengeMetric from invalid String value ") + name);
        // is_number comes first because get<double> on a string would throw the JSON library's own
        // exception instead of this one. Whole numbers are accepted as well: 500 is kept as 500.0.
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            throw json::JsonDecodeError(Kind::typeMismatch, { QStringLiteral("targets"), name }, QStringLiteral("Expected to decode Double but found ") + json::typeName(value));
        goal.targets[*metric] = value.get<double>();
    }
    return goal;
}

// A value of 750 against a target of 500 gives the fraction 1.5 and counts as reached. The test on
// target avoids a division by zero.
GoalProgress::GoalProgress(ChallengeMetric metric, double target, double value)
    : metric(metric)
    , target(target)
    , value(value)
    , fraction(target > 0 ? value / target : 0)
    , isReached(value >= target)
{
}

namespace SettingKeys {
const SettingKey<std::optional<PersonalGoal>> challengePersonalGoal {
    rawValue(ChallengeSettingName::challengePersonalGoal), std::nullopt };
}

// The base class is built before kind_, so its text has to come from the parameter.
PersonalGoalError::PersonalGoalError(Kind kind)
    : std::runtime_error(description(kind).toStdString())
    , kind_(kind)
{
}

namespace PersonalGoals {

// An amount of 5 with 1609.344 metres per unit gives 8046.72. The product needs its own check
// because two finite positive factors can still overflow to infinity or underflow to 0.
double targetFromEntry(double amount, double metresPerUnit)
{
    check(amount);
    check(metresPerUnit);
    const double target = amount * metresPerUnit;
    check(target);
    return target;
}

void setTarget(SettingsStore& settings, ChallengeMetric metric, double target)
{
    // Both refusals must stay ahead of the write below, since that is what keeps the stored goal
    // unchanged when this throws.
    if (metric == ChallengeMetric::mixed)
        throw PersonalGoalError(PersonalGoalError::Kind::noGoalForMetric);
    check(target);
    PersonalGoal goal = settings.value(SettingKeys::challengePersonalGoal).value_or(PersonalGoal {});
    goal.targets[metric] = target;
    settings.set(std::optional<PersonalGoal>(std::move(goal)), SettingKeys::challengePersonalGoal);
}

void removeTarget(SettingsStore& settings, ChallengeMetric metric)
{
    PersonalGoal goal = settings.value(SettingKeys::challengePersonalGoal).value_or(PersonalGoal {});
    goal.targets.erase(metric);
    // Taking clicks from a goal that holds only clicks resets the setting, so an emptied goal
    // reads as the default again; if keys is also there, the map is written back with keys alone.
    // A metric without an entry is no error, as erase then does nothing.
    if (goal.isEmpty())
        settings.reset(SettingKeys::challengePersonalGoal);
    else
        settings.set(std::optional<PersonalGoal>(std::move(goal)), SettingKeys::challengePersonalGoal);
}

} // namespace PersonalGoals

} // namespace stridelog
