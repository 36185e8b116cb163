// The crash reporting front over a real records file, a fixture folder of
// system crash reports, the outbox and a loopback service.
#include "ORVCoreKit/Crash/ORVCrashReporting.h"

#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using stridelog::test::TempDir;
using Answer = test::LoopbackService::Answer;
using Status = ORVCrashRecord::Status;

namespace {

// Builds the front on a real storage root inside a temporary folder, with a fake clock and a fake
// pause. Tests put records in through the guard, call the front, then read the guard, the outbox
// or the storage to see what changed.
class ORVCrashReportingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static switch shared by the whole test program, which is why TearDown sets it back to
        // false.
        ORVTransport::setAllowsLoopbackHTTPForTesting(true);
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk_test"));
        c.storage = ORVStorageLocation::custom(temp.file(QStringLiteral("root")));
        c.logging.captureStandardError = false;
        c.logging.mirrorToUnifiedLog = false;
        ORVProcess app;
        app.id = QStringLiteral("app");
        app.executableName = QStringLiteral("Stridelog");
        ORVProcess helper;
        helper.id = QStringLiteral("helper");
        helper.executableName = QStringLiteral("StridelogHelper");
        // The guard knows both processes but runs as the app, so the helper stands for a process
        // other than the running one.
        c.processes = { app, helper };
        c.crashReporting.systemCrashReports = systemReports;
        context = std::make_unique<ORVCoreContext>(c, ORVBundle {}, clock.clock());
        // The root is prepared before the guard and the front are built on the same storage.
        context->storage()->prepareRoot();
        guard = std::make_shared<ORVCrashGuard>(context->storage(), c.processes, app, c.crashReporting, context->log(), ORVBundle {}, clock.clock());
        front = std::make_unique<ORVCrashReporting>(guard, *context);
        QDir().mkpath(reports());
        front->setSystemReportFolder(reports());
        // Replaces real waiting. Each pause is counted, moves the fake clock by the requested
        // seconds and finishes at once, so waits take no real time. The hook runs after the clock
        // has moved and can make a file appear in the middle of a wait.
        front->setPause([this](double seconds) -> QCoro::Task<> {
            ++pauses;
            clock.advance(seconds);
            if (onPause)
                onPause(pauses);
            co_return;
        });
    }
    void TearDown() override { ORVTransport::setAllowsLoopbackHTTPForTesting(false); }

    QString reports() const { return temp.file(QStringLiteral("DiagnosticReports")); }
    // Times are taken from the fake clock at the moment of the call: an age of 100 gives a crash
    // and detection 100 seconds ago and a start 105 seconds ago. Only signal evidence gets a
    // signal number, so an unclean exit stays unconfirmed.
    ORVCrashRecord record(const QString& id, double ageSeconds, ORVCrashRecord::Evidence evidence = ORVCrashRecord::Evidence::signal,
        const QString& process = QStringLiteral("app"))
    {
        ORVCrashRecord r;
        r.id = id;
        r.process = process;
        r.pid = 10;
        r.started = clock.now() - ageSeconds - 5;
        r.detected = clock.now() - ageSeconds;
        r.crashedAt = clock.now() - ageSeconds;
        r.version = QStringLiteral("1.0");
        r.build = QStringLiteral("100");
        r.startup = true;
        r.evidence = evidence;
        if (evidence == ORVCrashRecord::Evidence::signal)
            r.signal = 11;
        return r;
    }
    // Replaces the whole stored list, so a second call in one test drops the records of the first.
    void store(const QList<ORVCrashRecord>& records) { guard->updateRecords([&](QList<ORVCrashRecord>& all) { all = records; }); }
    void hold(const QString& process)
    {
        // Writes the state file directly, as if an earlier run had left the hold. It starts at the
        // current fake time, inside the six hours a hold lasts.
        ORVCrashGuardState state;
        state.hold = ORVCrashGuardState::Hold { clock.now(), QStringLiteral("1.0"), QStringLiteral("100"), 2, std::nullopt };
        context->storage()->write(state.toJSON(), QStringLiteral("CrashGuard/%1.state.json").arg(process));
    }
    std::shared_ptr<ORVOutbox> makeOutbox()
    {
        // The transport function returns nothing and the delays are an hour long, so queued
        // entries stay on disk as files the tests can count.
        auto box = ORVOutbox::create(
            context->storage()->path(QStringLiteral("Outbox")), [] { return std::optional<ORVTransport>(); }, [](ORVReportKind) { return true; },
            context->log(), ORVTaskRunner::currentThread(), clock.clock(), [] { return 0.5; }, ORVOutboxTiming { 3600, 3600 });
        context->setOutbox(box);
        return box;
    }

    // Members are destroyed in reverse order, so the front, guard and context go before the clock
    // and the temporary folder they were built on. Keep that order when adding members.
    TempDir temp;
    // This is 2026-03-01 09:30:00 UTC. The timestamp inside the fixture system report is chosen to
    // match it, so change both together.
    test::FakeClock clock { Instant::fromUnix(1772357400) };
    bool systemReports = true;
    std::unique_ptr<ORVCoreContext> context;
    std::shared_ptr<ORVCrashGuard> guard;
    std::unique_ptr<ORVCrashReporting> front;
    int pauses = 0;
    std::function<void(int)> onPause;
};

TEST_F(ORVCrashReportingTest, NothingPendingGivesAnEmptyCollectionAndSilentSendingQueuesNothing)
{
    const ORVCrashCollection c = test::wait(front->collect(10));
    EXPECT_TRUE(c.isEmpty());
    // With neither records nor a hold to name a process, the collection falls back to the running
    // one.
    EXPECT_EQ(c.process(), QStringLiteral("app"));
    // The scan time is saved even when nothing was found. It equals the current fake time because
    // no pause moved the clock.
    EXPECT_EQ(ORVCrashGuard::Settings::from(context->storage()->readJSON(QStringLiteral("CrashGuard/settings.json"))).lastSystemReportScan, clock.now());
    auto box = makeOutbox();
    test::wait(front->sendPendingSilently());
    EXPECT_TRUE(box->entryFiles().isEmpty());
}

TEST_F(ORVCrashReportingTest, UnconfirmedExitsAreDismissedUnlessTheirProcessIsHeld)
{
    // Two unclean exits that differ in their process, plus one signal crash. Only the helper is
    // held, so "a" is dismissed, while "h" survives because of the hold and "s" because of its
    // signal.
    store({ record(QStringLiteral("a"), 100, ORVCrashRecord::Evidence::uncleanExit), record(QStringLiteral("h"), 90, ORVCrashRecord::Evidence::uncleanExit, QStringLiteral("helper")),
        record(QStringLiteral("s"), 80) });
    hold(QStringLiteral("helper"));
    const ORVCrashCollection c = test::wait(front->collect(10));
    ASSERT_EQ(c.records.size(), 2);
    EXPECT_EQ(c.records[0].id, QStringLiteral("h"));
    EXPECT_EQ(c.records[1].id, QStringLiteral("s"));
    ASSERT_TRUE(c.hold);
    // The held process names the collection, although "s" in the same collection belongs to the
    // app.
    EXPECT_EQ(c.process(), QStringLiteral("helper"));
    // Collecting also writes to the records file: the dismissal is stored, not just left out of
    // the result.
    EXPECT_EQ(guard->records()[0].status, Status::dismissed);

    // A crash loop always waits for the user.
    auto box = makeOutbox();
    test::wait(front->sendPendingSilently());
    EXPECT_TRUE(box->entryFiles().isEmpty());
}

TEST_F(ORVCrashReportingTest, YoungCrashWaitsForItsSystemReportThenCarriesItsRedactedText)
{
    store({ record(QStringLiteral("young"), 5) });
    // The report file appears during the third pause, so the collector has to look at the folder
    // again after waiting.
    onPause = [this](int n) {
        if (n != 3)
            return;
        QFile f(reports() + QStringLiteral("/Stridelog-2026.ips"));
        f.open(QIODevice::WriteOnly);
        // The crash is at 09:29:55 and this report is stamped 09:29:56, one second later. The
        // second line holds a reporter key that must not reach the collected text.
        f.write("{\"bug_type\":\"309\",\"timestamp\":\"2026-03-01 09:29:56.00 +0000\"}\n{\"crashReporterKey\":\"SECRET\"}\n");
    };
    const ORVCrashCollection c = test::wait(front->collect(10));
    // The wait ends as soon as the report is found and does not use up the limit of 10.
    EXPECT_EQ(pauses, 3);
    ASSERT_EQ(c.records.size(), 1);
    EXPECT_EQ(c.records[0].systemReport, QStringLiteral("Stridelog-2026.ips"));
    ASSERT_TRUE(c.systemReports.contains(QStringLiteral("Stridelog-2026.ips")));
    EXPECT_FALSE(c.systemReports.value(QStringLiteral("Stridelog-2026.ips")).contains(QLatin1String("SECRET")));

    const ORVReport report = front->makeReport(c, false);
    ASSERT_EQ(report.attachments.size(), 1);
    EXPECT_EQ(report.attachments[0].type, ORVReport::Attachment::Kind::crashReport);
}

TEST_F(ORVCrashReportingTest, WaitingEndsAtTheLimitAndNeverStartsWithoutSystemReports)
{
    store({ record(QStringLiteral("young"), 5) });
    // No report ever appears here. The record is still returned once the limit of 10 is used up,
    // after ten pauses.
    EXPECT_EQ(test::wait(front->collect(10)).records.size(), 1);
    EXPECT_EQ(pauses, 10);

    // Resets the count so the last check sees only the second collection.
    pauses = 0;
    QDir(reports()).removeRecursively(); // this system keeps no such folder
    store({ record(QStringLiteral("young2"), 5) });
    EXPECT_EQ(test::wait(front->collect(10)).records.value(0).id, QStringLiteral("young2"));
    EXPECT_EQ(pauses, 0);
}

TEST_F(ORVCrashReportingTest, ReportKeepsTheNewestFiveAttachmentsTwentyOccurrencesAndATrimmedNote)
{
    QList<ORVCrashRecord> records;
    for (int i = 0; i < 7; ++i) {
        // Ages fall from 1000 to 994 seconds, so r0 is the oldest record and r6 the newest.
        ORVCrashRecord r = record(QStringLiteral("r%1").arg(i), 1000 - i);
        r.handlerLog = QStringLiteral("log %1").arg(i);
        records << r;
    }
    ORVCrashCollection c { records, std::nullopt, {} };
    ORVReport report = front->makeReport(c, false, QStringLiteral("  \n") + QString(6000, QLatin1Char('n')) + QStringLiteral(" \n"), QStringLiteral("  "));
    EXPECT_EQ(report.kind, ORVReportKind::crash);
    ASSERT_EQ(report.crash->occurrences.size(), 7);
    QStringList names;
    for (const auto& a : report.attachments)
        names << a.name;
    // Seven logs are cut to the five newest, r2 to r6, and numbered from 1 in the order kept. That
    // is why the first attachment holds "log 2".
    EXPECT_EQ(names, (QStringList { QStringLiteral("app-handler-1.txt"), QStringLiteral("app-handler-2.txt"), QStringLiteral("app-handler-3.txt"),
                         QStringLiteral("app-handler-4.txt"), QStringLiteral("app-handler-5.txt") }));
    EXPECT_EQ(report.attachments[0].content, QStringLiteral("log 2"));
    // The blank edges are trimmed and the 6000 characters cut to 5000. An email made only of
    // spaces counts as none.
    EXPECT_EQ(report.message->size(), 5000);
    EXPECT_FALSE(report.email);
    // The report takes its time from the newest crash, not the first.
    EXPECT_EQ(report.occurredAt, records.last().crashedAt);
    EXPECT_FALSE(report.crash->loop);

    const ORVCrashCollection single { { records[0] }, std::nullopt, {} };
    // A lone attachment gets no number in its name.
    EXPECT_EQ(front->makeReport(single, false).attachments.value(0).name, QStringLiteral("app-handler.txt"));
    EXPECT_FALSE(front->makeReport(single, false, QStringLiteral(" \n ")).message);

    // Adds r7 to r24 for 25 records in total. The report keeps 20 occurrences, and the last is
    // still the newest, r24.
    for (int i = 7; i < 25; ++i)
        records << record(QStringLiteral("r%1").arg(i), 1000 - i);
    c.records = records;
    report = front->makeReport(c, false);
    ASSERT_EQ(report.crash->occurrences.size(), 20);
    EXPECT_EQ(report.crash->occurrences.last().time, *records.last().crashedAt);
}

// The handler log goes out as the record keeps it (already redacted when
// the guard read it), image paths and all.
TEST_F(ORVCrashReportingTest, HandlerAttachmentIsTheLogAsStored)
{
    ORVCrashRecord r = record(QStringLiteral("paths"), 100);
    // The image lines cover a path with a space, a system library path and a bare file name.
    // Comparing the whole text catches a change to any of them.
    r.handlerLog = QStringLiteral("ORVCRASH 1\nsignal 11\nF 0 1f\nI 0 0a1b2c3d-0000-1111-2222-333344445555 /home/USER/Apps/Strid elog/stridelog\n"
                                  "I 1 0a1b2c3d-0000-1111-2222-333344445556 /usr/lib/x86_64-linux-gnu/libc.so.6\n"
                                  "I 2 0a1b2c3d-0000-1111-2222-333344445557 libplain.so\nREASON at ~\nEND\n");
    const ORVReport report = front->makeReport(ORVCrashCollection { { r }, std::nullopt, {} }, false);
    ASSERT_EQ(report.attachments.size(), 1);
    EXPECT_EQ(report.attachments[0].content, *r.handlerLog);
}

TEST_F(ORVCrashReportingTest, DirectSendMarksRecordsSentOnlyWithAReceipt)
{
    const QList<ORVCrashRecord> records { record(QStringLiteral("a"), 100), record(QStringLiteral("b"), 50) };
    store(records);
    const ORVReport report = front->makeReport({ records, std::nullopt, {} }, false);
    // There is no transport yet, so sending must throw. Reaching the line after the call is itself
    // a failure, because a normal return would mean success.
    try {
        test::wait(front->send(report, records));
        ADD_FAILURE() << "sent without a transport";
    } catch (const ORVTransportError& e) {
        EXPECT_EQ(e.kind(), ORVTransportError::Kind::notAllowed);
    }
    // A failed send leaves both records pending, so they can be sent again.
    EXPECT_EQ(front->pendingRecords().size(), 2);

    test::LoopbackService service;
    context->setTransport(ORVTransport(service.baseURL(), QStringLiteral("stridelog"), QStringLiteral("pk"), QStringLiteral("c")));
    // A 200 status is not enough: the body has no receipt id, so the send fails and the records
    // stay pending.
    service.enqueue(Answer::json(200, R"({"unexpected":true})"));
    try {
        test::wait(front->send(report, records));
        ADD_FAILURE() << "an answer that is not a receipt counted as sent";
    } catch (const ORVTransportError& e) {
        EXPECT_EQ(e.kind(), ORVTransportError::Kind::unreadableAnswer);
    }
    EXPECT_EQ(front->pendingRecords().size(), 2);

    service.enqueue(Answer::json(201, R"({"id":"rcpt-7"})"));
    // The report covers both records, but only the first is passed here. The list given to the
    // call decides which records are marked, so "b" stays pending.
    EXPECT_EQ(test::wait(front->send(report, { records[0] })).id, QStringLiteral("rcpt-7"));
    EXPECT_EQ(service.requests().back().path, QByteArray("/v1/reports"));
    const QList<ORVCrashRecord> after = guard->records();
    EXPECT_EQ(after[0].status, Status::sent);
    EXPECT_EQ(after[0].reportID, QStringLiteral("rcpt-7"));
    EXPECT_EQ(after[1].status, Status::pending);

    // Dismissing never turns a sent record back.
    front->dismiss(records);
    EXPECT_EQ(guard->records()[0].status, Status::sent);
    EXPECT_EQ(guard->records()[1].status, Status::dismissed);
}

TEST_F(ORVCrashReportingTest, SilentSendingQueuesOneReportPerProcess)
{
    // Three crashes from two processes: "a" and "b" share one report for the app and "h" gets its
    // own, which makes two outbox files.
    store({ record(QStringLiteral("a"), 100), record(QStringLiteral("h"), 90, ORVCrashRecord::Evidence::signal, QStringLiteral("helper")),
        record(QStringLiteral("b"), 80) });
    auto box = makeOutbox();
    test::wait(front->sendPendingSilently());
    EXPECT_EQ(box->entryFiles().size(), 2);
    for (const ORVCrashRecord& r : guard->records()) {
        EXPECT_EQ(r.status, Status::sent);
        // Here sent means handed to the outbox. No service has answered, so there is no receipt id
        // to store.
        EXPECT_FALSE(r.reportID);
    }
}

TEST_F(ORVCrashReportingTest, ConsentSwitchAndRecovery)
{
    context->consent()->setCrashReports(ORVCrashConsent::never);
    EXPECT_FALSE(front->sendsAutomatically());
    // Switching automatic sending off returns the consent to asking, even when it was set to never
    // before.
    front->setSendsAutomatically(false);
    EXPECT_EQ(context->consent()->state().crashReports, ORVCrashConsent::ask);
    front->setSendsAutomatically(true);
    EXPECT_TRUE(front->sendsAutomatically());

    QStringList launched;
    front->setLauncher([&](const ORVProcess& p) { launched << p.id; });
    front->recover(QStringLiteral("app")); // the running process never relaunches itself
    // An id that is not among the configured processes is ignored and launches nothing.
    front->recover(QStringLiteral("unknown"));
    EXPECT_TRUE(launched.isEmpty());
    hold(QStringLiteral("helper"));
    // Recovering another process does three things: it clears the hold, leaves the option in a
    // recovery file for that process and starts it through the launcher.
    front->applyRecovery(ORVCrashRecovery::withOption(QStringLiteral("safe-mode")), QStringLiteral("helper"));
    EXPECT_EQ(launched, QStringList { QStringLiteral("helper") });
    EXPECT_FALSE(guard->hold(QStringLiteral("helper")));
    EXPECT_EQ(context->storage()->readData(QStringLiteral("CrashGuard/helper.recovery")), QByteArray("safe-mode"));

    QStringList relaunched;
    context->setRelaunchHandler([&](const QString& p) { relaunched << p; });
    // The running process goes through the relaunch handler instead of the launcher.
    front->applyRecovery(ORVCrashRecovery::tryAgain(), QStringLiteral("app"));
    EXPECT_EQ(relaunched, QStringList { QStringLiteral("app") });
    front->applyRecovery(ORVCrashRecovery::stayStopped(), QStringLiteral("app"));
    // Staying stopped must not call the handler again, so the count remains at the one relaunch
    // from trying again.
    EXPECT_EQ(relaunched.size(), 1);
}

} // namespace
