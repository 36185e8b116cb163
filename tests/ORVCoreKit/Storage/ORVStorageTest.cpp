/*
 * Exercises ORVStorage on real folders below a temporary directory: permission bits, JSON
 * documents, identifier files, the lock, and the root path each location resolves to. The main
 * fixture builds its storage on a root that does not exist yet, so the first call that needs the
 * folder has to create it. Tests plant and inspect bytes through writeRaw and readRaw, which go
 * around the storage's own reading and writing. The umask, the two XDG variables and the main
 * bundle belong to the whole process, so a test that changes them puts them back. The last two
 * tests run two child processes on one shared root.
 */
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "ORVCoreKit/Core/ORVBundle.h"

#include "KitTestSupport.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orv;
using stridelog::test::TempDir;

namespace {

class ORVStorageTest : public ::testing::Test {
protected:
    // The order of these members matters: rootPath is built from temp and storage from rootPath.
    // Destruction runs the other way, so the folder outlives the storage that uses it.
    TempDir temp;
    QString rootPath = temp.file(QStringLiteral("root"));
    ORVStorage storage { ORVStorageLocation::custom(rootPath) };

    // The root is prepared first because QFile creates no missing folders, so name has to lie
    // directly in the root. A failed ASSERT leaves only this helper, and the calling test runs on.
    // The bytes are flushed when f is destroyed at the end.
    void writeRaw(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(storage.prepareRoot());
        QFile f(storage.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives empty bytes, the same answer as an empty file.
    QByteArray readRaw(const QString& name)
    {
        QFile f(storage.path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ORVStorageTest, PrepareRootCreatesOwnerOnlyFoldersAndLeavesExistingOnes)
{
    EXPECT_TRUE(storage.prepareRoot());
    EXPECT_EQ(test::permissions(rootPath), 0700);
    // The temporary folder existed already and keeps its permissions.
    EXPECT_EQ(test::permissions(temp.path()), 0700);
    // The root is opened to its group by hand, 0700 plus 0050. The second prepareRoot must report
    // success and leave the 0750 alone instead of narrowing it again.
    QFile::setPermissions(rootPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_TRUE(storage.prepareRoot());
    EXPECT_EQ(test::permissions(rootPath), 0750);
}

TEST_F(ORVStorageTest, PrepareRootFailsQuietlyWhenTheFolderCannotBeMade)
{
    // The blocker is a regular file, so no folder can be made beneath it. Unlike a folder without
    // write permission, this also stops a test run by the superuser.
    writeRaw(QStringLiteral("blocker"), "x");
    ORVStorage blocked(ORVStorageLocation::custom(rootPath + QStringLiteral("/blocker/inner")));
    EXPECT_FALSE(blocked.prepareRoot());
    // Writes under it fail silently.
    blocked.write(nlohmann::json(1), QStringLiteral("a.json"));
    EXPECT_FALSE(blocked.readJSON(QStringLiteral("a.json")).has_value());
}

TEST_F(ORVStorageTest, WriteTwoFoldersDeepCreatesPrivateFoldersAndFile)
{
    // Neither the root nor One nor Two exists here, so this single write has to create three
    // folders besides the document.
    storage.write(nlohmann::json { { "b", 1 }, { "a", "x/y" } }, QStringLiteral("One/Two/doc.json"));
    EXPECT_EQ(test::permissions(rootPath), 0700);
    EXPECT_EQ(test::permissions(rootPath + QStringLiteral("/One")), 0700);
    EXPECT_EQ(test::permissions(rootPath + QStringLiteral("/One/Two")), 0700);
    EXPECT_EQ(test::permissions(rootPath + QStringLiteral("/One/Two/doc.json")), 0600);
    // The comparison is by exact bytes: keys come out sorted though b was given first, no spaces
    // are added, and the slash is not escaped.
    EXPECT_EQ(readRaw(QStringLiteral("One/Two/doc.json")), QByteArray(R"({"a":"x/y","b":1})"));
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(rootPath + QStringLiteral("/One/Two")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ORVStorageTest, ReplacingAFileKeepsItPrivate)
{
    writeRaw(QStringLiteral("doc.json"), "old");
    // The old file is made readable for others, mode 0604. A write that carried the old mode over
    // to the new content would fail the 0600 check below.
    QFile::setPermissions(storage.path(QStringLiteral("doc.json")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    storage.write(nlohmann::json(2), QStringLiteral("doc.json"));
    EXPECT_EQ(readRaw(QStringLiteral("doc.json")), QByteArray("2"));
    EXPECT_EQ(test::permissions(storage.path(QStringLiteral("doc.json"))), 0600);
}

TEST_F(ORVStorageTest, ReadGivesNothingForMissingOrMalformedFiles)
{
    EXPECT_FALSE(storage.readJSON(QStringLiteral("missing.json")).has_value());
    // Malformed text gives the same empty result as a missing file, so a caller cannot tell the
    // two apart and sees no exception.
    writeRaw(QStringLiteral("bad.json"), "{not json");
    EXPECT_FALSE(storage.readJSON(QStringLiteral("bad.json")).has_value());
    storage.removeFile(QStringLiteral("missing.json")); // no failure
}

TEST_F(ORVStorageTest, DirectoryCreatesPrivateFolder)
{
    // The call returns the full path and has already made the folder, with no prepareRoot before
    // it.
    const QString logs = storage.directory(QStringLiteral("Logs"));
    EXPECT_EQ(logs, rootPath + QStringLiteral("/Logs"));
    EXPECT_EQ(test::permissions(logs), 0700);
}

TEST_F(ORVStorageTest, IdentifierIsCreatedOnceAsLowerCaseUuidWithTheProcessPermissions)
{
    // Setting a mask is how the old one is read, so it is kept for the restore below. A new file
    // asks for 0666 at most: under 022 that leaves 0644, under 077 it leaves 0600. No assertion
    // stands between the changes, so a failed check cannot skip the restore.
    const mode_t before = ::umask(022);
    const QString id = storage.identifier(QStringLiteral("support-id"));
    const QString reset = storage.resetIdentifier(QStringLiteral("install-id"));
    ::umask(077);
    const QString narrow = storage.resetIdentifier(QStringLiteral("other-id"));
    ::umask(before);
    // parseIdentifier serves as the format check here, since the value itself is new on each run.
    EXPECT_TRUE(ORVStorage::parseIdentifier(id.toUtf8()).has_value());
    EXPECT_EQ(id, id.toLower());
    EXPECT_EQ(readRaw(QStringLiteral("support-id")), id.toUtf8());
    // The file takes the process's mask; the root around it stays the
    // owner's alone.
    EXPECT_EQ(test::permissions(storage.path(QStringLiteral("support-id"))), 0644);
    EXPECT_EQ(test::permissions(storage.path(QStringLiteral("install-id"))), 0644);
    EXPECT_EQ(test::permissions(storage.path(QStringLiteral("other-id"))), 0600);
    // Mask 022 alone would have allowed 0755 for a folder; the root is narrower because the
    // storage asks for 0700 itself.
    EXPECT_EQ(test::permissions(rootPath), 0700);
    EXPECT_EQ(readRaw(QStringLiteral("install-id")), reset.toUtf8());
    EXPECT_EQ(readRaw(QStringLiteral("other-id")), narrow.toUtf8());
    // The second call answers from the cache without touching the disk.
    QFile::remove(storage.path(QStringLiteral("support-id")));
    // Had the call looked at the disk, it would have found no file, made a different identifier
    // and written it, failing both this check and the next.
    EXPECT_EQ(storage.identifier(QStringLiteral("support-id")), id);
    EXPECT_FALSE(QFile::exists(storage.path(QStringLiteral("support-id"))));
}

TEST_F(ORVStorageTest, IdentifierFileWithUpperCaseAndSpacesIsReadAsIsAndNotRewritten)
{
    const QByteArray content = "  0A1B2C3D-4E5F-6789-ABCD-EF0123456789 \n";
    writeRaw(QStringLiteral("install-id"), content);
    // The answer is trimmed and lowered in memory only. Both spaces, the newline and the capitals
    // must still be in the file afterwards.
    EXPECT_EQ(storage.identifier(QStringLiteral("install-id")), QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    EXPECT_EQ(readRaw(QStringLiteral("install-id")), content);
}

// One damaged file content. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct InvalidIdentifier {
    const char* name;
    const char* content;
};

// ORVStorageTest is a plain fixture without parameters, so WithParamInterface adds GetParam()
// while the storage and the raw helpers are inherited.
class InvalidIdentifierFile : public ORVStorageTest, public ::testing::WithParamInterface<InvalidIdentifier> { };

TEST_P(InvalidIdentifierFile, IsReplacedByIdentifierButIgnoredByExisting)
{
    writeRaw(QStringLiteral("support-id"), GetParam().content);
    // This must run before identifier(), which overwrites the bad content. existingIdentifier
    // gives nothing and, as the next check shows, leaves the file as it found it.
    EXPECT_FALSE(storage.existingIdentifier(QStringLiteral("support-id")).has_value());
    EXPECT_EQ(readRaw(QStringLiteral("support-id")), QByteArray(GetParam().content));
    const QString id = storage.identifier(QStringLiteral("support-id"));
    EXPECT_TRUE(ORVStorage::parseIdentifier(id.toUtf8()).has_value());
    EXPECT_EQ(readRaw(QStringLiteral("support-id")), id.toUtf8());
}

// Only the dashed form of 36 characters counts. The cases come close to it: the same digits
// without dashes, a valid value inside braces, and one with every dash in place whose last
// character is g.
INSTANTIATE_TEST_SUITE_P(Contents, InvalidIdentifierFile,
    ::testing::Values(InvalidIdentifier { "empty", "" }, InvalidIdentifier { "word", "hello" },
        InvalidIdentifier { "withoutDashes", "0a1b2c3d4e5f6789abcdef0123456789" },
        InvalidIdentifier { "inBraces", "{0a1b2c3d-4e5f-6789-abcd-ef0123456789}" },
        InvalidIdentifier { "nonHexDigit", "0a1b2c3d-4e5f-6789-abcd-ef012345678g" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVStorageTest, ResetIdentifierReplacesAndCachesTheValue)
{
    // This first call fills both the file and the cache, so the reset has an old value to replace
    // in each. Replacing only the file would make the next identifier() answer first again.
    const QString first = storage.identifier(QStringLiteral("install-id"));
    const QString second = storage.resetIdentifier(QStringLiteral("install-id"));
    EXPECT_NE(first, second);
    EXPECT_EQ(storage.identifier(QStringLiteral("install-id")), second);
    EXPECT_EQ(readRaw(QStringLiteral("install-id")), second.toUtf8());
}

TEST_F(ORVStorageTest, UnwritableRootStillAnswersAnIdentifier)
{
    writeRaw(QStringLiteral("blocker"), "x");
    // Nothing can be stored under this root, yet the caller still gets a well-formed identifier
    // instead of an empty text or an error.
    ORVStorage blocked(ORVStorageLocation::custom(rootPath + QStringLiteral("/blocker/inner")));
    const QString id = blocked.identifier(QStringLiteral("support-id"));
    EXPECT_TRUE(ORVStorage::parseIdentifier(id.toUtf8()).has_value());
}

TEST_F(ORVStorageTest, WithLockPassesTheBodysResultAndCreatesThePrivateLockFile)
{
    EXPECT_EQ(storage.withLock([] { return 42; }), 42);
    // The lock file is there only because withLock ran above, and it stays after the lock is
    // released.
    EXPECT_EQ(test::permissions(storage.lockPath()), 0600);
    // The int result is spelled out because a lambda that only throws would be deduced to return
    // void. The body's exception must reach the caller unchanged in type.
    EXPECT_THROW(storage.withLock([]() -> int { throw std::runtime_error("body"); }), std::runtime_error);
    // The lock was released after the throw: taking it again does not block.
    EXPECT_EQ(storage.withLock([] { return 1; }), 1);
}

// Points both XDG variables into a temporary folder, so the expected roots are known and do not
// depend on the user's environment. No storage object is needed because resolveRoot is static.
class ORVStorageRoots : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldData_ = qgetenv("XDG_DATA_HOME");
        oldState_ = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("data")).toUtf8());
        qputenv("XDG_STATE_HOME", temp.file(QStringLiteral("state")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", oldData_);
        qputenv("XDG_STATE_HOME", oldState_);
        // qgetenv gives empty bytes for an unset variable, and putting those back would leave it
        // defined but empty. Empty is therefore taken as unset.
        if (oldData_.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        if (oldState_.isEmpty())
            qunsetenv("XDG_STATE_HOME");
    }
    TempDir temp;
    QByteArray oldData_, oldState_;
};

TEST_F(ORVStorageRoots, ResolveEachLocation)
{
    // Logs go below the state folder, while the application's own data, checked next, goes below
    // the data folder.
    EXPECT_EQ(ORVStorage::resolveRoot(ORVStorageLocation::sharedLogs(QStringLiteral("Stridelog"))), temp.file(QStringLiteral("state/Stridelog")));
    // The group's container and the application's support folder are both
    // the application's data folder.
    EXPECT_EQ(ORVStorage::resolveRoot(ORVStorageLocation::appGroup(QStringLiteral("group.com.orvoworks.stridelog"))),
        temp.file(QStringLiteral("data/stridelog/ORVCoreKit")));
    EXPECT_EQ(ORVStorage::resolveRoot(ORVStorageLocation::custom(QStringLiteral("/some/where"))), QStringLiteral("/some/where"));
    // The main bundle is shared by the whole process, so a copy is kept for the last line. The
    // EXPECT checks between do not end the test, so that line is reached even when one fails.
    ORVBundle saved = ORVBundle::main();
    ORVBundle bundle = saved;
    bundle.identifier = QStringLiteral("com.orvoworks.stridelog");
    ORVBundle::setMain(bundle);
    EXPECT_EQ(ORVStorage::resolveRoot(ORVStorageLocation::applicationSupport()), temp.file(QStringLiteral("data/stridelog/ORVCoreKit")));
    // The path must be the same without an identifier, so a process lacking one still finds the
    // same data.
    bundle.identifier.reset();
    ORVBundle::setMain(bundle);
    EXPECT_EQ(ORVStorage::resolveRoot(ORVStorageLocation::applicationSupport()), temp.file(QStringLiteral("data/stridelog/ORVCoreKit")));
    ORVBundle::setMain(saved);
}

TEST_F(ORVStorageRoots, AppGroupThatIsNotAFolderNameLandsInTheTemporaryFolder)
{
    // The slash would turn one folder name into two levels, so the name is not used below the data
    // folder. The expected path is cleaned because the temporary path may carry a redundant
    // separator.
    const QString root = ORVStorage::resolveRoot(ORVStorageLocation::appGroup(QStringLiteral("a/b")));
    EXPECT_EQ(root, QDir::cleanPath(QDir::tempPath() + QStringLiteral("/a/b/ORVCoreKit")));
}

// Two processes sharing one root.

TEST(ORVStorageProcesses, IdentifiersCreatedAtOnceAgreeAcrossProcesses)
{
    TempDir temp;
    const QStringList outputs = test::runChildren(QStringLiteral("identifiers"), temp.path(), 2);
    // This has to be an ASSERT, since the lines below index both entries.
    ASSERT_EQ(outputs.size(), 2);
    // Two children that printed nothing would also agree, so equality alone would prove too
    // little.
    EXPECT_FALSE(outputs[0].isEmpty());
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(ORVStorageProcesses, LockedReadModifyWriteLosesNoUpdate)
{
    TempDir temp;
    test::runChildren(QStringLiteral("counter"), temp.path(), 2);
    ORVStorage storage(ORVStorageLocation::custom(temp.path()));
    const auto value = storage.readJSON(QStringLiteral("counter.json"));
    ASSERT_TRUE(value.has_value());
    // Two processes with a hundred updates each make 200. A single read and write that overlapped
    // another would leave 199 or less.
    EXPECT_EQ(value->get<int>(), 2 * 100);
}

} // namespace
