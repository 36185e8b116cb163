#pragma once
// The month's challenge as the program picks it for a day, and a store
// seeded before a launch with that month's hours: just short of half the
// goal, just short of the goal, or just past it, in the challenge's own
// measure.
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "Program/ProgramRun.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace stridelog::test {

struct MonthChallenge {
    ChallengeMetric metric = ChallengeMetric::pointer;
    double target = 0;
    std::vector<ChallengePart> parts;
    // The leaderboard board the month's standing is on, if any.
    std::optional<QString> board;
};

// The challenge of `today`'s month as the program picks it: the bundled
// table's definition of that calendar month (its own, or an encore of the
// table's latest year), the keyboard-free alternate while keys are not
// counted (they are not in a new home).
MonthChallenge challengeOf(const QDate& today);

// What the store is seeded with: how far the month is, in the challenge's
// measure.
enum class Mark {
    // Just short of half the goal (a figure the program shows turns over).
    half,
    // Just short of the goal.
    goal,
    // Just past the goal: the month's challenge is done.
    reached,
};

// How much further short of a mark the store is seeded, for what a case
// does on its way there: its clicks count in a click or key month, and its
// pointer's travel in a month of distance or active days.
struct Headroom {
    int clicks = 0;
    double metres = 0;
};

// Whether the seeded hours count on the leaderboard, which leaves out an
// hour without a click or scroll: with `counted`, every hour of pointer
// travel alone (a distance or active-days month) also has a click, so a
// joined player has the month's scores to send.
enum class BoardHours { any, counted };

// The store of a user counting since the first of `today`'s month, with
// this month's hours at `mark`, `headroom` short of it. Returns false when
// the month's days cannot hold it (a day goal larger than the days gone by).
bool seedStore(const ProgramHome& home, const QDate& today, const MonthChallenge& challenge, Mark mark,
    Headroom headroom = {}, BoardHours hours = BoardHours::any);

} // namespace stridelog::test
