#pragma once
// Which monthly-challenge notifications are due now: the month's start, the
// base target reached, the stretch target reached, and an almost-there nudge
// near the end of a month that is on pace. At most three a month, only
// between 08:00 and 21:59 local time, never after the month ended and never
// twice of one kind. Pure: posts nothing, remembers nothing; the caller keeps
// the identifiers of what was delivered ("2027-03:reached") and hands them
// back.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/RawValue.h"
#include "Platform/Instant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace stridelog {

class Calendar;
struct ChallengeProgress;

enum class ChallengeNotificationKind { monthStart, reached, stretchReached, almost };

template <>
struct RawValues<ChallengeNotificationKind> {
    using K = ChallengeNotificationKind;
    static constexpr std::array<std::pair<K, const char*>, 4> table { {
        { K::monthStart, "monthStart" },
        { K::reached, "reached" },
        { K::stretchReached, "stretchReached" },
        { K::almost, "almost" },
    } };
};

inline constexpr std::array<ChallengeNotificationKind, 4> allChallengeNotificationKinds { ChallengeNotificationKind::monthStart,
    ChallengeNotificationKind::reached, ChallengeNotificationKind::stretchReached, ChallengeNotificationKind::almost };

enum class ChallengeNotificationAuthorization { notDetermined, denied, authorized };

struct ChallengeNotification {
    MonthKey month;
    ChallengeNotificationKind kind = ChallengeNotificationKind::monthStart;

    // "<month>:<kind raw value>", as kept in the list of delivered ones.
    QString id() const;

    bool operator==(const ChallengeNotification&) const = default;
};

namespace ChallengeNotificationPolicy {

inline constexpr int monthlyLimit = 3;
inline constexpr int firstHour = 8;
inline constexpr int lastHour = 21; // the whole hour counts
inline constexpr int64_t almostDaysLeft = 3;
inline constexpr double almostFraction = 0.75;

// The notifications due now, in the order to post them.
std::vector<ChallengeNotification> due(const ChallengeProgress& progress, const QStringList& sent, bool isOn,
    ChallengeNotificationAuthorization authorization, Instant now, const Calendar& calendar);

// Level none, one to three days left, at least 75 % of the base, and the
// month's pace projects at least the base by its end.
bool isAlmostThere(const ChallengeProgress& progress);

// The delivered identifiers of `month` ("<month>:" prefix), in their order.
QStringList keepingOnly(const MonthKey& month, const QStringList& sent);

} // namespace ChallengeNotificationPolicy

} // namespace stridelog
