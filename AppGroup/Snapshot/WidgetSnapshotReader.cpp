#include "AppGroup/Snapshot/WidgetSnapshotReader.h"

#include "ActivityModel/Coding/ModelJson.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stridelog::WidgetSnapshotReader {

using namespace jsoncoding;

namespace {

// Closes the descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool anythingExistsAt(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0;
}

// The whole regular file, or nothing when it cannot be read, is no regular
// file or is larger than the cap.
std::optional<QByteArray> readRegularFile(const QByteArray& path)
{
    // Non-blocking so that a pipe in the file's place cannot stall the widget.
    const Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maximumFileSize)
        return std::nullopt;

    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += n;
    }
    // A file that grew past the cap while being read is not read either.
    if (filled > maximumFileSize)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

} // namespace

Outcome outcomeOf(QByteArrayView bytes) noexcept
{
    try {
        const Json root = parse(bytes);
        if (!root.is_object())
            return Outcome::unreadable();
        if (declaresNewerSnapshotVersion(root))
            return Outcome::newerVersion();
        return Outcome::decoded(WidgetSnapshot::decode(bytes));
    } catch (...) {
        // Any defect, including running out of memory, is simply an unusable file.
        return Outcome::unreadable();
    }
}

Outcome outcomeAt(const QString& filePath) noexcept
{
    try {
        const QByteArray path = QFile::encodeName(filePath);
        if (path.isEmpty() || path.contains('\0'))
            return Outcome::missing();
        if (const auto bytes = readRegularFile(path))
            return outcomeOf(*bytes);
        return anythingExistsAt(path) ? Outcome::unreadable() : Outcome::missing();
    } catch (...) {
        return Outcome::unreadable();
    }
}

std::optional<WidgetSnapshot> readAt(const QString& filePath) noexcept
{
    try {
        return outcomeAt(filePath).snapshot();
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<WidgetSnapshot> read(QByteArrayView bytes) noexcept
{
    try {
        return outcomeOf(bytes).snapshot();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace stridelog::WidgetSnapshotReader
