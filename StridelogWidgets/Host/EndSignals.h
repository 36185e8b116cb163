#pragma once
// The widget host ends on SIGTERM, SIGINT and SIGHUP as it ends from its
// menu: the event loop returns, the windows close and the host's socket is
// removed. The handler itself only writes to a pipe (all a handler may
// safely do); the main thread reads it and calls the given function. One
// instance per process, made on the main thread.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace stridelog {

class EndSignals final : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(std::function<void()> end, QObject* parent = nullptr);
    ~EndSignals() override;

private:
    void readPipe();

    std::function<void()> m_end;
    QSocketNotifier* m_reader = nullptr;
};

} // namespace stridelog
