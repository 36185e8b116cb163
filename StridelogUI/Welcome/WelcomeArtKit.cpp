/*
 * Projects simple solid shapes through a parallel camera and paints them as filled hairline
 * drawings. Rings of points with normals come from roundedRing; extrude and panel project them,
 * hull gives the silhouette, frontArc picks the visible crease, and openPath and closedPath turn
 * the results into painter paths. The desk camera, the screen transform and the desk paths are
 * static values built on first use, the later ones from the earlier, so their scene numbers have
 * to agree with each other. drawDesk also keeps a small shared picture cache, while the mouse and
 * cursor are computed on every call.
 */
#include "StridelogUI/Welcome/WelcomeArtKit.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace stridelog {

// Turns the ground point about the vertical axis, then projects it without perspective. View y
// grows downward, so height is subtracted: at scale 1, rotation 0 and origin (0, 0), the point (1,
// 0, 0) lands at about (0.71, 0.35) and (0, 0, 1) at (0, -0.87).
QPointF WelcomeCamera::project(double x, double y, double z) const
{
    const double theta = rotation * std::numbers::pi / 180;
    const double xr = x * std::cos(theta) - y * std::sin(theta);
    const double yr = x * std::sin(theta) + y * std::cos(theta);
    return QPointF(origin.x() + (xr - yr) * cos45 * scale, origin.y() + ((xr + yr) * cos45 * 0.5 - z * cos30) * scale);
}

// The viewer looks from the rotated +x +y diagonal, so the sum of the turned components decides.
// At -24 degrees the normal (1, 0) gives 0.51 and (0, 1) gives 1.32, so both of those sides are
// visible.
bool WelcomeCamera::faces(double nx, double ny) const
{
    const double theta = rotation * std::numbers::pi / 180;
    const double xr = nx * std::cos(theta) - ny * std::sin(theta);
    const double yr = nx * std::sin(theta) + ny * std::cos(theta);
    // The small threshold keeps edge-on normals out, whose sum is zero but for rounding.
    return xr + yr > 0.0001;
}

// Measures the points with a camera of scale 1 at origin (0, 0), which works because scale only
// multiplies the projection and origin only shifts it. There must be at least one point, as the
// bounds otherwise stay infinite.
WelcomeCamera WelcomeCamera::fitting(
    const std::vector<ScenePoint>& points, QPointF center, double width, double height, double rotation)
{
    WelcomeCamera unit { 1, QPointF(0, 0), rotation };
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const ScenePoint& p : points) {
        const QPointF v = unit.project(p.x, p.y, p.z);
        minX = std::min(minX, v.x());
        maxX = std::max(maxX, v.x());
        minY = std::min(minY, v.y());
        maxY = std::max(maxY, v.y());
    }
    WelcomeCamera camera;
    camera.scale = std::min(width / (maxX - minX), height / (maxY - minY));
    camera.origin = QPointF(center.x() - (minX + maxX) / 2 * camera.scale, center.y() - (minY + maxY) / 2 * camera.scale);
    camera.rotation = rotation;
    return camera;
}

// Three projected corners fix the whole mapping: content (0, 0) goes to the top left, (width, 0)
// to the top right and (0, height) to the bottom left. The fourth corner follows by itself, since
// a parallel projection keeps the face a parallelogram.
QTransform WelcomeCamera::faceTransform(
    double left, double right, double bottom, double top, double depth, double width, double height) const
{
    const QPointF p0 = project(left, depth, top);
    const QPointF p1 = project(right, depth, top);
    const QPointF p2 = project(left, depth, bottom);
    return QTransform((p1.x() - p0.x()) / width, (p1.y() - p0.y()) / width, (p2.x() - p0.x()) / height,
        (p2.y() - p0.y()) / height, p0.x(), p0.y());
}

namespace {
QColor base(ColorScheme scheme, double opacity)
{
    QColor c = scheme == ColorScheme::dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    c.setAlphaF(float(opacity));
    return c;
}
} // namespace

HairlineInk::HairlineInk(ColorScheme scheme, ContrastLevel contrast, const QColor& accent)
{
    const bool dark = scheme == ColorScheme::dark;
    const bool high = contrast == ContrastLevel::increased;
    silhouette = base(scheme, dark ? (high ? 0.7 : 0.5) : (high ? 0.66 : 0.46));
    low = base(scheme, high ? 0.32 : 0.17);
    plate = dark ? QColor(28, 28, 31) : QColor(247, 247, 249);
    ink = accent;
    tint = base(scheme, high ? 0.2 : 0.1);
    // The cursor stays black with a white rim in both schemes, so it doesn't depend on the plate
    // behind it.
    cursorFill = QColor(0, 0, 0);
    cursorEdge = QColor(255, 255, 255);
}

namespace WelcomeShapes {

// Walks the four corners by rising angle, so the samples run round the ring in order, each with a
// unit outward normal. The straight sides are simply the gaps between corners. steps must be at
// least 1; 5 gives 4 * 6 = 24 samples.
Ring roundedRing(double minX, double minY, double maxX, double maxY, double radius, int steps)
{
    // Limits the radius to half the shorter side, so that opposite corner arcs can't overlap.
    const double r = std::min({ (maxX - minX) / 2, radius, (maxY - minY) / 2 });
    struct Corner {
        double cx, cy, start;
    };
    const Corner corners[4] = {
        { maxX - r, minY + r, -90 },
        { maxX - r, maxY - r, 0 },
        { minX + r, maxY - r, 90 },
        { minX + r, minY + r, 180 },
    };
    Ring ring;
    ring.reserve(size_t(4 * (steps + 1)));
    for (const Corner& corner : corners) {
        for (int i = 0; i <= steps; ++i) {
            const double angle = (corner.start + i * 90.0 / steps) * std::numbers::pi / 180;
            const double c = std::cos(angle);
            const double s = std::sin(angle);
            ring.push_back({ corner.cx + r * c, corner.cy + r * s, c, s });
        }
    }
    return ring;
}

// Turns about the origin first and shifts afterwards; the normals are turned but not shifted. The
// angle is in radians, unlike the camera's rotation.
Ring rotated(const Ring& ring, double angle, double dx, double dy)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Ring result;
    result.reserve(ring.size());
    for (const RingSample& p : ring)
        result.push_back({ p.x * c - p.y * s + dx, p.x * s + p.y * c + dy, p.nx * c - p.ny * s, p.nx * s + p.ny * c });
    return result;
}

// Returns the run of samples whose normals face the viewer, in ring order and across the end of
// the array if needed. It stops after the first run, which is the whole visible side for a convex
// ring.
Ring frontArc(const Ring& ring, const WelcomeCamera& camera)
{
    const size_t n = ring.size();
    if (n == 0)
        return {};
    std::vector<bool> flags(n);
    for (size_t i = 0; i < n; ++i)
        flags[i] = camera.faces(ring[i].nx, ring[i].ny);
    for (size_t i = 0; i < n; ++i) {
        // A run starts where a facing sample follows one that faces away. Adding n before
        // subtracting 1 keeps the unsigned index from wrapping below zero at i = 0.
        if (flags[i] && !flags[(i + n - 1) % n]) {
            Ring arc;
            for (size_t k = 0; k < n && flags[(i + k) % n]; ++k)
                arc.push_back(ring[(i + k) % n]);
            return arc;
        }
    }
    // With no such start the samples all agree. If all face the viewer, the first sample is
    // repeated to close the loop; if none does, the arc is empty.
    if (flags[0]) {
        Ring arc = ring;
        arc.push_back(ring.front());
        return arc;
    }
    return {};
}

// Monotone chain: after sorting by x and then y, one pass builds the lower chain and a reverse
// pass the upper one.
ViewPoints hull(const ViewPoints& input)
{
    ViewPoints points = input;
    std::stable_sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    const auto cross = [](const QPointF& a, const QPointF& b, const QPointF& p) {
        return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    };
    ViewPoints lower;
    for (const QPointF& p : points) {
        // Drops the middle point while the last turn is not strictly to the left, which also
        // removes points on a straight edge.
        while (lower.size() >= 2 && cross(lower[lower.size() - 2], lower.back(), p) <= 0)
            lower.pop_back();
        lower.push_back(p);
    }
    ViewPoints upper;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        while (upper.size() >= 2 && cross(upper[upper.size() - 2], upper.back(), *it) <= 0)
            upper.pop_back();
        upper.push_back(*it);
    }
    // Each chain ends on the point where the other begins, so both last points go before joining.
    // A single input point therefore gives an empty hull.
    if (!lower.empty())
        lower.pop_back();
    if (!upper.empty())
        upper.pop_back();
    lower.insert(lower.end(), upper.begin(), upper.end());
    return lower;
}

// The silhouette is the hull of the bottom and top rings together, which holds for a convex ring
// because its projected solid is convex too. The crease is the visible part of the top edge, moved
// inward by inset.
Slab extrude(const Ring& ring, const WelcomeCamera& camera, double inset, double bottom, double top)
{
    ViewPoints all;
    all.reserve(ring.size() * 2);
    for (const RingSample& p : ring) {
        all.push_back(camera.project(p.x, p.y, bottom));
        all.push_back(camera.project(p.x, p.y, top));
    }
    Ring inner;
    inner.reserve(ring.size());
    for (const RingSample& p : ring)
        inner.push_back({ p.x - inset * p.nx, p.y - inset * p.ny, p.nx, p.ny });
    ViewPoints crease;
    for (const RingSample& p : frontArc(inner, camera))
        crease.push_back(camera.project(p.x, p.y, top));
    return { hull(all), crease };
}

// Builds the ring in the upright plane: its y serves as height, and depth is the scene's y. The
// back lies at depth - thickness, and only the outline takes it into account.
Panel panel(const WelcomeCamera& camera, double left, double right, double bottom, double top, double depth,
    double thickness, double radius, double inset)
{
    const Ring ring = roundedRing(left, bottom, right, top, radius, 5);
    ViewPoints front;
    ViewPoints both;
    ViewPoints insetPoints;
    for (const RingSample& p : ring) {
        front.push_back(camera.project(p.x, depth, p.y));
        both.push_back(front.back());
        both.push_back(camera.project(p.x, depth - thickness, p.y));
        insetPoints.push_back(camera.project(p.x - inset * p.nx, depth, p.y - inset * p.ny));
    }
    return { hull(both), front, insetPoints };
}

QPainterPath closedPath(const ViewPoints& points)
{
    QPainterPath path = openPath(points);
    if (!points.empty())
        path.closeSubpath();
    return path;
}

QPainterPath openPath(const ViewPoints& points)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

QPen roundStroke(const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

const WelcomeCamera& deskCamera()
{
    // The points are the desk's eight corners and the display's two upper back corners, at y = -26
    // - 5 = -31. They span about 283 by 202 at scale 1, so min(560 / 283, 212 / 202) gives about
    // 1.05 and the height decides. Changing the desk or display size means changing these points
    // as well.
    static const WelcomeCamera camera = WelcomeCamera::fitting(
        {
            { -128, -56, -7 }, { 128, -56, -7 }, { -128, -56, 0 }, { 128, -56, 0 }, { -128, 68, -7 },
            { 128, 68, -7 }, { -128, 68, 0 }, { 128, 68, 0 }, { -89, -31, 128 }, { 89, -31, 128 },
        },
        QPointF(320, 116), 560, 212, -24);
    return camera;
}

const QTransform& screenTransform()
{
    // This face must match the display in deskScene: its panel, -89 to 89 by 24 to 128, less the
    // inset of 5 is -84 to 84 by 29 to 123, at the same depth of -26.
    static const QTransform transform = deskCamera().faceTransform(-84, 84, 29, 123, -26, 320, 180);
    return transform;
}

const DeskScene& deskScene()
{
    static const DeskScene scene = [] {
        const WelcomeCamera& camera = deskCamera();
        DeskScene s;
        const Slab desk = extrude(roundedRing(-128, -56, 128, 68, 9, 5), camera, 2.2, -7, 0);
        s.desk = closedPath(desk.outline);
        s.deskCrease = openPath(desk.crease);
        const Slab foot = extrude(roundedRing(-30, -48, 30, -16, 7, 5), camera, 1.4, 0, 2.5);
        s.foot = closedPath(foot.outline);
        s.footCrease = openPath(foot.crease);
        // The neck reaches up to 54 behind a display that starts at 24, so the display covers its
        // top and no crease is kept for it.
        const Slab neck = extrude(roundedRing(-8, -40, 8, -32, 3, 5), camera, 1.0, 2.5, 54);
        s.neck = closedPath(neck.outline);
        const Panel display = panel(camera, -89, 89, 24, 128, -26, 5, 6, 5);
        s.display = closedPath(display.outline);
        s.displayFace = closedPath(display.face);
        s.screen = closedPath(display.inset);
        QPainterPath menuBar;
        menuBar.addRect(QRectF(0, 0, 320, 9));
        s.menuBar = screenTransform().map(menuBar);
        const QPainterPath dock = orv::ORVDrawing::continuousRoundedRect(QRectF(108, 165, 104, 10), 5);
        s.dock = screenTransform().map(dock);
        return s;
    }();
    return scene;
}

// The tip is the point (0, 0) with y downward, so scaling the outline leaves the tip in place.
const ViewPoints& cursorOutline()
{
    static const ViewPoints outline { { 0, 0 }, { 0, 17 }, { 4, 13.2 }, { 6.9, 19.6 }, { 9.5, 18.6 }, { 6.7, 12.3 },
        { 12, 12.3 } };
    return outline;
}

namespace {

// Paints from back to front. Each solid is filled with the plate colour before it is stroked,
// which hides the lines of whatever stands behind it, so the order of the calls matters.
void paintDesk(QPainter& painter, const HairlineInk& ink)
{
    const DeskScene& s = deskScene();
    const QPen silhouette = roundStroke(ink.silhouette, 1.15);
    const QPen low = roundStroke(ink.low, 1.15);
    const auto solid = [&](const QPainterPath& path) {
        painter.fillPath(path, ink.plate);
        painter.strokePath(path, silhouette);
    };
    solid(s.desk);
    painter.strokePath(s.deskCrease, low);
    solid(s.foot);
    painter.strokePath(s.footCrease, low);
    solid(s.neck);
    solid(s.display);
    painter.strokePath(s.displayFace, low);
    painter.fillPath(s.screen, ink.plate);
    painter.strokePath(s.screen, low);
    painter.fillPath(s.menuBar, ink.tint);
    painter.fillPath(s.dock, ink.tint);
}

} // namespace

void drawDesk(QPainter& painter, const HairlineInk& ink)
{
    // The desk never moves: drawn once per ink and pixel scale into a
    // picture of the art area, then copied on every frame.
    const QTransform& transform = painter.worldTransform();
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The stored picture suits a painter that is at most translated. Under scaling or rotation the
    // paths are painted directly, as a resampled picture would blur the hairlines.
    if (transform.type() > QTransform::TxTranslate) {
        paintDesk(painter, ink);
        return;
    }
    struct Cached {
        QRgb silhouette, low, plate, tint;
        double scale;
        QImage image;
    };
    // Shared by all calls without a lock, so drawing has to stay on one thread.
    static std::vector<Cached> cache;
    const auto same = [&](const Cached& c) {
        // Compares just the four colours paintDesk uses. If it starts to use another ink, that
        // colour must join this key, or an outdated picture would be drawn.
        return c.silhouette == ink.silhouette.rgba() && c.low == ink.low.rgba() && c.plate == ink.plate.rgba()
            && c.tint == ink.tint.rgba() && c.scale == scale;
    };
    auto found = std::find_if(cache.begin(), cache.end(), same);
    if (found == cache.end()) {
        QImage image(QSize(int(std::ceil(640 * scale)), int(std::ceil(228 * scale))), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that paintDesk can draw in art units: at scale 1.5 the
        // image has 960 by 342 pixels but still measures 640 by 228.
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintDesk(p, ink);
        p.end();
        // A handful of appearances at most; the oldest goes first.
        if (cache.size() >= 8)
            cache.erase(cache.begin());
        cache.push_back({ ink.silhouette.rgba(), ink.low.rgba(), ink.plate.rgba(), ink.tint.rgba(), scale, image });
        // Erasing and appending invalidate iterators, so the entry is looked up afresh at the end.
        found = cache.end() - 1;
    }
    painter.drawImage(QRectF(0, 0, 640, 228), found->image);
}

void drawMouse(QPainter& painter, const HairlineInk& ink, bool pressed, double dx, double dy)
{
    const WelcomeCamera& camera = deskCamera();
    const double minX = 62 + dx;
    const double maxX = 80 + dx;
    const double minY = 4 + dy;
    const double maxY = 32 + dy;
    const double midX = (minX + maxX) / 2;
    // The radius of 9 is half the width of 18, so both ends of the mouse are half circles.
    const Slab body = extrude(roundedRing(minX, minY, maxX, maxY, 9, 6), camera, 1.6, 0, 8);
    const QPainterPath outline = closedPath(body.outline);
    painter.fillPath(outline, ink.plate);
    painter.strokePath(outline, roundStroke(ink.silhouette, 1.15));
    painter.strokePath(openPath(body.crease), roundStroke(ink.low, 1.15));
    painter.strokePath(openPath({ camera.project(midX, minY + 1.5, 8), camera.project(midX, minY + 11, 8) }),
        roundStroke(ink.low, 1.15));
    if (!pressed)
        return;
    // The button's outline uses the crease's inset of 1.6, and its radius is 9 - 1.6 = 7.4, so its
    // curve runs concentric with the body.
    const Ring inner = roundedRing(minX + 1.6, minY + 1.6, maxX - 1.6, maxY - 1.6, 7.4, 6);
    ViewPoints polygon;
    polygon.push_back(camera.project(midX - 0.6, minY + 11, 8));
    polygon.push_back(camera.project(minX + 1.6, minY + 11, 8));
    for (const RingSample& p : inner) {
        if (p.x <= midX && p.y <= minY + 11)
            polygon.push_back(camera.project(p.x, p.y, 8));
    }
    polygon.push_back(camera.project(midX - 0.6, minY + 1.6, 8));
    painter.strokePath(closedPath(polygon), roundStroke(ink.ink, 1.6));
}

void drawScreenCursor(QPainter& painter, const HairlineInk& ink, double u, double v, double opacity)
{
    const QTransform& screen = screenTransform();
    const QPointF tip = screen.map(QPointF(u, v));
    // Qt applies the left factor first: the outline is enlarged about its tip, then skewed into
    // the screen's plane and moved to the mapped tip. As the path is mapped and not the painter,
    // the rim keeps its width of 1.1.
    const QTransform placement = QTransform::fromScale(1.7, 1.7)
        * QTransform(screen.m11(), screen.m12(), screen.m21(), screen.m22(), tip.x(), tip.y());
    const QPainterPath path = placement.map(closedPath(cursorOutline()));
    painter.save();
    // Multiplies rather than replaces, so that a fade already set by the caller still applies.
    painter.setOpacity(painter.opacity() * opacity);
    painter.fillPath(path, ink.cursorFill);
    painter.strokePath(path, roundStroke(ink.cursorEdge, 1.1));
    painter.restore();
}

} // namespace WelcomeShapes

} // namespace stridelog
