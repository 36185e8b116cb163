#pragma once
// Real input for tests: XTest events injected into the X server on a
// connection of the test's own, each call synced so the server has handled
// it before the call returns.
#include <QString>

typedef struct _XDisplay Display;

namespace stridelog::test {

class XTestInput {
public:
    // The display of the environment, or the given one.
    explicit XTestInput(const QString& displayName = {});
    ~XTestInput();
    bool isOpen() const { return m_display != nullptr; }

    void moveTo(int x, int y);
    // Moves the pointer the way a program does (a core warp): no device
    // sent it, so no raw event tells of it.
    void warpTo(int x, int y);
    void click(int button);
    void pressKey(bool down, char letter = 'a');
    void tapKey(char letter = 'a');
    void sync();

private:
    Display* m_display = nullptr;
};

// An X server of the test's own (Xvfb on a free display number), for tests
// that kill it. Stops it when destroyed.
class OwnXServer {
public:
    OwnXServer();
    ~OwnXServer();
    bool isRunning() const { return m_pid > 0; }
    const QString& name() const { return m_name; }
    void kill();
    // Starts a new server on the same display; whether it answers in time.
    bool restart();

private:
    int m_pid = -1;
    QString m_name;
};

} // namespace stridelog::test
