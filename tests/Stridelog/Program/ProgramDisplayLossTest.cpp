// The X server goes away under the running program (an X crash, a killed
// session, a log-out that only ends the server), alone or together with the
// session's SIGTERM: the program stores every click it counted and ends by
// itself, cleanly, without touching the display again.
#include "Program/PrivateDisplay.h"
#include "Program/ProgramRun.h"

#include "ORVCoreKit/LoopbackService.h"

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test {
namespace {

enum class Ending {
    serverAlone, // nothing else: the program notices by itself
    serverThenSigterm, // the server first, the session's SIGTERM right after
    sigtermWithServer, // SIGTERM, and the server ends at the same moment
};

struct DisplayLoss {
    const char* name;
    Ending ending;
    int serverSignal; // SIGKILL: the server crashed; SIGTERM: it was ended
};

class ProgramDisplayLossTest : public ::testing::TestWithParam<DisplayLoss> { };

// The sanitizer-built program on a busy machine takes longer than the usual
// bound to launch; a passing run waits only as long as the launch takes.
constexpr int kLaunchPatienceMs = 120000;

TEST_P(ProgramDisplayLossTest, EveryClickIsStoredAndTheProgramEndsCleanly)
{
    const DisplayLoss& loss = GetParam();
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    ProgramHome home;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"), kLaunchPatienceMs)) << run.log().toStdString();
    {
        // Closed before the server ends: Xlib would end this test on the loss.
        XTestPointer pointer(display.name());
        pointer.moveTo(200, 200);
        for (int click = 0; click < 5; ++click)
            pointer.click(1);
    }
    ASSERT_TRUE(run.waitForLog(QStringLiteral("today: 5 clicks"))) << run.log().toStdString();

    switch (loss.ending) {
    case Ending::serverAlone:
        display.signal(loss.serverSignal);
        break;
    case Ending::serverThenSigterm:
        display.signal(loss.serverSignal);
        run.signal(SIGTERM);
        break;
    case Ending::sigtermWithServer:
        run.signal(SIGTERM);
        display.signal(loss.serverSignal);
        break;
    }
    ASSERT_TRUE(display.waitForEnd());
    const std::optional<int> exit = run.waitForExit();
    ASSERT_TRUE(exit) << "the program kept running without its display\n" << run.log().toStdString();
    // -1: it ended by a signal (an abort on a corrupted heap, a crash).
    EXPECT_EQ(*exit, 0) << run.log().toStdString();
    EXPECT_EQ(home.storedCounts().clicks, 5) << run.log().toStdString();
    const QString log = run.log();
    EXPECT_FALSE(log.contains(QStringLiteral("Sanitizer")) || log.contains(QStringLiteral("runtime error")))
        << log.toStdString();
    EXPECT_TRUE(home.alerts().isEmpty());
    // Nothing asks Xlib for more once the display is gone, and the
    // program's own lines about the ending keep their category.
    EXPECT_FALSE(log.contains(QStringLiteral("would exceed buffer size"))) << log.toStdString();
    for (const char* line : { "the display went away: storing the counts and ending", "ended without the display" })
        EXPECT_TRUE(log.contains(QStringLiteral("com.orvoworks.stridelog.app: ") + QLatin1String(line)))
            << line << "\n" << log.toStdString();
    // One loss, told once: not once per connection it broke, not again as
    // a source that cannot start on it, not in the toolkit's words.
    EXPECT_LE(log.count(QStringLiteral("the connection to the display server was lost")), 1) << log.toStdString();
    for (const char* line : { "cannot be listened to", "The X11 connection broke", "display server went away" })
        EXPECT_FALSE(log.contains(QLatin1String(line))) << line << "\n" << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramDisplayLossTest,
    ::testing::Values(DisplayLoss { "ServerCrashes", Ending::serverAlone, SIGKILL },
        DisplayLoss { "ServerIsEnded", Ending::serverAlone, SIGTERM },
        DisplayLoss { "ServerCrashesThenSigterm", Ending::serverThenSigterm, SIGKILL },
        DisplayLoss { "SigtermAsTheServerCrashes", Ending::sigtermWithServer, SIGKILL },
        DisplayLoss { "SigtermAsTheServerIsEnded", Ending::sigtermWithServer, SIGTERM }),
    [](const ::testing::TestParamInfo<DisplayLoss>& info) { return std::string(info.param.name); });

// With the support kit on, a run that ended because its display went away
// ended on purpose: the crash guard's mark of the running process is gone,
// so the next start reports no crash for it.
TEST(ProgramDisplayLossTest, TheCrashGuardSeesAnIntendedEnd)
{
    orv::test::LoopbackService service;
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    ProgramHome home;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"), QStringLiteral("orv_pk_") + QString(32, u'a'));
    environment.insert(QStringLiteral("STRIDELOG_SUPPORT_URL"), service.baseURL().toString());
    environment.insert(QStringLiteral("STRIDELOG_ALLOW_LOOPBACK_HTTP"), QStringLiteral("1"));
    ProgramRun run(environment, {});
    const QString mark = QStringLiteral("-%1.session").arg(run.processId());
    const auto marked = [&home, &mark]() {
        for (const QString& file : home.files())
            if (file.contains(QStringLiteral("/CrashGuard/")) && file.endsWith(mark))
                return true;
        return false;
    };
    ASSERT_TRUE(run.waitUntil(marked, kLaunchPatienceMs)) << home.files().join(QLatin1Char('\n')).toStdString();

    display.signal(SIGKILL);
    ASSERT_TRUE(display.waitForEnd());
    EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    EXPECT_FALSE(marked()) << home.files().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace stridelog::test
