/*
 * Records the focused widget as a path of sibling steps, then walks that path in the rebuilt tree
 * to find a widget to focus. The constructor must run while the old widgets still stand; restore()
 * works from the copied strings, plus a guarded pointer that helps tell whether the focus has
 * moved on. step() writes the path and child() reads it, so both must count siblings alike,
 * through childWidgets() and text().
 */
#include "StridelogUI/Controls/FocusKeeper.h"

#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Render/RenderMode.h"

#include <QAccessible>
#include <QWidget>

namespace stridelog {
namespace {

QString text(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
}

QList<QWidget*> childWidgets(const QWidget* parent)
{
    // Keeps the order of children(), which raise() and lower() change, so an index fits only a
    // view built in the same order.
    QList<QWidget*> found;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            found.push_back(widget);
    return found;
}

// "class#objectName@index" of `widget` among its siblings.
QString step(const QWidget* widget)
{
    // Needs a parent, which the constructor's walk ensures by stopping at the root. Among siblings
    // A#x, B#y, A#x the last one is "A#x@1".
    const QString self = text(widget);
    int index = 0;
    for (QWidget* sibling : childWidgets(widget->parentWidget())) {
        if (sibling == widget)
            break;
        if (text(sibling) == self)
            ++index;
    }
    return self + QLatin1Char('@') + QString::number(index);
}

QWidget* child(const QWidget* parent, const QString& wanted)
{
    // The last '@', since an object name may contain one itself.
    const qsizetype at = wanted.lastIndexOf(QLatin1Char('@'));
    const QString self = wanted.left(at);
    int index = wanted.mid(at + 1).toInt();
    // The index counts down on matching siblings only: "A#x@1" passes the first A#x and returns
    // the second.
    for (QWidget* sibling : childWidgets(parent))
        if (text(sibling) == self && index-- == 0)
            return sibling;
    return nullptr;
}

QString accessibleNameOf(QWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

bool takesFocus(const QWidget* widget)
{
    // Visibility is judged up to the window, so a control counts even before its window is shown.
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(widget->window());
}

// The window's own focus: the control that has the keyboard, or that gets
// it back when the window is active again (a sheet over it may be up).
QWidget* windowFocus(const QWidget* root)
{
    return root && root->window() ? root->window()->focusWidget() : nullptr;
}

void give(QWidget* widget, bool ringed)
{
    widget->setFocus(Qt::OtherFocusReason);
    if (!ringed)
        return;
    // After setFocus(), because carryRing() shows the ring only if the control already has the
    // focus.
    if (KeyboardNavigationFocus* ring = KeyboardNavigationFocus::of(widget))
        ring->carryRing();
    if (DrawnFocusContainer* ring = DrawnFocusContainer::of(widget))
        ring->carryRing();
}

} // namespace


FocusKeeper::FocusKeeper(const QWidget* root)
{
    QWidget* focus = windowFocus(root);
    if (!root || !focus)
        return;
    const KeyboardNavigationFocus* ring = KeyboardNavigationFocus::of(focus);
    const DrawnFocusContainer* drawn = DrawnFocusContainer::of(focus);
    ringed_ = (ring && ring->showsRing()) || (drawn && drawn->isFocused() && drawn->isKeyboardNavigated());
    if (focus == root) {
        onRoot_ = true;
        focused_ = focus;
        return;
    }
    if (!root->isAncestorOf(focus))
        return;
    focused_ = focus;
    className_ = QString::fromLatin1(focus->metaObject()->className());
    accessibleName_ = accessibleNameOf(focus);
    // Walks upwards but prepends, so the steps run from the root down.
    for (const QWidget* at = focus; at && at != root; at = at->parentWidget())
        steps_.prepend(step(at));
}

void FocusKeeper::restore(QWidget* root) const
{
    if (!root || !holdsFocus())
        return;
    // A control that moved the focus on purpose (to a sheet, to another
    // page) keeps it there.
    QWidget* now = windowFocus(root);
    // Once the old widget is deleted focused_ is null, and any visible control that has the focus
    // then counts as chosen on purpose.
    if (now && now != focused_.data() && !(focused_ && focused_->isAncestorOf(now)) && now->isVisible())
        return;
    if (onRoot_) {
        give(root, ringed_);
        return;
    }
    QWidget* at = root;
    for (const QString& wanted : steps_) {
        QWidget* next = child(at, wanted);
        if (!next)
            break;
        at = next;
    }
    // The place alone may now hold another control: with rows A, B, C and the focus on B, removing
    // A puts C at index 1. The name differs, so the search below looks for B.
    const bool same = at != root && QString::fromLatin1(at->metaObject()->className()) == className_
        && accessibleNameOf(at) == accessibleName_;
    if (same && takesFocus(at)) {
        give(at, ringed_);
        return;
    }
    // The place changed (a row came or went before it): the control of the
    // same kind and name.
    if (!accessibleName_.isEmpty()) {
        for (QWidget* candidate : root->findChildren<QWidget*>()) {
            if (QString::fromLatin1(candidate->metaObject()->className()) == className_
                && accessibleNameOf(candidate) == accessibleName_ && takesFocus(candidate)) {
                give(candidate, ringed_);
                return;
            }
        }
    }
    // Last resort: the deepest widget reached, then the first beneath it that takes focus. If
    // there is none, the focus stays as it is.
    if (takesFocus(at)) {
        give(at, ringed_);
        return;
    }
    for (QWidget* candidate : at->findChildren<QWidget*>()) {
        if (takesFocus(candidate)) {
            give(candidate, ringed_);
            return;
        }
    }
}

} // namespace stridelog
