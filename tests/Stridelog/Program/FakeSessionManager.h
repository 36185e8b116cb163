#pragma once
// A session manager of the X session management protocol (XSMP) in the test
// process: the program registers with it through SESSION_MANAGER, and the
// test ends the session the way a desktop does at log-out (save yourself,
// shutdown). Driven by pump() from the test's thread; no threads of its own.
#include <QString>

#include <memory>

namespace stridelog::test {

class FakeSessionManager {
public:
    FakeSessionManager();
    ~FakeSessionManager();

    bool isListening() const;
    // The value of SESSION_MANAGER for the program.
    QString address() const;
    // Accepts connections and handles what clients sent, waiting at most
    // `timeoutMs` for something to arrive.
    void pump(int timeoutMs);
    bool hasRegisteredClient() const;
    // What a client is asked to save as the session ends: its state for the
    // next session (local), its user data (global), or both.
    enum class Save { local, global, both };
    // Tells every client the session ends (save yourself, shutdown).
    void endSession(Save save);
    bool saveYourselfDone() const;
    // After the clients are done saving: tells them to end (die).
    void die();

    struct State;

private:
    std::unique_ptr<State> d;
};

} // namespace stridelog::test
