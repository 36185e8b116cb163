#pragma once
// What one process counted on one calendar day, and the per-process
// telemetry file that keeps those days ("Telemetry/<process>.json"). Counts
// are signed 64-bit and saturate instead of overflowing, so a damaged file
// can never crash the kit; event counts stop at 100000 and active minutes at
// 1440. Plain values: the telemetry queue is their only writer.
#include "ORVCoreKit/Log/ORVErrorThrottle.h"

#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

namespace ORVDay {
// Ten bytes "YYYY-MM-DD", month 1 to 12, day 1 to 31.
bool isValidKey(const QString& key);
} // namespace ORVDay

// Samples of one span name on one day in 24 logarithmic buckets: bucket 0
// below 1 ms, bucket k from 2^(k-1) up to 2^k ms, bucket 23 from 2^22 ms.
struct ORVSpanHistogram {
    static constexpr int kBucketCount = 24;

    QString name;
    qint64 count = 0;
    qint64 sumMs = 0;
    QList<qint64> buckets = QList<qint64>(kBucketCount, 0);

    static int bucket(double milliseconds);
    void add(double milliseconds);
    // Adds the other's counts in, index by index where both have a bucket.
    void merge(const ORVSpanHistogram& other);

    bool operator==(const ORVSpanHistogram&) const = default;
    nlohmann::json toJSON() const;
    static ORVSpanHistogram fromJSON(const nlohmann::json& value); // throws ORVDecodingError
};

struct ORVEventCount {
    static constexpr qint64 kMaxCount = 100'000;

    QString name;
    QMap<QString, QString> props;
    qint64 count = 0;

    bool operator==(const ORVEventCount&) const = default;
    nlohmann::json toJSON() const;
    static ORVEventCount fromJSON(const nlohmann::json& value);
};

struct ORVDayRecord {
    static constexpr qint64 kMaxActiveMinutes = 1440;

    QString day;
    QString appVersion;
    qint64 build = 0;
    QString channel;
    QString os;
    QString arch;
    qint64 sessions = 0;
    qint64 crashedSessions = 0;
    qint64 hangs = 0;
    qint64 activeMinutes = 0;
    QMap<QString, qint64> metrics;
    QMap<QString, QString> dimensions;
    QMap<QString, QList<QMap<QString, QString>>> lists;
    QList<ORVEventCount> events;
    QList<ORVSpanHistogram> spans;

    // One more occurrence of the event with exactly these properties.
    void countEvent(const QString& name, const QMap<QString, QString>& properties, qint64 by = 1);
    void addSpanSample(const QString& name, double milliseconds);
    // Folds the records of one day into the base (or the first record):
    // counters add up, active minutes take the larger, the base's own
    // dimensions and lists win. The base's own entry in the list (the first
    // record equal to it) is skipped; identical records of other processes
    // are not.
    static std::optional<ORVDayRecord> merged(const QList<ORVDayRecord>& records, const std::optional<ORVDayRecord>& base);

    bool operator==(const ORVDayRecord&) const = default;
    nlohmann::json toJSON() const;
    static ORVDayRecord fromJSON(const nlohmann::json& value);
};

struct ORVTelemetryFile {
    QList<ORVDayRecord> days;
    std::optional<QString> lastSentDay;

    bool operator==(const ORVTelemetryFile&) const = default;
    nlohmann::json toJSON() const;
    // Every key but "lastSentDay" is required with its type; throws
    // ORVDecodingError otherwise.
    static ORVTelemetryFile fromJSON(const nlohmann::json& value);
};

// Saturating sums for counters read from files that may be damaged.
qint64 saturatingAdd(qint64 a, qint64 b);

// The first two non-empty dot-separated parts: "14.5.1" gives "14.5".
QString shortOSVersion(const QString& os);
// A decimal integer with an optional sign; 0 when it does not read.
qint64 buildNumber(const QString& build);

} // namespace orv
