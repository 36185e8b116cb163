#pragma once
// What the quit flush could not store (the disk full, or the file not
// writable all session long while the store counted in memory), kept for the next start, which tells the user and forgets it.
// Written beside the data file and, in case that disk is the full one, in
// our runtime folder (another file system); read from either. Main thread.
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Instant.h"

#include <QString>

#include <optional>

namespace stridelog {

struct UnsavedAtQuit {
    Totals lost;
    Instant at;
    // The store counted in memory because its file could not be written: the
    // whole session's counts since then were lost, not only its end.
    bool inMemory = false;
    // Why the file took nothing, as far as the store knows: a write that
    // failed (a full disk, failing I/O, a write that did not finish in
    // time), a file it may not write, something other than a file in its
    // place, or a file a newer version made that it only reads.
    enum class Why { writeFailed, writeProtected, notAFile, newerVersion };
    Why why = Why::writeFailed;

    static QString fileName() { return QStringLiteral("unsaved-at-quit.json"); }
    // Writes the note into each folder it can; false when none took it.
    static bool write(const UnsavedAtQuit& note, const QStringList& folders);
    // The note found in the first folder holding a readable one; every copy
    // is removed.
    static std::optional<UnsavedAtQuit> take(const QStringList& folders);
};

} // namespace stridelog
