#pragma once
// Qt's X connection asks the keyboard extension for every change of the
// keyboard state, pointer buttons included, so each click, wheel step and
// modifier key woke its event thread and then the main thread, with no
// window open. Qt reads only the modifiers and the group of these events,
// and needs them only for key events, which reach a window of ours only
// while it has the focus. So the selection is narrowed: while one of our
// windows is active, to changes of the modifiers and the group; otherwise to
// changes of their latches and locks (and of the group), which are few.
// Each event carries the whole state, so the first change after a window
// became active brings Qt's view up to date; a modifier held down across
// the activation itself is seen when it is released.
#include <cstdint>

typedef struct xcb_connection_t xcb_connection_t;

namespace stridelog {

namespace KeyboardStateEvents {

// State details (the keyboard extension's state parts): modifier and group
// state, base, latch and lock while a window is active; without their
// state and base (the modifiers held right now) while none is.
inline constexpr uint16_t activeDetails = 0x00ff;
inline constexpr uint16_t inactiveDetails = 0x00fc;

// Selects those details on the given connection (Qt's); false when the
// server lacks the keyboard extension.
bool select(xcb_connection_t* connection, uint16_t details);

// Keeps the application's own connection narrowed as its windows become
// active and inactive, when it runs on X11; false otherwise.
bool followApplication();

} // namespace KeyboardStateEvents

} // namespace stridelog
