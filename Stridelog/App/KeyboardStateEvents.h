#pragma once
// Qt's X connection asks the keyboard extension for every change of the
// keyboard state, pointer buttons included, so each click and wheel step
// woke its event thread and then the main thread, with no window open.
// Qt reads only the modifiers and the group from these events: the
// selection is narrowed to those, and a click or wheel step no longer
// reaches the application's own connection.
#include <cstdint>

typedef struct xcb_connection_t xcb_connection_t;

namespace stridelog {

namespace KeyboardStateEvents {

// The state details kept: modifier and group state, base, latch and lock.
inline constexpr uint16_t keptDetails = 0x00ff;

// Narrows the selection on the given connection (Qt's); false when the
// server lacks the keyboard extension.
bool narrow(xcb_connection_t* connection);

// The same on the application's own connection, when it runs on X11.
bool narrowForApplication();

} // namespace KeyboardStateEvents

} // namespace stridelog
