/*
 * Decides when a custom-drawn control takes focus and shows a ring, draws that ring, and supplies
 * the timing curves for animated changes. A container is a child of its control and filters the
 * control's events; most state changes end in refresh(), which sets the focus policy and then
 * places or hides the overlay. The overlay sits on the control's window and asks the container
 * again at each paint. Control and window can be destroyed in either order, so container and
 * overlay hold each other through guarded pointers.
 */
#include "StridelogUI/Render/RenderMode.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace stridelog {

// The rect is grown by the outset on each side: a control of 100 × 30 gives a centre line of 105 ×
// 35, and the 3-point pen then covers 1 to 4 points outside the edge.
QPainterPath FocusRing::path(const QRectF& controlRect, FocusShape shape)
{
    const QRectF grown = controlRect.adjusted(-outset, -outset, outset, outset);
    return shape == FocusShape::circle ? orv::ORVDrawing::circle(grown) : orv::ORVDrawing::capsule(grown);
}

void FocusRing::paint(QPainter& painter, const QRectF& controlRect, FocusShape shape, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.focusRing(), lineWidth));
    painter.drawPath(path(controlRect, shape));
    painter.restore();
}

// Draws the ring; lies over the control, grown by the ring's reach, and lets
// every click through.
class DrawnFocusContainer::Overlay final : public QWidget {
public:
    // Without the mouse attribute the overlay would swallow clicks meant for the control beneath
    // it, and without NoFocus it could take the focus whose ring it draws.
    Overlay(DrawnFocusContainer* container, QWidget* parent)
        : QWidget(parent)
        , container_(container)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    // The reach of 4 points plus one spare for antialiased edges, so 5. placeOverlay() grows the
    // overlay by this margin and paintEvent() takes it off again, so both must use the same value.
    static int margin() { return int(std::ceil(FocusRing::reach)) + 1; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!container_ || !container_->showsRing())
            return;
        QPainter painter(this);
        const QRectF control(margin(), margin(), width() - 2 * margin(), height() - 2 * margin());
        FocusRing::paint(painter, control, container_->shape(), ViewEnvironment::of(this).theme());
    }

private:
    QPointer<DrawnFocusContainer> container_;
};

// The control's focus policy is captured here, before the first refresh() can overwrite it;
// refresh() gives it back later.
DrawnFocusContainer::DrawnFocusContainer(QWidget* control, FocusShape shape, bool makesFocusable)
    : QObject(control)
    , control_(control)
    , shape_(shape)
    , makesFocusable_(makesFocusable)
    , ownPolicy_(control->focusPolicy())
{
    setObjectName(QStringLiteral("drawnFocusContainer"));
    control->installEventFilter(this);
}

DrawnFocusContainer::~DrawnFocusContainer()
{
    delete overlay_.data();
}

// A control has at most one container made this way. For a control that already has one, the
// existing container is returned and the shape and focusability passed in are ignored.
DrawnFocusContainer* DrawnFocusContainer::attach(QWidget* control, FocusShape shape, bool makesFocusable)
{
    if (DrawnFocusContainer* existing = of(control))
        return existing;
    auto* container = new DrawnFocusContainer(control, shape, makesFocusable);
    container->refresh();
    return container;
}

// The object name identifies the container and the cast relies on it, so no other child of a
// control may carry that name.
DrawnFocusContainer* DrawnFocusContainer::of(const QWidget* control)
{
    for (QObject* child : control->children()) {
        if (child->objectName() == QLatin1String("drawnFocusContainer"))
            return static_cast<DrawnFocusContainer*>(child);
    }
    return nullptr;
}

bool DrawnFocusContainer::isFocused() const
{
    return ViewEnvironment::of(control_).renderMode == RenderMode::live && control_->hasFocus();
}

namespace {
constexpr const char* kForcedRings = "_stridelog_forcedRings";

// Starts at the widget itself, so a mark set directly on a control counts too.
bool ringsForcedAround(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kForcedRings).toBool())
            return true;
    }
    return false;
}
} // namespace

// Sets only the mark. Containers inside read it when they next refresh, so set it before the
// subtree is laid out and shown.
void DrawnFocusContainer::forceRings(QWidget* subtree)
{
    subtree->setProperty(kForcedRings, true);
}

// The real focus counts only with keyboard navigation and an active window; a forced ring needs
// neither.
bool DrawnFocusContainer::showsRing() const
{
    const bool navigated = isFocused() && keyboardNavigated_ && control_->isActiveWindow();
    return FocusRing::isVisible(navigated, ViewEnvironment::of(control_).showsFocusRing || ringsForcedAround(control_));
}

void DrawnFocusContainer::carryRing()
{
    if (!isFocused())
        return;
    keyboardNavigated_ = true;
    refresh();
}

QWidget* DrawnFocusContainer::overlay() const
{
    return overlay_;
}

// Safe to repeat, as it derives everything from the current state. Offscreen no control is
// focusable; live, a container either ties focusability to the enabled state or restores the
// control's own policy.
void DrawnFocusContainer::refresh()
{
    const bool live = ViewEnvironment::of(control_).renderMode == RenderMode::live;
    if (!live)
        control_->setFocusPolicy(Qt::NoFocus);
    else if (makesFocusable_)
        control_->setFocusPolicy(control_->isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    else
        control_->setFocusPolicy(ownPolicy_);

    placeOverlay();
}

void DrawnFocusContainer::placeOverlay()
{
    // The ring reaches beyond the control, so it is drawn by an overlay on
    // the control's window, where no tight parent cuts it off; it follows
    // the ancestors' moves.
    QWidget* host = control_->window();
    // A control that is itself the window has no surrounding surface to carry an overlay.
    if (host == control_ || !showsRing()) {
        if (overlay_)
            overlay_->hide();
        return;
    }
    // A move of any ancestor shifts the control within the window without sending the control a
    // move event, so the whole parent chain is watched, each widget once.
    for (QWidget* w = control_->parentWidget(); w; w = w->parentWidget()) {
        if (!watchedAncestors_.contains(w)) {
            w->installEventFilter(this);
            watchedAncestors_.append(w);
        }
    }
    // After a move to another window the old overlay has the wrong parent and coordinates, so it
    // is replaced.
    if (!overlay_ || overlay_->parentWidget() != host) {
        delete overlay_.data();
        overlay_ = new Overlay(this, host);
    }
    const int m = Overlay::margin();
    // A 100 × 30 control at (20, 10) in the window gets an overlay of 110 × 40 at (15, 5).
    overlay_->setGeometry(QRect(control_->mapTo(host, QPoint(0, 0)), control_->size()).adjusted(-m, -m, m, m));
    overlay_->setVisible(control_->isVisibleTo(host));
    overlay_->raise();
    overlay_->update();
}

bool DrawnFocusContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Events of ancestors matter only while an overlay exists, and only for its place; the
    // control's focus state is left alone.
    if (watched != control_ && overlay_) {
        switch (event->type()) {
        case QEvent::ParentChange: // the window may be another now
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placeOverlay();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Recomputed at every focus gain, so focus by click clears the flag and shows no ring
            // until a key is pressed.
            keyboardNavigated_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason;
            refresh();
            break;
        }
        case QEvent::KeyPress:
            if (!keyboardNavigated_) {
                keyboardNavigated_ = true;
                refresh();
            }
            break;
        case QEvent::FocusOut:
            keyboardNavigated_ = false;
            refresh();
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::EnabledChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            refresh();
            break;
        default:
            // A change of environment can switch the render mode or force the ring.
            if (event->type() == ViewEnvironment::changeEventType())
                refresh();
            break;
        }
    }
    // The base implementation returns false, so the control still receives every event observed
    // here.
    return QObject::eventFilter(watched, event);
}

QEasingCurve EasedAnimation::curve()
{
    // The common ease-out: a cubic Bézier through (0, 0), (0.58, 1).
    QEasingCurve easing(QEasingCurve::BezierSpline);
    // The first two points are the control points and the last is the end, which has to be (1, 1)
    // for the easing to finish at full progress.
    easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return easing;
}

// Callers must handle the null result by applying the final value directly. The animation is
// returned unstarted and runs over progress, which the caller maps to its own values.
QVariantAnimation* EasedAnimation::make(const DisplayPreferences& preferences, QObject* parent)
{
    if (!preferences.allowsMotion())
        return nullptr;
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(durationMs);
    animation->setEasingCurve(curve());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    return animation;
}

// Damping must be below 1 and response above 0, since both omegaD and response are divisors. With
// response 0.5 and damping 0.8 the position after 0.25 s is about 0.92; it later overshoots to
// about 1.015 before settling at 1.
double springPosition(double seconds, double response, double damping)
{
    const double omega = 2 * M_PI / response;
    const double decay = damping * omega;
    const double omegaD = omega * std::sqrt(1 - damping * damping);
    if (seconds <= 0)
        return 0;
    return 1 - std::exp(-decay * seconds) * (std::cos(omegaD * seconds) + decay / omegaD * std::sin(omegaD * seconds));
}

} // namespace stridelog
