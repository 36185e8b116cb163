#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Reports/ORVReportReceipt.h"
#include "Platform/Json.h"

#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using nlohmann::json;
using stridelog::Instant;

namespace {

ORVClientInfo client()
{
    return { QStringLiteral("com.orvoworks.stridelog"), QStringLiteral("2.1"), QStringLiteral("214"), QStringLiteral("stable"), QStringLiteral("12"),
        QStringLiteral("6.1.0"), QStringLiteral("x86_64"), QStringLiteral("ThinkPad"), QStringLiteral("en_US"), QStringLiteral("app") };
}

ORVReport minimal(ORVReportKind kind = ORVReportKind::error)
{
    ORVReport r;
    r.kind = kind;
    r.supportId = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    r.client = client();
    return r;
}

ORVReport full()
{
    ORVReport r = minimal(ORVReportKind::crash);
    r.occurredAt = Instant::fromUnix(1772357400);
    r.category = QStringLiteral("problem");
    r.message = QStringLiteral("It crashed / again");
    r.email = QStringLiteral("ann@example.com");
    r.threadToken = QStringLiteral("tok");
    r.crash = ORVReport::Crash::make(QStringLiteral("app"), true,
        { ORVReport::Crash::Occurrence::make(QStringLiteral("app"), Instant::fromUnix(1772357300), QStringLiteral("2.1"), QStringLiteral("214"), true,
            QStringLiteral("SIGSEGV"), std::nullopt, QStringLiteral("bad access")) });
    r.hang = ORVReport::Hang { QStringLiteral("app"), 4200, 10, 8 };
    r.error = ORVReport::ErrorInfo::make(QStringLiteral("stridelog.store"), 7, QStringLiteral("StoreError"), QStringLiteral("disk full"), true);
    r.stack = ORVReport::Stack { { { QStringLiteral("main"), true, { { 0, 4096, QStringLiteral("main") }, { -1, 18446744073709551615ull, std::nullopt } } } } };
    r.images = QList<ORVReport::Image> { { QStringLiteral("stridelog"), QStringLiteral("ABCD"), QStringLiteral("x86_64") } };
    r.breadcrumbs = QList<ORVBreadcrumb> { ORVBreadcrumb::make(Instant::fromUnix(1772357000), QStringLiteral("ui"), ORVBreadcrumbLevel::info,
        QStringLiteral("opened"), { { QStringLiteral("windowName"), QStringLiteral("main") } }) };
    r.context = QMap<QString, QString> { { QStringLiteral("selectedTab"), QStringLiteral("history") } };
    r.attachments = { ORVReport::Attachment::text(QStringLiteral("app.log"), ORVReport::Attachment::Kind::log, QStringLiteral("line"), QStringLiteral("text/plain")) };
    return r;
}

TEST(ORVReportCoding, MinimalReportHasExactlyTheRequiredKeysInOrder)
{
    EXPECT_TRUE(ORVJSON::encode(minimal().toJSON(ORVKeyStyle::wire))
                    .startsWith(R"({"attachments":[],"client":{"app_version":"2.1","arch":"x86_64","build":"214","bundle_id":"com.orvoworks.stridelog",)"));
    EXPECT_TRUE(ORVJSON::encode(minimal().toJSON(ORVKeyStyle::wire))
                    .endsWith(R"("process":"app"},"kind":"error","schema":1,"support_id":"0a1b2c3d-4e5f-6789-abcd-ef0123456789"})"));
    const json wire = minimal().toJSON(ORVKeyStyle::wire);
    std::vector<std::string> keys;
    for (auto it = wire.begin(); it != wire.end(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return stridelog::json::keyLess(a, b); });
    EXPECT_EQ(keys, (std::vector<std::string> { "attachments", "client", "kind", "schema", "support_id" }));
    EXPECT_EQ(ORVJSON::encode(wire).indexOf("null"), -1);
    EXPECT_TRUE(minimal().toJSON(ORVKeyStyle::stored).contains("supportId"));
}

TEST(ORVReportCoding, FullReportRoundTripsInBothKeyStyles)
{
    const ORVReport r = full();
    EXPECT_EQ(ORVReport::fromJSON(r.toJSON(ORVKeyStyle::wire), ORVKeyStyle::wire), r);
    EXPECT_EQ(ORVReport::fromJSON(r.toJSON(ORVKeyStyle::stored), ORVKeyStyle::stored), r);
    const QByteArray wire = r.encoded();
    EXPECT_NE(wire.indexOf(R"("occurred_at":"2026-03-01T09:30:00Z")"), -1);
    EXPECT_NE(wire.indexOf(R"("thread_token":"tok")"), -1);
    EXPECT_NE(wire.indexOf(R"("duration_ms":4200)"), -1);
    EXPECT_NE(wire.indexOf(R"("matching_samples":8)"), -1);
    EXPECT_NE(wire.indexOf(R"("content_type":"text/plain")"), -1);
    EXPECT_NE(wire.indexOf(R"("message":"It crashed / again")"), -1);
    EXPECT_NE(wire.indexOf(R"("o":18446744073709551615)"), -1);
}

TEST(ORVReportCoding, FreeFormMapKeysAreNeverConverted)
{
    const QByteArray wire = full().encoded();
    EXPECT_NE(wire.indexOf(R"("context":{"selectedTab":"history"})"), -1);
    EXPECT_NE(wire.indexOf(R"("d":{"windowName":"main"})"), -1);
    // And they read back unchanged.
    EXPECT_EQ(ORVReport::fromJSON(full().toJSON(ORVKeyStyle::wire), ORVKeyStyle::wire).context->firstKey(), QStringLiteral("selectedTab"));
}

TEST(ORVReportCoding, PrettyPreviewIsIndented)
{
    const QByteArray pretty = minimal().encoded(true);
    EXPECT_TRUE(pretty.startsWith("{\n  \"attachments\" : [],\n  \"client\" : {\n    \"app_version\" : \"2.1\","));
}

struct BadReport {
    const char* name;
    std::function<void(json&)> damage;
};

class ORVReportUnreadable : public ::testing::TestWithParam<BadReport> { };

TEST_P(ORVReportUnreadable, FailsAsAWhole)
{
    json doc = full().toJSON(ORVKeyStyle::wire);
    GetParam().damage(doc);
    EXPECT_THROW(ORVReport::fromJSON(doc, ORVKeyStyle::wire), ORVDecodingError);
}

INSTANTIATE_TEST_SUITE_P(Damage, ORVReportUnreadable,
    ::testing::Values(BadReport { "capitalKind", [](json& d) { d["kind"] = "Crash"; } },
        BadReport { "camelAttachmentType", [](json& d) { d["attachments"][0]["type"] = "crashReport"; } },
        BadReport { "missingSupportId", [](json& d) { d.erase("support_id"); } },
        BadReport { "missingAttachments", [](json& d) { d.erase("attachments"); } },
        BadReport { "negativeOffset", [](json& d) { d["stack"]["threads"][0]["frames"][0]["o"] = -1; } },
        BadReport { "fractionalOffset", [](json& d) { d["stack"]["threads"][0]["frames"][0]["o"] = 1.5; } },
        BadReport { "offsetPast64Bits", [](json& d) { d["stack"]["threads"][0]["frames"][0]["o"] = 18446744073709551616.0; } },
        BadReport { "badDate", [](json& d) { d["occurred_at"] = "2026-03-01 09:30:00Z"; } },
        BadReport { "codeAsText", [](json& d) { d["error"]["code"] = "7"; } },
        BadReport { "clientWithoutLocale", [](json& d) { d["client"].erase("locale"); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVReportCoding, NullOptionalsReadAsAbsentAndUnknownKeysAreIgnored)
{
    json doc = minimal().toJSON(ORVKeyStyle::wire);
    doc["message"] = nullptr;
    doc["future_field"] = { { "x", 1 } };
    EXPECT_EQ(ORVReport::fromJSON(doc, ORVKeyStyle::wire), minimal());
}

TEST(ORVReportLimits, CrashKeepsTheNewestTwentyOccurrences)
{
    QList<ORVReport::Crash::Occurrence> occurrences;
    for (int i = 1; i <= 25; ++i)
        occurrences << ORVReport::Crash::Occurrence::make(QString::number(i), Instant(i), {}, {}, false, {}, {}, {});
    const auto crash = ORVReport::Crash::make(QStringLiteral("app"), false, occurrences);
    ASSERT_EQ(crash.occurrences.size(), 20);
    EXPECT_EQ(crash.occurrences.first().process, QStringLiteral("6"));
    EXPECT_EQ(crash.occurrences.last().process, QStringLiteral("25"));
    EXPECT_EQ(ORVReport::Crash::make(QStringLiteral("app"), false, occurrences.mid(0, 20)).occurrences.size(), 20);
}

TEST(ORVReportLimits, ReasonsAndMessagesCountCharacters)
{
    const auto cut = ORVReport::Crash::Occurrence::make({}, {}, {}, {}, false, {}, {}, QString(501, QLatin1Char('r')));
    EXPECT_EQ(cut.reason->size(), 500);
    QString flags;
    for (int i = 0; i < 500; ++i)
        flags += QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"); // one flag: two scalars
    EXPECT_EQ(ORVReport::Crash::Occurrence::make({}, {}, {}, {}, false, {}, {}, flags).reason, flags);
    QString accents;
    for (int i = 0; i < 500; ++i)
        accents += QStringLiteral("e\u0301");
    EXPECT_EQ(ORVReport::Crash::Occurrence::make({}, {}, {}, {}, false, {}, {}, accents).reason, accents);
    EXPECT_EQ(ORVReport::ErrorInfo::make({}, 0, {}, QString(1001, QLatin1Char('m')), true).message->size(), 1000);
    EXPECT_FALSE(ORVReport::ErrorInfo::make({}, 0, {}, std::nullopt, true).message.has_value());
}

TEST(ORVReportAttachment, TextKeepsTheLastMegabyte)
{
    using A = ORVReport::Attachment;
    const QString exact(A::kMaxTextBytes, QLatin1Char('a'));
    EXPECT_EQ(A::text(QStringLiteral("a.txt"), A::Kind::text, exact, QStringLiteral("text/plain")).content, exact);
    const QString over = QStringLiteral("b") + exact;
    EXPECT_EQ(A::text(QStringLiteral("a.txt"), A::Kind::text, over, QStringLiteral("text/plain")).content, exact);
    // A three-byte character split by the cut: its two remaining bytes are replaced.
    const QString split = QStringLiteral("\u20AC") + QString(A::kMaxTextBytes - 2, QLatin1Char('c'));
    const QString kept = A::text(QStringLiteral("a.txt"), A::Kind::text, split, QStringLiteral("text/plain")).content;
    EXPECT_TRUE(kept.startsWith(QChar(0xFFFD)));
    EXPECT_TRUE(kept.endsWith(QLatin1Char('c')));
    EXPECT_EQ(A::text(QStringLiteral("a.txt"), A::Kind::text, QStringLiteral("x"), QStringLiteral("text/plain")).encoding, QStringLiteral("utf8"));
}

struct NameCase {
    const char* name;
    QString input;
    QString expected;
};

class ORVAttachmentNames : public ::testing::TestWithParam<NameCase> { };

TEST_P(ORVAttachmentNames, AreSanitized)
{
    EXPECT_EQ(ORVReport::Attachment::sanitizedName(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ORVAttachmentNames,
    ::testing::Values(NameCase { "pathSeparators", QStringLiteral("../logs/today.txt"), QStringLiteral(".._logs_today.txt") },
        NameCase { "empty", QString(), QStringLiteral("attachment") }, NameCase { "threeSymbols", QStringLiteral("#$%"), QStringLiteral("___") },
        NameCase { "long", QString(200, QLatin1Char('x')), QString(120, QLatin1Char('x')) },
        NameCase { "composedAccent", QStringLiteral("\u00E9"), QStringLiteral("_") }, NameCase { "decomposedAccent", QStringLiteral("e\u0301"), QStringLiteral("e_") },
        NameCase { "flag", QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"), QStringLiteral("__") },
        NameCase { "allowed", QStringLiteral("My file_v2-final.txt"), QStringLiteral("My file_v2-final.txt") }),
    [](const auto& info) { return std::string(info.param.name); });

struct EmailCase {
    const char* name;
    QString address;
    bool valid;
};

class ORVReportEmail : public ::testing::TestWithParam<EmailCase> { };

TEST_P(ORVReportEmail, Check)
{
    EXPECT_EQ(ORVReport::isValidEmail(GetParam().address), GetParam().valid);
}

QString emailOfLength(int length)
{
    const QString domain = QStringLiteral("@example.com");
    return QString(length - domain.size(), QLatin1Char('a')) + domain;
}

INSTANTIATE_TEST_SUITE_P(Addresses, ORVReportEmail,
    ::testing::Values(EmailCase { "plain", QStringLiteral("ann@example.com"), true },
        EmailCase { "surroundingSpace", QStringLiteral(" \n ann@example.com\t\n"), true },
        EmailCase { "innerSpace", QStringLiteral("ann lee@example.com"), false }, EmailCase { "twoAts", QStringLiteral("ann@lee@example.com"), false },
        EmailCase { "oneLetterEnd", QStringLiteral("ann@example.c"), false }, EmailCase { "noDot", QStringLiteral("ann@example"), false },
        EmailCase { "exactly254", emailOfLength(254), true }, EmailCase { "255", emailOfLength(255), false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVReportAttachment, ByteCount)
{
    using A = ORVReport::Attachment;
    EXPECT_EQ((A { {}, A::Kind::text, {}, QStringLiteral("utf8"), QStringLiteral("h\u00E9llo") }.byteCount()), 6);
    EXPECT_EQ((A { {}, A::Kind::file, {}, QStringLiteral("base64"), QStringLiteral("AAAA") }.byteCount()), 3);
    EXPECT_EQ((A { {}, A::Kind::file, {}, QStringLiteral("base64"), QStringLiteral("AAA") }.byteCount()), 0);
    EXPECT_EQ((A { {}, A::Kind::file, {}, QStringLiteral("base64"), QStringLiteral("AA==") }.byteCount()), 1);
    EXPECT_EQ((A { {}, A::Kind::file, {}, QStringLiteral("base64"), QStringLiteral("AA\nA=") }.byteCount()), 0);
    EXPECT_EQ(A::data(QStringLiteral("x.bin"), A::Kind::file, QByteArray("\x00\x01\x02\x03", 4), QStringLiteral("application/octet-stream")).byteCount(), 4);
}

TEST(ORVReportReceipt, OnlyAnIdIsRequired)
{
    const auto r = ORVReportReceipt::fromJSON(json { { "id", "r-1" } });
    EXPECT_EQ(r.id, QStringLiteral("r-1"));
    EXPECT_FALSE(r.conversation.has_value());
    EXPECT_FALSE(r.issue.has_value());
    EXPECT_FALSE(r.update.has_value());
}

TEST(ORVReportReceipt, NullConversationDiffersFromFalse)
{
    const auto absent = ORVReportReceipt::fromJSON(json { { "id", "r" }, { "conversation", nullptr } });
    const auto no = ORVReportReceipt::fromJSON(json { { "id", "r" }, { "conversation", false } });
    EXPECT_FALSE(absent.conversation.has_value());
    EXPECT_EQ(no.conversation, false);
    EXPECT_FALSE(absent == no);
}

TEST(ORVReportReceipt, IssueAndUpdateInEitherKeyForm)
{
    const auto snake = ORVReportReceipt::fromJSON(json { { "id", "r" }, { "issue", { { "status", "fixed" }, { "resolved_in", "2.2" } } },
        { "update", { { "version", "2.2" }, { "build", 220 }, { "url", "https://example.com/get" } } }, { "extra", 1 } });
    const auto camel = ORVReportReceipt::fromJSON(json { { "id", "r" }, { "issue", { { "status", "fixed" }, { "resolvedIn", "2.2" } } },
        { "update", { { "version", "2.2" }, { "build", 220 }, { "url", "https://example.com/get" }, { "more", true } } } });
    EXPECT_EQ(snake, camel);
    EXPECT_EQ(snake.issue->resolvedIn, QStringLiteral("2.2"));
    EXPECT_EQ(snake.update->url, QUrl(QStringLiteral("https://example.com/get")));
    EXPECT_EQ(ORVReportReceipt::fromJSON(snake.toJSON()), snake);
}

struct BadReceipt {
    const char* name;
    json document;
};

class ORVReportReceiptUnreadable : public ::testing::TestWithParam<BadReceipt> { };

TEST_P(ORVReportReceiptUnreadable, Fails)
{
    EXPECT_THROW(ORVReportReceipt::fromJSON(GetParam().document), ORVDecodingError);
}

INSTANTIATE_TEST_SUITE_P(Answers, ORVReportReceiptUnreadable,
    ::testing::Values(BadReceipt { "noId", json { { "conversation", true } } }, BadReceipt { "notObject", json::array() },
        BadReceipt { "issueWithoutResolvedIn", json { { "id", "r" }, { "issue", { { "status", "open" } } } } },
        BadReceipt { "buildAsText", json { { "id", "r" }, { "update", { { "version", "2" }, { "build", "220" }, { "url", "https://x.example" } } } } },
        BadReceipt { "emptyUrl", json { { "id", "r" }, { "update", { { "version", "2" }, { "build", 220 }, { "url", "" } } } } },
        BadReceipt { "idAsNumber", json { { "id", 5 } } }, BadReceipt { "conversationAsText", json { { "id", "r" }, { "conversation", "yes" } } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
