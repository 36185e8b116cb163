#pragma once
// Remote configuration: one document of named flags (a default and targeting
// rules each) and an optional minimum supported build, fetched from
// "/v1/config" with its entity tag, cached in "Cache/config.json" and
// refreshed periodically (first 3 s after start()). Flag lookups resolve
// in-memory overrides first, then the first matching rule with a value,
// then the default. A fetch that fails, a 304, or an answer that does not
// decode leaves document, entity tag and cache as they were.
//
// Threads: every public call may come from any thread; one lock guards the
// document, tag and overrides and is never held across files, network or
// signals. Fetches run on the runner "com.orvoworks.core.config";
// didChange() ("ORVRemoteConfigDidChange") is emitted on the main thread.
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Json/ORVJSONValue.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>
#include <qcoro/qcorotask.h>

#include <memory>
#include <mutex>
#include <optional>

namespace orv {

class ORVRefreshLoop;
class ORVTaskRunner;
class ORVCoreContext;

struct ORVMinimumVersion {
    qint64 build = 0;
    std::optional<QString> message;
    std::optional<QUrl> url;
    std::optional<bool> blocking;

    bool operator==(const ORVMinimumVersion&) const = default;
    nlohmann::json toJSON() const;
    // "build" required; "url", when present, must be a valid address.
    static ORVMinimumVersion fromJSON(const nlohmann::json& value); // throws ORVDecodingError
};

struct ORVRemoteConfigDocument {
    struct Flag {
        QString type;
        ORVJSONValue defaultValue;
        QList<ORVJSONValue::Object> rules;
        bool operator==(const Flag&) const = default;
    };

    qint64 version = 0;
    QMap<QString, Flag> flags;
    std::optional<ORVMinimumVersion> minimum;

    bool operator==(const ORVRemoteConfigDocument&) const = default;
    nlohmann::json toJSON() const;
    static ORVRemoteConfigDocument fromJSON(const nlohmann::json& value); // throws ORVDecodingError
};

class ORVRemoteConfig : public QObject, public ORVRemoteConfigComponent {
    Q_OBJECT
public:
    static constexpr const char* kDidChangeNotification = "ORVRemoteConfigDidChange";
    static constexpr const char* kCacheFile = "Cache/config.json";
    static constexpr double kFirstFetchDelay = 3;
    static constexpr double kFetchTimeout = 15;
    static constexpr double kTimerSlack = 30;

    // Reads the cache; nothing else happens until start().
    static std::unique_ptr<ORVRemoteConfig> create(ORVCoreContext& context, ORVRemoteConfigOptions options);
    // The facade's factory.
    static std::function<std::unique_ptr<ORVRemoteConfigComponent>(ORVCoreContext&)> factory();
    ~ORVRemoteConfig() override;

    void start() override;
    // One fetch; the timer calls it (on the config runner), tests await it
    // on their own thread.
    QCoro::Task<> refresh();

    std::optional<ORVJSONValue> value(const QString& flag) const;
    bool boolValue(const QString& flag, bool fallback) const;
    qint64 intValue(const QString& flag, qint64 fallback) const;
    double doubleValue(const QString& flag, double fallback) const;
    QString stringValue(const QString& flag, const QString& fallback) const;
    // The resolved value as JSON for the caller's own decoder.
    std::optional<nlohmann::json> jsonValue(const QString& flag) const;
    QStringList flagNames() const;
    qint64 version() const;
    std::optional<ORVMinimumVersion> minimum() const;
    bool isBelowMinimum() const;
    void setOverride(const std::optional<ORVJSONValue>& value, const QString& flag);

Q_SIGNALS:
    // "ORVRemoteConfigDidChange", on the main thread.
    void didChange(orv::ORVRemoteConfig* config);

private:
    ORVRemoteConfig(ORVCoreContext& context, ORVRemoteConfigOptions options);
    void postChange();

    ORVCoreContext& context_;
    const ORVRemoteConfigOptions options_;
    mutable std::mutex lock_;
    std::optional<ORVRemoteConfigDocument> document_;
    std::optional<QString> etag_;
    QMap<QString, ORVJSONValue> overrides_;
    std::unique_ptr<ORVRefreshLoop> loop_;
};

} // namespace orv
