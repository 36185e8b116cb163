// The real `stridelog` on a desktop with xdg-open but nothing behind it (a
// real process on the path that answers as xdg-utils does without a
// browser: "no method available", exit 3) and a session bus without a file
// manager: Help and Settings › Privacy & Data › Show Folder say in an alert
// what was not opened, with the address or the folder's place.
#include "Program/ProgramUser.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test::links {
namespace {

constexpr int kPatienceMs = 60000;

TEST(ProgramLinksTest, HelpAndShowFolderThatNothingOpensSaySo)
{
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    const QString bin = QDir(home.root()).filePath(QStringLiteral("fake-bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(QDir(bin).filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    ASSERT_TRUE(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = accessibleEnvironment(home);
    environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));

    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=today") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect main;
    ASSERT_TRUE(run.waitUntil([&] {
        main = largestWindowOf(user.screen, run);
        return main.width() >= 800;
    }, kPatienceMs)) << run.log().toStdString();

    const auto told = [&](const QString& title) {
        for (const QString& alert : home.alerts())
            if (alert.contains(title))
                return true;
        return false;
    };
    const std::optional<AccessibleElement> help
        = waitFor(user.a11y, run, named(QStringLiteral("menu item"), { QStringLiteral("Help") }));
    ASSERT_TRUE(help) << AccessibleScreen::describe(user.a11y.elementsOf(run.processId())).toStdString();
    // The Help menu's frame, once open (a click that only brings the window
    // forward opens nothing: the user clicks again).
    const auto openHelpMenu = [&]() {
        QRect menu;
        run.waitUntil([&] {
            clickAt(user.pointer, help->extents);
            return run.waitUntil([&] {
                for (const QRect& frame : user.screen.mappedWindowsOf(run.processId()))
                    if (frame != main && std::abs(frame.top() - help->extents.bottom()) <= 8)
                        menu = frame;
                return !menu.isEmpty();
            }, 5000);
        }, kPatienceMs);
        return menu;
    };

    // Help › Stridelog Help (the menu's first item, F1): the help page,
    // which nothing opens.
    QRect menu = openHelpMenu();
    ASSERT_FALSE(menu.isEmpty()) << "the Help menu did not open";
    clickAt(user.pointer, QRect(menu.left() + 8, menu.top() + 6, menu.width() - 16, 10));
    ASSERT_TRUE(run.waitUntil([&] { return told(QStringLiteral("Couldn’t open the page")); }, kPatienceMs))
        << home.alerts().join(u'\n').toStdString() << "\n" << run.log().right(3000).toStdString();
    // The launcher's own lines stay off the program's standard error; its
    // exit status is told in the program's words.
    EXPECT_FALSE(run.log().contains(QStringLiteral("no method available"))) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("xdg-open took no https address (exit 3: no program for it was found)")))
        << run.log().toStdString();

    // Help › About Stridelog, Privacy & Data, then Show Folder: no file
    // manager on the bus,
    // and the folder does not open either.
    menu = openHelpMenu();
    ASSERT_FALSE(menu.isEmpty()) << "the Help menu did not open";
    clickAt(user.pointer, QRect(menu.left() + 8, menu.bottom() - 16, menu.width() - 16, 10));
    const std::optional<AccessibleElement> privacy
        = waitFor(user.a11y, run, named(QStringLiteral("page tab"), { QStringLiteral("Privacy & Data") }));
    ASSERT_TRUE(privacy) << AccessibleScreen::describe(user.a11y.elementsOf(run.processId())).toStdString();
    clickAt(user.pointer, privacy->extents);
    const std::optional<AccessibleElement> showFolder
        = waitFor(user.a11y, run, named(QStringLiteral("push button"), { QStringLiteral("Show Folder") }));
    ASSERT_TRUE(showFolder) << AccessibleScreen::describe(user.a11y.elementsOf(run.processId())).toStdString();
    clickAt(user.pointer, showFolder->extents);
    ASSERT_TRUE(run.waitUntil([&] { return told(QStringLiteral("Couldn’t show the folder")); }, kPatienceMs))
        << home.alerts().join(u'\n').toStdString() << "\n" << run.log().right(3000).toStdString();
    bool named = false;
    for (const QString& alert : home.alerts())
        named = named || (alert.contains(QStringLiteral("Couldn’t show the folder")) && alert.contains(home.dataFolder()));
    EXPECT_TRUE(named) << home.alerts().join(u'\n').toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test::links
