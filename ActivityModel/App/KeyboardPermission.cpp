/*
 * Works out what keyboard counting does next from the current state and one event. initialState
 * picks the starting state, reduce turns each later event into a new state plus ordered effects,
 * and availability folds the result into what the widgets show. An event that does not apply to
 * the current state returns it unchanged with no effects.
 */
#include "ActivityModel/App/KeyboardPermission.h"

namespace stridelog {

KeyboardAvailability KeyboardPermissionState::availability() const
{
    switch (m_case) {
    case Case::on:
        return KeyboardAvailability::on;
    case Case::unavailable:
        return KeyboardAvailability::unavailable;
    case Case::off:
    // While consent or the request is pending nothing is counted yet, so the widgets still see
    // off.
    case Case::consenting:
    case Case::requesting:
        return KeyboardAvailability::off;
    case Case::denied:
    case Case::revoked:
        break;
    }
    return KeyboardAvailability::paused;
}

namespace KeyboardReducer {

KeyboardPermissionState initialState(bool keyboardAvailable, bool intentOn, bool preflight)
{
    // The order sets the priority: availability outranks intent, and intent outranks permission.
    // With (true, false, true) the result is off although permission is there.
    if (!keyboardAvailable)
        return KeyboardPermissionState::unavailable();
    if (!intentOn)
        return KeyboardPermissionState::off();
    return preflight ? KeyboardPermissionState::on(false) : KeyboardPermissionState::revoked();
}

KeyboardTransition reduce(KeyboardPermissionState state, KeyboardEvent event)
{
    using State = KeyboardPermissionState;
    using S = State::Case;
    using E = KeyboardEvent::Case;
    using Fx = KeyboardEffect;

    const S s = state.kind();
    const bool flag = event.flag();
    const KeyboardTransition unchanged { state, {} };
    // Lost permission or tap while counting: stop and say why.
    const KeyboardTransition pause { State::revoked(), { Fx::stopTap, Fx::showPausedState } };
    const KeyboardTransition startCounting { State::on(false), { Fx::startTap } };

    // Checked before the switch so that no event leaves unavailable, not even userTurnsOff, which
    // otherwise ends in off.
    if (s == S::unavailable)
        return unchanged;

    switch (event.kind()) {
    case E::userTurnsOn:
        if (s == S::off)
            return flag ? startCounting : KeyboardTransition { State::consenting(), { Fx::showConsent } };
        // Trying again after a refusal always goes through the consent.
        if (s == S::denied || s == S::revoked)
            return { State::consenting(), { Fx::showConsent } };
        return unchanged;
    case E::preflight:
        if (s == S::on && !flag)
            return pause;
        // Whichever granted answer arrives first moves the state to on; a later one finds it there
        // and changes nothing, so startTap is not issued twice.
        if (s == S::requesting && flag)
            return startCounting;
        return unchanged;
    case E::requestReturned:
        if (s == S::requesting && flag)
            return startCounting;
        // A refusal keeps the state at requesting, so a later granted check can still start
        // counting; pollTimeout is what turns it into denied.
        return unchanged;
    case E::appActivated:
        if (s == S::on && !flag)
            return pause;
        if (flag && (s == S::requesting || s == S::denied || s == S::revoked))
            return startCounting;
        return unchanged;
    case E::secureInput:
        if (s == S::on)
            return { State::on(flag), {} };
        return unchanged;
    case E::userConfirmsConsent:
        if (s == S::consenting)
            return { State::requesting(), { Fx::callRequest } };
        return unchanged;
    case E::userDeclinesConsent:
        if (s == S::consenting)
            return { State::off(), {} };
        return unchanged;
    case E::userTurnsOff:
        if (s == S::on)
            return { State::off(), { Fx::stopTap, Fx::askKeepOrDelete } };
        // No stopTap here: these states have no running tap, but keys counted earlier may remain
        // to be asked about.
        if (s == S::denied || s == S::revoked)
            return { State::off(), { Fx::askKeepOrDelete } };
        return { State::off(), {} };
    case E::userOpensSystemSettings:
        switch (s) {
        case S::on:
        case S::off:
        case S::requesting:
            return { state, { Fx::openSystemSettings } };
        case S::denied:
        case S::revoked:
            // Unlike userTurnsOn, this skips the consent. Moving to requesting lets a later
            // granted preflight start counting, which denied and revoked would ignore.
            return { State::requesting(), { Fx::callRequest, Fx::openSystemSettings } };
        case S::unavailable:
        case S::consenting:
            break;
        }
        return unchanged;
    case E::tapDisabledByUser:
    case E::tapTimedOutTwice:
        if (s == S::on)
            return pause;
        return unchanged;
    case E::pollTimeout:
        if (s == S::requesting)
            return { State::denied(), { Fx::showPausedState } };
        return unchanged;
    }
    return unchanged;
}

} // namespace KeyboardReducer

} // namespace stridelog
