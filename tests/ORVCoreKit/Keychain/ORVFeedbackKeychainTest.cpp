// The feedback conversations' tokens in a real keychain (a private Secret
// Service), and a process without any keychain sending feedback.
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "LoopbackService.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/KeychainSupport.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>

using namespace orv;
using orv::test::LoopbackService;
using stridelog::test::anyFileHolds;
using stridelog::test::eventually;
using stridelog::test::TempDir;

namespace {

const QString kFeedbackService = QStringLiteral("com.orvoworks.stridelog.tests.feedback");

struct Kit {
    explicit Kit(const QString& root, std::optional<QUrl> service = std::nullopt)
    {
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.storage = ORVStorageLocation::custom(root);
        context = std::make_unique<ORVCoreContext>(c, ORVBundle {});
        if (service)
            context->setTransport(ORVTransport(*service, QStringLiteral("stridelog"), QStringLiteral("pk"), QStringLiteral("c")));
        item = context->conversationsKeychainItem(kFeedbackService);
        feedback = std::make_unique<ORVFeedback>(*context, ORVFeedbackOptions {}, std::make_unique<ORVFeedbackDiskBackend>(item, context->storage()));
        EXPECT_TRUE(eventually([&] { return feedback->isLoaded(); }));
    }
    std::unique_ptr<ORVCoreContext> context;
    ORVKeychainItem item;
    std::unique_ptr<ORVFeedback> feedback;
};

// The kit's storage and its conversations' keychain item, without the
// feedback service on top: for tests of the store and its backend.
struct KitStorage {
    KitStorage()
    {
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.storage = ORVStorageLocation::custom(temp.file(QStringLiteral("root")));
        context = std::make_unique<ORVCoreContext>(c, ORVBundle {});
        item = context->conversationsKeychainItem(kFeedbackService);
    }
    TempDir temp;
    std::unique_ptr<ORVCoreContext> context;
    ORVKeychainItem item;
};

TEST(ORVFeedbackKeychain, TokensLiveInTheKeychainAndNowhereElse)
{
    TempDir temp;
    const QString root = temp.file(QStringLiteral("root"));
    {
        Kit kit(root);
        kit.item.remove();
        kit.feedback->startConversation(QStringLiteral("c1"), QStringLiteral("ORV-secret-token-1"), QStringLiteral("bug"), QStringLiteral("hello"), {});
        kit.feedback->waitForPendingWrites();
        const auto stored = kit.item.read();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(ORVJSON::parse(*stored)->at("c1"), "ORV-secret-token-1");
        const QString file = root + QStringLiteral("/Feedback/conversations.json");
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(QFileInfo(file).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_FALSE(anyFileHolds(root, "ORV-secret-token-1"));
    }
    {
        // A new launch reads both back; forgetting removes both.
        Kit kit(root);
        EXPECT_EQ(kit.feedback->threadReferences(), (QList<ORVThreadReference> { { QStringLiteral("c1"), QStringLiteral("ORV-secret-token-1") } }));
        kit.feedback->forgetAll();
        kit.feedback->waitForPendingWrites();
        EXPECT_EQ(kit.item.read(), std::nullopt);
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Feedback/conversations.json")));
    }
}

// A keyring that takes the call and does not answer (waiting to be unlocked,
// or on a bus too busy to reply) keeps the first load waiting up to the
// keychain's time-out. The store's end (the process quitting) does not wait
// for it: the load gives up and delivers nothing, and the keychain works
// again once it answers.
TEST(ORVFeedbackKeychain, TheEndDoesNotWaitForAKeychainThatDoesNotAnswer)
{
    const KitStorage kit;
    const ORVKeychainItem& item = kit.item;
    ASSERT_TRUE(item.write(R"({"c1":"ORV-token"})"));
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(bus);
    const QDBusReply<uint> pid = bus->servicePid(QStringLiteral("org.freedesktop.secrets"));
    ASSERT_TRUE(pid.isValid()) << "the test's own keyring daemon serves the bus";
    // The test's own keyring daemon (its private bus), stopped: calls queue
    // up unanswered.
    ASSERT_EQ(::kill(pid_t(pid.value()), SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume { pid_t(pid.value()) };

    bool delivered = false;
    QObject receiver;
    auto store = std::make_unique<ORVFeedbackStore>(std::make_unique<ORVFeedbackDiskBackend>(item, kit.context->storage()));
    store->load(&receiver, [&delivered](const ORVFeedbackStore::Snapshot&) { delivered = true; });
    // Whether or not its keychain call is out yet, the store ends at once.
    QElapsedTimer ending;
    ending.start();
    store.reset();
    EXPECT_LT(ending.elapsed(), ORVKeychain::kTimeoutMs / 2) << "the end waited for the keychain";
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered) << "a load given up delivers nothing (it may lack the tokens)";

    ::kill(pid_t(pid.value()), SIGCONT);
    EXPECT_EQ(item.read(), std::optional<QByteArray>(R"({"c1":"ORV-token"})"));
    item.remove();
}

// Tokens the keychain did not give to the load (it failed, did not answer,
// or the load was given up) are still stored: a later save reads them again
// and keeps them beside the new ones, in every save, rather than replacing
// them with only the tokens the caller knows.
TEST(ORVFeedbackKeychain, TokensTheLoadDidNotReadSurviveLaterSaves)
{
    const KitStorage kit;
    const ORVKeychainItem& item = kit.item;
    ASSERT_TRUE(item.write(R"({"c1":"ORV-earlier"})"));

    ORVFeedbackDiskBackend backend(item, kit.context->storage());
    backend.giveUpLoads();
    EXPECT_TRUE(backend.loadTokens().isEmpty()) << "the load was given up";

    ASSERT_TRUE(backend.saveTokens({ { QStringLiteral("c2"), QStringLiteral("ORV-new") } }));
    EXPECT_EQ(item.read(), std::optional<QByteArray>(R"({"c1":"ORV-earlier","c2":"ORV-new"})"));
    ASSERT_TRUE(backend.saveTokens({ { QStringLiteral("c2"), QStringLiteral("ORV-newer") }, { QStringLiteral("c3"), QStringLiteral("ORV-third") } }));
    EXPECT_EQ(item.read(), std::optional<QByteArray>(R"({"c1":"ORV-earlier","c2":"ORV-newer","c3":"ORV-third"})"))
        << "the caller's token wins, the unread one stays";

    // Erasing forgets them too.
    backend.deleteTokens();
    ASSERT_TRUE(backend.saveTokens({ { QStringLiteral("c4"), QStringLiteral("ORV-after") } }));
    EXPECT_EQ(item.read(), std::optional<QByteArray>(R"({"c4":"ORV-after"})"));
    item.remove();
}

TEST(ORVFeedbackWithoutKeychain, FeedbackGoesOutWithoutAConversation)
{
    if (!stridelog::test::isChildWithoutKeychain()) {
        TempDir home;
        stridelog::test::runWithoutKeychain(QStringLiteral("ORVFeedbackWithoutKeychain.*"), home);
        return;
    }
    ORVTransport::setAllowsLoopbackHTTPForTesting(true);
    TempDir temp;
    LoopbackService service;
    service.enqueue(LoopbackService::Answer::json(200, R"({"id":"r1","conversation":true})"));
    Kit kit(temp.file(QStringLiteral("root")), service.baseURL());
    const ORVReportReceipt receipt
        = stridelog::test::await(kit.feedback->sendFeedback(QStringLiteral("bug"), QStringLiteral("it broke"), std::nullopt, false, {}));
    EXPECT_EQ(receipt.id, QStringLiteral("r1"));
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_FALSE(ORVJSON::parse(service.requests()[0].body)->contains("thread_token"));
    EXPECT_TRUE(kit.feedback->conversations().isEmpty());
    ORVTransport::setAllowsLoopbackHTTPForTesting(false);
}

} // namespace
