/*
 * Queues reports as one JSON file each and sends them oldest first. enqueue() stores the report
 * before it asks for a drain, so the folder is the queue and only the drain and timer state lives
 * in memory, guarded by mutex_. drain() runs one at a time on the runner and, for each file,
 * deletes it, leaves it, or stores it with a later retry time. Timer and spawned tasks hold weak
 * references, and a running drain holds a strong one.
 */
#include "ORVCoreKit/Reports/ORVOutbox.h"

#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVReportReceipt.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

const QString kCategory = QStringLiteral("outbox");

double uniformJitter()
{
    // A whole number in 0...2^53, divided by 2^53: both ends included.
    constexpr quint64 kSpan = quint64(1) << 53;
    return static_cast<double>(QRandomGenerator::global()->bounded(kSpan + 1)) / static_cast<double>(kSpan);
}

// Puts the draining flag back however the drain ends.
struct DrainingGuard {
    std::mutex& mutex;
    bool& flag;
    ~DrainingGuard()
    {
        std::lock_guard lock(mutex);
        flag = false;
    }
};

} // namespace

nlohmann::json ORVOutbox::Entry::toJSON() const
{
    coding::ObjectWriter w(ORVKeyStyle::stored);
    w.set("id", coding::text(id.toString(QUuid::WithoutBraces).toUpper()));
    w.set("created", coding::date(created));
    w.set("attempts", attempts);
    w.setOptional("notBefore", notBefore, coding::date);
    w.set("report", report.toJSON(ORVKeyStyle::stored));
    return w.take();
}

ORVOutbox::Entry ORVOutbox::Entry::fromJSON(const nlohmann::json& value)
{
    coding::ObjectReader r(value, ORVKeyStyle::stored);
    Entry e;
    const QString idText = r.string("id");
    e.id = QUuid::fromString(idText);
    // The length check narrows what QUuid accepts: the form with braces has 38 characters and is
    // refused, as is the null id.
    if (e.id.isNull() || idText.size() != 36)
        coding::fail(r.path("id"), "Not a UUID: " + idText.toStdString());
    e.created = r.date("created");
    e.attempts = r.int64("attempts");
    e.notBefore = r.optionalDate("notBefore");
    e.report = ORVReport::fromJSON(r.required("report"), ORVKeyStyle::stored);
    return e;
}

// The time leads so that sorting by name sorts by age: an entry created at 1700000000.9 is named
// "1700000000-", its id and ".json". The id keeps entries of the same second apart.
QString ORVOutbox::Entry::fileName() const
{
    const auto seconds = static_cast<qint64>(std::floor(created.toUnix()));
    return QString::number(seconds) + QLatin1Char('-') + id.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".json");
}

// An empty clock or jitter gets a default. Without a runner, reports are still stored but start()
// and requestDrain() do nothing. The object must be owned by a shared_ptr, because both call
// weak_from_this().
std::shared_ptr<ORVOutbox> ORVOutbox::create(QString folder, TransportProvider transport, Allowance allowed, std::shared_ptr<ORVLog> log,
    std::shared_ptr<ORVTaskRunner> runner, ORVClock clock, std::function<double()> jitter, ORVOutboxTiming timing)
{
    std::shared_ptr<ORVOutbox> outbox(new ORVOutbox);
    outbox->folder_ = std::move(folder);
    outbox->transport_ = std::move(transport);
    outbox->allowed_ = std::move(allowed);
    outbox->log_ = std::move(log);
    outbox->runner_ = std::move(runner);
    outbox->clock_ = clock ? std::move(clock) : systemClock();
    outbox->jitter_ = jitter ? std::move(jitter) : uniformJitter;
    outbox->timing_ = timing;
    return outbox;
}

QStringList ORVOutbox::entryFiles() const
{
    const QDir dir(folder_);
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return !n.endsWith(QLatin1String(".json")); }), names.end());
    // Text order equals time order while the seconds have the same number of digits. Within one
    // second the random id decides.
    std::sort(names.begin(), names.end());
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& n : names)
        paths << dir.filePath(n);
    return paths;
}

int ORVOutbox::pendingCount() const
{
    return static_cast<int>(entryFiles().size());
}

void ORVOutbox::write(const QString& path, const Entry& entry) const
{
    // The file has to appear whole, because drain() deletes any entry it cannot parse.
    files::writeAtomically(path, ORVJSON::encode(entry.toJSON()));
}

void ORVOutbox::enqueue(const ORVReport& report)
{
    // Starts with no attempts and no waiting time, so the drain requested below may send it at
    // once.
    Entry entry { QUuid::createUuid(), clock_(), 0, std::nullopt, report };
    files::makePrivateDirectories(folder_);
    write(folder_ + QLatin1Char('/') + entry.fileName(), entry);
    trim();
    requestDrain();
}

void ORVOutbox::trim()
{
    const QStringList files = entryFiles();
    // The list is oldest first, so the oldest entries go: with two more files than kMaxEntries,
    // the indexes 0 and 1 are removed.
    for (qsizetype i = 0; i < files.size() - kMaxEntries; ++i)
        files::removeFile(files[i]);
}

// The kind is known only from the content, so every file is read and decoded. Files that cannot be
// read or parsed are passed over here, whereas drain() deletes them.
void ORVOutbox::remove(const std::set<ORVReportKind>& kinds)
{
    if (kinds.empty())
        return;
    for (const QString& path : entryFiles()) {
        const std::optional<QByteArray> bytes = files::readAll(path);
        if (!bytes)
            continue;
        const std::optional<nlohmann::json> document = ORVJSON::parse(*bytes);
        if (!document)
            continue;
        try {
            if (kinds.count(Entry::fromJSON(*document).report.kind))
                files::removeFile(path);
        } catch (const ORVDecodingError&) {
            // An entry this version cannot read is left for the drain.
        }
    }
}

void ORVOutbox::start()
{
    if (!runner_)
        return;
    // The outbox owns the timer, so a strong reference in its callback would be a cycle that keeps
    // both alive.
    std::weak_ptr<ORVOutbox> weak = weak_from_this();
    auto timer = runner_->schedule(timing_.firstDrain, timing_.interval, [weak] {
        if (auto self = weak.lock())
            self->requestDrain();
    });
    std::lock_guard lock(mutex_);
    timer_ = std::move(timer);
}

void ORVOutbox::stop()
{
    // Declared outside the block so that the timer is destroyed after mutex_ is released; its
    // destructor never runs under the lock.
    std::unique_ptr<ORVTaskRunner::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        timer = std::move(timer_);
    }
}

bool ORVOutbox::isStarted() const
{
    std::lock_guard lock(mutex_);
    return timer_ != nullptr;
}

bool ORVOutbox::isDraining() const
{
    std::lock_guard lock(mutex_);
    return draining_;
}

void ORVOutbox::requestDrain()
{
    if (!runner_)
        return;
    std::weak_ptr<ORVOutbox> weak = weak_from_this();
    runner_->spawn([weak]() -> QCoro::Task<> {
        // The lambda hands the strong reference over as a parameter, which is kept in the
        // coroutine frame. Were the lambda itself a coroutine, its captures would live in the
        // closure and could be gone when the drain resumes.
        if (auto self = weak.lock())
            return drainHolding(std::move(self));
        return []() -> QCoro::Task<> { co_return; }();
    });
}

QCoro::Task<> ORVOutbox::drainHolding(std::shared_ptr<ORVOutbox> outbox)
{
    co_await outbox->drain();
}

QCoro::Task<> ORVOutbox::drain()
{
    if (runner_)
        runner_->assertCurrent("ORVOutbox::drain");
    {
        std::lock_guard lock(mutex_);
        // A second drain during a suspended one would send the same files again, so it leaves at
        // once. The guard is created only after this test; otherwise the leaving call would clear
        // the flag of the running one.
        if (draining_)
            co_return;
        draining_ = true;
    }
    DrainingGuard guard { mutex_, draining_ };

    const std::optional<ORVTransport> transport = transport_ ? transport_() : std::nullopt;
    // Without a transport no file is touched, not even those past their age.
    if (!transport)
        co_return;

    for (const QString& path : entryFiles()) {
        const std::optional<QByteArray> bytes = files::readAll(path);
        if (!bytes) {
            files::removeFile(path);
            continue;
        }
        std::optional<Entry> read;
        if (const std::optional<nlohmann::json> document = ORVJSON::parse(*bytes)) {
            try {
                read = Entry::fromJSON(*document);
            } catch (const ORVDecodingError&) {
            }
        }
        if (!read) {
            files::removeFile(path);
            continue;
        }
        Entry entry = std::move(*read);
        const Instant now = clock_();
        // Age and permission are checked at sending time, so a consent withdrawn after enqueue()
        // still drops the report. With no allowance function set, nothing is allowed.
        if (now - entry.created > kMaxAge || !allowed_ || !allowed_(entry.report.kind)) {
            files::removeFile(path);
            continue;
        }
        // Only this entry is passed over; later ones that are due are still tried.
        if (entry.notBefore && *entry.notBefore > now)
            continue;

        const QString kindWord = rawValue(entry.report.kind);
        std::optional<ORVTransportError> failure;
        std::optional<ORVReportReceipt> receipt;
        try {
            // The entry's stored id goes along and is the same at each retry of this report.
            const ORVResponse response = co_await transport->send(QStringLiteral("POST"), QStringLiteral("/v1/reports"),
                entry.report.encoded(false), kRequestTimeout, true, entry.id);
            const std::optional<nlohmann::json> answer = ORVJSON::parse(response.data);
            if (answer) {
                try {
                    receipt = ORVReportReceipt::fromJSON(*answer, ORVKeyStyle::wire);
                } catch (const ORVDecodingError&) {
                }
            }
            // From here on either receipt or failure is set, which the uses of failure below rely
            // on. An answer without a readable receipt does not count as delivered.
            if (!receipt)
                failure = ORVTransportError::unreadableAnswer();
        } catch (const ORVTransportError& e) {
            failure = e;
        } catch (...) {
            failure = ORVTransportError::unreadableAnswer();
        }

        if (receipt) {
            files::removeFile(path);
            if (log_)
                log_->write(kCategory, QStringLiteral("sent ") + kindWord + QStringLiteral(" as ") + receipt->id, ORVLogLevel::info);
            continue;
        }
        // Asked after the receipt, so a report that did arrive is removed even while stopping, and
        // before the retry step, so the interruption does not count as an attempt.
        if (runner_ && runner_->isStopping()) {
            // Cut off by the kit's stop, not by the service: the entry
            // stays as it was and goes first at the next start.
            co_return;
        }
        if (failure->isRetryable()) {
            // Raised first, so the first failure computes its delay with 1. The clock is read
            // again because the request took time, and the wait should count from now. Writing the
            // entry keeps count and time across a restart.
            entry.attempts += 1;
            const double delay = ORVBackoff::delay(entry.attempts, failure->retryAfter(), jitter_());
            entry.notBefore = clock_() + delay;
            write(path, entry);
            if (log_)
                log_->write(kCategory,
                    QStringLiteral("not sent (") + failure->plainDescription() + QStringLiteral("); next try after ") + ORVJSON::string(*entry.notBefore),
                    ORVLogLevel::warning);
            co_return; // the entries behind it wait for the next drain
        }
        // A failure that is not retryable would repeat at each drain, so the entry is given up and
        // the loop goes on with the next.
        files::removeFile(path);
        if (log_)
            log_->write(kCategory, QStringLiteral("dropped a ") + kindWord + QStringLiteral(" report the server refused: ") + failure->plainDescription(),
                ORVLogLevel::warning);
    }
}

} // namespace orv
