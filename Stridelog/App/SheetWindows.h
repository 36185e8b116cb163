#pragma once
// What the window manager leaves to the program for the sheets and dialogs
// on its windows (a dialog with a parent: the share sheet, the goal and
// month sheets, the save dialog, alerts):
// - a dialog on a window with the sidebar opens centred over the page beside
//   the sidebar when it fits there, so the sidebar's figures stay in sight;
// - when an active dialog closes and nothing else of the program takes the
//   keyboard, its parent's window is activated again, so the window's
//   shortcuts answer at once (openbox otherwise leaves the focus on the
//   desktop). Main thread.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QSize>

#include <optional>

class QDialog;
class QWidget;

namespace stridelog {

class SheetWindows final : public QObject {
public:
    // Follows every dialog shown after this call, for the application's life.
    static void follow();

    // Where a dialog `size` large goes over a window whose frame is `window`
    // and whose sidebar ends at `sidebarRight` (screen coordinates): centred
    // across the rest of the window, at `centredY`; nothing when it does not
    // fit beside the sidebar.
    static std::optional<QPoint> besideSidebar(const QRect& window, int sidebarRight, const QSize& size, int centredY);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static void place(QDialog* dialog);
    // `attempt` counts from 0; the window manager may still hand the keys
    // to the closing dialog or drop them when it takes the dialog away, so
    // the window asks again a few times within the first second while no
    // window of the program has them.
    static void giveBackFocus(QPointer<QWidget> parent, int attempt = 0);
};

} // namespace stridelog
