/*
 * Implements event sources that run on request. A start or schedule method stores a mailbox or
 * handler, and a later call such as an emit, a key press or a timer fire delivers through it, so
 * an event sent before start reaches no one. Delivering methods copy the target under the lock and
 * use the copy after unlocking, which lets a handler call back into its source without blocking on
 * the non-recursive mutex. Counters and histories survive a stop, so a caller can check afterwards
 * how a source was driven.
 */
#include "OdometerSampling/InMemory/FakeSources.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace stridelog {

namespace {
// Overflow needs both operands to share a sign, so the sign of b alone tells which end was passed.
// INT64_MAX plus 1 gives INT64_MAX, and INT64_MIN plus -1 gives INT64_MIN.
int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}
} // namespace

// --- activity ---

void FakeActivitySource::start(std::function<void(ActivitySignal)> handler)
{
    const std::lock_guard guard(m_lock);
    m_handler = std::move(handler);
    ++m_starts;
}

// Counts each call, even with no handler stored, unlike the key and scroll sources, which count a
// stop just when one was running.
void FakeActivitySource::stop()
{
    const std::lock_guard guard(m_lock);
    m_handler = nullptr;
    ++m_stops;
}

bool FakeActivitySource::isStarted() const
{
    const std::lock_guard guard(m_lock);
    return static_cast<bool>(m_handler);
}

int64_t FakeActivitySource::starts() const
{
    const std::lock_guard guard(m_lock);
    return m_starts;
}

int64_t FakeActivitySource::stops() const
{
    const std::lock_guard guard(m_lock);
    return m_stops;
}

void FakeActivitySource::emit(ActivitySignal signal)
{
    std::function<void(ActivitySignal)> handler;
    {
        const std::lock_guard guard(m_lock);
        // A handler copied here still runs if stop() clears the stored one before the call below.
        handler = m_handler;
    }
    if (handler)
        handler(signal);
}

// --- clicks ---

ClickCounts FakeClickCounters::counts()
{
    {
        // The read is counted under its own lock and before the value is taken, so readCount() can
        // already include a read that is still waiting for m_lock. The two locks are never held
        // together, so they need no fixed order.
        const std::lock_guard guard(m_readsLock);
        ++m_reads;
    }
    const std::lock_guard guard(m_lock);
    return m_counts;
}

int64_t FakeClickCounters::readCount() const
{
    const std::lock_guard guard(m_readsLock);
    return m_reads;
}

void FakeClickCounters::set(ClickCounts counts)
{
    const std::lock_guard guard(m_lock);
    m_counts = counts;
}

void FakeClickCounters::add(int64_t left, int64_t right, int64_t other)
{
    const std::lock_guard guard(m_lock);
    // Each button saturates by itself: one counter at its limit does not stop the others from
    // moving.
    m_counts.left = saturatingAdd(m_counts.left, left);
    m_counts.right = saturatingAdd(m_counts.right, right);
    m_counts.other = saturatingAdd(m_counts.other, other);
}

// --- displays ---

DisplayMap FakeDisplays::displayMap()
{
    {
        const std::lock_guard guard(m_callsLock);
        ++m_calls;
    }
    const std::lock_guard guard(m_lock);
    return m_map;
}

int64_t FakeDisplays::calls() const
{
    const std::lock_guard guard(m_callsLock);
    return m_calls;
}

void FakeDisplays::set(const std::vector<OdometerDisplay>& displays)
{
    // The map is built before locking, so readers wait just for the move, and a constructor that
    // throws leaves the old map in place.
    DisplayMap map(displays);
    const std::lock_guard guard(m_lock);
    m_map = std::move(map);
}

// --- keys ---

void FakeKeySource::start(std::shared_ptr<InputMailbox> mailbox, DisabledCallback onDisabled)
{
    const std::lock_guard guard(m_lock);
    // An armed failure is used up by one start. The throw comes before any other change, so an
    // earlier mailbox, callback and start count stay as they were, and the next start succeeds.
    if (m_failNextStart) {
        m_failNextStart = false;
        throw SourceStartError("key source start failed");
    }
    // Starting again without a stop replaces the mailbox and callback and counts as another start.
    m_mailbox = std::move(mailbox);
    m_onDisabled = std::move(onDisabled);
    m_enabled = true;
    ++m_starts;
}

// Logs each call, repeats included, and works before start too. The switch that start() and stop()
// make themselves is not logged, so enableCalls() shows just what callers asked for.
void FakeKeySource::setEnabled(bool enabled)
{
    const std::lock_guard guard(m_lock);
    m_enabled = enabled;
    m_enableCalls.push_back(enabled);
}

void FakeKeySource::stop()
{
    const std::lock_guard guard(m_lock);
    // The mailbox marks a started source, so a second stop in a row changes nothing and is not
    // counted.
    if (!m_mailbox)
        return;
    m_mailbox.reset();
    m_onDisabled = nullptr;
    m_enabled = false;
    ++m_stops;
}

bool FakeKeySource::isStarted() const
{
    const std::lock_guard guard(m_lock);
    return m_mailbox != nullptr;
}

// Narrower than isStarted(): a source that was disabled keeps its mailbox and stays started, but
// does not count.
bool FakeKeySource::isCounting() const
{
    const std::lock_guard guard(m_lock);
    return m_mailbox != nullptr && m_enabled;
}

int64_t FakeKeySource::starts() const
{
    const std::lock_guard guard(m_lock);
    return m_starts;
}

int64_t FakeKeySource::stops() const
{
    const std::lock_guard guard(m_lock);
    return m_stops;
}

std::vector<bool> FakeKeySource::enableCalls() const
{
    const std::lock_guard guard(m_lock);
    return m_enableCalls;
}

int64_t FakeKeySource::droppedModifiers() const
{
    const std::lock_guard guard(m_lock);
    return m_droppedModifiers;
}

int64_t FakeKeySource::reEnables() const
{
    const std::lock_guard guard(m_lock);
    return m_reEnables;
}

std::optional<Duration> FakeKeySource::lastTimeoutAt() const
{
    const std::lock_guard guard(m_lock);
    return m_lastTimeoutAt;
}

void FakeKeySource::failNextStart()
{
    const std::lock_guard guard(m_lock);
    m_failNextStart = true;
}

bool FakeKeySource::keyDown(bool isAutorepeat)
{
    std::shared_ptr<InputMailbox> mailbox;
    {
        const std::lock_guard guard(m_lock);
        if (!m_enabled || !m_mailbox)
            return false;
        // The shared pointer keeps the mailbox alive through the post below, even if stop() drops
        // the source's own reference in between.
        mailbox = m_mailbox;
    }
    // A held key repeats, and those repeats are not new presses, so they never reach the mailbox.
    if (isAutorepeat)
        return false;
    mailbox->addKeyPress();
    return true;
}

void FakeKeySource::dropModifier()
{
    const std::lock_guard guard(m_lock);
    ++m_droppedModifiers;
}

void FakeKeySource::simulateUserDisable()
{
    DisabledCallback callback;
    {
        const std::lock_guard guard(m_lock);
        // The mailbox stays, so the source remains started and setEnabled(true) is enough to count
        // again. The flag falls before the callback runs, which therefore already sees
        // isCounting() as false.
        m_enabled = false;
        callback = m_onDisabled;
    }
    if (callback)
        callback(TapDisableReason::userInput);
}

void FakeKeySource::simulateTimeout(Duration at)
{
    DisabledCallback callback;
    {
        const std::lock_guard guard(m_lock);
        // The window runs from the last timeout that was answered with a re-enable. After one at
        // 100 s, a timeout at 130 s gives up and leaves 100 s stored, while one at 160 s is
        // exactly 60 s later and counts as a new re-enable.
        if (m_lastTimeoutAt && at - *m_lastTimeoutAt < Duration::seconds(60)) {
            m_enabled = false;
            callback = m_onDisabled;
        } else {
            m_lastTimeoutAt = at;
            ++m_reEnables;
            // A re-enable is silent: the callback hears of a timeout only when the source gives
            // up.
            return;
        }
    }
    if (callback)
        callback(TapDisableReason::timeout);
}

// --- permission ---

bool FakePermission::preflight()
{
    const std::lock_guard guard(m_lock);
    ++m_preflights;
    return m_granted;
}

bool FakePermission::request()
{
    const std::lock_guard guard(m_lock);
    ++m_requests;
    // The grant and the answer are independent. With grantOnRequest true and requestAnswer false,
    // this call returns false, yet the next preflight() returns true. Without grantOnRequest an
    // existing grant is left alone.
    if (m_grantOnRequest)
        m_granted = true;
    return m_requestAnswer;
}

void FakePermission::setGranted(bool granted)
{
    const std::lock_guard guard(m_lock);
    m_granted = granted;
}

int64_t FakePermission::preflights() const
{
    const std::lock_guard guard(m_lock);
    return m_preflights;
}

int64_t FakePermission::requests() const
{
    const std::lock_guard guard(m_lock);
    return m_requests;
}

// --- pointer ---

std::optional<QPointF> FakePointer::currentLocation()
{
    const std::lock_guard guard(m_lock);
    // The outer optional says whether a reading was asked ahead, the inner one whether there was a
    // point at that moment. A reading asked ahead without a point is thus answered with nullopt,
    // not with the current point.
    if (m_askedAhead) {
        const std::optional<QPointF> asked = *m_askedAhead;
        // Each reading asked ahead answers one call. With the point at (1, 1), a prefetch and then
        // a move by (5, 0), the first call gives (1, 1) and the second (6, 1).
        m_askedAhead.reset();
        return asked;
    }
    return m_point;
}

void FakePointer::prefetch()
{
    const std::lock_guard guard(m_lock);
    ++m_prefetches;
    // While a reading is pending, further prefetches are counted but do not refresh it, so the
    // oldest one stands.
    if (m_pipelined && !m_askedAhead)
        m_askedAhead = m_point;
}

void FakePointer::cancelPrefetch()
{
    const std::lock_guard guard(m_lock);
    m_askedAhead.reset();
}

void FakePointer::setPipelined(bool pipelined)
{
    const std::lock_guard guard(m_lock);
    m_pipelined = pipelined;
    // Drops a pending reading on either change, so that none taken in the former mode is handed
    // out later.
    m_askedAhead.reset();
}

int64_t FakePointer::prefetches() const
{
    const std::lock_guard guard(m_lock);
    return m_prefetches;
}

void FakePointer::set(std::optional<QPointF> point)
{
    const std::lock_guard guard(m_lock);
    m_point = point;
}

void FakePointer::move(double dx, double dy)
{
    const std::lock_guard guard(m_lock);
    m_point = m_point.value_or(QPointF(0, 0)) + QPointF(dx, dy);
}

// --- scroll ---

void FakeScrollSource::start(std::shared_ptr<InputMailbox> mailbox)
{
    const std::lock_guard guard(m_lock);
    // Checked before the test for a running source, so an armed failure also throws on a source
    // that is already started.
    if (m_failNextStart) {
        m_failNextStart = false;
        throw SourceStartError("scroll source start failed");
    }
    // Unlike the key source, a repeated start keeps the first mailbox and is not counted.
    if (m_mailbox)
        return;
    m_mailbox = std::move(mailbox);
    ++m_starts;
}

void FakeScrollSource::stop()
{
    const std::lock_guard guard(m_lock);
    if (!m_mailbox)
        return;
    m_mailbox.reset();
    ++m_stops;
}

bool FakeScrollSource::isStarted() const
{
    const std::lock_guard guard(m_lock);
    return m_mailbox != nullptr;
}

int64_t FakeScrollSource::starts() const
{
    const std::lock_guard guard(m_lock);
    return m_starts;
}

int64_t FakeScrollSource::stops() const
{
    const std::lock_guard guard(m_lock);
    return m_stops;
}

void FakeScrollSource::failNextStart()
{
    const std::lock_guard guard(m_lock);
    m_failNextStart = true;
}

bool FakeScrollSource::emit(int64_t dx, int64_t dy, Duration uptime, bool isMomentum, QPointF location)
{
    std::shared_ptr<InputMailbox> mailbox;
    {
        const std::lock_guard guard(m_lock);
        mailbox = m_mailbox;
    }
    if (!mailbox)
        return false;
    mailbox->post(ScrollSample { uptime, dx, dy, isMomentum, location });
    return true;
}

// --- timer ---

void FakeTickScheduler::schedule(Duration interval, Duration leeway, QObject* queue, std::function<void()> handler)
{
    const std::lock_guard guard(m_lock);
    // A new schedule replaces the current one without a cancel, while the history keeps both.
    m_current = Schedule { interval, leeway };
    m_history.push_back(*m_current);
    m_queue = queue;
    m_handler = std::move(handler);
}

void FakeTickScheduler::cancel()
{
    const std::lock_guard guard(m_lock);
    // The handler and queue stay stored; the empty m_current is what makes fire() refuse.
    m_current.reset();
    ++m_cancels;
}

std::optional<FakeTickScheduler::Schedule> FakeTickScheduler::current() const
{
    const std::lock_guard guard(m_lock);
    return m_current;
}

std::vector<FakeTickScheduler::Schedule> FakeTickScheduler::history() const
{
    const std::lock_guard guard(m_lock);
    return m_history;
}

int64_t FakeTickScheduler::cancels() const
{
    const std::lock_guard guard(m_lock);
    return m_cancels;
}

bool FakeTickScheduler::isScheduled() const
{
    const std::lock_guard guard(m_lock);
    return m_current.has_value();
}

// The schedule stays in place after a run, so one schedule can be fired repeatedly.
bool FakeTickScheduler::fire()
{
    QPointer<QObject> queue;
    std::function<void()> handler;
    {
        const std::lock_guard guard(m_lock);
        if (!m_current)
            return false;
        queue = m_queue;
        handler = m_handler;
    }
    // The QPointer turns null when its object is destroyed, so a schedule whose queue is gone
    // returns false.
    if (!handler || !queue)
        return false;
    // A blocking queued call to the current thread would wait for itself forever, hence the direct
    // call.
    if (queue->thread() == QThread::currentThread()) {
        handler();
        return true;
    }
    return QMetaObject::invokeMethod(queue.data(), handler, Qt::BlockingQueuedConnection);
}

} // namespace stridelog
