// Real crashes: the test program re-runs itself as a child that starts the
// kit with crash capture and then dies of a signal, an uncaught exception or
// a stack overflow. The next start of the kit (another child, or this
// process) must find the record, hold the launch after repeated start-up
// crashes and queue the report when the user agreed to automatic sending.
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Crash/ORVCrashCaptureService.h"
#include "ORVCoreKit/Crash/ORVCrashHandler.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Crash/ORVStackCapture.h"
#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/Sanitizer.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QProcessEnvironment>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

using namespace orv;
using stridelog::test::TempDir;

namespace {

void crashOut(const QString& line)
{
    std::printf("OUT %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

ORVConfiguration childConfiguration(const QString& dir)
{
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk_test"));
    c.storage = ORVStorageLocation::custom(dir + QStringLiteral("/root"));
    // Not an https address: the kit makes no transport, so queued reports
    // stay queued and no network work races the child's exit.
    c.environment = ORVEnvironment::custom(QUrl(QStringLiteral("http://127.0.0.1:9")));
    c.logging.captureStandardError = false;
    c.logging.mirrorToUnifiedLog = false;
    c.crashReporting.hangThreshold = std::nullopt;
    if (qEnvironmentVariable("ORV_CRASH_CONSENT") == QLatin1String("automatic"))
        c.consentDefaults.crashReports = ORVCrashConsent::automatic;
    return c;
}

ORVCoreDependencies childDependencies(const QString& dir)
{
    ORVCoreDependencies d;
    ORVBundle bundle;
    bundle.path = QCoreApplication::applicationDirPath();
    bundle.identifier = QStringLiteral("com.orvoworks.stridelog");
    bundle.name = QStringLiteral("Stridelog");
    bundle.shortVersion = QStringLiteral("1.0");
    bundle.build = qEnvironmentVariable("ORV_CRASH_BUILD", QStringLiteral("100"));
    d.hostBundle = bundle;
    d.firstDrainDelay = 3600;
    d.outboxTiming = ORVOutboxTiming { 3600, 3600 };
    ORVCrashCaptureSettings settings;
    settings.systemReportFolder = dir + QStringLiteral("/DiagnosticReports");
    d.components.crashCapture = ORVCrashCaptureService::factory(settings);
    return d;
}

// Deep enough to run off the end of the stack; the array keeps every frame
// large and the call is not a tail call.
// The limit is never reached; it only keeps the compiler from calling the
// recursion endless.
int recurse(int depth)
{
    volatile char pad[512];
    pad[depth % 512] = static_cast<char>(depth);
    if (depth == std::numeric_limits<int>::max())
        return 0;
    return recurse(depth + 1) + pad[0];
}

TEST(ORVCrashChild, Run)
{
    const QString role = qEnvironmentVariable("ORV_CRASH_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "only runs as a child of a crash test";
    const QString dir = qEnvironmentVariable("ORV_CRASH_DIR");
    auto core = ORVCore::make(childConfiguration(dir), childDependencies(dir));
    const bool held = core->launch();
    crashOut(QStringLiteral("held=%1").arg(held ? 1 : 0));

    if (role == QLatin1String("segv")) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (role == QLatin1String("late-library-segv")) {
        // Opened only now, long after the kit filled its image table.
        void* library = ::dlopen(ORV_LATE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto fault = library ? reinterpret_cast<int (*)(volatile int*)>(::dlsym(library, "orv_late_fault")) : nullptr;
        crashOut(QStringLiteral("opened=%1").arg(fault ? 1 : 0));
        if (fault)
            crashOut(QString::number(fault(nullptr)));
    } else if (role == QLatin1String("closed-segv")) {
        // What a clean exit does first: afterwards a fault writes nothing
        // but still ends the process under the previous action.
        crash_handler_close();
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (role == QLatin1String("abort")) {
        std::abort();
    } else if (role == QLatin1String("throw")) {
        throw std::runtime_error("disk full for user@example.com\nsecond line");
    } else if (role == QLatin1String("overflow")) {
        crashOut(QString::number(recurse(0)));
    } else if (role == QLatin1String("queue")) {
        const QString outbox = dir + QStringLiteral("/root/Outbox");
        const QString records = dir + QStringLiteral("/root/CrashGuard/crashes.json");
        const bool queued = stridelog::test::eventually(
            [&] {
                QFile f(records);
                return !QDir(outbox).entryList({ QStringLiteral("*.json") }, QDir::Files).isEmpty() && f.open(QIODevice::ReadOnly)
                    && f.readAll().contains("\"status\":\"sent\"");
            },
            std::chrono::seconds(30));
        crashOut(QStringLiteral("queued=%1").arg(queued ? 1 : 0));
    } else if (role == QLatin1String("quit")) {
        // What the application does at quit: the kit stops and is let go
        // before the process exits, its breadcrumbs ring with it.
        core->breadcrumbs().add(QStringLiteral("ui"), QStringLiteral("opened settings"));
        const std::optional<QString> file = core->breadcrumbs().file();
        const bool written = file && stridelog::test::eventually([&] { return QFileInfo::exists(*file); }, std::chrono::seconds(30));
        crashOut(QStringLiteral("breadcrumbs=%1").arg(written ? 1 : 0));
        core->stop();
        core.reset();
    }
    // "clean" and "queue" end normally: the exit hook removes the session.
}

struct Child {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = 0;
    qint64 pid = 0;
    QStringList lines;
};

class ORVCrashProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The children crash on purpose (bad access, abort, an uncaught
        // exception, a stack overflow) to exercise the kit's own signal
        // handlers. In the sanitizer build the undefined-behaviour checks
        // compiled into the child end it at the bad access itself, before
        // any signal (whatever the sanitizer's signal options), so the
        // kit's handlers never run. The plain build runs these.
        if (stridelog::test::kUnderAddressSanitizer)
            GTEST_SKIP() << "crashes on purpose through the kit's signal handlers, which AddressSanitizer replaces";
    }

    Child run(const QString& role, const QString& build = QStringLiteral("100"), bool automatic = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORV_CRASH_ROLE"), role);
        env.insert(QStringLiteral("ORV_CRASH_DIR"), temp.path());
        env.insert(QStringLiteral("ORV_CRASH_BUILD"), build);
        if (automatic)
            env.insert(QStringLiteral("ORV_CRASH_CONSENT"), QStringLiteral("automatic"));
        p.setProcessEnvironment(env);
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments({ QStringLiteral("--gtest_filter=ORVCrashChild.Run"), QStringLiteral("--gtest_catch_exceptions=0") });
        p.start();
        Child child;
        EXPECT_TRUE(p.waitForStarted(60000));
        child.pid = p.processId();
        EXPECT_TRUE(p.waitForFinished(120000)) << role.toStdString();
        child.status = p.exitStatus();
        child.exitCode = p.exitCode();
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("OUT ")))
                child.lines << line.mid(4);
        }
        lastSignalLog = readFile(root() + QStringLiteral("/CrashGuard/app-%1.signal").arg(child.pid));
        return child;
    }

    QString root() const { return temp.path() + QStringLiteral("/root"); }
    static QString readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QList<ORVCrashRecord> records() const
    {
        ORVStorage storage(ORVStorageLocation::custom(root()));
        return ORVCrashRecord::listFrom(storage.readJSON(QStringLiteral("CrashGuard/crashes.json")));
    }
    // The image of the crash's frames that is this very program.
    static void expectFrameInThisProgram(const ORVCrashRecord& record)
    {
        ASSERT_TRUE(record.stack && record.images);
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const std::optional<QString> uuid = ORVStackCapture::uuid(self);
        ASSERT_TRUE(uuid);
        bool found = false;
        for (const auto& thread : record.stack->threads) {
            for (const auto& frame : thread.frames)
                found = found || (record.images->at(frame.i).name == self && record.images->at(frame.i).uuid == *uuid);
        }
        EXPECT_TRUE(found) << "no frame in " << self.toStdString();
    }

    TempDir temp;
    QString lastSignalLog;
};

TEST_F(ORVCrashProcessTest, TwoStartupCrashesInARowHoldTheThirdLaunch)
{
    const Child first = run(QStringLiteral("segv"));
    EXPECT_EQ(first.status, QProcess::CrashExit);
    EXPECT_EQ(first.lines, QStringList { QStringLiteral("held=0") });
    // The handler's own record, as the dying process left it.
    EXPECT_TRUE(lastSignalLog.startsWith(QStringLiteral("ORVCRASH 1\nsignal %1\ncode ").arg(SIGSEGV))) << lastSignalLog.toStdString();
    EXPECT_TRUE(lastSignalLog.contains(QLatin1String("\naddress 0\n")));
    EXPECT_TRUE(lastSignalLog.endsWith(QLatin1String("END\n")));
    EXPECT_TRUE(lastSignalLog.contains(QLatin1String("\nF ")));

    const Child second = run(QStringLiteral("abort"));
    EXPECT_EQ(second.status, QProcess::CrashExit);
    EXPECT_EQ(second.lines, QStringList { QStringLiteral("held=0") });

    const Child third = run(QStringLiteral("clean"));
    EXPECT_EQ(third.status, QProcess::NormalExit);
    EXPECT_EQ(third.lines, QStringList { QStringLiteral("held=1") });

    const QList<ORVCrashRecord> found = records();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].signal, SIGSEGV);
    EXPECT_EQ(found[0].signalDescription(), QStringLiteral("SIGSEGV"));
    EXPECT_EQ(found[1].signal, SIGABRT);
    for (const ORVCrashRecord& r : found) {
        EXPECT_EQ(r.evidence, ORVCrashRecord::Evidence::signal);
        EXPECT_TRUE(r.startup);
        EXPECT_EQ(r.build, QStringLiteral("100"));
        EXPECT_TRUE(r.crashedAt.has_value());
        EXPECT_TRUE(r.handlerLog && r.handlerLog->contains(QLatin1String("ORVCRASH 1")));
        // Image lines carry the program's path as the loader names it, with
        // the home folder as "~": a build in the user's own clone under their
        // home must not put the home's path in a record that may be sent.
        EXPECT_TRUE(r.handlerLog
            && r.handlerLog->contains(QRegularExpression(QStringLiteral("\\nI \\d+ \\S+ (?:/|~/)\\S.*/")
                + QRegularExpression::escape(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) + QStringLiteral("\\n"))))
            << (r.handlerLog ? r.handlerLog->toStdString() : std::string());
        const QString home = ORVStorage::homeDirectory();
        if (home != QLatin1String("/") && QCoreApplication::applicationFilePath().startsWith(home + QLatin1Char('/'))) {
            EXPECT_FALSE(r.handlerLog && r.handlerLog->contains(home + QLatin1Char('/'))) << r.handlerLog->toStdString();
        }
        expectFrameInThisProgram(r);
    }
    // The segmentation fault's first frame is the faulting write itself.
    const auto& segv = found[0];
    ASSERT_FALSE(segv.stack->threads.isEmpty());
    EXPECT_EQ(segv.stack->threads[0].name, QStringLiteral("Crashed thread"));
    EXPECT_EQ(segv.images->at(segv.stack->threads[0].frames.value(0).i).name, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Frames in the C library carry the names it exports.
    bool named = false;
    for (const auto& frame : found[1].stack->threads[0].frames)
        named = named || frame.s == QStringLiteral("abort");
    EXPECT_TRUE(named);

    // A held launch starts no session; a new build is not held.
    EXPECT_TRUE(QDir(root() + QStringLiteral("/CrashGuard")).entryList({ QStringLiteral("*.session") }).isEmpty());
    const Child fixed = run(QStringLiteral("clean"), QStringLiteral("101"));
    EXPECT_EQ(fixed.lines, QStringList { QStringLiteral("held=0") });
}

TEST_F(ORVCrashProcessTest, UncaughtExceptionAndStackOverflowLeaveReadableRecords)
{
    const Child thrower = run(QStringLiteral("throw"));
    EXPECT_EQ(thrower.status, QProcess::CrashExit);
    EXPECT_TRUE(lastSignalLog.startsWith(QLatin1String("EXCEPTION std::runtime_error\nREASON disk full for user@example.com second line\n")))
        << lastSignalLog.toStdString();
    EXPECT_TRUE(lastSignalLog.contains(QStringLiteral("ORVCRASH 1\nsignal %1\n").arg(SIGABRT)));

    const Child overflow = run(QStringLiteral("overflow"));
    EXPECT_EQ(overflow.status, QProcess::CrashExit);
    EXPECT_EQ(overflow.lines, QStringList { QStringLiteral("held=0") });
    EXPECT_TRUE(lastSignalLog.startsWith(QStringLiteral("ORVCRASH 1\nsignal %1\n").arg(SIGSEGV))) << lastSignalLog.toStdString();

    const Child after = run(QStringLiteral("clean"), QStringLiteral("200"));
    EXPECT_EQ(after.lines, QStringList { QStringLiteral("held=0") });

    const QList<ORVCrashRecord> found = records();
    ASSERT_EQ(found.size(), 2);
    const ORVCrashRecord& exception = found[0];
    EXPECT_EQ(exception.evidence, ORVCrashRecord::Evidence::exception);
    EXPECT_EQ(exception.exceptionName, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(exception.exceptionReason, QStringLiteral("disk full for user@example.com second line"));
    EXPECT_EQ(exception.signal, SIGABRT);
    ASSERT_TRUE(exception.stack);
    ASSERT_EQ(exception.stack->threads.size(), 2);
    EXPECT_EQ(exception.stack->threads[0].name, QStringLiteral("Last Exception Backtrace"));
    EXPECT_TRUE(exception.stack->threads[0].crashed);
    EXPECT_FALSE(exception.stack->threads[1].crashed);
    // The stored handler log is redacted; the parsed reason is not stored
    // redacted, but it is cut and flattened as the hook wrote it.
    ASSERT_TRUE(exception.handlerLog);
    EXPECT_FALSE(exception.handlerLog->contains(QLatin1String("user@example.com")));
    expectFrameInThisProgram(exception);

    const ORVCrashRecord& overflowed = found[1];
    EXPECT_EQ(overflowed.evidence, ORVCrashRecord::Evidence::signal);
    EXPECT_EQ(overflowed.signal, SIGSEGV);
    ASSERT_TRUE(overflowed.stack);
    EXPECT_EQ(overflowed.stack->threads[0].frames.size(), 128);
    expectFrameInThisProgram(overflowed);
}

// A crash inside a library opened after the kit started: the record keeps
// the frame's object, named by its file, instead of dropping the frame.
TEST_F(ORVCrashProcessTest, AFrameInALibraryOpenedLateKeepsItsImage)
{
    const Child child = run(QStringLiteral("late-library-segv"));
    ASSERT_TRUE(child.lines.contains(QStringLiteral("opened=1"))) << child.lines.join(u'|').toStdString();
    EXPECT_EQ(child.status, QProcess::CrashExit);
    const QStringList lines = lastSignalLog.split(QLatin1Char('\n'));
    ASSERT_TRUE(lines.contains(QStringLiteral("signal %1").arg(SIGSEGV))) << lastSignalLog.toStdString();
    // The innermost frame is the faulting instruction, in the late library.
    QString first;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("F ")) && first.isEmpty())
            first = line;
    const QString index = first.section(QLatin1Char(' '), 1, 1);
    ASSERT_NE(index, QStringLiteral("-1")) << "the frame lost its object: " << lastSignalLog.toStdString();
    const QString libraryName = QFileInfo(QStringLiteral(ORV_LATE_LIBRARY)).fileName();
    bool named = false;
    for (const QString& line : lines)
        named = named || (line.startsWith(QStringLiteral("I ") + index + QLatin1Char(' ')) && line.endsWith(QLatin1Char('/') + libraryName));
    EXPECT_TRUE(named) << "no image line for " << libraryName.toStdString() << " as " << index.toStdString() << ":\n"
                       << lastSignalLog.toStdString();
}

TEST_F(ORVCrashProcessTest, ClosedHandlerLeavesTheLogUntouchedAndTheRunIsAnUncleanExit)
{
    const Child crashed = run(QStringLiteral("closed-segv"));
    EXPECT_EQ(crashed.status, QProcess::CrashExit);
    EXPECT_EQ(crashed.exitCode, SIGSEGV);
    EXPECT_TRUE(lastSignalLog.isEmpty()) << lastSignalLog.toStdString();
    run(QStringLiteral("clean"), QStringLiteral("300"));
    const QList<ORVCrashRecord> found = records();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].evidence, ORVCrashRecord::Evidence::uncleanExit);
}

TEST_F(ORVCrashProcessTest, AQuitAfterTheKitStoppedLeavesNoFileOfTheRun)
{
    const Child quit = run(QStringLiteral("quit"));
    EXPECT_EQ(quit.status, QProcess::NormalExit);
    EXPECT_EQ(quit.lines, (QStringList { QStringLiteral("held=0"), QStringLiteral("breadcrumbs=1") }));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/Breadcrumbs/app-%1.json").arg(quit.pid)));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/CrashGuard/app-%1.session").arg(quit.pid)));

    // The next start finds a clean run: no record.
    const Child next = run(QStringLiteral("clean"));
    EXPECT_EQ(next.lines, QStringList { QStringLiteral("held=0") });
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(ORVCrashProcessTest, WithAutomaticConsentTheNextStartQueuesTheReport)
{
    const Child crashed = run(QStringLiteral("segv"), QStringLiteral("100"), true);
    EXPECT_EQ(crashed.status, QProcess::CrashExit);

    const Child next = run(QStringLiteral("queue"), QStringLiteral("100"), true);
    EXPECT_EQ(next.status, QProcess::NormalExit);
    EXPECT_EQ(next.lines, (QStringList { QStringLiteral("held=0"), QStringLiteral("queued=1") }));

    const QStringList entries = QDir(root() + QStringLiteral("/Outbox")).entryList({ QStringLiteral("*.json") }, QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    const std::optional<nlohmann::json> document = ORVJSON::parse(readFile(root() + QStringLiteral("/Outbox/") + entries[0]).toUtf8());
    ASSERT_TRUE(document);
    const ORVReport report = ORVOutbox::Entry::fromJSON(*document).report;
    EXPECT_EQ(report.kind, ORVReportKind::crash);
    ASSERT_TRUE(report.crash);
    ASSERT_EQ(report.crash->occurrences.size(), 1);
    EXPECT_EQ(report.crash->occurrences[0].signal, QStringLiteral("SIGSEGV"));
    EXPECT_TRUE(report.crash->occurrences[0].startup);
    EXPECT_TRUE(report.stack.has_value());
    bool handler = false;
    for (const auto& a : report.attachments)
        handler = handler || (a.name == QLatin1String("app-handler.txt") && a.type == ORVReport::Attachment::Kind::handler);
    EXPECT_TRUE(handler);

    const QList<ORVCrashRecord> found = records();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].status, ORVCrashRecord::Status::sent);
    EXPECT_EQ(found[0].countedInUsage, std::nullopt); // no usage telemetry in this build of the kit
}

} // namespace
