#pragma once
// A Wayland session of the test's own: weston with its headless back end in
// a runtime folder the test names, with Xwayland on request (an X display
// that is a Wayland compositor's: what a user of a Wayland desktop has).
#include <QProcess>
#include <QString>

#include <memory>

namespace stridelog::test {

class WestonSession {
public:
    // Starts weston with its socket in `runtimeDir` and waits until it
    // listens; with `xwayland`, also Xwayland as its client, on a display
    // number of the session's own, and waits until that display is ready.
    WestonSession(const QString& runtimeDir, bool xwayland);
    ~WestonSession();

    bool isRunning() const;
    // The socket's name in the runtime folder, for WAYLAND_DISPLAY.
    const QString& waylandDisplay() const { return m_waylandDisplay; }
    // ":N" for DISPLAY (with Xwayland), else empty.
    const QString& xDisplay() const { return m_xDisplay; }
    // What weston and Xwayland wrote, for failures.
    QString log() const;

private:
    // Xwayland on display `number`, true once it is ready; false when the
    // number is taken or Xwayland ended.
    bool startXwayland(int number);

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QProcess> m_xwayland;
    QString m_waylandDisplay;
    QString m_xDisplay;
    QString m_log;
    QString m_xwaylandLog;
};

} // namespace stridelog::test
