/*
 * Keeps one player's account details for this computer and stores them as JSON bytes for the
 * keychain. Methods that alter a record return a changed copy and leave the original as it was. A
 * new recovery key passes through two steps: replacingRecoveryKey marks it as waiting for its
 * date, and stamped records the date, which recoveryKeyIsStale then compares with the server's.
 * The computer is recognized by a salted SHA-256 hash, so the record holds no plain hardware
 * identity.
 */
#include "Leaderboard/Models/PlayerRecord.h"

#include "Leaderboard/Client/WireCoding.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>

#include <cmath>

namespace stridelog {

namespace {

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Standard Base64 with padding, nothing else.
QByteArray requireBase64(const wire::ObjectReader& object, std::string_view key)
{
    const QString text = object.requireString(key);
    // toLatin1 may drop or replace characters it cannot represent. The size comparison below
    // catches a dropped one, and the strict decoder refuses a question mark.
    const QByteArray encoded = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // The test for a multiple of 4 insists on padding: "QUI=" decodes to "AB", while "QUI" is
    // refused. Empty text passes and gives empty bytes.
    if (encoded.size() % 4 != 0 || text.size() != encoded.size() || !decoded) {
        jsoncoding::fail(JsonDecodingError::Kind::dataCorrupted, object.pathTo(key),
                         QStringLiteral("Encountered Data is not valid Base64."));
    }
    return *decoded;
}

} // namespace

PlayerRecord::PlayerRecord(QString playerID, QString deviceID, QString deviceToken, QString name, QString tag,
                           bool hidden, std::optional<QString> recoveryKey, std::optional<Instant> recoveryKeyRotatedAt,
                           std::optional<bool> recoveryKeyAwaitsStamp, QByteArray hardwareSalt,
                           QByteArray hardwareHash, QString environment, Instant linkedAt)
    : m_playerID(std::move(playerID))
    , m_deviceID(std::move(deviceID))
    , m_deviceToken(std::move(deviceToken))
    , m_name(std::move(name))
    , m_tag(std::move(tag))
    , m_hidden(hidden)
    , m_recoveryKey(std::move(recoveryKey))
    , m_recoveryKeyRotatedAt(recoveryKeyRotatedAt)
    , m_recoveryKeyAwaitsStamp(recoveryKeyAwaitsStamp)
    , m_hardwareSalt(std::move(hardwareSalt))
    , m_hardwareHash(std::move(hardwareHash))
    , m_environment(std::move(environment))
    , m_linkedAt(linkedAt)
{
}

// The key names have to match those read in fromKeychainData, or records already stored stop
// loading.
QByteArray PlayerRecord::keychainData() const
{
    // Sorted keys come from the tree itself.
    wire::Json object = wire::Json::object();
    object["deviceID"] = wire::text(m_deviceID);
    object["deviceToken"] = wire::text(m_deviceToken);
    object["environment"] = wire::text(m_environment);
    object["hardwareHash"] = wire::text(base64(m_hardwareHash));
    object["hardwareSalt"] = wire::text(base64(m_hardwareSalt));
    object["hidden"] = m_hidden;
    object["linkedAt"] = wire::number(m_linkedAt.toUnix(), "linkedAt");
    object["name"] = wire::text(m_name);
    object["playerID"] = wire::text(m_playerID);
    // Absent optionals are left out instead of written as null. For recoveryKeyAwaitsStamp this
    // keeps false and absent apart, which operator== also treats as different.
    if (m_recoveryKey)
        object["recoveryKey"] = wire::text(*m_recoveryKey);
    if (m_recoveryKeyAwaitsStamp)
        object["recoveryKeyAwaitsStamp"] = *m_recoveryKeyAwaitsStamp;
    if (m_recoveryKeyRotatedAt)
        object["recoveryKeyRotatedAt"] = wire::number(m_recoveryKeyRotatedAt->toUnix(), "recoveryKeyRotatedAt");
    object["tag"] = wire::text(m_tag);
    return jsoncoding::dump(object);
}

std::optional<PlayerRecord> PlayerRecord::fromKeychainData(const QByteArray& data)
{
    try {
        const wire::Json tree = jsoncoding::parse(data);
        const wire::ObjectReader object(tree, {});
        const std::optional<double> rotatedAt = object.optionalDouble("recoveryKeyRotatedAt");
        // Arguments go by position and many are plain strings, so two swapped ones would compile
        // and quietly mix up fields. Keep the order in step with the constructor.
        return PlayerRecord(object.requireString("playerID"), object.requireString("deviceID"),
                            object.requireString("deviceToken"), object.requireString("name"),
                            object.requireString("tag"), object.requireBool("hidden"),
                            object.optionalString("recoveryKey"),
                            rotatedAt ? std::optional<Instant>(Instant::fromUnix(*rotatedAt)) : std::nullopt,
                            wire::optionalBool(object, "recoveryKeyAwaitsStamp"), requireBase64(object, "hardwareSalt"),
                            requireBase64(object, "hardwareHash"), object.requireString("environment"),
                            Instant::fromUnix(object.requireDouble("linkedAt")));
    } catch (const JsonDecodingError&) {
        // Malformed JSON, a missing field and bad Base64 all look the same to the caller: no
        // record. Other exceptions pass through.
        return std::nullopt;
    }
}

namespace {

bool canonicallyEqual(const QString& a, const QString& b)
{
    // Plain equality is the quick path. Otherwise both sides are decomposed, so "é" as one
    // character equals "e" followed by U+0301.
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two absent values are equal, but an absent value differs from an empty string.
    return a.has_value() == b.has_value() && (!a || canonicallyEqual(*a, *b));
}

} // namespace

bool operator==(const PlayerRecord& a, const PlayerRecord& b)
{
    // Text is compared by canonical equivalence, the salt and hash byte by byte. A new field has
    // to be added here by hand, or records that differ only in it would compare equal.
    return canonicallyEqual(a.m_playerID, b.m_playerID) && canonicallyEqual(a.m_deviceID, b.m_deviceID)
        && canonicallyEqual(a.m_deviceToken, b.m_deviceToken) && canonicallyEqual(a.m_name, b.m_name)
        && canonicallyEqual(a.m_tag, b.m_tag) && a.m_hidden == b.m_hidden
        && canonicallyEqual(a.m_recoveryKey, b.m_recoveryKey) && a.m_recoveryKeyRotatedAt == b.m_recoveryKeyRotatedAt
        && a.m_recoveryKeyAwaitsStamp == b.m_recoveryKeyAwaitsStamp && a.m_hardwareSalt == b.m_hardwareSalt
        && a.m_hardwareHash == b.m_hardwareHash && canonicallyEqual(a.m_environment, b.m_environment)
        && a.m_linkedAt == b.m_linkedAt;
}

PlayerSummary PlayerRecord::summary() const
{
    // Passes on only whether a recovery key exists, not the key itself.
    return PlayerSummary { m_name, m_tag, m_hidden, m_recoveryKey.has_value() };
}

bool PlayerRecord::matchesHardware(const QString& identity) const
{
    return hardwareHash(m_hardwareSalt, identity) == m_hardwareHash;
}

PlayerRecord PlayerRecord::rebinding(const QByteArray& salt, const QString& identity) const
{
    // Salt and hash change together; with only one of them replaced, matchesHardware would fail
    // for the right computer.
    PlayerRecord copy = *this;
    copy.m_hardwareSalt = salt;
    copy.m_hardwareHash = hardwareHash(salt, identity);
    return copy;
}

PlayerRecord PlayerRecord::replacingRecoveryKey(const QString& key) const
{
    PlayerRecord copy = *this;
    copy.m_recoveryKey = key;
    // The old date belonged to the old key. Clearing it and setting the flag keeps the new key
    // from being called stale until stamped is called.
    copy.m_recoveryKeyRotatedAt.reset();
    copy.m_recoveryKeyAwaitsStamp = true;
    return copy;
}

PlayerRecord PlayerRecord::stamped(std::optional<Instant> rotatedAt) const
{
    PlayerRecord copy = *this;
    // An absent date is accepted and still ends the waiting state.
    copy.m_recoveryKeyRotatedAt = rotatedAt;
    copy.m_recoveryKeyAwaitsStamp.reset();
    return copy;
}

bool PlayerRecord::recoveryKeyIsStale(std::optional<Instant> serverRotatedAt) const
{
    if (!m_recoveryKey)
        return false;
    // Has to precede the date checks: a freshly replaced key has no date, so a date from the
    // server would otherwise make it look stale.
    if (m_recoveryKeyAwaitsStamp.value_or(false))
        return false;
    if (!serverRotatedAt && !m_recoveryKeyRotatedAt)
        return false;
    // Exactly one date is known at this point, and that counts as a mismatch.
    if (!serverRotatedAt || !m_recoveryKeyRotatedAt)
        return true;
    // Small differences are tolerated in either direction: 0.4 is not stale, 1.0 is.
    return std::abs(*serverRotatedAt - *m_recoveryKeyRotatedAt) >= 1.0;
}

RecoveryKeyStatus PlayerRecord::recoveryKeyStatus(bool stale) const
{
    // A missing key takes priority, whatever the stale argument says.
    if (!m_recoveryKey)
        return RecoveryKeyStatus::notStored;
    return stale ? RecoveryKeyStatus::rotatedElsewhere : RecoveryKeyStatus::stored;
}

QByteArray PlayerRecord::hardwareHash(const QByteArray& salt, const QString& identity)
{
    // Salt first, then the identity as UTF-8. Changing the order or the encoding would make every
    // stored hash stop matching.
    return sha256(salt + identity.toUtf8());
}

QString PlayerRecord::description() const
{
    // Meant for output, so the identifiers, device token, recovery key and hardware values stay
    // out; reflection leaves out the same ones.
    return QStringLiteral("PlayerRecord(") + m_name + QStringLiteral(" #") + m_tag + QStringLiteral(", ")
        + m_environment + QLatin1Char(')');
}

ReflectionChildren PlayerRecord::reflection() const
{
    return {
        { QStringLiteral("name"), m_name },
        { QStringLiteral("tag"), m_tag },
        { QStringLiteral("hidden"), m_hidden },
        { QStringLiteral("environment"), m_environment },
    };
}

QDebug operator<<(QDebug debug, const PlayerRecord& record)
{
    // Restores the caller's quoting and spacing settings on return, so the changes on the next
    // line do not leak into the rest of the output.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << record.description();
    return debug;
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray randomBytes(qsizetype count)
{
    QByteArray bytes;
    if (count <= 0)
        return bytes;
    bytes.resize(count);
    qsizetype filled = 0;
    while (filled < count) {
        const quint32 word = QRandomGenerator::system()->generate();
        // Each 32-bit word yields up to four bytes, lowest first. For a count of 6 the second word
        // gives only two, and the check on filled stops the write at the end of the buffer.
        for (int i = 0; i < 4 && filled < count; ++i)
            bytes[filled++] = static_cast<char>((word >> (8 * i)) & 0xFF);
    }
    return bytes;
}

} // namespace stridelog
