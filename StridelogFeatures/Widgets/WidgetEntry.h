#pragma once
// What the desktop widgets draw, and when: the timeline of entries built from
// the widget snapshot file. Between two snapshot writes the entries carry
// today's distance extrapolated from the snapshot's trailing rate, for at
// most 55 minutes and never past the next landmark, so a widget's odometer
// keeps moving without the application. Used by the widget host for its
// timelines, by the application's widget gallery, and by the trigger monitor
// to tell when a widget has drifted from the truth. Pure values and functions.
#include "ActivityModel/App/DeepLink.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "AppGroup/Snapshot/WidgetSnapshotReader.h"
#include "StridelogFeatures/Widgets/Staleness.h"
#include "StridelogFeatures/Widgets/WidgetFamilyKind.h"

#include <optional>
#include <vector>

namespace stridelog {

class Calendar;

// The figure shown beside clicks: the day's key presses while keys are
// counted, else the day's scroll.
class WidgetSecondaryFigure {
public:
    enum class Case { keys, scroll };

    static WidgetSecondaryFigure keys(int64_t presses) { return { Case::keys, presses, 0, 0 }; }
    static WidgetSecondaryFigure scroll(double metres, int64_t sessions) { return { Case::scroll, 0, metres, sessions }; }

    Case kind() const { return case_; }
    int64_t keyPresses() const { return keys_; }
    double metres() const { return metres_; }
    int64_t sessions() const { return sessions_; }

    bool operator==(const WidgetSecondaryFigure& other) const;

private:
    WidgetSecondaryFigure(Case c, int64_t keys, double metres, int64_t sessions)
        : case_(c)
        , keys_(keys)
        , metres_(metres)
        , sessions_(sessions)
    {
    }
    Case case_;
    int64_t keys_;
    double metres_;
    int64_t sessions_;
};

struct WidgetContent {
    DayKey day; // the day the figures belong to
    double distanceM = 0; // extrapolated to the entry's instant
    bool isExtrapolated = false; // above the snapshot's stored distance
    bool hasMoved = false; // at least 0.5 m
    ClickTotals clicks;
    WidgetSecondaryFigure secondary = WidgetSecondaryFigure::scroll(0, 0);
    std::vector<DayTotal> week; // seven days, oldest first, ending on `day`
    Totals lifetime; // as stored, not extrapolated
    std::optional<DayKey> trackingSince; // when plausible
    Units units = Units::metric;
    bool isPaused = false;
    KeyboardAvailability keyboard = KeyboardAvailability::off;
    std::optional<HeatPreview> heat; // the main display's, large widgets only

    double weekDistanceM() const;

    bool operator==(const WidgetContent&) const = default;
};

struct WidgetEntry {
    class State {
    public:
        enum class Case {
            data, // figures from the user's snapshot
            sample, // figures from the built-in sample
            empty, // no snapshot file yet
        };
        static State data(WidgetContent content) { return State(Case::data, std::move(content)); }
        static State sample(WidgetContent content) { return State(Case::sample, std::move(content)); }
        static State empty() { return State(Case::empty, std::nullopt); }

        Case kind() const { return case_; }
        // The content of data and sample; nothing for empty.
        const std::optional<WidgetContent>& content() const { return content_; }

        bool operator==(const State&) const = default;

    private:
        State(Case c, std::optional<WidgetContent> content)
            : case_(c)
            , content_(std::move(content))
        {
        }
        Case case_;
        std::optional<WidgetContent> content_;
    };

    Instant date; // when the entry is shown
    WidgetFamilyKind family = WidgetFamilyKind::small;
    State state = State::empty();
    std::optional<Staleness> staleness;
    DeepLink link = DeepLink::open(DeepLink::Tab::today);
    std::optional<DeepLink> heatMapLink; // the heat-map tab, large widgets only
    std::optional<WidgetChallenge> challenge;

    const std::optional<WidgetContent>& content() const { return state.content(); }
    // The English label of the staleness, if any.
    std::optional<QString> staleLabel() const;

    bool operator==(const WidgetEntry&) const = default;
};

struct WidgetTimeline {
    std::vector<WidgetEntry> entries; // in date order
    Instant reloadAfter;

    bool operator==(const WidgetTimeline&) const = default;
};

namespace WidgetEntryBuilder {

inline constexpr int entryCount = 12;
inline constexpr double spacing = 300; // seconds between entries
inline constexpr double extrapolationHorizon = 3300; // seconds (55 minutes)
inline constexpr double reloadInterval = 1800;
inline constexpr double maximumJitter = 180;
inline constexpr double landmarkMargin = 0.01; // metres short of the next landmark

// The entries of the snapshot file's outcome and when to ask again: twelve
// entries 300 s apart for a snapshot (plus one at a staleness flip); one
// empty entry for no file; one sample entry for an unusable file, a newer
// format or an implausible capture time, asking again after 30 minutes.
WidgetTimeline timeline(const WidgetSnapshotReader::Outcome& outcome, Instant now, const Calendar& calendar,
    WidgetFamilyKind family);
std::vector<WidgetEntry> entries(const WidgetSnapshot& snapshot, Instant now, const Calendar& calendar,
    WidgetFamilyKind family);
// The sample entry, dated `now`.
WidgetEntry placeholder(WidgetFamilyKind family, Instant now, const Calendar& calendar);
// 1800 s ± 180 s after the capture (the same for every request about one
// snapshot), or after `now` when that has passed.
Instant reloadDate(Instant capturedAt, Instant now);
// Today's distance `minutes` after the capture: the stored distance plus the
// trailing rate for at most 55 minutes, 1 cm short of the next landmark at
// most, never below the stored distance.
double extrapolatedDistance(const WidgetSnapshot& snapshot, double minutes);
WidgetContent content(const WidgetSnapshot& snapshot, Instant at, const Calendar& calendar, WidgetFamilyKind family);

} // namespace WidgetEntryBuilder

} // namespace stridelog
