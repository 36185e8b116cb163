/*
 * Counts usage into one record per calendar day and uploads those records in batches. Counting
 * calls post work to a serial queue, where withToday() checks consent, loads the stored file on
 * first use, finds or makes today's record and arms a delayed save. A repeating tick rereads
 * consent, counts an active minute and lets sendCheck() decide whether an upload is due. send()
 * first saves, then merges the day files in the folder into one batch; finishSend() returns to the
 * queue to drop delivered days and update the schedule. Records, schedule and flags are kept
 * without a lock because that one queue works on them in turn.
 */
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"

#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "Platform/Async.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QThread>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

namespace orv {

namespace {

// A queue whose thread nothing will end: stopping it here, or letting it
// go, would destroy its thread from inside, or wait for it for good. It
// runs on until the process ends.
void keepUntilTheProcessEnds(std::shared_ptr<ORVTaskRunner> queue)
{
    static std::mutex keptMutex;
    // The vector is made with new and never deleted, so no static destructor runs at exit. A plain
    // static would release the queues then, which is the wait this function exists to avoid.
    static auto* const kept = new std::vector<std::shared_ptr<ORVTaskRunner>>;
    const std::lock_guard lock(keptMutex);
    kept->push_back(std::move(queue));
}

const QString kTelemetryLog = QStringLiteral("telemetry");

// A missing document and one that fromJSON() throws on give the same empty result. Each caller has
// its own answer to it: load() starts with an empty file, save() writes without merging,
// pendingDays() and pruneFiles() skip the file.
std::optional<ORVTelemetryFile> decodeFile(const std::optional<nlohmann::json>& document)
{
    if (!document)
        return std::nullopt;
    try {
        return ORVTelemetryFile::fromJSON(*document);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The day files in the folder: every "*.json" but the schedule.
QStringList dayFileNames(const QString& folder)
{
    QStringList names = QDir(folder).entryList({ QStringLiteral("*.json") }, QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("schedule.json"));
    return names;
}

} // namespace

// --- ORVSpan ----------------------------------------------------------------

ORVSpan::ORVSpan(QString name, const std::shared_ptr<ORVTelemetry>& telemetry)
    : name_(std::move(name))
    , start_(ORVTelemetry::monotonicSeconds())
    , telemetry_(telemetry)
{
}

void ORVSpan::end()
{
    {
        // The flag is tested and set under the lock, so when two threads end the span together
        // only one goes on to record. The lock is released before recordSpan() is called. A span
        // started at 12.5 s and ended at 12.75 s is recorded as 250 ms; if the telemetry is gone
        // by then, nothing is recorded.
        std::lock_guard guard(lock_);
        if (ended_)
            return;
        ended_ = true;
    }
    if (auto telemetry = telemetry_.lock())
        telemetry->recordSpan(name_, (ORVTelemetry::monotonicSeconds() - start_) * 1000.0);
}

// --- ORVTelemetry -----------------------------------------------------------

double ORVTelemetry::monotonicSeconds()
{
    return stridelog::monotonicUptime();
}

ORVTelemetry::ORVTelemetry(ORVEventSchema schema, ORVCoreContext& context, ORVTelemetryOptions options, Settings settings)
    : schema_(std::move(schema))
    , context_(context)
    , options_(std::move(options))
    , settings_(std::move(settings))
    , queue_(ORVTaskRunner::background(QString::fromLatin1(kQueueName)))
{
    // An upload still waiting for the service when the queue stops ends
    // with an error (the days stay for the next upload) rather than staying
    // suspended with its request.
    queue_->addStopHook([] { ORVTransport::cancelRequestsOnThisThread(); });
}

// Objects must be owned by a shared_ptr, because async() and the timers reach them through
// weak_from_this(), which would be empty otherwise and drop the work. The constructor is private,
// so make_shared cannot be used here.
std::shared_ptr<ORVTelemetry> ORVTelemetry::create(ORVEventSchema schema, ORVCoreContext& context, ORVTelemetryOptions options, Settings settings)
{
    return std::shared_ptr<ORVTelemetry>(new ORVTelemetry(std::move(schema), context, std::move(options), std::move(settings)));
}

std::function<std::shared_ptr<ORVTelemetryComponent>(ORVCoreContext&)> ORVTelemetry::factory(Settings settings)
{
    // The settings are captured by copy, since the returned function can run long after factory()
    // has returned.
    return [settings](ORVCoreContext& context) -> std::shared_ptr<ORVTelemetryComponent> {
        const ORVTelemetryOptions& options = context.configuration().telemetry;
        const QString cached = QDir(context.storage()->directory(QString::fromLatin1(kFolder))).filePath(QStringLiteral("schema.json"));
        QStringList folders { QStringLiteral(":/") };
        if (!context.hostBundle().path.isEmpty())
            folders << context.hostBundle().path;
        ORVEventSchema schema = ORVEventSchema::load(options.schemaResource, folders, cached);
        auto telemetry = create(std::move(schema), context, options, settings);
        return telemetry;
    };
}

ORVTelemetry::~ORVTelemetry()
{
    // Timers belong to the queue's thread; drop them before the queue goes.
    tickTimer_.reset();
    saveTimer_.reset();
    flushTimer_.reset();
    // A task on the queue holds a strong reference while it runs. If the outside owner lets go in
    // that time, the task's reference is the last one and this destructor runs on the queue's own
    // thread.
    if (queue_ && queue_->executor() && queue_->executor()->thread() == QThread::currentThread()) {
        // The last holder let go on the queue itself: the thread cannot end
        // itself, so the main thread ends it.
        if (QCoreApplication::instance()) {
            // The main loop may end before it runs this: the application's
            // end then drops the work unrun, and letting the queue go there
            // would wait for a thread that is never told to end, so the
            // process would hang in its exit. Dropped, it keeps the queue.
            struct EndOnMainThread {
                std::shared_ptr<ORVTaskRunner> queue;
                ~EndOnMainThread()
                {
                    if (queue)
                        keepUntilTheProcessEnds(std::move(queue));
                }
            };
            auto ending = std::make_shared<EndOnMainThread>(EndOnMainThread { std::move(queue_) });
            stridelog::async::postToMainThread([ending] { std::exchange(ending->queue, nullptr)->stop(); });
        } else {
            // No main loop is left to end it: the process is ending.
            keepUntilTheProcessEnds(std::move(queue_));
        }
    }
}

void ORVTelemetry::async(std::function<void(ORVTelemetry&)> work)
{
    // Only a weak reference waits in the queue, so pending work does not keep the component alive
    // and is dropped once the component is gone. The strong reference taken inside lasts for the
    // run, which is why work gets the object as an argument and should not capture this.
    std::weak_ptr<ORVTelemetry> weak = weak_from_this();
    queue_->post([weak, work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

void ORVTelemetry::sync(const std::function<void()>& work)
{
    // Without an executor the work is not run, and callers that fill a local, such as isSending()
    // or currentFile(), return its initial value.
    QObject* executor = queue_->executor();
    if (!executor)
        return;
    if (executor->thread() == QThread::currentThread()) {
        work(); // already on the queue: waiting would never end
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The caller blocks on the future, so the task can borrow work by reference, and through it
    // the locals that the caller's lambda refers to.
    queue_->post([&work, done] {
        work();
        done->set_value();
    });
    // A queue stopped before it ran the work drops it (and the promise).
    try {
        finished.get();
    } catch (const std::future_error&) {
    }
}

bool ORVTelemetry::allowed() const
{
    // The switch in the options comes first, so disabled telemetry does not touch the consent
    // store. Consent is looked up at each call and not remembered, because it can change between
    // two counts.
    if (!options_.enabled)
        return false;
    ORVConsent& consent = *context_.consent();
    std::lock_guard guard(consent.lock());
    return consent.load().usage;
}

QString ORVTelemetry::installId() const
{
    return context_.storage()->identifier(QStringLiteral("install-id"));
}

QString ORVTelemetry::dayFile() const
{
    // Each process writes a file of its own, so processes do not overwrite each other's counts: a
    // process named "main" uses "Telemetry/main.json". pendingDays() brings the files together
    // again.
    return QStringLiteral("%1/%2.json").arg(QString::fromLatin1(kFolder), context_.configuration().process);
}

QString ORVTelemetry::today() const
{
    // Keys are compared as text throughout (sorting, "before today", "up to the last sent day"),
    // so their text order has to be the order of the days.
    return ORVDay::key(context_.clock()(), settings_.timeZone);
}

double ORVTelemetry::jitter() const
{
    // An injected source is clamped, so a value of 1.7 counts as 1.0 and the delays worked out
    // from it stay within their limits.
    if (settings_.jitter)
        return std::clamp(settings_.jitter(), 0.0, 1.0);
    // Both ends included.
    return static_cast<double>(QRandomGenerator::global()->bounded(1'000'001)) / 1'000'000.0;
}

QMap<QString, QString> ORVTelemetry::textProperties(const ORVEventProperties& properties)
{
    QMap<QString, QString> out;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        // The last branch takes for granted that what is neither text nor a flag is a double. A
        // new alternative in ORVEventValue needs its own branch, or std::get throws
        // std::bad_variant_access.
        const ORVEventValue& value = it.value();
        if (const auto* text = std::get_if<QString>(&value))
            out.insert(it.key(), *text);
        else if (const auto* flag = std::get_if<bool>(&value))
            out.insert(it.key(), *flag ? QStringLiteral("true") : QStringLiteral("false"));
        else
            out.insert(it.key(), QString::number(std::get<double>(value), 'g', QLocale::FloatingPointShortest));
    }
    return out;
}

// --- Counting ---------------------------------------------------------------

void ORVTelemetry::withToday(const std::function<void(ORVDayRecord&)>& change)
{
    // Checked when the change runs, not when it was posted: consent may have been withdrawn while
    // the work waited in the queue.
    if (!allowed())
        return;
    load();
    const QString key = today();
    if (file_.lastSentDay && key <= *file_.lastSentDay)
        return; // uploaded as complete; also when the clock runs back
    const ORVClientInfo client = ORVClientInfo::current(context_.hostBundle(), context_.configuration().process, context_.configuration().channel);
    // Applied at every change, so after an app update in the middle of a day the record carries
    // the newer version for the whole day. The architecture is set only when the record is made.
    auto refresh = [&client](ORVDayRecord& record) {
        record.appVersion = client.appVersion;
        record.build = buildNumber(client.build);
        record.channel = client.channel;
        record.os = shortOSVersion(client.os);
    };
    for (ORVDayRecord& record : file_.days) {
        if (record.day == key) {
            refresh(record);
            change(record);
            scheduleSave();
            return;
        }
    }
    ORVDayRecord record;
    record.day = key;
    refresh(record);
    record.arch = client.arch;
    change(record);
    file_.days.push_back(std::move(record));
    // A clock that was set back can add a day older than those present. The order must be restored
    // before the trim below, which takes records from the front as the oldest.
    std::stable_sort(file_.days.begin(), file_.days.end(), [](const ORVDayRecord& a, const ORVDayRecord& b) { return a.day < b.day; });
    // With 31 records one is removed, the oldest. That can be the record just added, if its day
    // lies before the 30 others.
    if (file_.days.size() > kMaxKeptDays)
        file_.days.remove(0, file_.days.size() - kMaxKeptDays);
    scheduleSave();
}

void ORVTelemetry::track(const QString& event, const ORVEventProperties& properties)
{
    track(event, textProperties(properties));
}

void ORVTelemetry::track(const QString& event, const QMap<QString, QString>& properties)
{
    // Checked on the caller's thread, which needs no lock because schema_ is const. validate()
    // hands back the properties to count, and these, not the caller's map, go to the queue.
    std::optional<QMap<QString, QString>> accepted = schema_.validate(event, properties);
    if (!accepted)
        return;
    async([event, props = std::move(*accepted)](ORVTelemetry& self) {
        self.withToday([&](ORVDayRecord& record) { record.countEvent(event, props, 1); });
    });
}

void ORVTelemetry::setDimension(const QString& name, const std::optional<QString>& value)
{
    // An empty value removes the dimension and skips the schema check. A removal still goes
    // through withToday(), so it can create today's record and arms a save.
    async([name, value](ORVTelemetry& self) {
        if (value && !self.schema_.acceptsDimension(name, *value))
            return;
        self.withToday([&](ORVDayRecord& record) {
            if (value)
                record.dimensions.insert(name, *value);
            else
                record.dimensions.remove(name);
        });
    });
}

void ORVTelemetry::addToMetric(const QString& name, qint64 by)
{
    async([name, by](ORVTelemetry& self) {
        self.withToday([&](ORVDayRecord& record) {
            // The schema judges the day's total, not the step: with 40 stored and 5 added, 45 is
            // checked. If the total is refused, the stored 40 stays. The addition saturates, so a
            // huge step cannot wrap around.
            const qint64 total = saturatingAdd(record.metrics.value(name, 0), by);
            if (self.schema_.acceptsMetric(name, total))
                record.metrics.insert(name, total);
        });
    });
}

void ORVTelemetry::raiseMetric(const QString& name, qint64 to)
{
    async([name, to](ORVTelemetry& self) {
        self.withToday([&](ORVDayRecord& record) {
            auto it = record.metrics.constFind(name);
            // Keeps the highest value of the day. With 7 stored, 7 is ignored and 9 replaces it;
            // with nothing stored, 0 is taken and -1 is ignored.
            if (it == record.metrics.constEnd() ? to < 0 : to <= *it)
                return;
            if (self.schema_.acceptsMetric(name, to))
                record.metrics.insert(name, to);
        });
    });
}

void ORVTelemetry::setList(const QString& name, const QList<QMap<QString, QString>>& items)
{
    async([name, items](ORVTelemetry& self) {
        // The list is checked as a whole: one refusal logs the reason and leaves the earlier list
        // in place. An accepted list replaces the earlier one and is not appended to it.
        if (auto refusal = self.schema_.checkList(name, items)) {
            self.context_.log()->write(kTelemetryLog, QStringLiteral("refused: ") + *refusal, ORVLogLevel::warning);
            return;
        }
        self.withToday([&](ORVDayRecord& record) { record.lists.insert(name, items); });
    });
}

void ORVTelemetry::recordSpan(const QString& name, double milliseconds)
{
    // Unknown names are dropped before anything is posted. This runs on whatever thread ended the
    // span, including from the destructors that time a body in measure().
    if (!schema_.acceptsSpan(name))
        return;
    async([name, milliseconds](ORVTelemetry& self) {
        self.withToday([&](ORVDayRecord& record) { record.addSpanSample(name, milliseconds); });
    });
}

std::unique_ptr<ORVSpan> ORVTelemetry::span(const QString& name)
{
    // The span keeps only a weak pointer, so a span left running does not hold the telemetry
    // alive.
    return std::make_unique<ORVSpan>(name, shared_from_this());
}

void ORVTelemetry::countSession()
{
    if (!options_.countsSessions)
        return;
    async([](ORVTelemetry& self) { self.withToday([](ORVDayRecord& r) { r.sessions = saturatingAdd(r.sessions, 1); }); });
}

void ORVTelemetry::countHang()
{
    async([](ORVTelemetry& self) { self.withToday([](ORVDayRecord& r) { r.hangs = saturatingAdd(r.hangs, 1); }); });
}

void ORVTelemetry::countCrashedSession(Instant date)
{
    // The crash belongs to the day it happened on, which is often not today, so withToday() alone
    // would put it in the wrong record.
    async([date](ORVTelemetry& self) {
        if (!self.allowed())
            return;
        self.load();
        const QString key = ORVDay::key(date, self.settings_.timeZone);
        for (ORVDayRecord& record : self.file_.days) {
            if (record.day == key) {
                record.crashedSessions = saturatingAdd(record.crashedSessions, 1);
                self.scheduleSave();
                return;
            }
        }
        // Only today may get a new record here. A crash on an earlier day without a record, for
        // instance one already uploaded and dropped, is not counted.
        if (key == self.today())
            self.withToday([](ORVDayRecord& r) { r.crashedSessions = saturatingAdd(r.crashedSessions, 1); });
    });
}

// --- Files ------------------------------------------------------------------

void ORVTelemetry::load()
{
    if (loaded_)
        return;
    // Set before reading, so a file that cannot be decoded is not tried again at every count; the
    // object goes on with empty records.
    loaded_ = true;
    const ORVStorage& storage = *context_.storage();
    file_ = decodeFile(storage.readJSON(dayFile())).value_or(ORVTelemetryFile {});
    schedule_ = {};
    if (auto document = storage.readJSON(QString::fromLatin1(kScheduleFile))) {
        // If the schedule cannot be decoded, the default set above stays. The day records are read
        // separately and are not affected.
        try {
            schedule_ = ORVTelemetrySchedule::fromJSON(*document);
        } catch (const std::exception&) {
        }
    }
}

void ORVTelemetry::scheduleSave()
{
    // The first change arms the timer and later ones ride along without pushing it back: changes
    // at 0.0, 0.3 and 0.9 s are all written by the one save at about 1 s. Steady counting
    // therefore cannot put off the save for ever.
    if (saveScheduled_)
        return;
    saveScheduled_ = true;
    std::weak_ptr<ORVTelemetry> weak = weak_from_this();
    saveTimer_ = queue_->schedule(kSaveDelay, std::nullopt, [weak] {
        if (auto self = weak.lock()) {
            // Cleared before saving, so the next change arms a new timer.
            self->saveScheduled_ = false;
            self->save();
        }
    });
}

void ORVTelemetry::save()
{
    // Before load() has run, file_ is empty and writing it would wipe the counts on disk. Without
    // consent nothing may be written at all.
    if (!loaded_ || !allowed())
        return;
    const ORVStorage& storage = *context_.storage();
    // Reading and writing happen under one lock, so an upload finished by another instance cannot
    // slip in between and have its mark overwritten.
    storage.withLock([&] {
        ORVTelemetryFile content = file_;
        if (auto disk = decodeFile(storage.readJSON(dayFile()))) {
            // Another instance of this process uploaded days meanwhile.
            if (disk->lastSentDay && *disk->lastSentDay > file_.lastSentDay.value_or(QString())) {
                const QString sent = *disk->lastSentDay;
                // Days the other instance has sent are taken out, or they would return to the disk
                // and be uploaded a second time. Only the copy to be written is changed; file_
                // stays as it is.
                content.days.removeIf([&sent](const ORVDayRecord& r) { return r.day <= sent; });
                content.lastSentDay = sent;
            }
        }
        storage.write(content.toJSON(), dayFile());
    });
}

void ORVTelemetry::deleteFiles()
{
    const QString folder = context_.storage()->path(QString::fromLatin1(kFolder));
    // Unlike dayFileNames(), this takes every "*.json", so the schedule and the files of other
    // processes go too.
    const QStringList names = QDir(folder).entryList({ QStringLiteral("*.json") }, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        files::removeFile(QDir(folder).filePath(name));
}

void ORVTelemetry::writeSchedule() const
{
    context_.storage()->write(schedule_.toJSON(), QString::fromLatin1(kScheduleFile));
}

void ORVTelemetry::consentChanged()
{
    sync([this] {
        // Only the records are emptied. lastSentDay and the schedule stay in memory, so a day
        // already sent remains closed to counting while this object lives, even if consent
        // returns.
        file_.days.clear();
        deleteFiles();
    });
}

void ORVTelemetry::reset()
{
    sync([this] {
        // Loading first brings lastSentDay into memory before its file is deleted. The steps below
        // leave it there, so days already sent are not counted again under the new identifier.
        load();
        context_.storage()->resetIdentifier(QStringLiteral("install-id"));
        file_.days.clear();
        schedule_ = {};
        deleteFiles();
    });
}

// --- Start and the minute tick ----------------------------------------------

void ORVTelemetry::start()
{
    refreshActiveMirror();
    // The signal exists only in a GUI application and is connected only from the main thread.
    // Elsewhere the flag is kept up to date by the refresh at the end of each tick.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app && stridelog::async::isMainThread()) {
        std::weak_ptr<ORVTelemetry> weak = weak_from_this();
        QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [weak](Qt::ApplicationState state) {
            if (auto self = weak.lock())
                self->setApplicationActive(state == Qt::ApplicationActive);
        });
    }
    sync([this] {
        load();
        if (options_.sends) {
            const QString key = today();
            // Days before today are left over from an earlier run and will hardly change, so they
            // are sent soon after launch and need not wait for the daily time.
            const bool earlier = std::any_of(file_.days.cbegin(), file_.days.cend(), [&key](const ORVDayRecord& r) { return r.day < key; });
            if (earlier) {
                // A jitter of 0 gives the shortest delay, 1 the longest and 0.5 the middle, which
                // spreads the uploads of many installs. The send itself happens at the first tick
                // after the delay, not at its exact end.
                const double delay = ORVTelemetrySchedule::kLaunchDelayMin
                    + (ORVTelemetrySchedule::kLaunchDelayMax - ORVTelemetrySchedule::kLaunchDelayMin) * jitter();
                schedule_.requestSend();
                schedule_.postpone(context_.clock()() + delay);
            }
        }
        std::weak_ptr<ORVTelemetry> weak = weak_from_this();
        tickTimer_ = queue_->schedule(kTickInterval, kTickInterval, [weak] {
            if (auto self = weak.lock())
                self->tick();
        });
    });
}

void ORVTelemetry::refreshActiveMirror()
{
    // The main thread answers whether the application is active and keeps
    // the flag; the queue only ever reads the flag.
    std::weak_ptr<ORVTelemetry> weak = weak_from_this();
    // Used only after the weak pointer has been locked. The component holds a reference to the
    // context, so the context must outlive it, and a living component means a living context.
    ORVCoreContext* context = &context_;
    auto read = [weak, context] {
        if (auto self = weak.lock())
            self->setApplicationActive(context->isApplicationActive());
    };
    if (stridelog::async::isMainThread())
        read();
    else
        stridelog::async::postToMainThread(read);
}

void ORVTelemetry::runTick()
{
    sync([this] { tick(); });
}

void ORVTelemetry::tick()
{
    // Another process may have changed the consent, so it is reread before allowed() is asked.
    context_.consent()->reload();
    if (allowed()) {
        // Activity is sampled: one tick with the flag set counts as a full minute, whatever
        // happened between two ticks. Counting comes before sendCheck(), so the minute can be part
        // of the same upload.
        if (options_.countActiveMinutes && active_.load())
            withToday([](ORVDayRecord& r) { r.activeMinutes = std::min(saturatingAdd(r.activeMinutes, 1), ORVDayRecord::kMaxActiveMinutes); });
        if (options_.sends)
            sendCheck();
    } else if (!file_.days.isEmpty()) {
        // Done only while records are in memory, so the folder is not swept again every minute for
        // as long as consent is off.
        file_.days.clear();
        deleteFiles();
    }
    refreshActiveMirror(); // for the next tick; never waited for
}

// --- Upload -----------------------------------------------------------------

void ORVTelemetry::sendCheck()
{
    load();
    const Instant now = context_.clock()();
    const QString id = installId();
    if (schedule_.isDailyDue(id, now, settings_.timeZone))
        schedule_.markDailyAttempt(id, now, settings_.timeZone, jitter());
    // Written before the upload starts, so the marked daily attempt is on disk even if the process
    // ends during the request.
    writeSchedule();
    // The request may still be waiting for its answer when the next tick comes; sending_ keeps a
    // second upload of the same days from starting.
    if (schedule_.wantsSend && schedule_.earliestSend(now) <= now && !sending_)
        send();
}

void ORVTelemetry::send()
{
    // pendingDays() reads only from disk, so counts still waiting for the delayed save would be
    // missing from the batch.
    save();
    const ORVStorage& storage = *context_.storage();
    const QList<ORVDayRecord> records = storage.withLock([this] { return pendingDays(); });
    // This return and the one for a missing transport come before markSent(), so the wish to send
    // stays and a later tick tries again.
    if (records.isEmpty())
        return;
    std::optional<ORVTransport> transport = context_.transport();
    if (!transport)
        return;
    ORVTelemetryBatch batch(installId(), records);
    // Only what this batch carried whole, and never today, counts as done.
    const QString key = today();
    // Holds the last day that may be dropped after success. Take a batch of days 3, 4 and 5 with
    // today being day 5: if it is complete through day 5, this ends as day 4; if complete only
    // through day 3, as day 3. With only today in the batch it stays empty, and finishSend()
    // removes nothing.
    std::optional<QString> through;
    for (const ORVTelemetryBatch::Day& day : batch.days) {
        if (day.day < key && batch.completeThrough && day.day <= *batch.completeThrough)
            through = day.day;
    }
    schedule_.markSent(context_.clock()());
    sending_ = true;
    const qsizetype dayCount = batch.days.size();
    std::weak_ptr<ORVTelemetry> weak = weak_from_this();
    QByteArray body = ORVJSON::encode(batch.toJSON());
    queue_->spawn([weak, transport = std::move(*transport), body = std::move(body), through, dayCount]() -> QCoro::Task<> {
        // The values are passed as parameters because a coroutine copies those into its own frame.
        // Captures live in the lambda object, which may be gone when the coroutine resumes after
        // its first wait.
        return [](std::weak_ptr<ORVTelemetry> weak, ORVTransport transport, QByteArray body, std::optional<QString> through,
                   qsizetype dayCount) -> QCoro::Task<> {
            std::optional<ORVTransportError> failure;
            try {
                QCoro::Task<ORVResponse> request
                    = transport.send(QStringLiteral("POST"), QStringLiteral("/v1/telemetry"), body, kUploadTimeout, true);
                co_await request;
            } catch (const ORVTransportError& error) {
                failure = error;
            } catch (...) {
                // Any other exception must become a failure too. If it escaped, finishSend() would
                // not be posted, sending_ would stay set and no further upload would start.
                failure = ORVTransportError::unreadableAnswer();
            }
            // If the component is gone, the outcome is dropped. The days are still in their files,
            // so a later run can send them.
            if (auto self = weak.lock())
                self->async([failure, through, dayCount](ORVTelemetry& s) { s.finishSend(failure, through, dayCount); });
        }(weak, transport, body, through, dayCount);
    });
}

void ORVTelemetry::finishSend(std::optional<ORVTransportError> error, std::optional<QString> through, qsizetype dayCount)
{
    sending_ = false;
    const Instant now = context_.clock()();
    if (error) {
        // Status 400 is treated as a verdict on the content: the same days are not offered again
        // from memory and no back-off is recorded. lastSentDay does not move, since nothing was
        // delivered.
        if (error->kind() == ORVTransportError::Kind::rejected && error->status() == 400) {
            if (through)
                file_.days.removeIf([&through](const ORVDayRecord& r) { return r.day <= *through; });
            schedule_.resetFailures();
        } else {
            // Only a busy service names its own waiting time; for other failures the schedule gets
            // none.
            const std::optional<double> retryAfter
                = error->kind() == ORVTransportError::Kind::busy ? error->retryAfter() : std::nullopt;
            schedule_.recordFailure(now, retryAfter, jitter());
        }
        context_.log()->write(kTelemetryLog, QStringLiteral("not sent: ") + error->plainDescription(), ORVLogLevel::warning);
    } else {
        schedule_.resetFailures();
        if (through) {
            file_.days.removeIf([&through](const ORVDayRecord& r) { return r.day <= *through; });
            // Moves forward only. withToday() and save() use it to keep days that were sent from
            // coming back.
            if (!file_.lastSentDay || *file_.lastSentDay < *through)
                file_.lastSentDay = *through;
            // The batch held the days of the other processes as well, so their files are pruned
            // too, or the next upload would send them again.
            context_.storage()->withLock([&] { pruneFiles(*through); });
        }
        context_.log()->write(kTelemetryLog, QStringLiteral("sent %1 day(s)").arg(dayCount), ORVLogLevel::info);
    }
    writeSchedule();
    // Runs after the pruning and replaces this process's file with the memory state, which also
    // holds what was counted while the request was under way.
    save();
}

QList<ORVDayRecord> ORVTelemetry::pendingDays() const
{
    const ORVStorage& storage = *context_.storage();
    const QString folder = storage.path(QString::fromLatin1(kFolder));
    const QString own = context_.configuration().process;
    // QMap iterates in key order, so the merged days come out oldest first.
    QMap<QString, QList<ORVDayRecord>> byDay;
    QMap<QString, ORVDayRecord> ownByDay;
    for (const QString& name : dayFileNames(folder)) {
        auto decoded = decodeFile(storage.readJSON(QString::fromLatin1(kFolder) + QLatin1Char('/') + name));
        if (!decoded)
            continue;
        // completeBaseName() strips only the last suffix, so "app.helper.json" gives "app.helper"
        // and matches a process of that name; baseName() would give "app".
        const bool isOwn = QFileInfo(name).completeBaseName() == own;
        for (const ORVDayRecord& record : decoded->days) {
            if (!ORVDay::isValidKey(record.day))
                continue;
            byDay[record.day].push_back(record);
            if (isOwn)
                ownByDay.insert(record.day, record);
        }
    }
    QList<ORVDayRecord> out;
    for (auto it = byDay.constBegin(); it != byDay.constEnd(); ++it) {
        // If two files hold the same day, merged() gets both records, with this process's own as
        // the base. The base stays empty when this process has no record for that day.
        std::optional<ORVDayRecord> base;
        if (auto o = ownByDay.constFind(it.key()); o != ownByDay.constEnd())
            base = *o;
        if (auto merged = ORVDayRecord::merged(it.value(), base))
            out.push_back(std::move(*merged));
    }
    return out;
}

// The caller must hold the storage lock, as finishSend() does, because each file is read, changed
// and written back.
void ORVTelemetry::pruneFiles(const QString& through) const
{
    const ORVStorage& storage = *context_.storage();
    const QString folder = storage.path(QString::fromLatin1(kFolder));
    for (const QString& name : dayFileNames(folder)) {
        const QString relative = QString::fromLatin1(kFolder) + QLatin1Char('/') + name;
        auto decoded = decodeFile(storage.readJSON(relative));
        // A file that cannot be decoded is left untouched, not replaced by an empty one.
        if (!decoded)
            continue;
        decoded->days.removeIf([&through](const ORVDayRecord& r) { return r.day <= through; });
        if (!decoded->lastSentDay || *decoded->lastSentDay < through)
            decoded->lastSentDay = through;
        storage.write(decoded->toJSON(), relative);
    }
}

std::optional<ORVTelemetryBatch> ORVTelemetry::fileSnapshot()
{
    std::optional<ORVTelemetryBatch> result;
    // Saves and reads back from disk, as an upload does, so the result covers the other processes
    // and the newest counts. With no records at all it stays empty.
    sync([this, &result] {
        load();
        save();
        QList<ORVDayRecord> records = pendingDays();
        if (!records.isEmpty())
            result = ORVTelemetryBatch(installId(), std::move(records));
    });
    return result;
}

void ORVTelemetry::flush()
{
    if (!options_.sends)
        return;
    async([](ORVTelemetry& self) {
        std::weak_ptr<ORVTelemetry> weak = self.weak_from_this();
        // Only the last of several quick calls counts. Three calls make generations 1, 2 and 3; a
        // callback of 1 or 2 that still gets to run finds 3 and returns.
        const quint64 generation = ++self.flushGeneration_;
        self.flushTimer_ = self.queue_->schedule(self.options_.sendDebounce, std::nullopt, [weak, generation] {
            auto s = weak.lock();
            if (!s || s->flushGeneration_ != generation)
                return;
            // Must come before requestSend(): the first load replaces the schedule and would wipe
            // the request. tick() then still applies the consent check, the earliest time and the
            // check for a running upload.
            s->load();
            s->schedule_.requestSend();
            s->tick();
        });
    });
}

bool ORVTelemetry::isSending()
{
    bool sending = false;
    sync([this, &sending] { sending = sending_; });
    return sending;
}

ORVTelemetryFile ORVTelemetry::currentFile()
{
    ORVTelemetryFile copy;
    // The copy is made on the queue, so the caller gets one consistent state that later counts do
    // not change.
    sync([this, &copy] {
        load();
        copy = file_;
    });
    return copy;
}

ORVTelemetrySchedule ORVTelemetry::currentSchedule()
{
    ORVTelemetrySchedule copy;
    sync([this, &copy] {
        load();
        copy = schedule_;
    });
    return copy;
}

} // namespace orv
