#pragma once
// A real store in a private temporary folder, with a fake clock in UTC, and
// small builders for the rows a delta carries.
#include "OdometerStore/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/StoreRows.h"
#include "TestSupport/TempDir.h"

#include "Platform/TimeZone.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace stridelog::test {

inline QString uuidDisplay() { return QStringLiteral("uuid:9F2C1A44-1E0B-4C7E-8E52-3E1D7B0C2A11"); }

class StoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FakeTime> clock = std::make_shared<FakeTime>(Instant::fromUnix(kBaseUnix), Duration());
    std::shared_ptr<DefaultFileSystem> fs = std::make_shared<DefaultFileSystem>();
    std::unique_ptr<OdometerStore> store;

    void SetUp() override { store = makeStore(); }

    std::unique_ptr<OdometerStore> makeStore(int target = 3, const QString& folder = QString())
    {
        OdometerStore::Configuration configuration;
        configuration.directory = folder.isEmpty() ? dir.path() : folder;
        configuration.naming = StoreNaming::release();
        configuration.fileSystem = fs;
        configuration.time = clock;
        configuration.calendar = utcCalendar();
        configuration.appVersion = QStringLiteral("1.0.0 (1)");
        configuration.targetSchemaVersion = target;
        return OdometerStore::create(std::move(configuration));
    }

    void apply(const StoreDelta& delta, ApplyReason reason = ApplyReason::periodic)
    {
        await(store->apply(delta, reason));
    }
    StoreHealth health() { return await(store->health()); }

    QString dbPath() const { return dir.file(QStringLiteral("store.sqlite")); }
    // A second, read-only connection on the file, as another reader would see it.
    std::unique_ptr<SQLiteConnection> reader() const
    {
        return std::make_unique<SQLiteConnection>(dbPath(), true, false);
    }
    int64_t count(const char* sql) const { return reader()->scalarInt64(QString::fromLatin1(sql)).value_or(-1); }
    double real(const char* sql) const
    {
        auto db = reader();
        return db->queryFirst(QString::fromLatin1(sql), {}, [](Statement& row) { return row.real(0); }).value_or(-1);
    }
    QString text(const char* sql) const
    {
        auto db = reader();
        return db->queryFirst(QString::fromLatin1(sql), {}, [](Statement& row) { return row.text(0); })
            .value_or(QString());
    }
};

} // namespace stridelog::test
