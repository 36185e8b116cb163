/*
 * Draws the popover's four instruments and animates two of them. A setter stores new figures; for
 * the drum and the tape it also records a Motion from the value drawn at that moment to the new
 * one, then hands the ticker a test for movement. The ticker repaints until that test fails, and
 * each paint reads the clock afresh to find the position, so no step is accumulated and a late
 * frame merely skips ahead. The hour chart and the week road have no clock and repaint only when
 * their input differs.
 */
#include "StridelogUI/Popover/PopoverInstruments.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Popover/PopoverMetrics.h"
#include "StridelogUI/Popover/PopoverRows.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace stridelog {

namespace {

QEasingCurve curveOf(DrumRoll::Timing::Curve curve)
{
    // A Bezier spline easing starts at (0, 0) by itself, so one segment with two control points
    // and the end (1, 1) gives the whole curve.
    QEasingCurve easing(QEasingCurve::BezierSpline);
    switch (curve) {
    case DrumRoll::Timing::Curve::easeOut:
        easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    case DrumRoll::Timing::Curve::settle:
        easing.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.2, 1.0), QPointF(1, 1));
        break;
    case DrumRoll::Timing::Curve::none:
        return QEasingCurve(QEasingCurve::Linear);
    }
    return easing;
}

// Read at each change of figures and not cached: a changed preference counts from the next setDrum
// or setTape, while a motion already under way runs on.
bool reducedMotion(const QWidget* widget)
{
    return ViewEnvironment::of(widget).displayPreferences.motion == MotionLevel::reduced;
}

// The tape's needle moves linearly; the curve has no other use.
constexpr double tapeSeconds = 0.25;

} // namespace

AnimationClock monotonicAnimationClock()
{
    return [] {
        // One timer serves the whole process and starts at the first reading by any of these
        // clocks, so times taken by different views can be compared.
        static const QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return double(started.nsecsElapsed()) / 1e9;
    };
}

double Motion::value(double now) const
{
    // Also keeps a zero duration away from the division below.
    if (timing.curve == DrumRoll::Timing::Curve::none || timing.duration <= 0)
        return to;
    // With a start of 10, a delay of 0.1 and a duration of 0.4, the clock at 10.3 gives t = 0.5;
    // at 10.05 t is negative and the value still rests at `from`.
    const double t = (now - start - timing.delay) / timing.duration;
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    if (timing.curve == DrumRoll::Timing::Curve::easeOut || timing.curve == DrumRoll::Timing::Curve::settle) {
        // Built once, because this runs for every moving wheel on every frame.
        static const QEasingCurve easeOut = curveOf(DrumRoll::Timing::Curve::easeOut);
        static const QEasingCurve settle = curveOf(DrumRoll::Timing::Curve::settle);
        const QEasingCurve& curve = timing.curve == DrumRoll::Timing::Curve::easeOut ? easeOut : settle;
        return from + (to - from) * curve.valueForProgress(t);
    }
    return from + (to - from) * t;
}

bool Motion::isDone(double now) const
{
    // The delay counts as unfinished although the value does not change yet; otherwise the ticker
    // would stop before a delayed wheel began to roll.
    return timing.curve == DrumRoll::Timing::Curve::none || now >= start + timing.delay + timing.duration;
}

// --- FrameTicker

FrameTicker::FrameTicker(QWidget* owner)
    : owner_(owner)
{
}

void FrameTicker::run(std::function<bool()> isMoving)
{
    // Repaints once even if nothing moves, since new figures under reduced motion or on a first
    // input must still be drawn.
    owner_->update();
    isMoving_ = std::move(isMoving);
    if (!isMoving_()) {
        if (timer_)
            timer_->stop();
        return;
    }
    // Made at the first movement and owned by the widget, so an instrument that stays still has no
    // timer.
    if (!timer_) {
        timer_ = new QTimer(owner_);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(16);
        QObject::connect(timer_, &QTimer::timeout, owner_, [this] {
            // The repaint is asked for before the test, so the tick that finds the movement over
            // still draws the resting position.
            owner_->update();
            if (!isMoving_ || !isMoving_())
                timer_->stop();
        });
    }
    // Starting a running timer only restarts its 16 ms, so repeated calls share one timer and the
    // newest test.
    timer_->start();
}

bool FrameTicker::isRunning() const
{
    return timer_ && timer_->isActive();
}

// --- DrumCounterView

DrumCounterView::DrumCounterView(AnimationClock clock, QWidget* parent)
    : EnvironmentWidget(parent)
    , clock_(clock ? std::move(clock) : monotonicAnimationClock())
    , ticker_(this)
{
    setObjectName(QStringLiteral("popoverDrumCounter"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Accessibility::setRole(this, QAccessible::StaticText);
}

// Matches old and new wheels by cell index, not by place value. A matched wheel keeps its state,
// so one whose digit is unchanged finishes any roll it is in.
void DrumCounterView::setDrum(const PopoverContent::Drum& drum, bool catchUp)
{
    const bool reduced = reducedMotion(this);
    const double now = clock_();
    // Only the cells are read from these two layouts, so the unit's width is given as 0; the
    // comparison of widths further down passes the real one.
    const DrumCounterLayout old(drum_.digits, 0);
    const DrumCounterLayout next(drum.digits, 0);
    std::vector<std::optional<Wheel>> wheels(next.cells.size());
    for (size_t i = 0; i < next.cells.size(); ++i) {
        const DrumCounterLayout::Cell& cell = next.cells[i];
        if (cell.kind != DrumCounterLayout::Cell::Kind::wheel)
            continue;
        Wheel wheel;
        // On the first call wheels_ is empty, so no wheel is kept and the count appears without
        // rolling.
        const bool kept = i < old.cells.size() && old.cells[i].kind == DrumCounterLayout::Cell::Kind::wheel
            && i < wheels_.size() && wheels_[i];
        if (kept) {
            wheel = *wheels_[i];
            const int from = old.cells[i].digit;
            if (from != cell.digit) {
                // The new roll starts where the wheel stands: one caught at 4.2 on its way from 3
                // to 5 goes on from 4.2 without a jump. A wheel at rest starts from its last
                // target, or from its plain digit if it has never rolled.
                const double current = wheel.motion ? wheel.motion->value(now) : wheel.rolled.value_or(from);
                const double target = DrumRoll::target(wheel.rolled, from, cell.digit);
                wheel.rolled = target;
                wheel.motion
                    = Motion { current, target, DrumRoll::timing(catchUp, cell.fromRight, reduced), now };
            }
        }
        wheels[i] = wheel;
    }
    wheels_ = std::move(wheels);
    // Must be compared before drum_ is overwritten. A digit that rolls within the same width needs
    // no new layout.
    const bool resized = DrumCounterLayout(drum.digits, DrumCounterPainter::unitWidth(drum.unit)).width
        != DrumCounterLayout(drum_.digits, DrumCounterPainter::unitWidth(drum_.unit)).width;
    drum_ = drum;
    setAccessibleName(drum_.a11yLabel);
    if (resized)
        updateGeometry();
    ticker_.run([this] { return isRolling(); });
}

std::vector<double> DrumCounterView::positions() const
{
    // One reading of the clock serves all wheels, so a frame shows them at the same moment. Marks
    // add no entry, so an index into the result is not a cell index.
    const double now = clock_();
    const DrumCounterLayout layout(drum_.digits, 0);
    std::vector<double> result;
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        if (layout.cells[i].kind != DrumCounterLayout::Cell::Kind::wheel)
            continue;
        const std::optional<Wheel>& wheel = i < wheels_.size() ? wheels_[i] : std::nullopt;
        if (wheel && wheel->motion)
            result.push_back(wheel->motion->value(now));
        else if (wheel && wheel->rolled)
            result.push_back(*wheel->rolled);
        else
            result.push_back(layout.cells[i].digit);
    }
    return result;
}

bool DrumCounterView::isRolling() const
{
    const double now = clock_();
    return std::any_of(wheels_.begin(), wheels_.end(), [now](const std::optional<Wheel>& wheel) {
        return wheel && wheel->motion && !wheel->motion->isDone(now);
    });
}

QSize DrumCounterView::sizeHint() const
{
    const DrumCounterLayout layout(drum_.digits, DrumCounterPainter::unitWidth(drum_.unit));
    // Rounded up so that a fractional width is not cut off.
    return QSize(int(std::ceil(layout.width)), int(DrumCounterLayout::height));
}

void DrumCounterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const DrumCounterLayout layout(drum_.digits, DrumCounterPainter::unitWidth(drum_.unit));
    DrumCounterPainter::paint(
        painter, layout, drum_.unit, drum_.isPaused, environment().theme(), positions());
}

// --- LandmarkTapeView

LandmarkTapeView::LandmarkTapeView(AnimationClock clock, QWidget* parent)
    : EnvironmentWidget(parent)
    , clock_(clock ? std::move(clock) : monotonicAnimationClock())
    , ticker_(this)
{
    setObjectName(QStringLiteral("popoverLandmarkTape"));
    setFixedHeight(int(LandmarkTapePainter::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::setRole(this, QAccessible::StaticText);
}

double LandmarkTapeView::drawnMetres() const
{
    // A finished motion may stay in place, since t is clamped to 1. From 1000 to 1200, 0.1 s after
    // the start, t is 0.4 and the needle stands at 1080.
    if (motion_) {
        // Linear over the tape's time.
        const double t = std::clamp((clock_() - motion_->start) / tapeSeconds, 0.0, 1.0);
        return motion_->from + (motion_->to - motion_->from) * t;
    }
    return tape_ ? tape_->input.metres : 0;
}

void LandmarkTapeView::setTape(const PopoverContent::Tape& tape)
{
    // drawnMetres() is read while the old motion and tape are still in place, so a change in
    // mid-move starts from the needle's present position.
    if (tape_ && tape_->input.metres != tape.input.metres && !reducedMotion(this))
        motion_ = Motion { drawnMetres(), tape.input.metres, {}, clock_() };
    else if (!tape_ || tape_->input.metres != tape.input.metres)
        motion_.reset();
    tape_ = tape;
    setAccessibleName(tape.a11yLabel);
    // The motion's timing is left at its default, so its end is measured with tapeSeconds, as in
    // drawnMetres(), and not with isDone().
    ticker_.run([this] { return motion_ && clock_() < motion_->start + tapeSeconds; });
}

QSize LandmarkTapeView::sizeHint() const
{
    return QSize(int(PopoverMetrics::contentWidth), int(LandmarkTapePainter::height));
}

void LandmarkTapeView::paintEvent(QPaintEvent*)
{
    if (!tape_)
        return;
    QPainter painter(this);
    // Only the copy gets the moving distance; tape_ keeps the true one, which setTape compares
    // with the next.
    LandmarkTapePainter::Input input = tape_->input;
    input.metres = drawnMetres();
    LandmarkTapePainter::paint(painter, input, environment().theme(), width());
}

// --- HourChartView

HourChartView::HourChartView(HourSeries series, ThemeToken tint, QWidget* parent)
    : EnvironmentWidget(parent)
    , series_(std::move(series))
    , tint_(tint)
{
    setObjectName(QStringLiteral("popoverHourChart"));
    setFixedHeight(int(HourSeries::chartHeight));
    Accessibility::setHidden(this);
}

void HourChartView::setSeries(const HourSeries& series)
{
    if (series == series_)
        return;
    series_ = series;
    update();
}

void HourChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Dimming is looked up through the parents at each paint and not stored here.
    HourChartPainter::paint(
        painter, series_, width(), tint_, PopoverEnvironment::of(this).dimsCounts, environment().theme());
}

// --- WeekRoadView

WeekRoadView::WeekRoadView(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("popoverWeekRoad"));
    setFixedHeight(int(WeekRoadPainter::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::setRole(this, QAccessible::StaticText);
}

void WeekRoadView::setWeek(
    const std::vector<double>& values, const QStringList& letters, bool isFirstRun, bool isPaused)
{
    // All four inputs are compared, so a publish that leaves the week as it was costs no repaint.
    if (values == values_ && letters == letters_ && isFirstRun == isFirstRun_ && isPaused == isPaused_)
        return;
    values_ = values;
    letters_ = letters;
    isFirstRun_ = isFirstRun;
    isPaused_ = isPaused;
    update();
}

QSize WeekRoadView::sizeHint() const
{
    return QSize(int(PopoverMetrics::contentWidth), int(WeekRoadPainter::height));
}

void WeekRoadView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WeekRoadPainter::paint(painter, values_, letters_, isFirstRun_, isPaused_, environment().theme());
}

} // namespace stridelog
