// The one resolver of the program's places: the XDG base folders with their
// defaults, and private folders that never widen nor narrow what is shared.
#include "Platform/Places.h"

#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace stridelog;

namespace {

// Reads the permission bits of the entry itself: lstat does not follow a symbolic link. The mask
// keeps the sticky bit along with the nine usual ones, and 0 is returned if the entry cannot be
// read.
unsigned folderMode(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

// Sets the variables of one case and puts the old values back.
class XdgVariables {
public:
    XdgVariables()
    {
        // Values are stored in the order of `kNames`, and the destructor matches them by index.
        // Unset variables are stored as null arrays.
        for (const char* name : kNames)
            saved_.append(qgetenv(name));
    }
    ~XdgVariables()
    {
        for (qsizetype index = 0; index < saved_.size(); ++index) {
            // A variable that was unset has to be removed again, as setting it to an empty string
            // would leave it present.
            if (saved_[index].isNull())
                qunsetenv(kNames[index]);
            else
                qputenv(kNames[index], saved_[index]);
        }
    }

    // TMPDIR is not among these, so the tests that change it save and restore it themselves.
    static constexpr const char* kNames[] = { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
        "XDG_STATE_HOME", "XDG_RUNTIME_DIR" };

private:
    QList<QByteArray> saved_;
};

struct BaseCase {
    const char* name;
    // An empty string in these three columns sets the variable to nothing, which has to count the
    // same as leaving it unset.
    const char* data;
    const char* config;
    const char* runtime;
    QString expectedData;
    QString expectedConfig;
    // Empty when the runtime folder has to be the replacement, whose path is known only once the
    // test has its temporary folder.
    QString expectedRuntime;
};

class PlacesFromEnvironment : public ::testing::TestWithParam<BaseCase> { };

TEST_P(PlacesFromEnvironment, FollowTheVariablesOrTheirDefaults)
{
    // Needs a name and must come before the first qputenv: its constructor takes the old values
    // and its destructor restores them at the end of the test.
    const XdgVariables saved;
    qputenv("HOME", "/home/ann");
    qputenv("XDG_DATA_HOME", GetParam().data);
    qputenv("XDG_CONFIG_HOME", GetParam().config);
    // Left empty in every case, so the cache folder is expected at its default below HOME.
    qputenv("XDG_CACHE_HOME", "");
    qputenv("XDG_RUNTIME_DIR", GetParam().runtime);
    test::TempDir temporary;
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const Places places = Places::fromEnvironment();
    // All places are resolved by the call above, so TMPDIR can go back before the checks.
    qputenv("TMPDIR", savedTemporary);
    EXPECT_EQ(places.data, GetParam().expectedData);
    EXPECT_EQ(places.config, GetParam().expectedConfig);
    // No usable runtime folder: a private one of our own in the temporary folder.
    const QString runtime = GetParam().expectedRuntime.isEmpty()
        ? temporary.path() + QStringLiteral("/stridelog-runtime-%1/stridelog").arg(::getuid())
        : GetParam().expectedRuntime;
    // The user's id is part of the replacement's name, for example
    // stridelog-runtime-1000/stridelog for id 1000, which keeps two users of one temporary folder
    // apart.
    EXPECT_EQ(places.runtime, runtime);
    EXPECT_EQ(places.cache, QStringLiteral("/home/ann/.cache/stridelog"));
    EXPECT_EQ(places.settingsFile, GetParam().expectedConfig + QStringLiteral("/Stridelog.conf"));
    EXPECT_EQ(places.windowsFile, GetParam().expectedConfig + QStringLiteral("/Stridelog-windows.conf"));
    EXPECT_EQ(places.widgetPlacementsFile, GetParam().expectedConfig + QStringLiteral("/widget-placements.json"));
    EXPECT_EQ(places.supportKitFolder, GetParam().expectedData + QStringLiteral("/ORVCoreKit"));
}

// The trailing slash of "/srv/d/" must not be doubled in the result.
INSTANTIATE_TEST_SUITE_P(Table, PlacesFromEnvironment,
    ::testing::Values(
        BaseCase { "Unset", "", "", "", QStringLiteral("/home/ann/.local/share/stridelog"),
            QStringLiteral("/home/ann/.config/stridelog"), QString() },
        BaseCase { "Absolute", "/srv/d/", "/srv/c", "/run/user/1000", QStringLiteral("/srv/d/stridelog"),
            QStringLiteral("/srv/c/stridelog"), QStringLiteral("/run/user/1000/stridelog") },
        // Relative values are invalid by the XDG rules and ignored.
        BaseCase { "Relative", "d", "./c", "run", QStringLiteral("/home/ann/.local/share/stridelog"),
            QStringLiteral("/home/ann/.config/stridelog"), QString() }),
    [](const ::testing::TestParamInfo<BaseCase>& info) { return std::string(info.param.name); });

// The replacement runtime folder sits where others may write: it is used only
// when it is a folder of this user's that nobody else can enter.
struct ReplacementCase {
    const char* name;
    // Runs with the replacement path just before the resolver does, and puts there whatever the
    // case is about.
    std::function<void(const QString& path)> prepare;
    // Whether the resolver should return the path; if not, an empty string is expected.
    bool usable;
};

class RuntimeReplacement : public ::testing::TestWithParam<ReplacementCase> { };

TEST_P(RuntimeReplacement, IsCheckedBeforeUse)
{
    const XdgVariables saved;
    test::TempDir temporary;
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    qputenv("XDG_RUNTIME_DIR", "");
    // Asked for only after TMPDIR is set, because the path lies inside that folder.
    const QString path = xdg::runtimeReplacementPath();
    EXPECT_TRUE(path.startsWith(temporary.path()));
    GetParam().prepare(path);
    const QString found = xdg::runtimeDirOrReplacement();
    qputenv("TMPDIR", savedTemporary);
    EXPECT_EQ(found, GetParam().usable ? path : QString());
    if (GetParam().usable) {
        // For "Missing" this shows the folder was made private, and for "OursButOpen" that its
        // mode went from 0777 to 0700.
        EXPECT_EQ(folderMode(path), 0700u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RuntimeReplacement,
    ::testing::Values(ReplacementCase { "Missing", [](const QString&) {}, true },
        ReplacementCase { "OursButOpen",
            [](const QString& path) {
                // mkpath is subject to the umask, so the mode the case needs is set by a separate
                // chmod.
                QDir().mkpath(path);
                ::chmod(QFile::encodeName(path).constData(), 0777);
            },
            true },
        ReplacementCase { "ALinkSomeoneMade",
            [](const QString& path) {
                // The target is an ordinary folder of this user's, so the link itself is the only
                // reason left to refuse the path.
                const QString elsewhere = path + QStringLiteral("-target");
                QDir().mkpath(elsewhere);
                ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData());
            },
            false },
        ReplacementCase { "AFile",
            [](const QString& path) {
                // Opening for writing creates the file, and the destructor closes it.
                QFile file(path);
                file.open(QIODevice::WriteOnly);
            },
            false },
        ReplacementCase { "AnotherUsersFolder",
            [](const QString& path) {
                // The expected result depends on who runs the test: root hands the folder to id
                // 65534 and it must be refused, while for any other user it stays their own with
                // mode 0700 and is accepted.
                QDir().mkpath(path);
                ::chmod(QFile::encodeName(path).constData(), 0700);
                // Only root can give a folder away; other users find theirs given.
                if (::getuid() == 0)
                    (void)::chown(QFile::encodeName(path).constData(), 65534, 65534);
            },
            ::getuid() != 0 }),
    [](const ::testing::TestParamInfo<ReplacementCase>& info) { return std::string(info.param.name); });

TEST(PrivateFolder, MadePrivateWithItsParentsAndNeverAcrossASharedOne)
{
    test::TempDir temp;
    // None of the three levels exists yet, so the call must create them all, and the parents must
    // come out as private as the last one.
    const QString nested = temp.file(QStringLiteral("a/b/stridelog"));
    ASSERT_TRUE(makePrivateFolder(nested));
    EXPECT_EQ(folderMode(temp.file(QStringLiteral("a"))), 0700u);
    EXPECT_EQ(folderMode(nested), 0700u);

    // An existing folder of the user's is narrowed; a sticky one is not.
    const QString open = temp.file(QStringLiteral("open"));
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    ASSERT_TRUE(makePrivateFolder(open));
    EXPECT_EQ(folderMode(open), 0700u);
    const QString shared = temp.file(QStringLiteral("shared"));
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    // The call succeeds on a sticky folder but leaves its mode alone; narrowing a folder like /tmp
    // would shut out everyone else who uses it.
    ASSERT_TRUE(makePrivateFolder(shared));
    EXPECT_EQ(folderMode(shared), 01777u);

    // A file or a symbolic link at the place is no folder of ours.
    QFile file(temp.file(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(makePrivateFolder(temp.file(QStringLiteral("file"))));
    // A file in the middle of the path must fail as well, since nothing can be created below it.
    EXPECT_FALSE(makePrivateFolder(temp.file(QStringLiteral("file/below"))));
    const QString link = temp.file(QStringLiteral("link"));
    // The link points to the folder accepted above, so the refusal can only come from the link.
    ASSERT_EQ(::symlink(QFile::encodeName(open).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_FALSE(makePrivateFolder(link));
    // A relative path would depend on the current directory, so it is refused outright.
    EXPECT_FALSE(makePrivateFolder(QStringLiteral("relative/folder")));
}

} // namespace
