#pragma once
// What a widget's window tells the window manager and the panels before it
// is mapped (the EWMH states): it belongs in no taskbar and no pager, and
// on every workspace. A window manager reads these when it takes the
// window on, so they are set again each time the window is shown. On a
// display other than X11 nothing is set. Main thread.
class QWindow;

namespace stridelog::DesktopHints {

// For a window that is not mapped yet: adds "skip taskbar", "skip pager"
// and "sticky" to its _NET_WM_STATE and puts it on every workspace
// (_NET_WM_DESKTOP 0xFFFFFFFF). Keeps the states already set (Qt's
// keep-below among them).
void beforeMap(QWindow* window);

} // namespace stridelog::DesktopHints
