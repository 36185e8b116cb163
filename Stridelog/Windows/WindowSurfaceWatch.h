#pragma once
// Says whether a window is up: shown and not minimised. It follows the
// window's own show and hide, and the window system's (minimising and
// restoring arrive as spontaneous hides and shows, and as state changes),
// and reports each change once. The composition root counts the main window
// as a surface showing live figures while it is up.
//
// Lives and goes with the window. Main thread only.
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace stridelog {

class WindowSurfaceWatch final : public QObject {
public:
    // Becomes the window's child; `changed` hears every change of isUp().
    WindowSurfaceWatch(QWidget* window, std::function<void(bool)> changed);

    bool isUp() const { return m_up; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(bool up);

    QPointer<QWidget> m_window;
    std::function<void(bool)> m_changed;
    bool m_up = false;
};

} // namespace stridelog
