#pragma once
// What the quit flush could not store (the disk full, or the file not
// writable all session long while the store counted in memory), kept for the next start, which tells the user and forgets it.
// Written beside the data file and, in case that disk is the full one, in
// our runtime folder (another file system, but one emptied at log-out and
// at reboot, which is when a session's quit comes); read from either. On a
// full disk the note beside the data file goes into the room reserved for
// it at the start. Main thread.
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

    // Whether any kind of count was lost: distance, clicks, scroll or key presses.
    bool anyLost() const { return anyLost(lost); }
    static bool anyLost(const Totals& counts)
    {
        return counts.distanceM > 0 || counts.clicks.total() > 0 || counts.scrollM > 0
            || counts.keyPresses.value_or(0) > 0;
    }

    static QString fileName() { return QStringLiteral("unsaved-at-quit.json"); }
    // The room the note is written into when its folder's disk is full: a
    // small private file of blanks, made at each start, that the note
    // overwrites in place (taking no new space) and is then renamed to.
    static QString reserveFileName() { return QStringLiteral("unsaved-at-quit.reserve"); }
    static constexpr qsizetype reserveSize = 1024;
    // Writes the note into each folder it can, whole or not at all (no empty
    // or cut file stands in its place), readable by its owner only; false
    // when none took it.
    static bool write(const UnsavedAtQuit& note, const QStringList& folders);
    // Makes the reserve in the folder when it is missing; false when it
    // cannot be made (the disk full already).
    static bool reserve(const QString& folder);
    // The note found in the first folder holding a readable one; every copy
    // is removed.
    static std::optional<UnsavedAtQuit> take(const QStringList& folders);
};

} // namespace stridelog
