#pragma once
// A desktop on the test's display as a user has it: openbox as the window
// manager and lxqt-panel with only its StatusNotifier plugin, so that the
// only icon the panel draws is the program's; or a panel without its tray
// plugins, or no panel. Both are ended with the object, the panel first.
#include "Program/ScreenWindows.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <memory>

namespace stridelog::test {

class ProgramHome;

class PanelDesktop {
public:
    // Without the panel, or with a panel that has its other plugins but
    // neither tray (StatusNotifier, system tray), nothing hosts the
    // program's tray item: the program then opens its main window at
    // launch, placed by the window manager.
    enum class Parts { windowManagerAndPanel, windowManagerAndPanelWithoutTray, windowManagerOnly };

    // The desktop's own configuration goes below `home`'s root. `theme`: the
    // LXQt theme the panel wears (a folder of /usr/share/lxqt/themes, such
    // as "light" or "dark"); empty, the desktop's default.
    explicit PanelDesktop(
        const ProgramHome& home, Parts parts = Parts::windowManagerAndPanel, const QString& theme = QString());
    ~PanelDesktop();
    PanelDesktop(const PanelDesktop&) = delete;
    PanelDesktop& operator=(const PanelDesktop&) = delete;

    // The window manager runs and the panel is mapped, with its watcher on
    // the bus when it has its tray; otherwise `problem()` says what is
    // missing.
    bool isUp() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }
    QRect bar() const { return m_bar; }
    // The panel's process: its windows are the bar and the menus it opens.
    qint64 panelProcessId() const;
    // The icon the panel draws for the program, once it registered; empty
    // until then.
    QRect findIcon(ScreenWindows& screen) const;

private:
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_panel;
    QRect m_bar;
    QString m_problem;
};

} // namespace stridelog::test
