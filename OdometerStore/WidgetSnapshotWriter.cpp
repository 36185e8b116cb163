/*
 * Replaces the widget's snapshot file as a whole: the encoded bytes go to a hidden temporary file
 * beside the target, are flushed to disk, and only then take its name by a rename, so a reader
 * opens either the old content or the new.
 */
#include "OdometerStore/WidgetSnapshotWriter.h"

#include "ActivityModel/WidgetSnapshot.h"
#include "OdometerStore/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace stridelog {

QString WidgetSnapshotWriter::url() const { return joinPath(directory_, naming_.widgetSnapshotFileName()); }

void WidgetSnapshotWriter::write(const WidgetSnapshot& snapshot) const
{
    DefaultFileSystem().createDirectory(directory_);
    const QByteArray bytes = snapshot.encoded();
    writeFileAtomically(url(), bytes);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    // In the target's own folder, because rename() cannot cross file systems.
    QByteArray temporary = QFile::encodeName(joinPath(target.path(), QStringLiteral(".") + target.fileName()))
        + QByteArrayLiteral(".XXXXXX");
    // mkostemp: a fresh random name, O_EXCL, mode 0600.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileSystemError(errno, QStringLiteral("writeFile"), path);
    // Takes the error by value, since close() and unlink() may overwrite errno.
    const auto failWith = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        throw FileSystemError(error, QStringLiteral("writeFile"), path);
    };
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failWith(errno);
        }
        // write() may take less than asked: of 100 bytes it may take 60, and the next round sends
        // the other 40.
        data += written;
        left -= written;
    }
    if (::fsync(fd) != 0)
        failWith(errno);
    if (::close(fd) != 0) {
        // Not through failWith, which would close the descriptor a second time.
        const int error = errno;
        ::unlink(temporary.constData());
        throw FileSystemError(error, QStringLiteral("writeFile"), path);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw FileSystemError(error, QStringLiteral("writeFile"), path);
    }
    const int folder = ::open(QFile::encodeName(target.path()).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    // Flushing the folder makes the rename itself durable. The new file is already in place, so a
    // failure here is not reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace stridelog
