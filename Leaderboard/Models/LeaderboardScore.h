#pragma once
// The month's board scores from its hour buckets: only hours with a click or a
// scroll session count, each board is capped per local hour, and only the best
// hours of each local day count. What was measured before those rules is kept
// so the interface can say how much was not counted.
#include "Leaderboard/Models/BoardModels.h"

#include <QList>
#include <QMap>

#include <cstdint>

namespace stridelog {

struct HourBucket;

// One board's result for the month.
struct BoardScore {
    double value = 0; // sum of the counted hours' capped quantities; not rounded
    int64_t eligibleHours = 0; // hours that entered `value`, after the daily limit
    double measured = 0; // the month's quantity before any rule

    // measured − value when above 0, else 0.
    double uncounted() const;

    friend bool operator==(const BoardScore&, const BoardScore&) = default;
};

// The month's result over all boards.
struct ScoreBreakdown {
    QMap<LeaderboardBoard, BoardScore> boards; // one entry per known board of the caps
    int64_t eligibleHours = 0; // eligible local hours, no daily limit applied
    int64_t ineligibleHours = 0; // local hours with activity that were not eligible

    // Each board's value: the scores the client posts.
    QMap<LeaderboardBoard, double> scores() const;
    // 0 for a board without an entry.
    double value(const LeaderboardBoard& board) const;
    double uncounted(const LeaderboardBoard& board) const;

    friend bool operator==(const ScoreBreakdown&, const ScoreBreakdown&) = default;
};

namespace LeaderboardScore {

// The breakdown of one month's buckets (any displays and devices, any order;
// the caller passes only buckets whose local day lies in the month) under the
// caps per board. Boards other than "pointer", "scroll" and "clicks" are
// ignored. A quantity that is negative or not finite counts as 0. Never fails.
ScoreBreakdown scores(const QList<HourBucket>& buckets, const QMap<LeaderboardBoard, BoardCaps>& caps);

} // namespace LeaderboardScore

} // namespace stridelog
