/*
 * Unpacks an immutable PlayerRecord into plain fields and packs them again, so that a changed
 * record can be built in one chain: of(), one or more with...() calls, then make(). Each with...()
 * returns a changed copy and leaves its source alone.
 */
#pragma once
// Internal to the leaderboard client's sources: copies of a PlayerRecord with
// some fields changed. The record itself is an immutable value.
#include "Leaderboard/Models/PlayerRecord.h"

namespace stridelog {

struct RecordFields {
    QString playerID;
    QString deviceID;
    QString deviceToken;
    QString name;
    QString tag;
    bool hidden = false;
    std::optional<QString> recoveryKey;
    std::optional<Instant> recoveryKeyRotatedAt;
    std::optional<bool> recoveryKeyAwaitsStamp;
    QByteArray hardwareSalt;
    QByteArray hardwareHash;
    QString environment;
    Instant linkedAt;

    static RecordFields of(const PlayerRecord& record)
    {
        // Filled by position, so this list must follow the order in which the fields are declared.
        // Swapping two neighbours of the same type, such as playerID and deviceID, would still
        // compile and mix them up silently.
        return { record.playerID(), record.deviceID(), record.deviceToken(), record.name(), record.tag(), record.hidden(),
                 record.recoveryKey(), record.recoveryKeyRotatedAt(), record.recoveryKeyAwaitsStamp(),
                 record.hardwareSalt(), record.hardwareHash(), record.environment(), record.linkedAt() };
    }

    // Identifier and token change together, so a record never pairs one device's identifier with
    // another's token.
    RecordFields withDevice(QString id, QString token) const
    {
        RecordFields copy = *this;
        copy.deviceID = std::move(id);
        copy.deviceToken = std::move(token);
        return copy;
    }

    RecordFields withLinkedAt(Instant at) const
    {
        RecordFields copy = *this;
        copy.linkedAt = at;
        return copy;
    }

    RecordFields withPublicName(QString newName, bool newHidden) const
    {
        RecordFields copy = *this;
        copy.name = std::move(newName);
        copy.hidden = newHidden;
        return copy;
    }

    PlayerRecord make() const
    {
        // Also positional: a new record field needs a place in the declarations, in of() and here,
        // or it is lost in the round trip.
        return PlayerRecord(playerID, deviceID, deviceToken, name, tag, hidden, recoveryKey, recoveryKeyRotatedAt,
                            recoveryKeyAwaitsStamp, hardwareSalt, hardwareHash, environment, linkedAt);
    }
};

} // namespace stridelog
