#pragma once
// The settings file is looked at once at the start, before anything reads
// it, and set aside when it cannot be read as settings, so that the program
// starts from the defaults without ever writing what it could not read back
// over it, and says so once.
//
// Unreadable means one of:
//   - something other than a file stands there (a folder, a named pipe, a
//     socket or a device);
//   - the file is larger than maximumBytes: a settings file of this program
//     holds a few hundred bytes, and reading a huge one whole would hold the
//     start for long;
//   - its bytes are not text: a NUL or another control character than tab,
//     line feed, vertical tab, form feed or carriage return (the settings
//     writer escapes every control character, and an editor writes none);
//   - it is text but no line of it is a setting ("key=value"), while some
//     line is neither blank, a comment (";" or "#") nor a section ("[...]").
// Anything else is kept as it is, however it was edited by hand: comments,
// a byte-order mark, CR LF line ends, blanks around "=", keys and sections
// of no use to us, text in another encoding, lines the reader passes over.
//
// The unreadable file keeps its bytes under a name of its own beside it,
// "Stridelog.conf.unreadable-<UTC time>" (a further "-2", "-3" when that
// name is taken: none is ever overwritten).
//
// A file this user may not read (another user's, as one written by a
// program started with sudo, or one whose mode shuts its owner out), or one
// in a settings folder the user may not enter, is the user's own settings
// all the same: it stays where it is, untouched, and the run keeps its
// settings in memory (a write would fail or put a file of defaults over it).
// The start says so on every run until the file is given back, with the
// command that gives it back. A file this user may read but not write (or
// one in a settings folder the user may not write to, since the settings
// writer puts a new file beside it) is read once and the run goes on from
// its values in memory, told the same way: every change would be lost
// without a word otherwise.
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

#include <optional>

#include "Platform/Instant.h"

namespace stridelog {

struct SettingsSetAside {
    enum class Reason { folder, notAFile, tooLarge, notText, notSettings, noAccess, noWriteAccess };
    Reason reason;
    // Where it was, and the name it is kept under now (the same path when it
    // stays, as a file this user may not read always does).
    QString path;
    QString keptAs;
    // noAccess, noWriteAccess: the shell command that gives the file (or
    // the settings folder that shuts the user out) back to the user.
    QString giveBack;
};

namespace SettingsFileCheck {

inline constexpr qint64 maximumBytes = qint64(1) << 20;

// Why these bytes cannot be read as settings; nothing when they can.
std::optional<SettingsSetAside::Reason> unreadableContent(QByteArrayView bytes);

// Looks at the file at `path` without waiting on it (a pipe is never
// opened for reading) and sets it aside when it is unreadable, with one
// warning line. Nothing when the file is missing or readable. An unreadable
// file that cannot be moved stays (kept as its own path), and the settings
// store keeps the values set during this run in memory instead of writing
// over it.
std::optional<SettingsSetAside> setAsideUnreadable(const QString& path, Instant now);

// The reason as a few words for the log ("not text").
const char* describe(SettingsSetAside::Reason reason);

// The command that gives `path` (a file, or with `folder` a folder and what
// it holds) owned by `owner` with `mode` back to the user `user` (`userName`
// when known, else the number): "sudo chown dev: '<path>'" for another
// user's, followed by "chmod u+rw" ("u+rwx" for a folder) where its mode
// shuts its owner out; only the chmod for the user's own. Paths are quoted
// for a POSIX shell.
QString giveBackCommand(const QString& path, bool folder, uid_t owner, mode_t mode, uid_t user, const QString& userName);

} // namespace SettingsFileCheck

} // namespace stridelog
