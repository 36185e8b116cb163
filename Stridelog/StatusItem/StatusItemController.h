#pragma once
// The application's tray item: the glyph and today's figure on the panel, the
// popover on a click, the menu on a right click, and the hint shown once when
// no panel shows the item.
//
// The title follows the live state through the title pacer: at most one
// write a second, a change of the paused flag or between icon only and text
// written at once, a change back to what is shown dropping the waiting write.
// Tool tip and spoken text are written only when they change. Pause and
// resume from the menu go to the root's pause operation; every other command
// becomes a route.
//
// The hint: two seconds after each occasion (start, the welcome window
// closing, a panel or screen change; a burst gives one check after the last),
// when the welcome flow is completed and closed, the popover is closed, the
// hint was never shown and no panel shows the item, a non-modal box tells the
// user how to get a tray area ("OK", and "Show Icon Only" unless the choice is
// already none). "menuBarHintShown" is set as it appears.
//
// Main thread only.
#include "Stridelog/StatusItem/PopoverHost.h"
#include "Stridelog/StatusItem/StatusNotifierItem.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/MenuBar/MenuBarLabel.h"
#include "StridelogUI/MenuBar/StatusItemMenu.h"

#include <QDBusConnection>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace stridelog {

class DBusMenuExporter;
class ShellClock;
class ShellTimer;
class StatusItemHost;

class StatusItemController : public QObject {
    Q_OBJECT
public:
    struct Parts {
        std::shared_ptr<ShellClock> clock;
        QDBusConnection bus { QDBusConnection::sessionBus() };
        // The XEmbed tray while no watcher is on the bus.
        bool fallbackTray = true;
        // The popover window; none: a click does nothing.
        std::unique_ptr<PopoverHost> popover;
        // The colour scheme the desktop states, which the glyph's ink
        // follows; none stated: the symbolic grey for hosts that recolour it
        // and the palette's text colour in the pixmap, as before.
        std::function<std::optional<ColorScheme>()> panelScheme;
    };

    StatusItemController(std::shared_ptr<StatusItemHost> host, Parts parts, QObject* parent = nullptr);
    ~StatusItemController() override;

    StatusNotifierItem& item() { return *m_item; }
    // The menu as panels read it over D-Bus.
    DBusMenuExporter& exportedMenu() { return *m_exportedMenu; }
    PopoverHost* popover() const { return m_popover.get(); }
    const MenuBarTitlePacer& pacer() const { return *m_pacer; }

    // (Re)starts the delayed check for the hidden-icon hint.
    void scheduleVisibilityCheck();
    // Another program's window that belongs to one of ours has the keys.
    static bool aForeignDialogHasTheKeys();
    // The localizer changed: the tool tip and the spoken text again.
    void refreshTexts();

    // A click on the item at a screen point: the popover opens, or closes
    // when it is shown.
    void togglePopover(const QPoint& at);
    // The menu at a screen point (the popover closes first).
    void showMenu(const QPoint& at);
    // The menu's items, and as a QMenu, for the pause state of this moment.
    std::vector<StatusItemMenu::Item> menuItems() const;
    std::unique_ptr<QMenu> makeMenu();
    void perform(const StatusItemMenu::Command& command);

    // The hint on screen, if any.
    QMessageBox* iconHint() const { return m_iconHint.data(); }
    void closeIconHint();
    // Brings the hint, when it is up, in front of `opened` (a window of
    // ours just opened) once that window is on screen.
    void raiseIconHint(QWidget* opened);
    void showInTaskBar();

    // The desktop's colour scheme may have changed: the glyph is drawn again
    // in the ink for it, under a new icon name so that hosts load it anew.
    void refreshInk();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeContent();
    void contentChanged();
    void write(const MenuBarItemContent& content);
    void writeSymbolicIcons();
    void updateSpokenLabel();
    void spokenMayHaveChanged();
    void syncShortNumbers(bool shortNumbers);
    void checkIconVisibility();
    void popoverClosed();

    std::weak_ptr<StatusItemHost> m_host;
    std::shared_ptr<ShellClock> m_clock;
    StatusNotifierItem* m_item = nullptr;
    DBusMenuExporter* m_exportedMenu = nullptr;
    std::unique_ptr<PopoverHost> m_popover;
    std::unique_ptr<ShellTimer> m_titleTimer;
    std::unique_ptr<ShellTimer> m_visibilityTimer;
    // The spoken label is read at the title's pace: a publish within a second
    // of the last read waits for this timer instead of formatting the text.
    std::unique_ptr<ShellTimer> m_spokenTimer;
    std::optional<double> m_spokenReadAt;
    std::unique_ptr<MenuBarTitlePacer> m_pacer;
    // The glyph as symbolic icons, in a private folder of the runtime
    // directory that goes with the controller.
    std::unique_ptr<QTemporaryDir> m_iconFolder;
    // The ink of the glyph last drawn: the title changes every second while
    // input arrives, the glyph only with the panel's colour or the pause.
    // What the pixmap last set shows: its ink, its edge (0: none), paused.
    struct GlyphLook {
        QRgb ink = 0;
        QRgb edge = 0;
        bool paused = false;
        bool operator==(const GlyphLook&) const = default;
    };
    std::optional<GlyphLook> m_glyphLook;
    std::function<std::optional<ColorScheme>()> m_panelScheme;
    std::optional<MenuBarItemContent> m_written;
    QPointer<QMessageBox> m_iconHint;
    QPointer<QMenu> m_menu;
    QString m_help;
    QString m_spoken;
    bool m_contentQueued = false;
    // Something besides the title changed, so the exported menu may differ.
    bool m_menuStale = false;
    // The first look at the icon's visibility after the start is done.
    bool m_startLooked = false;
    std::optional<double> m_popoverClosedAt;
};

} // namespace stridelog
