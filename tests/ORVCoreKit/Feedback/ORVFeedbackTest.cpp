/*
 * Drives the feedback object against a local HTTP service and a store kept in memory. make()
 * builds the context and the feedback on the current MemoryState and waits for the first load. A
 * test then queues the service's answers in the order the requests will come, makes a call and
 * looks at the request bodies, the conversations in memory and, after settle(), what reached the
 * store. The state is shared with the backend, so a test can fill it beforehand, refuse token
 * writes or hold its lock to delay loading.
 */
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <mutex>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::Instant;
using stridelog::test::eventually;
using stridelog::test::TempDir;

namespace {

// 12:00 UTC on 7 March 2024, the same moment as the earliest times in the answers below.
const Instant kNow = Instant::fromUnix(1709812800);

// Tokens and conversations in memory, shared with the test; the keychain
// can be made to refuse writes or be missing altogether.
struct MemoryState {
    // Guards the fields below while the backend works on another thread. Tests also hold it on
    // purpose to keep a load from finishing.
    std::mutex lock;
    ORVTokenMap tokens;
    QList<ORVConversation> conversations;
    bool refuseTokens = false;
    bool keychain = true;
    int tokenWrites = 0;
    // The sequence of save attempts, refused ones included. It lets a test check that tokens are
    // written before conversations.
    QStringList order;
};

// A store without files or a keychain. It holds nothing but the shared state, so what one instance
// saved is still there for the test, and for the next instance, once it is gone.
struct MemoryBackend : ORVFeedbackBackend {
    explicit MemoryBackend(std::shared_ptr<MemoryState> s)
        : state(std::move(s))
    {
    }
    ORVTokenMap loadTokens() override
    {
        std::lock_guard g(state->lock);
        return state->tokens;
    }
    bool saveTokens(const ORVTokenMap& tokens) override
    {
        std::lock_guard g(state->lock);
        ++state->tokenWrites;
        // Logged before the refusal is decided, so the attempt shows up even when nothing is
        // stored.
        state->order << QStringLiteral("tokens");
        // A refusal leaves the old map untouched and reports false, the signal that the write
        // still has to be repeated.
        if (state->refuseTokens)
            return false;
        state->tokens = tokens;
        return true;
    }
    void deleteTokens() override
    {
        std::lock_guard g(state->lock);
        state->tokens.clear();
    }
    QList<ORVConversation> loadConversations() override
    {
        std::lock_guard g(state->lock);
        return state->conversations;
    }
    void saveConversations(const QList<ORVConversation>& list) override
    {
        std::lock_guard g(state->lock);
        state->order << QStringLiteral("conversations");
        state->conversations = list;
    }
    void deleteConversations() override
    {
        std::lock_guard g(state->lock);
        state->conversations.clear();
    }
    bool keepsTokens() override { return state->keychain; }
    std::shared_ptr<MemoryState> state;
};

// A conversation as it looks right after it was opened: one user message with number 0, and the
// same time for its creation and last activity.
ORVConversation conversation(const QString& id, Instant activity = kNow)
{
    ORVConversation c;
    c.id = id;
    c.category = QStringLiteral("bug");
    c.createdAt = activity;
    c.lastActivityAt = activity;
    c.messages = { { 0, ORVConversationMessage::Author::user, QStringLiteral("first"), activity, {} } };
    return c;
}

QByteArray summary(const QString& id, qint64 latest, const char* status = "open")
{
    // The marker %2 occurs twice and both are replaced, so the latest message is at the same time
    // the latest one from the team. The activity time is one hour after kNow.
    return QStringLiteral(R"({"id":"%1","latest_seq":%2,"latest_team_seq":%2,"user_read_seq":0,"status":"%3","last_activity_at":"2024-03-07T13:00:00Z"})")
        .arg(id)
        .arg(latest)
        .arg(QString::fromLatin1(status))
        .toUtf8();
}

class ORVFeedbackTest : public ::testing::Test {
protected:
    // The service speaks plain HTTP on this machine. The switch is static and would outlive the
    // test, so TearDown() turns it off again, after the feedback that might still use it is gone.
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    void TearDown() override
    {
        feedback.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }

    ORVFeedback& make(bool withStore = true, ORVFeedbackOptions options = {})
    {
        // The old feedback has to go before the context it was built on is replaced.
        feedback.reset();
        context = orv::test::makeContext(ORVConfiguration(QStringLiteral("stridelog"), QStringLiteral("pk")), root, clock.clock(), service.baseURL());
        feedback = std::make_unique<ORVFeedback>(*context, options, withStore ? std::make_unique<MemoryBackend>(state) : nullptr);
        // Loading runs in the background. Without this wait a test could act before the stored
        // conversations have arrived.
        EXPECT_TRUE(eventually([&] { return feedback->isLoaded(); }));
        return *feedback;
    }
    // Conversations with tokens, as earlier launches left them.
    void stored(int count)
    {
        // Gives the names c000, c001 and so on, each one second older than the one before, so the
        // list is already in order from newest to oldest. The zeros keep the names equally long.
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0'));
            state->conversations.push_back(conversation(id, kNow - i));
            state->tokens.insert(id, QStringLiteral("token-") + id);
        }
    }
    // Saving happens in the background as well. Call this before reading the state, or the check
    // may run ahead of the write.
    void settle() { feedback->waitForPendingWrites(); }
    // The request body with this index, counted from the start of the test. at() throws when no
    // such request was made.
    nlohmann::json body(size_t i) { return *ORVJSON::parse(service.requests().at(i).body); }

    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    orv::test::FakeClock clock { kNow };
    LoopbackService service;
    std::shared_ptr<MemoryState> state = std::make_shared<MemoryState>();
    // Declared before the feedback and so destroyed after it, since members go in reverse order.
    std::unique_ptr<ORVCoreContext> context;
    std::unique_ptr<ORVFeedback> feedback;
};

TEST_F(ORVFeedbackTest, LoadKeepsTokenlessConversationsAndMemoryWins)
{
    stored(2);
    state->conversations.push_back(conversation(QStringLiteral("orphan"), kNow - 50)); // its token write never landed
    make();
    EXPECT_EQ(feedback->conversations().size(), 3);
    EXPECT_FALSE(feedback->hasToken(QStringLiteral("orphan")));
    // The conversation without a token stays visible but is not among the references, as there is
    // nothing to prove access with.
    EXPECT_EQ(feedback->threadReferences().size(), 2);
}

TEST_F(ORVFeedbackTest, ForgettingDuringTheLoadDropsWhatItBrings)
{
    stored(3);
    // The backend needs this lock to read, so the load cannot finish until it is released. make()
    // is of no use here because it would wait for that load forever.
    state->lock.lock(); // hold the load back
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
    c.storage = ORVStorageLocation::custom(root);
    context = std::make_unique<ORVCoreContext>(c, ORVBundle {}, clock.clock());
    feedback = std::make_unique<ORVFeedback>(*context, ORVFeedbackOptions {}, std::make_unique<MemoryBackend>(state));
    // Called while the stored data is still on its way. The load that ends later must neither
    // bring the three conversations back nor leave them in the store.
    feedback->forgetAll();
    state->lock.unlock();
    ASSERT_TRUE(eventually([&] { return feedback->isLoaded(); }));
    EXPECT_TRUE(feedback->conversations().isEmpty());
    settle();
    EXPECT_TRUE(state->conversations.isEmpty());
    EXPECT_TRUE(state->tokens.isEmpty());
}

TEST_F(ORVFeedbackTest, WhenLoadedWaitsForTheStoresFirstRead)
{
    stored(2);
    state->lock.lock(); // hold the load back
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
    c.storage = ORVStorageLocation::custom(root);
    context = std::make_unique<ORVCoreContext>(c, ORVBundle {}, clock.clock());
    feedback = std::make_unique<ORVFeedback>(*context, ORVFeedbackOptions {}, std::make_unique<MemoryBackend>(state));
    int calls = 0;
    // Starts at a value no size can have, so a callback that never ran is not mistaken for one
    // that saw an empty list.
    qsizetype known = -1;
    feedback->whenLoaded([&] {
        ++calls;
        known = feedback->threadReferences().size();
    });
    // Has to be checked while the lock is still held, as the load could finish at any moment
    // afterwards.
    EXPECT_EQ(calls, 0);
    state->lock.unlock();
    ASSERT_TRUE(eventually([&] { return calls == 1; }));
    EXPECT_EQ(known, 2);

    feedback->whenLoaded([&] { ++calls; }); // read already: at once
    // No waiting this time: once the load is done, the callback runs inside the call itself.
    EXPECT_EQ(calls, 2);
}

TEST_F(ORVFeedbackTest, RefreshAsksInBatchesAndMarksMissingThreadsGone)
{
    stored(100); // the list keeps at most 100
    make();
    // Answers: two batches, then nothing else (no thread needs fetching).
    QByteArrayList first, second;
    for (int i = 0; i < 100; ++i) {
        const QString id = QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0'));
        // Thread c007 is left out of an otherwise complete answer, and its absence is what marks
        // it as gone. The others report 0 as their latest number, so none has anything new to
        // fetch.
        if (i != 7)
            first << summary(id, 0);
    }
    service.enqueue(Answer::json(200, "{\"threads\":[" + first.join(',') + "]}"));
    orv::test::wait(feedback->refresh());
    ASSERT_EQ(service.requests().size(), 1u);
    // All 100 references fit into a single request.
    EXPECT_EQ(body(0)["threads"].size(), 100u);
    EXPECT_TRUE(feedback->conversation(QStringLiteral("c007"))->gone);
    EXPECT_FALSE(feedback->conversation(QStringLiteral("c008"))->gone);
    EXPECT_FALSE(feedback->isRefreshing());

    // A failed updates request marks nothing gone.
    service.enqueue(Answer::json(500, "{}"));
    orv::test::wait(feedback->refresh());
    // Still just c007. A failed request says nothing about which threads exist, so the 99 others
    // must not be marked.
    EXPECT_EQ(std::count_if(feedback->conversations().cbegin(), feedback->conversations().cend(), [](const auto& c) { return c.gone; }), 1);
}

TEST_F(ORVFeedbackTest, AChangedSummaryFetchesTheThread)
{
    stored(1);
    make();
    // The number 2 is above what is stored and triggers the second request. The status is a word
    // the kit does not know, which must not make the summary fail; the final status comes from the
    // thread.
    service.enqueue(Answer::json(200, "{\"threads\":[" + summary(QStringLiteral("c000"), 2, "whatever") + "]}"));
    service.enqueue(Answer::json(200, R"({"id":"c000","latest_seq":2,"latest_team_seq":2,"user_read_seq":0,"status":"answered",
        "last_activity_at":"2024-03-07T13:00:00Z","messages":[{"seq":0,"author":"user","body":"first","created_at":"2024-03-07T12:00:00Z"},
        {"seq":2,"author":"team","body":"Thanks!","created_at":"2024-03-07T13:00:00Z","attachments":[{"name":"a.txt","content_type":"text/plain","size":3}]}]})"));
    orv::test::wait(feedback->refresh());
    ASSERT_EQ(service.requests().size(), 2u);
    EXPECT_EQ(service.requests()[1].path, QByteArray("/v1/conversations/thread"));
    EXPECT_EQ(body(1), nlohmann::json({ { "id", "c000" }, { "token", "token-c000" } }));
    const ORVConversation c = *feedback->conversation(QStringLiteral("c000"));
    EXPECT_EQ(c.messages.size(), 2);
    EXPECT_EQ(c.status, ORVConversation::Status::answered);
    // The stored read mark is below 2, so the team's message counts as unread, while the user's
    // own does not.
    EXPECT_EQ(c.unreadCount(), 1);
    EXPECT_EQ(feedback->unreadCount(), 1);
    settle();
    // The fetched messages have to reach the store too, not just the list in memory.
    EXPECT_EQ(state->conversations.value(0).messages.size(), 2);
}

TEST_F(ORVFeedbackTest, PendingRepliesAreDeliveredRejectedOrStopped)
{
    stored(2);
    make();
    // Without a transport replies wait.
    context->setTransport(ORVTransport(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("c")));
    orv::test::wait(feedback->reply(QStringLiteral("c000"), QStringLiteral("  first reply \n")));
    // One character over the limit of 4,000. The reply is cut to fit, not refused.
    orv::test::wait(feedback->reply(QStringLiteral("c000"), QString(4001, QLatin1Char('x'))));
    orv::test::wait(feedback->reply(QStringLiteral("c001"), QStringLiteral("other")));
    // Nothing is left after trimming, so no reply is added, and c001 keeps its single one.
    orv::test::wait(feedback->reply(QStringLiteral("c001"), QStringLiteral("   ")));
    ASSERT_EQ(feedback->conversation(QStringLiteral("c000"))->pending.size(), 2);
    EXPECT_EQ(feedback->conversation(QStringLiteral("c000"))->pending[1].body.size(), 4000);
    EXPECT_EQ(feedback->conversation(QStringLiteral("c001"))->pending.size(), 1);
    // Kept because the same identifier is sent with the reply and is needed later to discard it.
    const QUuid firstId = feedback->conversation(QStringLiteral("c000"))->pending[0].id;

    context->setTransport(ORVTransport(service.baseURL(), QStringLiteral("stridelog"), QStringLiteral("pk"), QStringLiteral("c")));
    // The service counts from the start of the test, so later checks are made relative to this
    // number.
    const size_t before = service.requests().size();
    // The first reply is refused, the second accepted; the other conversation's is refused as gone.
    service.enqueue(Answer::json(400, R"({"error":"too_long"})"));
    service.enqueue(Answer::json(200, R"({"seq":3,"created_at":"2024-03-07T14:00:00Z"})"));
    service.enqueue(Answer::json(404, "{}"));
    // Works through both conversations, with the replies of each in the order they were written. A
    // 400 concerns that one reply and the next still goes out, while a 404 concerns the whole
    // conversation.
    orv::test::wait(feedback->deliverPendingReplies(ORVConversationAPI(*context->transport()), std::nullopt));
    ASSERT_EQ(service.requests().size(), before + 3);
    // The identifier travels in lower case, whereas the stored form of a pending reply has it in
    // upper case.
    EXPECT_EQ(QString::fromStdString(body(before)["message_id"].get<std::string>()), firstId.toString(QUuid::WithoutBraces).toLower());
    const ORVConversation c0 = *feedback->conversation(QStringLiteral("c000"));
    ASSERT_EQ(c0.pending.size(), 1);
    EXPECT_TRUE(c0.pending[0].rejected);
    // The accepted reply has left the pending list and become a message with the number the server
    // gave it.
    EXPECT_EQ(c0.messages.last().seq, 3);
    EXPECT_EQ(c0.latestSeq, 3);
    EXPECT_TRUE(feedback->conversation(QStringLiteral("c001"))->gone);

    // A rejected reply is never posted again; discarding removes it.
    orv::test::wait(feedback->deliverPendingReplies(ORVConversationAPI(*context->transport()), std::nullopt));
    // The refused reply is skipped because it is marked, and the one in c001 because its
    // conversation is gone.
    EXPECT_EQ(service.requests().size(), before + 3);
    feedback->discardReply(firstId, QStringLiteral("c000"));
    EXPECT_TRUE(feedback->conversation(QStringLiteral("c000"))->pending.isEmpty());
}

TEST_F(ORVFeedbackTest, RepliesWithAttachmentsGoAtOnceUnderUniqueNames)
{
    stored(1);
    make();
    QList<ORVReport::Attachment> files;
    // 25 files that share one name: five more than a message can carry, and names that would
    // collide.
    for (int i = 0; i < 25; ++i)
        files << ORVReport::Attachment::text(QStringLiteral("note.txt"), ORVReport::Attachment::Kind::file, QStringLiteral("n%1").arg(i), QStringLiteral("text/plain"));
    service.enqueue(Answer::json(200, R"({"seq":1,"created_at":"2024-03-07T14:00:00Z"})"));
    // An empty text is accepted here because there are files. Without files a blank reply is
    // ignored.
    const auto message = orv::test::wait(feedback->reply(QStringLiteral("c000"), QString(), files));
    ASSERT_TRUE(message.has_value());
    const nlohmann::json sent = body(0);
    ASSERT_EQ(sent["attachments"].size(), 20u);
    // The second file gets a number before its extension. The returned message lists the 20 files
    // that were sent, not the 25 that were given.
    EXPECT_EQ(sent["attachments"][1]["name"], "note-2.txt");
    EXPECT_EQ(message->attachments.size(), 20);

    // A reply with files is not kept for later, so a failure has to reach the caller as an
    // exception. With an unknown conversation there is no token, and no answer is queued for this
    // call.
    EXPECT_THROW(orv::test::wait(feedback->reply(QStringLiteral("unknown"), QStringLiteral("x"), files)), ORVTransportError);
    service.enqueue(Answer::json(404, "{}"));
    EXPECT_THROW(orv::test::wait(feedback->reply(QStringLiteral("c000"), QStringLiteral("x"), files)), ORVTransportError);
    // The exception does not replace the bookkeeping: the 404 still marks the conversation as
    // gone.
    EXPECT_TRUE(feedback->conversation(QStringLiteral("c000"))->gone);
}

TEST_F(ORVFeedbackTest, DiagnosticsNeverDuplicateASequenceNumber)
{
    stored(1);
    make();
    service.enqueue(Answer::json(200, R"({"seq":4,"created_at":"2024-03-07T14:00:00Z"})"));
    // Both uploads are answered with number 4, as if the server had taken the second for a repeat.
    // The conversation must end up with one message of that number.
    service.enqueue(Answer::json(200, R"({"seq":4,"created_at":"2024-03-07T14:00:00Z"})"));
    orv::test::wait(feedback->sendDiagnostics(QStringLiteral("c000"), std::nullopt));
    orv::test::wait(feedback->sendDiagnostics(QStringLiteral("c000"), QStringLiteral("again")));
    const ORVConversation c = *feedback->conversation(QStringLiteral("c000"));
    EXPECT_EQ(std::count_if(c.messages.cbegin(), c.messages.cend(), [](const auto& m) { return m.seq == 4; }), 1);
    EXPECT_EQ(c.messages.last().body, QStringLiteral("Diagnostics attached."));
    // Without a note the key is left out, not sent as null or empty.
    EXPECT_FALSE(body(0).contains("note"));
    EXPECT_TRUE(body(0)["attachments"].is_array());
    EXPECT_THROW(orv::test::wait(feedback->sendDiagnostics(QStringLiteral("no-token"), std::nullopt)), ORVTransportError);
}

// Signal numbers differ between systems, so the names have to come from the constants. On Linux,
// for example, SIGUSR1 is usually 10, the number that macOS gives to SIGBUS. A signal outside the
// known set is shown by its number.
TEST_F(ORVFeedbackTest, SignalsAreNamedByThisSystemsNumbers)
{
    EXPECT_EQ(ORVFeedback::signalName(SIGSEGV), QStringLiteral("SIGSEGV"));
    EXPECT_EQ(ORVFeedback::signalName(SIGBUS), QStringLiteral("SIGBUS"));
    EXPECT_EQ(ORVFeedback::signalName(SIGSYS), QStringLiteral("SIGSYS"));
    EXPECT_EQ(ORVFeedback::signalName(SIGUSR1), QStringLiteral("signal %1").arg(SIGUSR1));
}

TEST_F(ORVFeedbackTest, ReadMarksGoOutOnceAndOnlyWhenNew)
{
    state->conversations = { conversation(QStringLiteral("c1")) };
    state->conversations[0].latestSeq = 5;
    // Three numbers behind the latest, so there is something to mark.
    state->conversations[0].userReadSeq = 2;
    state->tokens.insert(QStringLiteral("c1"), QStringLiteral("t1"));
    make();
    service.enqueue(Answer::text(204, "text/plain", QByteArray()));
    feedback->markRead(QStringLiteral("c1"));
    // The mark moves at once in memory, before the service has answered.
    EXPECT_EQ(feedback->conversation(QStringLiteral("c1"))->userReadSeq, 5);
    ASSERT_TRUE(eventually([&] { return service.requests().size() == 1u; }));
    EXPECT_EQ(body(0), nlohmann::json({ { "id", "c1" }, { "through", 5 }, { "token", "t1" } }));
    feedback->markRead(QStringLiteral("c1"));
    // A second request would go out from the event loop, so the loop gets a turn before the count
    // is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(ORVFeedbackTest, FeedbackOpensAConversationWithAFreshToken)
{
    make();
    service.enqueue(Answer::json(200, R"({"id":"r1","conversation":true})"));
    // The message is trimmed at both ends. The third argument is blank and counts as not given, so
    // the report has no "email" key.
    const ORVReportReceipt receipt = orv::test::wait(feedback->sendFeedback(QStringLiteral("bug"), QStringLiteral("  It broke \n"),
        QStringLiteral("   "), false, {}));
    EXPECT_EQ(receipt.id, QStringLiteral("r1"));
    const nlohmann::json report = body(0);
    EXPECT_EQ(service.requests()[0].path, QByteArray("/v1/reports"));
    EXPECT_EQ(report["message"], "It broke");
    EXPECT_FALSE(report.contains("email"));
    const std::string token = report["thread_token"].get<std::string>();
    // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters once the padding
    // is dropped. The next check rules out the characters of ordinary base64 that have a meaning
    // in URLs.
    EXPECT_EQ(token.size(), 43u);
    EXPECT_EQ(token.find_first_of("+/="), std::string::npos);
    ASSERT_TRUE(feedback->conversation(QStringLiteral("r1")).has_value());
    // The token sent in the report is the one kept for the new conversation. With any other, later
    // requests would be turned down.
    EXPECT_EQ(feedback->threadReferences(), (QList<ORVThreadReference> { { QStringLiteral("r1"), QString::fromStdString(token) } }));
    settle();
    EXPECT_EQ(state->tokens.value(QStringLiteral("r1")), QString::fromStdString(token));
    // The token is never in the conversations' stored form.
    EXPECT_EQ(ORVJSON::encode(ORVConversation::listToJSON(state->conversations)).indexOf(QByteArray::fromStdString(token)), -1);
}

// When the secure source fails the token still comes: 32 bytes of the
// general generator, in the same form, and the feedback is sent with it.
TEST_F(ORVFeedbackTest, ATokenStillComesWhenTheSecureRandomSourceFails)
{
    make();
    // The source is a replaceable function shared by the whole process, so the working one is
    // saved here and put back below.
    const ORVFeedback::RandomSource working = ORVFeedback::randomSource();
    // Fails the way a system call does, with -1 and an error number.
    ORVFeedback::randomSource() = [](void*, std::size_t) -> std::ptrdiff_t {
        errno = ENOSYS;
        return -1;
    };
    const QString first = ORVFeedback::newThreadToken();
    const QString second = ORVFeedback::newThreadToken();
    service.enqueue(Answer::json(200, R"({"id":"r1","conversation":true})"));
    const ORVReportReceipt receipt
        = orv::test::wait(feedback->sendFeedback(QStringLiteral("bug"), QStringLiteral("It broke"), std::nullopt, false, {}));
    // Restored before the first ASSERT, because a failed ASSERT leaves the test at once and the
    // following tests would run with the broken source.
    ORVFeedback::randomSource() = working;
    EXPECT_EQ(first.size(), 43);
    // Decoding proves the form as well as the length: 43 characters that give back exactly 32
    // bytes.
    EXPECT_EQ(QByteArray::fromBase64(first.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    EXPECT_NE(first, second) << "fresh bytes each time";
    EXPECT_EQ(receipt.id, QStringLiteral("r1"));
    const std::string token = body(0)["thread_token"].get<std::string>();
    EXPECT_EQ(token.size(), 43u);
    ASSERT_TRUE(feedback->conversation(QStringLiteral("r1")).has_value());
    settle();
    EXPECT_EQ(state->tokens.value(QStringLiteral("r1")), QString::fromStdString(token));
}

// Either flag being false is enough to turn a feedback into a plain report: with no keychain there
// is no place to keep a token, and with the option off none is wanted.
struct NoConversationCase {
    const char* name;
    bool keychain;
    bool conversations;
};

class ORVFeedbackPlainReport : public ORVFeedbackTest, public ::testing::WithParamInterface<NoConversationCase> { };

TEST_P(ORVFeedbackPlainReport, OpensNoConversation)
{
    // Set before make(), so the feedback finds the keychain missing from the start.
    state->keychain = GetParam().keychain;
    ORVFeedbackOptions options;
    options.conversations = GetParam().conversations;
    make(true, options);
    service.enqueue(Answer::json(200, R"({"id":"r1","conversation":true})"));
    orv::test::wait(feedback->sendFeedback(QStringLiteral("idea"), QStringLiteral("m"), std::nullopt, false, {}));
    // The service offers a conversation regardless. As no token was sent, there would be no way to
    // read it, and none is opened.
    EXPECT_FALSE(body(0).contains("thread_token"));
    EXPECT_TRUE(feedback->conversations().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ORVFeedbackPlainReport,
    ::testing::Values(NoConversationCase { "noKeychain", false, true }, NoConversationCase { "conversationsOff", true, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVFeedbackTest, AFailedTokenWriteIsRetriedBeforeTheNextSave)
{
    make();
    state->refuseTokens = true;
    feedback->startConversation(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("bug"), QStringLiteral("b"), {});
    // Waits until the write has been tried and refused. Otherwise it could still succeed after the
    // flag is turned back.
    settle();
    EXPECT_TRUE(state->tokens.isEmpty());
    state->refuseTokens = false;
    // Forgets the refused attempt, so that the first entry below belongs to the retry.
    state->order.clear();
    orv::test::wait(feedback->reply(QStringLiteral("c1"), QStringLiteral("hello"))); // changes conversations only
    settle();
    EXPECT_EQ(state->tokens.value(QStringLiteral("c1")), QStringLiteral("t1"));
    ASSERT_GE(state->order.size(), 2);
    // The reply changes no token, yet the tokens come first: the waiting map goes out ahead of the
    // conversations, so the store does not get a conversation whose token is still missing.
    EXPECT_EQ(state->order.first(), QStringLiteral("tokens"));

    // A clear drops a map still waiting.
    state->refuseTokens = true;
    feedback->startConversation(QStringLiteral("c2"), QStringLiteral("t2"), QStringLiteral("bug"), QStringLiteral("b"), {});
    feedback->forgetAll();
    state->refuseTokens = false;
    // A new save would repeat a write that is still waiting. The token of c2 would turn up again
    // here if forgetAll() had left its map in place.
    feedback->commit();
    settle();
    EXPECT_TRUE(state->tokens.isEmpty());
}

TEST_F(ORVFeedbackTest, TheListKeepsTheHundredLatest)
{
    make();
    for (int i = 0; i < 101; ++i) {
        // Moves the clock by one second each time, so the activity times differ and it is certain
        // which conversation is the oldest.
        clock.set(kNow + i);
        feedback->startConversation(QStringLiteral("c%1").arg(i), QStringLiteral("t%1").arg(i), QStringLiteral("bug"), QStringLiteral("b"), {});
    }
    EXPECT_EQ(feedback->conversations().size(), 100);
    EXPECT_FALSE(feedback->conversation(QStringLiteral("c0")).has_value());
    // The token leaves together with its conversation; otherwise tokens would pile up for threads
    // that no longer appear anywhere.
    EXPECT_FALSE(feedback->hasToken(QStringLiteral("c0")));
    // The latest activity comes first, and the 101st conversation, c100, pushed out c0 at the
    // other end.
    EXPECT_EQ(feedback->conversations().first().id, QStringLiteral("c100"));
}

} // namespace
