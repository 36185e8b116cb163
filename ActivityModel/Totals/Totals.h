#pragma once
// The unit in which every count of activity travels: pointer distance, clicks
// per button group, scroll distance and sessions, and key presses when they
// were counted. Around it: a day with its totals, lifetime totals and the
// personal records.
#include "ActivityModel/Calendar/CalendarKeys.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace stridelog {

struct HourBucket;

// Clicks counted per button group.
struct ClickTotals {
    int64_t left = 0;
    int64_t right = 0;
    int64_t other = 0;

    static constexpr ClickTotals zero() { return {}; }
    int64_t total() const;
    constexpr bool isZero() const { return left == 0 && right == 0 && other == 0; }

    ClickTotals& operator+=(const ClickTotals& other);
    friend ClickTotals operator+(ClickTotals a, const ClickTotals& b) { return a += b; }
    friend bool operator==(const ClickTotals&, const ClickTotals&) = default;

    // {"left":…,"right":…,"other":…}.
    QByteArray toJson() const;
    // Forgiving: a member that is missing, null, not an integer or negative
    // reads as 0. Only a value that is not an object fails (JsonDecodingError).
    static ClickTotals fromJson(QByteArrayView json);
};

// One reading of the system's running mouse-down counters (cumulative, not
// counted clicks; the engine turns the difference of two readings into clicks).
struct ClickCounts {
    int64_t left = 0;
    int64_t right = 0;
    int64_t other = 0;

    static constexpr ClickCounts zero() { return {}; }
    friend bool operator==(const ClickCounts&, const ClickCounts&) = default;
};

struct Totals {
    double distanceM = 0;
    ClickTotals clicks;
    double scrollM = 0;
    int64_t scrollSessions = 0;
    // Absent: key presses were not counted, which differs from a count of 0.
    std::optional<int64_t> keyPresses;

    Totals() = default;
    Totals(double distanceM, ClickTotals clicks, double scrollM, int64_t scrollSessions,
        std::optional<int64_t> keyPresses = std::nullopt)
        : distanceM(distanceM)
        , clicks(clicks)
        , scrollM(scrollM)
        , scrollSessions(scrollSessions)
        , keyPresses(keyPresses)
    {
    }
    // An hourly row's distance, clicks, scroll and sessions; key presses absent.
    explicit Totals(const HourBucket& bucket);

    // Zero counts with key presses absent.
    static Totals zero() { return {}; }

    // Key presses stay absent only when both sides are absent.
    Totals& operator+=(const Totals& other);
    friend Totals operator+(Totals a, const Totals& b) { return a += b; }
    // Distances compare as doubles (NaN equals nothing).
    friend bool operator==(const Totals&, const Totals&) = default;

    // Members in order distanceM, clicks, scrollM, scrollSessions, keyPresses
    // (null when absent). Throws JsonEncodingError for a distance that is not finite.
    QByteArray toJson() const;
    // Forgiving, member by member: a missing, malformed, negative or
    // non-finite number reads as 0 and a bad key-press count as absent. Only
    // a value that is not an object fails (JsonDecodingError).
    static Totals fromJson(QByteArrayView json);
};

struct DayTotal {
    DayKey day;
    Totals totals;

    friend bool operator==(const DayTotal&, const DayTotal&) = default;

    // {"day":"2024-03-07","totals":{…}}.
    QByteArray toJson() const;
    // Both members required; an invalid day fails with "Not a day key: …".
    // Throws JsonDecodingError.
    static DayTotal fromJson(QByteArrayView json);
};

struct LifetimeTotals {
    Totals totals;
    DayKey trackingSince;
    int64_t daysTracked = 0; // days with stored counts

    static LifetimeTotals empty(const DayKey& since) { return { Totals::zero(), since, 0 }; }
    friend bool operator==(const LifetimeTotals&, const LifetimeTotals&) = default;
};

// The personal records; each field stays absent until a record exists. Which
// day wins is decided where records are built (store reads, screen models).
struct Records {
    struct ScrollSessionRecord {
        DayKey day;
        double metres = 0;
        friend bool operator==(const ScrollSessionRecord&, const ScrollSessionRecord&) = default;
    };
    struct WeekRecord {
        DayKey weekStart;
        double metres = 0;
        friend bool operator==(const WeekRecord&, const WeekRecord&) = default;
    };

    std::optional<DayTotal> longestDay;
    std::optional<DayTotal> mostClicks;
    std::optional<DayTotal> mostScroll;
    std::optional<DayTotal> mostKeys;
    std::optional<ScrollSessionRecord> longestScrollSession;
    std::optional<WeekRecord> bestWeek;

    static Records empty() { return {}; }
    bool isEmpty() const;
    friend bool operator==(const Records&, const Records&) = default;
};

} // namespace stridelog
