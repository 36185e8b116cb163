#include "OdometerStore/SingleInstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace stridelog {

const char* SingleInstanceLock::Failure::what() const noexcept
{
    return kind_ == Kind::heldElsewhere ? "single-instance lock held elsewhere" : "single-instance lock unavailable";
}

SingleInstanceLock::SingleInstanceLock(const QString& path)
    : path_(path)
{
    // The file is never written; only its lock matters. It is still created
    // private, like every other file in the data folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Failure::unavailable(errno);
    // A second start looks at the lock by taking it and letting it go at
    // once: held for that moment, it is tried again a few times before it
    // counts as another program's, which holds it for its whole life.
    constexpr int attempts = 5;
    constexpr useconds_t pauseMicroseconds = 10'000;
    for (int attempt = 1;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        const int error = errno;
        if (error == EWOULDBLOCK && attempt < attempts) {
            ::usleep(pauseMicroseconds);
            continue;
        }
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw Failure::heldElsewhere();
        throw Failure::unavailable(error);
    }
    descriptor_ = fd;
}

SingleInstanceLock::~SingleInstanceLock() { release(); }

void SingleInstanceLock::release()
{
    if (descriptor_ >= 0) {
        ::flock(descriptor_, LOCK_UN);
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace stridelog
