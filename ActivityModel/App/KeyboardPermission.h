#pragma once
// The one state machine that decides what keyboard counting is doing: a pure
// function from (state, event) to the next state and the effects the sender
// carries out, in order. No timers, no I/O, no state of its own.
#include "ActivityModel/Coding/RawValue.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace stridelog {

// How the widgets present key counting.
enum class KeyboardAvailability { unavailable, off, on, paused };

template <> struct RawValues<KeyboardAvailability> {
    static constexpr std::array<std::pair<KeyboardAvailability, const char*>, 4> table { {
        { KeyboardAvailability::unavailable, "unavailable" },
        { KeyboardAvailability::off, "off" },
        { KeyboardAvailability::on, "on" },
        { KeyboardAvailability::paused, "paused" },
    } };
};

class KeyboardPermissionState {
public:
    enum class Case { on, unavailable, off, consenting, requesting, denied, revoked };

    // Counting and permitted; secureInput while secure keyboard entry
    // elsewhere hides key presses.
    static constexpr KeyboardPermissionState on(bool secureInput) { return { Case::on, secureInput }; }
    static constexpr KeyboardPermissionState unavailable() { return { Case::unavailable, false }; }
    static constexpr KeyboardPermissionState off() { return { Case::off, false }; }
    static constexpr KeyboardPermissionState consenting() { return { Case::consenting, false }; }
    static constexpr KeyboardPermissionState requesting() { return { Case::requesting, false }; }
    static constexpr KeyboardPermissionState denied() { return { Case::denied, false }; }
    static constexpr KeyboardPermissionState revoked() { return { Case::revoked, false }; }

    constexpr Case kind() const { return m_case; }
    // Only meaningful for on; false for every other case.
    constexpr bool secureInput() const { return m_secureInput; }
    constexpr bool isCounting() const { return m_case == Case::on; }
    KeyboardAvailability availability() const;

    friend constexpr bool operator==(KeyboardPermissionState, KeyboardPermissionState) = default;

private:
    constexpr KeyboardPermissionState(Case kind, bool secureInput)
        : m_case(kind)
        , m_secureInput(kind == Case::on && secureInput)
    {
    }

    Case m_case;
    bool m_secureInput;
};

class KeyboardEvent {
public:
    enum class Case {
        userTurnsOn, // flag: the permission check made without asking
        preflight, // flag: a later check without asking
        requestReturned, // flag: access granted
        appActivated, // flag: the permission check made then
        secureInput, // flag: secure keyboard entry on
        userConfirmsConsent,
        userDeclinesConsent,
        userTurnsOff,
        userOpensSystemSettings,
        tapDisabledByUser,
        tapTimedOutTwice,
        pollTimeout,
    };

    static constexpr KeyboardEvent userTurnsOn(bool preflight) { return { Case::userTurnsOn, preflight }; }
    static constexpr KeyboardEvent preflight(bool granted) { return { Case::preflight, granted }; }
    static constexpr KeyboardEvent requestReturned(bool granted)
    {
        return { Case::requestReturned, granted };
    }
    static constexpr KeyboardEvent appActivated(bool preflight) { return { Case::appActivated, preflight }; }
    static constexpr KeyboardEvent secureInput(bool on) { return { Case::secureInput, on }; }
    static constexpr KeyboardEvent userConfirmsConsent() { return { Case::userConfirmsConsent, false }; }
    static constexpr KeyboardEvent userDeclinesConsent() { return { Case::userDeclinesConsent, false }; }
    static constexpr KeyboardEvent userTurnsOff() { return { Case::userTurnsOff, false }; }
    static constexpr KeyboardEvent userOpensSystemSettings()
    {
        return { Case::userOpensSystemSettings, false };
    }
    static constexpr KeyboardEvent tapDisabledByUser() { return { Case::tapDisabledByUser, false }; }
    static constexpr KeyboardEvent tapTimedOutTwice() { return { Case::tapTimedOutTwice, false }; }
    static constexpr KeyboardEvent pollTimeout() { return { Case::pollTimeout, false }; }

    constexpr Case kind() const { return m_case; }
    // The payload of the first five cases; false for the others.
    constexpr bool flag() const { return m_flag; }

    friend constexpr bool operator==(KeyboardEvent, KeyboardEvent) = default;

private:
    constexpr KeyboardEvent(Case kind, bool flag)
        : m_case(kind)
        , m_flag(kind <= Case::secureInput && flag)
    {
    }

    Case m_case;
    bool m_flag;
};

// What the sender of an event does, in the order returned.
enum class KeyboardEffect {
    showConsent,
    callRequest,
    startTap,
    stopTap,
    showPausedState,
    openSystemSettings,
    askKeepOrDelete,
};

inline constexpr std::array<KeyboardEffect, 7> kKeyboardEffectAllCases { KeyboardEffect::showConsent,
    KeyboardEffect::callRequest, KeyboardEffect::startTap, KeyboardEffect::stopTap,
    KeyboardEffect::showPausedState, KeyboardEffect::openSystemSettings, KeyboardEffect::askKeepOrDelete };

struct KeyboardTransition {
    KeyboardPermissionState state;
    std::vector<KeyboardEffect> effects; // zero, one or two, in order

    friend bool operator==(const KeyboardTransition&, const KeyboardTransition&) = default;
};

namespace KeyboardReducer {

// The state the engine starts from.
KeyboardPermissionState initialState(bool keyboardAvailable, bool intentOn, bool preflight);

KeyboardTransition reduce(KeyboardPermissionState state, KeyboardEvent event);

} // namespace KeyboardReducer

} // namespace stridelog
