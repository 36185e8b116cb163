/*
 * Wraps POSIX file calls so that failures surface as a FileSystemError carrying errno, an
 * operation name and a path. DefaultFileSystem's moves and copies refuse an existing destination
 * and undo a half-finished result before they throw. AtomicFile gathers data in a hidden temporary
 * file beside the target; write() may be called repeatedly, and commit() then puts the file in
 * place. Until commit() succeeds the target keeps its old content, and an error or destruction
 * deletes the temporary file.
 */
#include "AppGroup/Files/FileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stridelog {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The default argument is evaluated at the call, so it picks up errno as the failed call left it.
// Where clean-up runs first, as the unlink after a broken copy, the caller must save the error and
// pass it.
[[noreturn]] void fail(const char* operation, const QString& path, int error = errno)
{
    throw FileSystemError(error, QString::fromLatin1(operation), path);
}

// Closes a descriptor when the scope ends.
struct Descriptor {
    // -1 is what a failed open leaves: nothing to close.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part: of 65536 bytes, 40000 taken leaves 25536 to send from the
        // new position.
        data += written;
        size -= written;
    }
    return true;
}

int removeEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // FTW_DP marks a folder whose contents were already visited, so rmdir finds it empty. A
    // nonzero result stops the walk and becomes nftw's own.
    return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

} // namespace

// The text is built from the members because the parameters have been moved from by then; what_
// must therefore be declared after the other three.
FileSystemError::FileSystemError(int errorNumber, QString operation, QString path)
    : errno_(errorNumber)
    , operation_(std::move(operation))
    , path_(std::move(path))
    , what_(QString(operation_ + QStringLiteral(" failed (") + QString::number(errno_) + QStringLiteral("): ") + path_)
                .toStdString())
{
}

QString FileSystemError::publicDescription() const { return QStringLiteral("POSIX ") + QString::number(errno_); }

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

void createEmptyPrivateFile(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("createFile", path);
    ::close(fd);
}

void syncPath(const QString& path)
{
    // Failures are ignored here: by the time commit() calls this, the rename has already happened.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool DefaultFileSystem::fileExists(const QString& path) const
{
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return ::lstat(native(path).constData(), &info) == 0;
}

void DefaultFileSystem::createDirectory(const QString& path)
{
    const QByteArray full = native(path);
    // Create each missing component in turn; folders we create are private.
    for (qsizetype end = 1; end <= full.size(); ++end) {
        if (end < full.size() && full[end] != '/')
            continue;
        const QByteArray part = full.left(end);
        // Skips doubled and trailing slashes: "/a//b" tries "/a", passes over "/a/", then tries
        // "/a//b".
        if (part.endsWith('/'))
            continue;
        if (::mkdir(part.constData(), 0700) == 0)
            continue;
        const int error = errno;
        struct stat info {};
        // An existing folder is fine, also one another process made a moment ago, and stat lets a
        // link to a folder count. Anything else in the way is reported as ENOTDIR.
        if (error == EEXIST && ::stat(part.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        fail("createDirectory", path, error == EEXIST ? ENOTDIR : error);
    }
}

void DefaultFileSystem::moveItem(const QString& from, const QString& to)
{
    const QByteArray source = native(from);
    const QByteArray destination = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return;
    // Only these two errors mean the flag is unsupported; others, such as EEXIST for a taken
    // destination, are final.
    if (errno != EINVAL && errno != ENOSYS)
        fail("moveItem", from);
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing
    // destination just the same.
    if (::link(source.constData(), destination.constData()) != 0)
        fail("moveItem", from);
    // Both names now lead to the same file. If the old one cannot go, the new one is taken back,
    // so a failed move leaves the source where it was.
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(destination.constData());
        fail("moveItem", from, error);
    }
}

void DefaultFileSystem::copyItem(const QString& from, const QString& to)
{
    Descriptor source { ::open(native(from).constData(), O_RDONLY | O_CLOEXEC) };
    if (source.fd < 0)
        fail("copyItem", from);
    struct stat info {};
    if (::fstat(source.fd, &info) != 0)
        fail("copyItem", from);
    if (!S_ISREG(info.st_mode))
        fail("copyItem", from, EINVAL);
    const QByteArray destinationPath = native(to);
    // O_EXCL makes an existing destination fail here, before the clean-up paths below could delete
    // a file this call did not create.
    Descriptor destination { ::open(destinationPath.constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) };
    if (destination.fd < 0)
        fail("copyItem", to);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || !writeAll(destination.fd, buffer, got)) {
            const int error = errno;
            ::unlink(destinationPath.constData());
            fail("copyItem", to, error);
        }
    }
    // A delayed write error may show up only now, so the copy counts as done after this succeeds.
    if (::fsync(destination.fd) != 0) {
        const int error = errno;
        ::unlink(destinationPath.constData());
        fail("copyItem", to, error);
    }
}

void DefaultFileSystem::removeItem(const QString& path)
{
    const QByteArray target = native(path);
    struct stat info {};
    if (::lstat(target.constData(), &info) != 0)
        fail("removeItem", path);
    if (S_ISDIR(info.st_mode)) {
        // FTW_PHYS keeps the walk from following links out of the tree; a link inside it is
        // removed, not its target.
        if (::nftw(target.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0)
            fail("removeItem", path);
        return;
    }
    if (::unlink(target.constData()) != 0)
        fail("removeItem", path);
}

QStringList DefaultFileSystem::contentsOfDirectory(const QString& path) const
{
    DIR* folder = ::opendir(native(path).constData());
    if (!folder) {
        if (errno == ENOENT)
            return {};
        fail("contentsOfDirectory", path);
    }
    QStringList names;
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (qstrcmp(name, ".") != 0 && qstrcmp(name, "..") != 0)
            names.append(QFile::decodeName(name));
    }
    ::closedir(folder);
    if (error != 0)
        fail("contentsOfDirectory", path, error);
    return names;
}

// ---------------------------------------------------------------------------
// AtomicFile

AtomicFile::AtomicFile(QString path, Replace replace)
    : path_(std::move(path))
    , replace_(replace)
{
    const qsizetype slash = path_.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path_.left(slash));
    // "/data/a.json" gives "/data/.a.json.XXXXXX". Staying in the target's folder keeps the later
    // rename within one file system.
    temporary_ = native(joinPath(folder, QStringLiteral(".") + path_.mid(slash + 1))) + QByteArrayLiteral(".XXXXXX");
    // mkostemp: a fresh random name, O_EXCL, mode 0600.
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw FileSystemError(errno, QStringLiteral("writeFile"), path_);
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // An empty name means no file is left to delete, which makes repeated calls harmless.
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

void AtomicFile::fail(int error)
{
    discard();
    throw FileSystemError(error, QStringLiteral("writeFile"), path_);
}

void AtomicFile::write(const char* data, qsizetype size)
{
    if (fd_ < 0)
        fail(EBADF);
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += written;
        size -= written;
    }
}

void AtomicFile::commit()
{
    if (fd_ < 0)
        fail(EBADF);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(fd_) != 0)
        fail(errno);
    const int fd = fd_;
    // Given up before closing: Linux frees the number even when close reports an error, and
    // discard() must not close it again.
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno);
    const QByteArray target = native(path_);
    if (replace_ == Replace::regularFileOnly) {
        struct stat info {};
        // A missing target passes. A symbolic link is refused with EEXIST, where rename would have
        // replaced the link itself.
        if (::lstat(target.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            fail(S_ISDIR(info.st_mode) ? EISDIR : EEXIST);
    }
    if (::rename(temporary_.constData(), target.constData()) != 0)
        fail(errno);
    // The temporary name no longer exists, so the destructor must not try to unlink it.
    temporary_.clear();
    const qsizetype slash = path_.lastIndexOf(u'/');
    syncPath(slash <= 0 ? QStringLiteral("/") : path_.left(slash));
}

} // namespace stridelog
