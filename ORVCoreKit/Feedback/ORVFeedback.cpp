/*
 * Keeps the user's support conversations in memory, in step with the service and with the store,
 * and sends new feedback. Methods change conversations_ and tokens_, then call commit(), which
 * sorts, trims and passes the changed parts to the store. Refreshing, run by the poll timer or by
 * opening the window, asks for summaries, fetches the threads that moved on and then delivers
 * pending replies. The first load arrives asynchronously, and until then changes stay in memory to
 * be merged by applyLoad(). Coroutines can outlive the object, so they check a QPointer after
 * waiting before they touch members again.
 */
#include "ORVCoreKit/Feedback/ORVFeedback.h"

#include "ORVCoreKit/Concurrency/ORVPollTimer.h"
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"
#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include <QPointer>
#include <QRandomGenerator>

#include <qcoro/qcorosignal.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include <sys/random.h>

namespace orv {

namespace {

const QString kFeedbackLog = QStringLiteral("feedback");

// Trims before cutting, so leading blanks do not use up the character allowance. Text made of
// blanks alone comes back empty, which the plain reply() takes as nothing to send.
QString trimmedPrefix(const QString& text, qsizetype characters)
{
    return text::prefixCharacters(text.trimmed(), characters);
}

// The callers take a 404 to mean that the service no longer has the thread, and mark the
// conversation as gone. Other rejections concern the single message.
bool isNotFound(const ORVTransportError& error)
{
    return error.kind() == ORVTransportError::Kind::rejected && error.status() == 404;
}

} // namespace

ORVFeedback::ORVFeedback(ORVCoreContext& context, ORVFeedbackOptions options, std::unique_ptr<ORVFeedbackBackend> backend)
    : context_(context)
    , options_(std::move(options))
{
    // Without a backend there is no store: nothing is loaded, commit() stops before saving, and
    // conversations last as long as this object.
    if (!backend)
        return;
    store_ = std::make_unique<ORVFeedbackStore>(std::move(backend));
    // applyLoad() returns at once when loaded_ is true, so the flag has to be cleared before the
    // load is started.
    loaded_ = false;
    store_->load(this, [this](const ORVFeedbackStore::Snapshot& snapshot) { applyLoad(snapshot); });
}

ORVFeedback::~ORVFeedback()
{
    poll_.reset();
}

std::function<std::unique_ptr<ORVFeedbackComponent>(ORVCoreContext&, const QString&)> ORVFeedback::factory()
{
    return [](ORVCoreContext& context, const QString& keychainService) -> std::unique_ptr<ORVFeedbackComponent> {
        std::unique_ptr<ORVFeedbackBackend> backend;
        // Under tests the backend stays null, which keeps test runs away from the real keychain
        // item and storage.
        if (!ORVCore::isRunningTests())
            backend = std::make_unique<ORVFeedbackDiskBackend>(context.conversationsKeychainItem(keychainService), context.storage());
        return std::make_unique<ORVFeedback>(context, context.configuration().feedback, std::move(backend));
    };
}

// Merges the stored state into what was created while the load was running. Entries in memory win
// over stored ones with the same id: with B in memory and A and an older B in the store, the
// result is the B from memory followed by A. commit() then puts them in order.
void ORVFeedback::applyLoad(const ORVFeedbackStore::Snapshot& snapshot)
{
    if (loaded_)
        return;
    loaded_ = true;
    if (discardLoad_) {
        // forgetAll() ran before the load ended, so the snapshot is dropped. With saved_ empty,
        // the commit below writes just what was created after the forgetting.
        saved_ = {};
    } else {
        // saved_ takes the snapshot before the merge, so commit() can compare the merged state
        // with it and write only the parts that differ.
        saved_ = snapshot;
        for (auto it = snapshot.tokens.constBegin(); it != snapshot.tokens.constEnd(); ++it) {
            if (!tokens_.contains(it.key()))
                tokens_.insert(it.key(), it.value());
        }
        QList<ORVConversation> list = conversations_;
        for (const ORVConversation& c : snapshot.conversations) {
            // A conversation whose token is missing (a keychain write that
            // never landed) stays visible; it just is not synchronised.
            if (!std::any_of(list.cbegin(), list.cend(), [&c](const ORVConversation& own) { return own.id == c.id; }))
                list.push_back(c);
        }
        conversations_ = list;
        Q_EMIT conversationsChanged();
    }
    // Committing before loadFinished means that whoever waits for the signal sees the merged,
    // sorted and trimmed list.
    commit();
    Q_EMIT loadFinished();
}

QCoro::Task<> ORVFeedback::waitForLoad()
{
    // The signal is awaited only while loading, since it would not come again after the load and
    // the wait would not end.
    if (!loaded_)
        co_await qCoro(this, &ORVFeedback::loadFinished);
}

void ORVFeedback::whenLoaded(std::function<void()> done)
{
    if (loaded_) {
        done();
        return;
    }
    // The slot needs the connection in order to cut it, but connect() returns it only after the
    // slot has been built. The shared pointer lets the slot hold a place that is filled in
    // afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ORVFeedback::loadFinished, this, [connection, done = std::move(done)] {
        const std::function<void()> call = done; // the slot goes with the connection
        QObject::disconnect(*connection);
        call();
    });
}

void ORVFeedback::waitForPendingWrites()
{
    if (store_)
        store_->waitForPendingWork();
}

// True without a store as well, because tokens then live in memory together with their
// conversations. sendFeedback() asks this before it opens a conversation.
bool ORVFeedback::canKeepTokens() const
{
    return !store_ || store_->keepsTokens();
}

// The pointer leads into conversations_ itself. Replacing, sorting or shrinking the list can
// invalidate it, and so can anything that runs during a co_await, so callers look the conversation
// up again after waiting or committing.
ORVConversation* ORVFeedback::find(const QString& id)
{
    for (ORVConversation& c : conversations_) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

std::optional<ORVConversation> ORVFeedback::conversation(const QString& id) const
{
    for (const ORVConversation& c : conversations_) {
        if (c.id == id)
            return c;
    }
    return std::nullopt;
}

qint64 ORVFeedback::unreadCount() const
{
    qint64 sum = 0;
    for (const ORVConversation& c : conversations_)
        sum += c.unreadCount();
    return sum;
}

// Conversations without a token are left out, since the service needs both. Unlike the list built
// in refresh(), this one includes conversations marked as gone.
QList<ORVThreadReference> ORVFeedback::threadReferences()
{
    QList<ORVThreadReference> out;
    for (const ORVConversation& c : conversations_) {
        if (auto it = tokens_.constFind(c.id); it != tokens_.constEnd())
            out.push_back({ c.id, *it });
    }
    return out;
}

void ORVFeedback::setConversations(QList<ORVConversation> list)
{
    // The signal is sent for real changes only. Code that edits a conversation in place through
    // find() has already changed the list compared here, so it has to emit conversationsChanged
    // itself.
    if (list == conversations_)
        return;
    conversations_ = std::move(list);
    Q_EMIT conversationsChanged();
}

void ORVFeedback::setRefreshing(bool refreshing)
{
    if (refreshing_ == refreshing)
        return;
    refreshing_ = refreshing;
    Q_EMIT refreshingChanged(refreshing);
}

// The common end of every change: it restores the order, enforces the limit, drops orphaned tokens
// and saves what differs from saved_. Calling it with nothing changed is harmless to the list,
// though save() is still called, with both parts empty.
void ORVFeedback::commit()
{
    QList<ORVConversation> list = conversations_;
    // Newest activity comes first, so the resize below drops the conversations that have been
    // quiet longest. The stable sort keeps equal dates in their present order, so that repeated
    // commits do not shuffle them.
    std::stable_sort(list.begin(), list.end(), [](const ORVConversation& a, const ORVConversation& b) { return a.lastActivityAt > b.lastActivityAt; });
    if (list.size() > kMaxConversations)
        list.resize(kMaxConversations);
    setConversations(list);
    // A token lives no longer than its conversation. Code adding both must therefore have the
    // conversation in the list before it commits, or the token is removed here.
    QSet<QString> ids;
    for (const ORVConversation& c : conversations_)
        ids.insert(c.id);
    tokens_.removeIf([&ids](const auto& entry) { return !ids.contains(entry.key()); });
    // Until the load has finished, memory holds only part of the state, and saving it would
    // overwrite stored conversations that have not been merged yet.
    if (!store_ || !loaded_)
        return;
    // An empty optional tells the store that this part is unchanged. A new reply, for example,
    // changes conversations but no token, so the tokens are not written again.
    std::optional<ORVTokenMap> tokens;
    if (tokens_ != saved_.tokens)
        tokens = tokens_;
    std::optional<QList<ORVConversation>> conversations;
    if (conversations_ != saved_.conversations)
        conversations = conversations_;
    // Records what is handed to the store, so the next commit compares against this state and not
    // against the one last loaded.
    saved_ = { tokens_, conversations_ };
    store_->save(tokens, conversations);
}

void ORVFeedback::removeConversation(const QString& id)
{
    tokens_.remove(id);
    QList<ORVConversation> list = conversations_;
    list.removeIf([&id](const ORVConversation& c) { return c.id == id; });
    setConversations(list);
    commit();
}

// --- Sync -------------------------------------------------------------------

QCoro::Task<> ORVFeedback::refresh()
{
    // The coroutine may resume after the object has been destroyed. Each resumption below is
    // followed by a check of self before any member is used.
    QPointer<ORVFeedback> self(this);
    if (!loaded_) {
        QCoro::Task<> loading = waitForLoad();
        co_await loading;
        if (!self)
            co_return;
    }
    // There is no co_await between this check and setRefreshing(true), so two refreshes on this
    // thread cannot both get past it.
    if (refreshing_)
        co_return;
    const std::optional<ORVTransport> transport = context_.transport();
    if (!transport)
        co_return;
    // References are copied out first, because conversations_ may be replaced while the requests
    // are under way.
    QList<ORVThreadReference> references;
    for (const ORVConversation& c : conversations_) {
        if (!c.gone && tokens_.contains(c.id))
            references.push_back({ c.id, tokens_.value(c.id) });
    }
    if (references.isEmpty())
        co_return;
    setRefreshing(true);
    const ORVConversationAPI api(*transport);
    bool failed = false;
    QHash<QString, ORVConversationAPI::Summary> summaries;
    try {
        // Splits the request into batches, with mid() giving a shorter last one. If kUpdatesBatch
        // were 50, 120 references would go out as 50, 50 and 20. Answers are collected by id, so
        // their order does not matter.
        for (qsizetype start = 0; start < references.size(); start += kUpdatesBatch) {
            QCoro::Task<QList<ORVConversationAPI::Summary>> request = api.updates(references.mid(start, kUpdatesBatch));
            const QList<ORVConversationAPI::Summary> answer = co_await request;
            if (!self)
                co_return;
            for (const auto& s : answer)
                summaries.insert(s.id, s);
        }
        for (const ORVThreadReference& ref : references) {
            auto summary = summaries.constFind(ref.id);
            // A thread that was asked for and is not in the answers no longer exists at the
            // service. This can be judged only once every batch has answered; a failed batch
            // throws past this loop and marks nothing as gone.
            if (summary == summaries.constEnd()) {
                if (ORVConversation* c = find(ref.id))
                    c->gone = true;
                continue;
            }
            ORVConversation* c = find(ref.id);
            if (!c)
                continue;
            // Has to be worked out before the fields below are overwritten. Sequence numbers start
            // at 0, so a latestSeq of 3 calls for 4 messages, and holding 3 of them triggers a
            // fetch even when the numbers agree. A changed status does so too.
            const bool needsThread = summary->latestSeq != c->latestSeq || c->messages.size() < summary->latestSeq + 1
                || ORVConversation::statusText(c->status) != summary->status;
            // latestSeq is not taken from the summary here. It keeps its old value until the
            // thread has arrived, so if that request fails the next refresh still sees the
            // difference and fetches again.
            c->latestTeamSeq = summary->latestTeamSeq;
            c->status = ORVConversation::statusFromService(summary->status);
            c->lastActivityAt = summary->lastActivityAt;
            // The read mark only moves forward. If the user has read up to 7 here and the service
            // still says 5, 7 stays, so messages do not turn unread again.
            c->userReadSeq = std::max(c->userReadSeq, summary->userReadSeq);
            c->diagnosticsRequested = summary->diagnosticsRequested.value_or(false);
            if (!needsThread)
                continue;
            QCoro::Task<ORVConversationAPI::Thread> request = api.thread(ref.id, ref.token);
            const ORVConversationAPI::Thread thread = co_await request;
            if (!self)
                co_return;
            // Looked up afresh, since the conversation may have been removed or moved in the list
            // during the request.
            if (ORVConversation* current = find(ref.id)) {
                // The service's list replaces the local messages entirely. Pending replies sit in
                // a separate list and survive. Any author other than "user" is shown as the team.
                current->messages.clear();
                for (const auto& m : thread.messages) {
                    current->messages.push_back({ m.seq,
                        m.author == QLatin1String("user") ? ORVConversationMessage::Author::user : ORVConversationMessage::Author::team, m.body,
                        m.createdAt, m.attachments.value_or(QList<ORVConversationMessage::AttachmentInfo>()) });
                }
                current->latestSeq = thread.latestSeq;
                current->latestTeamSeq = thread.latestTeamSeq;
                current->userReadSeq = std::max(current->userReadSeq, thread.userReadSeq);
                current->status = ORVConversation::statusFromService(thread.status);
                current->lastActivityAt = thread.lastActivityAt;
            }
        }
    } catch (const std::exception&) {
        // What was updated before the failure is kept and committed below. Only the delivery of
        // pending replies is skipped, and they wait for a later refresh.
        failed = true;
    }
    if (!self)
        co_return;
    // The conversations were edited in place, which the comparison in setConversations() cannot
    // notice.
    Q_EMIT conversationsChanged();
    if (!failed) {
        QCoro::Task<> delivery = deliverPendingReplies(api, std::nullopt);
        co_await delivery;
        if (!self)
            co_return;
    }
    // The commit comes first, so that listeners told that refreshing has ended find the final
    // list.
    commit();
    setRefreshing(false);
}

void ORVFeedback::startPolling()
{
    // Polling needs a store, so an instance without a backend does not poll on its own. A second
    // call while polling changes nothing.
    if (polling_ || !options_.conversations || !store_)
        return;
    polling_ = true;
    schedulePoll(kFirstPoll);
}

void ORVFeedback::schedulePoll(double wait)
{
    if (!mainRunner_)
        mainRunner_ = ORVTaskRunner::currentThread();
    QPointer<ORVFeedback> self(this);
    // One wait at a time, counting sleep; the next starts after the refresh.
    poll_ = ORVPollTimer::start(mainRunner_, wait, 1e9, 30, [self] {
        // A timer that fires late may find the object gone or polling stopped, and must then do
        // nothing.
        if (!self || !self->polling_)
            return;
        // The pointer is passed as a parameter, not captured. Parameters are copied into the
        // coroutine's frame, while captures belong to the temporary lambda and would be gone when
        // the coroutine resumes.
        [](QPointer<ORVFeedback> self) -> QCoro::Task<> {
            QCoro::Task<> refreshing = self->refresh();
            co_await refreshing;
            // Polling may have been stopped during the refresh, so it is checked again before the
            // next wait. The interval is chosen now, which means that opening the window changes
            // the pace from the next wait on.
            if (self && self->polling_)
                self->schedulePoll(self->windowOpen_ ? kPollWindowOpen : kPollIdle);
        }(self);
    });
}

void ORVFeedback::stopPolling()
{
    polling_ = false;
    poll_.reset();
}

// Only the change from closed to open refreshes; telling an open window that it is open does
// nothing.
void ORVFeedback::setWindowOpen(bool open)
{
    if (!open) {
        windowOpen_ = false;
        return;
    }
    if (windowOpen_)
        return;
    windowOpen_ = true;
    // QCoro starts a task at once and lets it run on after its handle is dropped, so nobody has to
    // wait for this refresh.
    QCoro::Task<> once = refresh();
    Q_UNUSED(once);
}

// --- Replies, diagnostics and read marks -------------------------------------

QCoro::Task<> ORVFeedback::reply(QString conversationID, QString body)
{
    const QString text = trimmedPrefix(body, kMaxReplyCharacters);
    if (text.isEmpty())
        co_return;
    ORVConversation* c = find(conversationID);
    if (!c || c->gone)
        co_return;
    // The reply is queued and committed before anything is sent. Without a transport, or if
    // delivery fails, it stays pending and a later refresh tries again.
    c->pending.push_back({ QUuid::createUuid(), text, context_.clock()(), false });
    Q_EMIT conversationsChanged();
    commit();
    const std::optional<ORVTransport> transport = context_.transport();
    if (!transport)
        co_return;
    // Delivery is limited to this conversation; refresh() passes nullopt and covers them all.
    QCoro::Task<> delivery = deliverPendingReplies(ORVConversationAPI(*transport), conversationID);
    co_await delivery;
}

QCoro::Task<> ORVFeedback::deliverPendingReplies(ORVConversationAPI api, std::optional<QString> conversationID)
{
    QPointer<ORVFeedback> self(this);
    // Iterates over a copy, because answers change conversations_ and its pending lists during the
    // loop. Results are written back through find() by id.
    const QList<ORVConversation> snapshot = conversations_;
    bool stop = false;
    for (const ORVConversation& c : snapshot) {
        if (stop)
            break;
        if (c.gone || (conversationID && c.id != *conversationID) || !tokens_.contains(c.id))
            continue;
        const QString token = tokens_.value(c.id);
        for (const ORVPendingReply& reply : c.pending) {
            if (reply.rejected)
                continue;
            try {
                // The message id comes from the queued reply, so every attempt to send the same
                // reply carries the same id.
                QCoro::Task<ORVConversationAPI::Sent> request
                    = api.message(c.id, token, reply.id.toString(QUuid::WithoutBraces).toLower(), reply.body, {});
                const ORVConversationAPI::Sent sent = co_await request;
                if (!self)
                    co_return;
                if (ORVConversation* current = find(c.id)) {
                    current->pending.removeIf([&reply](const ORVPendingReply& p) { return p.id == reply.id; });
                    // The message may already be in the list under this number, so it is added
                    // only when the number is new.
                    const bool known = std::any_of(current->messages.cbegin(), current->messages.cend(),
                        [&sent](const ORVConversationMessage& m) { return m.seq == sent.seq; });
                    if (!known)
                        current->messages.push_back({ sent.seq, ORVConversationMessage::Author::user, reply.body, sent.createdAt, {} });
                    // The user has evidently seen their own message, so the read mark moves along
                    // with it. Taking the maximum keeps a higher number that arrived in the
                    // meantime.
                    current->latestSeq = std::max(current->latestSeq, sent.seq);
                    current->userReadSeq = std::max(current->userReadSeq, sent.seq);
                    current->lastActivityAt = sent.createdAt;
                    current->status = ORVConversation::Status::open;
                }
            } catch (const ORVTransportError& error) {
                if (!self)
                    co_return;
                if (isNotFound(error)) {
                    if (ORVConversation* current = find(c.id))
                        current->gone = true;
                    break; // the rest of this conversation waits for nothing
                }
                // The service refused this particular reply. It stays in the list, marked as
                // rejected, and is skipped by later deliveries, while the next reply is still
                // tried.
                if (error.kind() == ORVTransportError::Kind::rejected) {
                    if (ORVConversation* current = find(c.id)) {
                        for (ORVPendingReply& p : current->pending) {
                            if (p.id == reply.id)
                                p.rejected = true;
                        }
                    }
                    continue;
                }
                // Other errors, such as a lost connection, are not about this reply. Delivery ends
                // for all conversations and the rest stays pending.
                stop = true;
                break;
            } catch (...) {
                if (!self)
                    co_return;
                stop = true;
                break;
            }
        }
    }
    Q_EMIT conversationsChanged();
    commit();
}

QCoro::Task<std::optional<ORVConversationMessage>> ORVFeedback::reply(QString conversationID, QString body, QList<ORVReport::Attachment> attachments)
{
    QPointer<ORVFeedback> self(this);
    // Without attachments the queued path is used, which reports no message back. With attachments
    // nothing is queued: a failure is thrown to the caller, who has to send again.
    if (attachments.isEmpty()) {
        QCoro::Task<> plain = reply(conversationID, body);
        co_await plain;
        co_return std::optional<ORVConversationMessage>();
    }
    if (!loaded_) {
        QCoro::Task<> loading = waitForLoad();
        co_await loading;
        if (!self)
            co_return std::optional<ORVConversationMessage>();
    }
    const std::optional<ORVTransport> transport = context_.transport();
    const ORVConversation* c = find(conversationID);
    if (!transport || !tokens_.contains(conversationID) || !c || c->gone)
        throw ORVTransportError::notAllowed();
    const QString text = trimmedPrefix(body, kMaxReplyCharacters);
    // The limit is applied before duplicates are merged, so 2 equal files among the first
    // kMaxAttachments leave fewer than the limit.
    if (attachments.size() > kMaxAttachments)
        attachments.resize(kMaxAttachments);
    attachments = ORVReport::Attachment::deduplicated(attachments);
    ORVConversationAPI::Sent sent;
    try {
        QCoro::Task<ORVConversationAPI::Sent> request = ORVConversationAPI(*transport).message(
            conversationID, tokens_.value(conversationID), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), text, attachments);
        sent = co_await request;
    } catch (const ORVTransportError& error) {
        // Only a 404 changes the conversation. In either case the error goes on to the caller.
        if (self && isNotFound(error)) {
            if (ORVConversation* current = find(conversationID))
                current->gone = true;
            Q_EMIT conversationsChanged();
            commit();
        }
        throw;
    }
    if (!self)
        co_return std::optional<ORVConversationMessage>();
    context_.log()->write(kFeedbackLog, QStringLiteral("reply with %1 attachment(s) sent to %2").arg(QString::number(attachments.size()), conversationID),
        ORVLogLevel::info);
    ORVConversationMessage message { sent.seq, ORVConversationMessage::Author::user, text, sent.createdAt, {} };
    for (const auto& a : attachments)
        message.attachments.push_back(ORVConversationMessage::AttachmentInfo::from(a));
    if (ORVConversation* current = find(conversationID)) {
        const bool known = std::any_of(current->messages.cbegin(), current->messages.cend(),
            [&sent](const ORVConversationMessage& m) { return m.seq == sent.seq; });
        if (!known) {
            current->messages.push_back(message);
            // Something with a higher number may have been added during the request, so the list
            // is put back in sequence order.
            std::stable_sort(current->messages.begin(), current->messages.end(),
                [](const ORVConversationMessage& a, const ORVConversationMessage& b) { return a.seq < b.seq; });
        }
        current->latestSeq = std::max(current->latestSeq, sent.seq);
        current->userReadSeq = std::max(current->userReadSeq, sent.seq);
        current->lastActivityAt = sent.createdAt;
        current->status = ORVConversation::Status::open;
        Q_EMIT conversationsChanged();
    }
    commit();
    co_return std::optional<ORVConversationMessage>(message);
}

void ORVFeedback::discardReply(const QUuid& reply, const QString& conversationID)
{
    if (ORVConversation* c = find(conversationID)) {
        c->pending.removeIf([&reply](const ORVPendingReply& p) { return p.id == reply; });
        Q_EMIT conversationsChanged();
    }
    commit();
}

// Signal numbers differ between platforms. An unlisted signal keeps its number, so 99 gives
// "signal 99".
QString ORVFeedback::signalName(qint32 signal)
{
    // Named by the platform's own constants, not by another system's numbers.
    switch (signal) {
    case SIGILL: return QStringLiteral("SIGILL");
    case SIGTRAP: return QStringLiteral("SIGTRAP");
    case SIGABRT: return QStringLiteral("SIGABRT");
    case SIGFPE: return QStringLiteral("SIGFPE");
    case SIGBUS: return QStringLiteral("SIGBUS");
    case SIGSEGV: return QStringLiteral("SIGSEGV");
    case SIGSYS: return QStringLiteral("SIGSYS");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

QList<ORVReport::Crash::Occurrence> ORVFeedback::recentCrashes() const
{
    QList<ORVCrashRecord> kept;
    const Instant since = context_.clock()() - kCrashWindow;
    // An unclean exit alone is weak evidence of a crash and counts only when a system report backs
    // it. Other kinds of evidence need to be recent enough only.
    for (ORVCrashRecord& record : context_.crashRecords())
        if ((record.evidence != ORVCrashRecord::Evidence::uncleanExit || record.systemReport) && record.detected > since)
            kept.push_back(std::move(record));
    // Keeps the end of the list. With a limit of 5 and 8 records, mid(3) leaves the records at
    // positions 3 to 7.
    if (kept.size() > kMaxDiagnosticCrashes)
        kept = kept.mid(kept.size() - kMaxDiagnosticCrashes);
    QList<ORVReport::Crash::Occurrence> out;
    for (const ORVCrashRecord& r : kept) {
        // The crash time may be unknown, and the time of detection then stands in for it. The
        // window above is measured by the time of detection in both cases.
        out.push_back(ORVReport::Crash::Occurrence::make(r.process, r.crashedAt.value_or(r.detected), r.version, r.build, r.startup,
            r.signal ? std::optional<QString>(signalName(*r.signal)) : std::nullopt, r.exceptionName, r.exceptionReason));
    }
    return out;
}

QList<ORVReport::Attachment> ORVFeedback::makeDiagnostics() const
{
    QList<ORVReport::Attachment> attachments = context_.logAttachments(context_.processIDs());
    const QList<ORVReport::Crash::Occurrence> crashes = recentCrashes();
    // With no recent crash the file is left out, rather than attached with an empty list.
    if (crashes.isEmpty())
        return attachments;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& o : crashes) {
        nlohmann::json item { { "process", o.process.toStdString() }, { "time", ORVJSON::string(o.time).toStdString() },
            { "version", o.version.toStdString() }, { "build", o.build.toStdString() }, { "startup", o.startup } };
        if (o.signal)
            item["signal"] = o.signal->toStdString();
        if (o.exception)
            item["exception"] = o.exception->toStdString();
        if (o.reason)
            item["reason"] = o.reason->toStdString();
        list.push_back(item);
    }
    attachments.push_back(ORVReport::Attachment::text(QStringLiteral("recent-crashes.json"), ORVReport::Attachment::Kind::text,
        QString::fromUtf8(ORVJSON::encode(list, true)), QStringLiteral("application/json")));
    return attachments;
}

QCoro::Task<> ORVFeedback::sendDiagnostics(QString conversationID, std::optional<QString> note)
{
    QPointer<ORVFeedback> self(this);
    const std::optional<ORVTransport> transport = context_.transport();
    if (!transport || !tokens_.contains(conversationID))
        throw ORVTransportError::notAllowed();
    const QList<ORVReport::Attachment> attachments = makeDiagnostics();
    QCoro::Task<ORVConversationAPI::Sent> request = ORVConversationAPI(*transport).diagnostics(
        conversationID, tokens_.value(conversationID), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), note, attachments);
    // Errors are not caught here. They reach the caller, and diagnosticsRequested stays set
    // because the lines below do not run.
    const ORVConversationAPI::Sent sent = co_await request;
    if (!self)
        co_return;
    if (ORVConversation* c = find(conversationID)) {
        c->diagnosticsRequested = false;
        // The service may have filed it already (a refresh meanwhile): one
        // message per number.
        const bool known = std::any_of(c->messages.cbegin(), c->messages.cend(), [&sent](const ORVConversationMessage& m) { return m.seq == sent.seq; });
        if (!known) {
            // The stock sentence is for the local message only; the request carried the note as
            // given, or none.
            ORVConversationMessage message { sent.seq, ORVConversationMessage::Author::user, note.value_or(QStringLiteral("Diagnostics attached.")),
                sent.createdAt, {} };
            for (const auto& a : attachments)
                message.attachments.push_back(ORVConversationMessage::AttachmentInfo::from(a));
            c->messages.push_back(message);
        }
        c->latestSeq = std::max(c->latestSeq, sent.seq);
        c->userReadSeq = std::max(c->userReadSeq, sent.seq);
        Q_EMIT conversationsChanged();
    }
    commit();
}

void ORVFeedback::markRead(const QString& conversationID)
{
    ORVConversation* c = find(conversationID);
    // With nothing unread there is no request, so calling this repeatedly while a thread is open
    // costs nothing.
    if (!c || c->userReadSeq >= c->latestSeq)
        return;
    const std::optional<ORVTransport> transport = context_.transport();
    if (!tokens_.contains(conversationID) || !transport)
        return;
    // Copied before the commit, which may rearrange the list that c points into.
    const qint64 through = c->latestSeq;
    c->userReadSeq = through;
    Q_EMIT conversationsChanged();
    commit();
    // The values are handed over as parameters, so they live in the coroutine's frame. It touches
    // no member of this object and may finish after it is gone.
    [](ORVConversationAPI api, QString id, QString token, qint64 through) -> QCoro::Task<> {
        try {
            QCoro::Task<> request = api.read(id, token, through);
            co_await request;
        } catch (...) {
            // A read mark that does not arrive is sent again by the next one.
        }
    }(ORVConversationAPI(*transport), conversationID, tokens_.value(conversationID), through);
}

void ORVFeedback::forgetAll()
{
    tokens_.clear();
    setConversations({});
    saved_ = {};
    // A load still under way would bring the forgotten conversations back, so applyLoad() is told
    // to ignore its result.
    if (!loaded_)
        discardLoad_ = true;
    if (store_)
        store_->clear();
}

// --- Submission -------------------------------------------------------------

ORVReport ORVFeedback::makeReport(const QString& category, const QString& message, const std::optional<QString>& email,
    bool includeDiagnostics, const QList<ORVReport::Attachment>& attachments, const std::optional<QString>& threadToken) const
{
    ORVReport report;
    report.kind = ORVReportKind::feedback;
    report.supportId = context_.storage()->identifier(QStringLiteral("support-id"));
    report.client = ORVClientInfo::current(context_.hostBundle(), context_.configuration().process, context_.configuration().channel);
    report.occurredAt = context_.clock()();
    report.category = category;
    report.message = text::prefixCharacters(message.trimmed(), options_.maxMessageLength);
    // An address made of blanks counts as none.
    if (email && !email->trimmed().isEmpty())
        report.email = email->trimmed();
    report.threadToken = threadToken;
    // The user's own attachments come first, so the limit below cuts log files before it cuts what
    // the user chose.
    QList<ORVReport::Attachment> all = attachments;
    if (includeDiagnostics) {
        const QList<ORVReport::Crash::Occurrence> crashes = recentCrashes();
        // The last of the recent crashes names the process for the report, and the whole list goes
        // along with it.
        if (!crashes.isEmpty())
            report.crash = ORVReport::Crash::make(crashes.last().process, false, crashes);
        all += context_.logAttachments(context_.processIDs());
        report.breadcrumbs = context_.breadcrumbs()->snapshot();
        const QMap<QString, QString> values = context_.values();
        if (!values.isEmpty())
            report.context = values;
    }
    if (all.size() > kMaxAttachments)
        all.resize(kMaxAttachments);
    report.attachments = ORVReport::Attachment::deduplicated(all);
    return report;
}

// Returns a reference to one shared source, so assigning to it changes where all later tokens get
// their bytes.
ORVFeedback::RandomSource& ORVFeedback::randomSource()
{
    static RandomSource source = [](void* buffer, std::size_t length) -> std::ptrdiff_t {
        return ::getrandom(buffer, length, 0);
    };
    return source;
}

QString ORVFeedback::newThreadToken()
{
    unsigned char bytes[32];
    std::size_t filled = 0;
    // The source may return fewer bytes than asked for. If it gives 20 first, the next call asks
    // for the remaining 12, starting at position 20.
    while (filled < sizeof bytes) {
        const std::ptrdiff_t got = randomSource()(bytes + filled, sizeof bytes - filled);
        // A call interrupted by a signal has delivered nothing and is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // The secure source failed: the token still needs 32 fresh
            // bytes, each the low byte of a new 64-bit value of the general
            // generator, so the feedback can be sent.
            for (unsigned char& byte : bytes)
                byte = static_cast<unsigned char>(QRandomGenerator::global()->generate64() & 0xff);
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    // 32 bytes make 43 characters: 30 bytes give 40, the last 2 give 3, and the padding sign is
    // left off. The URL alphabet avoids plus and slash.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<ORVReportReceipt> ORVFeedback::sendFeedback(
    QString category, QString message, std::optional<QString> email, bool includeDiagnostics, QList<ORVReport::Attachment> attachments)
{
    QPointer<ORVFeedback> self(this);
    const std::optional<ORVTransport> transport = context_.transport();
    if (!transport)
        throw ORVTransportError::notAllowed();
    // A conversation needs somewhere to keep its token; without a keychain
    // the feedback goes out as a plain report.
    std::optional<QString> token;
    if (options_.conversations && canKeepTokens())
        token = newThreadToken();
    // Kept until after the answer, because the local conversation is built from the trimmed
    // message and the attachments that were really sent.
    const ORVReport report = makeReport(category, message, email, includeDiagnostics, attachments, token);
    context_.log()->write(kFeedbackLog,
        QStringLiteral("sending %1, diagnostics %2").arg(category, includeDiagnostics ? QStringLiteral("on") : QStringLiteral("off")), ORVLogLevel::info);
    QCoro::Task<ORVResponse> request
        = transport->send(QStringLiteral("POST"), QStringLiteral("/v1/reports"), report.encoded(), kReportTimeout, true, QUuid::createUuid());
    const ORVResponse response = co_await request;
    ORVReportReceipt receipt;
    const std::optional<nlohmann::json> parsed = ORVJSON::parse(response.data);
    if (!parsed)
        throw ORVTransportError::unreadableAnswer();
    try {
        receipt = ORVReportReceipt::fromJSON(*parsed, ORVKeyStyle::wire);
    } catch (const std::exception&) {
        throw ORVTransportError::unreadableAnswer();
    }
    // The feedback has been accepted even if this object is gone, so the caller still gets the
    // receipt. Logging, telemetry and the conversation need the object and are skipped.
    if (!self)
        co_return ORVReportReceipt(receipt);
    context_.log()->write(kFeedbackLog, QStringLiteral("sent as ") + receipt.id, ORVLogLevel::info);
    if (auto telemetry = context_.telemetry())
        telemetry->track(QStringLiteral("orv_feedback_sent"), ORVEventProperties { { QStringLiteral("category"), category } });
    // A conversation starts only when the service opened one and a token was sent with the report.
    if (receipt.conversation.value_or(false) && token)
        startConversation(receipt.id, *token, category, report.message.value_or(QString()), report.attachments);
    co_return ORVReportReceipt(receipt);
}

void ORVFeedback::startConversation(
    const QString& id, const QString& token, const QString& category, const QString& body, const QList<ORVReport::Attachment>& attachments)
{
    tokens_.insert(id, token);
    const Instant now = context_.clock()();
    // The feedback text itself is message 0, which is why a thread holds latestSeq + 1 messages.
    ORVConversationMessage first { 0, ORVConversationMessage::Author::user, body, now, {} };
    for (const auto& a : attachments)
        first.attachments.push_back(ORVConversationMessage::AttachmentInfo::from(a));
    ORVConversation c;
    c.id = id;
    c.category = category;
    c.createdAt = now;
    c.messages = { first };
    c.lastActivityAt = now;
    QList<ORVConversation> list = conversations_;
    // Removing an entry with the same id first keeps ids unique, which find() depends on.
    list.removeIf([&id](const ORVConversation& other) { return other.id == id; });
    list.push_front(c);
    setConversations(list);
    // By now both the token and its conversation are in place, so the commit keeps the pair.
    commit();
}

void ORVFeedback::adoptConversation(const QString& id, const QString& token, const QString& category, const QString& body, Instant date)
{
    // A known token means that the conversation is already here; starting it again would wipe its
    // messages.
    if (tokens_.contains(id))
        return;
    startConversation(id, token, category, body, {});
    if (ORVConversation* c = find(id)) {
        // startConversation() dated it now, which put it at the top. The real date is set
        // afterwards, and the commit below moves it to its proper place and saves it.
        c->createdAt = date;
        c->lastActivityAt = date;
        if (!c->messages.isEmpty())
            c->messages.first().createdAt = date;
        Q_EMIT conversationsChanged();
    }
    commit();
}

} // namespace orv
