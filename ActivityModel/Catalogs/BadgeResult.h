#pragma once
// The record that a badge of the catalogue was earned, and the interface
// through which the badge engine reads and writes such records (the store
// implements it). Earned badges are never taken back.
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ActivityModel/Calendar/CalendarKeys.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace stridelog {

struct BadgeResult {
    QString id; // the BadgeDefinition's id
    BadgeCategory category = BadgeCategory::distance;
    DayKey earnedDay;
    double value = 0; // the metric's value stored with the award, in the badge's unit
    bool retroactive = false;
    bool seen = false;

    // {"id","category","earnedDay","value","retroactive","seen"} in that
    // order. Throws JsonEncodingError for a value that is not finite.
    QByteArray toJson() const;
    // All six members required; throws JsonDecodingError.
    static BadgeResult fromJson(QByteArrayView json);

    // All six fields; the value numerically (a NaN value equals nothing).
    bool operator==(const BadgeResult&) const = default;
};

// Implemented by the store (on its own thread) and by the in-memory store.
// Every call may fail with the implementation's error.
class BadgeResultStoring {
public:
    virtual ~BadgeResultStoring() = default;

    virtual QCoro::Task<std::vector<BadgeResult>> badgeResults() = 0;
    virtual QCoro::Task<void> saveBadgeResults(std::vector<BadgeResult> results) = 0;
    // As saveBadgeResults(), for results judged against the history a store
    // held in memory while its file could not be used: saved only while the
    // store still counts in memory (true). Once the file is back nothing is
    // saved (false): they are judged again against the file's history, where
    // an earlier day may be theirs. A store without such a file saves them.
    virtual QCoro::Task<bool> saveBadgeResultsJudgedInMemory(std::vector<BadgeResult> results)
    {
        QCoro::Task<void> saving = saveBadgeResults(std::move(results));
        co_await std::move(saving);
        co_return true;
    }
    virtual QCoro::Task<void> markBadgesSeen(QStringList ids) = 0;
    // The day on which the badge engine first ran, once recorded.
    virtual QCoro::Task<std::optional<DayKey>> badgesSince() = 0;
    // Records the day unless one is stored; answers the day now stored.
    virtual QCoro::Task<DayKey> markBadgesSince(DayKey day) = 0;
};

} // namespace stridelog
