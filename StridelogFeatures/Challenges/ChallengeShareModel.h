#pragma once
// The share card of one month's challenge: the challenge's name and glyph,
// the month's final value against its base target, the level, the day the
// goal was done with the spare days, optionally a bar per day, the route strip
// and the year strip of a story card, the leaderboard percentile pill, and
// the month's stamp. A value built from the stored result; nothing is read or
// kept; any thread.
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "StridelogFeatures/Badges/StampModels.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"
#include "StridelogFeatures/Challenges/ChallengesPageModel.h"
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace stridelog {

class Calendar;

struct ChallengeShareModel {
    // A bar per day, the year strip of month cells, the leaderboard
    // percentile pill.
    struct Options {
        bool byDay = false;
        bool year = false;
        bool percentile = false;

        bool operator==(const Options&) const = default;
    };

    // The player's place on the month's board.
    struct Standing {
        int64_t topPercent = 0;
        int64_t players = 0;
        bool operator==(const Standing&) const = default;
    };

    // The smallest board whose percentile a card shows.
    static constexpr int64_t minimumPlayers = 100;

    ShareCardFormat format = ShareCardFormat::square;
    MonthKey month;
    QString challengeID;
    QString nameID;
    QString glyph;
    ChallengeMetric metric = ChallengeMetric::pointer;
    double value = 0;
    double target = 0;
    std::map<ChallengeMetric, double> parts;
    ChallengeLevel level = ChallengeLevel::none;
    std::optional<DayKey> doneOn;
    std::optional<int64_t> spareDays;
    std::optional<std::vector<double>> bars;
    std::optional<ChallengesPageModel::Route> route;
    std::optional<std::vector<BadgeState>> yearCells;
    std::optional<int64_t> yearEarned;
    std::optional<int64_t> percentilePill;
    StampShareModel stamp;

    ChallengeShareModel(const ChallengeResult& result, const ResolvedChallenge& challenge,
        const std::vector<double>& dailyValues, const std::optional<ChallengeHistory::Year>& year,
        ShareCardFormat format, const Options& options, const std::optional<Standing>& standing,
        const Calendar& calendar);

    friend bool operator==(const ChallengeShareModel&, const ChallengeShareModel&) = default;
};

} // namespace stridelog
