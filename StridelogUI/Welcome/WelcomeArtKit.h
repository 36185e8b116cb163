#pragma once
// The drawn-artwork kit of the welcome stages: a fixed axonometric camera
// (the scene seen along a diagonal of the ground, ground squashed to half
// height, heights shortened by cos 30°), outline rings with outward normals,
// the operations that build solid-looking slabs and panels from them, the
// seven hairline inks, and the shared desk scene (desk, display on a stand,
// mouse, arrow cursor on the screen). Pure functions and values; the scene's
// fixed paths are built once per process.
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QTransform>

#include <vector>

class QPainter;

namespace stridelog {

struct ScenePoint {
    double x = 0, y = 0, z = 0;
};

struct WelcomeCamera {
    double scale = 1;
    QPointF origin;
    double rotation = 0; // degrees about the vertical axis

    static constexpr double cos45 = 0.7071067811865476;
    static constexpr double cos30 = 0.8660254037844386;

    QPointF project(double x, double y, double z) const;
    // Whether a ground-plane normal faces the viewer.
    bool faces(double nx, double ny) const;
    // The projected bounding box of `points` centred on `center`, touching
    // the box on its tighter side.
    static WelcomeCamera fitting(const std::vector<ScenePoint>& points, QPointF center, double width, double height,
        double rotation);
    // Flat content of width × height onto the upright face x ∈ [left, right],
    // z ∈ [bottom, top] at y = depth.
    QTransform faceTransform(double left, double right, double bottom, double top, double depth, double width,
        double height) const;

    bool operator==(const WelcomeCamera&) const = default;
};

struct RingSample {
    double x = 0, y = 0, nx = 0, ny = 0;
    bool operator==(const RingSample&) const = default;
};
using Ring = std::vector<RingSample>;
using ViewPoints = std::vector<QPointF>;

struct Slab {
    ViewPoints outline;
    ViewPoints crease;
};
struct Panel {
    ViewPoints outline;
    ViewPoints face;
    ViewPoints inset;
};

// The seven colours of the art.
struct HairlineInk {
    QColor silhouette, low, plate, ink, tint, cursorFill, cursorEdge;

    HairlineInk(ColorScheme scheme, ContrastLevel contrast, const QColor& accent);
};

// The ten fixed paths of the desk and the display.
struct DeskScene {
    QPainterPath desk, deskCrease, foot, footCrease, neck, display, displayFace, screen, menuBar, dock;
};

namespace WelcomeShapes {

Ring roundedRing(double minX, double minY, double maxX, double maxY, double radius, int steps);
Ring rotated(const Ring& ring, double angle, double dx, double dy);
Ring frontArc(const Ring& ring, const WelcomeCamera& camera);
ViewPoints hull(const ViewPoints& points);
Slab extrude(const Ring& ring, const WelcomeCamera& camera, double inset, double bottom, double top);
Panel panel(const WelcomeCamera& camera, double left, double right, double bottom, double top, double depth,
    double thickness, double radius, double inset);
QPainterPath closedPath(const ViewPoints& points);
QPainterPath openPath(const ViewPoints& points);
// Round caps and joins, miter limit 10; widths 1.15 (lines), 1.6
// (emphasis), 2.4 (the trail), 1.1 (the cursor's rim).
QPen roundStroke(const QColor& color, double width);

// The desk scene, built once.
const WelcomeCamera& deskCamera();
// 320 × 180 screen content onto the drawn screen.
const QTransform& screenTransform();
const DeskScene& deskScene();
const ViewPoints& cursorOutline();

void drawDesk(QPainter& painter, const HairlineInk& ink);
// The mouse moved by (dx, dy) scene units from its rest place.
void drawMouse(QPainter& painter, const HairlineInk& ink, bool pressed, double dx, double dy);
// The arrow's tip at (u, v) in screen content coordinates.
void drawScreenCursor(QPainter& painter, const HairlineInk& ink, double u, double v, double opacity);

} // namespace WelcomeShapes

} // namespace stridelog
