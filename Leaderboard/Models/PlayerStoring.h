#pragma once
// Where this computer keeps its one PlayerRecord. The application keeps it in
// the keychain (Stridelog/KeychainPlayerStore.h); a record never goes
// to a plain file.
#include "Leaderboard/Models/PlayerRecord.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace stridelog {

// What reading the store found: a record, no record, or that the store
// could not be read at all, so that whether a record is there is unknown.
struct PlayerStoreReading {
    std::optional<PlayerRecord> record;
    bool unreadable = false;
};

class PlayerStoring {
public:
    virtual ~PlayerStoring() = default;

    // The stored record, or nothing when there is none or it cannot be read
    // (also a locked or missing keychain). Never throws.
    virtual QCoro::Task<std::optional<PlayerRecord>> load() = 0;
    // The same reading, telling "no record" apart from "could not read" (a
    // locked keychain whose unlock was dismissed or timed out, no keychain):
    // what a caller needs before it saves a new record over whatever may be
    // there. A record that does not decode counts as none. Never throws.
    // A store that cannot tell the two apart answers load()'s reading,
    // nothing read as no record.
    virtual QCoro::Task<PlayerStoreReading> read();
    // Stores the record in place of any earlier one. Throws when it could not.
    virtual QCoro::Task<void> save(PlayerRecord record) = 0;
    // Removes the stored record; removing nothing succeeds. Throws when it
    // could not.
    virtual QCoro::Task<void> remove() = 0;
};

inline QCoro::Task<PlayerStoreReading> PlayerStoring::read()
{
    QCoro::Task<std::optional<PlayerRecord>> loading = load();
    std::optional<PlayerRecord> record = co_await std::move(loading);
    co_return PlayerStoreReading { std::move(record), false };
}

} // namespace stridelog
