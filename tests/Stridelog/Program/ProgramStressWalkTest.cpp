// A stress walk through the real `stridelog` (the sanitizer-built one in a
// STRIDELOG_SANITIZE build) on a desktop with openbox and lxqt-panel, over a
// store seeded with a year of history: random but replayable XTest input
// across its surfaces for a bounded time. The tray icon and its menu, the
// popover with its Pause and More menus and the banner's Resume, the main
// window's controls as a screen reader finds them (every sidebar page and
// segment, Settings' panes and switches), its sidebar keys, sheets closed
// with Escape and Return, wheel steps, window resizes, closing the window
// with its title bar's button, pause and resume.
//
// The walk knows what it made: every click's button, every wheel step, and
// whether the program counted then (paused or not, as the program's own log
// line of each live figure says). It waits after each action until the
// program's live figures show what the walk made, and pauses only through
// keys in a menu it opened, once the click that opened it was counted; so
// at the end the store holds exactly the walk's clicks and steps on top of
// the seeded year. It passes when the program is still running, printed no
// sanitizer report or fatal line, and its counts are exact.
//
// The seed is printed; STRIDELOG_WALK_SEED replays it, STRIDELOG_WALK_SECONDS
// sets the walk's length (90 s by default).
#include "Program/AccessibleScreen.h"
#include "Program/DesktopSteps.h"
#include "Program/PanelDesktop.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

namespace stridelog::test::stresswalk {
namespace {

constexpr int kPatienceMs = 60000;
// How long a tray menu may take to draw its items, follow a key or open its
// Pause submenu before it is taken for a stale copy and opened again (the
// last try waits the full patience).
constexpr int kSubmenuMs = 10000;
// How long a click on the icon may take to show or hide the popover (a click
// within a moment of its closing does neither).
constexpr int kToggleMs = 3000;
// How long a person looks for what a key did (a window or menu that opens)
// before going on: pacing only, nothing fails when nothing came.
constexpr int kGlanceMs = 2000;
// The panel's menus are taller than this; its other windows (the icon's
// tooltip, shown while the pointer rests on the icon) are not.
constexpr int kMenuMinHeight = 100;
// The popover's Pause and More menus have three items or more; a tooltip
// is one line.
constexpr int kPopoverMenuMinHeight = 60;

// What the store holds of clicks by button and of scroll.
struct StoreSums {
    int64_t left = 0;
    int64_t right = 0;
    int64_t other = 0;
    double scrollM = 0;
};

StoreSums storeSums(const QString& path)
{
    StoreSums sums;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const char* sql = "SELECT coalesce(sum(clicks_left), 0), coalesce(sum(clicks_right), 0), "
                          "coalesce(sum(clicks_other), 0), coalesce(sum(scroll_m), 0) FROM hour_bucket";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            sums.left = sqlite3_column_int64(statement, 0);
            sums.right = sqlite3_column_int64(statement, 1);
            sums.other = sqlite3_column_int64(statement, 2);
            sums.scrollM = sqlite3_column_double(statement, 3);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return sums;
}

// The program's last live figures, from its log line of each snapshot.
struct Live {
    int64_t clicks = 0;
    double scrollM = 0;
    bool paused = false;
};

std::optional<Live> lastLive(const QString& log)
{
    const qsizetype at = log.lastIndexOf(QStringLiteral("today: "));
    if (at < 0)
        return std::nullopt;
    const qsizetype end = log.indexOf(u'\n', at);
    const QString line = log.mid(at, end < 0 ? -1 : end - at);
    static const QRegularExpression figures(
        QStringLiteral("^today: (\\d+) clicks, [0-9.]+ m, (?:\\d+ keys|keys off), scroll ([0-9.]+) m(, paused)?$"));
    const QRegularExpressionMatch match = figures.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return Live { match.captured(1).toLongLong(), match.captured(2).toDouble(), !match.captured(3).isEmpty() };
}

// Names of controls the walk leaves alone: they end the program, leave the
// machine (mail, web, feedback, the leaderboard's service), delete what the
// walk's counts are checked against, change the language its names are read
// in, or pause and resume by a click (the walk pauses through keys only).
bool isOffLimits(const AccessibleElement& element)
{
    static const QRegularExpression names(QStringLiteral(
        "quit|help|erase|delete|remove|leave|reset|paus|resume|send|feedback|report|join|language|export"
        "|privacy|terms|support|guide|system settings|update|install|restart|viewer|web|contact|mail|recovery"
        "|move|generate|rename|crash|review|again|tour|licen|acknowledg|open in|download|name"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList roles { QStringLiteral("push button"), QStringLiteral("toggle button"),
        QStringLiteral("check box"), QStringLiteral("radio button"), QStringLiteral("page tab"),
        QStringLiteral("list item"), QStringLiteral("switch") };
    return !roles.contains(element.role) || element.name.isEmpty() || names.match(element.name).hasMatch()
        || names.match(element.description).hasMatch() || element.extents.width() < 4 || element.extents.height() < 4;
}

class Walk {
public:
    Walk(ProgramRun& run, PanelDesktop& desktop, AccessibleScreen& a11y, std::mt19937& random)
        : run_(run)
        , desktop_(desktop)
        , a11y_(a11y)
        , random_(random)
    {
    }

    // Runs actions until `seconds` have gone by; false once something went
    // wrong (the failure is recorded).
    void walk(int seconds, const QRect& icon)
    {
        icon_ = icon;
        learnTrayMenu();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < qint64(seconds) * 1000 && !::testing::Test::HasFailure() && run_.isRunning()) {
            step();
            ++actions_;
        }
    }

    int actions() const { return actions_; }
    int64_t left() const { return left_; }
    int64_t right() const { return right_; }
    int64_t other() const { return other_; }
    int64_t steps() const { return steps_; }
    std::optional<double> metresPerStep() const { return metresPerStep_; }
    const QString& trail() const { return trail_; }

    // Waits until the program's live figures show every counted click and
    // wheel step the walk made; then knows whether it is paused.
    bool settle(const char* after)
    {
        std::optional<Live> live;
        const bool settled = run_.waitUntil([&] {
            live = lastLive(run_.log());
            return live && live->clicks == counted() && scrollMatches(*live);
        }, kPatienceMs);
        if (!settled) {
            ADD_FAILURE() << "after " << after << " the program shows "
                          << (live ? QStringLiteral("%1 clicks, scroll %2 m").arg(live->clicks).arg(live->scrollM)
                                         .toStdString()
                                   : std::string("nothing"))
                          << " for " << counted() << " counted clicks and " << steps_ << " steps\n"
                          << trail_.toStdString();
            return false;
        }
        paused_ = live->paused;
        return true;
    }

private:
    int64_t counted() const { return left_ + right_ + other_; }

    bool scrollMatches(const Live& live)
    {
        if (steps_ == 0)
            return live.scrollM == 0;
        if (!metresPerStep_) {
            // The first counted step gives the unit the display's size makes.
            if (live.scrollM <= 0)
                return false;
            metresPerStep_ = live.scrollM / double(steps_);
        }
        return std::abs(live.scrollM - double(steps_) * *metresPerStep_) < *metresPerStep_ / 4;
    }

    void note(const QString& what)
    {
        trail_ += QStringLiteral("  %1 %2%3\n").arg(actions_).arg(what, paused_ ? QStringLiteral(" (paused)") : QString());
    }

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // One click of `button` at `point`, booked as the program counts it.
    void click(const QPoint& point, int button = 1)
    {
        clickCentre(pointer_, QRect(point, QSize(1, 1)), button);
        if (paused_)
            return;
        (button == 1 ? left_ : button == 3 ? right_ : other_) += 1;
    }

    void wheel(const QPoint& point, int count, bool down)
    {
        pointer_.moveTo(point.x(), point.y());
        for (int i = 0; i < count; ++i) {
            pointer_.click(down ? 5 : 4);
            if (!paused_)
                ++steps_;
        }
    }

    void key(const char* name, const QStringList& modifiers = {})
    {
        keyboard_.press(name, modifiers);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(30);
    }

    std::optional<QRect> popover() const
    {
        const std::vector<QRect> shown = shownPopovers(screen_, run_);
        return shown.empty() ? std::nullopt : std::optional<QRect>(shown.front());
    }

    // The main window: the program's largest window, when it is that large.
    std::optional<QRect> mainWindow() const
    {
        QRect largest;
        for (const QRect& frame : screen_.mappedWindowsOf(run_.processId()))
            if (frame.width() * frame.height() > largest.width() * largest.height())
                largest = frame;
        return largest.width() > 500 && largest.height() > 400 ? std::optional<QRect>(largest) : std::nullopt;
    }

    // Waits for a window of `pid` that `before` did not have.
    std::optional<QRect> newWindow(qint64 pid, const std::vector<QRect>& before, int timeoutMs = 5000, int minHeight = 0)
    {
        std::optional<QRect> found;
        run_.waitUntil([&] {
            for (const QRect& frame : screen_.mappedWindowsOf(pid))
                if (std::find(before.begin(), before.end(), frame) == before.end() && frame.height() >= minHeight) {
                    found = frame;
                    return true;
                }
            return false;
        }, timeoutMs);
        return found;
    }

    // The pause, as the program's figures say, once it changed from `was`.
    void awaitPause(bool was, const char* what)
    {
        const bool changed = run_.waitUntil([&] {
            const std::optional<Live> live = lastLive(run_.log());
            return live && live->paused != was;
        }, kPatienceMs);
        if (!changed)
            ADD_FAILURE() << what << " did not " << (was ? "resume" : "pause") << "\n" << trail_.toStdString();
        paused_ = !was;
    }

    // The tray menu's height before any pause, from a menu the panel read
    // when the item appeared.
    void learnTrayMenu()
    {
        const qint64 panel = desktop_.panelProcessId();
        const std::vector<QRect> before = screen_.mappedWindowsOf(panel);
        note(QStringLiteral("tray menu"));
        click(icon_.center(), 3);
        if (!settle("opening the tray menu"))
            return;
        if (std::optional<QRect> menu = newWindow(panel, before, 5000, kMenuMinHeight); menu && awaitMenuLayout(panel, before, *menu))
            key("Escape");
    }

    // The panel shows its copy of the menu at once and reads the program's
    // layout again as it opens, so after a pause or a resume the menu can
    // show the old items for a moment (with or without Resume), and keys
    // would land on the wrong ones. The menu is one item taller while
    // paused: the walk waits for the height that fits the pause it knows.
    bool awaitMenuLayout(qint64 panel, const std::vector<QRect>& before, QRect& menu)
    {
        const auto height = [&] {
            for (const QRect& frame : screen_.mappedWindowsOf(panel))
                if (std::find(before.begin(), before.end(), frame) == before.end() && frame.height() >= kMenuMinHeight)
                    menu = frame;
            return menu.height();
        };
        const std::optional<int> known = menuHeights_[paused_ ? 1 : 0];
        const std::optional<int> other = menuHeights_[paused_ ? 0 : 1];
        const bool fits = run_.waitUntil([&] {
            const int now = height();
            return known ? now == *known : !other || now != *other;
        }, kPatienceMs);
        if (!fits) {
            ADD_FAILURE() << "the tray menu kept " << menu.height() << " px, the height of its items "
                          << (paused_ ? "before the pause" : "while paused") << "\n" << trail_.toStdString();
            return false;
        }
        menuHeights_[paused_ ? 1 : 0] = menu.height();
        return true;
    }

    // The popover once it holds still where it is and as it is drawn: it
    // grows as its rows fill in, and a click at a place worked out from a
    // frame still growing lands on another control.
    std::optional<QRect> steadyPopover()
    {
        std::optional<QRect> frame;
        std::optional<QRect> lastFrame;
        ScreenImage last;
        const bool steady = run_.waitUntil([&] {
            frame = popover();
            if (!frame)
                return false;
            ScreenImage now = screen_.grab(*frame);
            const bool still = frame == lastFrame && !now.isEmpty() && now.pixels == last.pixels;
            lastFrame = frame;
            last = std::move(now);
            return still;
        }, kPatienceMs);
        return steady ? frame : std::nullopt;
    }

    bool openPopover()
    {
        if (popover())
            return true;
        click(icon_.center());
        return run_.waitUntil([&] { return popover().has_value(); }, 5000);
    }

    void step()
    {
        const int choice = pick(100);
        if (choice < 10)
            iconClick();
        else if (choice < 18)
            trayMenu();
        else if (choice < 26)
            popoverPoint();
        else if (choice < 34)
            popoverMenu();
        else if (choice < 40)
            popoverResume();
        else if (choice < 70)
            windowControl();
        else if (choice < 76)
            sidebarKey();
        else if (choice < 84)
            wheelSteps();
        else if (choice < 89)
            sheetKey();
        else if (choice < 94)
            resizeWindow();
        else if (choice < 97)
            otherButtons();
        else
            closeWindow();
    }

    void iconClick()
    {
        note(QStringLiteral("icon"));
        const bool shown = popover().has_value();
        click(icon_.center());
        settle("a click on the icon");
        // A person sees the popover come or go before the next step. While
        // counting is paused the click is not counted and the settling above
        // waits for nothing: a right click on the icon could then come before
        // the popover, which took the keyboard from the panel's menu as it
        // appeared. A click just after the popover closed leaves it closed.
        run_.waitUntil([&] { return popover().has_value() != shown; }, kToggleMs);
    }

    // Waits until the panel shows no window that `before` did not have.
    bool closedMenus(qint64 panel, const std::vector<QRect>& before, int timeoutMs = kPatienceMs)
    {
        return run_.waitUntil([&] {
            for (const QRect& frame : screen_.mappedWindowsOf(panel))
                if (std::find(before.begin(), before.end(), frame) == before.end() && frame.height() > 40)
                    return false;
            return true;
        }, timeoutMs);
    }

    // The panel's menu, opened with a right click and worked with keys:
    // Open, Settings, a pause, Resume, or Escape. Each key waits for what a
    // person waits for: the menu mapped, holding its items and drawn, and
    // the highlight moved by the key before the next. The panel can build
    // the menu again from the program's layout while it is open (its first
    // copy was stale), which drops the highlighted item: a menu whose keys
    // did not take, or whose Pause submenu did not open, is asked for again
    // from a fresh menu, and only a menu that fails every time fails the
    // walk.
    void trayMenu()
    {
        constexpr int kAttempts = 3;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            switch (trayMenuOnce(attempt == kAttempts)) {
            case MenuOutcome::done:
                return;
            case MenuOutcome::missed:
                note(QStringLiteral("  (the menu did not take its keys: again)"));
                break;
            }
        }
    }

    enum class MenuOutcome { done, missed };

    // The menu's pixels once drawn and holding still: what a person sees
    // before pressing a key in it.
    bool drawnAndStill(const QRect& menu, int timeoutMs)
    {
        ScreenImage last;
        return run_.waitUntil([&] {
            ScreenImage now = screen_.grab(menu);
            const bool drawn = !now.isEmpty()
                && now.countDiffering(QRect(QPoint(0, 0), now.area.size()), now.at(0, 0), 48) > 100;
            const bool still = drawn && now.pixels == last.pixels;
            last = std::move(now);
            return still;
        }, timeoutMs);
    }

    // A key in an open menu, once the menu shows it took it (the highlight
    // moved, or the submenu it opens is drawn): false when it did not.
    bool menuKey(const QRect& menu, const char* name, int timeoutMs)
    {
        const ScreenImage before = screen_.grab(menu);
        keyboard_.press(name);
        return run_.waitUntil([&] { return screen_.grab(menu).pixels != before.pixels; }, timeoutMs)
            && drawnAndStill(menu, timeoutMs);
    }

    // A menu that did not take its keys: closed, and asked for again unless
    // this was the last try.
    MenuOutcome missed(qint64 panel, const std::vector<QRect>& before, bool lastAttempt, const char* what)
    {
        // The keys may have gone to another popup (the popover, still open
        // when the menu came): Escape until the menus are gone.
        bool closed = false;
        for (int round = 0; round < 4 && !closed; ++round) {
            key("Escape");
            closed = closedMenus(panel, before, kSubmenuMs);
        }
        if (!lastAttempt && closed)
            return MenuOutcome::missed;
        ADD_FAILURE() << "the tray menu's " << what << "\n" << trail_.toStdString();
        return MenuOutcome::done;
    }

    MenuOutcome trayMenuOnce(bool lastAttempt)
    {
        // An open popover keeps the keys from a menu opened over it: a
        // person puts it away first.
        if (popover()) {
            note(QStringLiteral("  (the popover away first)"));
            key("Escape");
            run_.waitUntil([&] { return !popover().has_value(); }, kPatienceMs);
        }
        // So does a menu of ours that a key opened (Return on a sheet whose
        // default button opens one, as the share card's Share… does): it
        // holds the keyboard, and the panel's menu then never gets a key.
        if (screen_.keyboardHeld()) {
            note(QStringLiteral("  (the open menu away first)"));
            key("Escape");
            run_.waitUntil([&] { return !screen_.keyboardHeld(); }, kPatienceMs);
        }
        const qint64 panel = desktop_.panelProcessId();
        const std::vector<QRect> before = screen_.mappedWindowsOf(panel);
        note(QStringLiteral("tray menu"));
        click(icon_.center(), 3);
        if (!settle("opening the tray menu"))
            return MenuOutcome::done;
        std::optional<QRect> menu = newWindow(panel, before, 5000, kMenuMinHeight);
        if (!menu)
            return MenuOutcome::done; // the panel did not open it (a click closing the popover)
        // Open Stridelog, [Resume,] Pause ▸, Settings…, Help, Quit.
        const bool wasPaused = paused_;
        if (!awaitMenuLayout(panel, before, *menu))
            return MenuOutcome::done;
        // A try that may be repeated gives up sooner than the last.
        const int patience = lastAttempt ? kPatienceMs : kSubmenuMs;
        if (!drawnAndStill(*menu, patience))
            return missed(panel, before, lastAttempt, "items were not drawn");
        const int item = pick(5);
        if (item == 4) {
            key("Escape");
            return MenuOutcome::done;
        }
        // Down onto Open, [Resume,] Pause, Settings: how many the item takes.
        const int downs = item == 0 ? 1 : item == 1 && wasPaused ? 2 : item == 3 ? (wasPaused ? 4 : 3) : (wasPaused ? 3 : 2);
        for (int i = 0; i < downs; ++i)
            if (!menuKey(*menu, "Down", patience))
                return missed(panel, before, lastAttempt, "highlight did not follow Down");
        if (item == 0) {
            note(QStringLiteral("  open"));
            key("Return");
            return MenuOutcome::done;
        }
        if (item == 1 && wasPaused) {
            note(QStringLiteral("  resume"));
            key("Return");
            awaitPause(true, "the tray menu's Resume");
            settle("resuming");
            return MenuOutcome::done;
        }
        if (item == 3) {
            note(QStringLiteral("  settings"));
            key("Return");
            return MenuOutcome::done;
        }
        // The pause submenu: one of its three, or back out.
        const std::vector<QRect> withMenu = screen_.mappedWindowsOf(panel);
        const int pause = pick(4);
        if (pause == 3 || wasPaused) {
            key("Right");
            key("Escape");
            key("Escape");
            return MenuOutcome::done;
        }
        // The submenu opens a moment later and reads its items from the
        // program as it opens: keys sent before would land on the parent.
        keyboard_.press("Right");
        std::optional<QRect> submenu;
        run_.waitUntil([&] {
            for (const QRect& frame : screen_.mappedWindowsOf(panel))
                if (std::find(withMenu.begin(), withMenu.end(), frame) == withMenu.end() && frame.height() > 40)
                    submenu = frame;
            return submenu.has_value();
        }, patience);
        if (!submenu || !drawnAndStill(*submenu, patience))
            return missed(panel, before, lastAttempt, "Pause submenu did not open");
        for (int i = 0; i < pause; ++i)
            if (!menuKey(*submenu, "Down", patience))
                return missed(panel, before, lastAttempt, "Pause submenu's highlight did not follow Down");
        note(QStringLiteral("  pause %1").arg(pause));
        key("Return");
        awaitPause(false, "the tray menu's pause");
        return MenuOutcome::done;
    }

    // A click somewhere on the popover's figures, rows and road (never its
    // footer or the banner's button).
    void popoverPoint()
    {
        if (!openPopover())
            return;
        settle("opening the popover");
        const std::optional<QRect> frame = steadyPopover();
        if (!frame)
            return;
        const QPoint at(frame->left() + between(20, frame->width() - 20), frame->top() + between(40, frame->height() - 60));
        note(QStringLiteral("popover point"));
        click(at);
        settle("a click on the popover");
    }

    // The footer's Pause or More menu, opened with a click and worked with
    // keys: a pause, Share or Settings, or Escape.
    void popoverMenu()
    {
        if (!openPopover())
            return;
        settle("opening the popover");
        const std::optional<QRect> frame = steadyPopover();
        if (!frame)
            return;
        const bool more = pick(2) == 1;
        const std::vector<QRect> before = screen_.mappedWindowsOf(run_.processId());
        note(more ? QStringLiteral("popover more") : QStringLiteral("popover pause"));
        const QPoint pause = popoverPauseButton(*frame);
        click(more ? QPoint(frame->right() - 12 - 14, pause.y()) : pause);
        if (!settle("opening a popover menu"))
            return;
        // The button's tooltip is a window too, and one taken for the menu
        // would take the keys meant for it: the menu is told by its height.
        if (!newWindow(run_.processId(), before, 5000, kPopoverMenuMinHeight))
            return;
        const bool wasPaused = paused_;
        const int item = pick(4);
        if (item == 3) {
            key("Escape");
            return;
        }
        if (more && item == 2) {
            key("Escape"); // Help is not the walk's
            return;
        }
        for (int i = 0; i <= item; ++i)
            key("Down");
        note(QStringLiteral("  item %1").arg(item));
        key("Return");
        if (!more && !wasPaused)
            awaitPause(false, "the popover's pause");
    }

    void popoverResume()
    {
        if (!paused_)
            return popoverPoint();
        if (!openPopover())
            return;
        const std::optional<QRect> frame = steadyPopover();
        if (!frame)
            return;
        note(QStringLiteral("popover resume"));
        click(popoverResumeButton(*frame));
        awaitPause(true, "the banner's Resume");
        settle("resuming");
    }

    // A control of the main window or an open sheet, found by what the
    // program tells a screen reader.
    void windowControl()
    {
        if (!mainWindow()) {
            if (openPopover()) {
                settle("opening the popover");
                if (const std::optional<QRect> frame = steadyPopover()) {
                    note(QStringLiteral("popover open"));
                    click(QPoint(frame->left() + 60, popoverPauseButton(*frame).y()));
                    settle("the popover's Open");
                    run_.waitUntil([&] { return mainWindow().has_value(); }, 10000);
                }
            }
            return;
        }
        std::vector<AccessibleElement> elements = a11y_.elementsOf(run_.processId());
        std::vector<AccessibleElement> targets;
        const QRect screen = screen_.screen();
        for (const AccessibleElement& element : elements)
            if (!isOffLimits(element) && screen.contains(element.extents.center()))
                targets.push_back(element);
        if (targets.empty())
            return;
        const AccessibleElement& target = targets[size_t(pick(int(targets.size())))];
        note(QStringLiteral("%1 \"%2\"").arg(target.role, target.name));
        const std::vector<QRect> before = screen_.mappedWindowsOf(run_.processId());
        click(target.extents.center());
        settle("a click on a control");
        // A control named with "…" opens a window or a menu (the share
        // card's Share… opens its menu, which then holds the keyboard): a
        // person sees it open before the next thing they do, and a tray
        // menu clicked while it was still on its way lost its keys to it.
        if (target.name.endsWith(QChar(u'…')))
            run_.waitUntil([&] { return screen_.keyboardHeld() || screen_.mappedWindowsOf(run_.processId()) != before; },
                kGlanceMs);
    }

    // Ctrl+1 … Ctrl+7: the sidebar's pages by their keys.
    void sidebarKey()
    {
        const std::optional<QRect> window = mainWindow();
        if (!window || popover())
            return;
        focusTopLevelAt(window->center());
        const QByteArray digit = QByteArray::number(between(1, 7));
        note(QStringLiteral("ctrl+%1").arg(QString::fromLatin1(digit)));
        key(digit.constData(), { QStringLiteral("Control_L") });
    }

    void wheelSteps()
    {
        std::optional<QRect> area = mainWindow();
        if (!area)
            area = popover();
        if (!area)
            return;
        const QPoint at(area->left() + between(40, area->width() - 40), area->top() + between(60, area->height() - 40));
        const int count = between(1, 6);
        note(QStringLiteral("wheel %1").arg(count));
        const bool down = pick(2) == 1;
        int rest = count;
        if (!metresPerStep_ && !paused_) {
            // The unit comes from one step alone: a tick may show the first
            // steps of a run before the rest have come in.
            wheel(at, 1, down);
            if (!settle("the first wheel step"))
                return;
            --rest;
        }
        wheel(at, rest, down);
        settle("wheel steps");
    }

    // Escape or Return on whatever has the keys (a sheet, a dialog, the
    // popover), Tab now and then.
    void sheetKey()
    {
        // A menu of ours is open only while the walk works it; anything else
        // small that opened (a context menu) goes with Escape.
        const int which = pick(3);
        const char* name = which == 0 ? "Escape" : which == 1 ? "Return" : "Tab";
        const bool sheet = a11y_.find(run_.processId(), [](const AccessibleElement& e) {
            return e.depth == 0 && (e.role == QLatin1String("dialog") || e.role == QLatin1String("alert"));
        }).has_value();
        if (!sheet && which == 1)
            name = "Escape";
        note(QStringLiteral("key %1").arg(QString::fromLatin1(name)));
        const std::vector<QRect> before = screen_.mappedWindowsOf(run_.processId());
        key(name);
        // Return may press a default button that opens a window or a menu
        // (the share card's Share… opens its menu), which a person sees
        // before the next thing they do.
        if (std::strcmp(name, "Return") == 0)
            run_.waitUntil([&] { return screen_.keyboardHeld() || screen_.mappedWindowsOf(run_.processId()) != before; },
                kGlanceMs);
    }

    void resizeWindow()
    {
        const std::optional<QRect> window = mainWindow();
        if (!window)
            return;
        const QRect screen = screen_.screen();
        const int width = between(screen.width() / 3, screen.width() - 40);
        const int height = between(screen.height() / 3, screen.height() - 80);
        note(QStringLiteral("resize %1x%2").arg(width).arg(height));
        QProcess::execute(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(run_.processId()), QStringLiteral("--name"), QStringLiteral("Stridelog$"),
                QStringLiteral("windowsize"), QString::number(width), QString::number(height) });
    }

    // The right and middle buttons somewhere on the main window, a context
    // menu closed again with Escape.
    void otherButtons()
    {
        const std::optional<QRect> window = mainWindow();
        if (!window)
            return;
        const int button = pick(2) == 0 ? 2 : 3;
        const QPoint at(window->left() + between(20, window->width() - 20), window->top() + between(20, window->height() - 20));
        note(QStringLiteral("button %1").arg(button));
        click(at, button);
        settle("a right or middle click");
        key("Escape");
    }

    void closeWindow()
    {
        const std::optional<QRect> window = mainWindow();
        if (!window)
            return;
        note(QStringLiteral("close"));
        click(QPoint(window->right() - 10, window->top() - 11));
        settle("the title bar's close button");
    }

    ProgramRun& run_;
    PanelDesktop& desktop_;
    AccessibleScreen& a11y_;
    std::mt19937& random_;
    mutable ScreenWindows screen_;
    XTestPointer pointer_;
    XTestKeyboard keyboard_;
    QRect icon_;
    bool paused_ = false;
    // The tray menu's height as the walk last saw it, not paused and paused.
    std::optional<int> menuHeights_[2];
    int actions_ = 0;
    int64_t left_ = 0;
    int64_t right_ = 0;
    int64_t other_ = 0;
    int64_t steps_ = 0;
    std::optional<double> metresPerStep_;
    QString trail_;
};

uint32_t walkSeed()
{
    const QByteArray given = qgetenv("STRIDELOG_WALK_SEED");
    bool ok = false;
    const uint32_t seed = given.toUInt(&ok);
    return ok ? seed : std::random_device {}();
}

int walkSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("STRIDELOG_WALK_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 90;
}

TEST(ProgramStressWalk, RandomInputAcrossEverySurfaceLeavesTheProgramWholeAndItsCountsExact)
{
    const uint32_t seed = walkSeed();
    std::printf("[ walk     ] seed %u (replay with STRIDELOG_WALK_SEED=%u)\n", seed, seed);
    std::fflush(stdout);
    std::mt19937 random(seed);

    // The walk checks the program's figures of today against its own.
    dayToRunOn();
    ProgramHome home;
    home.finishOnboarding();
    // A year, one write a day, in a folder of its own; its file then moves
    // into the home.
    QTemporaryDir year;
    ASSERT_TRUE(year.isValid());
    QProcess seeding;
    seeding.setProcessEnvironment(home.environment());
    seeding.start(QStringLiteral(STRIDELOG_SEED_STORE), { year.path(), QStringLiteral("365"), QStringLiteral("--by-day") });
    ASSERT_TRUE(seeding.waitForFinished(kPatienceMs * 3)) << "seeding the store took too long";
    ASSERT_EQ(seeding.exitCode(), 0) << seeding.readAllStandardError().toStdString();
    QDir().mkpath(home.dataFolder());
    ASSERT_TRUE(QFile::copy(year.filePath(QStringLiteral("store.sqlite")), home.databasePath()));
    const StoreSums seeded = storeSums(home.databasePath());
    ASSERT_GT(seeded.left, 0) << "no year in the store";

    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    ScreenWindows screen;

    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"), kPatienceMs)) << run.log().toStdString();
    QRect icon;
    ASSERT_TRUE(run.waitUntil([&] { return !(icon = desktop.findIcon(screen)).isEmpty(); }, kPatienceMs))
        << "no icon on the panel";

    Walk walk(run, desktop, a11y, random);
    const int seconds = walkSeconds();
    QElapsedTimer took;
    took.start();
    walk.walk(seconds, icon);
    std::printf("[ walk     ] %d actions in %.1f s: %lld left, %lld right, %lld other clicks and %lld wheel steps "
                "counted\n",
        walk.actions(), double(took.elapsed()) / 1000, static_cast<long long>(walk.left()),
        static_cast<long long>(walk.right()), static_cast<long long>(walk.other()),
        static_cast<long long>(walk.steps()));
    std::printf("%s", qPrintable(walk.trail()));
    std::fflush(stdout);

    ASSERT_TRUE(run.isRunning()) << "the program ended during the walk\n"
                                 << walk.trail().toStdString() << run.log().toStdString();
    EXPECT_EQ(brokenLine(run.log()), QString()) << walk.trail().toStdString() << run.log().toStdString();
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(kPatienceMs), 0) << run.log().toStdString();
    EXPECT_EQ(brokenLine(run.log()), QString()) << run.log().toStdString();

    const StoreSums stored = storeSums(home.databasePath());
    EXPECT_EQ(stored.left - seeded.left, walk.left()) << walk.trail().toStdString();
    EXPECT_EQ(stored.right - seeded.right, walk.right());
    EXPECT_EQ(stored.other - seeded.other, walk.other());
    if (walk.steps() > 0 && walk.metresPerStep()) {
        const double steps = (stored.scrollM - seeded.scrollM) / *walk.metresPerStep();
        EXPECT_NEAR(steps, double(walk.steps()), 0.25) << "wheel steps in the store";
    } else {
        EXPECT_NEAR(stored.scrollM, seeded.scrollM, 1e-9);
    }
    if (HasFailure())
        std::printf("[ walk     ] replay with STRIDELOG_WALK_SEED=%u\n", seed);
}

} // namespace
} // namespace stridelog::test::stresswalk
