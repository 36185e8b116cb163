#pragma once
// A month's challenge as resolved from the catalogue, and the record of a
// month's outcome. Plain immutable values with a JSON form; the challenge
// engine fills them, the store keeps one result per month.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"

#include <QByteArray>
#include <QByteArrayView>

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <vector>

namespace stridelog {

struct ResolvedChallenge {
    // The definition's id, or for an encore "<month><rest of id>-encore".
    QString id;
    // The month it was resolved for (an encore's differs from the definition's).
    MonthKey month;
    // The chosen definition; the alternate itself when isAlternate.
    ChallengeDefinition definition;
    bool isEncore = false;
    bool isAlternate = false;

    ChallengeMetric metric() const { return definition.metric; }

    // {"id","month","definition","isEncore","isAlternate"}; all required.
    QByteArray toJson() const;
    static ResolvedChallenge fromJson(QByteArrayView json);

    bool operator==(const ResolvedChallenge&) const = default;
};

struct ChallengeResult {
    MonthKey month;
    QString challengeID;
    ChallengeMetric metric = ChallengeMetric::pointer;
    ChallengeLevel level = ChallengeLevel::none;
    std::optional<DayKey> baseReachedDay;
    std::optional<DayKey> stretchReachedDay;
    double targetBase = 0;
    double targetStretch = 0;
    double finalValue = 0; // 0 for a mixed challenge
    double finalFraction = 0; // of the base target
    // Per part metric, for mixed challenges only.
    std::optional<std::map<ChallengeMetric, double>> detail;
    bool partial = false;
    bool finalised = false;

    // Month and day keys as text, the level as 0-2, "detail" keyed by metric
    // raw values; absent reached days and detail are left out.
    QByteArray toJson() const;
    // Every member but the reached days and detail is required; malformed keys
    // fail with "Not a month key: …" / "Not a day key: …". Nothing is clamped.
    static ChallengeResult fromJson(QByteArrayView json);

    bool operator==(const ChallengeResult&) const = default;
};

// Implemented by the store (on its own thread) and by the in-memory store.
// Every call may fail with the implementation's error. A stored month's level
// never drops and a reached day, once stored, stays; the final figures and
// the finalised flag are those of the latest save.
class ChallengeResultStoring {
public:
    virtual ~ChallengeResultStoring() = default;

    // One result per month, earliest month first.
    virtual QCoro::Task<std::vector<ChallengeResult>> challengeResults() = 0;
    virtual QCoro::Task<void> saveChallengeResult(ChallengeResult result) = 0;
    // As saveChallengeResult(), for a result judged against the history a
    // store held in memory while its file could not be used: saved only
    // while the store still counts in memory (true). Once the file is back
    // nothing is saved (false): the month is judged again against the file's
    // history and since-marks, where its targets and reached days may differ.
    // A store without such a file saves it.
    virtual QCoro::Task<bool> saveChallengeResultJudgedInMemory(ChallengeResult result)
    {
        QCoro::Task<void> saving = saveChallengeResult(std::move(result));
        co_await std::move(saving);
        co_return true;
    }
    // The day on which the challenge tracker first ran, once recorded.
    virtual QCoro::Task<std::optional<DayKey>> challengesSince() = 0;
    // Records the day unless one is stored; answers the day now stored.
    virtual QCoro::Task<DayKey> markChallengesSince(DayKey day) = 0;
};

namespace ChallengeCatalog {

// The challenge of a month: its own primary definition, else an encore of
// the latest year's definition of the same calendar month (then of any year,
// then the last primary), replaced by the keyboard-free alternate of a `keys`
// definition while key presses are not counted. `table` must not be empty.
ResolvedChallenge resolve(const MonthKey& month, bool keyboardOn, const std::vector<ChallengeDefinition>& table);

} // namespace ChallengeCatalog

} // namespace stridelog
