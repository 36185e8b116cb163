#pragma once
// The frame every screen loader of the main window shares. A loader joins two
// sources: the rows saved in the store, read by a load (the stored path), and
// the engine's live snapshot, laid over them each time the screen asks for
// its model (the live path). While the snapshot covers the day on screen, the
// snapshot's figures of that day replace the stored rows of that day (never
// add to them), built with the rows, units, locale and calendar of the last
// committed load and remembered per snapshot and commit, so asking twice
// builds once and no snapshot costs a store read.
//
// Loads overlap freely and do not cancel one another: a ticket only decides
// whose results count (the newest load's). A load that
// fails keeps the last model (phase failed), and says nothing. Each load reads
// the calendar in force when it starts (time zone and week start included),
// so a settings change reaches the next load.
//
// Main thread only. A load suspends only at store reads, which resume on the
// calling thread; its results are applied in one step with no suspension, so
// the screen sees the old state or the new one, never a mixture. A loader
// destroyed while a load is suspended is left alone by that load.
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "ActivityModel/Formatting/Units.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace stridelog {

class StoreReading;
struct ScreenSources;

enum class LoaderPhase { idle, loading, loaded, failed };

// Counts the loads started; the newest load's ticket is `current`.
struct LoaderTicket {
    int64_t current = 0;
};

// The units and locale a committed load formatted with.
struct LiveFormat {
    Units units = Units::metric;
    Locale locale;
    friend bool operator==(const LiveFormat&, const LiveFormat&) = default;
};

// What a live model depends on in a snapshot. Every snapshot carries a new
// capture instant, so a new snapshot never matches an old stamp.
struct LiveStamp {
    Instant capturedAt;
    std::optional<DayKey> day; // of the snapshot's hourly breakdown
    Totals today;
    Totals lifetime;
    KeyboardPermissionState keyboard = KeyboardPermissionState::off();

    static LiveStamp of(const LiveSnapshot& snapshot);
    friend bool operator==(const LiveStamp&, const LiveStamp&) = default;
};

// A snapshot's stamp and the loader's count of committed loads when asked.
struct LiveKey {
    LiveStamp stamp;
    int64_t read = 0;
    friend bool operator==(const LiveKey&, const LiveKey&) = default;
};

// One remembered result. A computed absence (an empty optional Value) is
// remembered like any other result.
template <class Key, class Value>
struct LiveMemo {
    std::optional<Key> key;
    std::optional<Value> value;
    int64_t computations = 0; // how often a miss ran the computation

    template <class Compute>
    const Value& valueFor(const Key& wanted, Compute&& compute)
    {
        if (value && key && *key == wanted)
            return *value;
        ++computations;
        value.emplace(std::forward<Compute>(compute)());
        key = wanted;
        return *value;
    }
};

// The services a loader reads through, the same for every loader of a window.
struct LoaderContext {
    using CalendarSource = std::function<Calendar()>;

    std::shared_ptr<StoreReading> store;
    std::shared_ptr<const TimeSource> time;
    // The calendar in force now: asked afresh at every load (the system's
    // when none is given).
    CalendarSource calendar;

    LoaderContext(std::shared_ptr<StoreReading> store, std::shared_ptr<const TimeSource> time,
        CalendarSource calendar);
    // A calendar that never changes (still images, tests).
    LoaderContext(std::shared_ptr<StoreReading> store, std::shared_ptr<const TimeSource> time, Calendar calendar);
    // The store and clock of the application's screen sources.
    LoaderContext(const ScreenSources& sources, CalendarSource calendar);

    Calendar calendarNow() const { return calendar(); }
    // The local day of the clock's now in `calendar`.
    DayKey today(const Calendar& calendar) const;
    DayKey today() const { return today(calendarNow()); }

    // The day a load shows: the anchor, or today without one; an anchor after
    // today is today.
    static DayKey dayOf(const std::optional<DayKey>& anchor, const DayKey& today);
    // `day` moved by `days`, or `day` itself when the calendar cannot move it.
    static DayKey movedOrSame(const DayKey& day, int64_t days, const Calendar& calendar);
};

// The phase, ticket and commit count of a loader, with the change signals
// its screen observes. Subclasses add their model and rows.
class ScreenLoader : public QObject {
    Q_OBJECT
public:
    LoaderPhase phase() const { return phase_; }
    const LoaderContext& context() const { return context_; }
    // Loads committed since creation.
    int64_t read() const { return read_; }

Q_SIGNALS:
    void phaseChanged();
    void modelChanged();

protected:
    ScreenLoader(LoaderContext context, QObject* parent);

    // Takes the next ticket and shows the loading phase.
    int64_t beginLoad();
    bool isCurrent(int64_t ticket) const { return ticket == ticket_.current; }
    // Whether a load whose reads are done may commit: it is the newest. A
    // load is never cancelled: one still in flight when its caller went
    // away (the window closed) commits all the same.
    bool mayCommit(int64_t ticket) const;
    // A failed read: only the newest load shows it.
    void failLoad(int64_t ticket);
    // Counts the commit and shows loaded; call after the rows and model.
    void finishCommit();
    void setPhase(LoaderPhase phase);

    // Compare first: notifies only when the model changes.
    template <class Model>
    void setModel(std::optional<Model>& field, Model model)
    {
        if (field && *field == model)
            return;
        field = std::move(model);
        Q_EMIT modelChanged();
    }

    // The live path shared by the frame loaders: the stored model unless the
    // snapshot's breakdown is of the day shown and a load has committed; then
    // the memoised live model, or the stored one when the builder gives none.
    template <class Model, class Build>
    std::optional<Model> liveModel(const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& snapshot,
        const std::optional<Model>& stored, bool committed,
        LiveMemo<LiveKey, std::optional<Model>>& memo, Build&& build) const
    {
        if (!snapshot || !snapshot->todayHours)
            return stored;
        const DayKey shown = shownDay(anchor, snapshot);
        if (snapshot->todayHours->day() != shown || !committed)
            return stored;
        const std::optional<Model>& live
            = memo.valueFor(LiveKey { LiveStamp::of(*snapshot), read_ }, [&] { return build(*snapshot); });
        return live ? live : stored;
    }

private:
    DayKey shownDay(const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& snapshot) const;

    const LoaderContext context_;
    LoaderTicket ticket_;
    LoaderPhase phase_ = LoaderPhase::idle;
    int64_t read_ = 0;
};

} // namespace stridelog
