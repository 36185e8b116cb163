#pragma once
// Whether the main window shows in the desktop's task bar ("Show in task
// bar"): off, the window asks the window manager to leave it out
// (_NET_WM_STATE_SKIP_TASKBAR) each time it is mapped and at once while it
// is; on, it asks to be listed again. The program's alerts (every message
// box) follow it too: while the window is left out, each alert is marked
// left out before it is mapped, so no alert brings a task-bar button of its
// own. Outside an X11 session nothing happens. Main thread.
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
    void apply();
    // Writes the skip state onto an alert's window before it is mapped.
    void markAlert(QWidget* alert) const;

    QPointer<QWidget> window_;
    bool shown_;
};

} // namespace stridelog
