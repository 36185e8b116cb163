// A quit signal at any moment of a start ends the real `stridelog` with exit
// code 0 and the clicks it counted stored, on a desktop with openbox and a
// tray host: a first start (no settings yet, the welcome tour opens and the
// application becomes active while its launch still runs) and a returning
// start, each quit at a table of moments. A store that does not answer (the
// database's write lock held by another program) holds the quit up by the
// quit's one deadline, not by each of its waits in turn.
#include "Program/ProgramUser.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>

namespace stridelog::test::quitmoments {
namespace {

constexpr int kPatienceMs = 60000;

// The program has taken SIGTERM over (held back or caught), read from its
// /proc status: from then on a quit signal is the program's to answer, so
// the moments count from there. Before it (the dynamic loader) any program
// ends by the signal's default action.
bool holdsQuitSignal(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    constexpr unsigned long long term = 1ULL << (SIGTERM - 1);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigBlk:") && !line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const unsigned long long mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        if (ok && (mask & term))
            return true;
    }
    return false;
}

// The last "today: N clicks" the program logged.
int64_t lastClicks(const QString& log)
{
    const qsizetype at = log.lastIndexOf(QStringLiteral("today: "));
    if (at < 0)
        return 0;
    const QString rest = log.mid(at + 7);
    return rest.left(rest.indexOf(QLatin1Char(' '))).toLongLong();
}

// A desktop as a user has it, for one program run: openbox and a tray host
// (so that no hint about a missing icon opens), the pointer through XTest.
struct QuitDesktop {
    explicit QuitDesktop(bool returning)
        : desktop(home, PanelDesktop::Parts::windowManagerOnly)
        , tray(QDBusConnection::sessionBus())
    {
        if (returning)
            home.finishOnboarding();
    }
    QString problem() const
    {
        if (!desktop.isUp())
            return desktop.problem();
        if (!tray.isRegistered())
            return QStringLiteral("needs a session bus");
        return {};
    }

    ProgramHome home;
    PanelDesktop desktop;
    TrayWatcherOnBus tray;
    ScreenWindows screen;
    XTestPointer pointer;
};

struct Start {
    const char* name;
    bool returning;
};

const Start kStarts[] = { { "FirstStart", false }, { "ReturningStart", true } };
// Milliseconds after the program took SIGTERM over. A first start opens its
// tour, and becomes active, about a quarter of a second in on a quiet
// machine, while the launch still checks the store.
const int kMoments[] = { 0, 50, 100, 175, 250, 350, 500, 800 };
constexpr int kClicks = 3;

class ProgramQuitMoments : public testing::TestWithParam<std::tuple<Start, int>> { };

TEST_P(ProgramQuitMoments, EndsWithExitZeroAndTheCountedClicksStored)
{
    const auto& [start, moment] = GetParam();
    QuitDesktop user(start.returning);
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    const QRect screen = user.screen.screen();
    // Clicks on the bare desktop, where no window of the program opens.
    user.pointer.moveTo(screen.left() + 4, screen.bottom() - 4);

    ProgramRun run(user.home);
    ASSERT_TRUE(run.waitUntil([&] { return holdsQuitSignal(run.processId()); }, kPatienceMs))
        << "the program never took SIGTERM over\n" << run.log().toStdString();
    QElapsedTimer since;
    since.start();
    // Clicks once the program counts, if it does before the moment: they
    // must be in the file after the quit.
    int made = 0;
    const auto counting = [&] { return run.log().contains(QStringLiteral("launch: counting")); };
    run.waitUntil([&] { return since.elapsed() >= moment || counting(); }, kPatienceMs);
    if (since.elapsed() < moment && counting()) {
        for (; made < kClicks; ++made)
            user.pointer.click(1);
    }
    run.waitUntil([&] { return since.elapsed() >= moment; }, kPatienceMs);
    QElapsedTimer quitting;
    quitting.start();
    run.signal(SIGTERM);
    const std::optional<int> exit = run.waitForExit(kPatienceMs);
    std::printf("%s, SIGTERM at %d ms after %d clicks: ended after %lld ms\n", start.name, moment, made,
        static_cast<long long>(quitting.elapsed()));
    ASSERT_TRUE(exit.has_value()) << "still running after SIGTERM\n" << run.log().toStdString();
    EXPECT_EQ(*exit, 0) << "SIGTERM at " << moment << " ms\n" << run.log().toStdString();
    EXPECT_EQ(user.home.storedCounts().clicks, made) << "SIGTERM at " << moment << " ms\n" << run.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryStartAndMoment, ProgramQuitMoments,
    testing::Combine(testing::ValuesIn(kStarts), testing::ValuesIn(kMoments)),
    [](const testing::TestParamInfo<ProgramQuitMoments::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) + "ms";
    });

// Another program holds the database's write lock: every write of the store
// waits out its busy time-out and fails, and its thread is busy with them
// when the quit comes. Taking the lock waits out a write of the program's
// own that may hold it at that moment (as one does, now and then, right
// after the launch).
class HeldWriteLock {
public:
    explicit HeldWriteLock(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, kPatienceMs);
        m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldWriteLock()
    {
        if (m_held)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool isHeld() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

TEST(ProgramQuitDeadline, AStoreThatDoesNotAnswerHoldsTheQuitUpByOneDeadline)
{
    QuitDesktop user(true);
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    const QRect screen = user.screen.screen();
    user.pointer.moveTo(screen.left() + 4, screen.bottom() - 4);
    ProgramRun run(user.home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launch: launched"), kPatienceMs)) << run.log().toStdString();

    HeldWriteLock lock(user.home.databasePath());
    ASSERT_TRUE(lock.isHeld());
    // Counted, and so unsaved: the quit has something to write.
    for (int i = 0; i < kClicks; ++i)
        user.pointer.click(1);
    ASSERT_TRUE(run.waitUntil([&] { return lastClicks(run.log()) == kClicks; }, kPatienceMs)) << run.log().toStdString();

    QElapsedTimer took;
    took.start();
    run.signal(SIGTERM);
    const std::optional<int> exit = run.waitForExit(kPatienceMs);
    const qint64 elapsed = took.elapsed();
    std::printf("the quit with a store that does not answer took %lld ms\n", static_cast<long long>(elapsed));
    ASSERT_TRUE(exit.has_value()) << run.log().toStdString();
    EXPECT_EQ(*exit, 0) << run.log().toStdString();
    // 2 s for the counts, 500 ms for the widgets: one deadline for both,
    // and for the store's close after them; up to a second for the
    // process's end (its toolkit's teardown, slower on a loaded machine):
    // less than the 3.5 s a close given a second of its own would take.
    EXPECT_LT(elapsed, 3500) << run.log().toStdString();
    // What could not be stored is told at the next start.
    EXPECT_TRUE(QFileInfo::exists(user.home.dataFolder() + QStringLiteral("/unsaved-at-quit.json")))
        << run.log().toStdString();
}

} // namespace
} // namespace stridelog::test::quitmoments
