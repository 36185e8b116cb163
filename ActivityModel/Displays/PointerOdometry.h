#pragma once
// Turning successive pointer positions into metres per display. Runs for
// every pointer sample on the engine's tick, so it neither allocates for the
// usual one- or two-display step nor clips unless the step changes display.
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ActivityModel/Coding/RawValue.h"

#include <QPointF>
#include <QString>
#include <QVarLengthArray>

#include <array>
#include <optional>
#include <utility>

namespace stridelog {

namespace Odometry {

// Why a step is not counted.
enum class Rejection {
    jump, // longer than the jump limit of both displays it touches
    offDisplay, // a point lies on no display, or no position was available
    invalid, // a coordinate is NaN or infinite
};

// The metres of one step per display, in the order the displays were met.
// Small and inline: a step touches one display, two when it changes display.
class MetresByDisplay {
public:
    using Entry = std::pair<DisplayKey, double>;

    // Adds to the display's entry, creating it at 0 first.
    void add(const DisplayKey& key, double metres);
    std::optional<double> value(const DisplayKey& key) const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const Entry* begin() const { return m_entries.cbegin(); }
    const Entry* end() const { return m_entries.cend(); }

    // Same keys with equal values, whatever their order.
    friend bool operator==(const MetresByDisplay& a, const MetresByDisplay& b);

private:
    QVarLengthArray<Entry, 4> m_entries;
};

struct Step {
    double metres = 0; // the whole step
    MetresByDisplay metresByDisplay; // adds up to metres

    friend bool operator==(const Step& a, const Step& b)
    {
        return a.metres == b.metres && a.metresByDisplay == b.metresByDisplay;
    }
};

class StepOutcome {
public:
    enum class Kind { moved, rejected, stationary };

    static StepOutcome moved(Step step)
    {
        return StepOutcome(Kind::moved, std::move(step), Rejection::invalid);
    }
    static StepOutcome rejected(Rejection reason) { return StepOutcome(Kind::rejected, {}, reason); }
    static StepOutcome stationary() { return StepOutcome(Kind::stationary, {}, Rejection::invalid); }

    Kind kind() const { return m_kind; }
    bool isMoved() const { return m_kind == Kind::moved; }
    // The counted step (empty unless moved).
    const Step& step() const { return m_step; }
    // The reason; meaningful only when rejected.
    std::optional<Rejection> rejection() const
    {
        return m_kind == Kind::rejected ? std::optional(m_rejection) : std::nullopt;
    }

    friend bool operator==(const StepOutcome& a, const StepOutcome& b);

private:
    StepOutcome(Kind kind, Step step, Rejection rejection)
        : m_kind(kind)
        , m_step(std::move(step))
        , m_rejection(rejection)
    {
    }

    Kind m_kind;
    Step m_step;
    Rejection m_rejection;
};

// Measures the step from one point to the next over the map's displays.
StepOutcome distance(QPointF from, QPointF to, const DisplayMap& map);

} // namespace Odometry

template <> struct RawValues<Odometry::Rejection> {
    static constexpr std::array<std::pair<Odometry::Rejection, const char*>, 3> table { {
        { Odometry::Rejection::jump, "jump" },
        { Odometry::Rejection::offDisplay, "offDisplay" },
        { Odometry::Rejection::invalid, "invalid" },
    } };
};

// Holds the previous pointer sample; owned by one caller (the engine).
class PointerTracker {
public:
    PointerTracker() = default;

    // Measures from the last point to this one (absent: no position could be
    // read) and keeps the new point whatever the outcome, so a skipped stretch
    // is never counted later.
    Odometry::StepOutcome record(std::optional<QPointF> point, const DisplayMap& map);
    void forgetPosition() { m_lastPoint.reset(); }
    std::optional<QPointF> lastPoint() const { return m_lastPoint; }

    friend bool operator==(const PointerTracker& a, const PointerTracker& b);

private:
    std::optional<QPointF> m_lastPoint;
};

} // namespace stridelog
