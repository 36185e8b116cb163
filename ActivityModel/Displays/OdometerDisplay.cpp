/*
 * Describes connected displays with their physical scale and finds the one that a point or a key
 * belongs to. DisplayMap filters the list once, on construction, and picks the main display; the
 * look-ups then walk the kept displays in their given order, so the first match wins. The pointers
 * they return lead into the map's own vector and must not outlive the map or an assignment to it.
 */
#include "ActivityModel/Displays/OdometerDisplay.h"

#include "ActivityModel/Displays/Geometry.h"

#include <algorithm>

namespace stridelog {

// The diagonal shapes the scale but is not kept as a field, so a new diagonal means building the
// display again.
OdometerDisplay OdometerDisplay::withComputedScale(std::uint32_t id, DisplayKey key, QString name,
    QRectF bounds, QSizeF pixelSize, QSizeF reportedSizeMM, std::optional<double> manualDiagonalMM,
    bool isMirroredSecondary)
{
    const DisplayScale scale = Odometry::scale(bounds.size(), reportedSizeMM, pixelSize, manualDiagonalMM);
    return OdometerDisplay { id, std::move(key), std::move(name), bounds, pixelSize, reportedSizeMM, scale,
        isMirroredSecondary };
}

// A display of 1920 x 1080 points allows steps of up to 640 points.
double OdometerDisplay::jumpLimit() const
{
    return std::max(bounds.width(), bounds.height()) / 3;
}

double OdometerDisplay::aspectRatio() const
{
    if (bounds.width() > 0 && bounds.height() > 0)
        return bounds.width() / bounds.height();
    return 1.6;
}

// Runs the calculation again without the diagonal, because scale.source says manual once a usable
// one has been applied.
ScaleSource OdometerDisplay::detectedSource() const
{
    return Odometry::scale(bounds.size(), reportedSizeMM, pixelSize, std::nullopt).source;
}

bool operator==(const OdometerDisplay& a, const OdometerDisplay& b)
{
    return a.id == b.id && a.key == b.key && a.name == b.name && geometry::exactlyEqual(a.bounds, b.bounds)
        && geometry::exactlyEqual(a.pixelSize, b.pixelSize)
        && geometry::exactlyEqual(a.reportedSizeMM, b.reportedSizeMM) && a.scale == b.scale
        && a.isMirroredSecondary == b.isMirroredSecondary;
}

DisplayMap::DisplayMap(const std::vector<OdometerDisplay>& displays)
{
    m_displays.reserve(displays.size());
    for (const OdometerDisplay& display : displays) {
        // Skipped before the bounds are compared, so a mirrored secondary listed first cannot push
        // out the display that shares its bounds.
        if (display.isMirroredSecondary)
            continue;
        const bool repeatsBounds = std::any_of(m_displays.begin(), m_displays.end(),
            [&](const OdometerDisplay& kept) { return geometry::exactlyEqual(kept.bounds, display.bounds); });
        if (!repeatsBounds)
            m_displays.push_back(display);
    }
    if (m_displays.empty())
        return;
    // The first kept display stands in unless one contains the origin. With half-open bounds, a
    // display spanning x from -1920 to 0 does not contain it, but its neighbour starting at 0 can.
    // The index, unlike a pointer, stays right when the map is copied.
    m_main = 0;
    for (std::size_t i = 0; i < m_displays.size(); ++i) {
        if (geometry::containsHalfOpen(m_displays[i].bounds, QPointF(0, 0))) {
            m_main = i;
            break;
        }
    }
}

const DisplayMap& DisplayMap::empty()
{
    static const DisplayMap map;
    return map;
}

const OdometerDisplay* DisplayMap::main() const
{
    return m_main ? &m_displays[*m_main] : nullptr;
}

const OdometerDisplay* DisplayMap::display(QPointF containing) const
{
    if (!geometry::isFinite(containing))
        return nullptr;
    for (const OdometerDisplay& display : m_displays) {
        if (geometry::containsHalfOpen(display.bounds, containing))
            return &display;
    }
    return nullptr;
}

const OdometerDisplay* DisplayMap::display(const DisplayKey& key) const
{
    for (const OdometerDisplay& display : m_displays) {
        if (display.key == key)
            return &display;
    }
    return nullptr;
}

const OdometerDisplay* DisplayMap::attribution(std::optional<QPointF> point) const
{
    if (point) {
        // A point in a gap between displays, or a non-finite one, finds nothing here and falls
        // through to main.
        if (const OdometerDisplay* under = display(*point))
            return under;
    }
    return main();
}

// The mains are compared by value, since their pointers lead into two different vectors; two maps
// without a main count as equal there.
bool operator==(const DisplayMap& a, const DisplayMap& b)
{
    const OdometerDisplay* mainA = a.main();
    const OdometerDisplay* mainB = b.main();
    const bool mainsEqual = (!mainA && !mainB) || (mainA && mainB && *mainA == *mainB);
    return a.m_displays == b.m_displays && mainsEqual;
}

} // namespace stridelog
