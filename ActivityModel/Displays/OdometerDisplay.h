#pragma once
// The connected displays as the odometer sees them: each with its bounds in
// the global point space and its physical scale, and the map that answers on
// which display a point lies.
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayScale.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class DayKey;
struct DisplaySighting; // ActivityModel/Displays/DisplayRecord.h

struct OdometerDisplay {
    std::uint32_t id = 0; // the system's identifier while connected
    DisplayKey key;
    QString name;
    QRectF bounds { 0, 0, 0, 0 }; // global points
    QSizeF pixelSize { 0, 0 };
    QSizeF reportedSizeMM { 0, 0 }; // zero when the system reports none
    DisplayScale scale;
    bool isMirroredSecondary = false;

    // The same fields, with the scale worked out by Odometry::scale.
    static OdometerDisplay withComputedScale(std::uint32_t id, DisplayKey key, QString name, QRectF bounds,
        QSizeF pixelSize, QSizeF reportedSizeMM, std::optional<double> manualDiagonalMM,
        bool isMirroredSecondary);

    double metresPerPoint() const { return scale.metresPerPoint; }
    // A third of the larger bounds side: longer pointer steps are jumps.
    double jumpLimit() const;
    // Width / height when both are positive, else 1.6.
    double aspectRatio() const;
    // The source the display would have without a manual diagonal.
    ScaleSource detectedSource() const;
    // What the engine reports of this display for a local day.
    DisplaySighting sighting(const DayKey& day) const;

    friend bool operator==(const OdometerDisplay& a, const OdometerDisplay& b);
};

class DisplayMap {
public:
    DisplayMap() = default;
    // Leaves out mirrored secondaries and displays whose bounds repeat an
    // earlier one; main is the first kept display containing (0, 0), else the
    // first kept display.
    explicit DisplayMap(const std::vector<OdometerDisplay>& displays);

    // The map of no displays, made once and shared.
    static const DisplayMap& empty();

    const std::vector<OdometerDisplay>& displays() const { return m_displays; }
    // Absent (nullptr) only when there are no displays.
    const OdometerDisplay* main() const;
    bool isEmpty() const { return m_displays.empty(); }

    // The first display whose bounds contain the point (min edges inside, max
    // edges outside); nullptr for none or a non-finite point.
    const OdometerDisplay* display(QPointF containing) const;
    const OdometerDisplay* display(const DisplayKey& key) const;
    // The display an event at the point counts to: the one under a finite
    // point, otherwise main (nullptr only for an empty map).
    const OdometerDisplay* attribution(std::optional<QPointF> point) const;

    friend bool operator==(const DisplayMap& a, const DisplayMap& b);

private:
    std::vector<OdometerDisplay> m_displays;
    std::optional<std::size_t> m_main;
};

} // namespace stridelog
