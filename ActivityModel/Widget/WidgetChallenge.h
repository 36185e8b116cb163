#pragma once
// The current month's challenge as the challenge widget draws it, carried in
// the widget snapshot file: names, targets, the value so far, the level, the
// days left, one value per day and the levels of the year's twelve months.
// The widget draws from this block alone. Reading is forgiving: only a
// missing month, empty ids and an unusable metric or level fail a block.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace stridelog {

struct WidgetChallenge {
    static constexpr size_t maximumDays = 31;

    MonthKey month;
    QString challengeID; // empty only in the off block
    QString nameID; // empty only in the off block
    QString glyph;
    ChallengeMetric metric = ChallengeMetric::pointer;
    double value = 0;
    double targetBase = 0;
    double targetStretch = 0;
    double fractionOfBase = 0;
    ChallengeLevel level = ChallengeLevel::none;
    int64_t daysLeft = 0; // days of the month after today
    bool isLastDay = false;
    bool isPartial = false;
    std::vector<double> days; // one value per day of the month, first day first
    std::vector<std::optional<ChallengeLevel>> year; // twelve months, January first
    bool isOff = false;
    // The user's first challenge has not begun: counting started too late in
    // this month for one, and it starts on this day (the first of the next
    // month). Only the month and the day are carried, so that the widget says
    // when it starts instead of asking the user to open the running program.
    std::optional<DayKey> startsOn;

    // Monthly challenges are switched off: only the month is carried.
    static WidgetChallenge off(const MonthKey& month);
    // The first challenge is still to come (see `startsOn`).
    static WidgetChallenge upcoming(const MonthKey& month, const DayKey& startsOn);

    // Every member always; "isOff": true only for the off block, "startsOn"
    // only for the upcoming one. Throws JsonEncodingError for a number that
    // is not finite.
    QByteArray toJson() const;
    // Forgiving reading (see the header comment); throws JsonDecodingError
    // for a block that cannot be used at all.
    static WidgetChallenge fromJson(QByteArrayView json);

    bool operator==(const WidgetChallenge&) const = default;
};

} // namespace stridelog
