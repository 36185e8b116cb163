#pragma once
// A real store in a private temporary folder, with a fake clock in UTC, and
// small builders for the rows a delta carries.
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/StoreRows.h"
#include "TestSupport/TempDir.h"

#include "Platform/TimeZone.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QStringList>

#include <exception>
#include <mutex>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog::test {

inline QString uuidDisplay() { return QStringLiteral("uuid:9F2C1A44-1E0B-4C7E-8E52-3E1D7B0C2A11"); }

// A delta that carries only these hour buckets.
inline StoreDelta bucketsDelta(std::vector<HourBucket> buckets)
{
    StoreDelta delta;
    delta.buckets = std::move(buckets);
    return delta;
}

// The StoreError a call throws (a test failure when it throws none).
template <class F>
StoreError storeErrorOf(F&& f)
{
    try {
        f();
    } catch (const StoreError& error) {
        return error;
    }
    ADD_FAILURE() << "no StoreError";
    return StoreError(StoreError::Kind::closed);
}

// The store's log lines while it lives ("com.orvoworks.stridelog.store"),
// collected from any thread.
class StoreLogCapture {
public:
    StoreLogCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&StoreLogCapture::handle);
    }
    ~StoreLogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QStringList lines() const
    {
        std::lock_guard guard(mutex_);
        return lines_;
    }
    // Lines that start with the text.
    int count(const QString& start) const
    {
        int n = 0;
        for (const QString& line : lines())
            n += line.startsWith(start) ? 1 : 0;
        return n;
    }

private:
    static StoreLogCapture*& current()
    {
        static StoreLogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        StoreLogCapture* capture = current();
        if (!capture || !context.category || QByteArrayView(context.category) != "com.orvoworks.stridelog.store")
            return;
        std::lock_guard guard(capture->mutex_);
        capture->lines_.append(message);
    }

    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    QStringList lines_;
};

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
    // Writes rows behind the store's back, through a connection of its own and
    // past the schema's CHECK constraints, as a damaged or foreign file could
    // hold them.
    void plant(const QString& sql) const
    {
        SQLiteConnection writer(dbPath(), false, false);
        writer.execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        writer.execute(sql);
    }
    void plant(const char* sql) const { plant(QString::fromUtf8(sql)); }
    QString text(const char* sql) const
    {
        auto db = reader();
        return db->queryFirst(QString::fromLatin1(sql), {}, [](Statement& row) { return row.text(0); })
            .value_or(QString());
    }
};

} // namespace stridelog::test
