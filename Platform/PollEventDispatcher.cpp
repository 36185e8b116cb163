#include "Platform/PollEventDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

namespace stridelog {

PollEventDispatcher::PollEventDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent)
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wakeFd < 0)
        qFatal("PollEventDispatcher: no eventfd (errno %d)", errno);
}

PollEventDispatcher::~PollEventDispatcher()
{
    ::close(m_wakeFd);
}

void PollEventDispatcher::wakeUp()
{
    // One write per sleep is enough: the counter stays readable until the
    // loop reads it.
    if (!m_wakePending.exchange(true, std::memory_order_acq_rel)) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void PollEventDispatcher::interrupt()
{
    m_interrupted.store(true, std::memory_order_release);
    wakeUp();
}

bool PollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    m_interrupted.store(false, std::memory_order_release);
    Q_EMIT awake();
    // Events posted from here on wake the poll below, so none waits a turn.
    QCoreApplication::sendPostedEvents();
    if (m_interrupted.load(std::memory_order_acquire))
        return false;

    const bool mayWait = flags.testFlag(QEventLoop::WaitForMoreEvents);
    const bool withTimers = !flags.testFlag(QEventLoop::X11ExcludeTimers);
    const bool withNotifiers = !flags.testFlag(QEventLoop::ExcludeSocketNotifiers);
    int timeout = 0;
    if (mayWait) {
        timeout = withTimers ? nextTimeout(Clock::now()) : -1;
        Q_EMIT aboutToBlock();
        if (m_interrupted.load(std::memory_order_acquire))
            return false;
    }

    m_pollFds.clear();
    m_pollFds.push_back({ m_wakeFd, POLLIN, 0 });
    if (withNotifiers) {
        for (QSocketNotifier* notifier : m_notifiers) {
            short events = 0;
            switch (notifier->type()) {
            case QSocketNotifier::Read:
                events = POLLIN;
                break;
            case QSocketNotifier::Write:
                events = POLLOUT;
                break;
            case QSocketNotifier::Exception:
                events = POLLPRI;
                break;
            }
            m_pollFds.push_back({ static_cast<int>(notifier->socket()), events, 0 });
        }
    }
    int handled = 0;
    const int ready = ::poll(m_pollFds.data(), static_cast<nfds_t>(m_pollFds.size()), timeout);
    if (ready > 0) {
        if (m_pollFds.front().revents & POLLIN) {
            // Read, then cleared: a wake-up between the two skips its write,
            // but its event is already posted and the next turn sends it
            // before it polls. Cleared first, such a wake-up would leave the
            // flag set with nothing to read, and every later wake-up would
            // skip its write while the loop slept.
            uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &value, sizeof value);
            m_wakePending.store(false, std::memory_order_release);
            ++handled;
        }
        if (withNotifiers)
            handled += activateSocketNotifiers(m_pollFds);
    }
    if (withTimers)
        handled += activateTimers();
    return handled > 0;
}

int PollEventDispatcher::activateSocketNotifiers(const std::vector<pollfd>& fds)
{
    int activated = 0;
    // fds[0] is the wake-up; fds[i] belongs to m_notifiers[i - 1] as it was
    // when the poll was built. A notifier unregistered by an earlier one's
    // handler is skipped.
    std::vector<QSocketNotifier*> polled(m_notifiers.begin(),
        m_notifiers.begin() + static_cast<std::ptrdiff_t>(std::min(m_notifiers.size(), fds.size() - 1)));
    for (size_t i = 0; i < polled.size(); ++i) {
        const short revents = fds[i + 1].revents;
        if (revents == 0)
            continue;
        QSocketNotifier* notifier = polled[i];
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
            continue;
        bool fire = false;
        switch (notifier->type()) {
        case QSocketNotifier::Read:
            fire = revents & (POLLIN | POLLHUP | POLLERR);
            break;
        case QSocketNotifier::Write:
            fire = revents & (POLLOUT | POLLERR);
            break;
        case QSocketNotifier::Exception:
            fire = revents & POLLPRI;
            break;
        }
        if (!fire)
            continue;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &event);
        ++activated;
    }
    return activated;
}

void PollEventDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
        m_notifiers.push_back(notifier);
}

void PollEventDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), notifier), m_notifiers.end());
}

void PollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object)
{
    Timer timer;
    timer.id = timerId;
    timer.interval = std::max<qint64>(0, interval);
    timer.type = timerType;
    timer.object = object;
    timer.deadline = Clock::now() + std::chrono::milliseconds(timer.interval);
    m_timers.push_back(timer);
}

PollEventDispatcher::Timer* PollEventDispatcher::findTimer(int timerId)
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(), [timerId](const Timer& t) { return t.id == timerId; });
    return it == m_timers.end() ? nullptr : &*it;
}

bool PollEventDispatcher::unregisterTimer(int timerId)
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(), [timerId](const Timer& t) { return t.id == timerId; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

bool PollEventDispatcher::unregisterTimers(QObject* object)
{
    const auto before = m_timers.size();
    m_timers.erase(
        std::remove_if(m_timers.begin(), m_timers.end(), [object](const Timer& t) { return t.object == object; }),
        m_timers.end());
    return m_timers.size() != before;
}

QList<QAbstractEventDispatcher::TimerInfo> PollEventDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> timers;
    for (const Timer& timer : m_timers)
        if (timer.object == object)
            timers.append(TimerInfo(timer.id, static_cast<int>(timer.interval), timer.type));
    return timers;
}

int PollEventDispatcher::remainingTime(int timerId)
{
    const Timer* timer = findTimer(timerId);
    if (!timer)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(timer->deadline - Clock::now());
    return static_cast<int>(std::clamp<qint64>(left.count(), 0, INT_MAX));
}

int PollEventDispatcher::nextTimeout(Clock::time_point now) const
{
    std::optional<Clock::time_point> nearest;
    for (const Timer& timer : m_timers)
        if (!timer.inEvent && (!nearest || timer.deadline < *nearest))
            nearest = timer.deadline;
    if (!nearest)
        return -1;
    if (*nearest <= now)
        return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*nearest - now);
    return static_cast<int>(std::min<qint64>(wait.count(), INT_MAX));
}

int PollEventDispatcher::activateTimers()
{
    const Clock::time_point now = Clock::now();
    m_due.clear();
    for (const Timer& timer : m_timers)
        if (!timer.inEvent && timer.deadline <= now)
            m_due.push_back(timer.id);
    int fired = 0;
    for (const int id : m_due) {
        // An earlier timer's handler may have stopped or restarted this one.
        Timer* timer = findTimer(id);
        if (!timer || timer->inEvent || timer->deadline > now)
            continue;
        const std::chrono::milliseconds interval(timer->interval);
        timer->deadline += interval;
        if (timer->deadline <= now)
            timer->deadline = now + interval;
        timer->inEvent = true;
        QObject* object = timer->object;
        QTimerEvent event(id);
        // Straight to the receiver: QApplication::notify() adds a good part
        // of a tick's cost, and nothing filters a worker thread's timers.
        object->event(&event);
        // The handler may have unregistered it, or registered others (the
        // list may have moved).
        if (Timer* still = findTimer(id))
            still->inEvent = false;
        ++fired;
    }
    return fired;
}

} // namespace stridelog
