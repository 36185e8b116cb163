/*
 * Stores crash records and the guard state as JSON, reads them back and judges whether a process
 * is caught in a crash loop. toJSON and fromJSON name the same keys by hand, so they have to
 * change together. Decoding one record is strict and throws; listFrom and from sit on top and turn
 * a decoding failure into an empty result. The loop rules at the end work on the records, state
 * and time passed in, with no clock or storage of their own.
 */
#include "ORVCoreKit/Crash/ORVCrashRecord.h"

#include "ORVCoreKit/Storage/ORVCoding.h"

#include <algorithm>
#include <csignal>

namespace orv {

using coding::json;
using coding::ObjectReader;
using coding::ObjectWriter;

// These strings end up in the stored records, and fromJSON compares against the same ones. A new
// enumerator needs a case here and a branch there; without them fromJSON refuses the record.
QString rawValue(ORVCrashRecord::Evidence evidence)
{
    switch (evidence) {
    case ORVCrashRecord::Evidence::signal: return QStringLiteral("signal");
    case ORVCrashRecord::Evidence::exception: return QStringLiteral("exception");
    case ORVCrashRecord::Evidence::systemReport: return QStringLiteral("system_report");
    case ORVCrashRecord::Evidence::uncleanExit: return QStringLiteral("unclean_exit");
    }
    return {};
}

QString rawValue(ORVCrashRecord::Status status)
{
    switch (status) {
    case ORVCrashRecord::Status::pending: return QStringLiteral("pending");
    case ORVCrashRecord::Status::sent: return QStringLiteral("sent");
    case ORVCrashRecord::Status::dismissed: return QStringLiteral("dismissed");
    }
    return {};
}

// Signal numbers differ between systems, SIGBUS being 10 on macOS and 7 on most Linux machines, so
// the constants do the naming. A signal outside the list, such as 9, gives "signal 9".
std::optional<QString> ORVCrashRecord::signalDescription() const
{
    if (!signal)
        return std::nullopt;
    // Names by this system's numbering; other numbers stay numbers.
    switch (*signal) {
    case SIGILL: return QStringLiteral("SIGILL");
    case SIGTRAP: return QStringLiteral("SIGTRAP");
    case SIGABRT: return QStringLiteral("SIGABRT");
    case SIGFPE: return QStringLiteral("SIGFPE");
    case SIGBUS: return QStringLiteral("SIGBUS");
    case SIGSEGV: return QStringLiteral("SIGSEGV");
    case SIGSYS: return QStringLiteral("SIGSYS");
    default: return QStringLiteral("signal ") + QString::number(*signal);
    }
}

// Passes crashTime(), so an occurrence has a time even where crashedAt is unset. Stack, images and
// breadcrumbs are not part of it; makeReport takes those from the newest record.
ORVReport::Crash::Occurrence ORVCrashRecord::occurrence() const
{
    return ORVReport::Crash::Occurrence::make(process, crashTime(), version, build, startup, signalDescription(), exceptionName, exceptionReason);
}

bool ORVCrashRecord::needsUsageCount() const
{
    // An unset optional differs from true, so unset and false both mean not counted yet.
    return evidence != Evidence::uncleanExit && status != Status::dismissed && countedInUsage != true;
}

bool ORVCrashRecord::isConfirmed() const
{
    // collect dismisses pending records for which this is false, unless their process is held, so
    // a change here changes what gets reported.
    return evidence != Evidence::uncleanExit || systemReport.has_value();
}

nlohmann::json ORVCrashRecord::toJSON() const
{
    ObjectWriter w(ORVKeyStyle::stored);
    w.set("id", coding::text(id)).set("process", coding::text(process)).set("pid", pid);
    w.set("started", coding::date(started)).set("detected", coding::date(detected));
    w.setOptional("crashedAt", crashedAt, coding::date);
    w.set("version", coding::text(version)).set("build", coding::text(build)).set("startup", startup);
    w.set("evidence", coding::text(rawValue(evidence)));
    w.setOptional("signal", signal, [](qint32 s) { return json(s); });
    w.setOptional("exceptionName", exceptionName, coding::text).setOptional("exceptionReason", exceptionReason, coding::text);
    w.setOptional("stack", stack, [](const ORVReport::Stack& s) { return s.toJSON(ORVKeyStyle::stored); });
    w.setOptional("images", images, [](const QList<ORVReport::Image>& list) {
        json a = json::array();
        for (const ORVReport::Image& i : list)
            a.push_back(i.toJSON(ORVKeyStyle::stored));
        return a;
    });
    w.setOptional("handlerLog", handlerLog, coding::text);
    w.setOptional("breadcrumbs", breadcrumbs, [](const QList<ORVBreadcrumb>& list) {
        json a = json::array();
        for (const ORVBreadcrumb& b : list)
            a.push_back(b.toJSON());
        return a;
    });
    w.setOptional("systemReport", systemReport, coding::text);
    w.set("status", coding::text(rawValue(status)));
    w.setOptional("reportID", reportID, coding::text);
    w.setOptional("countedInUsage", countedInUsage, [](bool b) { return json(b); });
    return w.take();
}

ORVCrashRecord ORVCrashRecord::fromJSON(const nlohmann::json& value, const std::string& path)
{
    ObjectReader r(value, ORVKeyStyle::stored, path);
    ORVCrashRecord c;
    c.id = r.string("id");
    c.process = r.string("process");
    c.pid = r.int32("pid");
    c.started = r.date("started");
    c.detected = r.date("detected");
    c.crashedAt = r.optionalDate("crashedAt");
    c.version = r.string("version");
    c.build = r.string("build");
    c.startup = r.boolean("startup");
    // An unknown value is refused rather than left at the default, since uncleanExit could let
    // collect dismiss a crash that had better evidence.
    const QString evidence = r.string("evidence");
    if (evidence == QLatin1String("signal"))
        c.evidence = Evidence::signal;
    else if (evidence == QLatin1String("exception"))
        c.evidence = Evidence::exception;
    else if (evidence == QLatin1String("system_report"))
        c.evidence = Evidence::systemReport;
    else if (evidence == QLatin1String("unclean_exit"))
        c.evidence = Evidence::uncleanExit;
    else
        coding::fail(r.path("evidence"), "unknown evidence");
    c.signal = r.optionalInt32("signal");
    c.exceptionName = r.optionalString("exceptionName");
    c.exceptionReason = r.optionalString("exceptionReason");
    if (const json* stack = r.find("stack"))
        c.stack = ORVReport::Stack::fromJSON(*stack, ORVKeyStyle::stored, r.path("stack"));
    // An absent key leaves the optional unset, while an empty array gives a list with no entries;
    // breadcrumbs below work the same way.
    if (const json* images = r.find("images")) {
        coding::asArray(*images, r.path("images"));
        QList<ORVReport::Image> list;
        for (size_t i = 0; i < images->size(); ++i)
            list.append(ORVReport::Image::fromJSON((*images)[i], ORVKeyStyle::stored, coding::indexPath(r.path("images"), i)));
        c.images = list;
    }
    c.handlerLog = r.optionalString("handlerLog");
    if (const json* crumbs = r.find("breadcrumbs")) {
        coding::asArray(*crumbs, r.path("breadcrumbs"));
        QList<ORVBreadcrumb> list;
        for (size_t i = 0; i < crumbs->size(); ++i)
            list.append(ORVBreadcrumb::fromJSON((*crumbs)[i], coding::indexPath(r.path("breadcrumbs"), i)));
        c.breadcrumbs = list;
    }
    c.systemReport = r.optionalString("systemReport");
    const QString status = r.string("status");
    if (status == QLatin1String("pending"))
        c.status = Status::pending;
    else if (status == QLatin1String("sent"))
        c.status = Status::sent;
    else if (status == QLatin1String("dismissed"))
        c.status = Status::dismissed;
    else
        coding::fail(r.path("status"), "unknown status");
    c.reportID = r.optionalString("reportID");
    c.countedInUsage = r.optionalBoolean("countedInUsage");
    return c;
}

nlohmann::json ORVCrashRecord::listJSON(const QList<ORVCrashRecord>& records)
{
    // Made an array from the start, because a default json value is null and an empty list would
    // then be stored as null.
    json a = json::array();
    for (const ORVCrashRecord& r : records)
        a.push_back(r.toJSON());
    return a;
}

QList<ORVCrashRecord> ORVCrashRecord::listFrom(const std::optional<nlohmann::json>& document)
{
    if (!document || !document->is_array())
        return {};
    QList<ORVCrashRecord> records;
    // One bad record costs the whole list: if the second of three fails to decode, the first is
    // dropped as well. Exceptions of other types pass through to the caller.
    try {
        for (size_t i = 0; i < document->size(); ++i)
            records.append(fromJSON((*document)[i], coding::indexPath("", i)));
    } catch (const ORVDecodingError&) {
        return {};
    }
    return records;
}

nlohmann::json ORVCrashGuardState::toJSON() const
{
    ObjectWriter w(ORVKeyStyle::stored);
    w.setOptional("lastStable", lastStable, coding::date).setOptional("loopResetAt", loopResetAt, coding::date);
    w.setOptional("hold", hold, [](const Hold& h) {
        ObjectWriter hw(ORVKeyStyle::stored);
        hw.set("since", coding::date(h.since)).set("version", coding::text(h.version)).set("build", coding::text(h.build));
        hw.set("crashes", h.crashes).setOptional("reporterOpenedAt", h.reporterOpenedAt, coding::date);
        return hw.take();
    });
    json out = w.take();
    // A null from take() becomes {}, so the state is stored as an object even then.
    return out.is_null() ? json::object() : out;
}

ORVCrashGuardState ORVCrashGuardState::fromJSON(const nlohmann::json& value)
{
    ObjectReader r(value, ORVKeyStyle::stored);
    ORVCrashGuardState s;
    s.lastStable = r.optionalDate("lastStable");
    s.loopResetAt = r.optionalDate("loopResetAt");
    if (const json* hold = r.find("hold")) {
        ObjectReader h(*hold, ORVKeyStyle::stored, r.path("hold"));
        // The values fill Hold by position, so their order has to match its fields; version and
        // build are both QString, and swapping them would still compile.
        s.hold = Hold { h.date("since"), h.string("version"), h.string("build"), h.int64("crashes"), h.optionalDate("reporterOpenedAt") };
    }
    return s;
}

ORVCrashGuardState ORVCrashGuardState::from(const std::optional<nlohmann::json>& document)
{
    if (!document)
        return {};
    // The state comes back whole or empty: a hold that fails to decode takes lastStable and
    // loopResetAt with it.
    try {
        return fromJSON(*document);
    } catch (const ORVDecodingError&) {
        return {};
    }
}

namespace ORVCrashLoopPolicy {

bool holdApplies(const ORVCrashGuardState::Hold& hold, const QString& build, Instant now)
{
    // A hold that began at 1,000 still applies at 22,599 and has ended at 22,600, when its 21,600
    // seconds are up. A new build ends it at once; the version is not compared.
    return hold.build == build && now - hold.since < holdLifetime;
}

QList<ORVCrashRecord> recentStartupCrashes(const QList<ORVCrashRecord>& records, const ORVProcess& process, const QString& build,
    const ORVCrashGuardState& state, Instant now)
{
    // The latest of three times wins. With now at 10,000, a window of 600 and a last stable mark
    // of 9,700, the cutoff moves from 9,400 to 9,700; a loopResetAt of 9,500 then changes nothing.
    Instant cutoff = now - process.loopWindow;
    if (state.lastStable && *state.lastStable > cutoff)
        cutoff = *state.lastStable;
    if (state.loopResetAt && *state.loopResetAt > cutoff)
        cutoff = *state.loopResetAt;
    QList<ORVCrashRecord> counted;
    for (const ORVCrashRecord& r : records) {
        // A crash detected exactly at the cutoff is left out. Neither status nor evidence is
        // checked, so a crash already sent or dismissed still counts towards a loop, and so does
        // an unclean exit.
        if (r.process == process.id && r.build == build && r.startup && r.detected > cutoff)
            counted.append(r);
    }
    return counted;
}

bool isLooping(const QList<ORVCrashRecord>& records, const ORVProcess& process, const QString& build, const ORVCrashGuardState& state,
    Instant now)
{
    // Reaching the threshold is enough: with loopThreshold at 3, two recent crashes are no loop
    // and the third makes one.
    return recentStartupCrashes(records, process, build, state, now).size() >= process.loopThreshold;
}

} // namespace ORVCrashLoopPolicy

} // namespace orv
