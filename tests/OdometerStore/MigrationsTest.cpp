/*
 * Runs the schema migrations on a real SQLite file in a temporary folder and checks which steps
 * were applied, which version number is stored and which tables are there afterwards. A test first
 * shapes the file on a connection that is closed again, through build or with its own SQL, then
 * reopens it and calls Migrations::run, which returns the numbers of the steps it applied. The
 * stored version decides the path: later steps for a known version, refusal for a newer one, and a
 * comparison of the schema when tables exist without a version. The text normalisation is tested
 * separately at the end, on plain strings.
 */
#include "OdometerStore/Migrations.h"

#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreError.h"
#include "OdometerStore/StoreSchema.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stridelog;

namespace {

// Sorted by name, so that the result can be compared with a literal list and with an earlier
// result of the same call.
QStringList tableNames(SQLiteConnection& db)
{
    const auto names = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), {},
        [](Statement& row) { return row.text(0); });
    return QStringList(names.begin(), names.end());
}

class MigrationsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Each call opens the same path and creates the file if it is absent, so a second connection
    // sees what an earlier one left behind.
    std::unique_ptr<SQLiteConnection> open()
    {
        return std::make_unique<SQLiteConnection>(dir.file(QStringLiteral("store.sqlite")), false, true);
    }
    // A file built by the steps up to `version`, with or without its version number.
    void build(int version, bool recordVersion)
    {
        auto db = open();
        // Calls the steps directly instead of through Migrations::run, so the starting file does
        // not depend on the function under test.
        for (const Migration& step : Migrations::all()) {
            if (step.version <= version)
                step.apply(*db);
        }
        if (recordVersion)
            db->execute(QStringLiteral("PRAGMA user_version = ") + QString::number(version));
    }
};

} // namespace

TEST_F(MigrationsTest, EmptyFileGetsEveryStep)
{
    auto db = open();
    EXPECT_EQ(Migrations::run(*db, 3), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(db->userVersion(), 3);
    EXPECT_EQ(tableNames(*db),
        (QStringList { QStringLiteral("badge_result"), QStringLiteral("challenge_result"), QStringLiteral("day_stat"),
            QStringLiteral("display"), QStringLiteral("heat_day"), QStringLiteral("hour_bucket"),
            QStringLiteral("key_hour"), QStringLiteral("meta") }));
    // Indexes that SQLite makes by itself for PRIMARY KEY and UNIQUE have a NULL sql column; the
    // filter leaves those with a CREATE INDEX text.
    const auto indexes = db->query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"), {},
        [](Statement& row) { return row.text(0); });
    EXPECT_EQ(indexes, (std::vector<QString> { QStringLiteral("hour_bucket_day"), QStringLiteral("key_hour_day") }));
}

TEST_F(MigrationsTest, VersionOneFileGetsTheLaterStepsOnly)
{
    build(1, true);
    auto db = open();
    EXPECT_EQ(Migrations::run(*db, 3), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(db->userVersion(), 3);
}

TEST_F(MigrationsTest, CurrentFileExecutesNothingButTheVersionRead)
{
    build(3, true);
    auto db = open();
    // The log is switched on after opening, so statements run while opening do not count against
    // the empty list expected below.
    db->statementLog = QStringList();
    EXPECT_TRUE(Migrations::run(*db, 3).empty());
    EXPECT_TRUE(db->statementLog->isEmpty());
}

TEST_F(MigrationsTest, NewerFileIsRefusedReadOnlyAndUntouched)
{
    { auto db = open(); db->execute(QStringLiteral("PRAGMA user_version = 4")); }
    // The block above has closed its connection, so the version is read back from the file here.
    auto db = open();
    db->statementLog = QStringList();
    try {
        Migrations::run(*db, 3);
        FAIL() << "expected readOnly";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::readOnly);
    }
    // Checked before tableNames, whose own query would be written to the log.
    EXPECT_TRUE(db->statementLog->isEmpty());
    EXPECT_TRUE(tableNames(*db).isEmpty());
}

// The last entry of applied is also the version expected in the file, so the list must not be
// empty.
struct TargetCase {
    const char* name;
    int target;
    std::vector<int> applied;
};

class MigrationTargetTest : public MigrationsTest, public ::testing::WithParamInterface<TargetCase> { };

// A target below the first step becomes 1 and one above the last becomes 3: target 0 applies step
// 1, target 9 applies 1, 2 and 3, and target 2 is used as it is.
TEST_P(MigrationTargetTest, TargetIsClampedToKnownVersions)
{
    auto db = open();
    EXPECT_EQ(Migrations::run(*db, GetParam().target), GetParam().applied);
    EXPECT_EQ(db->userVersion(), GetParam().applied.back());
}

INSTANTIATE_TEST_SUITE_P(Targets, MigrationTargetTest,
    ::testing::Values(TargetCase { "Zero", 0, { 1 } }, TargetCase { "Two", 2, { 1, 2 } },
        TargetCase { "Nine", 9, { 1, 2, 3 } }),
    [](const auto& info) { return std::string(info.param.name); });

// SQLite keeps user_version as a signed number, so -1 can really be stored. On an empty file it
// leads to the same full run as 0.
TEST_F(MigrationsTest, NegativeVersionCountsAsNone)
{
    { auto db = open(); db->execute(QStringLiteral("PRAGMA user_version = -1")); }
    auto db = open();
    EXPECT_EQ(Migrations::run(*db, 3), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(db->userVersion(), 3);
}

// With tables present but version 0, the schema is compared with what the steps produce. A match
// with steps 1 and 2 counts as version 2, so step 3 is the one left to run.
TEST_F(MigrationsTest, UnversionedFileOfStepsOneAndTwoIsAdoptedWithItsRowsAndThenUpgraded)
{
    {
        // Same definitions, other comments and indentation than the shipped scripts.
        auto db = open();
        // Changes whitespace and comments alone, so a comparison of the raw text would fail where
        // the normalised one matches.
        QString script = StoreSchema::version1() + StoreSchema::version2();
        script.replace(QStringLiteral("    "), QStringLiteral("\t  "));
        script.replace(QStringLiteral("-- "), QStringLiteral("-- note: "));
        db->execute(script);
        db->execute(QStringLiteral("INSERT INTO meta (key, value) VALUES ('tracking_since', '2025-01-02')"));
    }
    auto db = open();
    EXPECT_EQ(Migrations::run(*db, 3), (std::vector<int> { 3 }));
    EXPECT_EQ(db->userVersion(), 3);
    // The outer optional says whether a row was found, the inner one whether its value is not
    // NULL. Finding the row shows that the tables were kept and not built anew.
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT value FROM meta WHERE key = 'tracking_since'")),
        std::optional<std::optional<QString>>(QStringLiteral("2025-01-02")));
}

// Each case changes the step-1 schema in one way: either extra adds an object, or replaceColumn
// drops a NOT NULL. A null extra runs nothing.
struct ForeignSchemaCase {
    const char* name;
    const char* extra; // run after the step-1 script
    bool replaceColumn;
};

class UnrecognisedSchemaTest : public MigrationsTest, public ::testing::WithParamInterface<ForeignSchemaCase> { };

TEST_P(UnrecognisedSchemaTest, IsRefusedAndLeftUnchanged)
{
    {
        auto db = open();
        QString script = StoreSchema::version1();
        // Depends on the exact column text in the step-1 script. If that text changes, nothing is
        // replaced, the schema is recognised as version 1 and the expected exception does not
        // come.
        if (GetParam().replaceColumn)
            script.replace(QStringLiteral("name TEXT NOT NULL,"), QStringLiteral("name TEXT,"));
        db->execute(script);
        if (GetParam().extra)
            db->execute(QString::fromLatin1(GetParam().extra));
    }
    auto db = open();
    const auto before = tableNames(*db);
    EXPECT_THROW(Migrations::run(*db, 3), Migrations::AdoptionError);
    // The version must stay 0, or the next run would take the foreign schema for a known one.
    EXPECT_EQ(db->userVersion(), 0);
    EXPECT_EQ(tableNames(*db), before);
}

INSTANTIATE_TEST_SUITE_P(Shapes, UnrecognisedSchemaTest,
    ::testing::Values(ForeignSchemaCase { "ExtraTable", "CREATE TABLE notes (a TEXT)", false },
        ForeignSchemaCase { "ExtraIndex", "CREATE INDEX extra ON day_stat (longest_scroll_session_m)", false },
        ForeignSchemaCase { "ExtraView", "CREATE VIEW v AS SELECT 1", false },
        ForeignSchemaCase { "ExtraTrigger",
            "CREATE TRIGGER tr AFTER INSERT ON meta BEGIN SELECT 1; END", false },
        ForeignSchemaCase { "ChangedColumn", nullptr, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MigrationsTest, FailingStepRollsBackAndKeepsEarlierSteps)
{
    // Version 1 is recorded, so the table added below leads to an SQL error in step 2 and not to
    // an AdoptionError.
    build(1, true);
    {
        // A table in the way of step 2 makes its CREATE fail.
        auto db = open();
        db->execute(QStringLiteral("CREATE TABLE challenge_result (x)"));
    }
    auto db = open();
    EXPECT_THROW(Migrations::run(*db, 3), SQLiteError);
    // The version still names the last complete step, so a later run can start again at step 2.
    EXPECT_EQ(db->userVersion(), 1);
    EXPECT_TRUE(tableNames(*db).contains(QStringLiteral("hour_bucket")));
    EXPECT_FALSE(tableNames(*db).contains(QStringLiteral("badge_result")));
}

struct NormaliseCase {
    const char* name;
    const char* sql;
    const char* expected;
};

class NormalisedSQLTest : public ::testing::TestWithParam<NormaliseCase> { };

// Normalised text is what makes two schema scripts comparable: a comment and the space around it
// shrink to one space, so "a TEXT, -- the a" followed by a new line and "b" becomes "a TEXT, b".
TEST_P(NormalisedSQLTest, DropsCommentsAndCollapsesSpace)
{
    EXPECT_EQ(Migrations::normalisedSQL(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, NormalisedSQLTest,
    ::testing::Values(
        NormaliseCase { "FourLines", "CREATE TABLE t (\n  a TEXT, -- the a\n  b /* bee */ INT\n)",
            "CREATE TABLE t ( a TEXT, b INT )" },
        NormaliseCase { "DayStat",
            "CREATE TABLE day_stat (\n    local_day TEXT PRIMARY KEY,\n    longest_scroll_session_m REAL NOT NULL "
            "DEFAULT 0 -- metres\n) WITHOUT ROWID",
            "CREATE TABLE day_stat ( local_day TEXT PRIMARY KEY, longest_scroll_session_m REAL NOT NULL DEFAULT 0 ) "
            "WITHOUT ROWID" },
        NormaliseCase { "QuotedRunsKept", "x  '--  a'  \"b  /*\"  `c  d`  [e  f]", "x '--  a' \"b  /*\" `c  d` [e  f]" },
        NormaliseCase { "UnterminatedBlockComment", "a /* b", "a" },
        NormaliseCase { "UnicodeLineBreakEndsComment", "a -- c\u2028b", "a b" },
        NormaliseCase { "LeadingAndTrailingSpace", " \t a\r\n", "a" },
        NormaliseCase { "CaseKept", "Create  Table", "Create Table" }),
    [](const auto& info) { return std::string(info.param.name); });
