#pragma once
// The decision the key tap's callback makes for every callback it receives:
// count, ignore, switch the tap on again, or give up and say why. It tells
// the program's own switch-offs (which echo back as user-input switch-offs)
// from the user's, re-enables after a timeout, and gives up on a second
// timeout soon after a re-enable.
#include "ActivityModel/App/KeyboardPermission.h"
#include "Platform/Duration.h"

#include <array>
#include <optional>

namespace stridelog {

enum class TapDisableReason { userInput, timeout };
inline constexpr std::array<TapDisableReason, 2> kTapDisableReasonAllCases { TapDisableReason::userInput,
    TapDisableReason::timeout };

// The permission event a give-up becomes.
constexpr KeyboardEvent keyboardEvent(TapDisableReason reason)
{
    return reason == TapDisableReason::userInput ? KeyboardEvent::tapDisabledByUser()
                                                 : KeyboardEvent::tapTimedOutTwice();
}

struct KeyTapSignal {
    enum class Case { keyDown, disabledByTimeout, disabledByUserInput, other };
    Case kind = Case::other;
    bool isAutorepeat = false; // keyDown only

    static constexpr KeyTapSignal keyDown(bool isAutorepeat) { return { Case::keyDown, isAutorepeat }; }
    static constexpr KeyTapSignal disabledByTimeout() { return { Case::disabledByTimeout, false }; }
    static constexpr KeyTapSignal disabledByUserInput() { return { Case::disabledByUserInput, false }; }
    static constexpr KeyTapSignal other() { return { Case::other, false }; }
    friend constexpr bool operator==(KeyTapSignal, KeyTapSignal) = default;
};

struct KeyTapAction {
    enum class Case { disable, count, reEnable, ignore };
    Case kind = Case::ignore;
    TapDisableReason reason = TapDisableReason::userInput; // disable only

    static constexpr KeyTapAction disable(TapDisableReason reason) { return { Case::disable, reason }; }
    static constexpr KeyTapAction count() { return { Case::count, TapDisableReason::userInput }; }
    static constexpr KeyTapAction reEnable() { return { Case::reEnable, TapDisableReason::userInput }; }
    static constexpr KeyTapAction ignore() { return { Case::ignore, TapDisableReason::userInput }; }
    friend constexpr bool operator==(KeyTapAction, KeyTapAction) = default;
};

struct KeyTapPolicy {
    static constexpr Duration reEnableWindow = Duration::seconds(60);

    bool isDisabled = false;
    bool isEnabledByApp = true;
    int64_t pendingEchoes = 0;
    std::optional<Duration> lastReEnable;

    void setEnabled(bool enabled);
    KeyTapAction handle(KeyTapSignal signal, Duration now);

    friend bool operator==(const KeyTapPolicy&, const KeyTapPolicy&) = default;
};

} // namespace stridelog
