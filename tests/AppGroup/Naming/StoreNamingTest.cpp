/*
 * Checks the names of the store's files in both directions: built from a day or a stamp, and read
 * back into that day or stamp. Release and debug namings differ by ".dev" in the stem, and each
 * must refuse the other's backup names, so that two builds with files in one folder do not take
 * each other's for their own. The UTC test covers the step before, from an instant to the stamp
 * text.
 */
#include "AppGroup/Naming/StoreNaming.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

TEST(StoreNamingTest, ReleaseAndDevelopmentNames)
{
    const StoreNaming& release = StoreNaming::release();
    EXPECT_EQ(release.databaseFileName(), QStringLiteral("store.sqlite"));
    EXPECT_EQ(release.walFileName(), QStringLiteral("store.sqlite-wal"));
    EXPECT_EQ(release.shmFileName(), QStringLiteral("store.sqlite-shm"));
    EXPECT_EQ(release.lockFileName(), QStringLiteral("store.sqlite.lock"));
    // The parsed day is dereferenced unchecked, which holds only because the literal is a
    // well-formed date.
    EXPECT_EQ(release.backupFileName(*DayKey::fromString(u"2025-03-14")), QStringLiteral("store-2025-03-14.sqlite"));
    EXPECT_EQ(release.quarantineFileName(u"2025-03-14T08-05-09"),
        QStringLiteral("store.sqlite.corrupt-2025-03-14T08-05-09"));
    EXPECT_EQ(release.widgetSnapshotFileName(), QStringLiteral("widget-snapshot.json"));
    EXPECT_EQ(StoreNaming::exportFileName(u"2025-03-14"), QStringLiteral("Stridelog-2025-03-14.csv"));
    EXPECT_EQ(StoreNaming::backupsFolder(), QStringLiteral("Backups"));
    EXPECT_EQ(StoreNaming::exportFolder(), QStringLiteral("Export"));

    const StoreNaming& debug = StoreNaming::debug();
    EXPECT_EQ(debug.databaseFileName(), QStringLiteral("store.dev.sqlite"));
    EXPECT_EQ(debug.lockFileName(), QStringLiteral("store.dev.sqlite.lock"));
    // ".dev" stands before the day, not before ".sqlite", so the text in front of the date already
    // tells a debug backup from a release one.
    EXPECT_EQ(debug.backupFileName(*DayKey::fromString(u"2025-03-14")), QStringLiteral("store.dev-2025-03-14.sqlite"));
    EXPECT_EQ(debug.widgetSnapshotFileName(), QStringLiteral("widget-snapshot.dev.json"));

    // An identifier ending in ".dev.widgets" must lead to the same naming as the debug build
    // itself, or the two would look for differently named files.
    EXPECT_EQ(StoreNaming::forBundleIdentifier(u"com.orvoworks.stridelog.dev.widgets"), debug);
    EXPECT_EQ(StoreNaming::forBundleIdentifier(u"com.orvoworks.stridelog"), release);
}

struct BackupNameCase {
    const char* name;
    bool debug;
    const char* fileName;
    const char* day; // nullptr: rejected
};

class BackupDayTest : public ::testing::TestWithParam<BackupNameCase> { };

// The whole name has to match, not just contain a date. "store-2025-3-14.sqlite" is refused for
// its one-digit month, and the ".tmp" name because an unfinished copy must not count as a backup.
TEST_P(BackupDayTest, ReadsTheDayOnlyFromItsOwnBackupNames)
{
    const StoreNaming& naming = GetParam().debug ? StoreNaming::debug() : StoreNaming::release();
    const auto day = naming.backupDay(QString::fromLatin1(GetParam().fileName));
    if (GetParam().day) {
        // Ends the test here when there is no day, since the next line dereferences it.
        ASSERT_TRUE(day);
        EXPECT_EQ(day->string(), QString::fromLatin1(GetParam().day));
    } else {
        EXPECT_FALSE(day);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BackupDayTest,
    ::testing::Values(BackupNameCase { "Release", false, "store-2025-03-14.sqlite", "2025-03-14" },
        BackupNameCase { "DevelopmentNameInRelease", false, "store.dev-2025-03-14.sqlite", nullptr },
        BackupNameCase { "ShortMonth", false, "store-2025-3-14.sqlite", nullptr },
        BackupNameCase { "Temporary", false, "store-2025-03-14.sqlite.tmp", nullptr },
        BackupNameCase { "Database", false, "store.sqlite", nullptr },
        BackupNameCase { "Development", true, "store.dev-2025-03-14.sqlite", "2025-03-14" },
        BackupNameCase { "ReleaseNameInDevelopment", true, "store-2025-03-14.sqlite", nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

// The "-wal" and "-shm" endings are cut from the stamp, so a quarantined database and its two
// companions give the same text and can be matched. A name with nothing after "corrupt-" gives no
// stamp rather than an empty one.
TEST(StoreNamingTest, QuarantineStampOfTheFileAndItsCompanions)
{
    const StoreNaming& naming = StoreNaming::release();
    for (const char* name : { "store.sqlite.corrupt-2025-03-14T08-05-09", "store.sqlite.corrupt-2025-03-14T08-05-09-wal",
             "store.sqlite.corrupt-2025-03-14T08-05-09-shm" })
        EXPECT_EQ(naming.quarantineStamp(QString::fromLatin1(name)), QStringLiteral("2025-03-14T08-05-09")) << name;
    EXPECT_EQ(naming.quarantineStamp(u"store.sqlite.corrupt-"), std::nullopt);
    EXPECT_EQ(naming.quarantineStamp(u"store.dev.sqlite.corrupt-2025-03-14T08-05-09"), std::nullopt);
}

TEST(StoreNamingTest, QuarantineStampIsInUtc)
{
    // 2025-03-14T23:59:59+09:00 is 14:59:59 UTC.
    const Instant instant = Instant::fromUnix(1741964399.75);
    // The fraction is dropped, not rounded: 14:59:59.75 stays 14-59-59. Hyphens take the place of
    // the colons in the time.
    EXPECT_EQ(StoreNaming::quarantineStamp(instant), QStringLiteral("2025-03-14T14-59-59"));
    EXPECT_EQ(StoreNaming::quarantineStamp(Instant::fromUnix(1741939509)), QStringLiteral("2025-03-14T08-05-09"));
}
