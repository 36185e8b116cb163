/*
 * Carries crashes from the stored records into a report and acts on the choice made for a stopped
 * process. collect brings the pending records up to date, waits a while for system reports and
 * returns a collection; makeReport turns it into a report, which send posts and
 * sendPendingSilently queues, one per process. The records in the crash guard are the shared
 * state: callers hold copies, so changes go through updateRecords and find their records by id.
 * makeReport relies on records running from oldest to newest, because it describes the crash
 * through records.last().
 */
#include "ORVCoreKit/Crash/ORVCrashReporting.h"

#include "ORVCoreKit/Crash/ORVCrashHandlerLog.h"

#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Crash/ORVSystemCrashReports.h"
#include "ORVCoreKit/Storage/ORVText.h"
#include "ORVCoreKit/Reports/ORVTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <qcoro/qcorotimer.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace orv {

namespace {

// Oldest first, so that last() is the newest crash. The stable sort keeps the stored order for
// equal times.
void sortByCrashTime(QList<ORVCrashRecord>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const ORVCrashRecord& a, const ORVCrashRecord& b) { return a.crashTime() < b.crashTime(); });
}

std::optional<QString> trimmedText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QSet<QString> idsOf(const QList<ORVCrashRecord>& records)
{
    QSet<QString> ids;
    for (const ORVCrashRecord& r : records)
        ids.insert(r.id);
    return ids;
}

} // namespace

// A hold outranks the records, and "app" is the answer when there is neither. makeReport asks the
// newest record first and comes here only without records.
QString ORVCrashCollection::process() const
{
    if (hold)
        return hold->first;
    if (!records.isEmpty())
        return records.last().process;
    return QStringLiteral("app");
}

ORVCrashReporting::ORVCrashReporting(std::shared_ptr<ORVCrashGuard> crashGuard, ORVCoreContext& core, QObject* parent)
    : QObject(parent)
    , crashGuard_(std::move(crashGuard))
    , core_(core)
    , reportFolder_(ORVSystemCrashReports::folder())
{
    setObjectName(crashesFoundNotification());
    pause_ = [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(static_cast<qint64>(seconds * 1000)));
    };
    launcher_ = [](const ORVProcess& process) {
        // Another program of the product lives beside this one.
        if (isRunningTests() || process.executableName.isEmpty() || process.executableName.contains(QLatin1Char('/')))
            return;
        // The name is looked up in the application folder itself, which is why one with a slash
        // was turned away above. The program is started detached, so it goes on after this one
        // ends.
        const QFileInfo program(QDir(QCoreApplication::applicationDirPath()).filePath(process.executableName));
        if (program.isFile() && program.isExecutable())
            QProcess::startDetached(program.absoluteFilePath(), {});
    };
}

const QList<ORVProcess>& ORVCrashReporting::processes() const
{
    return crashGuard_->processes();
}

QList<ORVCrashRecoveryOption> ORVCrashReporting::recoveryOptions() const
{
    return core_.configuration().crashReporting.recoveryOptions;
}

const ORVBundle& ORVCrashReporting::hostBundle() const
{
    return core_.hostBundle();
}

std::optional<Instant> ORVCrashReporting::scanMark() const
{
    return ORVCrashGuard::Settings::from(crashGuard_->storage().readJSON(QStringLiteral("CrashGuard/settings.json"))).lastSystemReportScan;
}

void ORVCrashReporting::storeScanMark(Instant start) const
{
    // A fresh Settings with just the mark is written over the stored file, so a further field in
    // Settings would go back to its default here.
    ORVCrashGuard::Settings settings;
    settings.lastSystemReportScan = start;
    crashGuard_->storage().write(settings.toJSON(), QStringLiteral("CrashGuard/settings.json"));
}

// One round of collect: scans, attaches what was found, rebuilds pending and reads new texts. The
// result says whether another round could still bring something. texts grows over the rounds,
// while pending starts afresh.
bool ORVCrashReporting::refreshPending(Instant since, const QSet<QString>& guarded, QMap<QString, QString>& texts, QList<ORVCrashRecord>& pending)
{
    const Instant now = crashGuard_->clock()();
    const bool systemReports = crashGuard_->options().systemCrashReports;
    QList<ORVSystemCrashReport> reports;
    if (systemReports)
        reports = ORVSystemCrashReports::scan(processes(), since - kScanOverlap, reportFolder_);
    QList<ORVCrashRecord> current;
    crashGuard_->updateRecords([&](QList<ORVCrashRecord>& records) {
        ORVSystemCrashReports::attach(reports, records, guarded, now);
        current = records;
    });
    pending.clear();
    for (const ORVCrashRecord& r : current) {
        if (r.status == ORVCrashRecord::Status::pending)
            pending.append(r);
    }
    for (const ORVSystemCrashReport& report : reports) {
        const bool named = std::any_of(pending.cbegin(), pending.cend(), [&](const ORVCrashRecord& r) { return r.systemReport == report.name; });
        // The scan starts kScanOverlap before since, so a report can turn up in several rounds;
        // its text is read once, and just when a pending record names it. A failed read stores
        // nothing, which leaves it open to another try.
        if (named && !texts.contains(report.name)) {
            if (const std::optional<QString> text = report.text(kSystemReportBytes))
                texts.insert(report.name, *text);
        }
    }
    sortByCrashTime(pending);
    // Waiting makes sense only where the system writes such reports: with
    // no report folder nothing will ever show up.
    if (!systemReports || !QFileInfo(reportFolder_).isDir())
        return false;
    // A crash without a system report is worth waiting for while it is young: at 130 seconds, one
    // from 100 counts if kYoungCrash is above 30.
    return std::any_of(pending.cbegin(), pending.cend(), [&](const ORVCrashRecord& r) { return !r.systemReport && now - r.crashTime() < kYoungCrash; });
}

QCoro::Task<ORVCrashCollection> ORVCrashReporting::collect(double limit)
{
    crashGuard_->collectAllSessions();
    const ORVClock clock = crashGuard_->clock();
    const Instant start = clock();
    const Instant since = scanMark().value_or(start - kFirstScanLookback);
    QSet<QString> guarded;
    for (const ORVProcess& p : processes()) {
        if (p.guarded)
            guarded.insert(p.id);
    }
    QMap<QString, QString> texts;
    QList<ORVCrashRecord> pending;
    // refreshPending stands first, so one refresh happens even with a limit of 0. The time is
    // checked before a pause, not after it: with a limit of 10 and pauses of 3, refreshes run at
    // about 0, 3, 6, 9 and 12, so the wait can overrun the limit by a pause.
    while (refreshPending(since, guarded, texts, pending) && clock() - start < limit) {
        try {
            co_await pause_(kScanPause);
        } catch (...) {
            // A cancelled pause counts as done.
        }
    }
    QList<QPair<QString, ORVCrashGuardState::Hold>> holds;
    QSet<QString> held;
    for (const ORVProcess& p : processes()) {
        if (const std::optional<ORVCrashGuardState::Hold> hold = crashGuard_->hold(p.id)) {
            holds.append({ p.id, *hold });
            held.insert(p.id);
        }
    }
    // Has to come after the wait, because a system report attached there confirms an unclean exit
    // and keeps it. Records of held processes stay pending even when unconfirmed.
    crashGuard_->updateRecords([&](QList<ORVCrashRecord>& records) {
        for (ORVCrashRecord& r : records) {
            if (r.status == ORVCrashRecord::Status::pending && !r.isConfirmed() && !held.contains(r.process))
                r.status = ORVCrashRecord::Status::dismissed;
        }
    });
    // The mark is the start time and not the present one, so a report written during the wait is
    // covered by the next scan too.
    storeScanMark(start);
    // This second refresh takes the records just dismissed out of pending and picks up late
    // reports. Its result is ignored, as the waiting is over.
    refreshPending(start, guarded, texts, pending);
    ORVCrashCollection collection;
    collection.records = pending;
    // With several held processes, the first in the order of processes() is the one reported.
    if (!holds.isEmpty())
        collection.hold = holds.first();
    collection.systemReports = texts;
    co_return collection;
}

ORVReport ORVCrashReporting::makeReport(const ORVCrashCollection& collection, bool includeLogs, const std::optional<QString>& note,
    const std::optional<QString>& email) const
{
    const QList<ORVCrashRecord>& records = collection.records;
    const qsizetype n = records.size();
    const QString process = n > 0 ? records.last().process : collection.process();

    QList<ORVReport::Attachment> attachments;
    // With 7 records and kAttachedRecords at 3, first is 4 and the newest three give attachments.
    // The older ones are still handed on as occurrences below.
    const qsizetype first = n - std::min(n, kAttachedRecords);
    for (qsizetype k = first; k < n; ++k) {
        const ORVCrashRecord& r = records[k];
        if (r.systemReport) {
            const auto text = collection.systemReports.constFind(*r.systemReport);
            if (text != collection.systemReports.cend())
                attachments.append(ORVReport::Attachment::text(*r.systemReport, ORVReport::Attachment::Kind::crashReport, *text, QStringLiteral("text/plain")));
        }
        if (r.handlerLog) {
            // The number is the place among the attached records: with first at 4, record 5 gets
            // "-2". A record without a log leaves a gap, and a lone crash gets no number.
            const QString suffix = n < 2 ? QString() : QLatin1Char('-') + QString::number(k - first + 1);
            attachments.append(ORVReport::Attachment::text(r.process + QStringLiteral("-handler") + suffix + QStringLiteral(".txt"),
                ORVReport::Attachment::Kind::handler, *r.handlerLog,
                QStringLiteral("text/plain")));
        }
    }
    if (includeLogs) {
        // The crashed process leads the ids, and logs come after the crash texts, because the cut
        // at kMaxAttachments drops from the end.
        QList<QString> ids { process };
        for (const ORVProcess& p : processes()) {
            if (p.id != process)
                ids.append(p.id);
        }
        attachments.append(core_.logAttachments(ids));
    }
    if (attachments.size() > kMaxAttachments)
        attachments = attachments.mid(0, kMaxAttachments);

    // Trimmed before the cut, so leading blanks do not use up the limit; a blank note leaves the
    // message unset.
    std::optional<QString> message = trimmedText(note);
    if (message)
        message = text::prefixCharacters(*message, kMaxNoteCharacters);

    const ORVConfiguration& config = core_.configuration();
    ORVReport report;
    report.schema = 1;
    report.kind = ORVReportKind::crash;
    report.supportId = core_.storage()->identifier(QStringLiteral("support-id"));
    report.client = ORVClientInfo::current(core_.hostBundle(), process, config.channel);
    if (n > 0)
        report.occurredAt = records.last().crashTime();
    report.message = message;
    report.email = trimmedText(email);
    QList<ORVReport::Crash::Occurrence> occurrences;
    for (const ORVCrashRecord& r : records)
        occurrences.append(r.occurrence());
    report.crash = ORVReport::Crash::make(process, collection.hold.has_value(), occurrences);
    // Stack and images must come from the same record, as frames point into images by position. A
    // collection with just a hold leaves these fields unset.
    if (n > 0) {
        report.stack = records.last().stack;
        report.images = records.last().images;
        report.breadcrumbs = records.last().breadcrumbs;
    }
    const QMap<QString, QString> values = core_.values();
    if (!values.isEmpty())
        report.context = values;
    report.attachments = attachments;
    return report;
}

// report and records are taken by value, because a coroutine keeps such copies over co_await,
// while references could dangle by then. A throw before updateRecords leaves the stored records as
// they were, so pending ones can be collected again.
QCoro::Task<ORVReportReceipt> ORVCrashReporting::send(ORVReport report, QList<ORVCrashRecord> records)
{
    const std::optional<ORVTransport> transport = core_.transport();
    if (!transport)
        throw ORVTransportError::notAllowed();
    const QByteArray body = report.encoded();
    const ORVResponse response = co_await transport->send(QStringLiteral("POST"), QStringLiteral("/v1/reports"), body, kSendTimeout, true, QUuid::createUuid());
    ORVReportReceipt receipt;
    try {
        const std::optional<nlohmann::json> document = ORVJSON::parse(response.data);
        if (!document)
            throw ORVTransportError::unreadableAnswer();
        receipt = ORVReportReceipt::fromJSON(*document, ORVKeyStyle::wire);
    } catch (const ORVDecodingError&) {
        throw ORVTransportError::unreadableAnswer();
    }
    const QSet<QString> ids = idsOf(records);
    crashGuard_->updateRecords([&](QList<ORVCrashRecord>& all) {
        for (ORVCrashRecord& r : all) {
            if (ids.contains(r.id)) {
                r.status = ORVCrashRecord::Status::sent;
                r.reportID = receipt.id;
            }
        }
    });
    core_.log()->write(QStringLiteral("crash"), QStringLiteral("report sent as ") + receipt.id, ORVLogLevel::info);
    co_return receipt;
}

void ORVCrashReporting::dismiss(const QList<ORVCrashRecord>& records)
{
    const QSet<QString> ids = idsOf(records);
    crashGuard_->updateRecords([&](QList<ORVCrashRecord>& all) {
        for (ORVCrashRecord& r : all) {
            // The status check keeps a record that was sent in the meantime from turning into a
            // dismissed one.
            if (ids.contains(r.id) && r.status == ORVCrashRecord::Status::pending)
                r.status = ORVCrashRecord::Status::dismissed;
        }
    });
}

QCoro::Task<> ORVCrashReporting::sendPendingSilently()
{
    const ORVCrashCollection collection = co_await collect(kCollectLimit);
    // Under a hold nothing is queued and the records stay pending.
    if (collection.records.isEmpty() || collection.hold)
        co_return;
    // A report describes one process, so the records are split by process. order lists the
    // processes by their oldest crash, where the map alone would sort by name: crashes of "b",
    // "a", "b" give the order b, a with groups of 2 and 1. Appending keeps the time order, so
    // last() is still the newest of its group.
    QList<QString> order;
    QMap<QString, QList<ORVCrashRecord>> groups;
    for (const ORVCrashRecord& r : collection.records) {
        if (!groups.contains(r.process))
            order.append(r.process);
        groups[r.process].append(r);
    }
    for (const QString& process : order) {
        const QList<ORVCrashRecord>& group = groups[process];
        ORVCrashCollection part;
        part.records = group;
        part.systemReports = collection.systemReports;
        const ORVReport report = makeReport(part, true);
        if (const std::shared_ptr<ORVOutbox> outbox = core_.outbox())
            outbox->enqueue(report);
        // There is no receipt at this point, so reportID stays unset, unlike in send.
        const QSet<QString> ids = idsOf(group);
        crashGuard_->updateRecords([&](QList<ORVCrashRecord>& all) {
            for (ORVCrashRecord& r : all) {
                if (ids.contains(r.id))
                    r.status = ORVCrashRecord::Status::sent;
            }
        });
    }
}

bool ORVCrashReporting::sendsAutomatically() const
{
    return core_.consent()->state().crashReports == ORVCrashConsent::automatic;
}

void ORVCrashReporting::setSendsAutomatically(bool automatic)
{
    core_.consent()->setCrashReportsAutomatic(automatic);
}

void ORVCrashReporting::applyRecovery(const ORVCrashRecovery& recovery, const QString& process)
{
    switch (recovery.kind) {
    case ORVCrashRecovery::Kind::stayStopped:
        return;
    case ORVCrashRecovery::Kind::option:
        // Saved before the restart, so that the choice is in place when the new run asks
        // takeRecovery for it. The remaining steps are those of tryAgain.
        crashGuard_->saveRecovery(recovery.option, process);
        [[fallthrough]];
    case ORVCrashRecovery::Kind::tryAgain:
        crashGuard_->updateState(process);
        recover(process);
        return;
    }
}

void ORVCrashReporting::recover(const QString& process)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Off the main thread nothing is started and the relaunch handler is not called either.
    // Without an application object the check is passed over.
    if (app && QThread::currentThread() != app->thread())
        return; // main thread only
    if (const std::function<void(const QString&)> handler = core_.relaunchHandler()) {
        handler(process);
        return;
    }
    const auto it = std::find_if(processes().cbegin(), processes().cend(), [&](const ORVProcess& p) { return p.id == process; });
    // An unknown id has no program to start, and this process is already running.
    if (it == processes().cend() || it->id == crashGuard_->process().id)
        return;
    if (launcher_)
        launcher_(*it);
}

// Reads the stored records without a scan or a sort, so last() need not be the newest crash,
// unlike in a list from collect.
QList<ORVCrashRecord> ORVCrashReporting::pendingRecords() const
{
    QList<ORVCrashRecord> pending;
    for (const ORVCrashRecord& r : crashGuard_->records()) {
        if (r.status == ORVCrashRecord::Status::pending)
            pending.append(r);
    }
    return pending;
}

std::optional<QString> ORVCrashReporting::takeRecovery()
{
    return crashGuard_->takeRecovery();
}

} // namespace orv
