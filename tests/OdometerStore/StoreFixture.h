/*
 * Whole-file reads and writes, a permission query, and a file system that fails on demand. A test
 * sets a predicate on the operation it wants to break; the matching call asks it first and throws
 * before the disk is touched, or else goes on to the real file system. The two queries, existence
 * and listing, have no predicate and are simply forwarded.
 */
#pragma once
// Helpers for store tests on real files in a private temporary folder.
#include "AppGroup/Files/FileSystem.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace stridelog::test {

// Replaces any earlier content; a failed open is silent and writes nothing.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// An empty result can mean an empty file or one that did not open.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline unsigned fileMode(const QString& path)
{
    struct stat info {};
    // lstat reports on a symbolic link itself, not its target. The mask drops the file type:
    // 0100600 gives 0600. A failed call gives 0, the same as mode 0000.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// The real file system with chosen operations made to fail.
class FaultyFileSystem final : public FileSystem {
public:
    std::function<bool(const QString&)> failMove;   // from-path
    std::function<bool(const QString&)> failMoveTo; // to-path
    std::function<bool(const QString&)> failRemove; // path
    std::function<bool(const QString&)> failCopy;   // to-path
    std::function<bool(const QString&)> failCreate; // path

    bool fileExists(const QString& path) const override { return real.fileExists(path); }
    void createDirectory(const QString& path) override
    {
        if (failCreate && failCreate(path))
            throw FileSystemError(EACCES, QStringLiteral("createDirectory"), path);
        real.createDirectory(path);
    }
    void moveItem(const QString& from, const QString& to) override
    {
        // An unset predicate must be tested before the call, since calling an empty std::function
        // throws. The error names the source even when the destination was refused.
        if ((failMove && failMove(from)) || (failMoveTo && failMoveTo(to)))
            throw FileSystemError(EACCES, QStringLiteral("moveItem"), from);
        real.moveItem(from, to);
    }
    void copyItem(const QString& from, const QString& to) override
    {
        if (failCopy && failCopy(to))
            throw FileSystemError(EIO, QStringLiteral("copyItem"), to);
        real.copyItem(from, to);
    }
    void removeItem(const QString& path) override
    {
        if (failRemove && failRemove(path))
            throw FileSystemError(EACCES, QStringLiteral("removeItem"), path);
        real.removeItem(path);
    }
    QStringList contentsOfDirectory(const QString& path) const override { return real.contentsOfDirectory(path); }

    DefaultFileSystem real;
};

} // namespace stridelog::test
