#pragma once
// SIGTERM, SIGINT and SIGHUP reach the quit path on the main thread: the
// handler only writes the signal's number into a pipe (the one thing that is
// safe inside a signal handler), and a socket notifier on the main thread
// reads it and calls the given function. One instance per process.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace stridelog {

class QuitSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~QuitSignals() override;

    // The first line of main: until holdBack(), before anything is counted
    // or opened, one of the three signals ends the program at once as a
    // quit does (exit code 0), not by the signal. Nothing waits here on
    // anything that could make the quit wait (the session check asks the X
    // server, which may not answer).
    static void quitAtOnceUntilHeld();
    // From the session check on: the three signals are held back (blocked
    // on the main thread, and on every thread started before the instance
    // exists) until an instance takes them. One that comes while the
    // program starts (the display's connection, the settings, the window
    // system's first answers) then quits it by the usual path, its counts
    // stored, instead of ending the process before anything could.
    static void holdBack();

private:
    void drain();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace stridelog
