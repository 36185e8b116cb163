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

namespace stridelog {
namespace {

using Reason = SettingsSetAside::Reason;

const Instant kNow = Instant::fromUnix(1'800'000'000); // 2027-01-15T08:00:00Z
const QString kAside = QStringLiteral("Stridelog.conf.unreadable-2027-01-15T08-00-00");

QByteArray binaryJunk()
{
    QByteArray bytes;
    uint32_t state = 12345;
    for (int index = 0; index < 4096; ++index) {
        state = state * 1664525u + 1013904223u;
        bytes.append(char(state >> 24));
    }
    return bytes;
}

// What the file holds, by what a user or the disk may have left there.
struct ContentCase {
    const char* name;
    QByteArray bytes;
    std::optional<Reason> unreadable;
};

class SettingsFileContent : public ::testing::TestWithParam<ContentCase> { };

TEST_P(SettingsFileContent, IsReadOrSetAsideByWhatItHolds)
{
    EXPECT_EQ(SettingsFileCheck::unreadableContent(GetParam().bytes), GetParam().unreadable);
}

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
    std::optional<Reason> setAside;
};

class SettingsFilePlace : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(SettingsFilePlace, AnUnreadableOneGoesAsideWholeAndAReadableOneStays)
{
    const PlaceCase& c = GetParam();
    test::TempDir folder;
    const QString path = folder.file(QStringLiteral("Stridelog.conf"));
    switch (c.thing) {
    case Thing::file: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        break;
    }
    case Thing::folder: {
        ASSERT_TRUE(QDir().mkpath(path));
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
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("Stridelog.conf") });
        return;
    }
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
    EXPECT_FALSE(SettingsFileCheck::setAsideUnreadable(path, kNow).has_value());
}

QByteArray overTheCap()
{
    QByteArray bytes("[General]\n");
    while (bytes.size() <= SettingsFileCheck::maximumBytes)
        bytes += "padding=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n";
    return bytes;
}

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
    for (const QByteArray& bytes : { QByteArray("first\n"), QByteArray("second\n"), QByteArray("third\n") }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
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
