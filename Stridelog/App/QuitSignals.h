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

    // From the first line of main: the three signals are held back (blocked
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
