/*
 * Covers the stored form of a PlayerRecord, its text forms, the state of its recovery key and its
 * binding to a machine, together with the hashing and random bytes beneath them. Most tests start
 * from makeRecord() and derive changed copies through replacingRecoveryKey(), stamped() and
 * rebinding(), which leave the original as it was. Stored bytes are taken apart with
 * nlohmann::json, so the expected layout is checked independently of the record's own decoder. The
 * last test derives a machine identity from the bytes of an id file.
 */
#include "Leaderboard/Models/HardwareIdentity.h"
#include "Leaderboard/Models/PlayerRecord.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDebug>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace stridelog;

namespace {

// These values are distinctive, so a search through the text forms cannot match them by chance.
const QString kPlayerToken = QStringLiteral("dtok_SECRET_91ac");
const QString kRecoveryKey = QStringLiteral("RKEY-SECRET-7Q2M-X9PL-4HZD");
const QString kIdentity = QStringLiteral("8C1F2E7A-1B3D-4C5E-9F60-7A8B9C0D1E2F");

// A fixed salt keeps the record and its hash the same on every run, which the equality checks
// depend on.
QByteArray salt16()
{
    return QByteArray::fromHex("00112233445566778899aabbccddeeff");
}

// The hash is computed from the same salt and identity that the binding test uses, so the record
// matches kIdentity. The fraction .25 is exact in binary, so the time can survive the JSON round
// trip unchanged. Passing QString() gives a key that is present but empty, while nullopt gives no
// key.
PlayerRecord makeRecord(std::optional<QString> recoveryKey = kRecoveryKey)
{
    return PlayerRecord(QStringLiteral("p_1"), QStringLiteral("d_1"), kPlayerToken, QStringLiteral("Teal Otter"),
                        QStringLiteral("4821"), false, recoveryKey, std::nullopt, std::nullopt, salt16(),
                        PlayerRecord::hardwareHash(salt16(), kIdentity), LeaderboardEnvironment::live,
                        Instant::fromUnix(1717000000.25));
}

nlohmann::json parsed(const QByteArray& bytes)
{
    return nlohmann::json::parse(bytes.toStdString());
}

// Changes one key of an otherwise valid payload, so a decoding failure can be blamed on that key
// alone.
QByteArray withKey(const QByteArray& data, const std::string& key, const nlohmann::json& value)
{
    nlohmann::json object = parsed(data);
    if (value.is_discarded())
        object.erase(key);
    else
        object[key] = value;
    return QByteArray::fromStdString(object.dump());
}

// Marks a key for removal. JSON null could not do this, because a key that is present with a null
// value is a case of its own.
const nlohmann::json kRemove = nlohmann::json::value_t::discarded;

} // namespace

TEST(PlayerRecord, KeychainFormIsCompactSortedAndRoundTrips)
{
    const PlayerRecord record = makeRecord();
    const QByteArray data = record.keychainData();
    // The name holds a space of its own, so the check looks for spaces after separators rather
    // than for any space.
    EXPECT_FALSE(data.contains(": ") || data.contains(", ") || data.contains('\n')) << data.toStdString();
    const nlohmann::json object = parsed(data);
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    // The default nlohmann object sorts its keys while parsing, so this list shows which keys
    // exist. The startsWith() check below looks at the order in the raw bytes. The two optional
    // stamp fields are unset and therefore not written.
    EXPECT_EQ(keys, (std::vector<std::string> { "deviceID", "deviceToken", "environment", "hardwareHash",
                                                "hardwareSalt", "hidden", "linkedAt", "name", "playerID",
                                                "recoveryKey", "tag" }));
    EXPECT_TRUE(data.startsWith("{\"deviceID\":\"d_1\",\"deviceToken\":"));
    // Base64 with padding turns 16 bytes into 24 characters and a 32-byte hash into 44.
    EXPECT_EQ(object["hardwareSalt"].get<std::string>().size(), 24u);
    EXPECT_EQ(object["hardwareHash"].get<std::string>().size(), 44u);
    EXPECT_DOUBLE_EQ(object["linkedAt"].get<double>(), 1717000000.25);
    EXPECT_EQ(PlayerRecord::fromKeychainData(data), record);

    const PlayerRecord stamped = record.replacingRecoveryKey(QStringLiteral("NEW")).stamped(Instant::fromUnix(1717000100.5));
    EXPECT_EQ(PlayerRecord::fromKeychainData(stamped.keychainData()), stamped);
    // A replaced key that has not been stamped is a state that must survive storage, or a restart
    // would make the new key look stale.
    const PlayerRecord waiting = record.replacingRecoveryKey(QStringLiteral("NEW"));
    EXPECT_EQ(parsed(waiting.keychainData())["recoveryKeyAwaitsStamp"], true);
    EXPECT_EQ(PlayerRecord::fromKeychainData(waiting.keychainData()), waiting);
}

// Texts are compared by canonical equivalence: a precomposed é equals e followed by U+0301, while
// a plain e differs. A changed stamp or binding also makes records unequal.
TEST(PlayerRecord, EqualityIsCanonicalForTexts)
{
    auto named = [](const QString& name) {
        return PlayerRecord(QStringLiteral("p"), QStringLiteral("d"), QStringLiteral("t"), name, QStringLiteral("1"), false,
                            std::nullopt, std::nullopt, std::nullopt, salt16(), QByteArray(32, 'x'),
                            LeaderboardEnvironment::live, Instant(0.0));
    };
    EXPECT_EQ(named(QStringLiteral("Ren\u00e9e")), named(QStringLiteral("Rene\u0301e")));
    EXPECT_FALSE(named(QStringLiteral("Renee")) == named(QStringLiteral("Ren\u00e9e")));
    EXPECT_FALSE(makeRecord() == makeRecord().stamped(Instant(1.0)));
    EXPECT_FALSE(makeRecord() == makeRecord().rebinding(QByteArray(16, 'a'), kIdentity));
}

TEST(PlayerRecord, WithoutRecoveryKeyWritesNoKeyFields)
{
    const PlayerRecord record = makeRecord(std::nullopt);
    const QByteArray data = record.keychainData();
    // The search text is a prefix of all the recovery key field names, so the one check excludes
    // every one of them.
    EXPECT_FALSE(data.contains("recoveryKey"));
    EXPECT_EQ(PlayerRecord::fromKeychainData(data), record);
    EXPECT_FALSE(record.summary().hasRecoveryKey);
    EXPECT_TRUE(makeRecord(QString()).summary().hasRecoveryKey) << "an empty key still counts as kept";
}

struct PayloadCase {
    const char* name;
    std::string key;
    nlohmann::json value; // discarded: remove the key
    bool decodes;
};

class KeychainPayload : public ::testing::TestWithParam<PayloadCase> { };

TEST_P(KeychainPayload, DecodesOnlyWellFormedRecords)
{
    const PayloadCase& c = GetParam();
    const QByteArray data = withKey(makeRecord().keychainData(), c.key, c.value);
    EXPECT_EQ(PlayerRecord::fromKeychainData(data).has_value(), c.decodes) << data.toStdString();
}

// Unknown keys are ignored, and null is accepted only for an optional field. Types are strict: the
// text "false" and the number 1 are not booleans, and a written-out date is not a timestamp.
// Base64 must be valid and padded, and an optional field with a wrong type still rejects the
// record.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeychainPayload,
    ::testing::Values(PayloadCase { "UnknownKeyIgnored", "color", "teal", true },
                      PayloadCase { "NullOptional", "recoveryKey", nullptr, true },
                      PayloadCase { "MissingLinkedAt", "linkedAt", kRemove, false },
                      PayloadCase { "MissingToken", "deviceToken", kRemove, false },
                      PayloadCase { "NullRequired", "tag", nullptr, false },
                      PayloadCase { "HiddenAsText", "hidden", "false", false },
                      PayloadCase { "DateAsText", "linkedAt", "2024-05-29T16:26:40Z", false },
                      PayloadCase { "SaltNotBase64", "hardwareSalt", "***", false },
                      PayloadCase { "SaltWithoutPadding", "hardwareSalt", "ABEiM0RVZneImaq7zN3u/w", false },
                      PayloadCase { "AwaitsStampAsNumber", "recoveryKeyAwaitsStamp", 1, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Empty input, an array instead of an object, a truncated object and invalid UTF-8 all end in
// nullopt, so callers need no exception handling.
TEST(PlayerRecord, UnreadablePayloadsGiveNothing)
{
    EXPECT_EQ(PlayerRecord::fromKeychainData(QByteArray()), std::nullopt);
    EXPECT_EQ(PlayerRecord::fromKeychainData("[]"), std::nullopt);
    EXPECT_EQ(PlayerRecord::fromKeychainData("{\"name\":"), std::nullopt);
    EXPECT_EQ(PlayerRecord::fromKeychainData("\xff\xfe"), std::nullopt);
}

TEST(PlayerRecord, TextFormsNeverShowSecrets)
{
    const PlayerRecord record = makeRecord();
    EXPECT_EQ(record.description(), QStringLiteral("PlayerRecord(Teal Otter #4821, live)"));
    QString logged;
    // The temporary QDebug is destroyed at the end of this statement, which flushes its text into
    // logged. It may add a trailing space, hence the trimming below.
    QDebug(&logged) << record;
    EXPECT_EQ(logged.trimmed(), record.description());
    QStringList labels;
    QString dumped;
    for (const auto& [label, value] : record.reflection()) {
        labels.append(label);
        dumped += value.toString();
    }
    // A field added to reflection() fails here first, so whoever adds it has to decide whether it
    // may be shown.
    EXPECT_EQ(labels, (QStringList { "name", "tag", "hidden", "environment" }));
    for (const QString& form : { record.description(), logged, dumped }) {
        EXPECT_FALSE(form.contains(kPlayerToken));
        EXPECT_FALSE(form.contains(kRecoveryKey));
        EXPECT_FALSE(form.contains(QStringLiteral("p_1")));
        EXPECT_FALSE(form.contains(QStringLiteral("d_1")));
        EXPECT_FALSE(form.contains(QString::fromLatin1(salt16().toBase64())));
    }
}

// Times are offsets in seconds from a common base, and nullopt means that the side has no rotation
// time.
struct StaleCase {
    const char* name;
    std::optional<double> stored;
    std::optional<double> service;
    bool awaitsStamp;
    bool hasKey;
    bool stale;
};

class RecoveryKeyStaleness : public ::testing::TestWithParam<StaleCase> { };

TEST_P(RecoveryKeyStaleness, ComparesRotationTimes)
{
    const StaleCase& c = GetParam();
    const Instant t = Instant::fromUnix(1717000000.0);
    auto at = [t](std::optional<double> offset) {
        return offset ? std::optional<Instant>(t + *offset) : std::nullopt;
    };
    PlayerRecord record = makeRecord(c.hasKey ? std::optional<QString>(kRecoveryKey) : std::nullopt).stamped(at(c.stored));
    // Replacing has to come after stamping: it clears the stamp and sets the waiting flag, whereas
    // a later stamped() would end the waiting again.
    if (c.awaitsStamp)
        record = record.replacingRecoveryKey(kRecoveryKey);
    EXPECT_EQ(record.recoveryKeyIsStale(at(c.service)), c.stale);
}

// Half a second of difference is tolerated, and a full second is stale in whichever direction it
// lies. A time known to one side only is stale, while two absent times agree. A key awaiting its
// stamp is not stale even 50 seconds apart, and without a key nothing can be.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryKeyStaleness,
    ::testing::Values(StaleCase { "HalfSecondApart", 0.0, 0.5, false, true, false },
                      StaleCase { "OneSecondApart", 0.0, 1.0, false, true, true },
                      StaleCase { "ServiceEarlier", 0.0, -3.0, false, true, true },
                      StaleCase { "StoredAbsent", std::nullopt, 0.0, false, true, true },
                      StaleCase { "ServiceAbsent", 0.0, std::nullopt, false, true, true },
                      StaleCase { "BothAbsent", std::nullopt, std::nullopt, false, true, false },
                      StaleCase { "AwaitingStamp", std::nullopt, 50.0, true, true, false },
                      StaleCase { "NoKey", 0.0, 50.0, false, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerRecord, RecoveryKeyLifecycle)
{
    const Instant t = Instant::fromUnix(1717000000.0);
    const PlayerRecord replaced = makeRecord().stamped(t - 100.0).replacingRecoveryKey(QStringLiteral("NEWKEY"));
    EXPECT_EQ(replaced.recoveryKey(), QStringLiteral("NEWKEY"));
    // The old stamp belonged to the old key, so replacing the key drops it.
    EXPECT_EQ(replaced.recoveryKeyRotatedAt(), std::nullopt);
    EXPECT_EQ(replaced.recoveryKeyAwaitsStamp(), true);
    const PlayerRecord stamped = replaced.stamped(t);
    EXPECT_EQ(stamped.recoveryKeyAwaitsStamp(), std::nullopt) << "absent, not false";
    EXPECT_FALSE(stamped.recoveryKeyIsStale(t));
    EXPECT_EQ(stamped.recoveryKeyStatus(stamped.recoveryKeyIsStale(t + 5.0)), RecoveryKeyStatus::rotatedElsewhere);
    EXPECT_EQ(stamped.recoveryKeyStatus(false), RecoveryKeyStatus::stored);
    // A missing key outranks staleness, so passing true still gives notStored.
    EXPECT_EQ(makeRecord(std::nullopt).recoveryKeyStatus(true), RecoveryKeyStatus::notStored);
    EXPECT_TRUE(makeRecord().matches(QStringLiteral("live")));
    // The environment name is compared with case.
    EXPECT_FALSE(makeRecord().matches(QStringLiteral("Live")));
}

TEST(HardwareBinding, HashIsSha256OfSaltAndIdentity)
{
    // With an empty salt the hash covers the identity alone, which gives the well-known SHA-256
    // digest of abc.
    EXPECT_EQ(PlayerRecord::hardwareHash(QByteArray(), QStringLiteral("abc")).toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const PlayerRecord record = makeRecord();
    EXPECT_EQ(record.hardwareHash().size(), 32);
    EXPECT_TRUE(record.matchesHardware(kIdentity));
    EXPECT_FALSE(record.matchesHardware(QStringLiteral("another machine")));
    EXPECT_NE(PlayerRecord::hardwareHash(salt16(), QStringLiteral("x")), PlayerRecord::hardwareHash(salt16(), QStringLiteral("y")));

    const QByteArray newSalt = randomBytes(16);
    const PlayerRecord moved = record.rebinding(newSalt, QStringLiteral("new machine"));
    EXPECT_EQ(moved.hardwareSalt(), newSalt);
    EXPECT_TRUE(moved.matchesHardware(QStringLiteral("new machine")));
    EXPECT_FALSE(moved.matchesHardware(kIdentity));
    // Rebinding changes only what ties the record to a machine; the token has to stay valid for
    // the same player.
    EXPECT_EQ(moved.deviceToken(), record.deviceToken());
}

struct DigestCase {
    const char* name;
    int length;
    const char* hex;
};

// SHA-256 appends one marker byte and an 8-byte length, then fills up to 64-byte blocks. 55 bytes
// fit exactly, as 55 + 1 + 8 = 64, while 56 spill into a second block. At 64 the data fills a
// block and the padding needs one of its own.
class Sha256Boundaries : public ::testing::TestWithParam<DigestCase> { };

// Reference digests of runs of the byte 'a' at the padding boundaries.
TEST_P(Sha256Boundaries, MatchesReference)
{
    EXPECT_EQ(sha256(QByteArray(GetParam().length, 'a')).toHex(), QByteArray(GetParam().hex));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sha256Boundaries,
    ::testing::Values(
        DigestCase { "L0", 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        DigestCase { "L55", 55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318" },
        DigestCase { "L56", 56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a" },
        DigestCase { "L63", 63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34" },
        DigestCase { "L64", 64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb" },
        DigestCase { "L65", 65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomBytes, GivesTheRequestedLength)
{
    EXPECT_TRUE(randomBytes(0).isEmpty());
    EXPECT_TRUE(randomBytes(-1).isEmpty());
    const QByteArray a = randomBytes(16);
    const QByteArray b = randomBytes(16);
    EXPECT_EQ(a.size(), 16);
    // Two equal draws of 16 random bytes have a chance of 1 in 2^128, so this does not fail by
    // accident in practice.
    EXPECT_NE(a, b);
    EXPECT_EQ(randomBytes(7).size(), 7);
}

TEST(HardwareIdentity, IsAOneWayDerivationOfTheMachineID)
{
    const QByteArray machineID = "4c4c4544004b3910805ab9c04f4d5a32\n";
    const std::optional<QString> identity = HardwareIdentity::fromMachineID(machineID);
    ASSERT_TRUE(identity.has_value());
    // 32 hexadecimal digits and four hyphens, the usual shape of a UUID.
    EXPECT_EQ(identity->size(), 36);
    EXPECT_EQ(*identity, identity->toUpper());
    // remove() changes the string in place, so it works on a copy. Hyphens go first because they
    // could split a piece of the raw id and hide it from the search.
    EXPECT_FALSE(QString(*identity).remove(QLatin1Char('-')).toLower().contains(QStringLiteral("4c4c4544")))
        << "the raw id never shows through";
    // The id with and without its final line break gives the same identity, while a change in the
    // last digit gives a different one.
    EXPECT_EQ(HardwareIdentity::fromMachineID("4c4c4544004b3910805ab9c04f4d5a32"), identity) << "stable";
    EXPECT_NE(HardwareIdentity::fromMachineID("4c4c4544004b3910805ab9c04f4d5a33"), identity);

    EXPECT_EQ(HardwareIdentity::fromMachineID("uninitialized\n"), std::nullopt);
    EXPECT_EQ(HardwareIdentity::fromMachineID("00000000000000000000000000000000\n"), std::nullopt);
    EXPECT_EQ(HardwareIdentity::fromMachineID("4c4c4544004b3910805ab9c04f4d5a3g"), std::nullopt);
    EXPECT_EQ(HardwareIdentity::fromMachineID(""), std::nullopt);

    test::TempDir dir;
    QFile file(dir.file(QStringLiteral("machine-id")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(machineID);
    file.close();
    // Reading the file must agree with deriving from the same bytes directly, and a missing file
    // gives nullopt.
    EXPECT_EQ(HardwareIdentity::read(dir.file(QStringLiteral("machine-id"))), identity);
    EXPECT_EQ(HardwareIdentity::read(dir.file(QStringLiteral("absent"))), std::nullopt);
}
