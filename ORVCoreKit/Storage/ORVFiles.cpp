#include "ORVCoreKit/Storage/ORVFiles.h"

#include "Platform/FileKind.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::files {

namespace {
Q_LOGGING_CATEGORY(lcKitFiles, "com.orvoworks.core.files")
}

bool mayOpen(const QString& path)
{
    return stridelog::mayOpenAsFile(path, lcKitFiles());
}

bool makePrivateDirectories(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    struct stat st {};
    if (::stat(QFile::encodeName(clean).constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makePrivateDirectories(parent))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::stat(QFile::encodeName(clean).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// A new temporary file beside `path`, created exclusively with `mode` (less
// the process's mask); its name is left in `name`. -1 when none could be made.
int createTemporary(const QFileInfo& info, mode_t mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".")
            + QUuid::createUuid().toString(QUuid::Id128).left(12));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool writeAtomically(const QString& path, const QByteArray& bytes, FileAccess access)
{
    const QFileInfo info(path);
    makePrivateDirectories(info.path());
    QByteArray tmpl;
    bool ok = true;
    int fd = -1;
    if (access == FileAccess::ownerOnly) {
        tmpl = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
    } else {
        // Opened with 0666 so the kernel applies the process's mask, as any
        // file the process creates gets.
        fd = createTemporary(info, 0666, tmpl);
    }
    if (fd < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    if (ok)
        ok = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(tmpl.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        ::unlink(tmpl.constData());
    return ok;
}

std::optional<QByteArray> readAll(const QString& path, qint64 maxBytes)
{
    // A pipe put there is never opened (it would wait for a writer); one
    // that appears between the look and the open cannot hold the read
    // either (O_NONBLOCK), and the descriptor is checked once more.
    if (!mayOpen(path))
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    // QIODevice::read(n) allocates n bytes before reading and keeps that
    // capacity, so ask for what the file holds (one byte more shows a file
    // that grew meanwhile) and only then go on in small steps up to the cap.
    const qint64 limit = maxBytes + 1;
    QByteArray bytes = file.read(std::min<qint64>(st.st_size + 1, limit));
    while (bytes.size() < limit && file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(std::min<qint64>(64 * 1024, limit - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError || bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

bool removeFile(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool makePrivate(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

FileLock::FileLock(const QString& lockFilePath)
{
    if (!mayOpen(lockFilePath))
        return;
    fd_ = ::open(QFile::encodeName(lockFilePath).constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // Could not lock: run unlocked, as when the file cannot be opened.
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace orv::files
