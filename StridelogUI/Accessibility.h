#pragma once
// What assistive technologies are told about the module's painted views:
// their role (a heading, a switch, static text, ...) and whether a purely
// decorative view is left out.
#include <QAccessible>

class QWidget;

namespace stridelog::Accessibility {

void setRole(QWidget* widget, QAccessible::Role role);
// Left out of what assistive technologies read (rules, backdrops, dividers).
void setHidden(QWidget* widget, bool hidden = true);

QAccessible::Role role(const QWidget* widget);
bool isHidden(const QWidget* widget);

} // namespace stridelog::Accessibility
