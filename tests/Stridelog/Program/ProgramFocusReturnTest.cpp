// The keyboard after a window of the program closes, on a desktop with
// openbox (the window manager decides who has the keys, as it does for a
// user): "Couldn't open the page" answered with Return, and What's New
// closed with its close button, each give the keyboard back to the main
// window they came from, so its shortcuts answer at once (Ctrl+2 opens
// History) without a click. And the year's stamp sheet opened with Space
// keeps the keyboard on its disclosure, though the page is built again.
#include "Program/MonthSeed.h"
#include "Program/ProgramUser.h"
#include "Program/ScreenReaderView.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test::focusreturn {
namespace {

constexpr int kPatienceMs = 60000;

// A window of the program's besides `main` that is at least `side` points
// in both directions.
QRect otherWindow(ScreenWindows& screen, const ProgramRun& run, const QRect& main, int side = 120)
{
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame != main && frame.width() >= side && frame.height() >= side)
            return frame;
    return {};
}

class ProgramFocusReturnTest : public testing::Test {
protected:
    // The program with real alerts (none written to a file instead), on
    // Today.
    void start(QProcessEnvironment environment)
    {
        ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
        environment.remove(QStringLiteral("STRIDELOG_ALERT_LOG"));
        run = std::make_unique<ProgramRun>(environment, QStringList { QStringLiteral("stridelog://open?tab=today") });
        ASSERT_TRUE(run->waitForLog(QStringLiteral("launched"), kPatienceMs)) << run->log().toStdString();
        ASSERT_TRUE(run->waitUntil([&] { return (main = largestWindowOf(user.screen, *run)).width() >= 800; }, kPatienceMs))
            << run->log().toStdString();
        ASSERT_TRUE(run->waitUntil([&] { return user.screen.titles().contains(QStringLiteral("Today — Stridelog")); }));
        ASSERT_TRUE(run->waitUntil([&] { return mainHasKeyboard(); }, kPatienceMs)) << "the main window never had the keys";
    }

    void TearDown() override
    {
        if (!run)
            return;
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitForExit(), 0) << run->log().right(3000).toStdString();
    }

    bool mainHasKeyboard()
    {
        const QRect focused = user.screen.focusedWindow();
        return focused.isValid() && main.contains(focused.center());
    }

    // The keys are the main window's again, and its shortcuts answer.
    void expectKeyboardBack(const char* after)
    {
        EXPECT_TRUE(run->waitUntil([&] { return mainHasKeyboard(); }, 20000))
            << "after " << after << ", the focus is on " << user.screen.focusedWindow().x() << ","
            << user.screen.focusedWindow().y() << " " << user.screen.focusedWindow().width() << "x"
            << user.screen.focusedWindow().height();
        user.keyboard.press("2", { QStringLiteral("Control_L") });
        EXPECT_TRUE(run->waitUntil([&] { return user.screen.titles().contains(QStringLiteral("History — Stridelog")); }, 20000))
            << "after " << after << ", Ctrl+2 did nothing: " << user.screen.titles().join(u'|').toStdString();
    }

    UserDesktop user;
    std::unique_ptr<ProgramRun> run;
    QRect main;
};

TEST_F(ProgramFocusReturnTest, AnAlertGivesTheKeyboardBackToItsWindow)
{
    // xdg-open with nothing behind it: Help's page cannot be opened.
    const QString bin = QDir(user.home.root()).filePath(QStringLiteral("fake-bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(QDir(bin).filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    ASSERT_TRUE(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = accessibleEnvironment(user.home);
    environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
    ASSERT_NO_FATAL_FAILURE(start(environment));

    user.keyboard.press("F1");
    QRect alert;
    ASSERT_TRUE(run->waitUntil([&] { return !(alert = otherWindow(user.screen, *run, main)).isEmpty(); }, kPatienceMs))
        << run->log().right(3000).toStdString();
    ASSERT_TRUE(run->waitUntil([&] { return user.screen.focusedWindow().intersects(alert); }, kPatienceMs))
        << "the alert never had the keys";
    // Over the window it came from.
    EXPECT_TRUE(main.contains(alert.center())) << "alert at " << alert.x() << "," << alert.y();

    user.keyboard.press("Return");
    ASSERT_TRUE(run->waitUntil([&] { return otherWindow(user.screen, *run, main).isEmpty(); }, kPatienceMs));
    expectKeyboardBack("the alert");
}

TEST_F(ProgramFocusReturnTest, WhatsNewGivesTheKeyboardBackToTheWindowItCameFrom)
{
    ASSERT_NO_FATAL_FAILURE(start(accessibleEnvironment(user.home)));
    const ScreenReaderView reader(run->processId());
    const auto press = [&](const ReadElement& e) {
        return reader.act(e, QStringLiteral("Press")) || reader.act(e, QStringLiteral("press"));
    };
    const auto find = [&](const std::function<bool(const ReadElement&)>& is) {
        std::optional<ReadElement> found;
        run->waitUntil([&] {
            for (const ReadElement& e : reader.tree())
                if (is(e))
                    return (found = e).has_value();
            return false;
        }, kPatienceMs);
        return found;
    };
    const auto roleNamed = [](const QString& role, const QString& name) {
        return [=](const ReadElement& e) { return e.role() == role && e.name() == name; };
    };
    const std::optional<ReadElement> settings = find(roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(press(*settings));
    const std::optional<ReadElement> updates = find(roleNamed(QStringLiteral("page tab"), QStringLiteral("Updates")));
    ASSERT_TRUE(updates);
    ASSERT_TRUE(press(*updates));
    // Updates' button that shows this version's notes.
    const std::optional<ReadElement> show = find([](const ReadElement& e) {
        return e.role() == QStringLiteral("push button")
            && (e.name() == QStringLiteral("Show…") || e.name().contains(QStringLiteral("What’s New")));
    });
    ASSERT_TRUE(show) << ScreenReaderView::describe(reader.tree()).toStdString();
    ASSERT_TRUE(mainHasKeyboard());
    ASSERT_TRUE(press(*show));
    QRect whatsNew;
    ASSERT_TRUE(run->waitUntil([&] { return !(whatsNew = otherWindow(user.screen, *run, main, 300)).isEmpty(); }, kPatienceMs))
        << run->log().right(3000).toStdString();
    ASSERT_TRUE(run->waitUntil([&] { return user.screen.focusedWindow().intersects(whatsNew); }, kPatienceMs))
        << "What's New never had the keys";
    // The window manager knows it for the main window's: it keeps it above
    // that one, and the task bar gives it no button of its own.
    EXPECT_EQ(user.screen.transientForOf(QStringLiteral("What’s New")), QStringLiteral("Settings — Stridelog"))
        << user.screen.titles().join(u'|').toStdString();

    // Its close button (the ×), in its own window.
    const std::optional<ReadElement> close = find([&](const ReadElement& e) {
        const QJsonArray box = e.raw.value(QStringLiteral("extents")).toArray();
        return e.role() == QStringLiteral("push button") && e.name() == QStringLiteral("Close") && box.size() == 4
            && whatsNew.contains(QPoint(box[0].toInt() + box[2].toInt() / 2, box[1].toInt() + box[3].toInt() / 2));
    });
    ASSERT_TRUE(close) << ScreenReaderView::describe(reader.tree()).toStdString();
    ASSERT_TRUE(press(*close));
    ASSERT_TRUE(run->waitUntil([&] { return otherWindow(user.screen, *run, main, 300).isEmpty(); }, kPatienceMs));
    expectKeyboardBack("What's New");
}

TEST_F(ProgramFocusReturnTest, SpaceOnTheStampSheetKeepsTheFocusOnIt)
{
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    // Counting since the first of the month: this month has its challenge,
    // and the year its stamp sheet.
    const QDate today = dayToRunOn();
    ASSERT_TRUE(seedStore(user.home, today, challengeOf(today), Mark::half));
    QProcessEnvironment environment = accessibleEnvironment(user.home);
    run = std::make_unique<ProgramRun>(environment, QStringList { QStringLiteral("stridelog://open?tab=challenges") });
    ASSERT_TRUE(run->waitForLog(QStringLiteral("launched"), kPatienceMs)) << run->log().toStdString();
    const std::optional<AccessibleElement> sections
        = waitFor(user.a11y, *run, [](const AccessibleElement& e) { return e.role == QLatin1String("page tab list"); });
    ASSERT_TRUE(sections) << AccessibleScreen::describe(user.a11y.elementsOf(run->processId())).toStdString();
    // The month segment is the second of two.
    const auto isStampButton = [](const QString& role, const QString& name) {
        return role == QLatin1String("push button") && name.startsWith(QLatin1String("Your "))
            && name.endsWith(QLatin1String(" stamp sheet"));
    };
    std::optional<AccessibleElement> stamp;
    ASSERT_TRUE(run->waitUntil([&] {
        clickAt(user.pointer, QRect(sections->extents.right() - sections->extents.width() / 4, sections->extents.center().y(), 1, 1));
        stamp = waitFor(user.a11y, *run, [&](const AccessibleElement& e) { return isStampButton(e.role, e.name); }, 5000);
        return stamp.has_value();
    }, kPatienceMs)) << AccessibleScreen::describe(user.a11y.elementsOf(run->processId())).toStdString();

    const ScreenReaderView reader(run->processId());
    std::optional<ReadElement> button;
    ASSERT_TRUE(run->waitUntil([&] {
        for (const ReadElement& e : reader.tree())
            if (isStampButton(e.role(), e.name()))
                return (button = e).has_value();
        return false;
    }, kPatienceMs));
    // Tab to it, as a keyboard user does.
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab) {
        user.keyboard.press("Tab");
        reached = run->waitUntil([&] {
            const std::optional<ReadElement> focus = reader.focused();
            return focus && isStampButton(focus->role(), focus->name());
        }, 1500);
    }
    ASSERT_TRUE(reached) << "no Tab reached the stamp sheet's button";

    user.keyboard.press("space");
    // The sheet opens (its button reads selected), and the focus stays.
    ASSERT_TRUE(run->waitUntil([&] {
        for (const ReadElement& e : reader.tree())
            if (isStampButton(e.role(), e.name()) && e.has(QStringLiteral("selected")))
                return true;
        return false;
    }, kPatienceMs)) << "Space opened no stamp sheet";
    std::optional<ReadElement> focus;
    // Read again after the rebuilt page has settled.
    EXPECT_TRUE(run->waitUntil([&] {
        focus = reader.focused();
        return focus && isStampButton(focus->role(), focus->name());
    }, 10000)) << "the focus went to " << (focus ? focus->line().toStdString() : std::string("nothing"));
}

} // namespace
} // namespace stridelog::test::focusreturn
