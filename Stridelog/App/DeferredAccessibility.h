#pragma once
// Starts the desktop's accessibility bridge once the launch has ended rather
// than when the event loop first runs. On X11 Qt creates its AT-SPI bridge as
// the event loop starts, and the bridge connects to the session bus at once
// (a synchronous round trip, or a bus started on demand when there is none);
// the launch's first wait for the store runs that loop, so the connection
// would delay counting. Nothing is on screen before the launch ends, so
// assistive tools miss nothing.
class QObject;

namespace stridelog::deferredAccessibility {

// Keeps the accessibility root from reaching the platform until release().
// Main thread only, before the event loop runs.
void hold();
// Hands on the root held back, if any, through whatever root handler was in
// place before hold(). Idempotent; nothing happens without hold().
void release();
bool isHeld();

} // namespace stridelog::deferredAccessibility
