#pragma once
// What the main window takes from the composition root besides its content:
// the application's commands in its menu bar, and the feedback surface it
// shows. Both follow the root: the menus are made again when the language or
// the pause changes; the surface is the router's override when there is one,
// else the diagnostics service's (the unavailable surface until diagnostics
// start, then the feedback host), with the router's conversation to open.
// Everything made here lives and goes with the window. Main thread only.
namespace stridelog {

class AppEnvironment;
class AppRouter;
class MainWindow;
class StridelogCommands;

namespace WindowCommands {

// Gives the window its menu bar with the commands; answers the commands.
StridelogCommands& attach(AppEnvironment& root, MainWindow& window);
// The window takes the current feedback surface now and on every change of
// the diagnostics service's or of the router's (none: the service's alone).
void followFeedback(AppEnvironment& root, MainWindow& window, AppRouter* router);

} // namespace WindowCommands

} // namespace stridelog
