/*
 * Checks the pause arithmetic with fixed times and no running clock: starting a pause, asking
 * whether it still holds, recomputing it after a clock or zone change, and naming it in the
 * banner. A plan pairs a state, which carries the wall-clock end, with an optional deadline in
 * uptime seconds; where a deadline exists it decides, otherwise the wall clock does. Each test
 * builds a plan with start() and hands it on together with a chosen time, uptime and calendar, so
 * the two clocks can be moved apart at will.
 */
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/Locales.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The identifier must name a known zone, since the result is dereferenced unchecked.
Calendar zoneCalendar(const char* identifier)
{
    return Calendar(*TimeZone::fromIdentifier(QString::fromLatin1(identifier)));
}

// A wall-clock time in a zone.
Instant wallClock(const char* zoneId, int y, int mo, int d, int h, int mi, double s = 0)
{
    // QTime takes whole seconds, so the fraction is cut off here and added back below: 59.5
    // becomes 59 and then gains 0.5.
    const QDateTime local(QDate(y, mo, d), QTime(h, mi, int(s)), QTimeZone(QByteArray(zoneId)));
    return Instant::fromUnix(double(local.toSecsSinceEpoch()) + (s - int(s)));
}

// An uptime reading in seconds. Only differences between readings matter, so a test may use a
// negative one for a moment before its zero.
Duration up(double seconds)
{
    return Duration::seconds(seconds);
}

using stridelog::test::shared::deDE;

TEST(PauseSchedule, UntilTomorrowEndsAtTheNextMidnight)
{
    const Calendar berlin = zoneCalendar("Europe/Berlin");
    // Half a second before midnight the pause still ends at that midnight, only half a second
    // later.
    EXPECT_EQ(PauseSchedule::untilTomorrow(wallClock("Europe/Berlin", 2025, 3, 7, 23, 59, 59.5), berlin),
        wallClock("Europe/Berlin", 2025, 3, 8, 0, 0));
    EXPECT_EQ(PauseSchedule::untilTomorrow(wallClock("Europe/Berlin", 2025, 3, 7, 0, 0), berlin),
        wallClock("Europe/Berlin", 2025, 3, 8, 0, 0)) << "exactly midnight: a whole day later";
    EXPECT_EQ(PauseSchedule::untilTomorrow(wallClock("Europe/Berlin", 2025, 12, 31, 18, 0), berlin),
        wallClock("Europe/Berlin", 2026, 1, 1, 0, 0));
    // Santiago skips 00:00 on 2024-09-08 (clocks go to 01:00).
    const Calendar santiago = zoneCalendar("America/Santiago");
    // The day's first moment is 01:00, so the end can't be built by setting the hour to zero.
    const Instant end = PauseSchedule::untilTomorrow(wallClock("America/Santiago", 2024, 9, 7, 20, 0), santiago);
    EXPECT_EQ(end, wallClock("America/Santiago", 2024, 9, 8, 1, 0));
    // From 20:00 to 01:00 the clock face shows five hours, but only four pass because one is
    // skipped.
    EXPECT_EQ(end - wallClock("America/Santiago", 2024, 9, 7, 20, 0), 4 * 3600.0);
}

TEST(PauseSchedule, StartMakesThePlanOfEachChoice)
{
    const Calendar berlin = zoneCalendar("Europe/Berlin");
    const Instant now = wallClock("Europe/Berlin", 2025, 3, 7, 14, 30);
    // One hour sets both clocks: the wall-clock end at 15:30 and the uptime deadline at 500 + 3600
    // = 4100.
    EXPECT_EQ(PauseSchedule::start(PauseChoice::oneHour, now, up(500), berlin),
        (PausePlan { PauseState::until(now + 3600.0, PauseIntent::oneHour), up(4100) }));
    // Bound to the calendar and not to a length of time, so it carries no uptime deadline.
    EXPECT_EQ(PauseSchedule::start(PauseChoice::untilTomorrow, now, up(500), berlin),
        (PausePlan { PauseState::until(wallClock("Europe/Berlin", 2025, 3, 8, 0, 0), PauseIntent::untilTomorrow),
            std::nullopt }));
    EXPECT_EQ(PauseSchedule::start(PauseChoice::untilResumed, now, up(500), berlin),
        (PausePlan { PauseState::untilResumed(), std::nullopt }));
    EXPECT_EQ(PauseSchedule::resume(), PausePlan::notPaused());
    // Raw values are matched by exact letter case; an unknown one gives nothing instead of a
    // default.
    EXPECT_EQ(fromRawValue<PauseChoice>(u"untilResumed"), PauseChoice::untilResumed);
    EXPECT_EQ(fromRawValue<PauseChoice>(u"UntilResumed"), std::nullopt);
}

TEST(PauseSchedule, OneHourFollowsUptimeNotTheWallClock)
{
    const Calendar berlin = zoneCalendar("Europe/Berlin");
    const Instant now = wallClock("Europe/Berlin", 2025, 3, 7, 14, 0);
    // Started at 14:00 with an uptime of 1000, so the end is 15:00 and the deadline 4600.
    const PausePlan plan = PauseSchedule::start(PauseChoice::oneHour, now, up(1000), berlin);
    // The wall clock jumps two hours ahead; only ten minutes of uptime passed.
    EXPECT_TRUE(PauseSchedule::isActive(plan, now + 7200.0, up(1600)));
    // The wall clock shows just 14:10, but the uptime has reached 4600, and that ends the pause.
    EXPECT_FALSE(PauseSchedule::isActive(plan, now + 600.0, up(4600))) << "the deadline is exclusive";
    // The time left is 4600 - 1600 = 3000 seconds. Counted from the new clock time of 16:00 the
    // end becomes 16:50, while the deadline stays as it was.
    const PausePlan moved = PauseSchedule::recompute(plan, now + 7200.0, up(1600), berlin);
    EXPECT_EQ(moved, (PausePlan { PauseState::until(now + 7200.0 + 3000.0, PauseIntent::oneHour), up(4600) }));
    EXPECT_EQ(PauseSchedule::banner(moved, now + 7200.0, up(1600), berlin, deDE)->timeText(), QStringLiteral("16:50"));

    // Rebuilt at launch without a deadline: the wall clock decides.
    const PausePlan rebuilt { plan.state, std::nullopt };
    EXPECT_TRUE(PauseSchedule::isActive(rebuilt, now + 3599.0, up(0)));
    // The end itself no longer belongs to the pause, just as with the deadline.
    EXPECT_FALSE(PauseSchedule::isActive(rebuilt, now + 3600.0, up(0)));
    EXPECT_TRUE(PauseSchedule::isActive(rebuilt, now - 600.0, up(0))) << "moving the clock back lengthens it";
    // Without a deadline there is no second clock to correct the end by, so a plan that still runs
    // comes back unchanged.
    EXPECT_EQ(PauseSchedule::recompute(rebuilt, now + 60.0, up(0), berlin), rebuilt);
    EXPECT_NE(rebuilt, plan) << "a deadline makes plans differ";
}

TEST(PauseSchedule, RecomputeAfterChanges)
{
    const Calendar berlin = zoneCalendar("Europe/Berlin");
    // 22:00 in Berlin is 16:00 in New York, so the next midnight there comes six hours after the
    // one in Berlin.
    const Instant now = wallClock("Europe/Berlin", 2025, 3, 7, 22, 0);
    const PausePlan tomorrow = PauseSchedule::start(PauseChoice::untilTomorrow, now, up(0), berlin);
    // The user flew to New York: the end moves to the next midnight there.
    const Calendar newYork = zoneCalendar("America/New_York");
    EXPECT_EQ(PauseSchedule::recompute(tomorrow, now, up(0), newYork).state,
        PauseState::until(wallClock("America/New_York", 2025, 3, 8, 0, 0), PauseIntent::untilTomorrow));
    // Two hours later it is exactly midnight, the end of the pause, so it is dropped and not moved
    // on to the following midnight.
    EXPECT_EQ(PauseSchedule::recompute(tomorrow, now + 7200.0, up(0), berlin), PausePlan::notPaused()) << "ended";
    const PausePlan resumed { PauseState::untilResumed(), std::nullopt };
    EXPECT_EQ(PauseSchedule::recompute(resumed, now, up(0), berlin), resumed);
    EXPECT_EQ(PauseSchedule::recompute(PausePlan::notPaused(), now, up(0), berlin), PausePlan::notPaused());
}

TEST(PauseSchedule, Banners)
{
    const Calendar berlin = zoneCalendar("Europe/Berlin");
    using stridelog::test::shared::enUS;
    const Instant now = wallClock("Europe/Berlin", 2025, 3, 7, 14, 0);
    // Turns a missing banner into a visible marker, so the cases with and without one are compared
    // in the same way.
    const auto title = [&](const PausePlan& plan) {
        const std::optional<PauseBanner> b = PauseSchedule::banner(plan, now, up(0), berlin, enUS);
        return b ? b->title().defaultValue : QStringLiteral("<none>");
    };
    // The English time has a narrow no-break space (U+202F) before PM; an ordinary space would
    // fail the comparison.
    EXPECT_EQ(title(PauseSchedule::start(PauseChoice::oneHour, now, up(0), berlin)),
        QStringLiteral("Paused until 3:00") + QChar(0x202F) + QStringLiteral("PM"));
    EXPECT_EQ(title(PauseSchedule::start(PauseChoice::untilTomorrow, now, up(0), berlin)),
        QStringLiteral("Paused until tomorrow"));
    EXPECT_EQ(title(PauseSchedule::start(PauseChoice::untilResumed, now, up(0), berlin)),
        QStringLiteral("Paused until you resume"));
    EXPECT_EQ(title(PausePlan::notPaused()), QStringLiteral("<none>"));
    // Started an hour ago at uptime -3600, so its deadline is 0, which is the uptime the lambda
    // passes.
    EXPECT_EQ(title(PauseSchedule::start(PauseChoice::oneHour, now - 3600.0, up(-3600), berlin)),
        QStringLiteral("<none>")) << "ended";

    const PauseBanner timed = PauseBanner::untilTime(QStringLiteral("15:00"));
    EXPECT_EQ(timed.title(), (CopyText { QStringLiteral("popover.paused.untilTime"), { QStringLiteral("15:00") },
                                 std::nullopt, QStringLiteral("Paused until 15:00") }));
    EXPECT_EQ(PauseBanner::detail(), (CopyText { QStringLiteral("popover.paused.detail"), {}, std::nullopt,
                                         QStringLiteral("Nothing is counted while paused.") }));
    // This form takes just the state and no uptime. The end is one second away, yet the banner
    // says tomorrow: the intent picks the wording, not the distance to the end.
    EXPECT_EQ(PauseSchedule::banner(PauseState::until(now + 1.0, PauseIntent::untilTomorrow), now, berlin, enUS),
        PauseBanner::untilTomorrow());
    // An end equal to the current time has passed, so there is no banner.
    EXPECT_EQ(PauseSchedule::banner(PauseState::until(now, PauseIntent::oneHour), now, berlin, enUS), std::nullopt);
}

} // namespace
