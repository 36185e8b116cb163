#pragma once
// What the popover's challenge strip shows: the month's challenge with its
// value and base target, a short aside beside the title, one segment per day
// of the month filling the strip toward the base target, the even-pace tick,
// the done, keys-off and paused flags, a spoken status and the new-badge
// hint. A value built from an evaluated progress; nothing is read or kept.
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ActivityModel/Catalogs/BadgeResult.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace stridelog {

struct PopoverChallengeModel {
    struct Aside {
        enum class Case { daysLeft, doneOn, ranked, lastDay, doneToday, notCounted };
        Case kind = Case::lastDay;
        int64_t count = 0; // daysLeft: days after today; ranked: top percent
        std::optional<DayKey> day; // doneOn

        static Aside daysLeft(int64_t days) { return { Case::daysLeft, days, std::nullopt }; }
        static Aside doneOn(const DayKey& day) { return { Case::doneOn, 0, day }; }
        static Aside ranked(int64_t topPercent) { return { Case::ranked, topPercent, std::nullopt }; }
        static Aside lastDay() { return { Case::lastDay, 0, std::nullopt }; }
        static Aside doneToday() { return { Case::doneToday, 0, std::nullopt }; }
        static Aside notCounted() { return { Case::notCounted, 0, std::nullopt }; }
        bool operator==(const Aside&) const = default;
    };

    enum class SegmentKind { beforeStart, past, today, future };

    struct Segment {
        int64_t day = 0; // from 1
        double share = 0; // part of the strip this day fills, 0...1
        SegmentKind kind = SegmentKind::past;
        bool operator==(const Segment&) const = default;
    };

    struct SpokenStatus {
        enum class Case { daysLeft, lastDay, done };
        Case kind = Case::lastDay;
        int64_t days = 0;
        bool operator==(const SpokenStatus&) const = default;
    };

    struct NewBadge {
        QString id;
        BadgeCategory category = BadgeCategory::distance;
        int64_t unseenCount = 0;

        // The newest of the unseen results (the last one) and their count;
        // nothing for none.
        static std::optional<NewBadge> make(const std::vector<BadgeResult>& unseen);
        bool operator==(const NewBadge&) const = default;
    };

    MonthKey month;
    QString challengeID;
    QString nameID;
    QString glyph;
    ChallengeMetric metric = ChallengeMetric::pointer;
    double value = 0;
    double target = 0;
    Aside aside;
    std::vector<Segment> segments;
    std::optional<double> tick;
    bool isDone = false;
    bool isKeysOff = false;
    bool isPaused = false;
    SpokenStatus spokenStatus;
    std::optional<NewBadge> newBadge;

    // Nothing without a progress, or while the first challenge has not begun.
    static std::optional<PopoverChallengeModel> make(const std::optional<ChallengeProgress>& progress,
        const std::vector<DayTotal>& days, const std::optional<DayKey>& countingSince, Instant now,
        const Calendar& calendar, bool isPaused, KeyboardPermissionState keyboard,
        std::optional<int64_t> topPercent, std::optional<NewBadge> newBadge);

    bool operator==(const PopoverChallengeModel&) const = default;
};

} // namespace stridelog
