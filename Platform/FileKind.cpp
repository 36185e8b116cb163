/*
 * Classifies a path from its metadata alone, so that callers can turn away a pipe, folder or
 * device before any open.
 */
#include "Platform/FileKind.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <sys/stat.h>

namespace stridelog {

PathKind pathKind(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // ENOTDIR means a parent is no folder, so nothing can stand there. Other errors, such as
    // denied access, give other, which mayOpenAsFile refuses.
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
    // stat overwrites st with the link's target, which the tests below then judge. A link loop
    // fails with ELOOP and gives other.
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
    if (S_ISREG(st.st_mode))
        return PathKind::regular;
    if (S_ISDIR(st.st_mode))
        return PathKind::folder;
    return PathKind::other;
}

bool mayOpenAsFile(const QString& path, const QLoggingCategory& category)
{
    const PathKind kind = pathKind(path);
    if (kind == PathKind::missing || kind == PathKind::regular)
        return true;
    // The file's own name is ours ("Stridelog.conf"); the folders above it
    // are the user's.
    const QString fileName = path.section(QLatin1Char('/'), -1);
    qCWarning(category, "%s is no regular file (%s): treated as missing", qUtf8Printable(fileName),
        kind == PathKind::folder ? "a folder" : "a pipe, socket or device");
    return false;
}

} // namespace stridelog
