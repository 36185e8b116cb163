#pragma once
// The keyboard focus across a rebuild: a view that builds its controls
// again when what they show changes (the settings pane's sections, a data
// page's column, the sidebar's list) would otherwise destroy the control the
// user just used, and the focus would fall to whatever comes next in the
// window. The focused control is known by its place beneath the rebuilt
// view (each step its class, object name and index among like siblings) and
// by its accessible name; after the rebuild the control of the same
// identity takes the focus, before the old one goes, so a screen reader
// hears only the control the user is on.
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace stridelog {

class FocusKeeper {
public:
    // Notes the focused widget when it lies within `root` (or is `root`).
    explicit FocusKeeper(const QWidget* root);
    bool holdsFocus() const { return !steps_.isEmpty() || onRoot_; }
    // Gives the focus (and its ring, if it showed one) to the widget at the
    // same place beneath `root` (the
    // view built anew), or, if the place is gone, to the one of the same
    // class and accessible name, or to the first control that takes the
    // focus beneath the deepest part still there. Does nothing when the
    // focus was elsewhere, or when it has already moved on (a control that
    // put it somewhere on purpose).
    void restore(QWidget* root) const;

private:
    QStringList steps_;
    QString className_;
    QString accessibleName_;
    bool onRoot_ = false;
    QPointer<QWidget> focused_;
    // The control showed its keyboard focus ring.
    bool ringed_ = false;
};

} // namespace stridelog
