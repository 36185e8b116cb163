#pragma once
// Waiting until a window manager that a test started on its X server
// handles the windows it is sent, not only until it has named itself.
#include "TestSupport/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>

namespace stridelog::test {

// Call once the window manager has named itself on the root
// (_NET_SUPPORTING_WM_CHECK). openbox does that as soon as it holds the
// screen, before it has read its settings and theme and taken the windows
// already there. A map request that reaches it in that time can be read
// into its own queue, where its main loop does not look: it then waits
// there, and the window stays unmapped, until some other event reaches
// openbox. On a busy machine the windows of the program under test (or of
// a panel) are mapped in that time and never show.
//
// This maps a small window of its own, again on each look, until the
// window manager frames it and it is viewable (each new request wakes the
// manager up, and it then handles every request it holds), then destroys
// it and waits until the manager no longer lists it in _NET_CLIENT_LIST,
// so nothing of it is left on the screen. It waits on the server's state
// only, on a connection of its own.
::testing::AssertionResult windowManagerTakesWindows(std::chrono::milliseconds timeout = kEventuallyTimeout);

} // namespace stridelog::test
