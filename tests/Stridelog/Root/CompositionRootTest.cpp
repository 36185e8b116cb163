// The composition root launched in the test process over a real SQLite file
// in a temporary data folder, with in-memory input sources: what the user's
// operations on the stored data do when the store or the folder fails them.
#include "RootLaunch.h"

#include "OdometerStore/StoreError.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace stridelog {
namespace {

class CompositionRootTest : public ::testing::Test, protected test::RootLaunch {
protected:
    void setSchemaVersion(int version) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataFolder + QStringLiteral("/store.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
        const std::string sql = "PRAGMA user_version = " + std::to_string(version);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    void markKeyboardCounting() const
    {
        settings->set(std::optional<Instant>(Instant(800000000.0)), SettingKeys::keyboardCountingSince);
    }
    bool keyboardCountingMarked() const { return settings->value(SettingKeys::keyboardCountingSince).has_value(); }
};

struct StoredDataOperation {
    const char* name;
    QCoro::Task<void> (AppEnvironment::*run)();
};

class StoredDataOperationTest : public CompositionRootTest,
                                public ::testing::WithParamInterface<StoredDataOperation> { };

// With the data folder removed under the running program, the operation
// must fail rather than report success over a file that no longer exists.
TEST_P(StoredDataOperationTest, ThrowsWhenTheDataFolderIsGone)
{
    std::unique_ptr<AppEnvironment> environment = launch();
    markKeyboardCounting();
    ASSERT_TRUE(QDir(dataFolder).removeRecursively());

    EXPECT_THROW(test::await((environment.get()->*GetParam().run)()), DataFolderMissingError);
    EXPECT_TRUE(keyboardCountingMarked());
}

// A store that refuses (read-only: written by a newer version) changes
// nothing else either.
TEST_P(StoredDataOperationTest, AStoreErrorChangesNothing)
{
    launch()->shutDown();
    setSchemaVersion(99);
    std::unique_ptr<AppEnvironment> environment = launch();
    markKeyboardCounting();
    const DayKey trackingSince = environment->trackingSince();

    try {
        test::await((environment.get()->*GetParam().run)());
        ADD_FAILURE() << "the read-only store accepted the change";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::readOnly);
    }
    EXPECT_TRUE(keyboardCountingMarked());
    EXPECT_EQ(environment->trackingSince(), trackingSince);
}

TEST_P(StoredDataOperationTest, SucceedsAndForgetsWhenKeyCountingStarted)
{
    std::unique_ptr<AppEnvironment> environment = launch();
    markKeyboardCounting();
    test::await((environment.get()->*GetParam().run)());
    EXPECT_FALSE(keyboardCountingMarked());
}

INSTANTIATE_TEST_SUITE_P(Operations, StoredDataOperationTest,
    ::testing::Values(StoredDataOperation { "EraseAll", &AppEnvironment::eraseAll },
        StoredDataOperation { "DeleteKeyboardCounts", &AppEnvironment::deleteKeyboardCounts }),
    [](const ::testing::TestParamInfo<StoredDataOperation>& info) { return std::string(info.param.name); });

// The newer-schema alert has no "shown" flag: it comes at every launch while
// the store stays read-only.
TEST_F(CompositionRootTest, NewerSchemaAlertComesAtEveryLaunch)
{
    launch()->shutDown();
    setSchemaVersion(99);
    const QString title = Localizer::defaults()(UIStrings::Errors::storeNewerTitle);
    launch()->shutDown();
    launch()->shutDown();
    EXPECT_EQ(alertTitles.count(title), 2);
}

} // namespace
} // namespace stridelog
