#pragma once
// The joined player as this machine keeps it in the keychain: identifiers,
// the device credential, the public name, the recovery key, a binding to this
// machine's hardware, the service environment and when it was linked.
//
// The device token and the recovery key are secrets: no text form, debug
// output or reflection of a record shows them, nor any identifier, salt or
// hash.
#include "Leaderboard/Client/LeaderboardRequest.h" // ReflectionChildren
#include "Platform/Instant.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QDebug;

namespace stridelog {

// What the interface may know of the joined player.
struct PlayerSummary {
    QString name;
    QString tag;
    bool hidden = false;
    bool hasRecoveryKey = false;

    friend bool operator==(const PlayerSummary&, const PlayerSummary&) = default;
};

// Whether this machine holds the player's recovery key.
enum class RecoveryKeyStatus { stored, rotatedElsewhere, notStored };

// Environment names the module knows; a record stores whichever the client
// was configured with.
namespace LeaderboardEnvironment {
inline const QString live = QStringLiteral("live");
inline const QString test = QStringLiteral("test");
inline const QString local = QStringLiteral("local");
}

class PlayerRecord {
public:
    PlayerRecord(QString playerID, QString deviceID, QString deviceToken, QString name, QString tag, bool hidden,
                 std::optional<QString> recoveryKey, std::optional<Instant> recoveryKeyRotatedAt,
                 std::optional<bool> recoveryKeyAwaitsStamp, QByteArray hardwareSalt, QByteArray hardwareHash,
                 QString environment, Instant linkedAt);

    const QString& playerID() const { return m_playerID; }
    const QString& deviceID() const { return m_deviceID; }
    const QString& deviceToken() const { return m_deviceToken; }
    const QString& name() const { return m_name; }
    const QString& tag() const { return m_tag; }
    bool hidden() const { return m_hidden; }
    const std::optional<QString>& recoveryKey() const { return m_recoveryKey; }
    std::optional<Instant> recoveryKeyRotatedAt() const { return m_recoveryKeyRotatedAt; }
    std::optional<bool> recoveryKeyAwaitsStamp() const { return m_recoveryKeyAwaitsStamp; }
    const QByteArray& hardwareSalt() const { return m_hardwareSalt; }
    const QByteArray& hardwareHash() const { return m_hardwareHash; }
    const QString& environment() const { return m_environment; }
    Instant linkedAt() const { return m_linkedAt; }

    // The keychain form: compact camelCase JSON with sorted keys, dates as
    // seconds since 1970, bytes as padded Base64; absent optionals left out.
    QByteArray keychainData() const;
    // Nothing for any payload that is not exactly such a record.
    static std::optional<PlayerRecord> fromKeychainData(const QByteArray& data);

    PlayerSummary summary() const;
    bool matches(const QString& environment) const { return m_environment == environment; }
    bool matchesHardware(const QString& identity) const;

    PlayerRecord rebinding(const QByteArray& salt, const QString& identity) const;
    // A new key issued through this machine: it waits for the service's
    // rotation time.
    PlayerRecord replacingRecoveryKey(const QString& key) const;
    PlayerRecord stamped(std::optional<Instant> rotatedAt) const;
    // Whether the kept key was replaced on another machine, judged by the
    // service's latest rotation time.
    bool recoveryKeyIsStale(std::optional<Instant> serverRotatedAt) const;

    // The status the interface sees: `stale` is the client's last verdict of
    // recoveryKeyIsStale().
    RecoveryKeyStatus recoveryKeyStatus(bool stale) const;

    // SHA-256 of the salt followed by the identity's UTF-8 bytes.
    static QByteArray hardwareHash(const QByteArray& salt, const QString& identity);

    // "PlayerRecord(Teal Otter #4821, live)".
    QString description() const;
    // "name", "tag", "hidden", "environment".
    ReflectionChildren reflection() const;

    // Texts compare by canonical equivalence (a precomposed "é" equals "e"
    // with a combining accent), dates exactly, bytes by length and content.
    friend bool operator==(const PlayerRecord& a, const PlayerRecord& b);

private:
    QString m_playerID;
    QString m_deviceID;
    QString m_deviceToken;
    QString m_name;
    QString m_tag;
    bool m_hidden;
    std::optional<QString> m_recoveryKey;
    std::optional<Instant> m_recoveryKeyRotatedAt;
    std::optional<bool> m_recoveryKeyAwaitsStamp;
    QByteArray m_hardwareSalt;
    QByteArray m_hardwareHash;
    QString m_environment;
    Instant m_linkedAt;
};

QDebug operator<<(QDebug debug, const PlayerRecord& record);

// The SHA-256 digest (32 raw bytes) of a byte string.
QByteArray sha256(const QByteArray& bytes);
// `count` bytes from the system's cryptographically secure generator.
QByteArray randomBytes(qsizetype count);

} // namespace stridelog
