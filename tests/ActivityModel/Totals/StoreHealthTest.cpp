/*
 * Checks the corruption notice in its two written forms, a short text value and a JSON object, and
 * the health record that can carry such a notice. Tables list accepted and rejected inputs for
 * both forms; accepted text must also be written back unchanged. The remaining tests cover the
 * JSON encoding, the moment from which a failure counts as lasting, and the fields that take part
 * in equality.
 */
#include "ActivityModel/Totals/StoreHealth.h"
#include "ActivityModel/Coding/JsonError.h"
#include "ModelFixtures.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>

using namespace stridelog;
using namespace stridelog::fixtures;

namespace {

// A text and the notice it should give, or no notice when the text is not one of the known forms.
struct MetaCase {
    std::string name;
    QString text;
    std::optional<CorruptionNotice> notice;
};

void PrintTo(const MetaCase& c, std::ostream* os)
{
    *os << c.name;
}

class CorruptionNoticeMeta : public testing::TestWithParam<MetaCase> { };

// The description is the exact error text expected from a failed decode. Null leaves the wording
// unchecked, as in the rows that succeed.
struct NoticeJsonCase {
    std::string name;
    const char* json;
    std::optional<CorruptionNotice> notice; // absent: decoding fails
    const char* description;
};

void PrintTo(const NoticeJsonCase& c, std::ostream* os)
{
    *os << c.name;
}

class CorruptionNoticeJson : public testing::TestWithParam<NoticeJsonCase> { };

} // namespace

TEST_P(CorruptionNoticeMeta, ReadsOnlyTheTwoForms)
{
    const MetaCase& c = GetParam();
    EXPECT_EQ(CorruptionNotice::fromMetaValue(c.text), c.notice);
    // Only accepted texts can be turned back. Comparing with the input shows that reading and
    // writing use the same spelling.
    if (c.notice) {
        EXPECT_EQ(c.notice->metaValue(), c.text);
    }
}

// The whole text has to match: a capital letter, a trailing space, a month without its leading
// zero or nothing after the colon each give no notice, and so does an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, CorruptionNoticeMeta,
    testing::Values(MetaCase { "Restored", QStringLiteral("restored:2026-03-14"),
                        CorruptionNotice::restored(day("2026-03-14")) },
        MetaCase { "Fresh", QStringLiteral("fresh"), CorruptionNotice::fresh() },
        MetaCase { "Salvaged", QStringLiteral("salvaged"), CorruptionNotice::salvaged() },
        MetaCase { "RestoredWithMalformedDay", QStringLiteral("restored:2026-3-14"), std::nullopt },
        MetaCase { "RestoredWithoutDay", QStringLiteral("restored:"), std::nullopt },
        MetaCase { "CapitalisedFresh", QStringLiteral("Fresh"), std::nullopt },
        MetaCase { "FreshWithSpace", QStringLiteral("fresh "), std::nullopt },
        MetaCase { "Empty", QString(), std::nullopt }),
    [](const testing::TestParamInfo<MetaCase>& info) { return info.param.name; });

TEST_P(CorruptionNoticeJson, DecodesExactlyOneCase)
{
    const NoticeJsonCase& c = GetParam();
    if (c.notice) {
        EXPECT_EQ(CorruptionNotice::fromJson(QByteArrayView(c.json)), *c.notice);
        return;
    }
    try {
        CorruptionNotice::fromJson(QByteArrayView(c.json));
        // Reached only when decoding did not throw. It records a failure, which would otherwise go
        // unnoticed because the checks sit in the handler.
        ADD_FAILURE() << "decoded";
    } catch (const JsonDecodingError& error) {
        if (c.description) {
            EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
        }
    }
}

// Only known case names are counted, and exactly one must be there. "fresh" beside "other" counts
// as one and decodes; "fresh" beside "salvaged" counts as two and "other" alone as none, and both
// give the same message. 2026-02-30 has the right shape but is no calendar day, so it is rejected
// by its value.
INSTANTIATE_TEST_SUITE_P(Cases, CorruptionNoticeJson,
    testing::Values(NoticeJsonCase { "Restored", R"({"restored":{"_0":"2026-03-14"}})",
                        CorruptionNotice::restored(day("2026-03-14")), nullptr },
        NoticeJsonCase { "Fresh", R"({"fresh":{}})", CorruptionNotice::fresh(), nullptr },
        NoticeJsonCase { "Salvaged", R"({"salvaged":{}})", CorruptionNotice::salvaged(), nullptr },
        NoticeJsonCase { "SalvagedAndFresh", R"({"salvaged":{},"fresh":{}})", std::nullopt,
            "Invalid number of keys found, expected one." },
        NoticeJsonCase {
            "UnknownKeysIgnored", R"({"fresh":{},"other":1})", CorruptionNotice::fresh(), nullptr },
        NoticeJsonCase { "BothCases", R"({"fresh":{},"restored":{"_0":"2026-03-14"}})", std::nullopt,
            "Invalid number of keys found, expected one." },
        NoticeJsonCase {
            "NoCase", R"({"other":{}})", std::nullopt, "Invalid number of keys found, expected one." },
        NoticeJsonCase { "RestoredWithoutDay", R"({"restored":{}})", std::nullopt, nullptr },
        NoticeJsonCase { "RestoredWithBadDay", R"({"restored":{"_0":"2026-02-30"}})", std::nullopt,
            "Not a day key: 2026-02-30" },
        NoticeJsonCase { "FreshNotAnObject", R"({"fresh":true})", std::nullopt, nullptr }),
    [](const testing::TestParamInfo<NoticeJsonCase>& info) { return info.param.name; });

TEST(CorruptionNotice, EncodesTheCaseName)
{
    // The day sits under the key "_0" inside the case's object, while a case without a value is
    // written with an empty object.
    EXPECT_EQ(CorruptionNotice::restored(day("2026-03-14")).toJson(),
        QByteArray(R"({"restored":{"_0":"2026-03-14"}})"));
    EXPECT_EQ(CorruptionNotice::fresh().toJson(), QByteArray(R"({"fresh":{}})"));
    EXPECT_NE(CorruptionNotice::restored(day("2026-03-14")), CorruptionNotice::restored(day("2026-03-15")));
    EXPECT_FALSE(CorruptionNotice::fresh().day().has_value());
}

TEST(StoreHealth, HasBeenFailingFromTheGivenSecondsOn)
{
    const Instant since = at("2024-03-07T10:00:00Z");
    StoreHealth health = StoreHealth::healthy();
    // No failure start is set, so the answer is no, even though 10000 seconds is well past the
    // limit of 600.
    EXPECT_FALSE(health.hasBeenFailing(600, since + 10000));
    health.failingSince = since;
    // The limit is inclusive: 599 seconds is too short, and exactly 600 is already enough.
    EXPECT_FALSE(health.hasBeenFailing(600, since + 599));
    EXPECT_TRUE(health.hasBeenFailing(600, since + 600));
    EXPECT_TRUE(health.hasBeenFailing(600, since + 601));
}

TEST(StoreHealth, EqualityComparesEveryField)
{
    const StoreHealth healthy = StoreHealth::healthy();
    EXPECT_EQ(healthy, StoreHealth {});
    // Reset to the healthy value before each further change, so every inequality below comes from
    // a single field.
    StoreHealth other = healthy;
    other.lastWriteError = StoreHealth::WriteError::retryable;
    EXPECT_NE(healthy, other);
    other = healthy;
    other.corruptionNotice = CorruptionNotice::fresh();
    EXPECT_NE(healthy, other);
    other = healthy;
    other.inMemory = true;
    EXPECT_NE(healthy, other);
}
