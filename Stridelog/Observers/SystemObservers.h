#pragma once
// Keeps the application in step with the computer it runs on: a change of
// the system locale (QEvent::LocaleChange) refreshes units, language and
// calendars; a new time zone does that and then recomputes the pause; the
// clock being set and a new day recompute the pause; waking from sleep
// recomputes the pause and then reloads the trackers. The time events come
// from the workspace's activity observers (timedate1, the clock's timer, the
// midnight timer, logind).
//
// Each event starts its own task; a time-zone change runs its two steps in
// order in one task. The host is held weakly: nothing runs once it is gone.
// Main thread only.
#include "OdometerPlatform/WorkspaceActivitySource.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

namespace stridelog {

class SystemObserversHost {
public:
    virtual ~SystemObserversHost() = default;
    // Units, language and calendars from the settings and the current locale.
    virtual QCoro::Task<void> localeDidChange() = 0;
    // The pause plan recomputed for the current time, zone and calendar, and applied.
    virtual void recomputePause() = 0;
    // The challenge and badge trackers reloaded after the computer woke.
    virtual void reloadTrackersAfterWake() = 0;
};

class SystemObservers : public QObject {
    Q_OBJECT
public:
    // `activity` may be none (then only locale changes are heard).
    SystemObservers(
        std::weak_ptr<SystemObserversHost> host, ActivityObservers* activity, QObject* parent = nullptr);
    ~SystemObservers() override;

    // What each event starts (public for the event sources).
    void handle(ClockEvent event);
    void localeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<void> run(
        std::weak_ptr<SystemObserversHost> host, bool refreshLocale, bool recompute, bool wake);

    std::weak_ptr<SystemObserversHost> m_host;
};

} // namespace stridelog
