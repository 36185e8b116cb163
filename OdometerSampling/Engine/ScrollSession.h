#pragma once
// The scroll pipeline: one scroll event as posted into the mailbox, its
// distance on the display under the pointer, and the grouping of scroll into
// sessions that end after a quiet gap.
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Platform/Duration.h"

#include <QPointF>

#include <optional>
#include <utility>

namespace stridelog {

class DisplayMap;
struct OdometerDisplay;

struct ScrollSample {
    Duration uptime; // monotonic uptime when the event was handled
    int64_t dx = 0; // points
    int64_t dy = 0; // points
    bool isMomentum = false;
    QPointF location; // global pointer location, display-map space

    bool isZero() const { return dx == 0 && dy == 0; }
    double magnitude() const;
    // This sample followed by `later`: the later time and place, the summed
    // lengths as a vertical delta (direction is given up, length survives),
    // momentum only when both were.
    ScrollSample merged(const ScrollSample& later) const;

    friend bool operator==(const ScrollSample&, const ScrollSample&) = default;
};

namespace ScrollDistance {
struct Measured {
    const OdometerDisplay* display = nullptr; // points into the map passed in
    double metres = 0;
};
// The display under the sample (else the main display) and the metres
// scrolled on it; nothing for a zero sample or an empty map.
std::optional<Measured> measure(const ScrollSample& sample, const DisplayMap& map);
double metres(const ScrollSample& sample, const OdometerDisplay& display);
} // namespace ScrollDistance

class ScrollSessionTracker {
public:
    struct Finished {
        ScrollSession session;
        DisplayKey display;
        friend bool operator==(const Finished&, const Finished&) = default;
    };

    ScrollSessionTracker(Duration gap, double minimumMetres)
        : m_gap(gap)
        , m_minimumMetres(minimumMetres)
    {
    }

    // Adds measured scroll; returns the previous session when this event came
    // after the gap (a new session then opens at once). The session keeps the
    // hour and display of its first scroll.
    std::optional<Finished> add(Duration at, const LocalHour& hour, const DisplayKey& display, double metres);
    // For a caller that adds a long run of scroll to the open session (the
    // engine's backlog): the open session's length and last scroll, which it
    // extends as add() would for scroll within the gap and hands back with
    // setOpenRun() before calling anything else. Nothing while none is open.
    struct OpenRun {
        double metres = 0;
        Duration lastEventAt;
    };
    std::optional<OpenRun> openRun() const
    {
        return m_open ? std::optional(OpenRun { m_open->metres, m_open->lastEventAt }) : std::nullopt;
    }
    // Ignored while no session is open.
    void setOpenRun(const OpenRun& run)
    {
        if (m_open) {
            m_open->metres = run.metres;
            m_open->lastEventAt = run.lastEventAt;
        }
    }
    // Closes the open session once the gap has passed since its last scroll.
    std::optional<Finished> expire(Duration now);
    // Closes the open session; sessions shorter than the minimum are dropped.
    std::optional<Finished> finish();

    bool isOpen() const { return m_open.has_value(); }
    std::optional<double> openMetres() const;
    Duration gap() const { return m_gap; }
    double minimumMetres() const { return m_minimumMetres; }

    friend bool operator==(const ScrollSessionTracker&, const ScrollSessionTracker&) = default;

private:
    struct Open {
        LocalHour startHour;
        DisplayKey display;
        double metres = 0;
        Duration lastEventAt;
        friend bool operator==(const Open&, const Open&) = default;
    };

    Duration m_gap;
    double m_minimumMetres;
    std::optional<Open> m_open;
};

} // namespace stridelog
