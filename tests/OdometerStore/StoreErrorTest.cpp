/*
 * Checks the text describeStoreError gives for several error types, and that StoreError equality
 * looks into the SQLite error it carries. The errors are built by hand; no store is opened.
 */
#include "OdometerStore/StoreError.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "AppGroup/Files/FileSystem.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace stridelog;

TEST(StoreErrorTest, PublicDescriptionsOfEveryKindOfError)
{
    const SQLiteError busy(5, 517, QStringLiteral("database is locked"));
    // The primary code comes first, the extended one in brackets: 517 is 2 * 256 + 5, so its low
    // byte repeats the 5.
    EXPECT_EQ(describeStoreError(busy), QStringLiteral("SQLite error 5 (517): database is locked"));
    // Wrapping must not alter the text or add a StoreError prefix.
    EXPECT_EQ(describeStoreError(StoreError(busy)), QStringLiteral("SQLite error 5 (517): database is locked"));
    EXPECT_EQ(describeStoreError(StoreError(StoreError::Kind::readOnly)), QStringLiteral("StoreError.readOnly"));
    EXPECT_EQ(describeStoreError(StoreError(StoreError::Kind::anotherInstance)),
        QStringLiteral("StoreError.anotherInstance"));
    EXPECT_EQ(describeStoreError(HeatGridCodecError::truncated()), QStringLiteral("HeatGridCodec.Error.truncated"));
    // A file error names its number, never the path (which may be personal).
    const FileSystemError file(ENOENT, QStringLiteral("removeItem"), QStringLiteral("/home/someone/secret"));
    // ENOENT is 2; the operation name is left out along with the path.
    EXPECT_EQ(describeStoreError(file), QStringLiteral("POSIX 2"));
    EXPECT_EQ(describeStoreError(std::make_exception_ptr(StoreError(StoreError::Kind::closed))),
        QStringLiteral("StoreError.closed"));
}

TEST(StoreErrorTest, EqualityComparesTheCaseAndTheCarriedError)
{
    const SQLiteError a(11, 11, QStringLiteral("malformed"));
    EXPECT_EQ(StoreError(a), StoreError(a));
    // Only the extended code differs (267 is 256 + 11), so comparing primary code and message
    // alone would fail here.
    EXPECT_NE(StoreError(a), StoreError(SQLiteError(11, 267, QStringLiteral("malformed"))));
    EXPECT_NE(StoreError(StoreError::Kind::closed), StoreError(StoreError::Kind::readOnly));
}
