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

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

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
