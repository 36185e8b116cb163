/*
 * Builds the outlines of smooth-cornered shapes and paints them with soft shadows. The outline
 * functions return plain paths in the caller's coordinates. fillWithShadows() and paintShadows()
 * both go through drawLayer(), which moves the path to the origin, builds a text key and looks in
 * one process-wide image cache. On a miss renderLayer() rasterises the fill, blurs its alpha once
 * per shadow and hands back an image with its position. strokeInside() draws straight to the
 * painter and uses no cache.
 */
#include "ORVCoreKitUI/ORVDrawing.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <vector>

namespace orv::ORVDrawing {

namespace {

constexpr double kSmoothing = 0.6;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Appends a circular arc from `from` to `to` around `centre` as one cubic
// (the arcs here span at most 90 degrees).
void arcCubic(QPainterPath& path, QPointF centre, QPointF from, QPointF to, double radius)
{
    const double a0 = std::atan2(from.y() - centre.y(), from.x() - centre.x());
    double a1 = std::atan2(to.y() - centre.y(), to.x() - centre.x());
    double sweep = a1 - a0;
    // atan2 jumps at the negative x axis, so the raw difference can describe the long way round:
    // from 170 to -170 degrees gives -340, which becomes 20 here.
    while (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    // Handle length for a cubic that follows a circular arc, about 0.552 of the radius for 90
    // degrees. It carries the sign of the sweep, so the same tangents serve both directions.
    const double k = 4.0 / 3.0 * std::tan(sweep / 4) * radius;
    const QPointF t0(-std::sin(a0), std::cos(a0));
    a1 = a0 + sweep;
    const QPointF t1(-std::sin(a1), std::cos(a1));
    path.cubicTo(from + t0 * k, to - t1 * k, to);
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    const double w = rect.width();
    const double h = rect.height();
    // An empty or inverted rectangle gives an empty path, which drawLayer() skips.
    if (w <= 0 || h <= 0)
        return path;
    // No corner may use more than half the shorter side, or two corners on that side would
    // overlap.
    const double budget = std::min(w, h) / 2;
    const double r = std::clamp(radius, 0.0, budget);
    // Square corners leave here, which also keeps the division by r below from meeting zero.
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // Corner smoothing after the continuous-corner construction: the corner
    // starts p before the corner point, runs a cubic into a circular arc of
    // `arc` degrees and a mirrored cubic out of it.
    const double smoothing = std::min(kSmoothing, budget / r - 1);
    // For a 100 by 40 rectangle with radius 10, the budget is 20, smoothing stays 0.6, p is 16 and
    // the arc spans 36 degrees. With radius 20 smoothing falls to 0, p is 20, the arc spans the
    // full 90 degrees and a, b, c and d are all 0, leaving a quarter circle.
    const double p = std::min((1 + smoothing) * r, budget);
    const double arc = 90 * (1 - smoothing);
    // The arc's chord is 2r sin(arc/2) and lies at 45 degrees in the corner's frame, so this is
    // its extent along x and along y alike.
    const double arcSection = std::sin(radians(arc / 2)) * r * std::numbers::sqrt2;
    const double alpha = (90 - arc) / 2;
    const double p3ToP4 = r * std::tan(radians(alpha / 2));
    const double beta = 45 * smoothing;
    const double c = p3ToP4 * std::cos(radians(beta));
    const double d = c * std::tan(radians(beta));
    // The pieces must add up to p, as a + b + c + arcSection + d. What the arc, c and d leave over
    // is split two to one between a and b, so the corner ends exactly on the next edge. In the
    // radius 10 example b is about 2.8 and a about 5.6.
    const double b = (p - arcSection - c - d) / 3;
    const double a = 2 * b;

    // One corner in its own frame: the corner point at the origin, arriving
    // along +x, leaving along +y; `map` turns the frame into place.
    const auto corner = [&](auto map, bool first) {
        const QPointF s(-p, 0);
        if (first)
            path.moveTo(map(s));
        else
            path.lineTo(map(s));
        const QPointF p3 = s + QPointF(a + b + c, d);
        path.cubicTo(map(s + QPointF(a, 0)), map(s + QPointF(a + b, 0)), map(p3));
        const QPointF p4 = p3 + QPointF(arcSection, arcSection);
        // The inside of the shape lies towards -x and +y in this frame, so the arc's centre is r
        // from both edges.
        arcCubic(path, map(QPointF(-r, r)), map(p3), map(p4), r);
        path.cubicTo(map(p4 + QPointF(d, c)), map(p4 + QPointF(d, b + c)), map(p4 + QPointF(d, a + b + c)));
    };
    const double x0 = rect.left();
    const double y0 = rect.top();
    // The corners run top right, bottom right, bottom left, top left, each map a further quarter
    // turn. The lineTo() in a corner draws the edge leading to it, and the top edge is left to
    // closeSubpath().
    corner([&](QPointF q) { return QPointF(x0 + w + q.x(), y0 + q.y()); }, true);
    corner([&](QPointF q) { return QPointF(x0 + w - q.y(), y0 + h + q.x()); }, false);
    corner([&](QPointF q) { return QPointF(x0 - q.x(), y0 + h - q.y()); }, false);
    corner([&](QPointF q) { return QPointF(x0 + q.y(), y0 - q.x()); }, false);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    return continuousRoundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

// The ellipse fills the rectangle, so it is a circle just when the sides are equal.
QPainterPath circle(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

namespace {

// Three box blurs approximate a Gaussian of standard deviation sigma.
void boxBlur(std::vector<float>& values, int width, int height, int boxRadius)
{
    if (boxRadius <= 0)
        return;
    // Results wait here until the whole row or column is done, because the running sum still has
    // to subtract original values that lie behind the current position.
    std::vector<float> line(std::size_t(std::max(width, height)));
    const float scale = 1.0f / float(2 * boxRadius + 1);
    const auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            float sum = 0;
            // Samples outside the image count as zero while the divisor stays the full box, so
            // values fade at the border: 1, 1, 1 with radius 1 becomes 2/3, 1, 2/3.
            for (int k = -boxRadius; k <= boxRadius; ++k)
                sum += (k >= 0 && k < length) ? at(i, k) : 0.0f;
            for (int j = 0; j < length; ++j) {
                line[std::size_t(j)] = sum * scale;
                // The sum moves one step by dropping one sample and taking in one, so the cost per
                // value does not grow with the radius.
                const int out = j - boxRadius;
                const int in = j + boxRadius + 1;
                if (out >= 0)
                    sum -= at(i, out);
                if (in < length)
                    sum += at(i, in);
            }
            for (int j = 0; j < length; ++j)
                at(i, j) = line[std::size_t(j)];
        }
    };
    pass(height, width, [&](int row, int x) -> float& { return values[std::size_t(row) * std::size_t(width) + std::size_t(x)]; });
    pass(width, height, [&](int column, int y) -> float& { return values[std::size_t(y) * std::size_t(width) + std::size_t(column)]; });
}

void gaussianBlur(std::vector<float>& alpha, int width, int height, double sigma)
{
    if (sigma <= 0)
        return;
    // Box sizes for three passes (Kovesi's method).
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    // Box sizes must be odd to be centred on a pixel. For sigma 5 the ideal is about 10.05, so
    // lower is 9, upper is 11, m is 1.5 and the passes use 9, 9 and 11. For sigma 0.5 all three
    // sizes are 1 and the values stay unchanged.
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3 * 3) / (-4.0 * lower - 4);
    const int useLower = int(std::round(m));
    for (int i = 0; i < 3; ++i) {
        const int size = i < useLower ? lower : upper;
        boxBlur(alpha, width, height, (size - 1) / 2);
    }
}

// Coordinates passed in and `topLeft` are in path units, while the image has `scale` pixels to the
// unit. `topLeft` is an output: the point, relative to the path's origin, where the image's corner
// belongs.
QImage renderLayer(const QPainterPath& path, const QColor& fill, std::initializer_list<Shadow> shadows, double scale,
    QPointF& topLeft, bool shadowsOnly)
{
    double margin = 2;
    // The blur below uses half the radius as its deviation, so twice the radius is four
    // deviations. A radius of 10 with offset (0, 4) asks for 20 + 4 + 2 = 26 units, and the
    // largest demand among the shadows sets the margin.
    for (const Shadow& s : shadows)
        margin = std::max(margin, s.radius * 2 + std::max(std::abs(s.offset.x()), std::abs(s.offset.y())) + 2);
    const QRectF bounds = path.boundingRect().adjusted(-margin, -margin, margin, margin);
    topLeft = bounds.topLeft();
    const int width = int(std::ceil(bounds.width() * scale));
    const int height = int(std::ceil(bounds.height() * scale));
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The block ends this painter before the pixels are read and before the loop opens another
        // painter on the same image.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-bounds.topLeft());
        p.fillPath(path, fill);
    }
    // Each shadow goes under everything before it: the picture is the fill
    // over the first shadow over the second ...; `under` collects the shadows
    // alone in the same order.
    QImage under(width, height, QImage::Format_ARGB32_Premultiplied);
    under.fill(Qt::transparent);
    std::vector<float> alpha(std::size_t(width) * std::size_t(height));
    for (const Shadow& shadow : shadows) {
        // Alpha is read afresh from `layer` in each round, so the order of the shadows in the list
        // changes the result.
        for (int y = 0; y < height; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            for (int x = 0; x < width; ++x)
                alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] = float(qAlpha(row[x])) / 255.0f;
        }
        gaussianBlur(alpha, width, height, shadow.radius / 2 * scale);
        QImage cast(width, height, QImage::Format_ARGB32_Premultiplied);
        const float r = float(shadow.color.redF()), g = float(shadow.color.greenF()), b = float(shadow.color.blueF());
        const float a = float(shadow.color.alphaF());
        for (int y = 0; y < height; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(cast.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // The blur's running float sums can drift slightly past 0 or 1, so the value is
                // clamped before it becomes bytes. The format is premultiplied, so colours are
                // scaled by the same value: coverage 0.8 with shadow opacity 0.5 gives alpha 102,
                // and a white shadow gets 102 in each channel too.
                const float value = std::clamp(alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] * a, 0.0f, 1.0f);
                row[x] = qRgba(int(std::lround(r * value * 255)), int(std::lround(g * value * 255)),
                    int(std::lround(b * value * 255)), int(std::lround(value * 255)));
            }
        }
        const QPointF offset(shadow.offset.x() * scale, shadow.offset.y() * scale);
        QPainter p(&layer);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        p.drawImage(offset, cast);
        p.end();
        QPainter q(&under);
        q.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        q.drawImage(offset, cast);
    }
    QImage& result = shadowsOnly ? under : layer;
    // Set last, because a painter opened on an image with a pixel ratio scales its coordinates,
    // and the offsets above are already in pixels.
    result.setDevicePixelRatio(scale);
    return result;
}

// Whatever changes the rendered pixels has to be part of this key. The path goes in as a hash of
// its elements, the rest as text, and the letter keeps shadow-only images apart from filled ones.
QString cacheKey(const QPainterPath& path, const QColor& fill, std::initializer_list<Shadow> shadows, double scale,
    bool shadowsOnly)
{
    size_t h = ::qHash(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        h = qHashMulti(h, e.x, e.y, int(e.type));
    }
    QString key = QString::number(h, 16) + (shadowsOnly ? QLatin1Char('s') : QLatin1Char('f'))
        + QString::number(fill.rgba(), 16)
        + QLatin1Char(':') + QString::number(scale);
    for (const Shadow& s : shadows) {
        key += QLatin1Char('|') + QString::number(s.color.rgba(), 16) + QLatin1Char(',') + QString::number(s.radius)
            + QLatin1Char(',') + QString::number(s.offset.x()) + QLatin1Char(',') + QString::number(s.offset.y());
    }
    return key;
}

// An image with its offset from the shape's own top left corner: with a margin of 26 that offset
// is (-26, -26).
struct CachedLayer {
    QImage image;
    QPointF topLeft;
};

} // namespace

namespace {

void drawLayer(QPainter& painter, const QPainterPath& path, const QColor& fill, std::initializer_list<Shadow> shadows,
    bool shadowsOnly, LayerKeeping keeping = LayerKeeping::cached)
{
    if (path.isEmpty())
        return;
    // Shapes are cached at the origin; the painter moves them into place.
    const QRectF bounds = path.boundingRect();
    const QPointF origin = bounds.topLeft();
    const QPainterPath local = path.translated(-origin);
    const QTransform& t = painter.worldTransform();
    const double deviceScale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rendering at the final pixel density keeps edges sharp: a device ratio of 2 under a painter
    // scaled by 1.5 gives 3. It does not go below 1, so a shrunken painter scales the image down.
    const double scale = std::max(1.0, deviceScale * std::max(std::abs(t.m11()), std::abs(t.m22())));

    // Costs are counted in bytes. The cache is shared by all callers without a lock, so painting
    // has to stay on one thread.
    static QCache<QString, CachedLayer> cache(48 * 1024 * 1024);
    const QString key = cacheKey(local, fill, shadows, scale, shadowsOnly);
    if (const CachedLayer* entry = cache.object(key)) {
        painter.drawImage(origin + entry->topLeft, entry->image);
        return;
    }
    auto made = std::make_unique<CachedLayer>();
    made->image = renderLayer(local, fill, shadows, scale, made->topLeft, shadowsOnly);
    // Drawn before the insertion, since the cache then owns the layer. A layer that is not
    // inserted, being drawn once or larger than the whole cache, is freed on return.
    painter.drawImage(origin + made->topLeft, made->image);
    const qsizetype cost = std::max<qsizetype>(1, made->image.sizeInBytes());
    if (keeping == LayerKeeping::cached && cost <= cache.maxCost())
        cache.insert(key, made.release(), cost);
}

} // namespace

void fillWithShadows(QPainter& painter, const QPainterPath& path, const QColor& fill,
    std::initializer_list<Shadow> shadows, LayerKeeping keeping)
{
    drawLayer(painter, path, fill, shadows, false, keeping);
}

// The fill is not painted here but is still needed, since its opacity sets how strong the shadows
// are.
void paintShadows(QPainter& painter, const QPainterPath& path, const QColor& fill,
    std::initializer_list<Shadow> shadows)
{
    drawLayer(painter, path, fill, shadows, true);
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width)
{
    // A pen is centred on its path, so the path moves in by half the width and the radius shrinks
    // equally. Width 2 on a 100 by 40 rectangle with radius 10 strokes a 98 by 38 path with radius
    // 9. If nothing is left after the inset, nothing is drawn.
    const double half = width / 2;
    const QPainterPath path = continuousRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    // When the reduced radius is 0 the path is a plain rectangle, and this join keeps its corners
    // square.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawPath(path);
    painter.restore();
}

} // namespace orv::ORVDrawing
