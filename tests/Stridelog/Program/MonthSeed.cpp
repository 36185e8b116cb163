#include "Program/MonthSeed.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"
#include "TestSupport/StoreRows.h"

#include <QDateTime>
#include <QDir>

#include <qcoro/qcorotask.h>

#include <cmath>

namespace stridelog::test {

namespace {

Calendar localCalendar()
{
    return Calendar::gregorian(TimeZone::current());
}

// Ten past `hour` (noon and the hours around it exist on every day, also
// where clocks change at midnight).
Instant instantAt(const QDate& day, int hour)
{
    return Instant::fromUnix(double(QDateTime(day, QTime(hour, 10)).toSecsSinceEpoch()));
}

Instant now()
{
    return Instant::fromUnix(double(QDateTime::currentSecsSinceEpoch()));
}

} // namespace

// The challenge of `today`'s month as the program picks it: the bundled
// table's definition of that calendar month (its own, or an encore of the
// table's latest year), the keyboard-free alternate while keys are not
// counted (they are not in a new home).
MonthChallenge challengeOf(const QDate& today)
{
    const std::vector<ChallengeDefinition>& table = ChallengeCatalog::bundled();
    std::optional<ChallengeDefinition> found;
    for (const ChallengeDefinition& d : ChallengeCatalog::primaries(table))
        if (d.month == today.month() && (!found || d.year == today.year() || (found->year != today.year() && d.year > found->year)))
            found = d;
    if (found && found->metric == ChallengeMetric::keys && found->alternateID)
        found = ChallengeCatalog::definition(*found->alternateID, table);
    MonthChallenge challenge;
    if (!found)
        return challenge;
    challenge.metric = found->metric;
    challenge.target = found->base.value;
    challenge.parts = found->base.parts.value_or(std::vector<ChallengePart> {});
    challenge.board = found->board;
    return challenge;
}

bool seedStore(const ProgramHome& home, const QDate& today, const MonthChallenge& challenge, Mark mark, Headroom headroom,
    BoardHours hours)
{
    const QDate first(today.year(), today.month(), 1);
    const Calendar calendar = localCalendar();
    QDir().mkpath(home.dataFolder());
    OdometerStore::Configuration configuration;
    configuration.directory = home.dataFolder();
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    // Counting since the first: the month's goal is not scaled down.
    configuration.time = std::make_shared<FakeTime>(instantAt(first, 12), Duration::seconds(100));
    configuration.calendar = calendar;
    configuration.appVersion = QStringLiteral("1.0 (1)");
    std::unique_ptr<OdometerStore> store = OdometerStore::create(std::move(configuration));
    QCoro::waitFor(store->markChallengesSince(DayKey(instantAt(first, 12), calendar)));

    // Hours of an earlier day of the month when there is one, else today's
    // hour so far (a later hour of today would be ahead of the clock).
    const LocalHour thisHour = LocalHour::containing(now(), calendar);
    const auto hourOf = [&](const QDate& date, int hour) { return LocalHour::containing(instantAt(date, hour), calendar); };
    const LocalHour monthHour = today.day() > 1 ? hourOf(first, 12) : thisHour;
    const double share = mark == Mark::half ? 0.5 : 1.0;
    // Just short of the mark, or (reached) just past it.
    const double side = mark == Mark::reached ? 1 : -1;
    const Headroom room = mark == Mark::reached ? Headroom {} : headroom;
    // A click in an hour of pointer travel alone, for the leaderboard.
    const int64_t click = hours == BoardHours::counted ? 1 : 0;
    StoreDelta delta;
    switch (challenge.metric) {
    case ChallengeMetric::pointer: {
        // Past 10 km the program shows tenths of a kilometre: a boundary of
        // 100 m; below, whole metres.
        const double step = challenge.target >= 10000 ? 100 : 1;
        const double boundary = std::round(challenge.target * share / step) * step;
        delta.buckets.push_back(storedBucket(monthHour, kA, boundary + side * 0.2 - room.metres, click));
        break;
    }
    case ChallengeMetric::scroll: {
        const double step = challenge.target >= 10000 ? 100 : 1;
        const double boundary = std::round(challenge.target * share / step) * step;
        delta.buckets.push_back(storedBucket(monthHour, kA, 0, 0, 0, 0, boundary + side * 0.05, 1));
        break;
    }
    case ChallengeMetric::clicks:
    case ChallengeMetric::keys: {
        const auto boundary = int64_t(std::llround(challenge.target * share));
        delta.buckets.push_back(storedBucket(monthHour, kA, 0, boundary + int64_t(side) * 2 - room.clicks));
        break;
    }
    case ChallengeMetric::activeDays: {
        // Days that count (500 m of pointer travel each) before today, and
        // today just short of one (or, reached, just past it).
        const int earlier = mark == Mark::half ? 0 : int(challenge.target) - 1;
        if (earlier > today.day() - 1)
            return false;
        for (int index = 0; index < earlier; ++index)
            delta.buckets.push_back(storedBucket(hourOf(first.addDays(index), 12), kA, 600, click));
        delta.buckets.push_back(storedBucket(thisHour, kA, ChallengeCatalog::activeDayMinimumM + side * 0.2 - room.metres, click));
        break;
    }
    case ChallengeMetric::mixed: {
        // Every part but the pointer's reached; the pointer's just short
        // (or, reached, just past).
        double pointer = 0;
        double scroll = 0;
        int64_t clicks = 0;
        for (const ChallengePart& part : challenge.parts) {
            if (part.metric == ChallengeMetric::pointer)
                pointer = part.value * share + side * 0.2 - room.metres;
            else if (part.metric == ChallengeMetric::scroll)
                scroll = part.value;
            else if (part.metric == ChallengeMetric::clicks)
                clicks = int64_t(part.value);
        }
        delta.buckets.push_back(storedBucket(monthHour, kA, pointer, clicks, 0, 0, scroll, 1));
        break;
    }
    }
    QCoro::waitFor(store->apply(delta, ApplyReason::periodic));
    QCoro::waitFor(store->close());
    return true;
}

} // namespace stridelog::test
