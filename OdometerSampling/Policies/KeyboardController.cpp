/*
 * Drives the permission reducer by time from two sides. The controller feeds it outside events
 * through handle and its own timed checks through tick, keeping its timestamps in step with each
 * state change. The watch never changes the permission state: it is handed the current one, asks
 * the two callbacks and returns events to post. Both work in three phases, requesting, on and
 * inactive, and drop records that belong to a phase that has ended.
 */
#include "OdometerSampling/Policies/KeyboardController.h"

namespace stridelog {

namespace {
using Case = KeyboardPermissionState::Case;

bool isOn(KeyboardPermissionState state)
{
    return state.kind() == Case::on;
}

bool isRequesting(KeyboardPermissionState state)
{
    return state.kind() == Case::requesting;
}

bool isInactive(KeyboardPermissionState state)
{
    return !isOn(state) && !isRequesting(state);
}

// A time that was never recorded counts as due, so a first check isn't held back.
bool atLeast(std::optional<Duration> since, Duration now, Duration interval)
{
    return !since || now - *since >= interval;
}
} // namespace

std::vector<KeyboardEffect> KeyboardController::step(KeyboardEvent event, Duration now)
{
    const KeyboardPermissionState old = m_state;
    KeyboardTransition transition = KeyboardReducer::reduce(old, event);
    m_state = transition.state;
    // Entering the request starts both clocks. With standard timing, a request at 0 s is first
    // polled by tick at 2 s, not at once, and given up from 120 s on.
    if (isRequesting(m_state) && !isRequesting(old)) {
        m_requestedAt = now;
        m_lastPoll = now;
    }
    if (isOn(m_state) && !isOn(old))
        m_lastCheck = now;
    // The secure-input start survives only a step that was on before and after; otherwise a later
    // on period would inherit an old start and report too early.
    if (!isOn(m_state) || !isOn(old))
        m_secureSince.reset();
    return std::move(transition.effects);
}

std::vector<KeyboardEffect> KeyboardController::handle(KeyboardEvent event, Duration now)
{
    if (event.kind() == KeyboardEvent::Case::secureInput) {
        if (!isOn(m_state))
            return {};
        // The start is held back here and keeps its first time, so repeated reports don't extend
        // the wait. The end goes to the reducer at once.
        if (event.flag()) {
            // Reported only once it has lasted past the delay (tick).
            if (!m_secureSince)
                m_secureSince = now;
            return {};
        }
        m_secureSince.reset();
    }
    return step(event, now);
}

std::vector<KeyboardEffect> KeyboardController::tick(Duration now, const std::function<bool()>& preflight)
{
    if (isInactive(m_state))
        return {};

    // The poll comes before the timeout, so a grant found on the very tick that reaches the
    // timeout still wins.
    if (isRequesting(m_state)) {
        if (atLeast(m_lastPoll, now, m_timing.pollInterval)) {
            m_lastPoll = now;
            KeyboardTransition transition = KeyboardReducer::reduce(m_state, KeyboardEvent::preflight(preflight()));
            if (!isRequesting(transition.state)) {
                m_state = transition.state;
                if (isOn(m_state))
                    m_lastCheck = now;
                m_secureSince.reset();
                return std::move(transition.effects);
            }
            m_state = transition.state;
        }
        if (!m_requestedAt || now - *m_requestedAt < m_timing.pollTimeout)
            return {};
        KeyboardTransition transition = KeyboardReducer::reduce(m_state, KeyboardEvent::pollTimeout());
        m_state = transition.state;
        if (isOn(m_state))
            m_lastCheck = now;
        m_secureSince.reset();
        return std::move(transition.effects);
    }

    // On.
    const KeyboardPermissionState atStart = m_state;
    // Losing the permission returns early, so secure input is never reported in the tick that
    // finds it gone.
    if (atLeast(m_lastCheck, now, m_timing.checkInterval)) {
        m_lastCheck = now;
        const KeyboardPermissionState before = m_state;
        KeyboardTransition transition = KeyboardReducer::reduce(m_state, KeyboardEvent::preflight(preflight()));
        if (!isOn(transition.state)) {
            m_state = transition.state;
            if (isRequesting(m_state) && !isRequesting(before)) {
                m_requestedAt = now;
                m_lastPoll = now;
            }
            m_secureSince.reset();
            return std::move(transition.effects);
        }
        m_state = transition.state;
    }
    // Strictly longer than the delay: with 10 s and a start at 50 s, a tick at 60 s stays silent
    // and the next later one reports. A state that already shows secure input isn't reported
    // again.
    if (atStart.secureInput() || !m_secureSince || now - *m_secureSince <= m_timing.secureInputDelay)
        return {};
    return step(KeyboardEvent::secureInput(true), now);
}

std::optional<Duration> KeyboardWatch::interval(KeyboardPermissionState state) const
{
    // Once the grant window has closed no timer is wanted, even though the state may still be
    // requesting.
    if (isRequesting(state))
        return m_grantWindowClosed ? std::nullopt : std::optional<Duration>(m_timing.grantPollInterval);
    if (isOn(state))
        return m_timing.secureInputInterval;
    return std::nullopt;
}

std::vector<KeyboardEvent> KeyboardWatch::poll(KeyboardPermissionState state, Duration now,
    const std::function<bool()>& preflight, const std::function<bool()>& secureInput)
{
    if (isRequesting(state)) {
        m_postedSecureInput.reset();
        if (m_grantWindowClosed)
            return {};
        if (!m_requestingSince)
            m_requestingSince = now;
        // Asked before the window is measured, so a grant on the last poll is posted instead of a
        // timeout.
        if (preflight())
            return { KeyboardEvent::preflight(true) };
        if (now - *m_requestingSince < m_timing.grantPollWindow)
            return {};
        // Makes the timeout a one-time event; the flag holds until poll or observe sees a state
        // other than requesting.
        m_grantWindowClosed = true;
        return { KeyboardEvent::pollTimeout() };
    }

    m_requestingSince.reset();
    m_grantWindowClosed = false;
    if (isInactive(state)) {
        m_postedSecureInput.reset();
        return {};
    }
    const bool answer = secureInput();
    // Only changes are posted, and no record counts as false: the answers false, true, true, false
    // post nothing, true, nothing, false.
    if (m_postedSecureInput ? *m_postedSecureInput == answer : !answer)
        return {};
    m_postedSecureInput = answer;
    return { KeyboardEvent::secureInput(answer) };
}

void KeyboardWatch::observe(KeyboardPermissionState state)
{
    if (isRequesting(state)) {
        m_postedSecureInput.reset();
        return;
    }
    m_requestingSince.reset();
    m_grantWindowClosed = false;
    if (isInactive(state))
        m_postedSecureInput.reset();
}

} // namespace stridelog
