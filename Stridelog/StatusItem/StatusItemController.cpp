#include "Stridelog/StatusItem/StatusItemController.h"

#include "Stridelog/StatusItem/DBusMenuExporter.h"
#include "Stridelog/StatusItem/StatusItemHost.h"
#include "Stridelog/App/AppLog.h"
#include "Stridelog/App/XcbCalls.h"
#include <functional>
#include <QPointer>
#include <QEvent>
#include <QWindow>
#include "Platform/ShellClock.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/Calendar.h"
#include "Platform/Places.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MenuBar/MenuBarGlyph.h"
#include "StridelogUI/Navigation/Router.h"

#include "Platform/Places.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QScreen>
#include <QTemporaryDir>

#include <utility>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace stridelog {

namespace {

// Calls `then` once, at the window's first exposure, and goes.
class ExposeOnce final : public QObject {
public:
    ExposeOnce(QWindow* window, std::function<void()> then)
        : QObject(window)
        , then_(std::move(then))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && then_) {
            const std::function<void()> then = std::move(then_);
            then_ = nullptr;
            deleteLater();
            then();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace


namespace {

// A click on the item while the popover is open first closes the popover (a
// click outside a popup), then activates the item: within this time of a
// close, the activation was that same click and reopens nothing.
constexpr double kReopenGuard = 0.3; // seconds

// One name per panel scheme, each drawn in that scheme's ink (and one in the
// symbolic grey for a desktop that states no scheme): a host that caches
// icons by name still loads the new picture when the scheme changes.
QString symbolicIconName(std::optional<ColorScheme> panel, bool paused)
{
    const QString scheme = !panel                     ? QString()
        : *panel == ColorScheme::dark                 ? QStringLiteral("on-dark-")
                                                      : QStringLiteral("on-light-");
    return QStringLiteral("stridelog-tray-") + (paused ? QStringLiteral("paused-") : QString()) + scheme
        + QStringLiteral("symbolic");
}

// Runtime files are the user's alone, whatever the umask: folders 0700,
// files 0600.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (!makePrivateFolder(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) == bytes.size()
        && file.commit();
}

} // namespace

StatusItemController::StatusItemController(std::shared_ptr<StatusItemHost> host, Parts parts, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_clock(parts.clock ? parts.clock : ShellClock::system())
    , m_popover(std::move(parts.popover))
    , m_panelScheme(parts.panelScheme ? std::move(parts.panelScheme)
                                      : std::function<std::optional<ColorScheme>()>([] { return std::nullopt; }))
{
    m_item = new StatusNotifierItem(parts.bus, parts.fallbackTray, this);
    DBusMenuExporter::Hooks menuHooks;
    menuHooks.items = [this] { return menuItems(); };
    menuHooks.perform = [this](const StatusItemMenu::Command& command) { perform(command); };
    m_exportedMenu = new DBusMenuExporter(parts.bus, std::move(menuHooks));
    m_item->setMenu(m_exportedMenu, DBusMenuExporter::objectPath());
    m_titleTimer = m_clock->makeTimer();
    m_visibilityTimer = m_clock->makeTimer();
    m_spokenTimer = m_clock->makeTimer();

    MenuBarTitlePacer::Hooks hooks;
    hooks.now = [this] { return m_clock->now(); };
    hooks.arm = [this](double seconds) {
        m_titleTimer->start(seconds);
        // The write at the end of this wait reads the spoken label too, no
        // later than the label's own wait would (see spokenMayHaveChanged).
        m_spokenTimer->stop();
    };
    hooks.disarm = [this] {
        m_titleTimer->stop();
        // The spoken label was left to the write that is no longer coming.
        spokenMayHaveChanged();
    };
    hooks.current = [this] {
        const std::shared_ptr<StatusItemHost> h = m_host.lock();
        return h ? MenuBarItemContent::of(h->live()) : m_pacer->applied().value_or(MenuBarItemContent {});
    };
    hooks.write = [this](const MenuBarItemContent& content) { write(content); };
    hooks.writeHelp = [this](const QString& text) {
        m_help = text;
        m_item->setToolTip(m_help, m_spoken);
        if (m_pacer && m_pacer->applied())
            m_item->setText(m_pacer->applied()->title, m_help);
    };
    hooks.writeSpoken = [this](const QString& text) {
        m_spoken = text;
        m_item->setToolTip(m_help, m_spoken);
    };
    m_pacer = std::make_unique<MenuBarTitlePacer>(std::move(hooks));
    m_titleTimer->fired = [this] {
        const std::optional<double> spokenReadAt = m_spokenReadAt;
        m_pacer->waitEnded();
        // The wait ended on the content shown: no write read the spoken label.
        if (m_spokenReadAt == spokenReadAt)
            spokenMayHaveChanged();
    };
    m_visibilityTimer->fired = [this] { checkIconVisibility(); };
    m_spokenTimer->fired = [this] { updateSpokenLabel(); };

    if (m_popover) {
        m_popover->didShow = [this] {
            if (const std::shared_ptr<StatusItemHost> h = m_host.lock())
                h->setPopoverActive(true);
        };
        m_popover->didClose = [this] { popoverClosed(); };
    }

    connect(m_item, &StatusNotifierItem::activated, this, &StatusItemController::togglePopover);
    connect(m_item, &StatusNotifierItem::menuRequested, this, &StatusItemController::showMenu);
    connect(
        m_item, &StatusNotifierItem::visibilityChanged, this, &StatusItemController::scheduleVisibilityCheck);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::screenAdded, this, &StatusItemController::scheduleVisibilityCheck);
        connect(gui, &QGuiApplication::screenRemoved, this, &StatusItemController::scheduleVisibilityCheck);
    }

    writeSymbolicIcons();
    // A new palette (a theme switched while we run) may bring a new scheme.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    m_item->start();
    observeContent();
    refreshTexts();
    if (host) {
        host->settings().observe(SettingKeys::menuBarShortNumbers, this,
            [this](const bool& shortNumbers) { syncShortNumbers(shortNumbers); });
    }
    scheduleVisibilityCheck();
}

StatusItemController::~StatusItemController()
{
    if (m_popover) {
        m_popover->didShow = nullptr;
        m_popover->didClose = nullptr;
    }
    if (m_iconHint)
        delete m_iconHint.data();
    if (m_menu)
        delete m_menu.data();
}

// --- Title.

void StatusItemController::observeContent()
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host)
        return;
    LiveState* live = &host->live();
    // The menu follows the pause state and the language, never the figure:
    // a new menu-bar text alone leaves it as it is.
    for (auto signal :
        { &LiveState::menuBarChoiceChanged, &LiveState::pauseChanged, &LiveState::languageChanged })
        connect(live, signal, this, [this] {
            m_menuStale = true;
            contentChanged();
        });
    connect(live, &LiveState::isPausedForMenuChanged, this, [this] {
        m_menuStale = true;
        contentChanged();
    });
    connect(live, &LiveState::menuBarTextChanged, this, [this, live] {
        // A snapshot's new text is the last of its changes: read at once,
        // without a queued read (the engine's four snapshots a second would
        // each wake the loop for it). A read queued by a change before it in
        // the same pass still reads everything once.
        if (live->isTellingReceivedText() && !m_contentQueued)
            m_pacer->offer(MenuBarItemContent::of(*live));
        else
            contentChanged();
    });
    connect(live, &LiveState::snapshotChanged, this, &StatusItemController::spokenMayHaveChanged);
    m_pacer->offer(MenuBarItemContent::of(*live));
}

void StatusItemController::contentChanged()
{
    // Several changes of one pass are read once, after they all landed.
    if (m_contentQueued)
        return;
    m_contentQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_contentQueued = false;
            if (const std::shared_ptr<StatusItemHost> host = m_host.lock())
                m_pacer->offer(MenuBarItemContent::of(host->live()));
            if (std::exchange(m_menuStale, false))
                m_exportedMenu->refresh();
        },
        Qt::QueuedConnection);
}

// The glyph as icons a panel recolours for its own background: the pixmap is
// drawn in the palette's text colour, which may not suit a dark panel under a
// light palette. Each name is written flat (hosts adding the folder to their
// search path) and into a hicolor tree (hosts reading it as a theme folder).
namespace {

// The icon folders earlier runs left behind (a run ended by SIGKILL or a
// crash never removes its own): "icons-<pid>-XXXXXX" of a process that is
// gone, and the older "icons-XXXXXX" form, which no running version makes.
// A folder of a process still alive (another build sharing the runtime
// folder) is left alone; links are never followed.
void removeLeftoverIconFolders(const QString& runtime)
{
    const QDir folder(runtime);
    const QStringList names
        = folder.entryList({ QStringLiteral("icons-*") }, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const QStringList parts = name.split(QLatin1Char('-'));
        if (parts.size() == 3) {
            bool isNumber = false;
            const qint64 pid = parts[1].toLongLong(&isNumber);
            if (!isNumber || pid <= 0 || pid == qint64(::getpid()))
                continue;
            if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
                continue;
        } else if (parts.size() != 2) {
            continue;
        }
        QDir(folder.filePath(name)).removeRecursively();
    }
}

} // namespace

void StatusItemController::writeSymbolicIcons()
{
    const QString base = xdg::runtimeDirOrReplacement();
    const QString runtime = base.isEmpty() ? QString() : base + QLatin1Char('/') + QLatin1String(Places::folderName);
    if (runtime.isEmpty() || !makePrivateFolder(runtime))
        return;
    removeLeftoverIconFolders(runtime);
    auto folder = std::make_unique<QTemporaryDir>(
        runtime + QStringLiteral("/icons-%1-XXXXXX").arg(qint64(::getpid())));
    if (!folder->isValid())
        return;
    for (const std::optional<ColorScheme> panel :
        { std::optional<ColorScheme>(), std::optional(ColorScheme::light), std::optional(ColorScheme::dark) }) {
        for (const bool paused : { false, true }) {
            const double opacity = paused ? MenuBarLabel::pausedOpacity : 1.0;
            // A scheme's ink keeps an edge of the other scheme's, for a panel
            // that does not follow the desktop's scheme.
            const QByteArray svg = panel
                ? MenuBarGlyph::symbolicSvg(opacity, MenuBarGlyph::panelInk(*panel), MenuBarGlyph::panelEdge(*panel))
                : MenuBarGlyph::symbolicSvg(opacity);
            const QString file = symbolicIconName(panel, paused) + QStringLiteral(".svg");
            if (!writeFile(folder->filePath(file), svg)
                || !writeFile(folder->filePath(QStringLiteral("hicolor/scalable/apps/") + file), svg))
                return;
        }
    }
    m_iconFolder = std::move(folder);
}

void StatusItemController::refreshInk()
{
    if (m_written)
        write(*m_written);
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        QMetaObject::invokeMethod(this, &StatusItemController::refreshInk, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void StatusItemController::write(const MenuBarItemContent& content)
{
    m_written = content;
    const std::optional<ColorScheme> panel = m_panelScheme();
    if (m_iconFolder)
        m_item->setIconName(symbolicIconName(panel, content.isPaused), m_iconFolder->path());
    const double scale = 2;
    // Without a stated scheme, the neutral grey that reads on light and dark
    // panels alike (the program's own palette says nothing of the panel's).
    // Paused, the whole picture is dimmed (its edge with it).
    const QColor ink = panel ? MenuBarGlyph::panelInk(*panel) : MenuBarGlyph::neutralInk();
    const std::optional<QColor> edge = panel ? std::optional(MenuBarGlyph::panelEdge(*panel)) : std::nullopt;
    const GlyphLook look { ink.rgba(), edge ? edge->rgba() : 0, content.isPaused };
    if (m_glyphLook != look) {
        m_glyphLook = look;
        QImage glyph = MenuBarGlyph::image(scale, ink, edge);
        if (content.isPaused) {
            QImage dimmed(glyph.size(), QImage::Format_ARGB32_Premultiplied);
            dimmed.fill(Qt::transparent);
            {
                QPainter painter(&dimmed);
                painter.setOpacity(MenuBarLabel::pausedOpacity);
                painter.drawImage(QPoint(0, 0), glyph);
            }
            dimmed.setDevicePixelRatio(glyph.devicePixelRatio());
            glyph = dimmed;
        }
        m_item->setIcon(glyph);
    }
    m_item->setText(content.title, m_help);
    updateSpokenLabel();
}

void StatusItemController::refreshTexts()
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host)
        return;
    m_pacer->setHelp(host->localizer()(UIStrings::MenuBar::help));
    updateSpokenLabel();
    m_exportedMenu->refresh();
}

// A new snapshot may change the spoken figure. The engine publishes up to four
// times a second while input arrives; the label (and the tool tip it fills)
// is read at most once a second, like the title, and a change still shows
// within that second.
void StatusItemController::spokenMayHaveChanged()
{
    // A title write waiting for its second reads the label when it comes, no
    // later than the label's own wait would end (both count from the last
    // write): one reading, and one wake-up, for both.
    if (m_spokenTimer->isActive() || (m_pacer && m_pacer->isWaiting()))
        return;
    const double delay = MenuBarTitleThrottle::delay(
        m_spokenReadAt ? std::optional<double>(m_clock->now() - *m_spokenReadAt) : std::nullopt);
    if (delay <= 0)
        updateSpokenLabel();
    else
        m_spokenTimer->start(delay);
}

void StatusItemController::updateSpokenLabel()
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host || !m_pacer)
        return;
    m_spokenTimer->stop();
    m_spokenReadAt = m_clock->now();
    m_pacer->setSpoken(MenuBarLabel::spokenText(host->live(), host->localizer(), host->keyboardUI()));
}

void StatusItemController::syncShortNumbers(bool shortNumbers)
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (host && host->live().menuBarShortNumbers() != shortNumbers)
        host->live().setMenuBarShortNumbers(shortNumbers);
}

// --- Popover and menu.

void StatusItemController::togglePopover(const QPoint& at)
{
    if (!m_popover)
        return;
    if (m_popover->isShown()) {
        m_popover->close();
        return;
    }
    if (m_popoverClosedAt && m_clock->now() - *m_popoverClosedAt < kReopenGuard)
        return;
    m_popover->showAt(at);
}

void StatusItemController::popoverClosed()
{
    m_popoverClosedAt = m_clock->now();
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host)
        return;
    host->setPopoverActive(false);
    if (host->showsLoginHint())
        host->settings().set(true, SettingKeys::loginHintShown);
}

void StatusItemController::showMenu(const QPoint& at)
{
    if (m_popover && m_popover->isShown())
        m_popover->close();
    if (m_menu)
        delete m_menu.data();
    std::unique_ptr<QMenu> menu = makeMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu.release();
    m_menu->popup(at);
}

std::vector<StatusItemMenu::Item> StatusItemController::menuItems() const
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host)
        return {};
    return StatusItemMenu::items(host->live().isPaused(), host->localizer());
}

std::unique_ptr<QMenu> StatusItemController::makeMenu()
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host)
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("statusItemMenu"));
    // The Ctrl+, and Ctrl+Q it shows work while it is open.
    MenuPopup::answerKeyEquivalents(menu.get());
    const std::function<void(QMenu*, const std::vector<StatusItemMenu::Item>&)> fill
        = [this, &fill](QMenu* into, const std::vector<StatusItemMenu::Item>& items) {
              for (const StatusItemMenu::Item& item : items) {
                  if (item.isSeparator()) {
                      into->addSeparator();
                  } else if (const StatusItemMenu::Command* command = item.command()) {
                      QAction* action = into->addAction(item.title);
                      if (!item.keyEquivalent.isEmpty())
                          action->setShortcut(
                              QKeySequence(QStringLiteral("Ctrl+") + item.keyEquivalent.toUpper()));
                      const StatusItemMenu::Command chosen = *command;
                      connect(action, &QAction::triggered, this, [this, chosen] { perform(chosen); });
                  } else if (const std::vector<StatusItemMenu::Item>* submenu = item.submenu()) {
                      QMenu* sub = into->addMenu(item.title);
                      MenuPopup::answerKeyEquivalents(sub);
                      fill(sub, *submenu);
                  }
              }
          };
    fill(menu.get(), menuItems());
    return menu;
}

void StatusItemController::perform(const StatusItemMenu::Command& command)
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host)
        return;
    using Kind = StatusItemMenu::Command::Kind;
    switch (command.kind) {
    case Kind::pause: {
        const std::shared_ptr<const TimeSource> time = host->time();
        host->applyPause(
            PauseSchedule::start(command.pause, time->now(), time->uptime(), Calendar(TimeZone::current())));
        return;
    }
    case Kind::resume:
        host->applyPause(PauseSchedule::resume());
        return;
    case Kind::open:
    case Kind::settings:
    case Kind::help:
    case Kind::quit:
        if (const std::optional<Route> route = StatusItemMenu::route(command)) {
            if (m_popover && m_popover->isShown())
                m_popover->close();
            host->route(*route);
        }
        return;
    }
}

// --- Hidden-icon hint.

bool StatusItemController::aForeignDialogHasTheKeys()
{
    // The desktop's active window, when it is another program's window
    // that belongs to one of ours (WM_TRANSIENT_FOR), as the crash
    // reporter's program started over the main window does.
    xcb_connection_t* c = xcb::connection();
    if (!c)
        return false;
    const auto windowProperty = [c](xcb_window_t window, xcb_atom_t property) -> xcb_window_t {
        if (property == XCB_ATOM_NONE)
            return 0;
        xcb_get_property_reply_t* reply
            = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t found = 0;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            found = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return found;
    };
    const xcb_window_t active = windowProperty(xcb::rootOf(c), xcb::atom(c, "_NET_ACTIVE_WINDOW"));
    if (!active)
        return false;
    QSet<xcb_window_t> ours;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->internalWinId())
            ours.insert(xcb_window_t(window->internalWinId()));
    if (ours.contains(active))
        return false;
    return ours.contains(windowProperty(active, XCB_ATOM_WM_TRANSIENT_FOR));
}

void StatusItemController::scheduleVisibilityCheck()
{
    m_visibilityTimer->stop();
    m_visibilityTimer->start(2.0);
}

void StatusItemController::checkIconVisibility()
{
    const std::shared_ptr<StatusItemHost> host = m_host.lock();
    if (!host)
        return;
    SettingsStore& settings = host->settings();
    // No tray host when the program starts (a desktop without a panel): the
    // program would count with no way in, so its window opens, at every such
    // start (the hint below comes only once). A first start looks again once
    // the welcome has closed: the tour leaves no window of its own behind.
    // A main window already on screen (a link opened it) is left as it is:
    // opening it again would take the keys from whatever the user is in.
    const StatusNotifierItem::Visibility seen = m_item->visibility();
    qCDebug(appLog(), "tray item looked for: %s", seen == StatusNotifierItem::Visibility::hidden ? "hidden"
            : seen == StatusNotifierItem::Visibility::visible                                   ? "shown"
                                                                                                : "unknown");
    if (!m_startLooked && seen != StatusNotifierItem::Visibility::unknown
        && (seen != StatusNotifierItem::Visibility::hidden
            || (settings.value(SettingKeys::onboardingCompleted) && !host->welcomeOpen()))) {
        m_startLooked = true;
        if (seen == StatusNotifierItem::Visibility::hidden && !host->mainWindowShown())
            host->route(Route::openMainWindow());
    }
    if (m_iconHint)
        return;
    if (!settings.value(SettingKeys::onboardingCompleted) || host->welcomeOpen())
        return;
    if (m_popover && m_popover->isShown())
        return;
    if (settings.value(SettingKeys::menuBarHintShown))
        return;
    if (m_item->visibility() != StatusNotifierItem::Visibility::hidden)
        return;
    // A dialog the user is working in (a save dialog, an alert, the crash
    // reporter's own program over one of our windows) keeps the keys: the
    // hint waits until it has closed.
    if (QApplication::activeModalWidget() || aForeignDialogHasTheKeys()) {
        scheduleVisibilityCheck();
        return;
    }

    const Localizer localizer = host->localizer();
    auto* box = new QMessageBox();
    box->setObjectName(QStringLiteral("iconHint"));
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setIcon(QMessageBox::Information);
    box->setText(localizer(UIStrings::Errors::hintIconTitle));
    box->setInformativeText(localizer(UIStrings::Errors::hintIconMessage));
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setWindowModality(Qt::NonModal);
    QPushButton* ok = box->addButton(localizer(UIStrings::Common::buttonOk), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("iconHintOk"));
    // With no tray in the panel there is no panel text to drop: what leads
    // to Stridelog then is its window in the task bar, offered while the
    // program keeps out of it.
    QPushButton* taskBar = nullptr;
    if (!settings.value(SettingKeys::showInDock)) {
        taskBar = box->addButton(localizer(UIStrings::Errors::hintIconShowInTaskBar), QMessageBox::ActionRole);
        taskBar->setObjectName(QStringLiteral("iconHintShowInTaskBar"));
    }
    connect(box, &QMessageBox::buttonClicked, this, [this, taskBar](QAbstractButton* button) {
        if (taskBar && button == taskBar)
            showInTaskBar();
        else
            closeIconHint();
    });
    // Escape or the window's close button: the hint is gone all the same.
    connect(box, &QDialog::finished, this, &StatusItemController::closeIconHint);
    settings.set(true, SettingKeys::menuBarHintShown);
    m_iconHint = box;
    box->show();
    if (QScreen* screen = box->screen())
        box->move(screen->availableGeometry().center() - box->rect().center());
    box->raise();
    box->activateWindow();
}

void StatusItemController::raiseIconHint(QWidget* opened)
{
    // A window of ours opened after the hint would otherwise cover it: the
    // window manager puts a newly mapped window in front. The hint comes
    // forward once that window is on screen (at once when it already was).
    if (!m_iconHint || !m_iconHint->isVisible())
        return;
    QPointer<QMessageBox> hint(m_iconHint);
    const auto bringForward = [hint]() {
        if (hint && hint->isVisible()) {
            hint->raise();
            hint->activateWindow();
        }
    };
    QWindow* handle = opened ? opened->windowHandle() : nullptr;
    if (!handle || handle->isExposed()) {
        bringForward();
        return;
    }
    auto* watch = new ExposeOnce(handle, bringForward);
    Q_UNUSED(watch);
}

void StatusItemController::closeIconHint()
{
    if (m_iconHint) {
        m_iconHint->hide();
        m_iconHint->deleteLater();
    }
    m_iconHint = nullptr;
}

void StatusItemController::showInTaskBar()
{
    closeIconHint();
    if (const std::shared_ptr<StatusItemHost> host = m_host.lock())
        host->showInTaskBar();
}

} // namespace stridelog
