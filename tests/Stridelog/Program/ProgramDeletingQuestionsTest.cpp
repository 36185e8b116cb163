// Every question of the real `stridelog` that deletes something, on a
// desktop with openbox, answered with a plain Return and then with Escape
// through XTest: neither deletes anything. The alerts are real message boxes
// (no alert log), the counts are read from the SQLite file after the quit,
// and every click and key the test made must be there.
#include "Program/ProgramUser.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace stridelog::test::deletingquestions {
namespace {

constexpr int kPatienceMs = 60000;

struct DeletingQuestion {
    const char* name;
    // The keys that pick the Settings pane in the tab bar (with or without
    // a Leaderboard tab).
    std::vector<const char*> pane;
    // The button that asks.
    QString asks;
    // The question's title.
    QString title;
};

const DeletingQuestion kQuestions[] = {
    { "EraseAllData", { "End", "Left", "Left" }, QStringLiteral("Erase All Data…"),
        QStringLiteral("Erase all data?") },
    { "DeleteKeyboardCounts", { "Home", "Right", "Right" }, QStringLiteral("Delete Keyboard Counts…"),
        QStringLiteral("Delete all keyboard counts?") },
};

const char* const kAnswers[] = { "Return", "Escape" };

TEST(ProgramDeletingQuestions, ReturnAndEscapeDeleteNothing)
{
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    AccessibleScreen& a11y = user.a11y;
    {
        // Keys are counted from the start, as the user agreed to earlier.
        QSettings settings(settingsFile(home), QSettings::IniFormat);
        settings.setValue(QStringLiteral("keyboardCountingEnabled"), true);
    }
    QProcessEnvironment environment = accessibleEnvironment(home);
    environment.remove(QStringLiteral("STRIDELOG_ALERT_LOG"));
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();

    // Every click and key made from here on, for the file at the end.
    int64_t clicks = 0;
    int64_t keys = 0;
    const auto press = [&](const char* key) {
        user.keyboard.press(key);
        ++keys;
        pace();
    };
    const auto describe = [&] { return AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString(); };
    const auto element = [&](const QString& name, int timeoutMs) {
        return waitFor(a11y, run, [name](const AccessibleElement& e) { return e.name == name && !e.extents.isEmpty(); },
            timeoutMs);
    };
    const auto gone = [&](const QString& name, int timeoutMs) {
        return run.waitUntil([&] {
            return !a11y.find(run.processId(), [name](const AccessibleElement& e) {
                return e.name == name && !e.extents.isEmpty();
            });
        }, timeoutMs);
    };
    const auto click = [&](const QString& name) {
        const std::optional<AccessibleElement> found = element(name, 20000);
        if (!found)
            return false;
        clickAt(user.pointer, found->extents);
        ++clicks;
        return true;
    };
    // Keys reach what has the keyboard focus; the window manager gives it to
    // a new window, though not always before the key comes: then the user
    // clicks the box's title first (no button there).
    const auto answer = [&](const QString& title, const char* key) {
        press(key);
        if (gone(title, 3000))
            return true;
        if (const std::optional<AccessibleElement> shown = element(title, 2000))
            focusTopLevelAt(shown->extents.center());
        press(key);
        return gone(title, 20000);
    };

    for (int i = 0; i < 3; ++i)
        press("Shift_L");
    ASSERT_TRUE(run.waitForLog(QStringLiteral(" %1 keys").arg(keys), 20000)) << "no keys counted\n"
                                                                             << run.log().toStdString();

    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(run.waitUntil([&] { return !user.tray.itemService().isEmpty(); }, kPatienceMs));
    const std::optional<int> settings
        = waitForMenuItem(run, bus, user.tray.itemService(), QStringLiteral("Settings…"), kPatienceMs);
    ASSERT_TRUE(settings) << run.log().toStdString();
    clickMenuItem(bus, user.tray.itemService(), *settings);

    for (const DeletingQuestion& question : kQuestions) {
        SCOPED_TRACE(question.name);
        // The tab bar takes the keys once clicked.
        const std::optional<AccessibleElement> tabs = waitFor(a11y, run, named(QStringLiteral("page tab list"),
            { QStringLiteral("Settings") }), 20000);
        ASSERT_TRUE(tabs) << "no tab bar\n" << describe();
        clickAt(user.pointer, tabs->extents);
        ++clicks;
        // A key goes where the keyboard focus is, and under load the click's
        // focus can come after a key sent at once: the user waits for it.
        ASSERT_TRUE(run.waitUntil([&] {
            return a11y.find(run.processId(), [](const AccessibleElement& e) {
                return e.role == QStringLiteral("page tab list") && e.focused;
            }).has_value();
        }, 20000)) << "the tab bar never took the keyboard focus\n" << describe();
        // The pane's heading, which names it: each key shows the next one.
        const auto heading = [&] {
            const std::optional<AccessibleElement> found = a11y.find(run.processId(), [](const AccessibleElement& e) {
                return e.role == QStringLiteral("heading") && e.name.startsWith(QStringLiteral("Settings, "));
            });
            return found ? found->name : QString();
        };
        for (const char* key : question.pane) {
            const QString before = heading();
            press(key);
            ASSERT_TRUE(run.waitUntil([&] { const QString now = heading(); return !now.isEmpty() && now != before; },
                20000)) << key << " did not move on from " << before.toStdString() << "\n" << describe();
        }
        for (const char* key : kAnswers) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(click(question.asks)) << describe();
            ASSERT_TRUE(element(question.title, 20000)) << "not asked\n" << describe();
            EXPECT_TRUE(answer(question.title, key)) << "the question stays";
            ASSERT_TRUE(run.isRunning()) << run.log().right(4000).toStdString();
            // Answered without deleting: the asking button is still there
            // and the pane shows no erase.
            EXPECT_TRUE(element(question.asks, 20000)) << describe();
            EXPECT_FALSE(a11y.find(run.processId(), [](const AccessibleElement& e) {
                return e.name.contains(QStringLiteral("All data erased"));
            })) << "erased";
        }
    }

    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().right(4000).toStdString();
    const StoredCounts stored = home.storedCounts();
    EXPECT_EQ(stored.clicks, clicks) << "clicks made " << clicks;
    EXPECT_EQ(stored.keyPresses, keys) << "keys pressed " << keys;
}

} // namespace
} // namespace stridelog::test::deletingquestions
