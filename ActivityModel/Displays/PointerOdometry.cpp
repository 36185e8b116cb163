/*
 * Turns successive pointer positions into metres travelled, split by display. PointerTracker keeps
 * the last position and passes each pair of points to Odometry::distance, which rejects the step,
 * calls it stationary or measures it. A step within one display is scaled directly; one that
 * crosses displays is cut at their bounds with clip, and MetresByDisplay collects the shares.
 * Points must reach the tracker in the order they occurred, since each step starts where the
 * previous one ended.
 */
#include "ActivityModel/Displays/PointerOdometry.h"

#include "ActivityModel/Displays/Geometry.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace Odometry {

namespace {

// Positions along a segment as fractions, 0 at its start and 1 at its end, with t0 <= t1.
struct Interval {
    double t0;
    double t1;
};

// Liang-Barsky: the part t in [0, 1] of from + t * (to - from) that lies in
// the rectangle, edges included.
std::optional<Interval> clip(QPointF from, QPointF to, const QRectF& rect)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    // Each pair (p, q) states one edge as p * t <= q. A negative p means the segment enters across
    // that edge and raises t0, a positive p means it leaves and lowers t1. From x = 1900 to 1960
    // against a right edge at 1920, p is 60 and q is 20, so t1 becomes 1/3.
    const std::array<std::pair<double, double>, 4> pairs { {
        { -dx, from.x() - geometry::minX(rect) },
        { dx, geometry::maxX(rect) - from.x() },
        { -dy, from.y() - geometry::minY(rect) },
        { dy, geometry::maxY(rect) - from.y() },
    } };
    double t0 = 0;
    double t1 = 1;
    for (const auto& [p, q] : pairs) {
        // Parallel to this edge: the segment is wholly outside it or not limited by it, and
        // dividing by 0 must be avoided.
        if (p == 0) {
            if (q < 0)
                return std::nullopt;
            continue;
        }
        const double r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return std::nullopt;
    }
    return Interval { t0, t1 };
}

} // namespace

// Keeps one entry per key, in order of first use. Repeated keys are normal: distance adds the gap
// shares to displays that may already have an entry.
void MetresByDisplay::add(const DisplayKey& key, double metres)
{
    for (Entry& entry : m_entries) {
        if (entry.first == key) {
            entry.second += metres;
            return;
        }
    }
    m_entries.append(Entry(key, 0.0));
    m_entries.last().second += metres;
}

std::optional<double> MetresByDisplay::value(const DisplayKey& key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

// Order does not matter: with equal sizes and one entry per key, finding every entry of a in b is
// enough. Metres must match exactly.
bool operator==(const MetresByDisplay& a, const MetresByDisplay& b)
{
    if (a.size() != b.size())
        return false;
    return std::all_of(a.begin(), a.end(), [&](const MetresByDisplay::Entry& entry) {
        const std::optional<double> other = b.value(entry.first);
        return other && *other == entry.second;
    });
}

bool operator==(const StepOutcome& a, const StepOutcome& b)
{
    if (a.kind() != b.kind())
        return false;
    // Only the payload that belongs to the shared kind is read; stationary has none, so equal
    // kinds suffice.
    switch (a.kind()) {
    case StepOutcome::Kind::moved:
        return a.step() == b.step();
    case StepOutcome::Kind::rejected:
        return a.rejection() == b.rejection();
    case StepOutcome::Kind::stationary:
        break;
    }
    return true;
}

StepOutcome distance(QPointF from, QPointF to, const DisplayMap& map)
{
    if (!geometry::isFinite(from) || !geometry::isFinite(to))
        return StepOutcome::rejected(Rejection::invalid);
    // Before the display tests: a tiny step off every display is still stationary.
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    if (length < minimumMovement)
        return StepOutcome::stationary();
    const OdometerDisplay* start = map.display(from);
    if (!start)
        return StepOutcome::rejected(Rejection::offDisplay);
    const OdometerDisplay* end = map.display(to);
    if (!end)
        return StepOutcome::rejected(Rejection::offDisplay);
    // The larger of the two limits applies, so a step between a small and a large display is
    // judged by the large one. A step exactly at the limit still counts.
    if (length > std::max(start->jumpLimit(), end->jumpLimit()))
        return StepOutcome::rejected(Rejection::jump);

    Step step;
    // Compares ids, not keys, so two connected displays with the same key still take the path
    // below, where their shares merge into one entry.
    if (start->id == end->id) {
        step.metres = length * start->metresPerPoint();
        step.metresByDisplay.add(start->key, step.metres);
        return StepOutcome::moved(std::move(step));
    }

    // The step changes display: each display gets the part of the segment
    // that lies on it, at its own scale.
    double covered = 0;
    for (const OdometerDisplay& display : map.displays()) {
        const std::optional<Interval> part = clip(from, to, display.bounds);
        // A segment that merely touches an edge or corner gives t0 == t1; skipping it avoids an
        // entry of 0 metres.
        if (!part || !(part->t1 > part->t0))
            continue;
        // Where displays overlap, the shared stretch counts for each of them, so the sum can pass
        // 1; the gap is then taken as 0.
        covered += part->t1 - part->t0;
        step.metresByDisplay.add(display.key, display.metresPerPoint() * ((part->t1 - part->t0) * length));
    }
    // A gap between displays that do not touch is shared half and half.
    const double uncovered = covered > 1 ? 0.0 : length * (1 - covered);
    // With displays at x 0 to 1000 and 1100 to 2100, a level step from 950 to 1150 has length 200
    // and covered 0.5. The remaining 100 points give 50 to each end, at that display's scale.
    if (uncovered > 0) {
        step.metresByDisplay.add(start->key, uncovered / 2 * start->metresPerPoint());
        step.metresByDisplay.add(end->key, uncovered / 2 * end->metresPerPoint());
    }
    // Summed from the shares, so the total agrees with the entries.
    for (const auto& entry : step.metresByDisplay)
        step.metres += entry.second;
    return StepOutcome::moved(std::move(step));
}

} // namespace Odometry

Odometry::StepOutcome PointerTracker::record(std::optional<QPointF> point, const DisplayMap& map)
{
    // Forgetting the last point keeps the next one from being joined to it across the
    // interruption; that next point only starts a new path.
    if (!point) {
        m_lastPoint.reset();
        return Odometry::StepOutcome::rejected(Odometry::Rejection::offDisplay);
    }
    if (!geometry::isFinite(*point)) {
        m_lastPoint.reset();
        return Odometry::StepOutcome::rejected(Odometry::Rejection::invalid);
    }
    if (!m_lastPoint) {
        m_lastPoint = point;
        return Odometry::StepOutcome::stationary();
    }
    const Odometry::StepOutcome outcome = Odometry::distance(*m_lastPoint, *point, map);
    // Stored after measuring, which needs the old point, and whatever the outcome. After a
    // rejected jump the next step is therefore measured from where the pointer landed.
    m_lastPoint = point;
    return outcome;
}

// Written out because comparing the optionals directly would use the fuzzy == of QPointF.
bool operator==(const PointerTracker& a, const PointerTracker& b)
{
    if (!a.m_lastPoint || !b.m_lastPoint)
        return !a.m_lastPoint && !b.m_lastPoint;
    return geometry::exactlyEqual(*a.m_lastPoint, *b.m_lastPoint);
}

} // namespace stridelog
