/*
 * Runs the remote configuration against a loopback HTTP service, a temporary root folder and a
 * fake clock. A test builds a context and a component with make, queues the service's answers,
 * then calls fetch, which waits for the refresh to end. Checks then look at the resolved values,
 * the cache file's bytes, the request headers and the log. Answers have to be queued before the
 * fetch that is meant to receive them. Calling make again within a test acts as a restart, because
 * the root folder and its cache stay in place.
 */
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"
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

// Declared types and values disagree on purpose: banner is a bool whose matching rule yields a
// string, limit is an int with 2.5, and one is a bool with the number 1. The typed getters are
// tested on these mismatches.
const QByteArray kDocument = R"({"version":3,"flags":{
    "banner":{"type":"bool","default":false,"rules":[{"min_build":1000,"value":true},{"channels":["stable"]},{"min_build":100,"value":"later"}]},
    "limit":{"type":"int","default":2.5,"rules":[]},
    "count":{"type":"int","default":3.0,"rules":[]},
    "text":{"type":"string","default":"3","rules":[]},
    "one":{"type":"bool","default":1,"rules":[]}},
    "minimum":{"build":42,"message":"Please update","url":"https://example.com/get","blocking":true}})";

// Member order matters: root comes from temp, and config is declared after the context it was
// created from, so it is destroyed first.
class ORVRemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    void TearDown() override
    {
        // The component goes away while loopback HTTP is still allowed, so it never outlives the
        // setting it was tested under.
        config.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }

    // The default build 120 lies between the banner rules' min_build values: it fails 1000 and
    // passes 100. Without a transport the context gets no base URL.
    ORVRemoteConfig& make(const QString& build = QStringLiteral("120"), bool transport = true)
    {
        // The old component must go before context is reassigned below, since that destroys the
        // context it was created from.
        config.reset();
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.channel = ORVChannel::stable;
        ORVBundle bundle;
        bundle.identifier = QStringLiteral("com.orvoworks.stridelog");
        bundle.shortVersion = QStringLiteral("2.0");
        // A null string leaves the bundle's build at its default, which is how the noBuild case
        // gets a bundle without one.
        if (!build.isNull())
            bundle.build = build;
        context = orv::test::makeContext(c, root, clock.clock(), transport ? std::optional<QUrl>(service.baseURL()) : std::nullopt, bundle,
            ORVLogLevel::debug);
        config = ORVRemoteConfig::create(*context, {});
        return *config;
    }
    void fetch() { orv::test::wait(config->refresh()); }
    // A missing file also gives empty bytes, so a test that compares two readings first has to
    // check that the earlier one is not empty.
    QByteArray cacheBytes()
    {
        QFile f(root + QStringLiteral("/Cache/config.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool logHas(const QString& text) { return orv::test::kitLogHas(*context, root, text); }

    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    orv::test::FakeClock clock { Instant::fromUnix(1709812800) };
    LoopbackService service;
    std::unique_ptr<ORVCoreContext> context;
    std::unique_ptr<ORVRemoteConfig> config;
};

TEST_F(ORVRemoteConfigTest, FlagsResolveThroughOverridesRulesAndDefaults)
{
    ORVRemoteConfig& rc = make();
    // Before the first fetch there is neither document nor cache: the value is absent, the typed
    // getter returns the caller's fallback, and the version is 0.
    EXPECT_EQ(rc.value(QStringLiteral("banner")), std::nullopt);
    EXPECT_TRUE(rc.boolValue(QStringLiteral("banner"), true));
    EXPECT_EQ(rc.version(), 0);

    service.enqueue(Answer::json(200, kDocument, { { "ETag", "\"v3\"" } }));
    int changed = 0;
    QObject::connect(&rc, &ORVRemoteConfig::didChange, [&] { ++changed; });
    fetch();
    ASSERT_TRUE(eventually([&] { return changed == 1; }));
    EXPECT_EQ(rc.version(), 3);
    // The first rule does not match; the second matches but has no value; the third supplies it.
    EXPECT_EQ(rc.value(QStringLiteral("banner")), ORVJSONValue::string(QStringLiteral("later")));
    // An int is read from a number without a fraction: 3.0 gives 3, while 2.5 gives the fallback
    // 9. The string "3" is not parsed either, so it gives 9 too.
    EXPECT_EQ(rc.intValue(QStringLiteral("limit"), 9), 9);
    EXPECT_EQ(rc.intValue(QStringLiteral("count"), 9), 3);
    EXPECT_EQ(rc.intValue(QStringLiteral("text"), 9), 9);
    EXPECT_EQ(rc.doubleValue(QStringLiteral("limit"), 0), 2.5);
    // The number 1 is not taken for true, so the fallback comes back.
    EXPECT_FALSE(rc.boolValue(QStringLiteral("one"), false));
    EXPECT_EQ(rc.stringValue(QStringLiteral("text"), QString()), QStringLiteral("3"));
    // Names come back sorted, not in the document's order, which has limit before count.
    EXPECT_EQ(rc.flagNames(), (QStringList { QStringLiteral("banner"), QStringLiteral("count"), QStringLiteral("limit"), QStringLiteral("one"), QStringLiteral("text") }));

    // A null override is a value in its own right and hides the document's 3, so intValue falls
    // back to 9. Passing nullopt, as further down, removes the override and brings the 3 back.
    rc.setOverride(ORVJSONValue::null(), QStringLiteral("count"));
    rc.setOverride(ORVJSONValue::boolean(true), QStringLiteral("only_here"));
    EXPECT_EQ(rc.value(QStringLiteral("count")), ORVJSONValue::null());
    EXPECT_EQ(rc.intValue(QStringLiteral("count"), 9), 9);
    EXPECT_TRUE(rc.boolValue(QStringLiteral("only_here"), false));
    EXPECT_FALSE(rc.flagNames().contains(QStringLiteral("only_here")));
    // One announcement from the fetch plus one for each of the two overrides makes 3.
    ASSERT_TRUE(eventually([&] { return changed == 3; }));
    rc.setOverride(std::nullopt, QStringLiteral("count"));
    EXPECT_EQ(rc.intValue(QStringLiteral("count"), 9), 3);
}

TEST_F(ORVRemoteConfigTest, EntityTagsCacheAndNotModified)
{
    make();
    service.enqueue(Answer::json(200, kDocument, { { "ETag", "\"v3\"" } }));
    fetch();
    const QByteArray cached = cacheBytes();
    ASSERT_FALSE(cached.isEmpty());
    // The quotation marks belong to the tag and are stored with it, hence the escaping inside the
    // JSON string.
    EXPECT_TRUE(cached.contains("\"etag\":\"\\\"v3\\\"\""));

    // A new component starts from the cache and sends its tag; 304 keeps all.
    make();
    EXPECT_EQ(config->version(), 3);
    service.enqueue(Answer::json(304, QByteArray()));
    // Time moves on before the 304, so a cache rewritten with a new time would no longer match the
    // saved bytes.
    clock.advance(60);
    fetch();
    EXPECT_EQ(service.requests().back().header("If-None-Match"), QByteArray("\"v3\""));
    EXPECT_EQ(cacheBytes(), cached);
    EXPECT_EQ(config->version(), 3);

    // The same document again without a tag: rewritten, no change announced, tag gone.
    int changed = 0;
    QObject::connect(config.get(), &ORVRemoteConfig::didChange, [&] { ++changed; });
    service.enqueue(Answer::json(200, kDocument));
    fetch();
    EXPECT_NE(cacheBytes(), cached);
    EXPECT_FALSE(cacheBytes().contains("etag"));
    fetch();
    EXPECT_TRUE(service.requests().back().header("If-None-Match").isEmpty());
    // Lets announcements still waiting in the event queue arrive before the count is trusted to be
    // 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed, 0);
}

struct BadAnswer {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the suite.
    const char* name;
    Answer answer;
    const char* logged; // what follows "not fetched: "
    int times = 1; // the transport's own tries, each given this answer
};

class ORVRemoteConfigBadAnswer : public ORVRemoteConfigTest, public ::testing::WithParamInterface<BadAnswer> { };

TEST_P(ORVRemoteConfigBadAnswer, KeepsTheCachedDocument)
{
    make();
    service.enqueue(Answer::json(200, kDocument, { { "ETag", "\"v3\"" } }));
    fetch();
    const QByteArray cached = cacheBytes();
    // Each try takes one answer from the queue, so droppedConnection needs three to fail
    // throughout.
    for (int i = 0; i < GetParam().times; ++i)
        service.enqueue(GetParam().answer);
    fetch();
    // Several of the bad documents carry version 4, so a partly adopted one would show here.
    EXPECT_EQ(config->version(), 3);
    EXPECT_EQ(cacheBytes(), cached);
    EXPECT_TRUE(logHas(QStringLiteral("not fetched: ") + QString::fromUtf8(GetParam().logged)));
    make(); // the tag is kept too
    service.enqueue(Answer::json(304, QByteArray()));
    fetch();
    EXPECT_EQ(service.requests().back().header("If-None-Match"), QByteArray("\"v3\""));
}

// Complete JSON with the required keys around a 9 MiB string, so its size is what sets it apart
// from an acceptable document.
QByteArray hugeBody()
{
    QByteArray body = R"({"version":4,"flags":{"x":{"type":"s","default":")";
    body += QByteArray(9 * 1024 * 1024, 'a');
    body += R"(","rules":[]}}})";
    return body;
}

INSTANTIATE_TEST_SUITE_P(Cases, ORVRemoteConfigBadAnswer,
    ::testing::Values(BadAnswer { "notJSON", Answer::json(200, "{\"version\":"), "The answer is not JSON." },
        BadAnswer { "missingRules", Answer::json(200, R"({"version":4,"flags":{"x":{"type":"b","default":true}}})"), "Missing key rules" },
        BadAnswer { "wrongType", Answer::json(200, R"({"version":"4","flags":{}})"), "Expected an integer at version" },
        BadAnswer { "badMinimumURL", Answer::json(200, R"({"version":4,"flags":{},"minimum":{"build":1,"url":"http://exa mple.com"}})"),
            "The minimum's url is not an address." },
        BadAnswer { "minimumWithoutBuild", Answer::json(200, R"({"version":4,"flags":{},"minimum":{"message":"m"}})"), "Missing key build" },
        BadAnswer { "serverError", Answer::json(500, "{}"), "rejected" }, BadAnswer { "busy", Answer::json(429, "{}"), "busy" },
        BadAnswer { "droppedConnection", Answer::closeConnection(), "offline", 3 },
        BadAnswer { "hugeBody", Answer::json(200, hugeBody()), "unreadableAnswer" }),
    [](const auto& info) { return std::string(info.param.name); });

struct MinimumCase {
    const char* name;
    QString build; // null: the bundle has none
    bool below;
};

class ORVRemoteConfigMinimum : public ORVRemoteConfigTest, public ::testing::WithParamInterface<MinimumCase> { };

TEST_P(ORVRemoteConfigMinimum, ComparesTheRunningBuild)
{
    make(GetParam().build);
    service.enqueue(Answer::json(200, kDocument));
    fetch();
    ASSERT_TRUE(config->minimum().has_value());
    EXPECT_EQ(config->minimum()->build, 42);
    EXPECT_EQ(config->minimum()->blocking, true);
    EXPECT_EQ(config->isBelowMinimum(), GetParam().below);
}

// The minimum is 42. "+41" reads as 41 and is below it. "1.0.3" is not cut down to 1, which would
// be below too, but counts as not below. A bundle without a build counts as below.
INSTANTIATE_TEST_SUITE_P(Cases, ORVRemoteConfigMinimum,
    ::testing::Values(MinimumCase { "below", QStringLiteral("41"), true }, MinimumCase { "equal", QStringLiteral("42"), false },
        MinimumCase { "above", QStringLiteral("43"), false }, MinimumCase { "dotted", QStringLiteral("1.0.3"), false },
        MinimumCase { "plusSign", QStringLiteral("+41"), true }, MinimumCase { "noBuild", QString(), true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVRemoteConfigTest, NoDocumentMeansNoMinimumAndNoTransportNoRequest)
{
    // Build 1 would be below the document's 42, so the false further down comes from having no
    // minimum at all.
    make(QStringLiteral("1"), false);
    fetch();
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(config->minimum(), std::nullopt);
    EXPECT_FALSE(config->isBelowMinimum());
    EXPECT_EQ(ORVMinimumVersion::fromJSON(nlohmann::json { { "build", 42 } }), ORVMinimumVersion { 42 });
}

TEST_F(ORVRemoteConfigTest, StartFetchesByItself)
{
    make();
    service.enqueue(Answer::json(200, kDocument));
    config->start();
    // The test holds nothing to wait on after start, so it polls until the version arrives.
    ASSERT_TRUE(eventually([&] { return config->version() == 3; }));
}

} // namespace
