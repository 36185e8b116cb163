#pragma once
// The window a new window came from, and the keyboard given back to it. A
// window opened with no parent (an alert, What's New, the crash reporter) is
// otherwise transient for nothing the window manager knows, and when it
// closes the keyboard goes nowhere: the desktop's shortcuts, Tab and Alt+Tab
// do nothing until the user clicks a window. follow() makes the new window
// transient for the window the user was in and, when the new one hides
// while it has the keyboard, gives that window the keyboard back (a window
// closed while the user works in another program leaves that program
// alone). Main thread.
class QWidget;

namespace orv::ORVWindowOrigin {

// The window the user is in now: the application's active window, unless
// that is `besides`, a popup (the tray's popover, a menu) or hidden; else
// none.
QWidget* current(const QWidget* besides = nullptr);

// Makes `window` (a top-level widget) transient for `origin` and gives
// `origin` the keyboard back when `window` hides while it has it. Called
// before `window` shows: an ordinary window becomes a dialog with its own
// title-bar buttons, as the window manager reads transient windows only of
// dialogs. Without an origin, a window an earlier call made a dialog is an
// ordinary window again; a later call replaces the earlier origin.
void follow(QWidget* window, QWidget* origin);

// For a window already on screen that opened with no origin (the crash
// reporter at a start, before the main window was shown): makes `origin`
// the window it gives the keyboard back to, and brings it in front of
// `origin` with the keyboard once `origin` is on screen, which the window
// manager would otherwise put over it. A window that has an origin keeps it.
void adopt(QWidget* window, QWidget* origin);

// Asks the window manager to give `window` the keyboard again, once now and
// a few times more while no window of the program has it (a desktop may see
// the request before it has taken the closed window away).
void giveBackKeyboard(QWidget* window);

} // namespace orv::ORVWindowOrigin
