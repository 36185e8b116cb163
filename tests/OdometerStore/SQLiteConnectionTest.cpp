/*
 * Tests the SQLite wrapper on real files: opening modes, the statement cache, binding and reading
 * values, error codes, the statement log and the integrity check. Each test opens a connection on
 * a path in its own temporary folder, and those that need a file in a certain state make it with a
 * first connection that is closed before the second one opens. Expected failures go through
 * catchSQLite, which hands the thrown error back so that its code and message can be compared.
 * Several tests use the same SQL text twice on purpose, because the second use gets the cached
 * statement and would show any state left by the first.
 */
#include "OdometerStore/SQLiteConnection.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace stridelog;

namespace {

class SQLiteConnectionTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Names the file without making it; whether it comes into being depends on the flags of the
    // connection that opens it.
    QString dbPath() const { return dir.file(QStringLiteral("test.sqlite")); }
};

// Other exception types pass through to the test. When nothing is thrown the failure is recorded
// without stopping, and an error with code 0 is returned so that the caller's comparisons still
// have something to work on.
template <class F>
SQLiteError catchSQLite(F&& f)
{
    try {
        f();
    } catch (const SQLiteError& error) {
        return error;
    }
    ADD_FAILURE() << "no SQLiteError thrown";
    return SQLiteError(0, 0, QString());
}

} // namespace

TEST_F(SQLiteConnectionTest, OpeningInAMissingFolderFailsWithCantOpen)
{
    // The constructor itself throws, so there is no connection object to examine, just the error.
    const SQLiteError error = catchSQLite([&] {
        SQLiteConnection db(dir.file(QStringLiteral("missing/sub/test.sqlite")), false, true);
    });
    EXPECT_EQ(error.code, SQLITE_CANTOPEN);
    // The low byte of an extended SQLite code is the primary code, whatever detail the higher bits
    // add.
    EXPECT_EQ(error.extendedCode & 0xFF, SQLITE_CANTOPEN);
    EXPECT_EQ(error.message, QStringLiteral("unable to open database file"));
}

TEST_F(SQLiteConnectionTest, OpeningWithoutCreateNeedsAnExistingFile)
{
    // The second flag asks for a writable connection and the third for permission to create.
    // Without the third, the attempt must not leave an empty file behind either.
    EXPECT_THROW(SQLiteConnection(dbPath(), false, false), SQLiteError);
    EXPECT_FALSE(QFile::exists(dbPath()));
    { SQLiteConnection created(dbPath(), false, true); }
    SQLiteConnection db(dbPath(), false, false);
    EXPECT_TRUE(db.isOpen());
    EXPECT_FALSE(db.isReadOnly());
}

TEST_F(SQLiteConnectionTest, ReadOnlyConnectionRefusesWrites)
{
    {
        // The table has to exist before the read-only opening, or the INSERT would fail on an
        // unknown table and not on the write.
        SQLiteConnection db(dbPath(), false, true);
        db.execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    }
    SQLiteConnection db(dbPath(), true, false);
    EXPECT_TRUE(db.isReadOnly());
    const SQLiteError error = catchSQLite([&] { db.execute(QStringLiteral("INSERT INTO t VALUES (1)")); });
    EXPECT_EQ(error.code, SQLITE_READONLY);
}

TEST_F(SQLiteConnectionTest, ClosedConnectionAndItsStatementsFailAsMisuse)
{
    SQLiteConnection db(dbPath(), false, true);
    db.execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    // Holding the shared pointer keeps the Statement object alive past close(), while the SQLite
    // handle inside it is finalized by close().
    std::shared_ptr<Statement> kept = db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)"));
    db.close();
    db.close(); // harmless

    // 21 is SQLITE_MISUSE. The message tells the two cases apart: a closed connection for new
    // work, a finalized statement for one prepared earlier.
    EXPECT_EQ(catchSQLite([&] { db.execute(QStringLiteral("SELECT 1")); }),
        SQLiteError(21, 21, QStringLiteral("connection closed")));
    EXPECT_EQ(catchSQLite([&] { db.prepare(QStringLiteral("SELECT 1")); }),
        SQLiteError(21, 21, QStringLiteral("connection closed")));
    EXPECT_EQ(catchSQLite([&] { kept->run({ 1 }); }), SQLiteError(21, 21, QStringLiteral("statement finalized")));
    EXPECT_TRUE(kept->isFinalized());
}

// The cache goes by the exact text, so one extra space gives a different statement. All three
// pointers are held until the comparison, so an address cannot be used again in between.
TEST_F(SQLiteConnectionTest, SameTextGivesTheSameCachedStatement)
{
    SQLiteConnection db(dbPath(), false, true);
    auto a = db.prepare(QStringLiteral("SELECT 1"));
    auto b = db.prepare(QStringLiteral("SELECT 1"));
    auto c = db.prepare(QStringLiteral("SELECT  1"));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
}

TEST_F(SQLiteConnectionTest, PrepareFailureIsThrownAndNotCached)
{
    SQLiteConnection db(dbPath(), false, true);
    const SQLiteError error = catchSQLite([&] { db.prepare(QStringLiteral("SELEC nonsense")); });
    EXPECT_EQ(error.code, SQLITE_ERROR);
    EXPECT_TRUE(error.message.contains(QStringLiteral("syntax error")));
    // The connection must remain usable after a failed prepare.
    db.execute(QStringLiteral("CREATE TABLE later (a)"));
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT a FROM later")));
}

TEST_F(SQLiteConnectionTest, ValuesRoundTripThroughBinding)
{
    SQLiteConnection db(dbPath(), false, true);
    db.execute(QStringLiteral("CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, n)"));
    // The integer is -(2^53 + 1), which a double cannot hold: a detour through double would change
    // its last digit. The blob holds a zero byte, so its length of 3 is given explicitly and must
    // survive the round trip.
    db.prepare(QStringLiteral("INSERT INTO t VALUES (?1, ?2, ?3, ?4, ?5)"))
        ->run({ int64_t(-9007199254740993), 2.5, QStringLiteral("Größe “x”"), QByteArray("\x00\x01\xff", 3), nullptr });

    // Columns are counted from 0, while the parameters ?1 to ?5 are counted from 1. The checks
    // inside the row function run per row, so the size check below is needed to prove that they
    // ran.
    const auto rows = db.query(QStringLiteral("SELECT i, r, s, b, n, typeof(b) FROM t"), {}, [](Statement& row) {
        EXPECT_TRUE(row.isNull(4));
        EXPECT_EQ(row.blob(4), std::nullopt);
        EXPECT_EQ(row.text(5), QStringLiteral("blob"));
        return std::tuple(row.int64(0), row.real(1), row.text(2), row.blob(3));
    });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<0>(rows[0]), int64_t(-9007199254740993));
    EXPECT_EQ(std::get<1>(rows[0]), 2.5);
    EXPECT_EQ(std::get<2>(rows[0]), QStringLiteral("Größe “x”"));
    EXPECT_EQ(std::get<3>(rows[0]), QByteArray("\x00\x01\xff", 3));
}

// SQLite's blob binding stores NULL when it is given a null data pointer, whatever the length. An
// empty array must therefore arrive as a blob of length 0, which typeof and length confirm inside
// the database.
TEST_F(SQLiteConnectionTest, EmptyBlobIsStoredAsZeroLengthBlobNotNull)
{
    SQLiteConnection db(dbPath(), false, true);
    db.execute(QStringLiteral("CREATE TABLE t (b BLOB)"));
    db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)"))->run({ QByteArray() });
    const auto row = db.queryFirst(QStringLiteral("SELECT b, typeof(b), length(b) FROM t"), {},
        [](Statement& r) { return std::tuple(r.blob(0), r.text(1), r.int64(2)); });
    ASSERT_TRUE(row);
    ASSERT_TRUE(std::get<0>(*row).has_value());
    EXPECT_TRUE(std::get<0>(*row)->isEmpty());
    EXPECT_EQ(std::get<1>(*row), QStringLiteral("blob"));
    EXPECT_EQ(std::get<2>(*row), 0);
}

TEST_F(SQLiteConnectionTest, FailingBindLeavesNoBindingsForTheNextUse)
{
    SQLiteConnection db(dbPath(), false, true);
    db.execute(QStringLiteral("CREATE TABLE t (a, b)"));
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?1, ?2)");
    // A third value has no parameter: the bind of position 3 fails.
    const SQLiteError error = catchSQLite([&] { db.prepare(insert)->run({ 1, 2, 3 }); });
    // Positions 1 and 2 were already bound when position 3 failed, so the cached statement would
    // carry 1 and 2 into the next use unless the failure clears them.
    EXPECT_EQ(error.code, SQLITE_RANGE);
    // Binds the first parameter of the same cached statement. SQLite treats an unbound parameter
    // as NULL, so the row must be (7, NULL).
    db.prepare(insert)->run({ 7 });
    const auto row = db.queryFirst(QStringLiteral("SELECT a, b IS NULL FROM t"), {},
        [](Statement& r) { return std::pair(r.int64(0), r.int64(1)); });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->first, 7);
    EXPECT_EQ(row->second, 1) << "the 2 of the failed use must not stay bound";
}

TEST_F(SQLiteConnectionTest, QueryResetsAfterRowFunctionThrowsAndPassesItsErrorOn)
{
    SQLiteConnection db(dbPath(), false, true);
    db.execute(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2), (3)"));
    const QString select = QStringLiteral("SELECT a FROM t WHERE a >= ?1 ORDER BY a");
    struct Stop { };
    // The exception leaves the loop with the statement still on its first row. SQLite refuses to
    // bind to a statement in that state, so without a reset the next query with the same text
    // would fail.
    EXPECT_THROW(db.query(select, { 1 }, [](Statement&) -> int { throw Stop(); }), Stop);
    const auto all = db.query(select, { 2 }, [](Statement& r) { return r.int64(0); });
    EXPECT_EQ(all, (std::vector<int64_t> { 2, 3 }));
    EXPECT_EQ(db.queryFirst(select, { 9 }, [](Statement& r) { return r.int64(0); }), std::nullopt);
}

TEST_F(SQLiteConnectionTest, ScalarTextKeepsNoRowNullAndTextApart)
{
    SQLiteConnection db(dbPath(), false, true);
    db.execute(QStringLiteral("CREATE TABLE m (k TEXT, v TEXT); INSERT INTO m VALUES ('n', NULL), ('t', 'x')"));
    const QString select = QStringLiteral("SELECT v FROM m WHERE k = ?1");
    const SQLiteValue none[] = { QStringLiteral("absent") };
    const SQLiteValue null[] = { QStringLiteral("n") };
    const SQLiteValue text[] = { QStringLiteral("t") };
    EXPECT_EQ(db.scalarText(select, none), std::nullopt);
    // std::in_place builds an outer optional that holds an empty inner one. Passing std::nullopt
    // alone would make the outer one empty, which is the case of no row.
    EXPECT_EQ(db.scalarText(select, null), std::optional<std::optional<QString>>(std::in_place, std::nullopt));
    EXPECT_EQ(db.scalarText(select, text), std::optional<std::optional<QString>>(QStringLiteral("x")));
    EXPECT_EQ(db.scalarInt64(QStringLiteral("SELECT count(*) FROM m")), 2);
}

TEST_F(SQLiteConnectionTest, StatementLogRecordsWhatRuns)
{
    SQLiteConnection db(dbPath(), false, true);
    db.execute(QStringLiteral("CREATE TABLE t (a)"));
    // Recording starts with this assignment, so the CREATE TABLE above is not in the log.
    db.statementLog = QStringList();
    db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)"))->run({ 1 });
    db.query(QStringLiteral("SELECT a FROM t"), {}, [](Statement& r) { return r.int64(0); });
    db.execute(QStringLiteral("DELETE FROM t"));
    // The log keeps the text with its placeholder, not the bound value, and covers prepared
    // statements, queries and execute alike in the order they ran.
    EXPECT_EQ(*db.statementLog,
        (QStringList { QStringLiteral("INSERT INTO t VALUES (?1)"), QStringLiteral("SELECT a FROM t"),
            QStringLiteral("DELETE FROM t") }));
}

struct VersionCase {
    const char* name;
    const char* pragma; // what to write, or nullptr
    int64_t expected;
};

class UserVersionTest : public SQLiteConnectionTest, public ::testing::WithParamInterface<VersionCase> { };

TEST_P(UserVersionTest, ReadsTheStoredVersion)
{
    SQLiteConnection db(dbPath(), false, true);
    if (GetParam().pragma)
        db.execute(QString::fromLatin1(GetParam().pragma));
    EXPECT_EQ(db.userVersion(), GetParam().expected);
}

// The large case is the highest value of a signed 32-bit number, and the negative one shows that
// the sign is kept.
INSTANTIATE_TEST_SUITE_P(Versions, UserVersionTest,
    ::testing::Values(VersionCase { "NewEmptyDatabase", nullptr, 0 },
        VersionCase { "Three", "PRAGMA user_version = 3", 3 },
        VersionCase { "Negative", "PRAGMA user_version = -1", -1 },
        VersionCase { "Large", "PRAGMA user_version = 2147483647", 2147483647 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SQLiteConnectionTest, QuickCheckPassesOnAGoodFileAndThrowsNotADatabaseOnGarbage)
{
    {
        SQLiteConnection db(dbPath(), false, true);
        db.execute(QStringLiteral("CREATE TABLE t (a)"));
        EXPECT_TRUE(db.quickCheck());
    }
    QFile garbage(dir.file(QStringLiteral("garbage.sqlite")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 8192 bytes without the SQLite file header.
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    // Opening succeeds, because SQLite does not read the file until the first statement needs it.
    // The error therefore comes from quickCheck below.
    SQLiteConnection db(garbage.fileName(), false, false);
    const SQLiteError error = catchSQLite([&] { db.quickCheck(); });
    EXPECT_EQ(error.code, SQLITE_NOTADB);
    EXPECT_TRUE(error.isCorruption());
    // A file that is no database ends the check with an error, so there are no result rows to
    // report as messages.
    EXPECT_TRUE(db.integrityCheckMessages().isEmpty());
}

TEST(SQLiteErrorTest, DescriptionNamesBothCodesAndTheMessage)
{
    // 517 is 5 + 2 * 256, so its primary code is 5, a busy database and not a damaged one.
    const SQLiteError error(5, 517, QString::fromUtf8(sqlite3_errstr(517)));
    EXPECT_EQ(error.description(), QStringLiteral("SQLite error 5 (517): ") + QString::fromUtf8(sqlite3_errstr(517)));
    EXPECT_FALSE(error.isCorruption());
    // fromResult gets the extended code alone and derives the primary one: 779 & 0xFF is 11,
    // SQLITE_CORRUPT.
    EXPECT_TRUE(SQLiteError::fromResult(SQLITE_CORRUPT_INDEX, QString()).isCorruption());
    EXPECT_EQ(SQLiteError::fromResult(SQLITE_CORRUPT_INDEX, QString()).code, 11);
}
