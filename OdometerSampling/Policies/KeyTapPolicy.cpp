/*
 * Turns tap signals into actions while telling the program's own switch-offs from the user's.
 * setEnabled counts each echo to expect and handle uses the count up; once handle gives up, it
 * ignores every later signal.
 */
#include "OdometerSampling/Policies/KeyTapPolicy.h"

namespace stridelog {

void KeyTapPolicy::setEnabled(bool enabled)
{
    // Our own switch-off comes back to the callback as a user-input one.
    if (!enabled && isEnabledByApp)
        ++pendingEchoes;
    isEnabledByApp = enabled;
}

KeyTapAction KeyTapPolicy::handle(KeyTapSignal signal, Duration now)
{
    if (isDisabled)
        return KeyTapAction::ignore();
    switch (signal.kind) {
    case KeyTapSignal::Case::keyDown:
        return signal.isAutorepeat ? KeyTapAction::ignore() : KeyTapAction::count();
    case KeyTapSignal::Case::other:
        return KeyTapAction::ignore();
    case KeyTapSignal::Case::disabledByUserInput:
        // Each expected echo excuses one switch-off; the next one without a pending echo counts as
        // the user's.
        if (pendingEchoes >= 1) {
            --pendingEchoes;
            return KeyTapAction::ignore();
        }
        isDisabled = true;
        return KeyTapAction::disable(TapDisableReason::userInput);
    case KeyTapSignal::Case::disabledByTimeout:
        if (!isEnabledByApp)
            return KeyTapAction::ignore();
        // After a re-enable at 100 s, a timeout at 159 s gives up, while one at 160 s re-enables
        // and restarts the window.
        if (lastReEnable && now - *lastReEnable < reEnableWindow) {
            isDisabled = true;
            return KeyTapAction::disable(TapDisableReason::timeout);
        }
        lastReEnable = now;
        return KeyTapAction::reEnable();
    }
    return KeyTapAction::ignore();
}

} // namespace stridelog
