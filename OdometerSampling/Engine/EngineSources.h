#pragma once
// Everything the engine reads from or arms on the system goes through these
// eight small interfaces, so its logic runs on in-memory sources as well as
// on the platform ones. The engine calls every operation on its own thread,
// never concurrently with another call of the same source; only the scroll,
// key and system-activity sources work on other threads, and they hand data
// over through the mailbox or the engine's thread-safe entry points.
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ActivityModel/Totals/Totals.h"
#include "OdometerSampling/Policies/ActivityGate.h"
#include "OdometerSampling/Engine/InputMailbox.h"
#include "OdometerSampling/Policies/KeyTapPolicy.h"
#include "Platform/Duration.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace stridelog {

// A source that could not start; the engine retries later.
class SourceStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PointerLocationSource {
public:
    virtual ~PointerLocationSource() = default;
    // Global display coordinates (the display map's space), or nothing when
    // it cannot be read. Called on every tick: cheap, and nothing the engine
    // sees changes by it (a source may start watching what lets it answer
    // later readings more cheaply).
    virtual std::optional<QPointF> currentLocation() = 0;
    // The engine asks for the next reading ahead, at the end of a tick that
    // keeps the fast cadence: a source that can, sends its question now and
    // answers the next currentLocation() from the reply already waiting,
    // instead of waiting for the server on the tick. That reading shows the
    // pointer where it was at this call (one tick earlier); an answer much
    // older than a tick is never used. By default nothing is asked ahead.
    virtual void prefetch() {}
    // Drops a question asked ahead, and anything the source watches to
    // answer readings at rest (sampling stops): the next reading is fresh.
    virtual void cancelPrefetch() {}
};

class ClickCountSource {
public:
    virtual ~ClickCountSource() = default;
    // The running mouse-down counters, not counts since the last call.
    virtual ClickCounts counts() = 0;
};

class ScrollEventSource {
public:
    virtual ~ScrollEventSource() = default;
    // Posts scroll samples into the mailbox from whatever thread receives
    // them. Throws SourceStartError when it cannot start.
    virtual void start(std::shared_ptr<InputMailbox> mailbox) = 0;
    virtual void stop() = 0;
};

class KeyPressSource {
public:
    using DisabledCallback = std::function<void(TapDisableReason)>;
    virtual ~KeyPressSource() = default;
    // Adds one key press to the mailbox per counted key-down, from its own
    // thread; calls `onDisabled` (thread-safe) whenever the system switches
    // it off. Throws SourceStartError when it cannot start.
    virtual void start(std::shared_ptr<InputMailbox> mailbox, DisabledCallback onDisabled) = 0;
    // Counting on or off without tearing the source down.
    virtual void setEnabled(bool enabled) = 0;
    virtual void stop() = 0;
};

class InputMonitoringPermission {
public:
    virtual ~InputMonitoringPermission() = default;
    // Granted, without asking the user.
    virtual bool preflight() = 0;
    // Granted after asking, which may show a prompt.
    virtual bool request() = 0;
};

class DisplayEnumerator {
public:
    virtual ~DisplayEnumerator() = default;
    virtual DisplayMap displayMap() = 0;
};

class TickScheduler {
public:
    virtual ~TickScheduler() = default;
    // Arms a repeating timer that calls `handler` on the thread of `queue`
    // (the engine's own object) every interval, within the leeway. A new
    // call replaces whatever was scheduled before.
    virtual void schedule(Duration interval, Duration leeway, QObject* queue, std::function<void()> handler) = 0;
    virtual void cancel() = 0;
};

class SystemActivitySource {
public:
    virtual ~SystemActivitySource() = default;
    // Calls `handler` (thread-safe) for each system event it maps, on any thread.
    virtual void start(std::function<void(ActivitySignal)> handler) = 0;
    virtual void stop() = 0;
};

} // namespace stridelog
