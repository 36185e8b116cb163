#include "StridelogUI/Controls/StridelogToggle.h"

#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include <QHBoxLayout>

namespace stridelog {

StridelogToggle::StridelogToggle(QWidget* label, const QString& spokenLabel, Binding<bool> isOn, bool fillsWidth,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , label_(label)
{
    setObjectName(QStringLiteral("toggle"));
    Accessibility::setToggle(this, QAccessible::CheckBox);
    setAccessibleName(spokenLabel);
    // Refresh this toggle's announcement whenever the switch writes.
    Binding<bool> announced(
        [isOn] { return isOn.get(); },
        [this, isOn](const bool& value) {
            isOn.set(value);
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        });
    switch_ = new StridelogSwitch(std::move(announced));
    Accessibility::setHidden(switch_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    // The spacer takes the free width but never goes below its minimum. The
    // layout puts its spacing only between the label and the switch, not on
    // each side of the spacer as the design counts it (8 + 12 + 8), so the
    // spacer's own minimum carries the second 8.
    if (fillsWidth)
        layout->addSpacerItem(new QSpacerItem(
            int(minimumGap + spacing), 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    layout->addWidget(switch_, 0, Qt::AlignVCenter);
    setSizePolicy(fillsWidth ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

StridelogToggle::StridelogToggle(const QString& text, Binding<bool> isOn, bool fillsWidth, QWidget* parent)
    : StridelogToggle(new TextView(text, { 13, QFont::Normal, InkLevel::label, Qt::AlignLeft, 1 }), text,
          std::move(isOn), fillsWidth, parent)
{
}

bool StridelogToggle::accessibleIsOn() const
{
    return switch_->isOn();
}

void StridelogToggle::accessibleToggle()
{
    switch_->accessibleToggle();
}

} // namespace stridelog
