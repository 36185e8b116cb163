/*
 * Turns loads, saves and clears of feedback tokens and conversations into jobs on one serial
 * queue, so that a later job sees what an earlier one left behind. ORVFeedbackStore posts the
 * jobs, remembers a token map whose write failed and hands loaded data to the receiver's thread;
 * ORVFeedbackDiskBackend does the blocking keychain and file work. A load has to come before the
 * first save: it records whether the stored tokens could be read, and saveTokens() relies on that
 * to merge instead of overwrite. At the end the load is given up, the queue drained and only then
 * stopped.
 */
#include "ORVCoreKit/Feedback/ORVFeedbackStore.h"

#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include <QCoreApplication>
#include <QThread>

#include <nlohmann/json.hpp>

#include <future>

namespace orv {

// --- Disk backend -----------------------------------------------------------

ORVFeedbackDiskBackend::ORVFeedbackDiskBackend(ORVKeychainItem keychain, std::shared_ptr<ORVStorage> storage)
    : keychain_(std::move(keychain))
    , storage_(std::move(storage))
{
}

namespace {

// The stored text-to-text map; nothing usable from anything else.
ORVTokenMap parseTokens(const QByteArray& data)
{
    ORVTokenMap tokens;
    const std::optional<nlohmann::json> parsed = ORVJSON::parse(data);
    if (!parsed || !parsed->is_object())
        return tokens;
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        // One value that is not text discards the whole map: {"a":"x","b":1} gives no tokens, not
        // just a's.
        if (!it->is_string())
            return {};
        tokens.insert(QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
    }
    return tokens;
}

// Tells whether the item's content is still unknown. A missing item counts as known and empty, so
// it does not force another read before a save.
bool unread(const ORVKeychainAnswer& answer)
{
    return !answer.ok() && answer.status != ORVKeychainStatus::itemNotFound;
}

} // namespace

ORVTokenMap ORVFeedbackDiskBackend::loadTokens()
{
    const ORVKeychainAnswer answer
        = ORVKeychain::wait(ORVKeychain::read(keychain_.service, keychain_.account), loadsGivenUp_);
    // The caller gets an empty map for a failed read and for a missing item alike; this flag alone
    // keeps the two apart for saveTokens().
    storedTokensUnread_ = unread(answer);
    if (!answer.ok())
        return {};
    carriedTokens_.clear();
    return parseTokens(answer.data);
}

bool ORVFeedbackDiskBackend::saveTokens(const ORVTokenMap& tokens)
{
    // With {a:1, b:2} stored but unread, saving {b:3, c:4} writes {a:1, b:3, c:4}: the caller's
    // value wins for a shared key. This read does not take loadsGivenUp_, so giving up loads at
    // quit does not cut a save short.
    if (storedTokensUnread_) {
        const ORVKeychainAnswer answer = ORVKeychain::wait(ORVKeychain::read(keychain_.service, keychain_.account));
        if (unread(answer))
            return false; // kept by the store and tried again with the next save
        carriedTokens_ = answer.ok() ? parseTokens(answer.data) : ORVTokenMap();
        // One successful read is enough; later saves merge from carriedTokens_ without asking the
        // keychain again.
        storedTokensUnread_ = false;
    }
    ORVTokenMap all = tokens;
    for (auto it = carriedTokens_.constBegin(); it != carriedTokens_.constEnd(); ++it)
        if (!all.contains(it.key()))
            all.insert(it.key(), it.value());
    nlohmann::json object = nlohmann::json::object();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return keychain_.write(ORVJSON::encode(object));
}

void ORVFeedbackDiskBackend::deleteTokens()
{
    // Both must be reset with the item: a leftover carried map would be merged into the next save
    // and bring deleted tokens back.
    storedTokensUnread_ = false;
    carriedTokens_.clear();
    keychain_.remove();
}

QList<ORVConversation> ORVFeedbackDiskBackend::loadConversations()
{
    const std::optional<nlohmann::json> document = storage_->readJSON(QString::fromLatin1(kFile));
    if (!document)
        return {};
    // Valid JSON of an unexpected shape makes the conversion throw; it then counts as no
    // conversations, like an absent document, and the load goes on.
    try {
        return ORVConversation::listFromJSON(*document);
    } catch (const std::exception&) {
        return {};
    }
}

void ORVFeedbackDiskBackend::saveConversations(const QList<ORVConversation>& conversations)
{
    storage_->write(ORVConversation::listToJSON(conversations), QString::fromLatin1(kFile));
}

void ORVFeedbackDiskBackend::deleteConversations()
{
    storage_->removeFile(QString::fromLatin1(kFile));
}

bool ORVFeedbackDiskBackend::keepsTokens()
{
    return ORVKeychain::isAvailable();
}

void ORVFeedbackDiskBackend::giveUpLoads()
{
    // Set from outside the queue while loadTokens() may be waiting on it, hence atomic. It is not
    // set back, so it holds for later loads of this backend too.
    loadsGivenUp_.store(true);
}

// --- Store ------------------------------------------------------------------

ORVFeedbackStore::ORVFeedbackStore(std::unique_ptr<ORVFeedbackBackend> backend)
    : backend_(std::move(backend))
    , queue_(ORVTaskRunner::background(QStringLiteral("com.orvoworks.core.feedback")))
{
    if (auto* app = QCoreApplication::instance()) {
        // Disconnected when the store goes, so the handler never outlives it.
        quitConnection_ = QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { finishPendingWork(); });
    }
}

ORVFeedbackStore::~ORVFeedbackStore()
{
    // The handler goes first, so that a quit cannot call into a store being destroyed. Queued jobs
    // hold a plain pointer to the store, so they must run out before its members go.
    QObject::disconnect(quitConnection_);
    finishPendingWork();
    queue_->stop();
}

void ORVFeedbackStore::post(std::function<void(ORVFeedbackBackend&)> work)
{
    std::shared_ptr<ORVFeedbackBackend> backend = backend_;
    queue_->post([backend, work = std::move(work)] { work(*backend); });
}

void ORVFeedbackStore::waitForPendingWork()
{
    QObject* executor = queue_->executor();
    // Called on the queue's own thread, this would wait for a job that cannot start until the
    // caller returns.
    if (!executor || executor->thread() == QThread::currentThread())
        return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The queue is serial, so this marker runs once everything posted before it has finished.
    queue_->post([done] { done->set_value(); });
    try {
        finished.get();
    } catch (const std::future_error&) {
    }
}

void ORVFeedbackStore::finishPendingWork()
{
    // The first load reads the keychain, which may not answer for up to
    // ORVKeychain::kTimeoutMs (a keyring waiting to be unlocked, a busy
    // session bus): the quit would wait that long. Nothing is saved before
    // the load arrived, so giving it up loses nothing.
    ending_.store(true);
    // ending_ is already set here: a load that wakes up without its tokens must find it and drop
    // the incomplete snapshot.
    backend_->giveUpLoads();
    waitForPendingWork();
}

void ORVFeedbackStore::load(QObject* receiver, std::function<void(Snapshot)> done)
{
    QPointer<QObject> target(receiver);
    post([this, target, done = std::move(done)](ORVFeedbackBackend& backend) {
        // Stored before the snapshot is delivered, so keepsTokens() is already right when `done`
        // runs.
        keepsTokens_.store(backend.keepsTokens());
        Snapshot snapshot { backend.loadTokens(), backend.loadConversations() };
        // Given up: the tokens may be missing, and must never be taken
        // (and saved back) as all there are.
        if (!target || ending_.load())
            return;
        QMetaObject::invokeMethod(
            target.data(), [done, snapshot = std::move(snapshot)] { done(snapshot); }, Qt::QueuedConnection);
    });
}

bool ORVFeedbackStore::hasFailedTokens() const
{
    std::lock_guard guard(failedLock_);
    return failedTokens_.has_value();
}

void ORVFeedbackStore::save(std::optional<ORVTokenMap> tokens, std::optional<QList<ORVConversation>> conversations)
{
    // An absent argument means unchanged, and a call with neither is still worth a job while a
    // failed map waits. A write still in the queue does not count as failed yet.
    if (!tokens && !conversations && !hasFailedTokens())
        return;
    post([this, tokens = std::move(tokens), conversations = std::move(conversations)](ORVFeedbackBackend& backend) {
        // A new map replaces the failed one, so a retry cannot put older tokens over newer ones.
        // Without a new map, the failed one is looked up when the job runs and so reflects the
        // jobs before it.
        std::optional<ORVTokenMap> map = tokens;
        if (!map) {
            std::lock_guard guard(failedLock_);
            map = failedTokens_;
        }
        if (map) {
            // The lock is taken after the write, so hasFailedTokens() on another thread does not
            // wait for the keychain.
            const bool written = backend.saveTokens(*map);
            std::lock_guard guard(failedLock_);
            if (written)
                failedTokens_.reset();
            else
                failedTokens_ = map;
        }
        if (conversations)
            backend.saveConversations(*conversations);
    });
}

void ORVFeedbackStore::clear()
{
    // Queued behind earlier saves, so none of them can write after the deletion. The failed map is
    // dropped in the same job because one of those saves may still set it.
    post([this](ORVFeedbackBackend& backend) {
        {
            std::lock_guard guard(failedLock_);
            failedTokens_.reset();
        }
        backend.deleteTokens();
        backend.deleteConversations();
    });
}

} // namespace orv
