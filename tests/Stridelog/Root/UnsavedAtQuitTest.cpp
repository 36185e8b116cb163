// The quit's note of counts it could not store keeps why the file took
// nothing, so that the next start says the real reason; a note an earlier
// version wrote, without a reason, reads as it always did.
#include "Stridelog/Root/UnsavedAtQuit.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

namespace stridelog::test {
namespace {

TEST(UnsavedAtQuit, KeepsWhyTheFileTookNothing)
{
    using Why = UnsavedAtQuit::Why;
    for (const Why why : { Why::writeFailed, Why::writeProtected, Why::notAFile, Why::newerVersion }) {
        TempDir folder;
        UnsavedAtQuit note { Totals(12.5, ClickTotals { 5, 0, 0 }, 0, 0, 0), Instant::fromUnix(1773568800), true };
        note.why = why;
        ASSERT_TRUE(UnsavedAtQuit::write(note, { folder.path() }));
        const std::optional<UnsavedAtQuit> read = UnsavedAtQuit::take({ folder.path() });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->why, why);
        EXPECT_EQ(read->lost.clicks.total(), 5);
        EXPECT_FALSE(UnsavedAtQuit::take({ folder.path() })) << "taken once";
    }
}

// The note holds what the user did: only they may read it, in both folders.
TEST(UnsavedAtQuit, IsPrivateAndKeepsScrollAndKeyPresses)
{
    TempDir data;
    TempDir runtime;
    const UnsavedAtQuit note { Totals(0, ClickTotals {}, 3.1, 2, 40), Instant::fromUnix(1773568800), false };
    ASSERT_TRUE(UnsavedAtQuit::write(note, { data.path(), runtime.path() }));
    for (const TempDir* folder : { &data, &runtime }) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder->file(UnsavedAtQuit::fileName())).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    const std::optional<UnsavedAtQuit> read = UnsavedAtQuit::take({ data.path(), runtime.path() });
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->anyLost());
    EXPECT_DOUBLE_EQ(read->lost.scrollM, 3.1);
    EXPECT_EQ(read->lost.keyPresses.value_or(0), 40);
}

TEST(UnsavedAtQuit, AnEarlierVersionsNoteReadsAsItWasMeant)
{
    const struct {
        const char* json;
        UnsavedAtQuit::Why why;
    } cases[] = {
        { R"({"distanceM":1,"clicks":2,"at":1773568800})", UnsavedAtQuit::Why::writeFailed },
        { R"({"distanceM":1,"clicks":2,"at":1773568800,"inMemory":true})", UnsavedAtQuit::Why::writeProtected },
        { R"({"distanceM":1,"clicks":2,"at":1773568800,"why":"somethingNew"})", UnsavedAtQuit::Why::writeFailed },
    };
    for (const auto& c : cases) {
        TempDir folder;
        QFile file(folder.file(UnsavedAtQuit::fileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.json);
        file.close();
        const std::optional<UnsavedAtQuit> read = UnsavedAtQuit::take({ folder.path() });
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->why, c.why) << c.json;
    }
}

// The quit on a full disk: the note beside the data file is whole, from the
// room reserved at the start, or not there at all; never an empty file the
// next start cannot read (the runtime folder's copy is gone after a log-out).
struct FullDiskRow {
    const char* name;
    bool reserved;
    bool full;
};

class UnsavedAtQuitOnADisk : public testing::TestWithParam<FullDiskRow> { };

TEST_P(UnsavedAtQuitOnADisk, TheNoteIsWholeOrNotThere)
{
    TempDir home;
    const QString folder = home.file(QStringLiteral("data"));
    QDir().mkpath(folder);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "this process cannot mount a small file system";
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
    if (GetParam().reserved) {
        ASSERT_TRUE(UnsavedAtQuit::reserve(folder));
    }
    if (GetParam().full) {
        QFile filler(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray chunk(4096, '\0');
        while (filler.write(chunk) == chunk.size()) {
        }
        if (!GetParam().reserved) {
            EXPECT_FALSE(UnsavedAtQuit::reserve(folder)) << "no room for the reserve either";
        }
    }
    UnsavedAtQuit note { Totals(12.5, ClickTotals { 5, 0, 0 }, 0, 0, 0), Instant::fromUnix(1773568800), false };
    const bool written = UnsavedAtQuit::write(note, { folder });
    const QString path = QDir(folder).filePath(UnsavedAtQuit::fileName());
    const bool expected = GetParam().reserved || !GetParam().full;
    EXPECT_EQ(written, expected);
    EXPECT_EQ(QFileInfo::exists(path), expected) << "no empty note stands in its place";
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    left.removeAll(UnsavedAtQuit::fileName());
    left.removeAll(UnsavedAtQuit::reserveFileName());
    EXPECT_EQ(left, QStringList()) << "no temporary file is left";

    const std::optional<UnsavedAtQuit> read = UnsavedAtQuit::take({ folder });
    ASSERT_EQ(read.has_value(), expected);
    if (read) {
        EXPECT_EQ(read->lost.clicks.total(), 5);
        EXPECT_DOUBLE_EQ(read->lost.distanceM, 12.5);
        EXPECT_EQ(read->why, UnsavedAtQuit::Why::writeFailed);
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "taken once";
    // The next start makes the room again once there is some.
    QFile::remove(folder + QStringLiteral("/filler"));
    EXPECT_TRUE(UnsavedAtQuit::reserve(folder));
    EXPECT_EQ(QFileInfo(QDir(folder).filePath(UnsavedAtQuit::reserveFileName())).size(), UnsavedAtQuit::reserveSize);
}

INSTANTIATE_TEST_SUITE_P(Disks, UnsavedAtQuitOnADisk,
    testing::Values(FullDiskRow { "room", false, false }, FullDiskRow { "roomAndReserve", true, false },
        FullDiskRow { "fullWithReserve", true, true }, FullDiskRow { "fullWithoutReserve", false, true }),
    [](const testing::TestParamInfo<FullDiskRow>& info) { return info.param.name; });

} // namespace
} // namespace stridelog::test
