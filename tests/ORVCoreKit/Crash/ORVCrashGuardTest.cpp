// The crash guard on fixture files: sessions, handler logs and breadcrumbs
// left by dead runs, records, state and the crash-loop rules. No handler is
// installed in this process (signal capture is off here; the real crashes
// run in child processes, see ORVCrashProcessTest).
#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Crash/ORVCrashGuard.h"
#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Core/ORVSystem.h"

#include "KitTestSupport.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace orv;
using stridelog::test::TempDir;

namespace {

// No process has this id (above the kernel's largest).
constexpr qint32 kDeadPid = 0x3ffffff0;

// Each test gets a fresh object of this class, and with it its own temporary folder, storage, log
// and clock. Tests lay down the files a dead run would leave, run a guard over them, then read the
// files back. The members are public because the loop cases below call record() from outside the
// class.
class ORVCrashGuardTest : public ::testing::Test {
public:
    // A new guard over the same storage, log and clock stands for another launch that finds the
    // files the last one left. The change function runs after the defaults are set, so a test can
    // override any of them.
    std::unique_ptr<ORVCrashGuard> guard(const QString& processID = QStringLiteral("app"), std::function<void(ORVCrashReportingOptions&)> change = {})
    {
        ORVCrashReportingOptions options;
        options.captureSignals = false;
        // A long wait, so that no run is marked stable behind a test's back; the test that needs
        // the mark calls markStable itself.
        options.stableAfter = 3600;
        if (change)
            change(options);
        ORVProcess process;
        process.id = processID;
        ORVBundle bundle;
        bundle.shortVersion = QStringLiteral("1.0");
        bundle.build = build;
        return std::make_unique<ORVCrashGuard>(storage, QList<ORVProcess> { process }, process, options, log, bundle, clock.clock());
    }
    // The file name carries process id and pid, so the dead run's file is app-1073741808.session.
    // The content goes through the guard's own Session::toJSON, which keeps the fixture in step
    // with the format the guard reads.
    void writeSession(const QString& processID, qint32 pid, Instant started, bool stable = false, const QString& sessionBuild = QStringLiteral("100"))
    {
        ORVCrashGuard::Session s { pid, started, QStringLiteral("1.0"), sessionBuild, stable };
        files::writeAtomically(storage->path(QStringLiteral("CrashGuard/%1-%2.session").arg(processID).arg(pid)), ORVJSON::encode(s.toJSON()));
    }
    // Takes raw bytes rather than JSON, so a test can also plant text that does not parse.
    void writeFile(const QString& relative, const QByteArray& bytes) { files::writeAtomically(storage->path(relative), bytes); }
    // Static, because the parameter values of the loop tests are built without a fixture object.
    // The run starts ten seconds before its crash is found, and crashedAt stays empty, so detected
    // is the only time given for the crash itself.
    static ORVCrashRecord record(const QString& id, Instant detected, bool startup = true, const QString& b = QStringLiteral("100"))
    {
        ORVCrashRecord r;
        r.id = id;
        r.process = QStringLiteral("app");
        r.pid = 1;
        r.started = detected - 10;
        r.detected = detected;
        r.version = QStringLiteral("1.0");
        r.build = b;
        r.startup = startup;
        r.evidence = ORVCrashRecord::Evidence::signal;
        return r;
    }
    void writeRecords(const QList<ORVCrashRecord>& records) { storage->write(ORVCrashRecord::listJSON(records), QStringLiteral("CrashGuard/crashes.json")); }
    // Reads the file itself instead of asking a guard, so the tests see what was really saved.
    QList<ORVCrashRecord> readRecords() { return ORVCrashRecord::listFrom(storage->readJSON(QStringLiteral("CrashGuard/crashes.json"))); }
    // The flush comes first so that lines still waiting in the log are in the file before it is
    // read. Callers take last() of the result, which needs at least one line.
    QStringList logLines()
    {
        log->flush();
        QFile f(storage->path(QStringLiteral("Logs/app.log")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList crashGuardFiles() { return QDir(storage->path(QStringLiteral("CrashGuard"))).entryList(QDir::Files); }

    // The root is prepared before the log opens in a folder beneath it. The name "app" given to
    // the log is what makes its file Logs/app.log, the one logLines() reads.
    void SetUp() override
    {
        ORVLogOptions options;
        options.captureStandardError = false;
        options.mirrorToUnifiedLog = false;
        storage->prepareRoot();
        log->open(storage->directory(QStringLiteral("Logs")), QStringLiteral("app"), options);
    }

    // Must stay declared before storage, whose initializer asks it for a path. Members are
    // destroyed in reverse order, so the log and the storage also go before the folder they write
    // to.
    TempDir temp;
    std::shared_ptr<ORVStorage> storage = std::make_shared<ORVStorage>(ORVStorageLocation::custom(temp.file(QStringLiteral("root"))));
    std::shared_ptr<ORVLog> log = ORVLog::create();
    std::shared_ptr<ORVBreadcrumbs> crumbs = std::make_shared<ORVBreadcrumbs>();
    // The same moment as kCrashNow below. The loop cases place their crashes relative to that
    // constant while the test passes clock.now(), so the two must change together.
    test::FakeClock clock { Instant::fromUnix(1772357400) };
    // Read when guard() runs. It equals the default build of writeSession() and record(); if they
    // differed, planted crashes would count as another build's.
    QString build = QStringLiteral("100");
};

TEST_F(ORVCrashGuardTest, DisabledOrUnguardedTouchesNoFile)
{
    auto disabled = guard(QStringLiteral("app"), [](ORVCrashReportingOptions& o) { o.enabled = false; });
    EXPECT_EQ(disabled->checkLaunch(crumbs).decision, ORVCrashGuard::LaunchDecision::proceed);
    // SetUp creates only the root and Logs, so a CrashGuard folder here could only have come from
    // the check.
    EXPECT_FALSE(QDir(storage->path(QStringLiteral("CrashGuard"))).exists());
}

TEST_F(ORVCrashGuardTest, FirstLaunchWritesEmptyRecordsStateAndItsSession)
{
    auto g = guard();
    const ORVCrashGuard::LaunchResult result = g->checkLaunch(crumbs);
    EXPECT_EQ(result.decision, ORVCrashGuard::LaunchDecision::proceed);
    EXPECT_FALSE(result.previousRunUnclean);
    // Both files are written even with nothing to store: an empty array for the records, an empty
    // object for the state.
    EXPECT_EQ(storage->readData(QStringLiteral("CrashGuard/crashes.json")), QByteArray("[]"));
    EXPECT_EQ(storage->readData(QStringLiteral("CrashGuard/app.state.json")), QByteArray("{}"));
    EXPECT_TRUE(crashGuardFiles().contains(QStringLiteral("app-%1.session").arg(::getpid())));
    EXPECT_TRUE(logLines().last().endsWith(QLatin1String("crash-guard: started cleanly"))) << logLines().last().toStdString();
    EXPECT_EQ(test::permissions(storage->path(QStringLiteral("CrashGuard"))), 0700);

    // The running process's own session is alive: a second check leaves it.
    EXPECT_FALSE(g->checkLaunch(crumbs).previousRunUnclean);
    // Had the second check taken its own session for a dead one, an unclean exit would be recorded
    // here.
    EXPECT_TRUE(readRecords().isEmpty());

    // Takes the path of the session file and leaves its mark in two places: the session itself,
    // and lastStable in the state of the process. The second is what later loop checks compare
    // crashes with.
    g->markStable(storage->path(QStringLiteral("CrashGuard/app-%1.session").arg(::getpid())));
    EXPECT_TRUE(g->sessions(QStringLiteral("app")).value(0).second.stable);
    EXPECT_EQ(g->state(QStringLiteral("app")).lastStable, clock.now());
}

TEST_F(ORVCrashGuardTest, DeadSessionWithoutHandlerLogIsAnUncleanExit)
{
    storage->directory(QStringLiteral("CrashGuard"));
    writeSession(QStringLiteral("app"), kDeadPid, Instant::fromUnix(1772357000.7));
    writeSession(QStringLiteral("helper"), kDeadPid, Instant::fromUnix(1772357000)); // another process's: left alone
    auto g = guard();
    EXPECT_TRUE(g->checkLaunch(crumbs).previousRunUnclean);
    const QList<ORVCrashRecord> records = readRecords();
    ASSERT_EQ(records.size(), 1);
    // The id joins process, pid and start time in whole seconds. The start of 1772357000.7 is cut
    // to 1772357000, not rounded up.
    EXPECT_EQ(records[0].id, QStringLiteral("app-%1-1772357000").arg(kDeadPid));
    EXPECT_EQ(records[0].evidence, ORVCrashRecord::Evidence::uncleanExit);
    EXPECT_FALSE(records[0].handlerLog);
    // Without a handler log nothing tells when the run died, so only the time it was found is
    // known: the launch, 400 seconds after the run started.
    EXPECT_FALSE(records[0].crashedAt);
    EXPECT_TRUE(records[0].startup);
    EXPECT_EQ(records[0].detected, clock.now());
    EXPECT_TRUE(logLines().last().endsWith(QLatin1String("crash-guard: the previous app run ended without exiting")));
    // The session is removed once it is recorded, so the next launch does not report the same run
    // again. The helper's file stays for the helper's own guard.
    EXPECT_FALSE(crashGuardFiles().contains(QStringLiteral("app-%1.session").arg(kDeadPid)));
    EXPECT_TRUE(crashGuardFiles().contains(QStringLiteral("helper-%1.session").arg(kDeadPid)));
}

TEST_F(ORVCrashGuardTest, HandlerLogAndBreadcrumbsOfTheDeadRunGoIntoTheRecordRedacted)
{
    storage->directory(QStringLiteral("CrashGuard"));
    writeSession(QStringLiteral("app"), kDeadPid, Instant::fromUnix(1772357000), true);
    // Two parts in one file: the exception's lines first, then the signal's, each with its own
    // frame and image line. The time line puts the crash 300 seconds after the start and 100
    // before this launch.
    writeFile(QStringLiteral("CrashGuard/app-%1.signal").arg(kDeadPid),
        "EXCEPTION std::logic_error\nREASON mail me at someone@example.com\nX 0 10\nI 0 00000000-0000-0000-0000-000000000000 /opt/app\n"
        "ORVCRASH 1\nsignal 6\ncode 0\naddress 0\ntime 1772357300\nF 0 20\nI 0 00000000-0000-0000-0000-000000000000 /opt/app\nEND\n");
    nlohmann::json crumbsJSON = nlohmann::json::array();
    crumbsJSON.push_back(ORVBreadcrumb::make(Instant::fromUnix(1772357100), QStringLiteral("ui"), ORVBreadcrumbLevel::info, QStringLiteral("opened"), {}).toJSON());
    writeFile(QStringLiteral("Breadcrumbs/app-%1.json").arg(kDeadPid), ORVJSON::encode(crumbsJSON));

    auto g = guard();
    g->checkLaunch(crumbs);
    const QList<ORVCrashRecord> records = readRecords();
    ASSERT_EQ(records.size(), 1);
    const ORVCrashRecord& r = records[0];
    EXPECT_EQ(r.evidence, ORVCrashRecord::Evidence::exception); // an exception and a signal: the exception wins
    EXPECT_EQ(r.signal, 6);
    // Taken from the log's time line, not from the launch that found it.
    EXPECT_EQ(r.crashedAt, Instant::fromUnix(1772357300));
    EXPECT_FALSE(r.startup); // it had been marked stable
    ASSERT_TRUE(r.handlerLog);
    // Only the address is replaced; the words around it survive.
    EXPECT_TRUE(r.handlerLog->contains(QLatin1String("mail me at (email)")));
    ASSERT_TRUE(r.breadcrumbs);
    EXPECT_EQ(r.breadcrumbs->size(), 1);
    ASSERT_TRUE(r.stack && r.images);
    EXPECT_EQ(r.images->value(0).name, QStringLiteral("app"));
    // The breadcrumbs and the handler log now live in the record, so their files are removed along
    // with the run's other leftovers.
    EXPECT_FALSE(QFile::exists(storage->path(QStringLiteral("Breadcrumbs/app-%1.json").arg(kDeadPid))));
    EXPECT_FALSE(crashGuardFiles().contains(QStringLiteral("app-%1.signal").arg(kDeadPid)));
}

TEST_F(ORVCrashGuardTest, DamagedFilesAreReadOrSkippedButNeverStopTheLaunch)
{
    storage->directory(QStringLiteral("CrashGuard"));
    // A run that died while writing its record: cut mid-line, with bytes that are not UTF-8.
    writeSession(QStringLiteral("app"), kDeadPid, Instant::fromUnix(1772357000));
    writeFile(QStringLiteral("CrashGuard/app-%1.signal").arg(kDeadPid), QByteArray("ORVCRASH 1\nsignal 11\ncode 1\naddress 0\ntime 17723\xff\xfe", 46));
    // A session file that is not one, and one missing a key: skipped, left in place.
    writeFile(QStringLiteral("CrashGuard/app-7.session"), "{\"pid\":7,");
    // This one parses, but lacks the stable mark, the fifth value writeSession() stores.
    writeFile(QStringLiteral("CrashGuard/app-8.session"), "{\"pid\":8,\"started\":\"2026-01-01T00:00:00Z\",\"version\":\"1\",\"build\":\"1\"}");
    // A records file that is not an array of records, a state that is garbage.
    writeFile(QStringLiteral("CrashGuard/crashes.json"), "{\"id\":1}");
    writeFile(QStringLiteral("CrashGuard/app.state.json"), "[[[");

    auto g = guard();
    const ORVCrashGuard::LaunchResult result = g->checkLaunch(crumbs);
    EXPECT_EQ(result.decision, ORVCrashGuard::LaunchDecision::proceed);
    EXPECT_TRUE(result.previousRunUnclean);
    const QList<ORVCrashRecord> records = g->records();
    // The damaged records file counts as an empty list, so the one record is the run that died
    // above. A single crash is no loop, which is why the launch proceeds.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].evidence, ORVCrashRecord::Evidence::signal);
    // The lines before the cut are still used: the signal number is read, while the stack stays
    // empty because the file has no frame line.
    EXPECT_EQ(records[0].signal, 11);
    EXPECT_FALSE(records[0].stack);
    EXPECT_TRUE(crashGuardFiles().contains(QStringLiteral("app-7.session")));
    EXPECT_TRUE(crashGuardFiles().contains(QStringLiteral("app-8.session")));
}

TEST_F(ORVCrashGuardTest, SessionOfAReusedPidIsDeadAndALiveOneIsLeftAlone)
{
    auto g = guard();
    // Process 1 is always there, which gives a live pid whose real start time can be compared with
    // made-up ones.
    const std::optional<Instant> initStart = ORVSystem::processStartTime(1);
    ASSERT_TRUE(initStart);
    // A pid alone does not prove that a session is alive; its start must also lie less than five
    // seconds from that of the process now holding the pid. 4.9 seconds apart is the same run, 5
    // is another one.
    EXPECT_TRUE(g->isAlive({ 1, *initStart + 4.9, QString(), QString(), false }));
    EXPECT_FALSE(g->isAlive({ 1, *initStart + 5, QString(), QString(), false }));
    // The start time fits here, so it is the absent process that decides.
    EXPECT_FALSE(g->isAlive({ kDeadPid, *initStart, QString(), QString(), false }));
    // The pid is this very process, but the session began a minute before it did, so it belongs to
    // an earlier holder of the number.
    EXPECT_FALSE(g->isAlive({ ::getpid(), ORVSystem::currentProcessStartTime() - 60, QString(), QString(), false }));
}

// A run that has ended but whose parent has not collected it yet still has
// a process record; it has exited all the same.
TEST_F(ORVCrashGuardTest, SessionOfAnEndedButUncollectedProcessIsDead)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips exit handlers and the flushing of buffers copied from the parent; a plain return
    // would let the child carry on running the tests.
    if (child == 0)
        ::_exit(0);
    // Right after the fork the child may still be running and would rightly count as alive. In
    // /proc the state letter follows the command name in parentheses, and Z means ended but not
    // collected.
    ASSERT_TRUE(stridelog::test::eventually([&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
    }));
    // The child's true start time, so a mismatch of times cannot be why the session counts as
    // dead.
    const std::optional<Instant> started = ORVSystem::processStartTime(child);
    ASSERT_TRUE(started);
    EXPECT_FALSE(guard()->isAlive({ child, *started, QString(), QString(), false }));
    // The child is collected only after the check; done earlier, its process record would be gone
    // and the case under test with it.
    int status = 0;
    ::waitpid(child, &status, 0);
}

struct LoopCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    QList<ORVCrashRecord> records;
    ORVCrashGuardState state;
    bool held;
};

class ORVCrashLoopTest : public ORVCrashGuardTest, public ::testing::WithParamInterface<LoopCase> { };

TEST_P(ORVCrashLoopTest, LaunchDecision)
{
    storage->directory(QStringLiteral("CrashGuard"));
    writeRecords(GetParam().records);
    storage->write(GetParam().state.toJSON(), QStringLiteral("CrashGuard/app.state.json"));
    auto g = guard();
    // Calls the decision alone rather than checkLaunch, so the outcome rests on the planted
    // records and state, with no sessions involved.
    const ORVCrashGuard::LaunchResult result = g->evaluateLaunch(clock.now(), QStringLiteral("1.0"), QStringLiteral("100"));
    EXPECT_EQ(result.decision == ORVCrashGuard::LaunchDecision::hold, GetParam().held);
    // A hold must also be saved, not just returned, since later launches read it from the state
    // file.
    const std::optional<ORVCrashGuardState::Hold> hold = g->hold(QStringLiteral("app"));
    EXPECT_EQ(hold.has_value(), GetParam().held);
}

const Instant kCrashNow = Instant::fromUnix(1772357400);

ORVCrashGuardState stableAt(Instant t)
{
    ORVCrashGuardState s;
    s.lastStable = t;
    return s;
}

ORVCrashGuardState resetAt(Instant t)
{
    ORVCrashGuardState s;
    s.loopResetAt = t;
    return s;
}

// The first case is a loop: two startup crashes of this build, 100 and 5 seconds old. Each other
// case leaves fewer than two that count. A crash 900 seconds old is already outside the window,
// and one found exactly at the last stable mark no longer counts. With a reset 50 seconds ago,
// only the crash 5 seconds old remains.
INSTANTIATE_TEST_SUITE_P(Cases, ORVCrashLoopTest,
    ::testing::Values(LoopCase { "TwoRecentStartupCrashes", { ORVCrashGuardTest::record(QStringLiteral("a"), kCrashNow - 100), ORVCrashGuardTest::record(QStringLiteral("b"), kCrashNow - 5) }, {}, true },
        LoopCase { "OneIsNotALoop", { ORVCrashGuardTest::record(QStringLiteral("a"), kCrashNow - 5) }, {}, false },
        LoopCase { "OutsideTheWindow", { ORVCrashGuardTest::record(QStringLiteral("a"), kCrashNow - 900), ORVCrashGuardTest::record(QStringLiteral("b"), kCrashNow - 5) }, {}, false },
        LoopCase { "AnotherBuild", { ORVCrashGuardTest::record(QStringLiteral("a"), kCrashNow - 100, true, QStringLiteral("99")), ORVCrashGuardTest::record(QStringLiteral("b"), kCrashNow - 5) }, {}, false },
        LoopCase { "AfterTheStableMark", { ORVCrashGuardTest::record(QStringLiteral("a"), kCrashNow - 100, false), ORVCrashGuardTest::record(QStringLiteral("b"), kCrashNow - 5) }, {}, false },
        LoopCase { "BeforeTheLastStableRun", { ORVCrashGuardTest::record(QStringLiteral("a"), kCrashNow - 100), ORVCrashGuardTest::record(QStringLiteral("b"), kCrashNow - 5) }, stableAt(kCrashNow - 100), false },
        LoopCase { "BeforeTheLastRelease", { ORVCrashGuardTest::record(QStringLiteral("a"), kCrashNow - 100), ORVCrashGuardTest::record(QStringLiteral("b"), kCrashNow - 5) }, resetAt(kCrashNow - 50), false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVCrashGuardTest, HoldEndsAfterSixHoursOrForANewBuild)
{
    storage->directory(QStringLiteral("CrashGuard"));
    ORVCrashGuardState state;
    state.hold = ORVCrashGuardState::Hold { clock.now(), QStringLiteral("1.0"), QStringLiteral("100"), 2, std::nullopt };
    storage->write(state.toJSON(), QStringLiteral("CrashGuard/app.state.json"));
    auto g = guard();
    // The time is passed in and the clock stays put. Six hours are 21600 seconds: one second less
    // still holds, the full span releases.
    EXPECT_EQ(g->evaluateLaunch(clock.now() + 21599, QStringLiteral("1.0"), QStringLiteral("100")).decision, ORVCrashGuard::LaunchDecision::hold);
    const Instant later = clock.now() + 21600;
    EXPECT_EQ(g->evaluateLaunch(later, QStringLiteral("1.0"), QStringLiteral("100")).decision, ORVCrashGuard::LaunchDecision::proceed);
    // Ending a hold stores the moment as loopResetAt, so the crashes that caused it cannot start a
    // new one at once.
    EXPECT_EQ(g->state(QStringLiteral("app")).loopResetAt, later);

    // The release above changed the saved state, so the hold is put back. Only one second has
    // passed this time, which leaves the new version and build as the reason to proceed.
    storage->write(state.toJSON(), QStringLiteral("CrashGuard/app.state.json"));
    EXPECT_EQ(g->evaluateLaunch(clock.now() + 1, QStringLiteral("1.1"), QStringLiteral("101")).decision, ORVCrashGuard::LaunchDecision::proceed);

    // A held check starts no session and says why.
    storage->write(state.toJSON(), QStringLiteral("CrashGuard/app.state.json"));
    EXPECT_EQ(g->checkLaunch(crumbs).decision, ORVCrashGuard::LaunchDecision::hold);
    EXPECT_TRUE(logLines().last().endsWith(QLatin1String("crash-guard: app 1.0 (100) is on hold after repeated startup crashes")));
    // A session written here would look like an unclean exit to the next launch.
    EXPECT_TRUE(g->sessions(QStringLiteral("app")).isEmpty());
}

// Thirty days are 2,592,000 seconds, so "old" sits exactly on the limit and "young" one second
// inside it. "young" goes all the same, because fifty newer records fill the list. What is kept
// runs from oldest to newest.
TEST_F(ORVCrashGuardTest, PruneKeepsTheNewestFiftyWithinThirtyDays)
{
    QList<ORVCrashRecord> records;
    records << record(QStringLiteral("old"), kCrashNow - 2'592'000) << record(QStringLiteral("young"), kCrashNow - 2'591'999);
    for (int i = 0; i < 50; ++i)
        records << record(QStringLiteral("r%1").arg(i), kCrashNow - 100 + i);
    const QList<ORVCrashRecord> kept = ORVCrashGuard::prune(records, kCrashNow);
    ASSERT_EQ(kept.size(), 50);
    EXPECT_EQ(kept.first().id, QStringLiteral("r0"));
    EXPECT_EQ(kept.last().id, QStringLiteral("r49"));
}

TEST_F(ORVCrashGuardTest, ReporterOpensOnEveryHeldLaunchOfTheAppOnlyOtherwiseOncePerTenMinutes)
{
    // Each process has its own state file, so the app's openings do not use up the helper's. The
    // clock runs on through both rounds.
    for (const QString& id : { QStringLiteral("app"), QStringLiteral("helper") }) {
        auto g = guard(id);
        EXPECT_FALSE(g->claimReporterOpening()) << "no hold";
        ORVCrashGuardState state;
        state.hold = ORVCrashGuardState::Hold { clock.now(), QStringLiteral("1.0"), QStringLiteral("100"), 2, std::nullopt };
        storage->write(state.toJSON(), QStringLiteral("CrashGuard/%1.state.json").arg(id));
        EXPECT_TRUE(g->claimReporterOpening());
        clock.advance(600);
        // Exactly 600 seconds after the last opening the helper is still refused; it needs more
        // than that. The app has no such wait while it is held.
        EXPECT_EQ(g->claimReporterOpening(), id == QLatin1String("app")) << id.toStdString();
        clock.advance(1);
        // At 601 seconds the helper may open again, which also shows that the refused claim a
        // second ago did not restart the wait.
        EXPECT_TRUE(g->claimReporterOpening());
    }
}

TEST_F(ORVCrashGuardTest, RecoveryIsTakenOnceAndTrimmed)
{
    auto g = guard();
    g->saveRecovery(QStringLiteral("\n reset-settings \n"), QStringLiteral("app"));
    EXPECT_EQ(test::permissions(storage->path(QStringLiteral("CrashGuard/app.recovery"))), 0600);
    EXPECT_EQ(g->takeRecovery(), QStringLiteral("reset-settings"));
    // Taking the recovery uses it up, so the same action is not carried out again on a later
    // launch.
    EXPECT_EQ(g->takeRecovery(), std::nullopt);

    ORVCrashGuardState state;
    state.hold = ORVCrashGuardState::Hold { clock.now(), QStringLiteral("1.0"), QStringLiteral("100"), 2, std::nullopt };
    storage->write(state.toJSON(), QStringLiteral("CrashGuard/app.state.json"));
    // Moves the clock off the start of the hold, so the reset time checked below can only be the
    // time of the update.
    clock.advance(5);
    g->updateState(QStringLiteral("app"));
    EXPECT_FALSE(g->hold(QStringLiteral("app")));
    EXPECT_EQ(g->state(QStringLiteral("app")).loopResetAt, clock.now());
}

// With the program in bin/inner, the helper is found in bin/helpers, the folder beside it. The
// helpers folder inside bin/inner is there from the start but empty, and gives no result.
TEST_F(ORVCrashGuardTest, HelperProgramIsLookedForBesideTheProgramOnly)
{
    const QString folder = temp.file(QStringLiteral("bin/inner"));
    QDir().mkpath(folder + QStringLiteral("/helpers"));
    EXPECT_EQ(ORVCrashGuard::helperAppPath(QStringLiteral("reporter"), folder), std::nullopt);
    QDir().mkpath(temp.file(QStringLiteral("bin/helpers")));
    QFile helper(temp.file(QStringLiteral("bin/helpers/reporter")));
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    helper.close();
    EXPECT_EQ(ORVCrashGuard::helperAppPath(QStringLiteral("reporter"), folder), helper.fileName());
    // This path leads to the file that was just found, yet it is refused: the name must be a bare
    // one, with no way to step into other folders.
    EXPECT_EQ(ORVCrashGuard::helperAppPath(QStringLiteral("../helpers/reporter"), folder), std::nullopt);
}

} // namespace
