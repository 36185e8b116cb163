/*
 * Turns locale and clock events into calls on a weakly held host. Both entry points, the
 * application's event filter and the activity observers' signal, choose three flags for run(),
 * which carries out the chosen steps in a fixed order: locale, pause, trackers.
 */
#include "Stridelog/Observers/SystemObservers.h"

#include <QCoreApplication>
#include <QEvent>

namespace stridelog {

SystemObservers::SystemObservers(
    std::weak_ptr<SystemObserversHost> host, ActivityObservers* activity, QObject* parent)
    : QObject(parent)
    , m_host(std::move(host))
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    if (activity)
        connect(activity, &ActivityObservers::clockEvent, this, &SystemObservers::handle);
}

SystemObservers::~SystemObservers()
{
    // The application object may already be gone here, and then there is no filter to take off.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool SystemObservers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance())
        localeChanged();
    return QObject::eventFilter(watched, event);
}

void SystemObservers::localeChanged()
{
    run(m_host, true, false, false);
}

void SystemObservers::handle(ClockEvent event)
{
    switch (event) {
    case ClockEvent::timeZoneChanged:
        // The returned task is dropped, but a QCoro coroutine runs on without it.
        run(m_host, true, true, false);
        return;
    case ClockEvent::clockSet:
    case ClockEvent::dayChanged:
        run(m_host, false, true, false);
        return;
    case ClockEvent::didWake:
        run(m_host, false, true, true);
        return;
    }
}

// Static, with the weak pointer taken by value: the coroutine uses no member, so it can outlive
// the observer while it waits.
QCoro::Task<void> SystemObservers::run(
    std::weak_ptr<SystemObserversHost> weakHost, bool refreshLocale, bool recompute, bool wake)
{
    if (refreshLocale) {
        std::shared_ptr<SystemObserversHost> host = weakHost.lock();
        if (!host)
            co_return;
        QCoro::Task<void> refreshing = host->localeDidChange();
        host.reset(); // the root may go while the refresh waits
        try {
            co_await std::move(refreshing);
        } catch (const std::exception&) {
            // A store that stopped meanwhile: the pause is recomputed all the same.
        }
    }
    // Locked afresh, because the host may have been destroyed during the wait above.
    std::shared_ptr<SystemObserversHost> host = weakHost.lock();
    if (!host)
        co_return;
    if (recompute)
        host->recomputePause();
    if (wake)
        host->reloadTrackersAfterWake();
}

} // namespace stridelog
