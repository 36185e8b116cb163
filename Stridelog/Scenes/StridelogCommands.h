#pragma once
// The application's menu commands, as a window's menu bar on this desktop
// has them: File (Share…, Settings…, Quit), Go (one entry per visible data
// tab with Ctrl+1, Ctrl+2, ... by position, then Previous Day and Next Day),
// Counting (Resume Counting) and Help (the help pages on F1, Send Feedback…,
// About). Every command is a route to the router, except the day steps (the
// window state) and Resume Counting (the composition root). Texts are
// resolved each time the menus are made, so a language change shows in the
// next menus. The main window carries them in its menu bar (populate,
// through WindowCommands). Main thread only.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Calendar.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Navigation/Router.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMenuBar;

namespace stridelog {

class TimeSource;

// What the commands need of the composition root.
class StridelogCommandsHost {
public:
    virtual ~StridelogCommandsHost() = default;
    virtual Calendar calendar() const = 0;
    virtual DayKey trackingSince() const = 0;
    // The challenges tab is shown, under this title.
    virtual bool challengesEnabled() const = 0;
    virtual QString challengesTitle() const = 0;
    // Counting is paused (the resume command is offered).
    virtual bool isPausedForMenu() const = 0;
    virtual void resumeCounting() = 0;
};

struct MenuCommand {
    QString title;
    QKeySequence shortcut;
    bool enabled = true;
    std::function<void()> trigger;
    // A separator stands before this command.
    bool separatorBefore = false;
};

struct CommandMenu {
    QString title;
    QList<MenuCommand> commands;
};

class StridelogCommands {
public:
    // `keyboardTabTitle`: the keyboard tab's title; nothing while keyboard
    // counting is not set up (no keyboard tab).
    StridelogCommands(Router& router, MainWindowState& windowState, std::shared_ptr<const TimeSource> time,
        std::function<Localizer()> localizer, std::function<std::optional<QString>()> keyboardTabTitle);

    void setHost(std::weak_ptr<StridelogCommandsHost> host) { host_ = std::move(host); }

    QList<CommandMenu> menus() const;
    // The Go menu's tab entries alone.
    QList<MenuCommand> goTabs() const;

    // One day back (-1, not before the first tracked day) or on (+1; today
    // or later follows today again). Nothing without a composition root.
    void stepDay(int direction);
    bool canResumeCounting() const;

    // Replaces the menu bar's menus with these commands (the old menus are
    // deleted once control returns to the event loop).
    void populate(QMenuBar& menuBar) const;

private:
    Router& router_;
    MainWindowState& windowState_;
    std::shared_ptr<const TimeSource> time_;
    std::function<Localizer()> localizer_;
    std::function<std::optional<QString>()> keyboardTabTitle_;
    std::weak_ptr<StridelogCommandsHost> host_;
};

} // namespace stridelog
