/*
 * Builds the menu commands as plain data and turns them into Qt menus on request. Titles, the tab
 * list and the enabled state are read when the commands are made, and stay as they were until
 * populate runs again. What a command does is decided when it is triggered: it sends a route,
 * steps the day in the shared window state or calls the host. The host is held weakly and locked
 * at each use, so without one the challenges tab, day steps and resuming drop out while the routes
 * still work.
 */
#include "Stridelog/Scenes/StridelogCommands.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace stridelog {

namespace {

namespace Texts = UIStrings::Commands;

} // namespace

// The router and the window state are kept by reference, and the triggers handed out refer to them
// too, so both must outlive this object and the menus made from it.
StridelogCommands::StridelogCommands(Router& router, MainWindowState& windowState,
    std::shared_ptr<const TimeSource> time, std::function<Localizer()> localizer,
    std::function<std::optional<QString>()> keyboardTabTitle)
    : router_(router)
    , windowState_(windowState)
    , time_(std::move(time))
    , localizer_(std::move(localizer))
    , keyboardTabTitle_(std::move(keyboardTabTitle))
{
}

// Shortcuts count the visible tabs, not fixed places: when the third tab is hidden, the one after
// it moves from Ctrl+4 to Ctrl+3.
QList<MenuCommand> StridelogCommands::goTabs() const
{
    const Localizer text = localizer_();
    const std::optional<QString> keyboardTitle = keyboardTabTitle_();
    const auto host = host_.lock();
    const bool challenges = host && host->challengesEnabled();
    QList<MenuCommand> entries;
    int position = 0;
    for (const DeepLink::Tab tab : MainWindowState::visibleTabs(keyboardTitle.has_value(), challenges)) {
        QString title;
        switch (tab) {
        case DeepLink::Tab::today:
            title = text(UIStrings::Window::sidebarToday);
            break;
        case DeepLink::Tab::history:
            title = text(UIStrings::Window::sidebarHistory);
            break;
        case DeepLink::Tab::heatmap:
            title = text(UIStrings::Window::sidebarHeatMap);
            break;
        case DeepLink::Tab::keyboard:
            title = keyboardTitle.value_or(QString());
            break;
        case DeepLink::Tab::scroll:
            title = text(UIStrings::Window::sidebarScroll);
            break;
        case DeepLink::Tab::lifetime:
            title = text(UIStrings::Window::sidebarLifetime);
            break;
        case DeepLink::Tab::challenges:
            title = host ? host->challengesTitle() : QString();
            break;
        }
        ++position;
        // Capturing this local reference binds the trigger to the router itself, not to this
        // object.
        Router& router = router_;
        entries.append(MenuCommand { title, QKeySequence(QStringLiteral("Ctrl+%1").arg(position)), true,
            [&router, tab] { router.route(Route::openMainWindow(tab)); } });
    }
    return entries;
}

QList<CommandMenu> StridelogCommands::menus() const
{
    const Localizer text = localizer_();
    Router& router = router_;
    MainWindowState& state = windowState_;
    // The day steps and the resume command capture this object, so it must still exist when they
    // are triggered.
    StridelogCommands* self = const_cast<StridelogCommands*>(this);

    // A window's menu bar on this desktop: no menu named after the
    // application; Settings and Quit close the File menu and About ends the
    // Help menu, where people look for them here.
    CommandMenu file { text(Texts::menuFile), {} };
    file.commands.append({ text(Texts::fileShare), {}, true,
        [&router] { router.route(Route::shareSheet(ShareCardType::today())); } });
    // The settings tab is read on the click, so Settings opens on the pane current then, not the
    // one current when the menu was made.
    file.commands.append({ text(Texts::appSettings), QKeySequence(QStringLiteral("Ctrl+,")), true,
        [&router, &state] { router.route(Route::openSettings(state.settingsTab())); }, true });
    file.commands.append({ text(Texts::appQuit), QKeySequence(QStringLiteral("Ctrl+Q")), true,
        [&router] { router.route(Route::quit()); }, true });

    CommandMenu go { text(Texts::menuGo), goTabs() };
    go.commands.append({ text(Texts::goPreviousDay), QKeySequence(QStringLiteral("Ctrl+[")), true,
        [self] { self->stepDay(-1); }, true });
    go.commands.append({ text(Texts::goNextDay), QKeySequence(QStringLiteral("Ctrl+]")), true, [self] { self->stepDay(1); } });

    CommandMenu counting { text(Texts::menuCounting), {} };
    // The enabled state dates from the making of the menu, so the trigger asks again whether
    // counting is still paused before it resumes.
    counting.commands.append({ text(Texts::countingResume), {}, canResumeCounting(), [self] {
                                  if (const auto host = self->host_.lock(); host && host->isPausedForMenu())
                                      host->resumeCounting();
                              } });

    CommandMenu help { text(Texts::menuHelp), {} };
    // F1 is this desktop's key for an application's help.
    help.commands.append({ text(Texts::helpApp), QKeySequence(Qt::Key_F1), true,
        [&router] { router.route(Route::openURL(SupportContact::helpURL())); } });
    help.commands.append({ text(Texts::helpFeedback), {}, true, [&router] { router.route(Route::openFeedback()); } });
    help.commands.append({ text(Texts::appAbout), {}, true,
        [&router] { router.route(Route::openSettings(SettingsPane::about)); }, true });

    return { file, go, counting, help };
}

// Works from the day on show and takes today afresh at each call, so a menu made before midnight
// still steps correctly after it.
void StridelogCommands::stepDay(int direction)
{
    const auto host = host_.lock();
    if (!host)
        return;
    const Calendar calendar = host->calendar();
    const DayKey today(time_->now(), calendar);
    const std::optional<DayKey> candidate = windowState_.shownDay(today).adding(direction > 0 ? 1 : -1, calendar);
    if (!candidate)
        return;
    // With today the 10th and the 8th shown, one step on anchors the 9th; the next reaches the
    // 10th, which is not before today, so the anchor is cleared.
    if (direction > 0) {
        windowState_.setDayAnchor(*candidate < today ? std::optional<DayKey>(*candidate) : std::nullopt);
        return;
    }
    // The first tracked day can itself be shown; a step back from it changes nothing.
    if (*candidate < host->trackingSince())
        return;
    windowState_.setDayAnchor(*candidate);
}

bool StridelogCommands::canResumeCounting() const
{
    const auto host = host_.lock();
    return host && host->isPausedForMenu();
}

void StridelogCommands::populate(QMenuBar& menuBar) const
{
    // The menus made before go once control is back in the event loop: one
    // of their actions may be what asked for new menus.
    const QList<QAction*> before = menuBar.actions();
    // Clearing takes the actions off the bar but does not delete their menus, hence the list
    // copied beforehand.
    menuBar.clear();
    // Only menus the bar owns are deleted, as those made by addMenu below are; a menu with another
    // parent is left to it.
    for (QAction* action : before)
        if (QMenu* menu = action->menu(); menu && menu->parent() == &menuBar)
            menu->deleteLater();
    for (const CommandMenu& menu : menus()) {
        QMenu* qmenu = menuBar.addMenu(menu.title);
        for (const MenuCommand& command : menu.commands) {
            if (command.separatorBefore)
                qmenu->addSeparator();
            QAction* action = qmenu->addAction(command.title);
            action->setShortcut(command.shortcut);
            action->setEnabled(command.enabled);
            // With the action as context, the connection and its copy of the trigger end when the
            // action is deleted with its menu.
            QObject::connect(action, &QAction::triggered, action, command.trigger);
        }
    }
}

} // namespace stridelog
