#pragma once
// Whether the tray item can be seen, from rectangles alone: its window must
// lie on its screen and clear of any band of the screen's top edge in which
// nothing of the panel shows. Frames are in screen coordinates with y
// upwards (a band at the top has the screen's largest y). Pure; any thread.
#include <QRectF>

#include <optional>
#include <vector>

namespace stridelog::StatusItemGeometry {

// A rectangle in which nothing of the panel can be seen.
struct AuxiliaryArea {
    QRectF rect;
    bool operator==(const AuxiliaryArea&) const = default;
};

enum class Visibility { visible, hidden, unknown };

// The band between a screen's top-left and top-right covered areas, as high
// as the higher of them; none without both areas or without a gap between them.
std::optional<AuxiliaryArea> hiddenBand(const QRectF& screen, const std::optional<QRectF>& left,
    const std::optional<QRectF>& right);

// unknown without an item or screen frame, for an empty screen, a frame that
// is not finite or all zero, or one without height; a zero or negative width
// is hidden when the screen has covered areas; hidden beyond the screen or
// overlapping an area; else visible.
Visibility visibility(const std::optional<QRectF>& item, const std::optional<QRectF>& screen,
    const std::vector<AuxiliaryArea>& areas);

} // namespace stridelog::StatusItemGeometry
