/*
 * Checks that writing a widget snapshot either replaces the whole file or leaves what was there,
 * without a temporary file staying behind. A writer is built from a folder and a naming, which
 * together fix its url; write then encodes the snapshot, creates the folder if needed and puts the
 * new file in place. Most checks compare raw bytes or directory entries, so they do not depend on
 * the snapshot reader.
 */
#include "AppGroup/Snapshot/WidgetSnapshotWriter.h"

#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/StoreFixture.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Varies one field of the sample, so two rates give two different encodings and a test can tell
// which write is on disk.
WidgetSnapshot snapshotWithRate(double rate)
{
    WidgetSnapshot snapshot = WidgetSnapshot::sample();
    snapshot.todayRateMPerMin = rate;
    return snapshot;
}

QStringList entries(const QString& folder)
{
    // Hidden and system entries are listed so that a leftover temporary file shows even under a
    // dot name. Folders are left out, which the failed replace test relies on.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

TEST(WidgetSnapshotWriterTest, FirstWriteCreatesTheMissingFolderPrivately)
{
    TempDir dir;
    // Neither "data" nor "stridelog" exists yet, so more than one level has to be created.
    const QString folder = dir.file(QStringLiteral("data/stridelog"));
    const WidgetSnapshotWriter writer(folder, StoreNaming::release());
    EXPECT_EQ(writer.url(), folder + QStringLiteral("/widget-snapshot.json"));
    writer.write(WidgetSnapshot::sample());
    EXPECT_TRUE(readBytes(writer.url()) == WidgetSnapshot::sample().encoded());
    // File and folder are open to their owner alone.
    EXPECT_EQ(fileMode(writer.url()), 0600u);
    EXPECT_EQ(fileMode(folder), 0700u);
    EXPECT_EQ(entries(folder), QStringList { QStringLiteral("widget-snapshot.json") }) << "no temporary file stays";
}

TEST(WidgetSnapshotWriterTest, SecondWriteReplacesTheFirst)
{
    TempDir dir;
    const WidgetSnapshotWriter writer(dir.path(), StoreNaming::release());
    writer.write(snapshotWithRate(1.5));
    writer.write(snapshotWithRate(2.5));
    EXPECT_TRUE(readBytes(writer.url()) == snapshotWithRate(2.5).encoded());
}

TEST(WidgetSnapshotWriterTest, DevelopmentBuildWritesItsOwnFile)
{
    TempDir dir;
    // These bytes are no snapshot, so any write to the release file would show in the last check.
    writeBytes(dir.file(QStringLiteral("widget-snapshot.json")), "release");
    const WidgetSnapshotWriter writer(dir.path(), StoreNaming::debug());
    writer.write(WidgetSnapshot::sample());
    EXPECT_EQ(writer.url(), dir.file(QStringLiteral("widget-snapshot.dev.json")));
    EXPECT_TRUE(QFile::exists(writer.url()));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("widget-snapshot.json"))), QByteArray("release"));
}

TEST(WidgetSnapshotWriterTest, FailedEncodingLeavesThePreviousFile)
{
    TempDir dir;
    const WidgetSnapshotWriter writer(dir.path(), StoreNaming::release());
    writer.write(snapshotWithRate(1.5));
    const QByteArray before = readBytes(writer.url());
    // JSON has no form for NaN, so encoding throws. That has to happen before the file on disk is
    // touched, or the earlier snapshot would be lost.
    EXPECT_ANY_THROW(writer.write(snapshotWithRate(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(readBytes(writer.url()) == before);
}

TEST(WidgetSnapshotWriterTest, FailedReplaceLeavesNoTemporaryFile)
{
    TempDir dir;
    // A folder in the file's place cannot be replaced by a file.
    QDir(dir.path()).mkpath(QStringLiteral("widget-snapshot.json/inside"));
    const WidgetSnapshotWriter writer(dir.path(), StoreNaming::release());
    // The failure comes when the new file is moved into place, so the temporary file must be
    // removed before the error leaves write.
    EXPECT_THROW(writer.write(WidgetSnapshot::sample()), FileSystemError);
    EXPECT_TRUE(QFileInfo(writer.url()).isDir());
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(WidgetSnapshotWriterTest, FolderThatCannotBeCreatedFailsBeforeWriting)
{
    TempDir dir;
    // A regular file stands where a parent folder is needed, so "inner" cannot be created below
    // it.
    writeBytes(dir.file(QStringLiteral("Stridelog")), "a file");
    const WidgetSnapshotWriter writer(dir.file(QStringLiteral("Stridelog/inner")), StoreNaming::release());
    EXPECT_THROW(writer.write(WidgetSnapshot::sample()), FileSystemError);
}

TEST(WidgetSnapshotWriterTest, AtomicWriteReplacesASymlinkInsteadOfFollowingIt)
{
    TempDir dir;
    const QString victim = dir.file(QStringLiteral("victim"));
    writeBytes(victim, "keep");
    const QString target = dir.file(QStringLiteral("widget-snapshot.json"));
    // Writing through the link would overwrite the victim. Replacing the directory entry removes
    // the link itself and leaves its target alone, as the two checks below require.
    ASSERT_TRUE(QFile::link(victim, target));
    WidgetSnapshotWriter(dir.path(), StoreNaming::release()).write(WidgetSnapshot::sample());
    EXPECT_EQ(readBytes(victim), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
}
