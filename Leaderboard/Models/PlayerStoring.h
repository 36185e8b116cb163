#pragma once
// Where this computer keeps its one PlayerRecord. The application keeps it in
// the keychain (Stridelog/KeychainPlayerStore.h); a record never goes
// to a plain file.
#include "Leaderboard/Models/PlayerRecord.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace stridelog {

class PlayerStoring {
public:
    virtual ~PlayerStoring() = default;

    // The stored record, or nothing when there is none or it cannot be read
    // (also a locked or missing keychain). Never throws.
    virtual QCoro::Task<std::optional<PlayerRecord>> load() = 0;
    // Stores the record in place of any earlier one. Throws when it could not.
    virtual QCoro::Task<void> save(PlayerRecord record) = 0;
    // Removes the stored record; removing nothing succeeds. Throws when it
    // could not.
    virtual QCoro::Task<void> remove() = 0;
};

} // namespace stridelog
