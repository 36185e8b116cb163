/*
 * Checks that the lock excludes a second process, that its file has private permissions and that a
 * failure keeps its errno. The competing attempt runs in a forked child, which reports what it saw
 * through its exit status.
 */
#include "OdometerStore/SingleInstanceLock.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace stridelog;

namespace {

// Tries the lock in a forked child (another process, as a second copy of the
// application would) and returns what it saw: 0 taken, 1 held elsewhere,
// 2 unavailable.
int tryInChild(const QString& path)
{
    // The child ends with _exit, so it never returns into the test and runs neither the parent's
    // destructors nor the rest of the suite. A lock it has taken ends with its process.
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            SingleInstanceLock lock(path);
        } catch (const SingleInstanceLock::Failure& failure) {
            code = failure.kind() == SingleInstanceLock::Failure::Kind::heldElsewhere ? 1 : 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 stands for a child that was killed and matches none of the expected results.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(SingleInstanceLockTest, SecondProcessSeesHeldElsewhereUntilTheFirstReleases)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("store.sqlite.lock"));
    auto lock = std::make_unique<SingleInstanceLock>(path);
    EXPECT_GE(lock->descriptor(), 0);
    EXPECT_EQ(tryInChild(path), 1);
    lock->release();
    EXPECT_EQ(lock->descriptor(), -1);
    // The lock object still exists here, so release() alone must be enough to let another process
    // in.
    EXPECT_EQ(tryInChild(path), 0);
    lock.reset();
    EXPECT_TRUE(QFile::exists(path)) << "the lock file is never removed";
}

TEST(SingleInstanceLockTest, LockFileIsPrivate)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("store.sqlite.lock"));
    SingleInstanceLock lock(path);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SingleInstanceLockTest, MissingFolderIsUnavailableWithEnoent)
{
    test::TempDir dir;
    try {
        SingleInstanceLock lock(dir.file(QStringLiteral("missing/store.sqlite.lock")));
        FAIL() << "expected a failure";
    } catch (const SingleInstanceLock::Failure& failure) {
        EXPECT_EQ(failure, SingleInstanceLock::Failure::unavailable(ENOENT));
    }
}
