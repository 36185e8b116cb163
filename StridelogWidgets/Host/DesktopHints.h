#pragma once
// What a widget's window tells the window manager and the panels before it
// is mapped: whose it is (WM_CLASS, the host's desktop entry name) and, by
// the EWMH states, that it belongs in no taskbar and no pager, and on every
// workspace. A window manager reads these when it takes the
// window on, so they are set again each time the window is shown. On a
// display other than X11 nothing is set. Main thread.
class QWindow;

namespace stridelog::DesktopHints {

// For a window that is not mapped yet: gives it the X window class of the
// application's desktop entry name (QGuiApplication::desktopFileName(),
// "com.orvoworks.stridelog.widgets" as both instance and class, the menu
// entry's StartupWMClass) where one is set, in place of Qt's class from the
// program's name, so that docks and window lists match the window with the
// entry and its icon. Adds "skip taskbar", "skip pager"
// and "sticky" to its _NET_WM_STATE and puts it on every workspace
// (_NET_WM_DESKTOP 0xFFFFFFFF). Keeps the states already set (Qt's
// keep-below among them).
void beforeMap(QWindow* window);

} // namespace stridelog::DesktopHints
