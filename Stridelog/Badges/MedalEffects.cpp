/*
 * Renders drawing into offscreen images at device resolution and changes their pixels in place. A
 * caller takes the scale from deviceScale, paints an image with layer, runs apply, blur or
 * maskWith on it, and passes it to drawLayer with the same rectangle. The image's device pixel
 * ratio carries the scale through these steps: blur turns points into pixels with it, and
 * drawLayer gets the logical size from it. Nothing is kept between calls.
 */
#include "Stridelog/Badges/MedalEffects.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace stridelog::MedalEffects {

double deviceScale(const QPainter& painter)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform& t = painter.worldTransform();
    // The root of the determinant is the mean scale of both axes: a rotation gives 1, a scale of 2
    // by 8 gives 4. A collapsed transform gives 0, which counts as 1 below.
    const double own = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return std::max(1.0, ratio * (own > 0 ? own : 1.0));
}

QImage layer(const QRectF& rect, double scale, const std::function<void(QPainter&)>& draw)
{
    // Rounded up so a part of a pixel at the far edge isn't lost: 10.3 points at scale 2 are 20.6,
    // so 21 pixels. An empty rect still gets one pixel, as a painter can't start on a null image.
    const QSize pixels(std::max(1, int(std::ceil(rect.width() * scale))), std::max(1, int(std::ceil(rect.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, so that draw works in points and not in pixels.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-rect.topLeft());
    draw(painter);
    painter.end();
    return image;
}

void drawLayer(QPainter& painter, const QRectF& rect, const QImage& layer)
{
    painter.drawImage(rect.topLeft(), layer);
}

void apply(QImage& image, const ColorFilters& filters)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const double opacity = clamp01(filters.opacity);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int alpha = qAlpha(px);
            // A clear pixel has no colour to recover, and its alpha of 0 can't be divided by.
            if (alpha == 0)
                continue;
            const double a = alpha / 255.0;
            double r = qRed(px) / 255.0 / a, g = qGreen(px) / 255.0 / a, b = qBlue(px) / 255.0 / a;
            if (filters.grayscale > 0) {
                const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                r += (l - r) * filters.grayscale;
                g += (l - g) * filters.grayscale;
                b += (l - b) * filters.grayscale;
            }
            // Clamping after each contrast makes the order count: 0.9 with factors 2 and 0.5 goes
            // to 1.3, is held at 1 and ends at 0.75, where an unclamped run would return to 0.9.
            for (const double k : filters.contrasts) {
                r = clamp01((r - 0.5) * k + 0.5);
                g = clamp01((g - 0.5) * k + 0.5);
                b = clamp01((b - 0.5) * k + 0.5);
            }
            r = clamp01(r + filters.brightness);
            g = clamp01(g + filters.brightness);
            b = clamp01(b + filters.brightness);
            // Colour and alpha are scaled by the same na, so no channel exceeds its alpha, as
            // premultiplied pixels require.
            const double na = a * opacity;
            line[x] = qRgba(int(std::lround(clamp01(r) * na * 255)), int(std::lround(clamp01(g) * na * 255)),
                int(std::lround(clamp01(b) * na * 255)), int(std::lround(na * 255)));
        }
    }
}

namespace {

// One box pass of radius r along rows (horizontal) or columns, on four
// interleaved channels.
void boxPass(std::vector<float>& data, int width, int height, int r, bool horizontal)
{
    if (r <= 0)
        return;
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    // A copy of the line, since the pass writes over data while the window still needs the old
    // values behind it.
    std::vector<float> line(size_t(length) * 4);
    const float norm = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        const auto index = [&](int i) {
            return horizontal ? (size_t(l) * size_t(width) + size_t(i)) * 4 : (size_t(i) * size_t(width) + size_t(l)) * 4;
        };
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c)
                line[size_t(i) * 4 + size_t(c)] = data[index(i) + size_t(c)];
        float sum[4] = { 0, 0, 0, 0 };
        const auto at = [&](int i, int c) { return (i < 0 || i >= length) ? 0.0f : line[size_t(i) * 4 + size_t(c)]; };
        for (int i = -r; i <= r; ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += at(i, c);
        // The window slides: each step adds the sample that enters and drops the one that leaves.
        // Samples past the ends count as 0 while norm stays the same, so 3, 0, 0 with r = 1
        // becomes 1, 1, 0, a third falling off the end.
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c) {
                data[index(i) + size_t(c)] = sum[c] * norm;
                sum[c] += at(i + r + 1, c) - at(i - r, c);
            }
        }
    }
}

} // namespace

void blur(QImage& image, double sigma)
{
    const double scale = image.devicePixelRatio();
    const double s = sigma * scale;
    if (s < 0.3)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width(), height = image.height();
    std::vector<float> data(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float* p = &data[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = float(qRed(line[x]));
            p[1] = float(qGreen(line[x]));
            p[2] = float(qBlue(line[x]));
            p[3] = float(qAlpha(line[x]));
        }
    }
    // Three boxes of equal width approximate the Gaussian.
    const double ideal = std::sqrt(12.0 * s * s / 3.0 + 1.0);
    // Three boxes of width w have a joint variance of (w² − 1) / 4, hence w = sqrt(4s² + 1). For s
    // = 4 that is 8.06, so r is 4 and the box 9 wide. The blur then reaches 3 × 4 = 12 pixels out,
    // and is cut at the image's edge where the layer has less margin.
    const int r = std::max(1, int(std::lround((ideal - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, width, height, r, true);
        boxPass(data, width, height, r, false);
    }
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float* p = &data[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const int a = std::clamp(int(std::lround(p[3])), 0, 255);
            // Each channel rounds on its own, so it is held to the rounded alpha to stay a valid
            // premultiplied colour.
            const auto channel = [&](float v) { return std::clamp(int(std::lround(v)), 0, a); };
            line[x] = qRgba(channel(p[0]), channel(p[1]), channel(p[2]), a);
        }
    }
}

void maskWith(QImage& image, const QImage& mask)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(0, 0), mask);
}

} // namespace stridelog::MedalEffects
