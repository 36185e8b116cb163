// The settings file as the start finds it: what counts as unreadable (and
// goes aside under a name of its own, bytes intact), and the hand-edited
// files that are kept as they are.
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsFileCheck.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"

#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace stridelog {
namespace {

using Reason = SettingsSetAside::Reason;

const Instant kNow = Instant::fromUnix(1'800'000'000); // 2027-01-15T08:00:00Z
// The aside name is the file's own name plus the UTC time of kNow, with dashes where the colons
// would stand. It is spelled out by hand, so a change to kNow needs a change here too.
const QString kAside = QStringLiteral("Stridelog.conf.unreadable-2027-01-15T08-00-00");

// Makes 4096 bytes from a fixed seed, so each run tests the same content. The unsigned state wraps
// modulo 2^32, which is well defined.
QByteArray binaryJunk()
{
    QByteArray bytes;
    uint32_t state = 12345;
    for (int index = 0; index < 4096; ++index) {
        state = state * 1664525u + 1013904223u;
        // The top eight bits are used because the low bits of such a generator are regular: with
        // an odd factor and an odd addend the lowest bit just alternates.
        bytes.append(char(state >> 24));
    }
    return bytes;
}

// What the file holds, by what a user or the disk may have left there.
struct ContentCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits or underscores.
    const char* name;
    QByteArray bytes;
    // No value means the content must be accepted as it is.
    std::optional<Reason> unreadable;
};

class SettingsFileContent : public ::testing::TestWithParam<ContentCase> { };

TEST_P(SettingsFileContent, IsReadOrSetAsideByWhatItHolds)
{
    // Both sides are optionals, so one comparison serves both halves of the table: no reason
    // matches only no reason, and a reason matches only the same reason.
    EXPECT_EQ(SettingsFileCheck::unreadableContent(GetParam().bytes), GetParam().unreadable);
}

// A prose line is tolerated beside a real key=value line, as in HandEdited, but a section followed
// by prose alone is notSettings. OtherEncoding holds a byte that is not valid UTF-8 and is still
// kept, so the text check cannot demand strict UTF-8. The Utf16 row passes its length, 14, because
// the literal contains zero bytes and a plain conversion would stop at the first.
INSTANTIATE_TEST_SUITE_P(Files, SettingsFileContent,
    ::testing::Values(
        // Kept: everything the settings reader takes, however it was edited.
        ContentCase { "Written", "[General]\nonboardingCompleted=true\nunits=metric\n", std::nullopt },
        ContentCase { "Empty", "", std::nullopt },
        ContentCase { "BlankLinesOnly", "\n\r\n  \n", std::nullopt },
        ContentCase { "OnlyASection", "[General]\n", std::nullopt },
        ContentCase { "HandEdited",
            "\xef\xbb\xbf# my settings\r\n; units changed by hand\r\n[General]\r\n  units = imperial  \r\n"
            "notes for me\r\n[Other]\r\nmine=1\r\n",
            std::nullopt },
        ContentCase { "WithoutSection", "onboardingCompleted=true\n", std::nullopt },
        ContentCase { "OtherEncoding", "[General]\n; r\xe9glages\nappLanguage=fr\n", std::nullopt },
        ContentCase { "TabsAndFormFeeds", "[General]\n\tunits=metric\f\n", std::nullopt },
        // Set aside.
        ContentCase { "BinaryJunk", binaryJunk(), Reason::notText },
        ContentCase { "SettingsThenZeros", QByteArray("[General]\nunits=metric\n") + QByteArray(64, '\0'), Reason::notText },
        ContentCase { "Utf16", QByteArray("\xff\xfe[\0G\0e\0n\0]\0\n\0", 14), Reason::notText },
        ContentCase { "TextWithoutSettings", "These are my notes.\nNothing else.\n", Reason::notSettings },
        ContentCase { "JsonInstead", "{\n  \"units\": \"metric\"\n}\n", Reason::notSettings },
        ContentCase { "SectionAndProse", "[General]\nthis is not a setting\n", Reason::notSettings }),
    [](const auto& info) { return std::string(info.param.name); });

// What stands at the settings file's place at the start.
enum class Thing { file, folder, pipe };
struct PlaceCase {
    const char* name;
    Thing thing;
    QByteArray bytes; // the file's, or one file inside the folder
    // No value means the file must stay in place. Such a row must use Thing::file, since the check
    // for it opens the path and reads it.
    std::optional<Reason> setAside;
};

class SettingsFilePlace : public ::testing::TestWithParam<PlaceCase> { };

// Puts the thing at the settings path, runs the check once and then goes one of two ways. With no
// expected reason the folder must still hold just the untouched file. Otherwise the path must be
// free, the whole thing must lie under the aside name, and a store must be able to start afresh at
// the path.
TEST_P(SettingsFilePlace, AnUnreadableOneGoesAsideWholeAndAReadableOneStays)
{
    const PlaceCase& c = GetParam();
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("Stridelog.conf"));
    switch (c.thing) {
    // The braces end the QFile's life before the check runs. Its destructor flushes and closes the
    // file, without which the bytes could still sit in a buffer.
    case Thing::file: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        break;
    }
    case Thing::folder: {
        ASSERT_TRUE(QDir().mkpath(path));
        // The file inside shows later that the folder was moved with its contents and not replaced
        // by an empty one.
        QFile inside(path + QStringLiteral("/inside"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write(c.bytes);
        break;
    }
    case Thing::pipe:
        // Opened for reading, it would wait for a writer for good.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }

    const std::optional<SettingsSetAside> found = SettingsFileCheck::setAsideUnreadable(path, kNow);
    if (!c.setAside) {
        EXPECT_FALSE(found.has_value());
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        // QDir::System makes the listing include pipes and other special files, so a stray one
        // beside the kept file would be noticed.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("Stridelog.conf") });
        return;
    }
    // An ASSERT, because the lines below dereference found.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->reason, *c.setAside);
    EXPECT_EQ(found->path, path);
    EXPECT_EQ(found->keptAs, folder.file(kAside));
    EXPECT_FALSE(QFileInfo::exists(path));
    const QFileInfo aside(found->keptAs);
    switch (c.thing) {
    case Thing::file: {
        QFile file(found->keptAs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        break;
    }
    case Thing::folder: {
        QFile inside(found->keptAs + QStringLiteral("/inside"));
        ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
        EXPECT_EQ(inside.readAll(), c.bytes);
        break;
    }
    case Thing::pipe: {
        struct stat info {};
        // lstat looks at the name without opening it. Opening the pipe to read its content, as the
        // other two cases do, would block.
        ASSERT_EQ(::lstat(QFile::encodeName(found->keptAs).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        break;
    }
    }
    // The store now starts from the defaults and writes a file of its own.
    UserDefaultsSettingsStore store = UserDefaultsSettingsStore::atFile(path);
    EXPECT_FALSE(store.value(SettingKeys::onboardingCompleted));
    store.set(true, SettingKeys::onboardingCompleted);
    EXPECT_TRUE(QFileInfo(path).isFile());
    // The file the store has just written must itself pass the check, or the next start would set
    // the user's new settings aside again.
    EXPECT_FALSE(SettingsFileCheck::setAsideUnreadable(path, kNow).has_value());
}

QByteArray overTheCap()
{
    QByteArray bytes("[General]\n");
    // The loop still runs at exactly maximumBytes, so the result is strictly above the cap, by one
    // line at most. The content is ordinary settings text, which leaves the size as the ground for
    // refusing it.
    while (bytes.size() <= SettingsFileCheck::maximumBytes)
        bytes += "padding=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n";
    return bytes;
}

// For the folder row, the bytes are those of the file inside it. The row names may repeat those of
// the content suite, because the fixture and the prefix differ.
INSTANTIATE_TEST_SUITE_P(Places, SettingsFilePlace,
    ::testing::Values(PlaceCase { "Junk", Thing::file, binaryJunk(), Reason::notText },
        PlaceCase { "Folder", Thing::folder, "mine", Reason::folder },
        PlaceCase { "Pipe", Thing::pipe, {}, Reason::notAFile },
        PlaceCase { "OverTheCap", Thing::file, overTheCap(), Reason::tooLarge },
        PlaceCase { "HandEdited", Thing::file, "# by hand\n[General]\nunits = imperial\nonboardingCompleted=true\n",
            std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// A file set aside earlier in the same second keeps its name and bytes.
TEST(SettingsFileCheck, AnEarlierUnreadableFileIsNeverOverwritten)
{
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("Stridelog.conf"));
    // kNow is the same in all three rounds, so each round asks for the same aside name. The first
    // gets it plain, the second gets -2 and the third -3.
    for (const QByteArray& bytes : { QByteArray("first\n"), QByteArray("second\n"), QByteArray("third\n") }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed by hand because file is still in scope when the check runs, and the bytes must be
        // on disk by then.
        file.close();
        ASSERT_TRUE(SettingsFileCheck::setAsideUnreadable(path, kNow).has_value());
    }
    const std::pair<QString, QByteArray> kept[] = { { kAside, "first\n" }, { kAside + QStringLiteral("-2"), "second\n" },
        { kAside + QStringLiteral("-3"), "third\n" } };
    for (const auto& [name, bytes] : kept) {
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), bytes);
    }
}

} // namespace
} // namespace stridelog

namespace stridelog {
namespace {

// The command that gives a settings file back, by who owns it and how its
// mode stands.
struct GiveBackCase {
    const char* name;
    bool folder;
    uid_t owner;
    // The full st_mode with its type bits: 0100600 is a regular file with mode 0600, 040700 a
    // folder with mode 0700.
    mode_t mode;
    const char* userName;
    const char* command;
};

class SettingsGiveBack : public ::testing::TestWithParam<GiveBackCase> { };

TEST_P(SettingsGiveBack, NamesTheCommandThatGivesItBack)
{
    const GiveBackCase& c = GetParam();
    const QString path = c.folder ? QStringLiteral("/home/dev/.config/stridelog")
                                  : QStringLiteral("/home/dev/.config/stridelog/Stridelog.conf");
    // 1000 is the id of the user who wants the file back. An owner other than that calls for
    // chown, missing owner bits call for chmod, and && joins the two. Owner 0 with mode 0100000
    // needs both; owner 1000 with the same mode needs the chmod alone. Owner and mode are
    // arguments, so root's files can be tried without being root.
    EXPECT_EQ(SettingsFileCheck::giveBackCommand(path, c.folder, c.owner, c.mode, 1000, QString::fromUtf8(c.userName)),
        QString::fromUtf8(c.command));
}

// The colon after the user name, with no group behind it, makes chown set that user's login group
// too. A folder is handed over with -R so its contents follow, and its chmod adds x, without which
// nothing inside could be reached.
INSTANTIATE_TEST_SUITE_P(Owners, SettingsGiveBack,
    ::testing::Values(
        GiveBackCase { "RootsFile", false, 0, 0100600, "dev",
            "sudo chown dev: '/home/dev/.config/stridelog/Stridelog.conf'" },
        GiveBackCase { "RootsFileShutToItsOwner", false, 0, 0100000, "dev",
            "sudo chown dev: '/home/dev/.config/stridelog/Stridelog.conf' && chmod u+rw "
            "'/home/dev/.config/stridelog/Stridelog.conf'" },
        GiveBackCase { "OwnFileShut", false, 1000, 0100000, "dev",
            "chmod u+rw '/home/dev/.config/stridelog/Stridelog.conf'" },
        GiveBackCase { "NoUserName", false, 0, 0100644, "", "sudo chown 1000: '/home/dev/.config/stridelog/Stridelog.conf'" },
        GiveBackCase { "RootsFolder", true, 0, 040700, "dev", "sudo chown -R dev: '/home/dev/.config/stridelog'" },
        GiveBackCase { "OwnFolderShut", true, 1000, 040000, "dev", "chmod u+rwx '/home/dev/.config/stridelog'" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsGiveBackQuoting, APathWithAQuoteStaysOneWordForTheShell)
{
    // Inside single quotes the shell knows no escape, so the quoted part is closed, an escaped
    // quote is added and a new quoted part is opened. The doubled backslash is one backslash in
    // the command. Owner and user are both 1000, so no chown is expected.
    EXPECT_EQ(SettingsFileCheck::giveBackCommand(QStringLiteral("/home/o'neil/Stridelog.conf"), false, 1000, 0100000, 1000,
                  QStringLiteral("oneil")),
        QStringLiteral("chmod u+rw '/home/o'\\''neil/Stridelog.conf'"));
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker text, so it cannot pass for one that is merely
    // empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // Drops the file type and keeps the permission bits. When stat fails the answer is 07777, a
    // mode no row uses for its folder, so the comparison fails instead of passing by chance.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(07777);
}

// A settings file this user may not read or not write (here the user's own,
// or its folder, with a mode that shuts the user out, as another user's
// does): it stays as it is, the run keeps its settings in memory (from the
// file when it could be read), and the notice can say how to give it back.
struct AccessCase {
    const char* name;
    std::optional<mode_t> fileMode; // none: no file
    mode_t folderMode;
    Reason reason;
    bool folderCommand; // the command names the folder, not the file
    // True where the modes still allow reading. The run must then see the file's own values, and
    // otherwise the defaults.
    bool readsTheFile;
};

class SettingsFileAccess : public ::testing::TestWithParam<AccessCase> { };

// The steps have a fixed order: write the file, shut it, run the check and the store, collect what
// they gave, open everything up, and only then assert. An ASSERT returns at once, so one placed
// before openUp would leave a shut folder behind.
TEST_P(SettingsFileAccess, StaysAsItIsAndTheRunKeepsItsSettingsInMemory)
{
    const AccessCase& c = GetParam();
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes every file";
    test::TempDir home;
    const QString folder = home.file(QStringLiteral("stridelog"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Stridelog.conf");
    const QByteArray bytes("[General]\nonboardingCompleted=true\nunits=imperial\n");
    if (c.fileMode) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.fileMode), 0);
    }
    // The folder is shut last. At mode 0 the chmod of the file inside could no longer reach it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
    // Undoes the modes in the opposite order: the folder first, so that the file's path can be
    // resolved again.
    const auto openUp = [&] {
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        if (c.fileMode)
            ::chmod(QFile::encodeName(path).constData(), 0600);
    };

    const std::optional<SettingsSetAside> found = SettingsFileCheck::setAsideUnreadable(path, kNow);
    std::optional<bool> onboarded;
    std::optional<Units> units;
    if (found) {
        // The answers of this run stick for the run, and nothing is written.
        UserDefaultsSettingsStore store = UserDefaultsSettingsStore::atFile(path);
        units = store.value(SettingKeys::units);
        onboarded = store.value(SettingKeys::onboardingCompleted);
        // The default here is true, so the second write leaves a value that neither the default
        // nor the file would give.
        store.set(true, SettingKeys::welcomeSoundOn);
        store.set(false, SettingKeys::welcomeSoundOn);
        store.set(true, SettingKeys::onboardingCompleted);
        EXPECT_TRUE(UserDefaultsSettingsStore::atFile(path).value(SettingKeys::onboardingCompleted));
        // A new store object on the same path sees false, so the values held in memory belong to
        // the path within the process and not to one store object.
        EXPECT_FALSE(UserDefaultsSettingsStore::atFile(path).value(SettingKeys::welcomeSoundOn));
    }
    // Taken before openUp, which sets the folder to 0700 whatever the check left.
    const mode_t folderModeAfter = modeOf(folder);
    openUp();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->reason, c.reason);
    EXPECT_EQ(found->path, path);
    // keptAs equal to path says that nothing was moved.
    EXPECT_EQ(found->keptAs, path);
    const QString target = c.folderCommand ? folder : path;
    EXPECT_EQ(found->giveBack,
        (c.folderCommand ? QStringLiteral("chmod u+rwx '") : QStringLiteral("chmod u+rw '")) + target + QLatin1Char('\''));
    EXPECT_EQ(onboarded, c.readsTheFile);
    EXPECT_EQ(units, c.readsTheFile ? std::optional<Units>(Units::imperial) : std::nullopt);
    EXPECT_EQ(folderModeAfter, c.folderMode);
    if (c.fileMode)
        EXPECT_EQ(bytesOf(path), bytes);
    else
        EXPECT_FALSE(QFileInfo::exists(path));
    // Hidden entries are listed as well, so a temporary or lock file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        c.fileMode ? QStringList { QStringLiteral("Stridelog.conf") } : QStringList {});
}

// In the folder rows the file's own mode is 0600, so the folder alone is the obstacle. A folder at
// 0500 can be searched and listed, and its file read, but no entry can be added or replaced in it,
// which is why FolderReadOnly still reads the file.
INSTANTIATE_TEST_SUITE_P(Modes, SettingsFileAccess,
    ::testing::Values(AccessCase { "FileShut", mode_t(0), 0700, Reason::noAccess, false, false },
        AccessCase { "FolderShut", mode_t(0600), 0, Reason::noAccess, true, false },
        AccessCase { "FileReadOnly", mode_t(0400), 0700, Reason::noWriteAccess, false, true },
        AccessCase { "FolderReadOnly", mode_t(0600), 0500, Reason::noWriteAccess, true, true },
        AccessCase { "NoFileInAReadOnlyFolder", std::nullopt, 0500, Reason::noWriteAccess, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
