#pragma once
// Builds the welcome and What's New windows for the composition root and
// registers them for their scenes ("welcome", "whatsNew"); the root owns
// them from then on. The welcome window's sound asks the session's sound
// server through the output probe; its keyboard pages exist when keyboard
// counting is offered; finishing and the choices page go through the root's
// settings actions. Main thread.
namespace stridelog {

class WelcomeHost;

void installWelcomeWindows(WelcomeHost& root);

} // namespace stridelog
