#pragma once
// Which of the user's inputs this session lets Stridelog see, and why not.
// In a Wayland session (Xwayland included) no program sees the pointer, the
// buttons, the wheel or the keys outside its own windows; an X server
// without XInput 2.2 hides the buttons, the wheel and the keys. What can be
// read is counted; what cannot is shown as such where the user looks
// (Today, the popover, Settings › Keyboard). Plain value; any thread.
namespace stridelog {

struct InputReadability {
    enum class Reason {
        none,
        waylandSession, // a Wayland compositor's X server (Xwayland)
        noInputExtension, // an X server without XInput 2.2
    };

    Reason reason = Reason::none;
    bool pointer = true; // where the pointer goes: the distance
    bool buttons = true; // the mouse buttons: the clicks
    bool wheel = true; // the scroll wheel
    bool keys = true; // key presses

    bool readsEverything() const { return pointer && buttons && wheel && keys; }
    // Nothing of the pointer's work can be counted (the day stays empty).
    bool readsNoPointerInput() const { return !pointer && !buttons && !wheel; }

    static InputReadability everything() { return {}; }
    static InputReadability nothing(Reason reason) { return { reason, false, false, false, false }; }

    friend bool operator==(const InputReadability&, const InputReadability&) = default;
};

} // namespace stridelog
