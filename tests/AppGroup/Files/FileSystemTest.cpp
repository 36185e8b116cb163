/*
 * Runs DefaultFileSystem against real files in a temporary folder that belongs to the fixture, so
 * a test starts with nothing left by the one before. The free helpers write files, read them back
 * and look up modes through Qt and POSIX calls instead of the class under test. Failures are
 * compared by number: errnoOf turns a thrown FileSystemError into its errno, and 0 stands for an
 * operation that threw nothing.
 */
#include "AppGroup/Files/FileSystem.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace stridelog;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as empty, so the tests compare against non-empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString& path)
{
    struct stat info {};
    // lstat reports on a symlink itself instead of its target; a missing path gives 0, which no
    // expected mode here equals.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

int errnoOf(auto&& operation)
{
    try {
        operation();
    } catch (const FileSystemError& error) {
        return error.errorNumber();
    }
    // An exception of another type isn't caught here and fails the test.
    return 0;
}

class DefaultFileSystemTest : public ::testing::Test {
protected:
    test::TempDir dir;
    DefaultFileSystem fs;
};

} // namespace

TEST_F(DefaultFileSystemTest, CreatesPrivateFoldersWithTheirParents)
{
    const QString deep = dir.file(QStringLiteral("a/b/c"));
    fs.createDirectory(deep);
    fs.createDirectory(deep); // existing: no error
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("a"))), 0700u);
    EXPECT_EQ(modeOf(deep), 0700u);
    writeFile(dir.file(QStringLiteral("file")), "x");
    // A plain file in the folder's place is told apart from an existing folder, which is accepted.
    EXPECT_EQ(errnoOf([&] { fs.createDirectory(dir.file(QStringLiteral("file"))); }), ENOTDIR);
}

TEST_F(DefaultFileSystemTest, MoveNeverReplacesAnExistingDestination)
{
    const QString a = dir.file(QStringLiteral("a")), b = dir.file(QStringLiteral("b"));
    writeFile(a, "first");
    writeFile(b, "second");
    EXPECT_EQ(errnoOf([&] { fs.moveItem(a, b); }), EEXIST);
    EXPECT_EQ(readFile(b), QByteArray("second"));
    // With the destination gone the same move succeeds, so the refusal came from the existing file
    // alone.
    fs.removeItem(b);
    fs.moveItem(a, b);
    EXPECT_FALSE(fs.fileExists(a));
    EXPECT_EQ(readFile(b), QByteArray("first"));
}

TEST_F(DefaultFileSystemTest, CopyMakesAPrivateNewFileAndRefusesAnExistingOne)
{
    const QString a = dir.file(QStringLiteral("a")), b = dir.file(QStringLiteral("b"));
    writeFile(a, QByteArray(200000, 'z'));
    ::chmod(QFile::encodeName(a).constData(), 0644);
    fs.copyItem(a, b);
    EXPECT_EQ(readFile(b), QByteArray(200000, 'z'));
    // The source was set to 0644, so 0600 shows that the copy doesn't take over its mode.
    EXPECT_EQ(modeOf(b), 0600u);
    EXPECT_EQ(errnoOf([&] { fs.copyItem(a, b); }), EEXIST);
}

TEST_F(DefaultFileSystemTest, CopyDoesNotFollowASymlinkAtTheDestination)
{
    const QString a = dir.file(QStringLiteral("a")), victim = dir.file(QStringLiteral("victim"));
    const QString link = dir.file(QStringLiteral("link"));
    writeFile(a, "payload");
    writeFile(victim, "keep");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
    // Any error number will do; what counts is that the bytes behind the link stay.
    EXPECT_NE(errnoOf([&] { fs.copyItem(a, link); }), 0);
    EXPECT_EQ(readFile(victim), QByteArray("keep"));
}

TEST_F(DefaultFileSystemTest, RemoveDeletesFoldersAndLinksButNotLinkTargets)
{
    const QString folder = dir.file(QStringLiteral("f"));
    fs.createDirectory(folder + QStringLiteral("/g"));
    writeFile(folder + QStringLiteral("/g/x"), "x");
    const QString outside = dir.file(QStringLiteral("outside"));
    writeFile(outside, "stay");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(folder + QStringLiteral("/l")).constData()), 0);
    fs.removeItem(folder);
    EXPECT_FALSE(fs.fileExists(folder));
    EXPECT_EQ(readFile(outside), QByteArray("stay"));
    EXPECT_EQ(errnoOf([&] { fs.removeItem(folder); }), ENOENT);
}

TEST_F(DefaultFileSystemTest, ListingAMissingFolderIsEmptyAndAFileIsAnError)
{
    EXPECT_TRUE(fs.contentsOfDirectory(dir.file(QStringLiteral("missing"))).isEmpty());
    writeFile(dir.file(QStringLiteral("one")), "1");
    writeFile(dir.file(QStringLiteral("two")), "2");
    QStringList names = fs.contentsOfDirectory(dir.path());
    // The listing's order is no part of what is tested.
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
    EXPECT_EQ(errnoOf([&] { fs.contentsOfDirectory(dir.file(QStringLiteral("one"))); }), ENOTDIR);
}
