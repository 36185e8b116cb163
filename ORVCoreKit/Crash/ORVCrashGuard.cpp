/*
 * Finds runs that ended without exiting and decides whether this launch may go on. checkLaunch
 * turns dead sessions into records and judges the hold; only if the launch proceeds does
 * startSession write this run's session file, set up the exit and terminate hooks and start the
 * thread that later marks the run stable. The hooks are static and find their paths through one
 * process-wide Registration. Whatever a run leaves on disk is picked up by a later launch or by
 * collectAllSessions.
 */
#include "ORVCoreKit/Crash/ORVCrashGuard.h"

#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Crash/ORVCrashHandler.h"
#include "ORVCoreKit/Crash/ORVCrashHandlerLog.h"
#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "ORVCoreKit/Crash/ORVStackCapture.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Core/ORVSystem.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>
#include <unistd.h>

namespace orv {

using coding::json;

namespace {

// What the exit hook and the exception hook need, registered when a session
// starts. Plain statics: both hooks may run while the process is ending.
struct Registration {
    std::mutex mutex;
    // The paths are kept already encoded for the file system, so the exit hook can hand them
    // straight to unlink.
    QByteArray sessionPath;
    QByteArray signalPath;
    // Weak, so that this registration, which is never destroyed, doesn't keep the ring alive after
    // the kit has let it go.
    std::weak_ptr<ORVBreadcrumbs> breadcrumbs;
    // The ring's file as it was when the session started: a kit stopped at
    // quit lets its ring go before the process exits, and the file of a run
    // that ended normally must not stay behind.
    QByteArray breadcrumbsPath;
    std::terminate_handler previousTerminate = nullptr;
    bool exitHookRegistered = false;
};

Registration& registration()
{
    static Registration* r = new Registration; // never destroyed: the exit hook outlives static destructors
    return *r;
}

QString recordsFile()
{
    return QStringLiteral("CrashGuard/crashes.json");
}

// The state letter and start of a process from /proc; ENOENT means gone.
struct ProcessRecord {
    bool exists = false;
    bool queryFailed = false;
    bool zombie = false;
};

ProcessRecord processRecord(qint32 pid)
{
    ProcessRecord record;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        // A failed open means "gone" only when /proc/<pid> is missing too. If the folder is still
        // there, the state is unknown and isAlive counts the process as running.
        record.queryFailed = file.error() != QFileDevice::OpenError || QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
        return record;
    }
    const QByteArray stat = file.read(4096);
    record.exists = true;
    // The program name stands in parentheses and may itself contain spaces and parentheses, so the
    // search starts from the end. In "412 (a) b) Z 1" the last ')' is followed by a space and then
    // by the state letter Z.
    const qsizetype close = stat.lastIndexOf(')');
    if (close >= 0 && close + 2 < stat.size())
        record.zombie = stat.at(close + 2) == 'Z' || stat.at(close + 2) == 'X';
    return record;
}

} // namespace

// Session and settings coding.

nlohmann::json ORVCrashGuard::Session::toJSON() const
{
    coding::ObjectWriter w(ORVKeyStyle::stored);
    w.set("pid", pid).set("started", coding::date(started)).set("version", coding::text(version)).set("build", coding::text(build));
    w.set("stable", stable);
    return w.take();
}

ORVCrashGuard::Session ORVCrashGuard::Session::fromJSON(const nlohmann::json& value)
{
    coding::ObjectReader r(value, ORVKeyStyle::stored);
    Session s;
    s.pid = r.int32("pid");
    s.started = r.date("started");
    s.version = r.string("version");
    s.build = r.string("build");
    s.stable = r.boolean("stable");
    return s;
}

nlohmann::json ORVCrashGuard::Settings::toJSON() const
{
    coding::ObjectWriter w(ORVKeyStyle::stored);
    w.setOptional("lastSystemReportScan", lastSystemReportScan, coding::date);
    return w.take();
}

ORVCrashGuard::Settings ORVCrashGuard::Settings::from(const std::optional<nlohmann::json>& document)
{
    Settings s;
    if (!document)
        return s;
    // A document that can't be decoded gives the same result as a missing one: no scan date.
    try {
        coding::ObjectReader r(*document, ORVKeyStyle::stored);
        s.lastSystemReportScan = r.optionalDate("lastSystemReportScan");
    } catch (const ORVDecodingError&) {
    }
    return s;
}

// Construction.

ORVCrashGuard::ORVCrashGuard(std::shared_ptr<ORVStorage> storage, QList<ORVProcess> processes, ORVProcess process,
    ORVCrashReportingOptions options, std::shared_ptr<ORVLog> log, ORVBundle bundle, ORVClock clock)
    : storage_(std::move(storage))
    , processes_(std::move(processes))
    , process_(std::move(process))
    , options_(std::move(options))
    , log_(std::move(log))
    , bundle_(std::move(bundle))
    , clock_(clock ? std::move(clock) : systemClock())
{
}

ORVCrashGuard::~ORVCrashGuard()
{
    {
        // The flag is set under the mutex so that the waiting thread can't test it and then miss
        // the notification. Otherwise the join below could last until the whole delay had passed.
        std::lock_guard lock(stableMutex_);
        stopping_ = true;
    }
    stableWake_.notify_all();
    if (stableThread_.joinable())
        stableThread_.join();
}

QString ORVCrashGuard::sessionPath(const QString& processID, qint64 pid) const
{
    return storage_->path(QStringLiteral("CrashGuard/%1-%2.session").arg(processID).arg(pid));
}

// Relative to the storage root, as readJSON and write take it, whereas sessionPath returns a
// resolved path for direct file calls.
QString ORVCrashGuard::statePath(const QString& processID) const
{
    return QStringLiteral("CrashGuard/%1.state.json").arg(processID);
}

QString ORVCrashGuard::recordID(const QString& processID, qint32 pid, Instant started)
{
    // Whole seconds keep the id the same whatever happens to the fraction when the time is stored.
    // Process "app" with pid 412 started at 1000.7 gives "app-412-1000". The start time tells
    // apart two runs that were given the same pid.
    const double seconds = std::trunc(started.toUnix());
    return processID + QLatin1Char('-') + QString::number(pid) + QLatin1Char('-') + QString::number(static_cast<qint64>(seconds));
}

QList<ORVCrashRecord> ORVCrashGuard::readRecords() const
{
    return ORVCrashRecord::listFrom(storage_->readJSON(recordsFile()));
}

void ORVCrashGuard::writeRecords(const QList<ORVCrashRecord>& records) const
{
    storage_->write(ORVCrashRecord::listJSON(records), recordsFile());
}

ORVCrashGuardState ORVCrashGuard::state(const QString& processID) const
{
    return ORVCrashGuardState::from(storage_->readJSON(statePath(processID)));
}

void ORVCrashGuard::writeState(const QString& processID, const ORVCrashGuardState& state) const
{
    storage_->write(state.toJSON(), statePath(processID));
}

// Launch check.

ORVCrashGuard::LaunchResult ORVCrashGuard::checkLaunch(const std::shared_ptr<ORVBreadcrumbs>& breadcrumbs)
{
    if (!options_.enabled || !process_.guarded)
        return {};
    // Without a storage root the launch proceeds, but no session file is written, so this run
    // can't become a record later.
    if (!storage_->prepareRoot())
        return {};
    storage_->directory(QStringLiteral("CrashGuard"));
    storage_->directory(QStringLiteral("Breadcrumbs"));
    const Instant now = clock_();
    const QString version = bundle_.shortVersion.value_or(QStringLiteral("0"));
    const QString build = bundle_.build.value_or(QStringLiteral("0"));
    // Only the evaluation needs the lock, since it rewrites files shared between processes. The
    // session file written afterwards has this process's own pid in its name.
    const LaunchResult result = storage_->withLock([&] { return evaluateLaunch(now, version, build); });
    QString message;
    // A held launch starts no session, so its early end isn't taken for one more crash at the next
    // launch.
    if (result.decision == LaunchDecision::hold) {
        message = process_.id + QLatin1Char(' ') + version + QStringLiteral(" (") + build + QStringLiteral(") is on hold after repeated startup crashes");
    } else {
        startSession(version, build, breadcrumbs);
        message = result.previousRunUnclean ? QStringLiteral("the previous ") + process_.id + QStringLiteral(" run ended without exiting")
                                            : QStringLiteral("started cleanly");
    }
    if (log_)
        log_->write(QStringLiteral("crash-guard"), message, ORVLogLevel::info);
    return result;
}

ORVCrashGuard::LaunchResult ORVCrashGuard::evaluateLaunch(Instant now, const QString& version, const QString& build)
{
    QList<ORVCrashRecord> records = readRecords();
    ORVCrashGuardState current = state(process_.id);
    LaunchResult result;
    // Dead sessions are collected before the hold is judged, so that the run that has just crashed
    // already counts towards the loop.
    result.previousRunUnclean = collectSessions(process_.id, records, now);
    // When a hold no longer applies to this build and time, loopResetAt moves to now as well.
    // Without that, the crashes behind the old hold could set a new one a few lines further down.
    if (current.hold && !ORVCrashLoopPolicy::holdApplies(*current.hold, build, now)) {
        current.hold.reset();
        current.loopResetAt = now;
    }
    if (options_.loopDetection && !current.hold) {
        const QList<ORVCrashRecord> counted = ORVCrashLoopPolicy::recentStartupCrashes(records, process_, build, current, now);
        // The threshold itself is enough: with a loopThreshold of 3, two counted crashes let the
        // launch proceed and the third holds it.
        if (counted.size() >= process_.loopThreshold)
            current.hold = ORVCrashGuardState::Hold { now, version, build, counted.size(), std::nullopt };
    }
    writeRecords(prune(records, now));
    writeState(process_.id, current);
    result.decision = current.hold ? LaunchDecision::hold : LaunchDecision::proceed;
    return result;
}

QList<QPair<QString, ORVCrashGuard::Session>> ORVCrashGuard::sessions(const QString& processID) const
{
    QList<QPair<QString, Session>> found;
    const QDir folder(storage_->path(QStringLiteral("CrashGuard")));
    const QString start = processID + QLatin1Char('-');
    const QStringList names = folder.entryList({ QStringLiteral("*.session") }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(start) || QFileInfo(name).suffix() != QLatin1String("session"))
            continue;
        const QString path = folder.filePath(name);
        // Files that can't be read, parsed or decoded are left out of the result. They also stay
        // on disk, because collectSessions removes only the sessions it gets from here.
        const std::optional<QByteArray> bytes = files::readAll(path, 64 * 1024);
        if (!bytes)
            continue;
        const std::optional<json> document = ORVJSON::parse(*bytes);
        if (!document)
            continue;
        try {
            found.append({ path, Session::fromJSON(*document) });
        } catch (const ORVDecodingError&) {
        }
    }
    return found;
}

bool ORVCrashGuard::isAlive(const Session& session) const
{
    // This process may have been given the pid of the run that crashed, so the pid alone proves
    // nothing. A session started at 1000 is not ours if we started at 1300; only a difference
    // under 5 seconds counts as the same run. The comparison at the end does the same for other
    // pids.
    if (session.pid == ::getpid()) {
        const Instant start = ORVSystem::processStartTime(::getpid()).value_or(clock_());
        return std::fabs(start - session.started) < 5.0;
    }
    if (session.pid <= 0)
        return false;
    const ProcessRecord record = processRecord(session.pid);
    // An unknown state counts as alive: taking a running process for dead would record a crash
    // that never happened and delete its session file.
    if (record.queryFailed)
        return true;
    // A process that has ended but not been reaped yet has exited too.
    if (!record.exists || record.zombie)
        return false;
    const std::optional<Instant> start = ORVSystem::processStartTime(session.pid);
    if (!start)
        return false;
    return std::fabs(*start - session.started) < 5.0;
}

// Call this with the storage lock held. It changes only the list passed in, which the caller has
// to write back, and the result tells collectAllSessions whether that write is needed.
bool ORVCrashGuard::collectSessions(const QString& processID, QList<ORVCrashRecord>& records, Instant now)
{
    bool added = false;
    for (const auto& [path, session] : sessions(processID)) {
        if (isAlive(session))
            continue;
        // Cutting off "session" leaves the dot, so "app-412.session" becomes "app-412." and then
        // "app-412.signal", the name startSession gives the handler's log.
        const QString base = path.left(path.size() - QStringLiteral("session").size());
        const QString signalPath = base + QStringLiteral("signal");
        std::optional<QString> handlerLog;
        std::optional<ORVCrashHandlerLog::Parsed> parsed;
        // The handler writes a few kilobytes at most; a larger file is read
        // only as far as the parser looks.
        QFile signalFile(signalPath);
        if (files::mayOpen(signalPath) && signalFile.open(QIODevice::ReadOnly)) {
            // A UTF-8 character takes at most four bytes, so this many bytes are enough for the
            // longest text the parser accepts. The text is then cut to the limit in characters.
            const QByteArray bytes = signalFile.read(ORVCrashHandlerLog::kMaxCharacters * 4);
            QString text = QString::fromUtf8(bytes);
            if (text.size() > ORVCrashHandlerLog::kMaxCharacters)
                text = text::prefixCharacters(text, ORVCrashHandlerLog::kMaxCharacters);
            if (!text.isEmpty()) {
                handlerLog = text;
                parsed = ORVCrashHandlerLog::parse(text);
                // The addresses belong to the dead run, so they are resolved against the images
                // its own log lists, not against those of this process.
                if (parsed->stack)
                    ORVStackCapture::symbolicate(*parsed->stack, parsed->images);
            }
        }
        const QString id = recordID(processID, session.pid, session.started);
        // The same session gives the same id each time it is met, so a leftover file adds no
        // second record. Its session and signal files are still removed below.
        const bool known = std::any_of(records.cbegin(), records.cend(), [&](const ORVCrashRecord& r) { return r.id == id; });
        if (!known) {
            // This stays for a run that left no usable log, for example one ended by SIGKILL,
            // which no handler can catch. An exception name is tested before a signal because an
            // uncaught exception normally ends in abort, so one log may show both.
            ORVCrashRecord::Evidence evidence = ORVCrashRecord::Evidence::uncleanExit;
            if (parsed && parsed->exceptionName)
                evidence = ORVCrashRecord::Evidence::exception;
            else if (parsed && parsed->signal)
                evidence = ORVCrashRecord::Evidence::signal;
            const QString crumbsFile = ORVBreadcrumbs::fileName(storage_->path(QStringLiteral("Breadcrumbs")), processID, session.pid);
            QList<ORVBreadcrumb> crumbs;
            if (const std::optional<QByteArray> bytes = files::readAll(crumbsFile, 4 * 1024 * 1024)) {
                const std::optional<json> document = ORVJSON::parse(*bytes);
                try {
                    if (document && document->is_array()) {
                        for (size_t i = 0; i < document->size(); ++i)
                            crumbs.append(ORVBreadcrumb::fromJSON((*document)[i], coding::indexPath("", i)));
                    }
                } catch (const ORVDecodingError&) {
                    // One entry that can't be decoded drops the whole list rather than leaving a
                    // part of it. The crash record is still made, without breadcrumbs.
                    crumbs.clear();
                }
            }
            files::removeFile(crumbsFile);

            ORVCrashRecord record;
            record.id = id;
            record.process = processID;
            record.pid = session.pid;
            record.started = session.started;
            record.version = session.version;
            record.build = session.build;
            record.detected = now;
            if (parsed) {
                record.crashedAt = parsed->time;
                record.signal = parsed->signal;
                record.exceptionName = parsed->exceptionName;
                record.exceptionReason = parsed->exceptionReason;
                record.stack = parsed->stack;
                if (parsed->stack)
                    record.images = parsed->images;
            }
            // A run that died before markStable reached its session file counts as a start-up
            // crash. With a stableAfter of 30, a death after 12 seconds does and one after 40
            // seconds normally doesn't.
            record.startup = !session.stable;
            record.evidence = evidence;
            if (handlerLog)
                record.handlerLog = ORVRedactor().redact(*handlerLog);
            if (!crumbs.isEmpty())
                record.breadcrumbs = crumbs;
            record.status = ORVCrashRecord::Status::pending;
            records.append(record);
            added = true;
        }
        files::removeFile(path);
        files::removeFile(signalPath);
    }
    return added;
}

QList<ORVCrashRecord> ORVCrashGuard::prune(const QList<ORVCrashRecord>& records, Instant now)
{
    QList<ORVCrashRecord> kept;
    for (const ORVCrashRecord& r : records) {
        if (r.detected > now - ORVCrashLoopPolicy::recordLifetime)
            kept.append(r);
    }
    // New records are appended, so the end of the list holds the latest. With a limit of 50 and 53
    // left after the age test, mid(3) drops the first three.
    if (kept.size() > ORVCrashLoopPolicy::maxRecords)
        kept = kept.mid(kept.size() - ORVCrashLoopPolicy::maxRecords);
    return kept;
}

// Session start, stable mark, exit.

void ORVCrashGuard::startSession(const QString& version, const QString& build, const std::shared_ptr<ORVBreadcrumbs>& breadcrumbs)
{
    const qint32 pid = ::getpid();
    Session session;
    session.pid = pid;
    // The start of the process, not the present moment, because isAlive later compares this value
    // with the start time the system reports.
    session.started = ORVSystem::processStartTime(pid).value_or(clock_());
    session.version = version;
    session.build = build;
    const QString path = sessionPath(process_.id, pid);
    // A signal log is looked up only through its session file, so without one there is no point in
    // arming the handlers or scheduling the stable mark.
    if (!files::writeAtomically(path, ORVJSON::encode(session.toJSON())))
        return;
    const QString signalPath = storage_->path(QStringLiteral("CrashGuard/%1-%2.signal").arg(process_.id).arg(pid));
    Registration& r = registration();
    {
        std::lock_guard lock(r.mutex);
        r.sessionPath = QFile::encodeName(path);
        r.signalPath = QFile::encodeName(signalPath);
        r.breadcrumbs = breadcrumbs;
        const std::optional<QString> crumbsFile = breadcrumbs ? breadcrumbs->file() : std::nullopt;
        r.breadcrumbsPath = crumbsFile ? QFile::encodeName(*crumbsFile) : QByteArray();
    }
    if (options_.captureSignals) {
        crash_handler_install(r.signalPath.constData());
        const std::terminate_handler previous = std::set_terminate(&ORVCrashGuard::uncaughtExceptionHandler);
        // At a second session start set_terminate returns this very hook. Storing it as the
        // previous handler would make the hook call itself without end.
        if (previous != &ORVCrashGuard::uncaughtExceptionHandler) {
            std::lock_guard lock(r.mutex);
            r.previousTerminate = previous;
        }
    }
    {
        std::lock_guard lock(r.mutex);
        // atexit runs a function once for each registration, so the flag keeps it to one. The hook
        // reads the paths when it runs and so sees those of the latest session.
        if (!r.exitHookRegistered) {
            r.exitHookRegistered = true;
            std::atexit(&ORVCrashGuard::exitHook);
        }
    }
    scheduleStableMark(path);
}

void ORVCrashGuard::scheduleStableMark(const QString& sessionFile)
{
    // One timer per guard: a later session start keeps the first one. Assigning over a joinable
    // std::thread would also end the program through std::terminate.
    if (stableThread_.joinable())
        return;
    const double delay = options_.stableAfter;
    stableThread_ = std::thread([this, sessionFile, delay] {
        std::unique_lock lock(stableMutex_);
        // The steady clock keeps the delay right when the wall clock is changed. A negative delay
        // counts as zero.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, delay));
        // True means the guard is being destroyed, and the run then stays unmarked. False means
        // the delay has passed; a wake-up without cause just goes on waiting.
        if (stableWake_.wait_until(lock, until, [this] { return stopping_; }))
            return;
        // Released before the file work, so the destructor can set its flag while markStable is
        // still waiting for the storage lock. The destructor's join then waits for that work to
        // finish.
        lock.unlock();
        markStable(sessionFile);
    });
}

void ORVCrashGuard::markStable(const QString& sessionFile)
{
    storage_->withLock([&] {
        // The mark starts from the file on disk: if that is already gone when it is read, no new
        // session file is made. The state's lastStable is updated either way.
        if (const std::optional<QByteArray> bytes = files::readAll(sessionFile, 64 * 1024)) {
            if (const std::optional<json> document = ORVJSON::parse(*bytes)) {
                try {
                    Session session = Session::fromJSON(*document);
                    session.stable = true;
                    files::writeAtomically(sessionFile, ORVJSON::encode(session.toJSON()));
                } catch (const ORVDecodingError&) {
                }
            }
        }
        ORVCrashGuardState current = state(process_.id);
        current.lastStable = clock_();
        writeState(process_.id, current);
    });
}

// Runs on a normal exit, through atexit. Neither abort nor a fatal signal runs it, and so the
// files of a crashed run stay behind for the next launch to find.
void ORVCrashGuard::exitHook()
{
    crash_handler_close();
    Registration& r = registration();
    std::lock_guard lock(r.mutex);
    if (!r.sessionPath.isEmpty())
        ::unlink(r.sessionPath.constData());
    if (!r.signalPath.isEmpty())
        ::unlink(r.signalPath.constData());
    if (auto crumbs = r.breadcrumbs.lock())
        crumbs->removeAll();
    else if (!r.breadcrumbsPath.isEmpty())
        ::unlink(r.breadcrumbsPath.constData());
    // Cleared so that another call doesn't unlink these paths again.
    r.sessionPath.clear();
    r.signalPath.clear();
}

void ORVCrashGuard::uncaughtExceptionHandler()
{
    Registration& r = registration();
    if (crash_handler_installed()) {
        // The type is null when terminate was called without an exception in flight, for example
        // by destroying a joinable std::thread. Nothing is written then, but the previous handler
        // still runs.
        if (const std::type_info* type = abi::__cxa_current_exception_type()) {
            int status = 0;
            char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            // If demangling fails, the raw name is used, so the log names the type in either case.
            // The buffer from __cxa_demangle is allocated with malloc, hence the free.
            const QByteArray name = status == 0 && readable ? QByteArray(readable) : QByteArray(type->name());
            std::free(readable);
            QString reason;
            try {
                // Throwing the exception again is how its message is reached from here. A type not
                // derived from std::exception leaves the reason empty.
                std::rethrow_exception(std::current_exception());
            } catch (const std::exception& e) {
                reason = QString::fromUtf8(e.what());
            } catch (...) {
            }
            // REASON takes a single line of the log, so a line break in the message would split
            // the entry.
            reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
            reason = text::prefixCharacters(reason, 500);
            const QByteArray lines = "EXCEPTION " + name + "\nREASON " + reason.toUtf8() + "\n";
            crash_handler_write(lines.constData());
            uintptr_t frames[kCrashFrameCapacity];
            // Without this hook's own frame: the throw comes first.
            const int count = crash_current_frames(frames, kCrashFrameCapacity, 1);
            crash_handler_write_exception_frames(frames, count);
        }
    }
    std::terminate_handler previous = nullptr;
    {
        // The pointer is copied under the lock but called after its release. A previous handler
        // that calls exit would run exitHook, which takes the same mutex and would block for ever.
        std::lock_guard lock(r.mutex);
        previous = r.previousTerminate;
    }
    if (previous)
        previous();
    // A terminate handler must not return, so this ends the process if there was no previous
    // handler or if it came back.
    std::abort();
}

// Sweep, updates, holds, recovery.

bool ORVCrashGuard::collectAllSessions()
{
    return storage_->withLock([&] {
        QList<ORVCrashRecord> records = readRecords();
        const Instant now = clock_();
        bool added = false;
        for (const ORVProcess& p : processes_) {
            // collectSessions stands to the left of || on purpose. With the operands swapped, the
            // first process that added a record would keep all later ones from being collected.
            if (p.guarded)
                added = collectSessions(p.id, records, now) || added;
        }
        if (added)
            writeRecords(prune(records, now));
        return added;
    });
}

void ORVCrashGuard::updateRecords(const std::function<void(QList<ORVCrashRecord>&)>& body)
{
    storage_->withLock([&] {
        QList<ORVCrashRecord> records = readRecords();
        // The body gets a list read inside the lock, so changes from other processes are kept. It
        // should work on that list and not on one fetched earlier with records().
        body(records);
        writeRecords(prune(records, clock_()));
    });
}

// Reads without the lock, so the list may be outdated by the time it is used. Changes go through
// updateRecords, which reads again.
QList<ORVCrashRecord> ORVCrashGuard::records() const
{
    return readRecords();
}

std::optional<ORVCrashGuardState::Hold> ORVCrashGuard::hold(const QString& processID) const
{
    return state(processID).hold;
}

void ORVCrashGuard::updateState(const QString& processID)
{
    storage_->withLock([&] {
        ORVCrashGuardState current = state(processID);
        current.hold.reset();
        // Moved together with the release; otherwise the same crashes could bring the hold back at
        // the next launch.
        current.loopResetAt = clock_();
        writeState(processID, current);
    });
}

bool ORVCrashGuard::claimReporterOpening()
{
    return storage_->withLock([&] {
        ORVCrashGuardState current = state(process_.id);
        if (!current.hold)
            return false;
        const Instant now = clock_();
        const auto& opened = current.hold->reporterOpenedAt;
        // Checking and stamping happen under one lock, so two processes sharing a state can't both
        // claim the first opening. Process "app" may open each time while held; others have to
        // wait. With an interval of 60 and an opening at 100, a claim at 130 is refused and one at
        // 161 succeeds.
        const bool may = process_.id == QLatin1String("app") || !opened || now - *opened > ORVCrashLoopPolicy::reporterReopenInterval;
        if (!may)
            return false;
        current.hold->reporterOpenedAt = now;
        writeState(process_.id, current);
        return true;
    });
}

void ORVCrashGuard::saveRecovery(const QString& option, const QString& processID)
{
    storage_->directory(QStringLiteral("CrashGuard"));
    storage_->writeData(option.toUtf8(), QStringLiteral("CrashGuard/%1.recovery").arg(processID));
}

std::optional<QString> ORVCrashGuard::takeRecovery()
{
    const QString relative = QStringLiteral("CrashGuard/%1.recovery").arg(process_.id);
    const std::optional<QByteArray> bytes = storage_->readData(relative);
    if (!bytes)
        return std::nullopt;
    // The file goes before the option is returned, so that the next launch doesn't receive the
    // same choice again.
    storage_->removeFile(relative);
    return QString::fromUtf8(*bytes).trimmed();
}

std::optional<QString> ORVCrashGuard::helperAppPath(const QString& name, const QString& programFolder)
{
    // Only a bare file name is accepted, because a slash or ".." could lead out of the folders
    // searched below.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return std::nullopt;
    QString folder = programFolder;
    for (int i = 0; i < 5 && !folder.isEmpty(); ++i) {
        for (const QString& candidate : QStringList { folder + QStringLiteral("/helpers/") + name, folder + QLatin1Char('/') + name }) {
            const QFileInfo info(candidate);
            if (info.isFile() && info.isExecutable())
                return info.absoluteFilePath();
        }
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        // The climb stops below the root. From "/opt/x/bin" it searches that folder, "/opt/x" and
        // "/opt"; there the only slash is at position 0, so "/" itself is not tried.
        if (slash <= 0)
            break;
        folder.truncate(slash);
    }
    return std::nullopt;
}

void ORVCrashGuard::openReporterHelper(const QString& name, bool)
{
    // A test run must not start a real program on the desktop.
    if (isRunningTests())
        return;
    const std::optional<QString> helper = helperAppPath(name, QCoreApplication::applicationDirPath());
    if (!helper)
        return;
    // Started on its own; nothing waits for it.
    QProcess::startDetached(*helper, {});
}

} // namespace orv
