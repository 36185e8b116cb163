#pragma once
// A label beside the drawn switch: 8 points apart, or with the switch pushed
// to the trailing edge (at least 12 points of free space before it) when it
// fills its width. Assistive technologies see one ordinary toggle named by
// the label's text with the switch's value; the drawn switch itself is left
// out.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

namespace stridelog {

class StridelogSwitch;

class StridelogToggle final : public EnvironmentWidget, public Accessibility::Toggle {
public:
    // `label` (owned) is shown as it is; `spokenLabel` names the toggle.
    StridelogToggle(QWidget* label, const QString& spokenLabel, Binding<bool> isOn, bool fillsWidth,
        QWidget* parent = nullptr);
    // A one-line text label in the body style.
    StridelogToggle(const QString& text, Binding<bool> isOn, bool fillsWidth, QWidget* parent = nullptr);

    static constexpr double spacing = 8;
    static constexpr double minimumGap = 12;

    StridelogSwitch* switchView() const { return switch_; }
    QWidget* label() const { return label_; }

    bool accessibleIsOn() const override;
    void accessibleToggle() override;

private:
    QWidget* label_;
    StridelogSwitch* switch_;
};

} // namespace stridelog
