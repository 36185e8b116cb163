#pragma once
// What SQLite would make of the database's write-ahead log, read before any
// connection opens it. SQLite replays the log's frames from its start up to
// the last commit frame whose salts and running checksum hold, and drops the
// rest without a word: after a damaged header, or one damaged frame, every
// write committed after it would be gone, the store none the wiser.
#include "OdometerStore/SalvageLoss.h"

#include <QString>

#include <cstdint>

namespace stridelog {

struct WriteAheadLogCheck {
    // Committed writes SQLite would drop: known when a frame it drops holds a
    // page the database would then not show (not yet copied back into the
    // file); possible when a frame of this log fails its check and no commit
    // follows it, so whether its write was committed cannot be told.
    SalvageLoss loss = SalvageLoss::none;
    int64_t frames = 0; // whole frames in the file
    int64_t replayed = 0; // frames SQLite replays
    QString detail; // for the log: what did not check
};

// Reads the log at `walPath` beside the database at `databasePath` (its page
// size, and its pages to compare with the log's). A missing, empty or
// header-only log, and one whose frames all check, cost nothing.
WriteAheadLogCheck checkWriteAheadLog(const QString& walPath, const QString& databasePath);

} // namespace stridelog
