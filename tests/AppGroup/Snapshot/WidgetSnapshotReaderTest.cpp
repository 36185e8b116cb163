/*
 * Covers reading a widget snapshot from bytes and from a path, and how each failure is classed.
 * outcomeOf judges bytes alone, while outcomeAt also has to deal with absent, oversized, special
 * and forbidden files. Both give an Outcome whose kind tells a missing file, unreadable content, a
 * newer version and a decoded snapshot apart; read and readAt reduce this to an optional. The
 * tests that need files put them in a temporary directory of their own.
 */
#include "AppGroup/Snapshot/WidgetSnapshotReader.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace stridelog;
using Outcome = WidgetSnapshotReader::Outcome;
using Case = Outcome::Case;

namespace {

// Returns the path, so the open is checked with EXPECT: gtest's ASSERT macros work only in
// functions that return void. An existing file of the same name is replaced.
QString writeFile(const test::TempDir& dir, const QByteArray& bytes, const char* name = "widget-snapshot.json")
{
    const QString path = dir.file(QString::fromLatin1(name));
    // The destructor closes and so flushes the file on return; a reader given the path then finds
    // all the bytes.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

} // namespace

struct BytesCase {
    const char* name;
    const char* bytes;
    Case expected;
};

class ReaderOfBytes : public testing::TestWithParam<BytesCase> { };

TEST_P(ReaderOfBytes, Outcome)
{
    // Built from a C string, so a row's bytes end at the first NUL.
    const QByteArray bytes(GetParam().bytes);
    const Outcome outcome = WidgetSnapshotReader::outcomeOf(bytes);
    EXPECT_EQ(outcome.kind(), GetParam().expected);
    // The optional is filled for the snapshot kind alone: a newer version gives no value, just as
    // damaged bytes do.
    EXPECT_EQ(WidgetSnapshotReader::read(bytes).has_value(), GetParam().expected == Case::snapshot);
    EXPECT_EQ(outcome.snapshot().has_value(), GetParam().expected == Case::snapshot);
}

// Only a whole number above 1 counts as a newer version: 2, 3.0 and 1e30 do, while "2", 2.5 and
// true are passed over and the rest is decoded. Version 9 with wrongly typed fields is still
// newer, so the version decides before the other fields. The top level must be an object, but an
// empty one is enough, as absent or malformed fields do not make the document unreadable.
INSTANTIATE_TEST_SUITE_P(WidgetSnapshotReader, ReaderOfBytes,
    testing::Values(BytesCase { "empty", "", Case::unreadable }, BytesCase { "truncated", R"({"version":1,"units":"met)", Case::unreadable },
        BytesCase { "array", "[1,2]", Case::unreadable }, BytesCase { "scalar", "42", Case::unreadable },
        BytesCase { "notJson", "widget", Case::unreadable }, BytesCase { "invalidUtf8", "{\"language\":\"\xff\"}", Case::unreadable },
        BytesCase { "newer", R"({"version":2})", Case::newerVersion }, BytesCase { "newerWhateverElse", R"({"version":9,"units":7,"week":"x"})", Case::newerVersion },
        BytesCase { "newerAsWholeDouble", R"({"version":3.0})", Case::newerVersion },
        BytesCase { "newerHuge", R"({"version":1e30})", Case::newerVersion },
        BytesCase { "emptyObject", "{}", Case::snapshot }, BytesCase { "versionAsText", R"({"version":"2"})", Case::snapshot },
        BytesCase { "versionFraction", R"({"version":2.5})", Case::snapshot }, BytesCase { "versionBoolean", R"({"version":true})", Case::snapshot },
        BytesCase { "malformedPreview", R"({"mainDisplay":{"cells":[1,2,3]}})", Case::snapshot },
        BytesCase { "deeplyNested", "{\"x\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}", Case::snapshot }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetSnapshotReader, DecodedValues)
{
    const auto snapshot = WidgetSnapshotReader::read(QByteArray(R"({"version":"2","mainDisplay":{"cells":[]}})"));
    ASSERT_TRUE(snapshot.has_value());
    // The text "2" is not taken as a version, so the value is 1; a preview without cells is
    // dropped while the snapshot around it survives.
    EXPECT_EQ(snapshot->version, 1);
    EXPECT_FALSE(snapshot->mainDisplay.has_value());
    EXPECT_EQ(WidgetSnapshotReader::outcomeOf(WidgetSnapshot::sample().encoded()), Outcome::decoded(WidgetSnapshot::sample()));
}

TEST(WidgetSnapshotReader, FilesOnDisk)
{
    const test::TempDir dir;
    const QString good = writeFile(dir, WidgetSnapshot::sample().encoded());
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(good), Outcome::decoded(WidgetSnapshot::sample()));
    EXPECT_EQ(WidgetSnapshotReader::readAt(good), WidgetSnapshot::sample());

    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(dir.file(QStringLiteral("nothing.json"))).kind(), Case::missing);
    // A missing folder and an empty path count as a missing file, not as a read error.
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(dir.file(QStringLiteral("no-folder/widget-snapshot.json"))).kind(), Case::missing);
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(QString()).kind(), Case::missing);
    EXPECT_FALSE(WidgetSnapshotReader::readAt(dir.file(QStringLiteral("nothing.json"))).has_value());

    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(writeFile(dir, QByteArray(), "empty.json")).kind(), Case::unreadable);
    // Cutting after 500 bytes leaves the JSON unclosed. This needs an encoded sample longer than
    // that, because left() returns the whole array when it is shorter.
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(writeFile(dir, WidgetSnapshot::sample().encoded().left(500), "cut.json")).kind(), Case::unreadable);
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(writeFile(dir, R"({"version":2})", "newer.json")).kind(), Case::newerVersion);
    EXPECT_FALSE(WidgetSnapshotReader::readAt(dir.file(QStringLiteral("newer.json"))).has_value());
}

TEST(WidgetSnapshotReader, OnlyRegularFilesAreRead)
{
    const test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.json")));
    // Something does exist at this path, so the outcome is unreadable and not missing.
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(dir.file(QStringLiteral("folder.json"))).kind(), Case::unreadable);

    // A pipe in the file's place must not block the reader.
    const QString fifo = dir.file(QStringLiteral("pipe.json"));
    // Opening a pipe for reading normally waits for a writer, and this one has none; a plain open
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(fifo).kind(), Case::unreadable);

    // This device never reaches an end of file and reports a size of 0, so neither reading to the
    // end nor a size check alone would do.
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(QStringLiteral("/dev/zero")).kind(), Case::unreadable);

    // A link to a snapshot is followed; a dangling link is no file at all.
    const QString target = writeFile(dir, WidgetSnapshot::sample().encoded(), "target.json");
    ASSERT_TRUE(QFile::link(target, dir.file(QStringLiteral("link.json"))));
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(dir.file(QStringLiteral("link.json"))).kind(), Case::snapshot);
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("gone.json")), dir.file(QStringLiteral("dangling.json"))));
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(dir.file(QStringLiteral("dangling.json"))).kind(), Case::missing);
}

TEST(WidgetSnapshotReader, HugeFileIsNotRead)
{
    const test::TempDir dir;
    // A valid document padded past the cap.
    QByteArray bytes("{}");
    // Two bytes of "{}" plus the cap in spaces makes the file two bytes too long. JSON allows
    // trailing blanks, so only the size can be the reason for a refusal, and the limit applies to
    // files, not to bytes already in memory.
    bytes.append(QByteArray(WidgetSnapshotReader::maximumFileSize, ' '));
    EXPECT_EQ(WidgetSnapshotReader::outcomeOf(bytes).kind(), Case::snapshot) << "the bytes themselves are fine";
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(writeFile(dir, bytes, "huge.json")).kind(), Case::unreadable);
    // At the cap exactly it is still read.
    bytes.chop(2);
    // The two bytes cut off were spaces, so "{}" is still whole and the size equals the cap, which
    // is itself allowed.
    ASSERT_EQ(bytes.size(), WidgetSnapshotReader::maximumFileSize);
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(writeFile(dir, bytes, "full.json")).kind(), Case::snapshot);
}

TEST(WidgetSnapshotReader, UnreadableFileIsNotMissing)
{
    // Root can open a file whatever its mode, so the outcome expected below would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const test::TempDir dir;
    const QString path = writeFile(dir, WidgetSnapshot::sample().encoded());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    EXPECT_EQ(WidgetSnapshotReader::outcomeAt(path).kind(), Case::unreadable);
}
