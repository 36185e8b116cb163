/*
 * Relays the live state's snapshot at a rate set by the cadence. In the relaxed cadence a one-shot
 * connection hears the next change, schedule() waits out the interval, and refreshDue() copies the
 * newest snapshot and listens again. Tickets tie each wait to the schedule that started it, so a
 * cancelled wait does nothing when it ends.
 */
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"

#include "StridelogFeatures/LiveState/LiveState.h"

#include <QTimer>

#include <chrono>

namespace stridelog {

WindowLiveCadence windowLiveCadence(bool isVisible, bool isKeyOrMain)
{
    if (!isVisible)
        return WindowLiveCadence::paused;
    return isKeyOrMain ? WindowLiveCadence::live : WindowLiveCadence::relaxed;
}

// `live` is read during construction and must not be null; hold() likewise needs `time`.
WindowLiveFeed::WindowLiveFeed(LiveState* live, std::shared_ptr<const TimeSource> time, Duration relaxedInterval,
    Sleep sleep, QObject* parent)
    : QObject(parent)
    , live_(live)
    , time_(std::move(time))
    , relaxedInterval_(relaxedInterval)
    , sleep_(std::move(sleep))
    , held_(live->snapshot())
{
    // Readers in the live cadence follow the live state's own changes.
    connect(live_, &LiveState::snapshotChanged, this, [this]() {
        if (cadence_ == WindowLiveCadence::live)
            Q_EMIT snapshotChanged();
    });
}

WindowLiveFeed::~WindowLiveFeed() = default;

const std::optional<LiveSnapshot>& WindowLiveFeed::snapshot() const
{
    return cadence_ == WindowLiveCadence::live ? live_->snapshot() : held_;
}

void WindowLiveFeed::setCadence(WindowLiveCadence cadence)
{
    if (cadence_ == cadence)
        return;
    // A copy, not a reference: hold() below overwrites held_, which snapshot() may be returning.
    const std::optional<LiveSnapshot> before = snapshot();
    pending_ = 0; // a refresh still sleeping finds itself cancelled
    if (refreshTimer_)
        refreshTimer_->stop();
    cadence_ = cadence;
    hold();
    if (cadence_ == WindowLiveCadence::relaxed)
        observeOnce();
    Q_EMIT cadenceChanged();
    if (snapshot() != before)
        Q_EMIT snapshotChanged();
}

void WindowLiveFeed::windowAppeared()
{
    // The cadence is tested first, so the live cadence leaves held_ and the time of the last hold
    // alone.
    if (cadence_ != WindowLiveCadence::live && hold())
        Q_EMIT snapshotChanged();
}

bool WindowLiveFeed::hold()
{
    // Noted even when nothing changed, so the next interval counts from the last look.
    lastHold_ = time_->uptime();
    if (held_ == live_->snapshot())
        return false;
    held_ = live_->snapshot();
    return true;
}

void WindowLiveFeed::observeOnce()
{
    connect(live_, &LiveState::snapshotChanged, this, &WindowLiveFeed::liveSnapshotChanged,
        Qt::SingleShotConnection);
}

void WindowLiveFeed::liveSnapshotChanged()
{
    schedule();
}

void WindowLiveFeed::schedule()
{
    if (cadence_ != WindowLiveCadence::relaxed || pending_ != 0)
        return;
    // With a 10 s interval and a hold 4 s ago the wait is 6 s; after 12 s it is zero.
    const Duration elapsed = lastHold_ ? time_->uptime() - *lastHold_ : relaxedInterval_;
    Duration delay = relaxedInterval_ - elapsed;
    if (delay < Duration::zero())
        delay = Duration::zero();
    // Incremented before use, so the first ticket is 1 and 0 can mean none.
    pending_ = ++nextTicket_;
    if (sleep_) {
        runRefresh(QPointer<WindowLiveFeed>(this), pending_, delay, sleep_);
        return;
    }
    if (delay <= Duration::zero()) {
        refreshDue(pending_);
        return;
    }
    if (!refreshTimer_) {
        refreshTimer_ = new QTimer(this);
        refreshTimer_->setSingleShot(true);
        // Reads pending_ when the timer fires, so one connection serves later tickets too.
        connect(refreshTimer_, &QTimer::timeout, this, [this] { refreshDue(pending_); });
    }
    refreshTimer_->start(std::chrono::milliseconds(int64_t(delay.toSeconds() * 1000.0 + 0.5)));
}

// Static, with its arguments held by value: the coroutine may resume after the feed is gone, and
// the QPointer is then null.
QCoro::Task<> WindowLiveFeed::runRefresh(QPointer<WindowLiveFeed> feed, uint64_t ticket, Duration delay, Sleep sleep)
{
    if (delay > Duration::zero()) {
        try {
            co_await sleep(delay);
        } catch (...) {
            // Only the cancellation below decides whether the refresh happens.
        }
    }
    if (feed)
        feed->refreshDue(ticket);
}

void WindowLiveFeed::refreshDue(uint64_t ticket)
{
    if (ticket == 0 || pending_ != ticket || cadence_ != WindowLiveCadence::relaxed)
        return;
    // Cleared before anything is emitted, so the next change can schedule again.
    pending_ = 0;
    if (hold())
        Q_EMIT snapshotChanged();
    observeOnce();
}

} // namespace stridelog
