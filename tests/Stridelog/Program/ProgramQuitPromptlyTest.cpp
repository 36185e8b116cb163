// The quit ends the real `stridelog` promptly whatever it shows: SIGTERM,
// SIGINT and SIGHUP while a real alert box is up (no alert log) end the
// process within 2 s, with what was counted stored, and no window maps once
// the signal came: not the alert queued behind the one on screen either.
#include "Program/AccessibleScreen.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "TestSupport/Sanitizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace stridelog::test::quitpromptly {
namespace {

constexpr int kPatienceMs = 60000;

// What a state leaves on the way: the lock file held, say.
struct Held {
    int fd = -1;
    ~Held()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct AlertState {
    const char* name;
    // Prepares the home (and what it holds meanwhile); the environment to start with.
    std::function<QProcessEnvironment(ProgramHome& home, Held& held)> prepare;
    // Words of the sentence the alert on screen says.
    QString shown;
    // The engine counts behind the alert: input is given and must be stored.
    bool counts;
};

QProcessEnvironment withRealAlerts(QProcessEnvironment environment)
{
    environment.remove(QStringLiteral("STRIDELOG_ALERT_LOG"));
    // Its text is read as a screen reader reads it.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

const AlertState kStates[] = {
    { "DataFolderUnusable",
        [](ProgramHome& home, Held&) {
            const QString blocker = home.root() + QStringLiteral("/blocker");
            QFile file(blocker);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a folder");
            QProcessEnvironment environment = withRealAlerts(home.environment());
            environment.insert(QStringLiteral("XDG_DATA_HOME"), blocker);
            return environment;
        },
        QStringLiteral("can’t open its data folder"), false },
    { "CountingElsewhere",
        [](ProgramHome& home, Held& held) {
            // The store's lock held where nobody answers on this session's socket.
            QDir().mkpath(home.dataFolder());
            const QString lockPath = home.dataFolder() + QStringLiteral("/store.sqlite.lock");
            held.fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            EXPECT_GE(held.fd, 0);
            EXPECT_EQ(::flock(held.fd, LOCK_EX | LOCK_NB), 0);
            return withRealAlerts(home.environment());
        },
        QStringLiteral("already counting in another session"), false },
    { "RepairedWithAnotherAlertQueued",
        [](ProgramHome& home, Held&) {
            home.finishOnboarding();
            {
                ProgramRun first(home);
                EXPECT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
                first.signal(SIGTERM);
                EXPECT_EQ(first.waitForExit(), 0);
            }
            QFile file(home.databasePath());
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(4096, 'x'));
            file.close();
            // An earlier quit that could not store everything: told after the repair.
            QFile note(home.dataFolder() + QStringLiteral("/unsaved-at-quit.json"));
            EXPECT_TRUE(note.open(QIODevice::WriteOnly));
            note.write(R"({"distanceM":12.5,"clicks":3,"scrollM":0,"keyPresses":0,"at":1700000000})");
            return withRealAlerts(home.environment());
        },
        QStringLiteral("Your data"), true },
};

struct QuitSignal {
    const char* name;
    int number;
};

const QuitSignal kSignals[] = { { "SIGTERM", SIGTERM }, { "SIGINT", SIGINT }, { "SIGHUP", SIGHUP } };

// The last "today: N clicks" the program logged.
int64_t lastClicks(const QString& log)
{
    const qsizetype at = log.lastIndexOf(QStringLiteral("today: "));
    if (at < 0)
        return 0;
    const QString rest = log.mid(at + 7);
    return rest.left(rest.indexOf(QLatin1Char(' '))).toLongLong();
}

class ProgramQuitPromptly : public testing::TestWithParam<std::tuple<AlertState, QuitSignal>> { };

TEST_P(ProgramQuitPromptly, WhileAnAlertIsUp)
{
    const auto& [state, quit] = GetParam();
    ProgramHome home;
    Held held;
    const QProcessEnvironment environment = state.prepare(home, held);
    ASSERT_FALSE(testing::Test::HasFailure());
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    ScreenWindows screen;
    ProgramRun run(environment, {});
    // Up: saying its sentence, and mapped.
    ASSERT_TRUE(run.waitUntil([&] {
        return a11y.showsText(run.processId(), state.shown) && !screen.mappedWindowsOf(run.processId()).empty();
    }, kPatienceMs))
        << "no alert on screen\n" << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString()
        << "\n" << run.log().toStdString();

    int64_t clicks = 0;
    if (state.counts) {
        // Counted behind the alert, unanswered.
        XTestPointer pointer;
        pointer.moveTo(60, 60);
        for (int i = 0; i < 3; ++i)
            pointer.click(1);
        ASSERT_TRUE(run.waitUntil([&] { return lastClicks(run.log()) == 3; }, kPatienceMs)) << run.log().toStdString();
        clicks = 3;
    }

    const QStringList before = screen.titles();
    const size_t windowsBefore = screen.mappedWindowsOf(run.processId()).size();
    QElapsedTimer clock;
    run.signal(quit.number);
    clock.start();
    std::optional<int> exit;
    QStringList opened;
    size_t mostWindows = windowsBefore;
    while (!exit && clock.elapsed() < 20000) {
        exit = run.waitForExit(10);
        if (exit)
            break;
        // Every alert's title bar says the program's name: a new window is
        // one title more than before.
        const QStringList now = screen.titles();
        for (const QString& title : now)
            if (now.count(title) > before.count(title) && !opened.contains(title))
                opened.append(title);
        mostWindows = std::max(mostWindows, screen.mappedWindowsOf(run.processId()).size());
    }
    const qint64 took = clock.elapsed();
    std::printf("%s, %s: ended after %lld ms\n", state.name, quit.name, static_cast<long long>(took));
    ASSERT_TRUE(exit.has_value()) << "still running 20 s after " << quit.name << "\n" << run.log().toStdString();
    EXPECT_GE(*exit, 0) << "ended by a signal, not by its quit";
    // Two seconds for the plain build; the sanitized one runs every step
    // several times slower, its quit included.
    const qint64 budget = test::kUnderAddressSanitizer ? 6000 : 2000;
    EXPECT_LT(took, budget) << run.log().toStdString();
    EXPECT_TRUE(opened.isEmpty()) << "opened during the quit: " << opened.join(QStringLiteral(", ")).toStdString();
    EXPECT_LE(mostWindows, windowsBefore) << "a window mapped during the quit";
    if (state.counts) {
        EXPECT_EQ(home.storedCounts().clicks, clicks) << run.log().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStateAndSignal, ProgramQuitPromptly,
    testing::Combine(testing::ValuesIn(kStates), testing::ValuesIn(kSignals)),
    [](const testing::TestParamInfo<ProgramQuitPromptly::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// An X server that takes the connection and never answers: the session
// check waits on it for good. A SIGTERM then (the first moments of every
// start) ends the program as a quit, exit code 0, at once.
TEST(ProgramQuitPromptly, ASignalBeforeTheSessionIsFoundEndsAsAQuit)
{
    ProgramHome home;
    home.finishOnboarding();
    // A display number of our own, on an abstract socket (no file is made).
    const int display = 47000 + int(::getpid() % 2000);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(display);
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())), 0)
        << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 4), 0);

    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ProgramRun run(environment, {});
    // The session check has connected and waits for the server's answer.
    pollfd waiting { listener, POLLIN, 0 };
    ASSERT_EQ(::poll(&waiting, 1, 20000), 1) << "the program never asked the server";
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    run.signal(SIGTERM);
    const std::optional<int> exit = run.waitForExit(5000);
    ::close(connection);
    ::close(listener);
    ASSERT_TRUE(exit.has_value()) << "still running after SIGTERM\n" << run.log().toStdString();
    EXPECT_EQ(*exit, 0) << "ended by the signal, not as a quit\n" << run.log().toStdString();
}

} // namespace
} // namespace stridelog::test::quitpromptly
