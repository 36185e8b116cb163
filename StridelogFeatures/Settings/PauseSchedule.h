#pragma once
// Pauses as the user picks them (PauseChoice), as they are stored and handed
// to the engine (PausePlan: the stored PauseState plus a deadline on the
// monotonic clock for a one-hour pause), and as they are shown (PauseBanner).
// PauseSchedule's functions are pure: the caller passes the wall clock, the
// uptime and the calendar.
#include "ActivityModel/App/PauseState.h"
#include "ActivityModel/Coding/RawValue.h"
#include "Platform/Calendar.h"
#include "Platform/Duration.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyText.h"

#include <QString>

#include <optional>

namespace stridelog {

enum class PauseChoice { oneHour, untilTomorrow, untilResumed };

template <>
struct RawValues<PauseChoice> {
    static constexpr std::array<std::pair<PauseChoice, const char*>, 3> table { {
        { PauseChoice::oneHour, "oneHour" },
        { PauseChoice::untilTomorrow, "untilTomorrow" },
        { PauseChoice::untilResumed, "untilResumed" },
    } };
};

struct PausePlan {
    PauseState state;
    // The uptime at which a one-hour pause ends; absent for every other plan
    // and for a plan rebuilt from the stored state (never stored).
    std::optional<Duration> monotonicDeadline;

    static PausePlan notPaused() { return PausePlan {}; }

    bool operator==(const PausePlan&) const = default;
};

class PauseBanner {
public:
    enum class Kind { untilTime, untilTomorrow, indefinite };

    static PauseBanner untilTime(QString timeText) { return PauseBanner(Kind::untilTime, std::move(timeText)); }
    static PauseBanner untilTomorrow() { return PauseBanner(Kind::untilTomorrow, {}); }
    static PauseBanner indefinite() { return PauseBanner(Kind::indefinite, {}); }

    Kind kind() const { return kind_; }
    // The end as a time of day, for untilTime.
    const QString& timeText() const { return timeText_; }

    CopyText title() const;
    // "Nothing is counted while paused.", the same for every banner.
    static CopyText detail();

    bool operator==(const PauseBanner&) const = default;

private:
    PauseBanner(Kind kind, QString timeText)
        : kind_(kind)
        , timeText_(std::move(timeText))
    {
    }
    Kind kind_;
    QString timeText_;
};

namespace PauseSchedule {

inline constexpr Duration oneHourDuration = Duration::seconds(int64_t { 3600 });

Duration oneHour(Duration uptime);
// The next midnight after `now` (the first time that exists when midnight is
// skipped, the first occurrence when it repeats).
Instant untilTomorrow(Instant now, const Calendar& calendar);
PausePlan start(PauseChoice choice, Instant now, Duration uptime, const Calendar& calendar);
PausePlan resume();
// The end is exclusive: at the deadline or the end date the pause is over. A
// one-hour plan with a deadline is judged by uptime, so moving the wall clock
// does not change it.
bool isActive(const PausePlan& plan, Instant now, Duration uptime);
// The plan that holds from now on, after a clock, zone or day change, a wake
// or a relaunch.
PausePlan recompute(const PausePlan& plan, Instant now, Duration uptime, const Calendar& calendar);
std::optional<PauseBanner> banner(const PausePlan& plan, Instant now, Duration uptime, const Calendar& calendar,
    const Locale& locale);
std::optional<PauseBanner> banner(const PauseState& state, Instant now, const Calendar& calendar, const Locale& locale);

} // namespace PauseSchedule

} // namespace stridelog
