#pragma once
// One connection to the X server, owned by one thread at a time, that
// survives the server going away: Xlib would end the process on a lost
// connection; here the connection is only marked lost, every later call on
// it fails quietly, and the loss is reported once for the display. Global input on Linux is
// only visible through an X11 session; a Wayland session (with or without
// XWayland) makes every input source report itself unavailable.
#include "Platform/Duration.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

typedef struct _XDisplay Display;

namespace stridelog {

class TimeSource;

// Whether global pointer, button and key input can be seen at all.
enum class X11Availability {
    available,
    noDisplay, // no X display to connect to
    waylandOnly, // a Wayland session: other programs' input is invisible
    noInputExtension, // the server lacks XInput 2.2
};

// "available", "noDisplay", "waylandOnly", "noInputExtension".
const char* describe(X11Availability availability);

class X11Connection {
public:
    // nullptr when the server cannot be reached. An empty name means the
    // DISPLAY of the environment.
    static std::shared_ptr<X11Connection> open(const QString& displayName = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Valid until destruction, even after a loss (calls then fail).
    Display* display() const { return m_display; }
    const QString& name() const { return m_name; }
    int fileDescriptor() const;
    // True once the connection to the server broke.
    bool isLost() const { return m_lost.load(std::memory_order_acquire); }
    // Marks the connection lost when its XCB side found the server gone
    // (events read through XCB): Xlib itself would notice only on its next
    // call that reads. True when it is lost. The loss is reported once.
    bool noticeLoss();
    // The XInput major opcode, or -1 without XInput 2.2.
    int inputOpcode() const { return m_inputOpcode; }
    // The server is XWayland: input outside its own windows is invisible.
    bool isXWayland() const { return m_isXWayland; }
    // The RandR event base, or -1 without RandR 1.3.
    int randrEventBase() const { return m_randrEventBase; }

    X11Availability availability() const;

    // Called once per lost connection (with the display name), on the
    // thread that noticed the loss. One handler for the process.
    static void setLostHandler(std::function<void(const QString&)> handler);
    // A connection to this display (empty: the environment's) was lost and
    // none has opened since. The loss is logged once for the display, not
    // once per connection it broke.
    static bool isToldLost(const QString& displayName);

private:
    X11Connection(Display* display, QString name);
    static void exitHandler(Display* display, void* self);
    void markLost();

    Display* m_display;
    QString m_name;
    std::atomic<bool> m_lost { false };
    int m_inputOpcode = -1;
    bool m_isXWayland = false;
    int m_randrEventBase = -1;
};

// Environment check only: no DISPLAY gives noDisplay, or waylandOnly when a
// Wayland display is named instead.
X11Availability environmentAvailability(const QString& displayName = {});

// Whether input can be seen, connecting once to find out.
X11Availability probeAvailability(const QString& displayName = {});

// A connection used from one thread (the engine's) that is opened on first
// use and opened again after a loss, at most once per retry interval.
class X11Link {
public:
    X11Link(QString displayName, std::shared_ptr<const TimeSource> time,
        Duration retryInterval = Duration::seconds(5));

    // The live connection, or nullptr (no server, or the last attempt was
    // too recent).
    X11Connection* acquire();
    // Whether the last acquired connection is live.
    bool isConnected() const;
    const QString& displayName() const { return m_displayName; }

private:
    QString m_displayName;
    std::shared_ptr<const TimeSource> m_time;
    Duration m_retryInterval;
    mutable std::mutex m_lock;
    std::shared_ptr<X11Connection> m_connection;
    std::optional<Duration> m_lastAttempt;
};

} // namespace stridelog
