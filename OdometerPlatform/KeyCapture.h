#pragma once
// Key presses for the engine, counted and never identified: a listener of
// raw key-down events (a thread of its own, or on a listener the engine's
// tick pumps) adds one press to the engine's mailbox per key-down. The key code each event carries is never read,
// logged or stored. The X server sends raw events for physical presses only,
// so a held key's auto-repeat is never seen here.
//
// The permission to listen exists only in an X11 session where XInput 2.2
// raw events can be selected; there is no prompt to ask, and no secure input
// mode hides key presses from raw events.
#include "OdometerSampling/Engine/EngineSources.h"
#include "OdometerSampling/Policies/KeyTapPolicy.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace stridelog {

class RawInputListener;
class TimeSource;

class KeyTapStartError : public SourceStartError {
public:
    enum class Code { tapUnavailable, threadDidNotStart };
    explicit KeyTapStartError(Code code);
    Code code() const { return m_code; }

private:
    Code m_code;
};

class ListenOnlyKeyTap final : public KeyPressSource {
public:
    static constexpr const char* threadName = "com.orvoworks.stridelog.keytap";
    static constexpr Duration startTimeout = Duration::seconds(1);

    ListenOnlyKeyTap(std::shared_ptr<const TimeSource> time, QString displayName = {});
    // On a listener shared with the pointer buttons: the tap selects key
    // presses while it runs and counts, and starts the listener only when
    // it is not running; stopping the tap leaves the listener running.
    ListenOnlyKeyTap(std::shared_ptr<const TimeSource> time, std::shared_ptr<RawInputListener> shared);
    ~ListenOnlyKeyTap() override;

    // Replaces a running tap. Throws KeyTapStartError.
    void start(std::shared_ptr<InputMailbox> mailbox, DisabledCallback onDisabled) override;
    // Counting on or off; while off the key events are not even selected.
    void setEnabled(bool enabled) override;
    void stop() override;

    bool isRunning() const;
    // Running, and the server has been told the latest setEnabled.
    bool isSettled() const;
    // The policy of the running tap (for inspection).
    std::optional<KeyTapPolicy> policy() const;
    // Feeds one classified callback as the tap thread would (tests).
    void handleForTesting(KeyTapSignal signal);

private:
    struct Running {
        std::shared_ptr<RawInputListener> listener;
        std::shared_ptr<InputMailbox> mailbox;
        DisabledCallback onDisabled;
        KeyTapPolicy policy;
    };
    void handle(KeyTapSignal signal);

    std::shared_ptr<const TimeSource> m_time;
    QString m_displayName;
    std::shared_ptr<RawInputListener> m_shared;
    mutable std::mutex m_lock;
    std::optional<Running> m_running;
};

class X11InputMonitoringPermission final : public InputMonitoringPermission {
public:
    explicit X11InputMonitoringPermission(QString displayName = {});
    // Whether raw key events can be selected in this session. Cheap after
    // the first call: a granted answer is kept, a refusal asked again.
    bool preflight() override;
    // Nothing to ask on X11: the same answer as preflight().
    bool request() override;

private:
    QString m_displayName;
    std::mutex m_lock;
    bool m_granted = false;
};

namespace SecureInputMonitor {
// Raw events reach us even while another program grabs the keyboard.
inline bool isOn()
{
    return false;
}
} // namespace SecureInputMonitor

} // namespace stridelog
