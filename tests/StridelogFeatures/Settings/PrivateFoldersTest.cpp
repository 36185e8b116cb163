// The folders the settings make in a fresh home are the user's alone, every
// one of them and not only the last: the settings file's folder with the
// ~/.config above it, and the autostart folder, whatever the process's mask.
#include "StridelogFeatures/Settings/AutostartLoginItem.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"

#include "TestSupport/TempDir.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace stridelog;

namespace {

// One process mask to run the whole test under, with a name for the test's title.
struct MaskRow {
    const char* name;
    mode_t mask;
};

// GoogleTest finds this by its name and prints the row's name in failures instead of its raw
// bytes.
void PrintTo(const MaskRow& row, std::ostream* os) { *os << row.name; }

// The mask belongs to the whole process, so it is set before each test and restored afterwards;
// otherwise later tests would create files under it.
class PrivateFolders : public ::testing::TestWithParam<MaskRow> {
protected:
    void SetUp() override { previous_ = ::umask(GetParam().mask); }
    void TearDown() override { ::umask(previous_); }

    // Every path below `root`, with its mode.
    static std::vector<std::pair<QString, mode_t>> made(const QString& root)
    {
        std::vector<std::pair<QString, mode_t>> paths;
        // Hidden entries must be included, or the walk would miss .config and everything below it.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info {};
            // lstat looks at a link itself and not at its target, so the mode belongs to the
            // listed path.
            if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
                paths.emplace_back(path, info.st_mode);
        }
        return paths;
    }

private:
    mode_t previous_ = 022;
};

TEST_P(PrivateFolders, EveryFolderMadeIsTheUsersAloneAndEveryFileToo)
{
    test::TempDir home;
    // The program lies outside the folder examined later, so its own modes don't count.
    const QString program = home.file(QStringLiteral("bin/stridelog"));
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Named but not created, so every level below has to be made by the settings code.
    const QString fresh = home.file(QStringLiteral("home"));

    UserDefaultsSettingsStore settings
        = UserDefaultsSettingsStore::atFile(fresh + QStringLiteral("/.config/stridelog/Stridelog.conf"));
    settings.set(true, SettingKeys::hasLaunchedBefore);
    AutostartLoginItem autostart(fresh + QStringLiteral("/.config"), program);
    autostart.registerItem();
    // The autostart folder where its config home is missing too.
    AutostartLoginItem elsewhere(fresh + QStringLiteral("/other/config"), program);
    elsewhere.registerItem();

    const auto paths = made(fresh);
    // Guards against a loop over too few paths. Six folders and two autostart entries already make
    // eight, without counting the settings file.
    ASSERT_GE(paths.size(), 8u);
    // The walk lists only what lies below the root, so the root itself is checked separately.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << "the home the settings made";
    for (const auto& [path, mode] : paths) {
        SCOPED_TRACE(path.toStdString());
        // All twelve mode bits are compared, so a missing owner bit or a sticky bit fails as well
        // as access for others.
        EXPECT_EQ(mode & 07777, S_ISDIR(mode) ? 0700u : 0600u);
    }
}

// With mask 0 nothing is taken away, so the private modes must come from the code itself. With 022
// a folder made with default modes would end at 0755, and 077 shows that a strict mask leaves the
// result the same.
INSTANTIATE_TEST_SUITE_P(Masks, PrivateFolders,
    ::testing::Values(MaskRow { "none", 0 }, MaskRow { "usual", 022 }, MaskRow { "strict", 077 }),
    [](const ::testing::TestParamInfo<MaskRow>& info) { return std::string(info.param.name); });

} // namespace
