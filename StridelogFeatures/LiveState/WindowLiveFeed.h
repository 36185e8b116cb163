#pragma once
// The main window's view of the live figures, at a cadence that follows the
// window: while it is visible and key or main, the live state's snapshot
// passes straight through; while it is visible in the background, a held copy
// is refreshed at most once per relaxed interval; while it is hidden, the held
// copy stays as it was. So the window's screens redraw at the live rate only
// while the user is looking at them.
//
// Main thread only. snapshotChanged() fires only when what snapshot() returns
// changes.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/Duration.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace stridelog {

class LiveState;

enum class WindowLiveCadence { live, relaxed, paused };

// live when visible and key or main, relaxed when only visible, paused when hidden.
WindowLiveCadence windowLiveCadence(bool isVisible, bool isKeyOrMain);

class WindowLiveFeed : public QObject {
    Q_OBJECT
public:
    // Waits before a scheduled refresh; may throw (the error is ignored).
    // Empty: the feed's own timer.
    using Sleep = std::function<QCoro::Task<void>(Duration)>;

    // Starts paused, holding the live state's snapshot of the moment.
    WindowLiveFeed(LiveState* live, std::shared_ptr<const TimeSource> time, Duration relaxedInterval, Sleep sleep,
        QObject* parent = nullptr);
    ~WindowLiveFeed() override;

    // The application's wait: the feed's own timer, which goes with the feed,
    // so no waiting refresh outlives it (an empty sleep).
    static Sleep timerSleep() { return {}; }

    WindowLiveCadence cadence() const { return cadence_; }
    // A different cadence cancels a pending refresh and refreshes the held
    // copy at once; the same cadence does nothing.
    void setCadence(WindowLiveCadence cadence);

    // The live state's snapshot in the live cadence, else the held copy.
    const std::optional<LiveSnapshot>& snapshot() const;
    LiveState* live() const { return live_; }

    // The window showed the feed's page: refresh the held copy unless live.
    void windowAppeared();

Q_SIGNALS:
    void cadenceChanged();
    void snapshotChanged();

private:
    static QCoro::Task<> runRefresh(QPointer<WindowLiveFeed> feed, uint64_t ticket, Duration delay, Sleep sleep);
    // The refresh of `ticket` is due: done unless cancelled or overtaken.
    void refreshDue(uint64_t ticket);
    // Copies the live state's snapshot into the held one; true when it changed.
    bool hold();
    void observeOnce();
    void schedule();
    void liveSnapshotChanged();

    LiveState* live_;
    std::shared_ptr<const TimeSource> time_;
    Duration relaxedInterval_;
    Sleep sleep_;
    WindowLiveCadence cadence_ = WindowLiveCadence::paused;
    std::optional<LiveSnapshot> held_;
    uint64_t pending_ = 0; // ticket of the scheduled refresh; 0 when none
    uint64_t nextTicket_ = 0;
    QTimer* refreshTimer_ = nullptr; // with an empty sleep
    std::optional<Duration> lastHold_;
};

} // namespace stridelog
