/*
 * Builds a crash guard and a reporting front over a storage root in a temporary folder, all on one
 * fake clock. Construction runs in a fixed order: loopback HTTP is allowed, the service is started
 * if wanted, the context is made, then the guard on the context's storage and log, then the front
 * on both. Tests put records in and read them back through the guard, while a hold is written
 * straight to the state file.
 */
#include "ReporterFixture.h"

#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include <QDir>

#include <nlohmann/json.hpp>

namespace orv::test {

ReporterFixture::ReporterFixture(QList<ORVCrashRecoveryOption> options, bool withService)
{
    ORVTransport::setAllowsLoopbackHTTPForTesting(true);
    if (withService)
        service = std::make_unique<LoopbackService>();
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk_test"));
    c.storage = ORVStorageLocation::custom(temp.file(QStringLiteral("root")));
    c.logging.captureStandardError = false;
    c.logging.mirrorToUnifiedLog = false;
    ORVProcess app;
    app.id = QStringLiteral("app");
    app.displayName = QStringLiteral("Atlas");
    app.executableName = QStringLiteral("atlas");
    ORVProcess helper;
    helper.id = QStringLiteral("helper");
    helper.displayName = QStringLiteral("Atlas Helper");
    helper.executableName = QStringLiteral("atlas-helper");
    c.processes = { app, helper };
    c.crashReporting.recoveryOptions = options;
    context = makeContext(c, temp.file(QStringLiteral("root")), clock.clock(),
        service ? std::optional<QUrl>(service->baseURL()) : std::nullopt);
    guard = std::make_shared<ORVCrashGuard>(context->storage(), c.processes, app, c.crashReporting, context->log(), ORVBundle {}, clock.clock());
    front = std::make_unique<ORVCrashReporting>(guard, *context);
    QDir().mkpath(temp.file(QStringLiteral("DiagnosticReports")));
    front->setSystemReportFolder(temp.file(QStringLiteral("DiagnosticReports")));
    // A wait moves the fake clock on by its full length and returns at once, so delays cost no
    // real time.
    front->setPause([this](double seconds) -> QCoro::Task<> {
        clock.advance(seconds);
        co_return;
    });
    // Relaunching is the host's business; here nothing starts.
    front->setLauncher([](const ORVProcess&) { });
}

// The setting is shared by the whole process, so fixtures must not overlap: the first to end turns
// it off for the other.
ReporterFixture::~ReporterFixture()
{
    ORVTransport::setAllowsLoopbackHTTPForTesting(false);
}

// Only builds the record; store puts it in the file. With an age of 60 the crash lies 60 seconds
// back and the start 65.
ORVCrashRecord ReporterFixture::record(const QString& id, double ageSeconds, const QString& process)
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
    r.evidence = ORVCrashRecord::Evidence::signal;
    r.signal = 11;
    r.handlerLog = QStringLiteral("ORVCRASH 1\nsignal 11\n");
    return r;
}

// Replaces the whole list, so earlier records are gone.
void ReporterFixture::store(const QList<ORVCrashRecord>& records)
{
    guard->updateRecords([&](QList<ORVCrashRecord>& all) { all = records; });
}

// Starts from a default state, so whatever the process's state file held before is overwritten.
void ReporterFixture::hold(const QString& process, qint64 crashes)
{
    ORVCrashGuardState state;
    state.hold = ORVCrashGuardState::Hold { clock.now(), QStringLiteral("1.0"), QStringLiteral("100"), crashes, std::nullopt };
    context->storage()->write(state.toJSON(), QStringLiteral("CrashGuard/%1.state.json").arg(process));
}

QList<ORVCrashRecord> ReporterFixture::records() const
{
    QList<ORVCrashRecord> all;
    // Reads by way of an update that copies the list out and leaves it unchanged.
    guard->updateRecords([&](QList<ORVCrashRecord>& stored) { all = stored; });
    return all;
}

} // namespace orv::test
