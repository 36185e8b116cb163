/*
 * Exercises the outbox, which keeps reports as JSON files in a folder and sends them to a loopback
 * service when drained. Entries get there through enqueue or, when a test needs a certain age or
 * postponement, as files written by place. A drain then sends, postpones, skips or deletes them,
 * and the tests check the remaining files, the requests received and the last log line. Most tests
 * pass no task runner and drain explicitly, so nothing is sent behind their back. Age limits and
 * retry times follow a fake clock that the tests move by hand.
 */
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"

#include "KitTestSupport.h"
#include "TestSupport/Eventually.h"
#include "LoopbackService.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::Instant;
using stridelog::test::TempDir;

namespace {

// Only kind and message vary. The message doubles as a label, which sentMessages reads back from
// the requests to tell which entries went out and in what order.
ORVReport report(ORVReportKind kind, const QString& message = QStringLiteral("m"))
{
    ORVReport r;
    r.kind = kind;
    r.supportId = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    r.client = ORVClientInfo { QStringLiteral("com.x"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("stable"), QStringLiteral("12"),
        QString(), QStringLiteral("x86_64"), QStringLiteral("PC"), QStringLiteral("en_US"), QStringLiteral("app") };
    r.message = message;
    return r;
}

class ORVOutboxTest : public ::testing::Test {
protected:
    // The log is opened before a test makes its outbox, so the lines a drain writes reach the file
    // that logLines reads.
    void SetUp() override
    {
        ORVTransport::setAllowsLoopbackHTTPForTesting(true);
        ORVLogOptions options;
        options.captureStandardError = false;
        options.mirrorToUnifiedLog = false;
        log->open(temp.file(QStringLiteral("Logs")), QStringLiteral("app"), options);
    }
    void TearDown() override { ORVTransport::setAllowsLoopbackHTTPForTesting(false); }

    // An outbox whose drains run only when the test asks (no task runner).
    std::shared_ptr<ORVOutbox> make(std::shared_ptr<ORVTaskRunner> runner = nullptr, ORVOutboxTiming timing = ORVOutboxTiming())
    {
        const QUrl base = service.baseURL();
        // The fixed 0.5 stands in for a random number, which makes retry times exact enough to
        // compare for equality.
        return ORVOutbox::create(
            folder, [this, base]() -> std::optional<ORVTransport> {
                // Read when the outbox asks for a transport, not when it is made, so a test can
                // change the flag on an existing outbox. The consent callback below reads allowed
                // in the same way.
                if (!transportAvailable)
                    return std::nullopt;
                return ORVTransport(base, QStringLiteral("stridelog"), QStringLiteral("pk"), QStringLiteral("c"));
            },
            [this](ORVReportKind kind) { return allowed.count(kind) > 0; }, log, std::move(runner), clock.clock(), [] { return 0.5; }, timing);
    }

    // Writes an entry file as enqueue would, created at the given time.
    QString place(ORVReportKind kind, Instant created, std::optional<Instant> notBefore = std::nullopt, const QString& message = QStringLiteral("m"))
    {
        ORVOutbox::Entry e { QUuid::createUuid(), created, 0, notBefore, report(kind, message) };
        // Tests may place a file before any enqueue has created the folder.
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + e.fileName();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope, so the bytes are on disk for a drain that
        // starts after place returns.
        f.write(ORVJSON::encode(e.toJSON()));
        return path;
    }
    // Meant for files known to hold a valid entry: the parse result is dereferenced directly, and
    // fromJSON throws on fields it can't decode.
    ORVOutbox::Entry read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return ORVOutbox::Entry::fromJSON(*ORVJSON::parse(f.readAll()));
    }
    QStringList logLines()
    {
        // Without the flush, lines still held by the log could be missing from the file. Empty
        // parts are skipped so that last() gives the last line written and not the empty piece
        // after the final newline.
        log->flush();
        QFile f(ORVLog::fileName(temp.file(QStringLiteral("Logs")), QStringLiteral("app")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Lists messages in the order the requests arrived. An entry sent twice appears twice.
    QStringList sentMessages()
    {
        QStringList out;
        for (const auto& r : service.requests())
            out << QString::fromStdString((*ORVJSON::parse(r.body))["message"].get<std::string>());
        return out;
    }
    void drain(ORVOutbox& outbox) { test::wait(outbox.drain()); }

    TempDir temp;
    QString folder = temp.file(QStringLiteral("root/Outbox"));
    LoopbackService service;
    test::FakeClock clock { Instant::fromUnix(1772357400) };
    // Built from clock, which therefore has to be declared above it.
    std::shared_ptr<ORVLog> log = ORVLog::create(clock.clock());
    std::set<ORVReportKind> allowed { ORVReportKind::crash, ORVReportKind::hang, ORVReportKind::error, ORVReportKind::feedback };
    bool transportAvailable = true;
};

TEST_F(ORVOutboxTest, EnqueueWritesAPrivateEntryFileInTheStoredForm)
{
    auto outbox = make();
    outbox->enqueue(report(ORVReportKind::error));
    const QStringList files = outbox->entryFiles();
    ASSERT_EQ(files.size(), 1);
    // Reports can hold personal details, so folder and files are open to their owner alone.
    EXPECT_EQ(test::permissions(folder), 0700);
    EXPECT_EQ(test::permissions(files[0]), 0600);
    const QString name = QFileInfo(files[0]).fileName();
    // The name starts with the creation time in Unix seconds, so sorting by name puts entries of
    // different seconds in order of age.
    EXPECT_TRUE(name.startsWith(QStringLiteral("1772357400-")));
    QFile f(files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const nlohmann::json doc = *ORVJSON::parse(f.readAll());
    EXPECT_EQ(doc["attempts"], 0);
    EXPECT_EQ(doc["created"], "2026-03-01T09:30:00Z");
    // An entry that was never postponed leaves the key out instead of storing null.
    EXPECT_FALSE(doc.contains("notBefore"));
    const std::string id = doc["id"];
    // The id is upper case inside the document but lower case in the file name, so code that
    // matches the two has to ignore case.
    EXPECT_EQ(QString::fromStdString(id), QString::fromStdString(id).toUpper());
    EXPECT_EQ(name, QStringLiteral("1772357400-") + QString::fromStdString(id).toLower() + QStringLiteral(".json"));
    // The stored form spells this key supportId, while the body sent to the service has
    // support_id. The two encodings are not interchangeable.
    EXPECT_TRUE(doc["report"].contains("supportId"));
    EXPECT_EQ(outbox->pendingCount(), 1);
}

TEST_F(ORVOutboxTest, KeepsTheFiftyNewestEntries)
{
    auto outbox = make();
    for (int i = 0; i < 51; ++i) {
        // Each entry gets its own second, so name order equals enqueue order. With 51 entries the
        // oldest, message 0, is dropped and 1 to 50 remain.
        clock.advance(1);
        outbox->enqueue(report(ORVReportKind::error, QString::number(i)));
    }
    const QStringList files = outbox->entryFiles();
    ASSERT_EQ(files.size(), 50);
    EXPECT_EQ(read(files.first()).report.message, QStringLiteral("1"));
    EXPECT_EQ(read(files.last()).report.message, QStringLiteral("50"));
}

TEST_F(ORVOutboxTest, EntriesOfOneSecondAreOrderedByIdAndOtherFilesAreLeftAlone)
{
    auto outbox = make();
    outbox->enqueue(report(ORVReportKind::error, QStringLiteral("a")));
    outbox->enqueue(report(ORVReportKind::error, QStringLiteral("b")));
    QFile other(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("keep me");
    other.close();
    // The suffix is matched with its case, so .JSON does not make this an entry, and the empty
    // file survives the drain instead of being deleted as unreadable.
    QFile upper(folder + QStringLiteral("/0-upper.JSON"));
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
    upper.close();
    const QStringList files = outbox->entryFiles();
    ASSERT_EQ(files.size(), 2);
    // Both names start with the same second and the ids decide the rest, so which message comes
    // first is not fixed. The test therefore compares names, not messages.
    EXPECT_LT(QFileInfo(files[0]).fileName(), QFileInfo(files[1]).fileName());
    drain(*outbox);
    EXPECT_EQ(service.requests().size(), 2u);
    EXPECT_TRUE(QFile::exists(other.fileName()));
    EXPECT_TRUE(QFile::exists(upper.fileName()));
    EXPECT_EQ(outbox->pendingCount(), 0);
}

TEST_F(ORVOutboxTest, DeliveryDeletesTheEntryOnlyAfterAReceipt)
{
    auto outbox = make();
    outbox->enqueue(report(ORVReportKind::hang));
    // The id in this answer is the receipt, and it turns up again in the log line checked at the
    // end.
    service.enqueue(Answer::json(201, R"({"id":"rcpt-42","conversation":false})"));
    drain(*outbox);
    EXPECT_EQ(outbox->pendingCount(), 0);
    ASSERT_EQ(service.requests().size(), 1u);
    const auto& request = service.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/reports");
    EXPECT_TRUE(request.body.contains(R"("support_id":)"));
    EXPECT_FALSE(request.header("Idempotency-Key").isEmpty());
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("] outbox: sent hang as rcpt-42")));
}

TEST_F(ORVOutboxTest, EntryAtExactlyFourteenDaysIsSentOneSecondOlderIsNot)
{
    auto outbox = make();
    // The limit is inclusive: an age equal to kMaxAge is still sent, while one second more gets
    // the file deleted without a request.
    place(ORVReportKind::error, clock.now() - ORVOutbox::kMaxAge, std::nullopt, QStringLiteral("young enough"));
    const QString old = place(ORVReportKind::error, clock.now() - ORVOutbox::kMaxAge - 1, std::nullopt, QStringLiteral("too old"));
    drain(*outbox);
    EXPECT_EQ(sentMessages(), QStringList { QStringLiteral("young enough") });
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(outbox->pendingCount(), 0);
}

TEST_F(ORVOutboxTest, ConsentDecidesPerKindAtSendTime)
{
    allowed = { ORVReportKind::feedback };
    auto outbox = make();
    place(ORVReportKind::crash, clock.now(), std::nullopt, QStringLiteral("crash"));
    // Created one second later, so the crash is handled first. Its missing consent must not keep
    // the drain from going on to the feedback.
    place(ORVReportKind::feedback, clock.now() + 1, std::nullopt, QStringLiteral("feedback"));
    drain(*outbox);
    EXPECT_EQ(sentMessages(), QStringList { QStringLiteral("feedback") });
    // The crash report is gone too: an entry whose kind is not allowed at send time is deleted,
    // not kept for a later consent.
    EXPECT_EQ(outbox->pendingCount(), 0);
}

TEST_F(ORVOutboxTest, BusyAnswerPostponesWithTheHintAndEndsTheDrain)
{
    auto outbox = make();
    const QString first = place(ORVReportKind::error, clock.now() - 10, std::nullopt, QStringLiteral("first"));
    const QString second = place(ORVReportKind::error, clock.now() - 5, std::nullopt, QStringLiteral("second"));
    service.enqueue([] {
        Answer a = Answer::json(429, "{}");
        a.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "120"));
        return a;
    }());
    drain(*outbox);
    // The busy answer ends the drain, so the second entry is neither sent nor counted as an
    // attempt.
    EXPECT_EQ(service.requests().size(), 1u);
    const ORVOutbox::Entry e = read(first);
    EXPECT_EQ(e.attempts, 1);
    // The service's Retry-After of 120 seconds sets the delay: 09:30:00 becomes the 09:32:00 seen
    // in the log line.
    EXPECT_EQ(e.notBefore, clock.now() + 120);
    EXPECT_EQ(read(second).attempts, 0);
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("WARNING outbox: not sent (busy(retryAfter: 120)); next try after 2026-03-01T09:32:00Z")));
}

TEST_F(ORVOutboxTest, OfflineOnTheSecondOfThreeLeavesTheThirdUntouched)
{
    auto outbox = make();
    place(ORVReportKind::error, clock.now() - 30, std::nullopt, QStringLiteral("one"));
    const QString two = place(ORVReportKind::error, clock.now() - 20, std::nullopt, QStringLiteral("two"));
    const QString three = place(ORVReportKind::error, clock.now() - 10, std::nullopt, QStringLiteral("three"));
    // The raw bytes are kept because comparing them later reveals any rewrite of the file, even
    // one that left the decoded fields equal.
    const QByteArray threeBefore = [&] {
        QFile f(three);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    service.enqueue(Answer::json(200, R"({"id":"r1"})"));
    for (int i = 0; i < 4; ++i) // the network stack tries a closed connection again
        service.enqueue(Answer::closeConnection());
    drain(*outbox);
    // The first was delivered. The second stays with a postponement, and the third was never
    // reached.
    EXPECT_EQ(outbox->pendingCount(), 2);
    const ORVOutbox::Entry e = read(two);
    EXPECT_EQ(e.attempts, 1);
    EXPECT_EQ(e.notBefore, clock.now() + 900); // 900 x (0.8 + 0.4 x 0.5)
    QFile f(three);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), threeBefore);
    for (const auto& r : service.requests())
        EXPECT_NE((*ORVJSON::parse(r.body))["message"], "three");
}

TEST_F(ORVOutboxTest, RetriesCarryTheSameIdempotencyKey)
{
    auto outbox = make();
    outbox->enqueue(report(ORVReportKind::error));
    service.enqueue(Answer::json(503, ""));
    drain(*outbox);
    // The jump has to pass the postponement written after the first failure, or the next drain
    // would skip the entry and fewer than three requests would arrive. The later jump of 5000 does
    // the same for the second failure.
    clock.advance(2000);
    service.enqueue(Answer::json(503, ""));
    drain(*outbox);
    EXPECT_EQ(read(outbox->entryFiles().first()).attempts, 2);
    clock.advance(5000);
    drain(*outbox);
    ASSERT_EQ(service.requests().size(), 3u);
    const QByteArray key = service.requests()[0].header("Idempotency-Key");
    // The length of a UUID written with hyphens and without braces. The key stays the same across
    // tries, so the service can recognise a repeat.
    EXPECT_EQ(key.size(), 36);
    EXPECT_EQ(service.requests()[1].header("Idempotency-Key"), key);
    EXPECT_EQ(service.requests()[2].header("Idempotency-Key"), key);
    EXPECT_EQ(outbox->pendingCount(), 0);
}

struct DropCase {
    const char* name;
    Answer answer;
    const char* logged;
};

// GoogleTest finds this overload through the type's namespace and prints the case name. Otherwise
// it would dump the raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

class ORVOutboxDrops : public ORVOutboxTest, public ::testing::WithParamInterface<DropCase> { };

// Unlike busy, offline or 503, these answers are final: one request is made, then the entry is
// deleted and the reason logged.
TEST_P(ORVOutboxDrops, RefusedOrUnreadableAnswersDropTheEntryWithALogLine)
{
    auto outbox = make();
    outbox->enqueue(report(ORVReportKind::crash));
    service.enqueue(GetParam().answer);
    drain(*outbox);
    EXPECT_EQ(outbox->pendingCount(), 0);
    EXPECT_EQ(service.requests().size(), 1u);
    // Compared with the end of the line, so a table entry may start anywhere in the message but
    // must run to its end.
    EXPECT_TRUE(logLines().last().endsWith(QString::fromUtf8(GetParam().logged))) << logLines().last().toStdString();
}

// When the answer has no error code of its own, one is made from the status, as in http_500 for
// the HTML page and http_413 for the empty object. The 400 supplies its own code and message. A
// 200 whose receipt can't be read drops the entry as well.
INSTANTIATE_TEST_SUITE_P(Answers, ORVOutboxDrops,
    ::testing::Values(DropCase { "serverError", Answer::text(500, "text/html", "<html>oops</html>"),
                          "WARNING outbox: dropped a crash report the server refused: rejected(status: 500, code: \"http_500\", message: \"\")" },
        DropCase { "badRequest", Answer::json(400, R"({"error":"schema","message":"Bad"})"),
            "dropped a crash report the server refused: rejected(status: 400, code: \"schema\", message: \"Bad\")" },
        DropCase { "tooLarge", Answer::json(413, "{}"), "rejected(status: 413, code: \"http_413\", message: \"\")" },
        DropCase { "malformedReceipt", Answer::json(200, "{not json"), "dropped a crash report the server refused: unreadableAnswer" },
        DropCase { "receiptWithWrongTypes", Answer::json(200, R"({"id":12})"), "unreadableAnswer" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVOutboxTest, WaitingEntryIsSkippedWhileLaterOnesGo)
{
    auto outbox = make();
    // The oldest entry, so the drain meets it first. Its notBefore lies 60 seconds ahead, and
    // being skipped must not end the drain as a failed send does.
    const QString waiting = place(ORVReportKind::error, clock.now() - 100, clock.now() + 60, QStringLiteral("waiting"));
    place(ORVReportKind::error, clock.now() - 50, std::nullopt, QStringLiteral("due"));
    drain(*outbox);
    EXPECT_EQ(sentMessages(), QStringList { QStringLiteral("due") });
    EXPECT_TRUE(QFile::exists(waiting));
    // 61 seconds is one past the notBefore time, so the entry is now due.
    clock.advance(61);
    drain(*outbox);
    EXPECT_EQ(sentMessages(), (QStringList { QStringLiteral("due"), QStringLiteral("waiting") }));
}

TEST_F(ORVOutboxTest, UnreadableFilesAreDeletedByADrainButNotByRemove)
{
    auto outbox = make();
    QDir().mkpath(folder);
    // The name starts with 1, so it sorts before the placed entries, and the drain has to get past
    // it to reach the feedback.
    QFile broken(folder + QStringLiteral("/1-broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"id\":");
    broken.close();
    place(ORVReportKind::error, clock.now(), std::nullopt, QStringLiteral("error"));
    place(ORVReportKind::feedback, clock.now(), std::nullopt, QStringLiteral("feedback"));
    // Removal goes by kind, and a file that can't be decoded has none, so it stays. The set may
    // name kinds with no entries, here hang.
    outbox->remove({ ORVReportKind::error, ORVReportKind::hang });
    EXPECT_TRUE(QFile::exists(broken.fileName()));
    // The broken file and the feedback: pendingCount goes by files and includes unreadable ones.
    EXPECT_EQ(outbox->pendingCount(), 2);
    // An empty set removes nothing. It does not mean every kind.
    outbox->remove({});
    EXPECT_EQ(outbox->pendingCount(), 2);
    drain(*outbox);
    EXPECT_FALSE(QFile::exists(broken.fileName()));
    EXPECT_EQ(sentMessages(), QStringList { QStringLiteral("feedback") });
}

TEST_F(ORVOutboxTest, WithoutATransportADrainLeavesEverything)
{
    transportAvailable = false;
    auto outbox = make();
    outbox->enqueue(report(ORVReportKind::error));
    drain(*outbox);
    EXPECT_EQ(outbox->pendingCount(), 1);
    EXPECT_TRUE(service.requests().empty());
    // The early exit must clear the draining state too, or later drains would return at once.
    EXPECT_FALSE(outbox->isDraining());
}

TEST_F(ORVOutboxTest, ADrainStartedWhileAnotherRunsReturnsAtOnce)
{
    auto outbox = make();
    outbox->enqueue(report(ORVReportKind::error, QStringLiteral("slow")));
    service.enqueue(Answer::json(200, R"({"id":"r"})").after(300));
    bool firstDone = false;
    // The outbox and the flag are parameters, not captures, because the lambda object is destroyed
    // at the end of this statement while the coroutine is still suspended. Parameters live in the
    // coroutine's own frame. The flag is a reference, so it has to outlive the drain.
    auto first = [](std::shared_ptr<ORVOutbox> o, bool& done) -> QCoro::Task<> {
        co_await o->drain();
        done = true;
    }(outbox, firstDone);
    // Waits until the request has arrived, so the first drain is known to be in the middle of a
    // send when the second one starts.
    ASSERT_TRUE(stridelog::test::eventually([&] { return service.requests().size() == 1; }));
    EXPECT_TRUE(outbox->isDraining());
    drain(*outbox); // returns at once, sends nothing
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(service.requests().size(), 1u);
    ASSERT_TRUE(stridelog::test::eventually([&] { return firstDone; }));
    EXPECT_EQ(outbox->pendingCount(), 0);
}

TEST_F(ORVOutboxTest, EnqueueBurstIsSentOneAtATime)
{
    // With a runner, enqueue starts the draining itself, so this test never calls drain. Entries
    // added during a send must be picked up without a second send running beside it.
    auto outbox = make(ORVTaskRunner::currentThread());
    for (int i = 0; i < 5; ++i) {
        service.enqueue(Answer::json(200, R"({"id":"r"})").after(50));
        clock.advance(1);
        outbox->enqueue(report(ORVReportKind::error, QString::number(i)));
    }
    // Both conditions are needed, since the last file may be gone shortly before the drain itself
    // has ended.
    ASSERT_TRUE(stridelog::test::eventually([&] { return outbox->pendingCount() == 0 && !outbox->isDraining(); }));
    EXPECT_EQ(service.maxConcurrent(), 1);
    EXPECT_EQ(sentMessages(), (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") }));
}

TEST_F(ORVOutboxTest, TheTimerDrainsWithoutAnyEnqueue)
{
    // The short timings keep the test quick. place bypasses enqueue, so the sends have to come
    // from the timer.
    auto outbox = make(ORVTaskRunner::currentThread(), ORVOutboxTiming { 0.05, 0.05 });
    EXPECT_FALSE(outbox->isStarted());
    outbox->start();
    EXPECT_TRUE(outbox->isStarted());
    place(ORVReportKind::error, clock.now(), std::nullopt, QStringLiteral("a"));
    ASSERT_TRUE(stridelog::test::eventually([&] { return outbox->pendingCount() == 0; }));
    // Placed after the first delivery, so it goes out only if the timer fires again.
    place(ORVReportKind::error, clock.now(), std::nullopt, QStringLiteral("b"));
    ASSERT_TRUE(stridelog::test::eventually([&] { return outbox->pendingCount() == 0; }));
    EXPECT_EQ(sentMessages(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
}

TEST_F(ORVOutboxTest, EntryDatesWithFractionsAreReadAndWrittenWhole)
{
    // Writing cuts fractions: 1772357400.5 is stored as 09:30:00Z. Reading accepts them, so the
    // .500Z put in below comes back as .5 and is lost again at the next write.
    ORVOutbox::Entry e { QUuid::createUuid(), Instant::fromUnix(1772357400.5), 3, Instant::fromUnix(1772357500.25), report(ORVReportKind::error) };
    nlohmann::json doc = e.toJSON();
    EXPECT_EQ(doc["created"], "2026-03-01T09:30:00Z");
    doc["created"] = "2026-03-01T09:30:00.500Z";
    const ORVOutbox::Entry back = ORVOutbox::Entry::fromJSON(doc);
    EXPECT_EQ(back.created, Instant::fromUnix(1772357400.5));
    EXPECT_EQ(back.toJSON()["created"], "2026-03-01T09:30:00Z");
    // A bad id throws instead of giving a null UUID.
    doc["id"] = "not-a-uuid";
    EXPECT_THROW(ORVOutbox::Entry::fromJSON(doc), ORVDecodingError);
}

} // namespace

// Quitting while the service has not answered: the send is cut off, the
// drain ends (nothing stays suspended once the runner's thread is gone) and
// the entry is left exactly as it was, not postponed as if the service had
// failed.
TEST_F(ORVOutboxTest, StoppingTheRunnerMidSendEndsTheDrainAndKeepsTheEntryAsItWas)
{
    // Registered for the route instead of queued, so a repeated try would stall as well.
    service.on("POST", "/v1/reports", Answer::stall());
    auto runner = ORVTaskRunner::background(QStringLiteral("outbox-test"));
    // The hook must be in place before stop. It cancels requests of the thread it runs on, so it
    // has to run on the runner's thread, where the send was started.
    runner->addStopHook([] { ORVTransport::cancelRequestsOnThisThread(); });
    auto outbox = make(runner);
    const QString path = place(ORVReportKind::error, clock.now());
    outbox->requestDrain();
    // Stopping earlier could beat the send, and the test would then pass without having cut
    // anything off.
    ASSERT_TRUE(stridelog::test::eventually([&] { return !service.requests().empty(); }));
    ASSERT_TRUE(outbox->isDraining());

    runner->stop();

    // Checked without polling: by the time stop returns, the drain must have ended.
    EXPECT_FALSE(outbox->isDraining());
    const ORVOutbox::Entry entry = read(path);
    EXPECT_EQ(entry.attempts, 0);
    EXPECT_EQ(entry.notBefore, std::nullopt);
}
