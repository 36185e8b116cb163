/*
 * Turns a pause choice into a plan, judges whether the plan still holds and words it for display.
 * recompute and the banners ask isActive before they use an end date. A one-hour pause runs on its
 * uptime deadline when it has one; the end date beside it serves display and plans without a
 * deadline. Nothing is kept between calls, so the caller has to hold on to the plan returned.
 */
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include "StridelogFeatures/Texts/NumberText.h"

namespace stridelog {

namespace {

// Carries the key and arguments beside the finished English text; the fill uses a fixed English
// format and does not depend on the user's locale.
CopyText copy(const char* key, const char* english, const QStringList& arguments = {})
{
    const QString format = QString::fromUtf8(english);
    return CopyText { QString::fromLatin1(key), arguments, std::nullopt,
        CopyFormat::fill(format, arguments, std::nullopt, CopyFormat::englishPOSIX()) };
}

} // namespace

CopyText PauseBanner::title() const
{
    switch (kind_) {
    case Kind::untilTime:
        return copy("popover.paused.untilTime", "Paused until %@", { timeText_ });
    case Kind::untilTomorrow:
        return copy("popover.paused.untilTomorrow", "Paused until tomorrow");
    case Kind::indefinite:
        return copy("popover.paused.indefinite", "Paused until you resume");
    }
    return {};
}

CopyText PauseBanner::detail()
{
    return copy("popover.paused.detail", "Nothing is counted while paused.");
}

namespace PauseSchedule {

Duration oneHour(Duration uptime)
{
    return uptime + oneHourDuration;
}

Instant untilTomorrow(Instant now, const Calendar& calendar)
{
    const DateComponents today = calendar.components(now);
    if (today.year && today.month && today.day) {
        DateComponents midnight;
        midnight.era = today.era;
        midnight.year = today.year;
        midnight.month = today.month;
        midnight.day = *today.day + 1; // carries into the next month and year
        midnight.hour = 0;
        midnight.minute = 0;
        midnight.second = 0;
        // A date that is missing or not later than now would give a pause that is over at once, so
        // the calendar's end of day is tried next and a flat 24 hours last.
        if (const std::optional<Instant> next = calendar.date(midnight); next && *next > now)
            return *next;
    }
    if (const std::optional<DateInterval> day = calendar.dateInterval(CalendarUnit::day, now))
        return day->end;
    return now + 86400.0;
}

PausePlan start(PauseChoice choice, Instant now, Duration uptime, const Calendar& calendar)
{
    switch (choice) {
    case PauseChoice::oneHour:
        // Both clocks start together: at uptime 500 s the deadline is 4100 s, and the end date
        // lies 3600 s after now.
        return PausePlan { PauseState::until(now + 3600.0, PauseIntent::oneHour), oneHour(uptime) };
    case PauseChoice::untilTomorrow:
        return PausePlan { PauseState::until(untilTomorrow(now, calendar), PauseIntent::untilTomorrow), std::nullopt };
    case PauseChoice::untilResumed:
        return PausePlan { PauseState::untilResumed(), std::nullopt };
    }
    return PausePlan::notPaused();
}

PausePlan resume()
{
    return PausePlan::notPaused();
}

bool isActive(const PausePlan& plan, Instant now, Duration uptime)
{
    switch (plan.state.kind()) {
    case PauseState::Case::untilResumed:
        return true;
    case PauseState::Case::none:
        return false;
    case PauseState::Case::until:
        if (plan.state.intent() == PauseIntent::oneHour && plan.monotonicDeadline)
            return uptime < *plan.monotonicDeadline;
        return now < *plan.state.endDate();
    }
    return false;
}

PausePlan recompute(const PausePlan& plan, Instant now, Duration uptime, const Calendar& calendar)
{
    // Expiry is checked before a new end is worked out; otherwise an ended until-tomorrow pause
    // would be stretched to the following midnight.
    if (plan.state.kind() == PauseState::Case::none || !isActive(plan, now, uptime))
        return PausePlan::notPaused();
    if (plan.state.kind() == PauseState::Case::untilResumed)
        return plan;
    if (plan.state.intent() == PauseIntent::untilTomorrow)
        return PausePlan { PauseState::until(untilTomorrow(now, calendar), PauseIntent::untilTomorrow), std::nullopt };
    if (plan.monotonicDeadline) {
        // The deadline stays and the end date is moved to fit it: with a deadline of 4100 s and an
        // uptime of 1100 s, 3000 s remain, counted from the new wall clock.
        const double remaining = (*plan.monotonicDeadline - uptime).toSeconds();
        return PausePlan { PauseState::until(now + remaining, PauseIntent::oneHour), plan.monotonicDeadline };
    }
    return plan;
}

std::optional<PauseBanner> banner(const PausePlan& plan, Instant now, Duration uptime, const Calendar& calendar,
    const Locale& locale)
{
    if (plan.state.kind() == PauseState::Case::untilResumed)
        return PauseBanner::indefinite();
    if (plan.state.kind() == PauseState::Case::until && isActive(plan, now, uptime)) {
        if (plan.state.intent() == PauseIntent::untilTomorrow)
            return PauseBanner::untilTomorrow();
        // The time shown is the end date, not the deadline, so after a clock change it fits the
        // real end only once recompute has run.
        return PauseBanner::untilTime(NumberText::time(*plan.state.endDate(), calendar, locale));
    }
    return std::nullopt;
}

std::optional<PauseBanner> banner(const PauseState& state, Instant now, const Calendar& calendar, const Locale& locale)
{
    // With no deadline the wall clock decides, so the empty uptime is never looked at.
    return banner(PausePlan { state, std::nullopt }, now, Duration(), calendar, locale);
}

} // namespace PauseSchedule

} // namespace stridelog
