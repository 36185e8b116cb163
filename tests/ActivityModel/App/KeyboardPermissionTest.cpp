#include "ActivityModel/App/KeyboardPermission.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <string>

using namespace stridelog;
using State = KeyboardPermissionState;
using Fx = KeyboardEffect;

namespace {

struct NamedEvent {
    const char* name;
    KeyboardEvent event;
};

const NamedEvent kEvents[] = {
    { "userTurnsOn_preflightFalse", KeyboardEvent::userTurnsOn(false) },
    { "userTurnsOn_preflightTrue", KeyboardEvent::userTurnsOn(true) },
    { "preflightFalse", KeyboardEvent::preflight(false) },
    { "preflightTrue", KeyboardEvent::preflight(true) },
    { "requestReturnedFalse", KeyboardEvent::requestReturned(false) },
    { "requestReturnedTrue", KeyboardEvent::requestReturned(true) },
    { "appActivated_preflightFalse", KeyboardEvent::appActivated(false) },
    { "appActivated_preflightTrue", KeyboardEvent::appActivated(true) },
    { "secureInputFalse", KeyboardEvent::secureInput(false) },
    { "secureInputTrue", KeyboardEvent::secureInput(true) },
    { "userConfirmsConsent", KeyboardEvent::userConfirmsConsent() },
    { "userDeclinesConsent", KeyboardEvent::userDeclinesConsent() },
    { "userTurnsOff", KeyboardEvent::userTurnsOff() },
    { "userOpensSystemSettings", KeyboardEvent::userOpensSystemSettings() },
    { "tapDisabledByUser", KeyboardEvent::tapDisabledByUser() },
    { "tapTimedOutTwice", KeyboardEvent::tapTimedOutTwice() },
    { "pollTimeout", KeyboardEvent::pollTimeout() },
};

// The transition table as the design states it: columns on(s), unavailable,
// off, consenting, requesting, denied, revoked. "-" keeps the state with no
// effect; "on(s)" keeps the on flag.
const char* const kTable[17][7] = {
    { "-", "-", "consenting:showConsent", "-", "-", "consenting:showConsent", "consenting:showConsent" },
    { "-", "-", "on(false):startTap", "-", "-", "consenting:showConsent", "consenting:showConsent" },
    { "revoked:stopTap,showPausedState", "-", "-", "-", "-", "-", "-" },
    { "-", "-", "-", "-", "on(false):startTap", "-", "-" },
    { "-", "-", "-", "-", "-", "-", "-" },
    { "-", "-", "-", "-", "on(false):startTap", "-", "-" },
    { "revoked:stopTap,showPausedState", "-", "-", "-", "-", "-", "-" },
    { "-", "-", "-", "-", "on(false):startTap", "on(false):startTap", "on(false):startTap" },
    { "on(false)", "-", "-", "-", "-", "-", "-" },
    { "on(true)", "-", "-", "-", "-", "-", "-" },
    { "-", "-", "-", "requesting:callRequest", "-", "-", "-" },
    { "-", "-", "-", "off", "-", "-", "-" },
    { "off:stopTap,askKeepOrDelete", "-", "off", "off", "off", "off:askKeepOrDelete", "off:askKeepOrDelete" },
    { "on(s):openSystemSettings", "-", "off:openSystemSettings", "-", "requesting:openSystemSettings",
        "requesting:callRequest,openSystemSettings", "requesting:callRequest,openSystemSettings" },
    { "revoked:stopTap,showPausedState", "-", "-", "-", "-", "-", "-" },
    { "revoked:stopTap,showPausedState", "-", "-", "-", "-", "-", "-" },
    { "-", "-", "-", "-", "denied:showPausedState", "-", "-" },
};

struct Case {
    std::string name;
    State state;
    KeyboardEvent event;
    KeyboardTransition expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

State parseState(const QString& text, State current)
{
    static const std::map<QString, State> states {
        { QStringLiteral("on(false)"), State::on(false) },
        { QStringLiteral("on(true)"), State::on(true) },
        { QStringLiteral("unavailable"), State::unavailable() },
        { QStringLiteral("off"), State::off() },
        { QStringLiteral("consenting"), State::consenting() },
        { QStringLiteral("requesting"), State::requesting() },
        { QStringLiteral("denied"), State::denied() },
        { QStringLiteral("revoked"), State::revoked() },
    };
    if (text == u"on(s)")
        return current;
    return states.at(text);
}

Fx parseEffect(const QString& text)
{
    static const std::map<QString, Fx> effects {
        { QStringLiteral("showConsent"), Fx::showConsent },
        { QStringLiteral("callRequest"), Fx::callRequest },
        { QStringLiteral("startTap"), Fx::startTap },
        { QStringLiteral("stopTap"), Fx::stopTap },
        { QStringLiteral("showPausedState"), Fx::showPausedState },
        { QStringLiteral("openSystemSettings"), Fx::openSystemSettings },
        { QStringLiteral("askKeepOrDelete"), Fx::askKeepOrDelete },
    };
    return effects.at(text);
}

KeyboardTransition parseCell(const char* cell, State current)
{
    const QString text = QString::fromLatin1(cell);
    if (text == u"-")
        return { current, {} };
    const QStringList parts = text.split(QLatin1Char(':'));
    KeyboardTransition transition { parseState(parts[0], current), {} };
    if (parts.size() > 1) {
        for (const QString& effect : parts[1].split(QLatin1Char(',')))
            transition.effects.push_back(parseEffect(effect));
    }
    return transition;
}

std::vector<Case> allCases()
{
    const std::pair<const char*, State> states[] = {
        { "onSecureFalse", State::on(false) },
        { "onSecureTrue", State::on(true) },
        { "unavailable", State::unavailable() },
        { "off", State::off() },
        { "consenting", State::consenting() },
        { "requesting", State::requesting() },
        { "denied", State::denied() },
        { "revoked", State::revoked() },
    };
    std::vector<Case> cases;
    for (int e = 0; e < 17; ++e) {
        for (int s = 0; s < 8; ++s) {
            const int column = s == 0 ? 0 : s - 1;
            cases.push_back({ std::string(states[s].first) + "_" + kEvents[e].name, states[s].second,
                kEvents[e].event, parseCell(kTable[e][column], states[s].second) });
        }
    }
    return cases;
}

class KeyboardReducerTable : public testing::TestWithParam<Case> { };

} // namespace

TEST_P(KeyboardReducerTable, FollowsTheTransitionTable)
{
    const Case& c = GetParam();
    const KeyboardTransition actual = KeyboardReducer::reduce(c.state, c.event);
    EXPECT_EQ(actual.state, c.expected.state);
    EXPECT_EQ(actual.effects, c.expected.effects);
    EXPECT_LE(actual.effects.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryStateAndEvent, KeyboardReducerTable, testing::ValuesIn(allCases()),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(KeyboardReducer, InitialState)
{
    for (const bool intent : { false, true }) {
        for (const bool preflight : { false, true })
            EXPECT_EQ(KeyboardReducer::initialState(false, intent, preflight), State::unavailable());
    }
    EXPECT_EQ(KeyboardReducer::initialState(true, false, true), State::off());
    EXPECT_EQ(KeyboardReducer::initialState(true, false, false), State::off());
    EXPECT_EQ(KeyboardReducer::initialState(true, true, true), State::on(false));
    EXPECT_EQ(KeyboardReducer::initialState(true, true, false), State::revoked());
}

TEST(KeyboardPermissionState, AvailabilityAndCounting)
{
    const std::pair<State, KeyboardAvailability> rows[] = {
        { State::on(false), KeyboardAvailability::on },
        { State::on(true), KeyboardAvailability::on },
        { State::unavailable(), KeyboardAvailability::unavailable },
        { State::off(), KeyboardAvailability::off },
        { State::consenting(), KeyboardAvailability::off },
        { State::requesting(), KeyboardAvailability::off },
        { State::denied(), KeyboardAvailability::paused },
        { State::revoked(), KeyboardAvailability::paused },
    };
    for (const auto& [state, availability] : rows) {
        EXPECT_EQ(state.availability(), availability);
        EXPECT_EQ(state.isCounting(), state.kind() == State::Case::on);
    }
    EXPECT_NE(State::on(false), State::on(true));
}

TEST(KeyboardAvailability, RawValuesRoundTripAndRejectOthers)
{
    for (const KeyboardAvailability availability : allCases<KeyboardAvailability>())
        EXPECT_EQ(fromRawValue<KeyboardAvailability>(rawValue(availability)), availability);
    EXPECT_EQ(rawValue(KeyboardAvailability::paused), QStringLiteral("paused"));
    EXPECT_FALSE(fromRawValue<KeyboardAvailability>(u"On").has_value());
    EXPECT_FALSE(fromRawValue<KeyboardAvailability>(u"").has_value());
}
