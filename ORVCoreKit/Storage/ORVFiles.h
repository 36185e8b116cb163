#pragma once
// File primitives of the kit: owner-only folders (0700) and files (0600),
// atomic replacement, whole-file reads and the cross-process advisory lock.
// None of them throws; failures show only in the results.
#include <QByteArray>
#include <QString>

#include <optional>

namespace orv::files {

// Creates the folder and every missing parent with 0700; folders that exist
// already keep their permissions. True when the folder exists afterwards.
bool makePrivateDirectories(const QString& path);

// Who may read a file the kit writes: the owner only (0600), or whatever
// the process's file-creation mask leaves of 0666.
enum class FileAccess { ownerOnly, processDefault };

// Writes the bytes to a temporary file beside the target (with its final
// permissions from the start), forces them to disk and renames it over the
// target, so a reader sees the old or the new content, never a mixture.
// Creates the parent folder (0700) when missing.
bool writeAtomically(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::ownerOnly);

// True when the path holds a regular file (or a link to one) or nothing;
// anything else (a named pipe, a socket, a device, a folder) is never opened
// and is treated as missing, with a warning line naming the file.
bool mayOpen(const QString& path);

// The whole file, or nothing when it is missing, unreadable, not a regular
// file or larger than maxBytes. Never waits on a pipe.
std::optional<QByteArray> readAll(const QString& path, qint64 maxBytes = 64 * 1024 * 1024);

// Deletes one file; false when it was not there or could not be deleted.
bool removeFile(const QString& path);

// Sets a file's permissions to 0600; false on failure.
bool makePrivate(const QString& path);

// An exclusive flock on a lock file (opened read-write, created 0600,
// close-on-exec), held for the object's life. When the file cannot be opened
// the holder runs unlocked: locked() then answers false.
class FileLock {
public:
    explicit FileLock(const QString& lockFilePath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace orv::files
