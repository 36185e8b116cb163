// The popover's keys on the real program, opened as a panel opens it (the
// tray item's Activate), on a desktop with openbox and the accessibility
// bus, the focus followed as a screen reader hears it: each opening starts
// with no control focused, so the first Tab goes to the first control on
// screen however the popover last closed; Return on a focused control is
// that control's key (Pause opens its menu, a row does what it says), and
// opens the main window only while no control has the focus.
#include "Program/ProgramUser.h"
#include "Program/ScreenReaderView.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace stridelog::test::popoverkeys {
namespace {

constexpr int kPatienceMs = 60000;
constexpr int kFocusMoveMs = 8000;
constexpr int kMostTabs = 24;

class ProgramPopoverKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
        run = std::make_unique<ProgramRun>(accessibleEnvironment(user.home), QStringList {});
        ASSERT_TRUE(run->waitForLog(QStringLiteral("launched"), kPatienceMs)) << run->log().toStdString();
        reader = std::make_unique<ScreenReaderView>(run->processId());
        ASSERT_TRUE(run->waitUntil([&] { return !user.tray.itemService().isEmpty(); }, kPatienceMs));
    }

    void TearDown() override
    {
        if (!run)
            return;
        ASSERT_TRUE(run->isRunning()) << "the program ended before the test did:\n" << run->log().right(3000).toStdString();
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitForExit(), 0) << run->log().right(3000).toStdString();
    }

    // What a panel sends when the user activates the item.
    void activate()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(user.tray.itemService(), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        call << 960 << 10;
        QDBusConnection::sessionBus().asyncCall(call);
    }

    bool popoverActive() const
    {
        for (const ReadElement& e : reader->windows())
            if (e.name().startsWith(QStringLiteral("Stridelog")) && e.has(QStringLiteral("active"))
                && e.raw.value(QStringLiteral("extents")).toArray().size() == 4
                && e.raw.value(QStringLiteral("extents")).toArray()[2].toInt() < 500)
                return true;
        return false;
    }

    // Opens the popover and waits until it has the keyboard.
    void open()
    {
        const qsizetype from = run->log().size();
        const auto shown = [&] { return run->log().indexOf(QStringLiteral("popover shown"), from) >= 0; };
        // An activation just after a close is that same click (the program
        // then opens nothing): the user activates again.
        ASSERT_TRUE(run->waitUntil([&] {
            activate();
            return run->waitUntil(shown, 2000);
        }, kPatienceMs)) << run->log().right(2000).toStdString();
        ASSERT_TRUE(run->waitUntil([&] { return popoverActive(); }, kPatienceMs))
            << ScreenReaderView::describe(reader->windows()).toStdString();
    }

    void closeWithEscape()
    {
        const qsizetype from = run->log().size();
        user.keyboard.press("Escape");
        ASSERT_TRUE(run->waitUntil([&] { return run->log().indexOf(QStringLiteral("popover closed"), from) >= 0; }, kPatienceMs))
            << run->log().right(2000).toStdString();
    }

    // One Tab and the element it focused, as announced; none when the
    // focus did not move.
    std::optional<ReadElement> tab(FocusWatch& watch)
    {
        user.keyboard.press("Tab");
        std::vector<ReadElement> taken;
        if (!run->waitUntil([&] { return !(taken = watch.taken()).empty(); }, kFocusMoveMs))
            return std::nullopt;
        std::printf("[ tab      ] %s\n", taken.back().line().toStdString().c_str());
        return taken.back();
    }

    // Tabs until the focus is on the element named `name`.
    bool tabTo(FocusWatch& watch, const QString& name)
    {
        for (int i = 0; i < kMostTabs; ++i) {
            const std::optional<ReadElement> focus = tab(watch);
            if (focus && focus->name() == name)
                return true;
        }
        return false;
    }

    // A window of the program's that is neither the popover nor larger than
    // a menu: the Pause menu.
    bool menuShown()
    {
        for (const QRect& frame : user.screen.mappedWindowsOf(run->processId()))
            if (frame != popover && frame.width() < 400 && frame.height() < 300 && frame.height() >= 20)
                return true;
        return false;
    }

    std::string windowsOf()
    {
        std::string text;
        for (const QRect& frame : user.screen.mappedWindowsOf(run->processId()))
            text += std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x"
                + std::to_string(frame.height()) + "\n";
        return text;
    }

    QRect popoverFrame()
    {
        QRect found;
        run->waitUntil([&] {
            for (const QRect& frame : user.screen.mappedWindowsOf(run->processId()))
                if (frame.width() >= 300 && frame.width() < 500)
                    found = frame;
            return !found.isEmpty();
        }, kPatienceMs);
        return found;
    }

    UserDesktop user;
    std::unique_ptr<ProgramRun> run;
    std::unique_ptr<ScreenReaderView> reader;
    QRect popover;
};

// Tab to Pause, Escape, open again: one Tab goes to the first control, not
// to the one after Pause; Space then presses that first control, never the
// Pause menu.
TEST_F(ProgramPopoverKeysTest, EachOpeningStartsWithNoControlFocused)
{
    ASSERT_NO_FATAL_FAILURE(open());
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    std::optional<ReadElement> first;
    // The program learns of the new listener a moment after it asks: a
    // first key may go unannounced.
    for (int tries = 0; tries < 5 && !first; ++tries)
        first = tab(watch);
    ASSERT_TRUE(first) << "the first Tab was not heard";
    ASSERT_TRUE(tabTo(watch, QStringLiteral("Pause"))) << "no Tab reached Pause";
    ASSERT_NO_FATAL_FAILURE(closeWithEscape());
    watch.taken();

    ASSERT_NO_FATAL_FAILURE(open());
    // Nothing focused as it opens: no control is announced.
    const std::vector<ReadElement> onOpening = watch.taken();
    for (const ReadElement& e : onOpening)
        EXPECT_NE(e.name(), QStringLiteral("Pause")) << "the popover opened on " << e.line().toStdString();
    const std::optional<ReadElement> again = tab(watch);
    ASSERT_TRUE(again) << "the Tab was not heard";
    EXPECT_EQ(again->name(), first->name()) << "the first Tab went to " << again->line().toStdString();

    // Open once more without a Tab: Space presses nothing (no Pause menu).
    ASSERT_NO_FATAL_FAILURE(closeWithEscape());
    ASSERT_NO_FATAL_FAILURE(open());
    popover = popoverFrame();
    ASSERT_FALSE(popover.isEmpty());
    user.keyboard.press("space");
    EXPECT_FALSE(run->waitUntil([&] { return menuShown(); }, 3000)) << "Space opened a menu with no control focused";
}

// Return on Pause opens its menu (the main window stays shut); Return on
// the first control does what that control says; with no control focused,
// Return opens the main window on Today.
TEST_F(ProgramPopoverKeysTest, ReturnIsTheFocusedControlsKey)
{
    ASSERT_NO_FATAL_FAILURE(open());
    popover = popoverFrame();
    ASSERT_FALSE(popover.isEmpty());
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    std::optional<ReadElement> first;
    for (int tries = 0; tries < 5 && !first; ++tries)
        first = tab(watch);
    ASSERT_TRUE(first) << "the first Tab was not heard";
    ASSERT_TRUE(tabTo(watch, QStringLiteral("Pause"))) << "no Tab reached Pause";

    user.keyboard.press("Return");
    EXPECT_TRUE(run->waitUntil([&] { return menuShown(); }, kPatienceMs))
        << "Return on Pause opened no menu; titles: " << user.screen.titles().join(u'|').toStdString() << "\n"
        << windowsOf() << run->log().right(1500).toStdString();
    EXPECT_FALSE(user.screen.titles().contains(QStringLiteral("Today — Stridelog")))
        << "Return on Pause opened the main window";
    user.keyboard.press("Escape");
    ASSERT_TRUE(run->waitUntil([&] { return !menuShown(); }, kPatienceMs));
    ASSERT_NO_FATAL_FAILURE(closeWithEscape());
    ASSERT_FALSE(user.screen.titles().contains(QStringLiteral("Today — Stridelog")));

    // The first control (the keys row, or the month's challenge row): its
    // own page, not Today.
    ASSERT_NO_FATAL_FAILURE(open());
    // What the closing menu and popover announced is past.
    watch.taken();
    const std::optional<ReadElement> focus = tab(watch);
    ASSERT_TRUE(focus);
    ASSERT_EQ(focus->name(), first->name());
    user.keyboard.press("Return");
    QString shown;
    ASSERT_TRUE(run->waitUntil([&] {
        for (const QString& title : user.screen.titles())
            if (title.endsWith(QStringLiteral(" — Stridelog")))
                shown = title;
        return !shown.isEmpty();
    }, kPatienceMs)) << "Return on " << focus->line().toStdString() << " opened nothing";
    EXPECT_NE(shown, QStringLiteral("Today — Stridelog")) << "Return on " << focus->line().toStdString() << " opened Today";

    // Nothing focused: Return opens the main window on Today.
    ASSERT_NO_FATAL_FAILURE(open());
    user.keyboard.press("Return");
    EXPECT_TRUE(run->waitUntil([&] { return user.screen.titles().contains(QStringLiteral("Today — Stridelog")); }, kPatienceMs))
        << user.screen.titles().join(u'|').toStdString();
}

// Return on Pause opens its menu with its first choice told as focused,
// before any Down.
TEST_F(ProgramPopoverKeysTest, ThePauseMenuSaysItsFirstChoiceOnOpening)
{
    ASSERT_NO_FATAL_FAILURE(open());
    popover = popoverFrame();
    ASSERT_FALSE(popover.isEmpty());
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    std::optional<ReadElement> first;
    for (int tries = 0; tries < 5 && !first; ++tries)
        first = tab(watch);
    ASSERT_TRUE(first) << "the first Tab was not heard";
    ASSERT_TRUE(tabTo(watch, QStringLiteral("Pause"))) << "no Tab reached Pause";
    watch.taken();
    user.keyboard.press("Return");
    ASSERT_TRUE(run->waitUntil([&] { return menuShown(); }, kPatienceMs)) << "Return on Pause opened no menu";
    std::vector<ReadElement> heard;
    run->waitUntil([&] {
        for (const ReadElement& e : watch.taken())
            heard.push_back(e);
        return !heard.empty() && heard.back().role() == QStringLiteral("menu item");
    }, kFocusMoveMs);
    std::string said;
    for (const ReadElement& e : heard)
        said += "\n  " + e.line().toStdString();
    std::printf("[ opening  ] %s\n", said.c_str());
    ASSERT_FALSE(heard.empty()) << "the menu opened without a word";
    EXPECT_EQ(heard.back().role(), QStringLiteral("menu item")) << said;
    EXPECT_EQ(heard.back().name(), QStringLiteral("Pause for 1 Hour")) << said;
    user.keyboard.press("Escape");
    ASSERT_TRUE(run->waitUntil([&] { return !menuShown(); }, kPatienceMs));
}

// Opened, the popover has no control focused, so a screen reader reads the
// window alone: it says what the popover is about, the day's distance as
// its drum speaks it.
TEST_F(ProgramPopoverKeysTest, TheOpenedPopoverSaysWhatItShows)
{
    ASSERT_NO_FATAL_FAILURE(open());
    std::optional<ReadElement> window;
    EXPECT_TRUE(run->waitUntil([&] {
        for (const ReadElement& e : reader->windows())
            if (e.name().startsWith(QStringLiteral("Stridelog")) && e.has(QStringLiteral("active")))
                window = e;
        return window && window->description().startsWith(QStringLiteral("Today, "));
    }, kPatienceMs)) << ScreenReaderView::describe(reader->windows()).toStdString();
    if (window)
        std::printf("[ popover  ] %s\n", window->line().toStdString().c_str());
}

// Ctrl+Q with the "…" button focused quits: the button's menu holds Quit
// with the same keys as the popover's own, and only one of them answers.
TEST_F(ProgramPopoverKeysTest, CtrlQQuitsWithTheMoreButtonFocused)
{
    ASSERT_NO_FATAL_FAILURE(open());
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    std::optional<ReadElement> first;
    for (int tries = 0; tries < 5 && !first; ++tries)
        first = tab(watch);
    ASSERT_TRUE(first) << "the first Tab was not heard";
    ASSERT_TRUE(tabTo(watch, QStringLiteral("More"))) << "no Tab reached More";
    user.keyboard.press("q", { QStringLiteral("Control_L") });
    const std::optional<int> status = run->waitForExit();
    ASSERT_TRUE(status.has_value()) << "Ctrl+Q did not quit:\n" << run->log().right(2000).toStdString();
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(run->log().contains(QStringLiteral("Ambiguous shortcut"))) << run->log().right(2000).toStdString();
    run.reset();
}

} // namespace
} // namespace stridelog::test::popoverkeys
