#pragma once
// The leaderboard service's answers about players, devices and accounts:
// joining, linking this computer, adding it as a further device, move codes,
// the account, renaming and leaving. Same decoding rules as BoardModels.h.
//
// A device's token and a player's recovery key are credentials: the text
// forms below (description(), QDebug) never show them, and no other text form
// exists.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Leaderboard/Client/LeaderboardError.h"
#include "Leaderboard/Client/LeaderboardRequest.h" // ReflectionChildren
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

class QDebug;

namespace stridelog {

// The public identity of a player.
struct Player {
    QString id; // "id", required
    QString name; // "name", required
    QString tag; // "tag", required: shown after the name as "#" and the tag
    bool hidden = false; // "hidden": the name is not shown on boards

    static Player fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const Player&, const Player&) = default;
};

// One computer's membership of a player, with its bearer credential.
struct Device {
    QString id; // "id", required
    QString token; // "token", required; never shown

    // "Device(" + id + ")", the only text form.
    QString description() const;
    // One child, "id".
    ReflectionChildren reflection() const;

    static Device fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const Device&, const Device&) = default;
};

// One of the player's computers, as the account answer lists them.
struct LinkedDevice {
    QString id; // "id", required
    QString modelFamily = QStringLiteral("Mac"); // "model_family": a ModelFamily raw text
    std::optional<Instant> linkedAt; // "linked_at"
    std::optional<Instant> lastPostAt; // "last_post_at"
    bool isThisMac = false; // "this": the computer that asked

    static LinkedDevice fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const LinkedDevice&, const LinkedDevice&) = default;
};

// Where a new player's name came from; any text but "proposed" decodes as
// `generated`.
enum class NameSource { proposed, generated };

QString rawValue(NameSource source);
std::optional<NameSource> nameSourceFromRawValue(QStringView raw);
QList<NameSource> allNameSources();
NameSource nameSourceFromJson(QByteArrayView json);
QByteArray toJson(NameSource source);

struct JoinAnswer {
    Player player; // "player", required
    Device device; // "device", required
    QString recoveryKey; // "recovery_key", required; never shown
    NameSource nameSource = NameSource::generated; // "name_source"
    // "name_refused": a text that names no reason gives `format`.
    std::optional<NameRefusal::Reason> nameRefused;

    // The player and the device's id; never the token or the recovery key.
    QString description() const;

    static JoinAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const JoinAnswer&, const JoinAnswer&) = default;
};

struct LinkAnswer {
    Player player; // "player", required
    Device device; // "device", required
    std::optional<QString> recoveryKey; // "recovery_key"; never shown

    QString description() const;

    static LinkAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const LinkAnswer&, const LinkAnswer&) = default;
};

// Decoded only.
struct AddDeviceAnswer {
    Device device; // "device", required
    std::optional<QString> replacedDeviceID; // "replaced" → "id"
    QList<MonthKey> clearedPeriods; // "replaced" → "periods"; texts that are no month are dropped

    QString description() const;

    static AddDeviceAnswer fromJson(QByteArrayView json);
    friend bool operator==(const AddDeviceAnswer&, const AddDeviceAnswer&) = default;
};

// A one-time move code for another computer.
struct LinkCode {
    QString code; // "code", required
    Instant expiresAt; // "expires_at", required

    static LinkCode fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const LinkCode&, const LinkCode&) = default;
};

using MonthStandings = QMap<MonthKey, QMap<LeaderboardBoard, Standing>>;

// The player's own account.
struct MeAnswer {
    Player player; // "player", required
    QList<LinkedDevice> devices; // "devices", in the service's order
    std::optional<Instant> recoveryKeyRotatedAt; // "recovery_key_rotated_at"
    std::optional<int64_t> nameChangesLeft; // "name_changes_left"
    std::optional<Instant> nameLockedUntil; // "name_locked_until"
    bool nameUnderReview = false; // "name_under_review"
    // "standings": month text → board → standing; months that are no month
    // key are dropped with their boards.
    MonthStandings standings;

    static MeAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const MeAnswer&, const MeAnswer&) = default;
};

struct RenameAnswer {
    Player player; // "player", required
    std::optional<int64_t> nameChangesLeft; // "name_changes_left"

    static RenameAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const RenameAnswer&, const RenameAnswer&) = default;
};

// What leaving deleted; the counts sit under "deleted", which is required.
struct LeaveAnswer {
    int64_t devices = 0;
    int64_t scores = 0;
    int64_t results = 0;

    static LeaveAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const LeaveAnswer&, const LeaveAnswer&) = default;
};

QDebug operator<<(QDebug debug, const Device& device);
QDebug operator<<(QDebug debug, const JoinAnswer& answer);
QDebug operator<<(QDebug debug, const LinkAnswer& answer);
QDebug operator<<(QDebug debug, const AddDeviceAnswer& answer);

} // namespace stridelog
