#pragma once
// The monotonic clock and one-shot timers of delayed interface work (the
// tray title's pacing, the hidden-icon check, the text focus guard's settle
// checks, the permission guide's ticks), behind a seam so that tests move
// time by hand. Main thread.
#include <functional>
#include <memory>

namespace stridelog {

class ShellTimer {
public:
    virtual ~ShellTimer() = default;
    // (Re)starts the wait; `fired` runs once when it ends, unless stopped first.
    virtual void start(double seconds) = 0;
    // After stop() the timer never fires for the wait it had.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    std::function<void()> fired;
};

class ShellClock {
public:
    virtual ~ShellClock() = default;
    // Seconds on a monotonic clock.
    virtual double now() const = 0;
    virtual std::unique_ptr<ShellTimer> makeTimer() = 0;

    // The steady clock with precise Qt timers.
    static std::shared_ptr<ShellClock> system();
    // The clock that keeps counting while the machine sleeps
    // (CLOCK_BOOTTIME), its timers kernel timers on that clock: a wait
    // that spans a suspend ends at its deadline, at the wake when that fell
    // in the suspend, never coalesced later or polled for.
    static std::shared_ptr<ShellClock> bootTime();
};

} // namespace stridelog
