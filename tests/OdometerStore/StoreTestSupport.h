#pragma once
// A real store in a private temporary folder, with a fake clock in UTC, and
// small builders for the rows a delta carries.
#include "OdometerStore/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "OdometerStore/SQLiteConnection.h"

#include "TestSupport/TempDir.h"

#include "Platform/TimeZone.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace stridelog::test {

// QCoro::waitFor loses an exception thrown by the task (its event loop then
// never ends): these run the task to its end and rethrow here instead.
struct Captured {
    std::exception_ptr failure; // a Task cannot hold a bare exception_ptr
};

inline QCoro::Task<Captured> captureFailure(QCoro::Task<void> task)
{
    Captured captured;
    try {
        co_await task;
    } catch (...) {
        captured.failure = std::current_exception();
    }
    co_return captured;
}

template <class T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> captureResult(QCoro::Task<T> task)
{
    std::pair<std::optional<T>, std::exception_ptr> outcome;
    try {
        outcome.first.emplace(co_await task);
    } catch (...) {
        outcome.second = std::current_exception();
    }
    co_return outcome;
}

inline void await(QCoro::Task<void>&& task)
{
    if (const Captured captured = QCoro::waitFor(captureFailure(std::move(task))); captured.failure)
        std::rethrow_exception(captured.failure);
}

template <class T>
T await(QCoro::Task<T>&& task)
{
    auto outcome = QCoro::waitFor(captureResult<T>(std::move(task)));
    if (outcome.second)
        std::rethrow_exception(outcome.second);
    return std::move(*outcome.first);
}

inline Calendar utcCalendar() { return Calendar::gregorian(TimeZone::utc()); }

// 2026-03-15T10:00:00Z
inline constexpr double kBaseUnix = 1773568800.0;

inline LocalHour hourAt(double unixSeconds)
{
    return LocalHour::containing(Instant::fromUnix(unixSeconds), utcCalendar());
}

inline DayKey dayKey(const char* text) { return *DayKey::fromString(QString::fromLatin1(text)); }

inline HourBucket bucket(const LocalHour& hour, const QString& display, double distanceM, int64_t left = 0,
    int64_t right = 0, int64_t other = 0, double scrollM = 0, int64_t sessions = 0)
{
    HourBucket b;
    b.hour = hour;
    b.display = DisplayKey(display);
    b.distanceM = distanceM;
    b.clicks.left = left;
    b.clicks.right = right;
    b.clicks.other = other;
    b.scrollM = scrollM;
    b.scrollSessions = sessions;
    return b;
}

inline DisplaySighting sighting(const QString& key, const DayKey& day, QSizeF points = QSizeF(1440, 900),
    ScaleSource source = ScaleSource::reported)
{
    DisplaySighting s;
    s.key = DisplayKey(key);
    s.name = QStringLiteral("Display ") + key;
    s.pointSize = points;
    s.pixelSize = QSizeF(2880, 1800);
    s.reportedSizeMM = QSizeF(331, 207);
    s.detectedSource = source;
    s.day = day;
    return s;
}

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
