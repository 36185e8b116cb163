#pragma once
// The popover's instruments as widgets: the drum counter with its rolling
// wheels, the landmark tape, the hour chart and the week road. Each paints
// its pure layout through the painters; the drum and the tape also move.
//
// Motion runs on an animation clock (seconds, monotonic) given at
// construction, so tests step it themselves; a frame timer repaints only
// while something moves, and reduced motion drops every animation. Main
// thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Popover/DrumCounter.h"
#include "StridelogUI/Popover/InstrumentPainters.h"
#include "StridelogUI/Popover/PopoverContent.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace stridelog {

using AnimationClock = std::function<double()>;

// The process's monotonic clock in seconds.
AnimationClock monotonicAnimationClock();

// One animated number: where it starts and ends, its timing, and when it was
// asked to move.
struct Motion {
    double from = 0;
    double to = 0;
    DrumRoll::Timing timing;
    double start = 0; // clock seconds

    // The value at `now`: `from` until the delay has passed, `to` once the
    // duration has; in between along the timing's curve.
    double value(double now) const;
    bool isDone(double now) const;
};

// Repaints a widget on every frame while `isMoving` says so; stops itself.
class FrameTicker {
public:
    explicit FrameTicker(QWidget* owner);
    void run(std::function<bool()> isMoving);
    // A frame timer is pending.
    bool isRunning() const;

private:
    QWidget* owner_;
    QPointer<QTimer> timer_;
    std::function<bool()> isMoving_;
};

class DrumCounterView final : public EnvironmentWidget {
public:
    explicit DrumCounterView(AnimationClock clock = {}, QWidget* parent = nullptr);

    // A digit that changed rolls forward from where its wheel stands (with the
    // catch-up timing while `catchUp`); a wheel at a new cell index, or of
    // another kind, starts unmoved.
    void setDrum(const PopoverContent::Drum& drum, bool catchUp);
    const PopoverContent::Drum& drum() const { return drum_; }

    // Each wheel's position now, left to right.
    std::vector<double> positions() const;
    bool isRolling() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Wheel {
        std::optional<double> rolled; // the target; none until it first rolls
        std::optional<Motion> motion;
    };
    AnimationClock clock_;
    PopoverContent::Drum drum_;
    std::vector<std::optional<Wheel>> wheels_; // by cell index; none for a mark
    FrameTicker ticker_;
};

class LandmarkTapeView final : public EnvironmentWidget {
public:
    explicit LandmarkTapeView(AnimationClock clock = {}, QWidget* parent = nullptr);

    // A change of distance moves the needle linearly over 0.25 s (at once
    // with reduced motion, or on the first input).
    void setTape(const PopoverContent::Tape& tape);
    // The distance drawn now.
    double drawnMetres() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimationClock clock_;
    std::optional<PopoverContent::Tape> tape_;
    std::optional<Motion> motion_;
    FrameTicker ticker_;
};

class HourChartView final : public EnvironmentWidget {
public:
    HourChartView(HourSeries series, ThemeToken tint, QWidget* parent = nullptr);
    void setSeries(const HourSeries& series);
    const HourSeries& series() const { return series_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HourSeries series_;
    ThemeToken tint_;
};

class WeekRoadView final : public EnvironmentWidget {
public:
    explicit WeekRoadView(QWidget* parent = nullptr);
    void setWeek(
        const std::vector<double>& values, const QStringList& letters, bool isFirstRun, bool isPaused);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    QStringList letters_;
    bool isFirstRun_ = false;
    bool isPaused_ = false;
};

} // namespace stridelog
