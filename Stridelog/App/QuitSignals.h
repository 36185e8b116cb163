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

private:
    void drain();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace stridelog
