#pragma once
// The window of another program a window of ours came from: the crash
// reporter started as a program of its own is handed the X11 id of the
// window the user was in (`--attach`). Its window then belongs to that one
// (a dialog, WM_TRANSIENT_FOR the origin, so the window manager places it
// over it and keeps it above), and when it hides while it has the keyboard
// it asks the window manager to give the origin the keyboard back
// (_NET_ACTIVE_WINDOW), since the closing program cannot activate a window
// it does not own the ordinary way and the desktop would otherwise leave
// the keyboard on nothing. Outside X11, or for an id that names no window,
// nothing happens. Main thread.
#include <QString>
#include <QtGui/qwindowdefs.h>

#include <optional>

class QWidget;
class QWindow;

namespace stridelog::ForeignWindowOrigin {

// An X11 window id as given on a command line: decimal, or hexadecimal with
// 0x (as xwininfo and xdotool print them). None for anything else or 0.
std::optional<WId> parseWindowId(const QString& text);

// The origin's window, when `id` names a window on the display now; none
// outside X11 or when it does not. The window is the application's to
// keep.
QWindow* open(WId id);

// Makes `window` (a top-level widget not shown yet) a dialog transient for
// `origin`, and gives `origin` the keyboard back when `window` hides while
// it has it.
void follow(QWidget* window, QWindow* origin);

} // namespace stridelog::ForeignWindowOrigin
