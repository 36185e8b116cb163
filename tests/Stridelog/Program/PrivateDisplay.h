#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself),
// so that a test can end the server under a running program as an X crash or
// an ended session does, without taking the other tests' display with it.
#include <QProcess>
#include <QString>

#include <memory>

namespace stridelog::test {

class PrivateDisplay {
public:
    // Starts the server and waits until it takes connections.
    PrivateDisplay();
    ~PrivateDisplay();

    bool isRunning() const;
    // ":N", for DISPLAY.
    const QString& name() const { return m_name; }
    // Ends the server with `number` (SIGKILL: a crash; SIGTERM: the session
    // ends it).
    void signal(int number);
    // Waits for the server to end; false on time-out.
    bool waitForEnd(int timeoutMs = 30000);

private:
    std::unique_ptr<QProcess> m_process;
    QString m_name;
};

} // namespace stridelog::test
