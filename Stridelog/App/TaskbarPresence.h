#pragma once
// Whether the program's windows show in the desktop's task bar ("Show in
// task bar"), as the other desktop's Dock icon is one for the whole
// program. Off, every window of the program (the main window, the tour,
// What's New, the consent and share sheets and every other dialog, each
// alert) asks the window manager to leave it out
// (_NET_WM_STATE_SKIP_TASKBAR): marked before it is mapped, asked again
// once it is, and at once for those on screen when the setting changes. On,
// each window on screen asks to be listed again at once (and is mapped
// again in place, so a task bar that only looks at new windows takes it),
// and those shown later are left as the toolkit maps them. Popups and tool tips, which no
// task bar lists, are left alone. Outside an X11 session nothing happens.
// Main thread.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace stridelog {

class TaskbarPresence final : public QObject {
public:
    TaskbarPresence(QWidget* window, bool shown);

    bool shown() const { return shown_; }
    void setShown(bool shown);

    // The window's skip-taskbar state as the window manager holds it now;
    // none outside X11 or before the window is mapped.
    static std::optional<bool> skipsTaskbar(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The windows this follows: the main window and every other top-level
    // window or dialog of the program.
    static bool follows(const QWidget* widget);
    // Asks the window manager to add or remove the state of a mapped window.
    void apply(QWidget* window) const;
    void applyToAll() const;
    // Withdraws a mapped window and maps it again where it is.
    void relist(QWidget* window) const;
    // Writes the skip state onto a window before it is mapped.
    void markBeforeMap(QWidget* window) const;

    QPointer<QWidget> window_;
    bool shown_;
};

} // namespace stridelog
