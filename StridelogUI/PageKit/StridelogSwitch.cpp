/*
 * Draws the sliding switch and ties its picture to a bound value. A click, Space and
 * accessibleToggle all end in toggle, which writes the binding and then calls refresh; refresh
 * reads the binding back and passes it to animateTo, which moves progress_ at once or over time.
 * Painting looks at progress_ and not at the binding, so the knob may still be under way when the
 * value has already changed.
 */
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Render/RenderMode.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

namespace stridelog {

namespace {

// Blends each channel in a straight line, alpha included: from alpha 0.2 to 1, t = 0.5 gives 0.6.
// t is not clamped, so it has to stay within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
        lerp(a.alphaF(), b.alphaF()));
}

} // namespace

void SwitchPainter::paint(QPainter& painter, QPointF origin, double progress, const StridelogTheme& theme,
    bool enabled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter.setOpacity(painter.opacity() * 0.45);
    const QRectF track(origin, ControlMetrics::switchTrack);
    painter.fillPath(orv::ORVDrawing::capsule(track), mix(theme.control(ControlToken::track), theme.accent(), progress));
    orv::ORVDrawing::strokeInside(painter, track, track.height() / 2, theme.control(ControlToken::controlStroke), 0.5);

    // Halfway, at progress 0.5, the knob's left edge is 2 + 10 × 0.5 = 7 from the track's.
    const double inset = knobInsetOff + (knobInsetOn - knobInsetOff) * progress;
    const QRectF knob(origin + QPointF(inset, (track.height() - ControlMetrics::switchKnob.height()) / 2),
        ControlMetrics::switchKnob);
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(theme.isDark() ? 0.4f : 0.2f);
    orv::ORVDrawing::fillWithShadows(painter, orv::ORVDrawing::capsule(knob), Qt::white, { { shadow, 1, QPointF(0, 1) } });
    orv::ORVDrawing::strokeInside(painter, knob, knob.height() / 2, QColor::fromRgbF(0, 0, 0, 0.12f), 0.5);
    painter.restore();
}

// progress_ starts at the end that matches the value, so a new switch appears settled instead of
// sliding into place. Its initializer reads isOn_, which must therefore stay declared before it.
StridelogSwitch::StridelogSwitch(Binding<bool> isOn, QWidget* parent)
    : EnvironmentWidget(parent)
    , isOn_(std::move(isOn))
    , progress_(isOn_.get() ? 1 : 0)
{
    setObjectName(QStringLiteral("switch"));
    // Before anything that announces a change: the first announcement fixes
    // what assistive technologies are told this view is. A check box to
    // them: the desktop's accessibility layer as Qt bridges it has no
    // switch or toggle-button role, and a check box is read with its state
    // either way ("not checked", "checked").
    Accessibility::setToggle(this, QAccessible::CheckBox);
    setFixedSize(sizeHint());
    setAccessibleName(QString());
    DrawnFocusContainer::attach(this, FocusShape::capsule, true);
}

QSize StridelogSwitch::sizeHint() const
{
    return ControlMetrics::switchTrack.toSize();
}

void StridelogSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SwitchPainter::paint(painter, QPointF(0, 0), progress_, environment().theme(), isEnabled());
}

void StridelogSwitch::toggle()
{
    // Checked here as well as in keyPressEvent, because clicks and accessibleToggle come straight
    // to this method.
    if (!isEnabled())
        return;
    // The handler behind the binding may take the switch's view down.
    const QPointer<StridelogSwitch> self(this);
    isOn_.set(!isOn_.get());
    if (!self)
        return;
    // Reads the binding again instead of assuming the new value, so the knob shows what the
    // binding really holds after the write.
    refresh();
    QAccessible::State changed;
    // Marks which state changed, not its new value: it is true when switching off as well.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void StridelogSwitch::refresh()
{
    animateTo(isOn_.get());
}

void StridelogSwitch::animateTo(bool on)
{
    const double target = on ? 1 : 0;
    // Two animations must not both write progress_. The old one leaves it where it stands, and the
    // new one starts there.
    if (animation_)
        animation_->stop();
    if (progress_ == target) {
        update();
        return;
    }
    QVariantAnimation* animation = environment().renderMode == RenderMode::live
        ? EasedAnimation::make(environment().displayPreferences, this)
        : nullptr;
    // No animation means no motion: the knob goes straight to its end.
    if (!animation) {
        progress_ = target;
        update();
        return;
    }
    // The animation's value is the share of the remaining way. Switched off at progress 0.6, a
    // value of 0.5 gives 0.6 - 0.6 × 0.5 = 0.3.
    const double from = progress_;
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, target](const QVariant& value) {
        progress_ = from + (target - from) * value.toDouble();
        update();
    });
    animation_ = animation;
    // The animation deletes itself once stopped; the QPointer then turns null, so the stop() above
    // cannot reach a dead object.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void StridelogSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release and only inside the switch, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    event->accept();
}

void StridelogSwitch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && isEnabled()) {
        toggle();
        event->accept();
        return;
    }
    // Other keys, and Space while disabled, are left for the parent to handle.
    event->ignore();
}

void StridelogSwitch::changeEvent(QEvent* event)
{
    // The dimming is worked out at paint time from isEnabled(), so the change needs a repaint to
    // show.
    if (event->type() == QEvent::EnabledChange)
        update();
    EnvironmentWidget::changeEvent(event);
}

StageSwitch::StageSwitch(const QString& label, Binding<bool> isOn, QWidget* parent)
    : StridelogSwitch(std::move(isOn), parent)
{
    setObjectName(QStringLiteral("stageSwitch"));
    // Replaces the empty name set by the base constructor, which has already run.
    setAccessibleName(label);
}

} // namespace stridelog
