/*
 * Runs ORVMessages against the loopback service and checks what it requests, which messages it
 * offers, and what it logs, counts and keeps on disk. The fixture owns the root folder, a fake
 * clock, the service and a telemetry recorder; make() builds the context and the messages object
 * on top of them, so a second make() in a test stands for a relaunch over the same files. Tests
 * queue the service's answers first, then call fetch() or submitSurvey(), then look at the
 * recorded requests, the events and the state. The parameterized tests reuse the same fixture for
 * tables of unreadable answers and of test keys.
 */
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Messages/ORVMessages.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::Instant;
using stridelog::test::eventually;
using stridelog::test::TempDir;

namespace {

// The dates in the eligibility test are chosen around this moment, two of them exactly on it.
const Instant kMessagesNow = Instant::fromUnix(1709812800); // 2024-03-07T12:00:00Z

struct RecordingTelemetry : ORVTelemetryComponent {
    void start() override { }
    void countSession() override { }
    void countHang() override { }
    void countCrash(Instant) override { }
    // Flattens an event to one line, such as "orv_message_action action=primary message=m1", so
    // tests can compare plain strings. Each property must hold a QString; std::get throws on
    // another type.
    void track(const QString& event, const ORVEventProperties& properties) override
    {
        QStringList parts { event };
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            parts << it.key() + QLatin1Char('=') + std::get<QString>(it.value());
        events << parts.join(QLatin1Char(' '));
    }
    void recordSpan(const QString&, double) override { }
    void discardUsage() override { }
    QStringList events;
};

// The extra text is pasted in before the closing brace, so it must start with a comma. It may
// repeat a key: the parser keeps the last one, so an extra "kind":"promo" turns the announcement
// into a message of an unknown kind.
QByteArray message(const char* id, int priority, const char* extra = "")
{
    return QByteArray(R"({"id":")") + id + R"(","kind":"announcement","style":"banner","priority":)" + QByteArray::number(priority)
        + R"(,"title":"T","body":"B","targeting":{})" + extra + "}";
}

QByteArray list(std::initializer_list<QByteArray> messages)
{
    QByteArrayList items(messages);
    return "{\"messages\":[" + items.join(',') + "]}";
}

class ORVMessagesTest : public ::testing::Test {
protected:
    // This is a static switch, not part of a context, so it stays on for later tests unless
    // TearDown turns it off again.
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    void TearDown() override
    {
        // Goes first, while the context it was built on and the storedKey its reader looks at
        // still exist.
        messages.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }

    // Builds a new context and messages object over the same root, clock, service and recorder.
    // Called again within a test it acts as a relaunch: what the new object knows must have come
    // from disk, while the recorder keeps its earlier events.
    ORVMessages& make(ORVMessagesOptions options = {}, std::optional<ORVChannel> channel = ORVChannel::beta)
    {
        // The old object was created on the old context, which the assignment below destroys, so
        // it has to go before that.
        messages.reset();
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.channel = channel;
        ORVBundle bundle;
        bundle.shortVersion = QStringLiteral("2.0");
        bundle.build = QStringLiteral("120");
        context = orv::test::makeContext(c, root, clock.clock(), service.baseURL(), bundle, ORVLogLevel::debug);
        context->setTelemetry(telemetry);
        messages = ORVMessages::create(*context, options);
        // The lambda looks at the member when it is called instead of holding a copy of the key.
        messages->setStoredTestKeyReader([this] { return storedKey; });
        return *messages;
    }
    // A failed refresh does not throw: tests queue a 500 or broken JSON and carry on after this
    // call. The failure shows in the log only, unlike submitSurvey(), which throws.
    void fetch() { orv::test::wait(messages->refresh()); }
    QStringList ids(const QList<ORVMessage>& list)
    {
        QStringList out;
        for (const auto& m : list)
            out << m.id;
        return out;
    }
    bool logHas(const QString& text) { return orv::test::kitLogHas(*context, root, text); }

    // The order of these members matters: root is made from temp, and destruction runs backwards,
    // so messages goes before context and both go before the service and the clock.
    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    orv::test::FakeClock clock { kMessagesNow };
    LoopbackService service;
    std::shared_ptr<RecordingTelemetry> telemetry = std::make_shared<RecordingTelemetry>();
    std::unique_ptr<ORVCoreContext> context;
    std::unique_ptr<ORVMessages> messages;
    std::optional<QString> storedKey;
};

TEST_F(ORVMessagesTest, EligibilityOrdersTestMessagesThenPriority)
{
    make();
    // The clock stands at 12:00:00, so an end at that second is already over and a start at that
    // second has begun. The messages to be left out have priority 99 and would come first if a
    // filter failed. The test message passes despite its start in 2030 and a min_build of 999
    // against build 120, and leads despite priority 0. The two messages of priority 5 keep the
    // order of the list.
    service.enqueue(Answer::json(200,
        list({ message("five-a", 5), message("nine", 9), message("five-b", 5), message("ended", 99, R"(,"ends_at":"2024-03-07T12:00:00Z")"),
            message("starts-now", 1, R"(,"starts_at":"2024-03-07T12:00:00Z")"), message("future", 99, R"(,"starts_at":"2024-03-08T00:00:00Z")"),
            message("other-channel", 99, R"(,"targeting":{"channels":["debug"]})"),
            message("test", 0, R"(,"test":true,"revision":"1","starts_at":"2030-01-01T00:00:00Z","targeting":{"min_build":999})") }),
        { { "ETag", "\"l1\"" } }));
    int changes = 0;
    QObject::connect(messages.get(), &ORVMessages::didChange, [&] { ++changes; });
    fetch();
    EXPECT_EQ(ids(messages->eligibleMessages()),
        (QStringList { QStringLiteral("test"), QStringLiteral("nine"), QStringLiteral("five-a"), QStringLiteral("five-b"), QStringLiteral("starts-now") }));
    // Polled rather than checked at once, since the signal may arrive after the refresh has been
    // awaited.
    ASSERT_TRUE(eventually([&] { return changes == 1; }));

    messages->markShown(*messages->nextEligible()); // the test message: no event
    // The test message has just been marked and is no longer eligible, so first() is now "nine".
    // Once that is marked too, "five-a" is next.
    messages->markShown(messages->eligibleMessages().first());
    EXPECT_EQ(messages->nextEligible()->id, QStringLiteral("five-a"));
    EXPECT_EQ(telemetry->events, QStringList { QStringLiteral("orv_message_shown message=nine") });
    // The test message is stored with its revision, which is what lets revision 2 show again
    // below; "nine" is stored by its id alone.
    EXPECT_EQ(messages->state().seen, (QSet<QString> { QStringLiteral("test@1"), QStringLiteral("nine") }));

    // A new revision of the test message shows again; the state survives a restart.
    service.enqueue(Answer::json(200, list({ message("test", 0, R"(,"test":true,"revision":"2")") })));
    fetch();
    EXPECT_EQ(messages->nextEligible()->id, QStringLiteral("test"));
    // No fetch follows this relaunch, so the seen set and the single message must both come from
    // files.
    make();
    EXPECT_TRUE(messages->state().seen.contains(QStringLiteral("nine")));
    EXPECT_EQ(messages->messages().size(), 1);
}

TEST_F(ORVMessagesTest, ActionsCountOnlyKnownNamesOfRealMessages)
{
    make();
    ORVMessage m = ORVMessage::fromJSON(*ORVJSON::parse(message("m1", 1)));
    // Three calls leave one event: "share" is not a name that is counted, and the last call is
    // made on a test message.
    messages->trackAction(QStringLiteral("primary"), m);
    messages->trackAction(QStringLiteral("share"), m);
    m.test = true;
    messages->trackAction(QStringLiteral("dismiss"), m);
    EXPECT_EQ(telemetry->events, QStringList { QStringLiteral("orv_message_action action=primary message=m1") });
}

TEST_F(ORVMessagesTest, NotModifiedAndBadAnswersKeepTheList)
{
    make();
    service.enqueue(Answer::json(200, list({ message("a", 1), message("b", 2) }), { { "ETag", "\"l1\"" } }));
    fetch();
    QFile cache(root + QStringLiteral("/Cache/messages.json"));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so that even rewriting the file with equal content in another form would
    // show below.
    const QByteArray cached = cache.readAll();
    cache.close();

    // Each of these must leave the list, the tag and the cache file as they were. In the second,
    // one message of an unknown kind spoils the whole answer instead of being skipped.
    for (Answer bad : { Answer::json(304, QByteArray()), Answer::json(200, list({ message("a", 1, R"(,"kind":"promo")") })),
             Answer::json(200, "[]"), Answer::json(200, "{\"messages\":[") , Answer::json(500, "{}") }) {
        service.enqueue(bad);
        fetch();
        // Still sending the first tag shows that none of the earlier rounds replaced or cleared
        // it.
        EXPECT_EQ(service.requests().back().header("If-None-Match"), QByteArray("\"l1\""));
        EXPECT_EQ(messages->messages().size(), 2);
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), cached);
        cache.close();
    }
    EXPECT_TRUE(logHas(QStringLiteral("not fetched: ")));
    // The same messages in another order count as a change; no tag clears it.
    int changes = 0;
    QObject::connect(messages.get(), &ORVMessages::didChange, [&] { ++changes; });
    // This answer carries no ETag. The old tag must go with the old list, or a later 304 would
    // vouch for a list that is no longer held.
    service.enqueue(Answer::json(200, list({ message("b", 2), message("a", 1) })));
    fetch();
    ASSERT_TRUE(eventually([&] { return changes == 1; }));
    // The script is empty now, so the service sends its default answer, which is not a message
    // list. Only the request's header matters here.
    fetch();
    EXPECT_TRUE(service.requests().back().header("If-None-Match").isEmpty());
}

struct UndecodableAnswer {
    const char* name;
    QByteArray body;
    const char* logged; // what follows "not fetched: "
};

class ORVMessagesUndecodable : public ORVMessagesTest, public ::testing::WithParamInterface<UndecodableAnswer> { };

// The log line names what the decoder stumbled on, not just that it did.
TEST_P(ORVMessagesUndecodable, LogsTheDecodersDescription)
{
    make();
    service.enqueue(Answer::json(200, GetParam().body));
    fetch();
    EXPECT_TRUE(logHas(QStringLiteral("not fetched: ") + QString::fromUtf8(GetParam().logged)));
    EXPECT_FALSE(logHas(QStringLiteral("not fetched: unreadableAnswer")));
}

// The rows go wrong at different depths: not JSON, not an object, no messages key, messages not a
// list, and a bad field within a message. The texts are compared with the log, so rewording a
// decoder error means changing its row too.
INSTANTIATE_TEST_SUITE_P(Cases, ORVMessagesUndecodable,
    ::testing::Values(UndecodableAnswer { "unknownKind", list({ message("a", 1, R"(,"kind":"promo")") }), "Unknown message kind" },
        UndecodableAnswer { "notAnObject", "[]", "Expected an object." },
        UndecodableAnswer { "noMessagesKey", R"({"items":[]})", "Missing key messages" },
        UndecodableAnswer { "messagesNotAList", R"({"messages":{}})", "Expected an array of messages." },
        UndecodableAnswer { "wrongPriority", list({ message("a", 1, R"(,"priority":"high")") }), "Expected an integer at priority" },
        UndecodableAnswer { "notJSON", "{\"messages\":[", "The answer is not JSON." }),
    [](const auto& info) { return std::string(info.param.name); });

// An empty value in sent stands for no header at all, because header() on a recorded request
// returns an empty array for a name it does not have.
struct KeyCase {
    const char* name;
    std::optional<ORVChannel> channel;
    std::optional<QString> optionsKey;
    bool allowInStable;
    std::optional<QString> stored;
    QByteArray sent;
};

class ORVMessagesTestKey : public ORVMessagesTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(ORVMessagesTestKey, SentOnlyWhenItApplies)
{
    const KeyCase& c = GetParam();
    ORVMessagesOptions options;
    options.testKey = c.optionsKey;
    options.allowTestKeyInStableBuilds = c.allowInStable;
    // Set before make() and fetch(), so the key is in place whenever the reader is first called.
    storedKey = c.stored;
    make(options, c.channel);
    fetch();
    EXPECT_EQ(service.requests().back().header("X-ORV-Test-Key"), c.sent);
}

// A key from the options is refused in stable builds unless they allow it. A stored key is sent in
// stable too, is trimmed first, and is dropped without the orv_tk_ prefix. A refused options key
// does not block the stored one beside it.
INSTANTIATE_TEST_SUITE_P(Cases, ORVMessagesTestKey,
    ::testing::Values(KeyCase { "optionsInBeta", ORVChannel::beta, QStringLiteral("orv_tk_abc"), false, std::nullopt, "orv_tk_abc" },
        KeyCase { "optionsInStable", ORVChannel::stable, QStringLiteral("orv_tk_abc"), false, std::nullopt, "" },
        KeyCase { "optionsAllowedInStable", ORVChannel::stable, QStringLiteral("orv_tk_abc"), true, std::nullopt, "orv_tk_abc" },
        KeyCase { "storedTrimmedInBeta", ORVChannel::beta, std::nullopt, false, QStringLiteral("  orv_tk_xyz\n"), "orv_tk_xyz" },
        KeyCase { "storedInStable", ORVChannel::stable, std::nullopt, false, QStringLiteral("orv_tk_xyz"), "orv_tk_xyz" },
        KeyCase { "storedBesideARefusedOptionsKey", ORVChannel::stable, QStringLiteral("orv_tk_abc"), false, QStringLiteral("orv_tk_xyz"), "orv_tk_xyz" },
        KeyCase { "storedWithoutPrefix", ORVChannel::debug, std::nullopt, false, QStringLiteral("tk_xyz"), "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVMessagesTest, SupportHeaderOnlyWhenWantedAndAUUID)
{
    ORVMessagesOptions options;
    options.sendsSupportID = false;
    make(options);
    fetch();
    EXPECT_TRUE(service.requests().back().header("X-ORV-Support").isEmpty());
    // The refresh made the identifier even though it did not send it.
    EXPECT_TRUE(context->storage()->existingIdentifier(QStringLiteral("support-id")).has_value());
    options.sendsSupportID = true;
    make(options);
    fetch();
    EXPECT_EQ(service.requests().back().header("X-ORV-Support"), context->storage()->identifier(QStringLiteral("support-id")).toUtf8());
    options.sendsSupportID = false;
    // The identifier exists by now, so this round shows that the option decides about the header,
    // not whether there is something to send.
    make(options);
    fetch();
    EXPECT_TRUE(service.requests().back().header("X-ORV-Support").isEmpty());
}

// The extra text repeats "kind", and the later "survey" counts. A score up to 6 shows the second
// question and a higher one hides it. Its camel-case id is there to catch any rewriting of keys on
// the way out.
const QByteArray kSurvey = message("s1", 1,
    R"(,"kind":"survey","survey":{"questions":[{"id":"score","type":"nps","prompt":"?","required":true},
        {"id":"firstChoice","type":"text","prompt":"Why?","required":true,"show_if":{"question":"score","op":"lte","value":6}}]})");

TEST_F(ORVMessagesTest, SurveyAnswersGoWithAStableRespondent)
{
    make();
    const ORVMessage survey = ORVMessage::fromJSON(*ORVJSON::parse(kSurvey));
    // Only the score may be sent: 9 is above 6, so firstChoice is hidden and its answer dropped,
    // and "stray" belongs to no question.
    const ORVSurveyAnswers answers { { QStringLiteral("score"), ORVJSONValue::number(9) },
        { QStringLiteral("firstChoice"), ORVJSONValue::string(QStringLiteral("hidden")) }, { QStringLiteral("stray"), ORVJSONValue::boolean(true) } };
    service.enqueue(Answer::json(200, "{}"));
    service.enqueue(Answer::json(200, "{}"));
    orv::test::wait(messages->submitSurvey(survey, answers));
    orv::test::wait(messages->submitSurvey(survey, answers));
    ASSERT_EQ(service.requests().size(), 2u);
    const auto& first = service.requests()[0];
    EXPECT_EQ(first.path, QByteArray("/v1/surveys/responses"));
    const nlohmann::json body = *ORVJSON::parse(first.body);
    EXPECT_EQ(body["survey_id"], "s1");
    EXPECT_EQ(body["answers"], nlohmann::json({ { "score", 9 } }));
    EXPECT_EQ(body["client"]["app_version"], "2.0");
    const QString install = context->storage()->identifier(QStringLiteral("install-id"));
    // Derived from the install id and the survey id: the same install sends the same value for
    // this survey each time, and another survey gets another value.
    EXPECT_EQ(body["respondent"], ORVHash::sha256Hex(install + QStringLiteral("|s1")).toStdString());
    EXPECT_EQ(*ORVJSON::parse(service.requests()[1].body), body);
    // Equal bodies still count as two submissions, so each gets a key of its own.
    EXPECT_NE(first.header("Idempotency-Key"), service.requests()[1].header("Idempotency-Key"));
    EXPECT_TRUE(first.header("X-ORV-Test-Key").isEmpty());
    EXPECT_TRUE(messages->isAnswered(survey));
    EXPECT_TRUE(telemetry->events.contains(QStringLiteral("orv_survey_answered survey=s1")));

    // Camel-case question ids travel as written.
    const ORVSurveyAnswers low { { QStringLiteral("score"), ORVJSONValue::number(3) }, { QStringLiteral("firstChoice"), ORVJSONValue::string(QStringLiteral("slow")) } };
    service.enqueue(Answer::json(200, "{}"));
    orv::test::wait(messages->submitSurvey(survey, low));
    // A score of 3 is within the limit of 6, so the second answer is relevant this time and goes
    // along.
    EXPECT_TRUE(ORVJSON::parse(service.requests().back().body)->at("answers").contains("firstChoice"));
    // The respondent check above uses ORVHash on both sides. This well-known digest of "abc" pins
    // the function itself to SHA-256.
    EXPECT_EQ(ORVHash::sha256Hex(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST_F(ORVMessagesTest, AFailedOrTestSurveyRecordsNothing)
{
    ORVMessagesOptions options;
    options.testKey = QStringLiteral("orv_tk_abc");
    make(options);
    ORVMessage survey = ORVMessage::fromJSON(*ORVJSON::parse(kSurvey));
    service.enqueue(Answer::json(500, "{}"));
    // Unlike a refresh, a failed submission reaches the caller as an exception, and the survey
    // stays unanswered so it can be tried again.
    EXPECT_THROW(orv::test::wait(messages->submitSurvey(survey, {})), ORVTransportError);
    EXPECT_FALSE(messages->isAnswered(survey));
    survey.test = true;
    service.enqueue(Answer::json(200, "{}"));
    orv::test::wait(messages->submitSurvey(survey, {}));
    EXPECT_EQ(service.requests().back().header("X-ORV-Test-Key"), QByteArray("orv_tk_abc"));
    EXPECT_FALSE(messages->isAnswered(QStringLiteral("s1")));
    // The required score was not answered, yet the survey is sent: submitting does not check
    // completeness, and "answers" is present but empty.
    EXPECT_TRUE(ORVJSON::parse(service.requests().back().body)->at("answers").empty());
    EXPECT_TRUE(telemetry->events.isEmpty());
    // Neither the failed nor the test submission may write state, so the file must never have been
    // created.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/Messages/state.json")));
}

// After a privacy deletion the next save writes only what came after it:
// neither the seen nor the answered set of before comes back in the file.
TEST_F(ORVMessagesTest, ForgettingTheLocalStateKeepsOldSetsFromComingBack)
{
    make();
    ORVMessage m = ORVMessage::fromJSON(*ORVJSON::parse(message("m1", 1)));
    messages->markShown(m);
    service.enqueue(Answer::json(200, "{}"));
    orv::test::wait(messages->submitSurvey(ORVMessage::fromJSON(*ORVJSON::parse(kSurvey)), {}));
    ASSERT_TRUE(messages->isAnswered(QStringLiteral("s1")));
    // Removing the folder leaves the sets in memory, and the next save would write them out again.
    // That is why forgetLocalState() has to follow.
    QDir(root + QStringLiteral("/Messages")).removeRecursively(); // as the privacy deletion does
    messages->forgetLocalState();
    EXPECT_FALSE(messages->isAnswered(QStringLiteral("s1")));
    ORVMessage other = ORVMessage::fromJSON(*ORVJSON::parse(message("m2", 1)));
    messages->markShown(other);
    // Relaunching reads the file back, so the checks below see what was written and not what the
    // old object still held.
    make();
    EXPECT_EQ(messages->state().seen, QSet<QString> { QStringLiteral("m2") });
    EXPECT_TRUE(messages->state().answered.isEmpty());
}

} // namespace
