/*
 * Checks that ORVPrivacy exports, deletes and resets what it should, using the loopback service,
 * the kit's own storage, telemetry and breadcrumbs, and fakes for feedback, messages and crashes.
 * SetUp() leaves something of each kind behind and remembers both identifiers; a successful delete
 * must then find all of it gone and a failed one all of it untouched. A request first waits until
 * feedback has loaded its threads, then goes to the service, and local data is erased only after a
 * successful status.
 */
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Privacy/ORVPrivacy.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <utility>

#include <gtest/gtest.h>

#include <limits>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::test::TempDir;

namespace {

// Setting loaded to false plays a store that has not been read yet: the threads are there but not
// reported until finishLoad().
struct FakeFeedback : ORVFeedbackComponent {
    void startPolling() override { }
    void waitForPendingWrites() override { }
    // Before the store's first read only what this launch made is known.
    QList<ORVThreadReference> threadReferences() override { return loaded ? threads : QList<ORVThreadReference>(); }
    // Runs the callback at once when loaded and otherwise keeps it for finishLoad(). There is room
    // for one; a second call before that replaces the first.
    void whenLoaded(std::function<void()> done) override
    {
        if (loaded)
            done();
        else
            pendingLoad = std::move(done);
    }
    // The flag is set before the callback runs, because the callback asks for the threads and
    // would otherwise get an empty list. The slot is emptied first too, so the callback could
    // register again. With nothing waiting, the call throws std::bad_function_call.
    void finishLoad()
    {
        loaded = true;
        std::exchange(pendingLoad, nullptr)();
    }
    void forgetAll() override { threads.clear(); }
    QList<ORVThreadReference> threads;
    bool loaded = true;
    std::function<void()> pendingLoad;
};

struct FakeMessages : ORVMessagesComponent {
    void start() override { }
    void forgetLocalState() override { ++forgotten; }
    int forgotten = 0;
};

// Inert except for counting clearCrashRecords(), the one call the erasure tests look at.
struct FakeCrashes : ORVCrashCapture {
    void prepareLaunch() override { }
    bool hasReportingFront() const override { return false; }
    ORVLaunchCheck checkLaunch(ORVBreadcrumbs&) override { return {}; }
    void setLaunchHeld(bool) override { }
    bool isLaunchHeld() const override { return false; }
    void markPendingCrashesCounted(const QString&, const std::function<void(Instant)>&) override { }
    void sendPendingSilently() override { }
    QObject* reportingFront() override { return nullptr; }
    bool claimReporterOpening() override { return false; }
    void openReporterHelper(const QString&, bool) override { }
    void startHangDetector(double, std::function<void(const ORVHang&)>, std::function<void(ORVHangDiscardReason, double)>) override { }
    std::optional<ORVCapturedStack> captureCurrentStack(int) override { return std::nullopt; }
    ORVCapturedStack makeStack(const QList<ORVStackThreadAddresses>&) override { return {}; }
    void clearCrashRecords() override { ++cleared; }
    int cleared = 0;
};

class ORVPrivacyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVTransport::setAllowsLoopbackHTTPForTesting(true);
        context = orv::test::makeContext(ORVConfiguration(QStringLiteral("stridelog"), QStringLiteral("pk")), root, systemClock(), service.baseURL());
        // The context gets a plain pointer. The fakes are declared before it in the fixture and so
        // outlive it.
        context->setCrashCapture(&crashes);
        telemetry = ORVTelemetry::create({}, *context, {});
        context->setTelemetry(telemetry);
        feedback.threads = { { QStringLiteral("t1"), QStringLiteral("secret-1") } };
        // The neighbours are handed over as functions returning pointers, so they are looked up
        // when called and not fixed here.
        privacy = std::make_unique<ORVPrivacy>(*context, ORVPrivacy::Neighbours { [this] { return &feedback; }, [this] { return &messages; } });

        // Something of everything the erasure covers.
        telemetry->countSession();
        telemetry->fileSnapshot();
        // Empty objects will do, as the tests only ask whether the files exist.
        for (const char* file : { "Cache/config.json", "Cache/messages.json", "Messages/state.json" })
            context->storage()->write(nlohmann::json::object(), QString::fromLatin1(file));
        context->breadcrumbs()->add(QStringLiteral("ui"), QStringLiteral("opened"));
        // The root is new, so these calls create the identifiers. The values are kept because a
        // later call makes a new one after an erasure, so only comparing tells whether it was
        // replaced.
        supportId = context->storage()->identifier(QStringLiteral("support-id"));
        installId = context->storage()->identifier(QStringLiteral("install-id"));
    }
    void TearDown() override
    {
        // Both were built on the context, so they are dropped while it still exists.
        privacy.reset();
        telemetry.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }
    bool exists(const char* relative) { return QFileInfo::exists(root + QLatin1Char('/') + QString::fromLatin1(relative)); }

    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    LoopbackService service;
    FakeFeedback feedback;
    FakeMessages messages;
    FakeCrashes crashes;
    std::unique_ptr<ORVCoreContext> context;
    std::shared_ptr<ORVTelemetry> telemetry;
    std::unique_ptr<ORVPrivacy> privacy;
    QString supportId;
    QString installId;
};

TEST_F(ORVPrivacyTest, ExportSendsTheIdentifiersAndThreadsAndHandsBackTheAnswer)
{
    service.enqueue(Answer::json(200, R"({"anything":[1,2]})"));
    const QByteArray answer = orv::test::wait(privacy->exportData());
    EXPECT_EQ(answer, QByteArray(R"({"anything":[1,2]})"));
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].path, QByteArray("/v1/privacy/export"));
    // Compared as bytes, so the order of the keys and the absence of spaces are part of what is
    // checked.
    const QByteArray expected = "{\"install_id\":\"" + installId.toUtf8() + "\",\"support_id\":\"" + supportId.toUtf8()
        + "\",\"threads\":[{\"id\":\"t1\",\"token\":\"secret-1\"}]}";
    EXPECT_EQ(service.requests()[0].body, expected);
    // An export only reads; the local files stay.
    EXPECT_TRUE(exists("Cache/config.json"));
}

TEST_F(ORVPrivacyTest, ARequestWaitsForTheConversationsOfEarlierLaunches)
{
    feedback.loaded = false; // the keychain has not answered yet
    feedback.threads << ORVThreadReference { QStringLiteral("t2"), QStringLiteral("secret-2") };
    service.enqueue(Answer::json(200, R"({"deleted":{"threads":2}})"));
    // A QCoro task starts running when it is called, so by the time this returns it has got as far
    // as waiting for the load.
    QCoro::Task<QMap<QString, qint64>> deleting = privacy->deleteData();
    // Asserted, since finishLoad() below would otherwise call an empty function.
    ASSERT_TRUE(feedback.pendingLoad);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(feedback.threads.size(), 2); // nothing erased yet

    feedback.finishLoad();
    const QMap<QString, qint64> deleted = orv::test::wait(std::move(deleting));
    EXPECT_EQ(deleted.value(QStringLiteral("threads")), 2);
    ASSERT_EQ(service.requests().size(), 1u);
    const nlohmann::json threads = ORVJSON::parse(service.requests()[0].body)->at("threads");
    ASSERT_EQ(threads.size(), 2u);
    // The second thread was not reported before the load, so finding its token here shows that the
    // list was read afterwards.
    EXPECT_EQ(threads[1].at("token"), "secret-2");
    EXPECT_TRUE(feedback.threads.isEmpty());
}

TEST_F(ORVPrivacyTest, AFailedDeleteChangesNothing)
{
    for (Answer answer : { Answer::json(500, "{}"), Answer::closeConnection() }) {
        // The network layer may resend a request whose connection dropped.
        service.enqueue(answer);
        service.enqueue(answer);
        EXPECT_THROW(orv::test::wait(privacy->deleteData()), ORVTransportError);
    }
    // Nothing local may go while the service has not confirmed the deletion; otherwise the
    // identifiers and thread tokens needed for another try would be lost.
    EXPECT_TRUE(exists("Cache/config.json"));
    EXPECT_TRUE(exists("Messages/state.json"));
    EXPECT_TRUE(exists("Telemetry/app.json"));
    EXPECT_EQ(context->storage()->identifier(QStringLiteral("support-id")), supportId);
    EXPECT_EQ(context->storage()->identifier(QStringLiteral("install-id")), installId);
    EXPECT_EQ(feedback.threads.size(), 1);
    EXPECT_EQ(messages.forgotten, 0);
    EXPECT_EQ(crashes.cleared, 0);
    // Still the one breadcrumb from SetUp().
    EXPECT_EQ(context->breadcrumbs()->snapshot().size(), 1);
}

TEST_F(ORVPrivacyTest, ADeleteErasesEverythingItClaims)
{
    service.enqueue(Answer::json(200, R"({"deleted":{"reports":4,"conversations":1}})"));
    const auto deleted = orv::test::wait(privacy->deleteData());
    EXPECT_EQ(deleted, (QMap<QString, qint64> { { QStringLiteral("reports"), 4 }, { QStringLiteral("conversations"), 1 } }));
    EXPECT_FALSE(exists("Cache"));
    EXPECT_FALSE(exists("Messages"));
    // For telemetry only the JSON files have to be gone, while Cache and Messages must disappear
    // as folders. The next check covers what telemetry holds in memory, which could be written out
    // again.
    EXPECT_TRUE(QDir(root + QStringLiteral("/Telemetry")).entryList({ QStringLiteral("*.json") }, QDir::Files).isEmpty());
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
    EXPECT_NE(context->storage()->identifier(QStringLiteral("support-id")), supportId);
    EXPECT_NE(context->storage()->identifier(QStringLiteral("install-id")), installId);
    EXPECT_TRUE(feedback.threads.isEmpty());
    EXPECT_EQ(messages.forgotten, 1);
    EXPECT_EQ(crashes.cleared, 1);
    EXPECT_TRUE(context->breadcrumbs()->snapshot().isEmpty());
}

TEST_F(ORVPrivacyTest, AnUnreadableDeleteAnswerStillErases)
{
    // The status says the deletion went through and only the counts cannot be read. The caller
    // gets an empty map, and the local erasure goes ahead.
    service.enqueue(Answer::json(200, QByteArray()));
    EXPECT_TRUE(orv::test::wait(privacy->deleteData()).isEmpty());
    EXPECT_FALSE(exists("Cache"));
}

// The answer decodes as one value: one member that is no count leaves the
// whole answer unread, not the rest reported as if whole.
TEST(ORVPrivacyAnswer, DecodesAsOneValue)
{
    using Counts = QMap<QString, qint64>;
    // Whole numbers count even when written as 2.0 or negative, up to 9223372036854775807; one
    // more no longer fits qint64 and fails. Several failing rows contain a readable "reports":1
    // that must not come through. An empty map stands both for an answer without counts and for an
    // unreadable one.
    const struct {
        const char* answer;
        Counts counts;
    } cases[] = {
        { R"({"deleted":{"reports":4,"conversations":0}})", { { QStringLiteral("reports"), 4 }, { QStringLiteral("conversations"), 0 } } },
        { R"({"deleted":{}})", {} },
        { R"({"deleted":{"reports":2.0}})", { { QStringLiteral("reports"), 2 } } },
        { R"({"deleted":{"reports":-1}})", { { QStringLiteral("reports"), -1 } } },
        { R"({"deleted":{"reports":9223372036854775807}})", { { QStringLiteral("reports"), std::numeric_limits<qint64>::max() } } },
        { R"({"deleted":{"reports":1,"conversations":"x"}})", {} },
        { R"({"deleted":{"reports":1,"conversations":2.5}})", {} },
        { R"({"deleted":{"reports":1,"conversations":9223372036854775808}})", {} },
        { R"({"deleted":{"reports":1,"conversations":null}})", {} },
        { R"({"deleted":[1]})", {} },
        { R"({"other":{}})", {} },
        { "not json", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ORVPrivacy::deletedCounts(QByteArray(c.answer)), c.counts) << c.answer;
}

TEST_F(ORVPrivacyTest, WithoutATransportNothingIsSentOrCreated)
{
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
    const QString otherRoot = temp.file(QStringLiteral("other"));
    c.storage = ORVStorageLocation::custom(otherRoot);
    // Built directly, without makeContext(), so it has no transport, and on a root of its own, so
    // files from SetUp() cannot be mistaken for its own.
    ORVCoreContext bare(c, ORVBundle {});
    ORVPrivacy p(bare, {});
    // Caught by hand because the kind of the error is checked as well as its type.
    try {
        orv::test::wait(p.exportData());
        FAIL() << "no error";
    } catch (const ORVTransportError& error) {
        EXPECT_EQ(error.kind(), ORVTransportError::Kind::notAllowed);
    }
    // The refusal has to come before the identifiers are asked for, since asking would create
    // them.
    EXPECT_FALSE(QFileInfo::exists(otherRoot + QStringLiteral("/support-id")));
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(ORVPrivacyTest, NewIdentifiersWithAndWithoutTelemetry)
{
    privacy->resetIdentifiers();
    EXPECT_NE(context->storage()->identifier(QStringLiteral("support-id")), supportId);
    // Kept because the second reset below must leave this very value in place.
    const QString newInstall = context->storage()->identifier(QStringLiteral("install-id"));
    EXPECT_NE(newInstall, installId);
    telemetry.reset(); // the context holds it weakly
    // With telemetry gone, the install id is not replaced; the first reset changed it while
    // telemetry was still there.
    privacy->resetIdentifiers();
    EXPECT_EQ(context->storage()->identifier(QStringLiteral("install-id")), newInstall);
}

} // namespace
