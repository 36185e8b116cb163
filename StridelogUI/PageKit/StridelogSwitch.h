#pragma once
// The drawn on/off switch: a 38 × 22 capsule track (the track tint when off,
// the accent when on) with a white pill knob that slides between 2 and 12
// points from the left. Toggled by a click or Space while enabled; drawn at
// 45 % opacity when disabled; keyboard-focusable with the module's own capsule
// focus ring. Value changes ease over 0.15 s unless motion is reduced.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

class QVariantAnimation;

namespace stridelog {

namespace SwitchPainter {
inline constexpr double knobInsetOff = 2;
inline constexpr double knobInsetOn = 12;
// `progress` runs from 0 (off) to 1 (on); the track fills `rect`'s 38 × 22
// top-left.
void paint(QPainter& painter, QPointF origin, double progress, const StridelogTheme& theme, bool enabled);
} // namespace SwitchPainter

class StridelogSwitch : public EnvironmentWidget, public Accessibility::Toggle {
public:
    explicit StridelogSwitch(Binding<bool> isOn, QWidget* parent = nullptr);

    bool isOn() const { return isOn_.get(); }
    // Shows a value that changed outside (eases like a click would).
    void refresh();

    QSize sizeHint() const override;

    bool accessibleIsOn() const override { return isOn(); }
    void accessibleToggle() override { toggle(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void toggle();
    void animateTo(bool on);

    Binding<bool> isOn_;
    double progress_ = 0;
    QPointer<QVariantAnimation> animation_;
};

// The switch of stage rows: no visible label; `label` is what assistive
// technologies read.
class StageSwitch final : public StridelogSwitch {
public:
    StageSwitch(const QString& label, Binding<bool> isOn, QWidget* parent = nullptr);
};

} // namespace stridelog
