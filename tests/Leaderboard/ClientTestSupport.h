#pragma once
// In-memory stand-ins for what the leaderboard client reaches the world
// through: a scripted transport, a player store that can be made to fail, a
// fixed hardware identity, and the settings adapter over a real settings
// store. Each may be touched from the client's thread and the test's thread.
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Leaderboard/Models/HardwareIdentity.h"
#include "Leaderboard/Models/LeaderboardState.h"
#include "Leaderboard/Client/LeaderboardTransport.h"
#include "Leaderboard/Models/PlayerStoring.h"
#include "StridelogFeatures/Settings/SettingKey.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPromise>
#include <QString>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace stridelog::test {

// The setting names the client and the state use, from the typed keys, as
// the application hands them over.
inline LeaderboardSettingKeys settingKeys()
{
    return { SettingKeys::leaderboardLastPosted.name, SettingKeys::leaderboardLastPostAt.name,
        SettingKeys::leaderboardMigratedNoteShown.name, SettingKeys::leaderboardLeaving.name };
}

// The application's adapter over its settings store, as the services build it.
inline LeaderboardSettingsAccess settingsAccess(SettingsStore& store, int* boolReads = nullptr)
{
    return LeaderboardSettingsAccess {
        [&store, boolReads](const QString& name) {
            if (boolReads)
                ++*boolReads;
            return store.value(SettingKey<bool>(name, false));
        },
        [&store](const QString& name, bool value) { store.set(value, SettingKey<bool>(name, false)); },
        [&store](const QString& name) { return store.value(SettingKey<std::optional<QByteArray>>(name, std::nullopt)); },
        [&store](const QString& name, const std::optional<QByteArray>& value) {
            store.set(value, SettingKey<std::optional<QByteArray>>(name, std::nullopt));
        },
        [&store](const QString& name) { return store.value(SettingKey<std::optional<Instant>>(name, std::nullopt)); },
        [&store](const QString& name, std::optional<Instant> value) {
            store.set(value, SettingKey<std::optional<Instant>>(name, std::nullopt));
        },
    };
}

// A request held until the test lets it go; opened from any thread, the
// waiting request resumes on its own thread.
class HeldAnswer {
public:
    HeldAnswer() { m_promise.start(); }
    QFuture<void> future() { return m_promise.future(); }
    void release() { m_promise.finish(); }

private:
    QPromise<void> m_promise;
};

// Answers requests from scripts per "METHOD path"; the last scripted answer
// of a route repeats. An unscripted route fails like a lost connection.
class ScriptedTransport final : public LeaderboardTransport {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QMap<QString, QString> headers;
        bool fails = false; // no HTTP answer at all
        std::shared_ptr<HeldAnswer> hold; // waits for release() first
    };

    static Answer json(int status, const char* body, QMap<QString, QString> headers = {})
    {
        return Answer { status, QByteArray(body), std::move(headers), false, nullptr };
    }
    static Answer failure() { return Answer { 0, {}, {}, true, nullptr }; }

    void on(const QString& method, const QString& path, Answer answer)
    {
        QMutexLocker lock(&m_mutex);
        m_scripts[method + QLatin1Char(' ') + path].append(std::move(answer));
    }
    // Replaces whatever the route had.
    void only(const QString& method, const QString& path, Answer answer)
    {
        QMutexLocker lock(&m_mutex);
        m_scripts[method + QLatin1Char(' ') + path] = { std::move(answer) };
    }

    QList<LeaderboardRequest> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // "METHOD path" of every request so far.
    QStringList routes() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList routes;
        for (const LeaderboardRequest& request : m_requests)
            routes << request.method + QLatin1Char(' ') + request.path;
        return routes;
    }
    qsizetype count(const QString& route) const { return routes().count(route); }

    QCoro::Task<LeaderboardResponse> send(LeaderboardRequest request) override
    {
        const QString route = request.method + QLatin1Char(' ') + request.path;
        std::optional<Answer> answer;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
            QList<Answer>& script = m_scripts[route];
            if (!script.isEmpty())
                answer = script.size() > 1 ? script.takeFirst() : script.first();
        }
        if (answer && answer->hold) {
            const std::shared_ptr<HeldAnswer> hold = answer->hold;
            answer->hold.reset();
            co_await hold->future();
        }
        if (!answer || answer->fails)
            throw std::runtime_error("no connection");
        co_return LeaderboardResponse(answer->status, answer->body, answer->headers);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QList<Answer>> m_scripts;
    QList<LeaderboardRequest> m_requests;
};

class MemoryPlayerStore final : public PlayerStoring {
public:
    std::optional<PlayerRecord> record() const
    {
        QMutexLocker lock(&m_mutex);
        return m_record;
    }
    void setRecord(std::optional<PlayerRecord> record)
    {
        QMutexLocker lock(&m_mutex);
        m_record = std::move(record);
    }
    void setFailsSaves(bool fails)
    {
        QMutexLocker lock(&m_mutex);
        m_failsSaves = fails;
    }
    void setFailsRemoves(bool fails)
    {
        QMutexLocker lock(&m_mutex);
        m_failsRemoves = fails;
    }
    // The next `count` readings cannot read the store, as a locked keychain
    // whose unlock prompt was dismissed: load() finds nothing, read() says so.
    void setUnreadableReadings(int count)
    {
        QMutexLocker lock(&m_mutex);
        m_unreadableReadings = count;
    }
    int loads() const { return counter(m_loads); }
    int saves() const { return counter(m_saves); }
    int removes() const { return counter(m_removes); }

    QCoro::Task<std::optional<PlayerRecord>> load() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_loads;
        if (m_unreadableReadings > 0) {
            --m_unreadableReadings;
            co_return std::nullopt;
        }
        co_return std::optional<PlayerRecord>(m_record); // a copy: co_return moves from lvalues
    }
    QCoro::Task<PlayerStoreReading> read() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_loads;
        if (m_unreadableReadings > 0) {
            --m_unreadableReadings;
            co_return PlayerStoreReading { std::nullopt, true };
        }
        co_return PlayerStoreReading { m_record, false };
    }
    QCoro::Task<void> save(PlayerRecord record) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_saves;
        if (m_failsSaves)
            throw std::runtime_error("keychain refused");
        m_record = std::move(record);
        co_return;
    }
    QCoro::Task<void> remove() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_removes;
        if (m_failsRemoves)
            throw std::runtime_error("keychain refused");
        m_record.reset();
        co_return;
    }

private:
    int counter(const int& value) const
    {
        QMutexLocker lock(&m_mutex);
        return value;
    }

    mutable QMutex m_mutex;
    std::optional<PlayerRecord> m_record;
    bool m_failsSaves = false;
    bool m_failsRemoves = false;
    int m_unreadableReadings = 0;
    int m_loads = 0;
    int m_saves = 0;
    int m_removes = 0;
};

class FixedIdentity final : public HardwareIdentity {
public:
    explicit FixedIdentity(std::optional<QString> identity)
        : m_identity(std::move(identity))
    {
    }
    void setIdentity(std::optional<QString> identity)
    {
        QMutexLocker lock(&m_mutex);
        m_identity = std::move(identity);
    }
    int asked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked;
    }
    QCoro::Task<std::optional<QString>> hardwareUUID() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_asked;
        co_return std::optional<QString>(m_identity);
    }

private:
    mutable QMutex m_mutex;
    std::optional<QString> m_identity;
    int m_asked = 0;
};

} // namespace stridelog::test
