#pragma once
// The interface's reading of the keyboard permission state, with the flags
// that decide which notices and controls a screen shows, and the content of
// the popover's keys tile. Plain values; pure functions.
#include "ActivityModel/App/KeyboardPermission.h"

#include <cstdint>
#include <optional>

namespace stridelog {

class KeyboardViewState {
public:
    enum class Case { counting, unavailable, off, consenting, requesting, denied, revoked };

    static constexpr KeyboardViewState counting(bool secureInput) { return { Case::counting, secureInput }; }
    static constexpr KeyboardViewState unavailable() { return { Case::unavailable, false }; }
    static constexpr KeyboardViewState off() { return { Case::off, false }; }
    static constexpr KeyboardViewState consenting() { return { Case::consenting, false }; }
    static constexpr KeyboardViewState requesting() { return { Case::requesting, false }; }
    static constexpr KeyboardViewState denied() { return { Case::denied, false }; }
    static constexpr KeyboardViewState revoked() { return { Case::revoked, false }; }

    // Case for case; on becomes counting with the same secure-input flag.
    explicit KeyboardViewState(KeyboardPermissionState state);

    constexpr Case kind() const { return case_; }
    // Only ever true for counting.
    constexpr bool secureInput() const { return secureInput_; }

    // False only for unavailable.
    bool isAvailable() const { return case_ != Case::unavailable; }
    // While counting, and dimmed after the permission was revoked.
    bool showsCounts() const { return case_ == Case::counting || case_ == Case::revoked; }
    bool dimsCounts() const { return case_ == Case::revoked; }
    bool showsRevokedNotice() const { return case_ == Case::revoked; }
    bool showsSecureInputNotice() const { return case_ == Case::counting && secureInput_; }
    bool offersSystemSettings() const
    {
        return case_ == Case::requesting || case_ == Case::denied || case_ == Case::revoked;
    }
    bool showsSecureFieldsFootnote() const { return case_ == Case::counting; }

    friend constexpr bool operator==(KeyboardViewState, KeyboardViewState) = default;

private:
    constexpr KeyboardViewState(Case kind, bool secureInput)
        : case_(kind)
        , secureInput_(kind == Case::counting && secureInput)
    {
    }
    Case case_;
    bool secureInput_;
};

// A typed page is 1800 key presses.
namespace TypedPages {
inline constexpr int64_t keysPerTypedPage = 1800;
// Nearest whole page, halves away from zero; a negative count is 0.
int64_t of(int64_t keyPresses);
} // namespace TypedPages

// The keys tile of the menu-bar popover.
class KeysTile {
public:
    enum class Case { counting, hidden, off, denied, paused };

    // counting: the presses (0 when absent or below 1) and their typed pages;
    // unavailable: hidden; off, consenting, requesting: off; denied: denied;
    // revoked: paused.
    KeysTile(KeyboardViewState state, std::optional<int64_t> keyPresses);

    static KeysTile counting(int64_t keyPresses, int64_t typedPages, bool secureInput)
    {
        return KeysTile(Case::counting, keyPresses, typedPages, secureInput);
    }
    static KeysTile hidden() { return KeysTile(Case::hidden, 0, 0, false); }
    static KeysTile off() { return KeysTile(Case::off, 0, 0, false); }
    static KeysTile denied() { return KeysTile(Case::denied, 0, 0, false); }
    static KeysTile paused() { return KeysTile(Case::paused, 0, 0, false); }

    Case kind() const { return case_; }
    int64_t keyPresses() const { return keyPresses_; }
    int64_t typedPages() const { return typedPages_; }
    bool secureInput() const { return secureInput_; }

    bool operator==(const KeysTile&) const = default;

private:
    KeysTile(Case kind, int64_t keyPresses, int64_t typedPages, bool secureInput)
        : case_(kind)
        , keyPresses_(keyPresses)
        , typedPages_(typedPages)
        , secureInput_(secureInput)
    {
    }
    Case case_;
    int64_t keyPresses_;
    int64_t typedPages_;
    bool secureInput_;
};

} // namespace stridelog
