// What the `stridelog` program writes to the user's journal when nothing
// asks for more: information and above, not a debug line per live snapshot,
// nor the internal names of what it leaves off or routes.
// (With QT_LOGGING_RULES switching debug on, as the other program tests do,
// the snapshot lines come back: they wait for them.)
#include "Program/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test {
namespace {

TEST(ProgramLog, ByDefaultNoDebugLinesReachTheJournal)
{
    ProgramHome home;
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    environment.remove(QStringLiteral("QT_LOGGING_CONF"));
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();

    XTestPointer pointer;
    pointer.moveTo(240, 240);
    for (int click = 0; click < 3; ++click)
        pointer.click(1);
    // The counts reach the file with the engine's periodic write, long after
    // the snapshots that showed them were published.
    ASSERT_TRUE(run.waitUntil([&] { return home.storedCounts().clicks == 3; }, 90'000)) << run.log().toStdString();
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();

    const QString log = run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("launched"))) << "information lines stay";
    // A build without an update feed or key, or without a support key, and
    // the routes of each click are the program's own business: a user
    // starting it from a terminal reads none of their internal names.
    EXPECT_FALSE(log.contains(QStringLiteral("updater inert"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("ORV Core"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("route "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("today:"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("popover "))) << log.toStdString();
}

} // namespace
} // namespace stridelog::test
