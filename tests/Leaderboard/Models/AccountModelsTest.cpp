/*
 * Checks how the account answers of the leaderboard service are read from JSON, written back and
 * printed. Most tests feed a literal body to fromJson() and compare fields, and several pass
 * toJson() back through fromJson() to show that nothing is lost. Together they draw the line
 * between lenient and strict reading: unknown words and absent optional members fall back to a
 * default, while a wrong JSON type or a missing required member throws. Text forms are checked
 * separately, so that tokens and recovery keys stay out of logs.
 */
#include "ActivityModel/Coding/JsonError.h"
#include "Leaderboard/Models/AccountModels.h"
#include "Leaderboard/Client/DecodeAnswer.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"

#include <QDebug>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

const char* kDeviceToken = "dtok_SECRET_55e1";
const char* kRecovery = "RKEY-SECRET-ABCD-EFGH";

using stridelog::test::month;

// Builds the smallest valid join answer and splices extra in just before the closing brace. A
// non-empty extra must therefore start with a comma.
QByteArray joinBody(const QByteArray& extra = QByteArray())
{
    return R"({"player":{"id":"p1","name":"Teal Otter","tag":"4821"},"device":{"id":"d1","token":")" + QByteArray(kDeviceToken)
        + R"("},"recovery_key":")" + QByteArray(kRecovery) + "\"" + extra + "}";
}

// Takes whatever has a QDebug operator. The temporary ends with its statement, so text is complete
// when it is trimmed.
QString logged(const auto& value)
{
    QString text;
    QDebug(&text) << value;
    return text.trimmed();
}

} // namespace

TEST(AccountModels, CredentialsStayOutOfEveryTextForm)
{
    const JoinAnswer join = JoinAnswer::fromJson(joinBody());
    const LinkAnswer link { join.player, join.device, join.recoveryKey };
    // The literal repeats kDeviceToken, so the search below also covers this answer.
    const AddDeviceAnswer added = AddDeviceAnswer::fromJson(R"({"device":{"id":"d1","token":"dtok_SECRET_55e1"}})");

    EXPECT_EQ(join.device.description(), QStringLiteral("Device(d1)"));
    EXPECT_EQ(logged(join.device), QStringLiteral("Device(d1)"));
    const ReflectionChildren children = join.device.reflection();
    // One child, the id: the token is left out of the reflection altogether rather than masked.
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0].first, QStringLiteral("id"));
    EXPECT_EQ(children[0].second.toString(), QStringLiteral("d1"));

    const QStringList forms = { join.description(), logged(join), link.description(), logged(link),
                                added.description(), logged(added), logged(join.device) };
    for (const QString& form : forms) {
        EXPECT_FALSE(form.contains(QLatin1StringView(kDeviceToken))) << form.toStdString();
        EXPECT_FALSE(form.contains(QLatin1StringView(kRecovery))) << form.toStdString();
        // Without this positive check an empty text form would pass the two tests above it.
        EXPECT_TRUE(form.contains(QStringLiteral("Device(d1)"))) << form.toStdString();
    }
    // The body names no source, and the form therefore ends in the default, generated.
    EXPECT_EQ(join.description(), QStringLiteral("JoinAnswer(Teal Otter #4821, Device(d1), generated)"));
}

TEST(AccountModels, DeviceEqualityComparesIdAndToken)
{
    // The inner parentheses are needed, since the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((Device { "d1", "a" }), (Device { "d1", "a" }));
    EXPECT_FALSE((Device { "d1", "a" }) == (Device { "d1", "b" }));
    // A device without a token is refused instead of getting an empty one.
    EXPECT_THROW(Device::fromJson(R"({"id":"d1"})"), JsonDecodingError);
}

TEST(AccountModels, PlayerHiddenDefaultsToFalse)
{
    // Absent and null both read as false, but a string in the same place throws, and so does a
    // player without a tag.
    EXPECT_FALSE(Player::fromJson(R"({"id":"p","name":"n","tag":"t"})").hidden);
    EXPECT_FALSE(Player::fromJson(R"({"id":"p","name":"n","tag":"t","hidden":null})").hidden);
    EXPECT_TRUE(Player::fromJson(R"({"id":"p","name":"n","tag":"t","hidden":true})").hidden);
    EXPECT_THROW(Player::fromJson(R"({"id":"p","name":"n","tag":"t","hidden":"yes"})"), JsonDecodingError);
    EXPECT_THROW(Player::fromJson(R"({"id":"p","name":"n"})"), JsonDecodingError);
}

// extra is raw JSON text for joinBody(), leading comma included. An empty refused means the answer
// reports no refusal.
struct JoinCase {
    const char* name;
    const char* extra;
    NameSource source;
    std::optional<NameRefusal::Reason> refused;
};

class JoinAnswerLenience : public ::testing::TestWithParam<JoinCase> { };

TEST_P(JoinAnswerLenience, SourceAndRefusal)
{
    const JoinAnswer answer = JoinAnswer::fromJson(joinBody(GetParam().extra));
    EXPECT_EQ(answer.nameSource, GetParam().source);
    EXPECT_EQ(answer.nameRefused, GetParam().refused);
    // Fallbacks must be stable: a refusal that was unknown and read as format has to read as
    // format again after being written.
    EXPECT_EQ(JoinAnswer::fromJson(answer.toJson()), answer);
}

// An unknown source falls back to generated. An unknown refusal becomes format rather than
// nothing, so the fact that the name was refused is kept; null is what stands for no refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinAnswerLenience,
    ::testing::Values(JoinCase { "Defaults", "", NameSource::generated, std::nullopt },
                      JoinCase { "NullSource", R"(,"name_source":null)", NameSource::generated, std::nullopt },
                      JoinCase { "Proposed", R"(,"name_source":"proposed")", NameSource::proposed, std::nullopt },
                      JoinCase { "UnknownSource", R"(,"name_source":"borrowed")", NameSource::generated, std::nullopt },
                      JoinCase { "Reserved", R"(,"name_refused":"reserved")", NameSource::generated, NameRefusal::Reason::reserved },
                      JoinCase { "RateLimited", R"(,"name_refused":"rate_limited")", NameSource::generated,
                                 NameRefusal::Reason::rateLimited },
                      JoinCase { "UnknownRefusal", R"(,"name_refused":"too_cute")", NameSource::generated,
                                 NameRefusal::Reason::format },
                      JoinCase { "NullRefusal", R"(,"name_refused":null)", NameSource::generated, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountModels, JoinAnswerStrictParts)
{
    // A number is not an unknown word but a wrong type, so it throws where "borrowed" in the table
    // above falls back.
    EXPECT_THROW(JoinAnswer::fromJson(joinBody(R"(,"name_source":1)")), JsonDecodingError);
    EXPECT_THROW(JoinAnswer::fromJson(joinBody(R"(,"name_refused":false)")), JsonDecodingError);
    EXPECT_THROW(JoinAnswer::fromJson(R"({"player":{"id":"p","name":"n","tag":"t"},"device":{"id":"d","token":"x"}})"),
                 JsonDecodingError)
        << "the recovery key is required";
    // The raw lookup is case-sensitive and reports an unknown word as empty. The fallback to
    // generated is added by the JSON reader, as the check of "x" below shows.
    EXPECT_EQ(nameSourceFromRawValue(u"Proposed"), std::nullopt);
    EXPECT_EQ(allNameSources(), (QList<NameSource> { NameSource::proposed, NameSource::generated }));
    EXPECT_EQ(nameSourceFromJson("\"x\""), NameSource::generated);
    EXPECT_EQ(toJson(NameSource::proposed), QByteArray("\"proposed\""));
}

TEST(AccountModels, LinkAnswerWithoutKeyWritesNone)
{
    const LinkAnswer answer { { "p", "n", "t", false }, { "d", "x" }, std::nullopt };
    // An empty key is left out of the text, not written as null, and reading that text gives an
    // empty key again.
    EXPECT_FALSE(answer.toJson().contains("recovery_key"));
    EXPECT_EQ(LinkAnswer::fromJson(answer.toJson()), answer);
}

struct AddDeviceCase {
    const char* name;
    const char* replaced; // JSON text after "replaced":, or nullptr for none
    std::optional<QString> replacedID;
    QList<MonthKey> cleared;
};

class AddDeviceReplacement : public ::testing::TestWithParam<AddDeviceCase> { };

TEST_P(AddDeviceReplacement, ReadsTheReplacedDevice)
{
    QByteArray body = R"({"device":{"id":"d2","token":"t"})";
    // nullptr leaves the member out, whereas the text null writes it with a null value. Both are
    // cases in the table, and both must mean that no device was replaced.
    if (GetParam().replaced)
        body += QByteArray(R"(,"replaced":)") + GetParam().replaced;
    body += "}";
    const AddDeviceAnswer answer = AddDeviceAnswer::fromJson(body);
    EXPECT_EQ(answer.replacedDeviceID, GetParam().replacedID);
    EXPECT_EQ(answer.clearedPeriods, GetParam().cleared);
}

// In the Periods case "x" and "2025-1" are dropped, since a month needs two digits, and the two
// valid months keep their order. An unreadable period does not spoil the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddDeviceReplacement,
    ::testing::Values(AddDeviceCase { "None", nullptr, std::nullopt, {} },
                      AddDeviceCase { "Null", "null", std::nullopt, {} },
                      AddDeviceCase { "IdOnly", R"({"id":"d1"})", QStringLiteral("d1"), {} },
                      AddDeviceCase { "Periods", R"({"id":"d1","periods":["2025-01","x","2025-02","2025-1"]})",
                                      QStringLiteral("d1"), { month("2025-01"), month("2025-02") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountModels, AddDeviceAnswerStrictParts)
{
    // Once replaced is an object its id is required, so {} throws although null is accepted.
    EXPECT_THROW(AddDeviceAnswer::fromJson(R"({"device":{"id":"d2","token":"t"},"replaced":{}})"), JsonDecodingError);
    // A number among the periods is a wrong type and throws, unlike a string that is merely not a
    // month.
    EXPECT_THROW(AddDeviceAnswer::fromJson(R"({"device":{"id":"d2","token":"t"},"replaced":{"id":"d1","periods":[1]}})"),
                 JsonDecodingError);
    EXPECT_THROW(AddDeviceAnswer::fromJson(R"({"device":{"id":"d2","token":"t"},"replaced":"d1"})"), JsonDecodingError);
}

TEST(AccountModels, LinkedDeviceDefaults)
{
    const LinkedDevice bare = LinkedDevice::fromJson(R"({"id":"d1"})");
    EXPECT_EQ(bare.modelFamily, QStringLiteral("Mac"));
    EXPECT_FALSE(bare.isThisMac);
    // The defaults are written out, while the two absent dates are left out.
    EXPECT_EQ(bare.toJson(), QByteArray(R"({"id":"d1","model_family":"Mac","this":false})"));
    EXPECT_TRUE(LinkedDevice::fromJson(R"({"id":"d1","this":true})").isThisMac);
    // The second date has a fraction and an offset, 23:00:00.125 UTC on the day before, and the
    // round trip below must keep that instant.
    const LinkedDevice dated = LinkedDevice::fromJson(
        R"({"id":"d1","model_family":"MacBook Air","linked_at":"2025-01-02T03:04:05Z","last_post_at":"2025-06-01T00:00:00.125+01:00"})");
    // 2025-01-01 begins at 1735689600; one day, 86400, and 03:04:05, 11045 seconds, bring it to
    // 1735787045.
    EXPECT_EQ(dated.linkedAt->toUnix(), 1735787045.0);
    EXPECT_EQ(LinkedDevice::fromJson(dated.toJson()), dated);
    // The number is the same instant as above, yet dates are accepted as text only.
    EXPECT_THROW(LinkedDevice::fromJson(R"({"id":"d1","linked_at":1735787045})"), JsonDecodingError);
}

TEST(AccountModels, MeAnswerDefaultsMonthsAndOrder)
{
    // The player is enough for a valid answer: lists come out empty and the review flag false.
    const MeAnswer bare = MeAnswer::fromJson(R"({"player":{"id":"p","name":"n","tag":"t"}})");
    EXPECT_TRUE(bare.devices.isEmpty());
    EXPECT_TRUE(bare.standings.isEmpty());
    EXPECT_FALSE(bare.nameUnderReview);

    const MeAnswer me = MeAnswer::fromJson(R"({"player":{"id":"p","name":"n","tag":"t"},
        "devices":[{"id":"a","this":true},{"id":"b"}],"recovery_key_rotated_at":"2025-05-01T10:00:00Z",
        "name_changes_left":2,"name_locked_until":"2025-07-01T00:00:00Z","name_under_review":true,
        "standings":{"2025-13":{"pointer":{"rank":1}},"2025-1":{},"2025-02":{"pointer":{"rank":3,"players":10,"open":true},"clicks":{}}}})");
    // Of the three months in the body, 2025-13 has no such month and 2025-1 lacks a digit, so both
    // are dropped without an error.
    EXPECT_EQ(me.standings.keys(), QList<MonthKey> { month("2025-02") });
    EXPECT_EQ(me.standings.value(month("2025-02")).value(LeaderboardBoard::pointer()).rank, 3);
    // The empty clicks object counts as a board, which makes two together with pointer.
    EXPECT_EQ(me.standings.value(month("2025-02")).size(), 2);
    EXPECT_EQ(me.nameChangesLeft, 2);
    EXPECT_TRUE(me.nameUnderReview);
    EXPECT_EQ(MeAnswer::fromJson(me.toJson()), me);

    // Equality compares the devices as a sequence, so code that compares two answers sees a
    // reordering as a change.
    MeAnswer swapped = me;
    std::swap(swapped.devices[0], swapped.devices[1]);
    EXPECT_FALSE(swapped == me) << "the same computers in another order";

    // The same month held a well-formed object earlier and was quietly dropped. Here its value is
    // an array, so the boards must be decoded even for a month that is not kept.
    EXPECT_THROW(MeAnswer::fromJson(R"({"player":{"id":"p","name":"n","tag":"t"},"standings":{"2025-13":[]}})"),
                 JsonDecodingError)
        << "a malformed board object fails even under a month that is dropped";
}

TEST(AccountModels, MoveCodeRenameLeave)
{
    const LinkCode withFraction = LinkCode::fromJson(R"({"code":"ABC123XY","expires_at":"2025-06-01T12:00:00.750Z"})");
    const LinkCode without = LinkCode::fromJson(R"({"code":"ABC123XY","expires_at":"2025-06-01T12:00:00Z"})");
    // The fraction of a second is kept: .750 against none gives 0.75, a value a double holds
    // exactly.
    EXPECT_EQ(withFraction.expiresAt - without.expiresAt, 0.75);
    EXPECT_EQ(LinkCode::fromJson(withFraction.toJson()), withFraction);
    EXPECT_THROW(LinkCode::fromJson(R"({"code":"ABC123XY"})"), JsonDecodingError);

    const RenameAnswer rename = RenameAnswer::fromJson(R"({"player":{"id":"p","name":"New","tag":"t"},"name_changes_left":0})");
    // Zero changes left is a real count and must not be confused with an absent one.
    EXPECT_EQ(rename.nameChangesLeft, 0);
    EXPECT_EQ(RenameAnswer::fromJson(rename.toJson()), rename);

    // Absent counts read as 0, and so does the null in the next body: 2 devices, 17 scores and
    // null results become 2, 17, 0.
    EXPECT_EQ(LeaveAnswer::fromJson(R"({"deleted":{}})"), (LeaveAnswer { 0, 0, 0 }));
    const LeaveAnswer leave = LeaveAnswer::fromJson(R"({"deleted":{"devices":2,"scores":17,"results":null}})");
    EXPECT_EQ(leave, (LeaveAnswer { 2, 17, 0 }));
    EXPECT_EQ(leave.toJson(), QByteArray(R"({"deleted":{"devices":2,"scores":17,"results":0}})"));
    // Leniency stops at the counts: the deleted object itself must be present and not null.
    EXPECT_THROW(LeaveAnswer::fromJson("{}"), JsonDecodingError);
    EXPECT_THROW(LeaveAnswer::fromJson(R"({"deleted":null})"), JsonDecodingError);
    // A count given as text is a wrong type. Through decodeAnswer the failure surfaces as
    // LeaderboardError, not as the JsonDecodingError that fromJson() throws in the checks above.
    EXPECT_THROW(decodeAnswer<LeaveAnswer>(R"({"deleted":{"devices":"2"}})"), LeaderboardError);
}
