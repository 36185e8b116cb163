#pragma once
// The body of one telemetry upload: the install id and, for the days sent,
// their totals, event counts and span histograms in three flat lists. At
// most 40 days travel at once, the latest 40; of those, at most 1000 events
// and 200 spans, the oldest days' first, so what those caps leave out is
// newer and goes with a later upload. `completeThrough` says up to which day
// everything kept was carried, so an accepted upload never prunes a kept day
// it did not send whole (days older than the kept ones are pruned with it).
#include "ORVCoreKit/Telemetry/ORVDayRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

struct ORVTelemetryBatch {
    static constexpr qsizetype kMaxDays = 40;
    static constexpr qsizetype kMaxEvents = 1000;
    static constexpr qsizetype kMaxSpans = 200;

    struct Day {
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
        bool operator==(const Day&) const = default;
    };
    struct Event {
        QString day;
        QString name;
        QMap<QString, QString> props;
        qint64 count = 0;
        bool operator==(const Event&) const = default;
    };
    struct Span {
        QString day;
        QString name;
        qint64 count = 0;
        qint64 sumMs = 0;
        QList<qint64> buckets;
        bool operator==(const Span&) const = default;
    };

    qint64 schema = 1;
    QString installId;
    QList<Day> days;
    QList<Event> events;
    QList<Span> performance;
    // The latest day that, with every day before it, went whole into the
    // batch (not sent).
    std::optional<QString> completeThrough;

    ORVTelemetryBatch() = default;
    ORVTelemetryBatch(const QString& installId, QList<ORVDayRecord> records);

    bool operator==(const ORVTelemetryBatch& other) const
    {
        return schema == other.schema && installId == other.installId && days == other.days && events == other.events
            && performance == other.performance;
    }
    // The wire form: snake-case field names, map keys as they are.
    nlohmann::json toJSON() const;
};

} // namespace orv
