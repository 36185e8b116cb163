// The programs in every session a user may start them from: a Wayland
// platform asked for, a Wayland-only session (a real weston), no display at
// all, a second start in the same session or another, no runtime folder, a
// link too long for the activation channel. Each case is told where the
// user looks and ends with an exit code that says what happened.
#include "Challenges/FakeNotificationService.h"
#include "Program/PrivateDisplay.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/WestonSession.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace stridelog::test {
namespace {

constexpr int noDisplayExit = 2;
constexpr int otherSessionExit = 3;
constexpr int linkRefusedExit = 4;
constexpr int notAnsweringExit = 5;

bool showsWindow(const QString& title)
{
    return ScreenWindows().titles().contains(title);
}

// The three programs a user or the application starts.
struct Program {
    const char* name;
    const char* path;
};
const Program programs[] = {
    { "stridelog", STRIDELOG_PROGRAM },
    { "stridelog-widgets", STRIDELOG_WIDGETS_PROGRAM },
    { "stridelog-crash-reporter", STRIDELOG_CRASH_REPORTER },
};

// How the session looks to a program started without X11.
enum class Session { waylandPlatformOnly, waylandCompositor, unreachableDisplay };
struct NoX11Case {
    const char* name;
    Session session;
    const char* said; // on standard error
};

class WithoutX11 : public ::testing::TestWithParam<std::tuple<Program, NoX11Case>> { };

TEST_P(WithoutX11, EachProgramSaysWhyAndExitsWithTwo)
{
    const auto& [program, c] = GetParam();
    ProgramHome home;
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    std::unique_ptr<WestonSession> weston;
    switch (c.session) {
    case Session::waylandPlatformOnly:
        break;
    case Session::waylandCompositor:
        weston = std::make_unique<WestonSession>(home.runtimeDir(), false);
        ASSERT_TRUE(weston->isRunning()) << weston->log().toStdString();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), weston->waylandDisplay());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        break;
    case Session::unreachableDisplay:
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":947"));
        break;
    }
    FakeNotificationService notifications(QDBusConnection::sessionBus());
    ASSERT_TRUE(notifications.start());

    ProgramRun run(environment, {}, QString::fromLatin1(program.path));
    // The notification service answers from this process meanwhile.
    ASSERT_TRUE(run.waitUntil([&] { return !run.isRunning(); }));
    EXPECT_EQ(run.waitForExit(), noDisplayExit) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QString::fromLatin1(c.said))) << run.log().toStdString();
    EXPECT_FALSE(run.log().contains(QStringLiteral("Reinstalling the application"))) << run.log().toStdString();
    EXPECT_TRUE(home.files().filter(QStringLiteral("store")).isEmpty());
    // Started from the desktop (no terminal reads standard error), the two
    // programs a user starts say it in a desktop notification too.
    if (c.session == Session::waylandCompositor && QByteArray(program.name) != "stridelog-crash-reporter") {
        ASSERT_EQ(notifications.shown.size(), 1u) << run.log().toStdString();
        EXPECT_TRUE(notifications.shown[0].summary.contains(QStringLiteral("Wayland session")));
        EXPECT_TRUE(notifications.shown[0].body.contains(QStringLiteral("X11 session")));
    }
    notifications.stop();
}

INSTANTIATE_TEST_SUITE_P(Table, WithoutX11,
    ::testing::Combine(::testing::ValuesIn(programs),
        ::testing::Values(NoX11Case { "WaylandPlatformNoDisplay", Session::waylandPlatformOnly, "no X11 display (DISPLAY is not set)" },
            NoX11Case { "WaylandOnlySession", Session::waylandCompositor, "this is a Wayland session (WAYLAND_DISPLAY is wayland-test-" },
            NoX11Case { "DisplayThatDoesNotAnswer", Session::unreachableDisplay, "DISPLAY is :947, which does not answer" })),
    [](const auto& info) {
        QString name = QString::fromLatin1(std::get<0>(info.param).name) + QString::fromLatin1(std::get<1>(info.param).name);
        name.remove(QLatin1Char('-'));
        return name.toStdString();
    });

// Asked for Qt's Wayland platform in an X11 session, the program counts on
// X11 all the same.
TEST(ProgramSessions, AWaylandPlatformAskedForStillRunsOnX11)
{
    ProgramHome home;
    home.finishOnboarding();
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    ProgramRun run(environment, {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

// A second start in the same session, of the same program or of a copy at
// another path, hands over at once: the running program shows its window.
TEST(ProgramSessions, ASecondStartInTheSameSessionShowsTheRunningProgramAtOnce)
{
    ProgramHome home;
    home.finishOnboarding();
    ProgramRun first(home);
    ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();

    QElapsedTimer clock;
    clock.start();
    ProgramRun second(home);
    ASSERT_TRUE(first.waitUntil([] { return showsWindow(QStringLiteral("Today — Stridelog")); }))
        << first.log().toStdString();
    const qint64 shownAfter = clock.elapsed();
    EXPECT_EQ(second.waitForExit(), 0) << second.log().toStdString();
    std::printf("second start to the running program's window: %lld ms\n", static_cast<long long>(shownAfter));
    EXPECT_LT(shownAfter, 5000);

    // A copy of the program elsewhere is the same program to the user.
    const QString copy = home.root() + QStringLiteral("/copy/stridelog");
    QDir().mkpath(home.root() + QStringLiteral("/copy"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STRIDELOG_PROGRAM), copy));
    ProgramRun fromCopy(home.environment(), { QStringLiteral("stridelog://open?tab=history") }, copy);
    EXPECT_EQ(fromCopy.waitForExit(10000), 0) << fromCopy.log().toStdString();
    EXPECT_TRUE(first.waitUntil([] { return showsWindow(QStringLiteral("History — Stridelog")); }))
        << first.log().toStdString();
    EXPECT_TRUE(home.alerts().isEmpty());
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0);
}

// A start in another session of the same user (another X display) is told
// that the other session counts, and the running program shows nothing
// there; so is a start that cannot reach the counting program at all (its
// session has other sockets) while the store's lock is held.
TEST(ProgramSessions, AStartInAnotherSessionIsToldWhereCountingRuns)
{
    ProgramHome home;
    home.finishOnboarding();
    ProgramRun first(home);
    ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();

    PrivateDisplay otherSeat;
    ASSERT_TRUE(otherSeat.isRunning());
    QProcessEnvironment otherSession = home.environment();
    otherSession.insert(QStringLiteral("DISPLAY"), otherSeat.name());
    ProgramRun second(otherSession, { QStringLiteral("stridelog://open?tab=history") });
    EXPECT_EQ(second.waitForExit(10000), otherSessionExit) << second.log().toStdString();
    ASSERT_EQ(home.alerts().size(), 1);
    EXPECT_TRUE(home.alerts()[0].contains(QStringLiteral("Stridelog is already counting in another session of yours.")))
        << home.alerts()[0].toStdString();
    EXPECT_FALSE(first.log().contains(QStringLiteral("route openMainWindow")));
    first.signal(SIGTERM);
    ASSERT_EQ(first.waitForExit(), 0);

    // The store's lock held where this start's socket reaches nobody.
    const QString lockPath = home.dataFolder() + QStringLiteral("/store.sqlite.lock");
    const int lock = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    ProgramRun third(home);
    EXPECT_EQ(third.waitForExit(10000), otherSessionExit) << third.log().toStdString();
    EXPECT_EQ(home.alerts().size(), 2);
    ::close(lock);
}

// A running program that takes nothing on its socket (here it is stopped,
// as a hung one would be): a second start waits a few seconds at most, says
// that the program does not answer and ends with its own code, rather than
// waiting on or ending as if its link had been taken.
TEST(ProgramSessions, AStartThatTheRunningProgramDoesNotAnswerSaysSoAndEnds)
{
    ProgramHome home;
    home.finishOnboarding();
    ProgramRun first(home);
    ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
    first.signal(SIGSTOP);

    QElapsedTimer waited;
    waited.start();
    ProgramRun second(home, { QStringLiteral("stridelog://open?tab=history") });
    const std::optional<int> exit = second.waitForExit(30000);
    const qint64 tookMs = waited.elapsed();
    first.signal(SIGCONT);
    RecordProperty("secondStartMs", static_cast<int>(tookMs));
    EXPECT_EQ(exit, notAnsweringExit) << second.log().toStdString();
    EXPECT_LT(tookMs, 15000);
    ASSERT_EQ(home.alerts().size(), 1);
    EXPECT_TRUE(home.alerts()[0].contains(QStringLiteral("Stridelog is already running but doesn’t answer.")))
        << home.alerts()[0].toStdString();

    first.signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0);
}

// Without XDG_RUNTIME_DIR the program makes a private folder of its own for
// its sockets (said once), and a second start still reaches it.
TEST(ProgramSessions, WithoutARuntimeFolderASecondStartStillHandsOver)
{
    ProgramHome home;
    home.finishOnboarding();
    const QString temporary = home.root() + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    ProgramRun first(environment, {});
    ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
    ProgramRun second(environment, { QStringLiteral("stridelog://open?tab=history") });
    EXPECT_EQ(second.waitForExit(30000), 0) << second.log().toStdString();
    EXPECT_TRUE(first.waitForLog(QStringLiteral("route openMainWindow(history)"))) << first.log().toStdString();
    const QString folder = temporary + QStringLiteral("/stridelog-runtime-%1").arg(::getuid());
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);
    EXPECT_EQ(first.countInLog(QStringLiteral("XDG_RUNTIME_DIR is not set")), 1) << first.log().toStdString();
    EXPECT_EQ(first.countInLog(QStringLiteral("QStandardPaths")), 0) << first.log().toStdString();
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0);
}

// A link too long for the activation channel is refused at once on the
// sending side; the running program opens Today, as for a link it does not
// know.
TEST(ProgramSessions, ALinkTooLongIsRefusedAtOnceAndTodayOpens)
{
    ProgramHome home;
    home.finishOnboarding();
    ProgramRun first(home);
    ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
    // "At once": no slower than a second start that hands over a link that
    // fits, by less than one wait for an answer (two seconds) would add. Both
    // are timed here, so a loaded machine slows both.
    QElapsedTimer clock;
    clock.start();
    ProgramRun plain(home, { QStringLiteral("stridelog://open?tab=history") });
    EXPECT_EQ(plain.waitForExit(30000), 0) << plain.log().toStdString();
    const qint64 plainMs = clock.elapsed();
    ASSERT_TRUE(first.waitForLog(QStringLiteral("route openMainWindow(history)"))) << first.log().toStdString();
    clock.restart();
    ProgramRun second(home, { QStringLiteral("stridelog://open?tab=history&x=") + QString(5000, QLatin1Char('a')) });
    EXPECT_EQ(second.waitForExit(30000), linkRefusedExit) << second.log().toStdString();
    EXPECT_LT(clock.elapsed(), plainMs + 2000);
    EXPECT_TRUE(second.log().contains(QStringLiteral("too long"))) << second.log().toStdString();
    EXPECT_TRUE(first.waitForLog(QStringLiteral("route openMainWindow(today)"))) << first.log().toStdString();
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test
