#include "ORVCoreKit/Storage/ORVFiles.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace orv;

namespace {

using stridelog::test::TempDir;

QString writeFile(const TempDir& temp, const QByteArray& bytes)
{
    const QString path = temp.file(QStringLiteral("data.json"));
    EXPECT_TRUE(files::writeAtomically(path, bytes));
    return path;
}

// A small file read under the default 64 MiB cap holds about its own size:
// the storage reads several such files on every update and keeps some.
TEST(ORVFilesReadAll, SmallFileKeepsASmallBuffer)
{
    TempDir temp;
    const std::optional<QByteArray> bytes = files::readAll(writeFile(temp, QByteArrayLiteral("42")));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArrayLiteral("42"));
    EXPECT_LT(bytes->capacity(), 64 * 1024);
}

struct ReadCase {
    const char* name;
    qsizetype size;
    qint64 maxBytes;
    bool read;
};

class ORVFilesReadAllSizes : public ::testing::TestWithParam<ReadCase> { };

TEST_P(ORVFilesReadAllSizes, ReadsWholeFilesUpToTheCap)
{
    TempDir temp;
    const QByteArray content(GetParam().size, 'x');
    const std::optional<QByteArray> bytes = files::readAll(writeFile(temp, content), GetParam().maxBytes);
    if (GetParam().read)
        EXPECT_EQ(bytes, content);
    else
        EXPECT_FALSE(bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ORVFilesReadAllSizes,
    ::testing::Values(ReadCase { "Empty", 0, 16, true }, ReadCase { "ExactlyTheCap", 16, 16, true },
        ReadCase { "OneByteOverTheCap", 17, 16, false },
        ReadCase { "LargerThanOneStep", 200 * 1024, 256 * 1024, true }),
    [](const auto& info) { return std::string(info.param.name); });

// A named pipe in a kit file's place (no writer): answered at once, as
// missing, instead of waiting in open(2) for a writer that never comes.
TEST(ORVFilesReadAll, APipeGivesNothingAtOnce)
{
    TempDir temp;
    const QString path = temp.file(QStringLiteral("install-id"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(files::mayOpen(path));
    EXPECT_FALSE(files::readAll(path));
    files::FileLock lock(path);
    EXPECT_FALSE(lock.locked());
}

TEST(ORVFilesReadAll, MissingFileOrFolderGivesNothing)
{
    TempDir temp;
    EXPECT_FALSE(files::readAll(temp.file(QStringLiteral("missing"))));
    EXPECT_FALSE(files::readAll(temp.path()));
}

} // namespace
