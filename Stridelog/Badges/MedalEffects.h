#pragma once
// The small effects layer the medals draw with: an offscreen layer of a
// piece of drawing at the device's resolution, a Gaussian blur of it, and the
// colour filters of a composited group (greyscale, contrast, brightness,
// opacity) applied in order. Layers are premultiplied ARGB images that carry
// their device pixel ratio, so they draw back at their logical size.
//
// Pure image work, safe on any thread; the medals call it on the main thread.
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <vector>

namespace stridelog::MedalEffects {

// Device pixels per point the painter draws at (its device's ratio times
// its own scale), at least 1.
double deviceScale(const QPainter& painter);

// A transparent layer over `rect` (points) at `scale`; `draw` paints in the
// same coordinates as the caller (the layer maps rect's corner to its own).
QImage layer(const QRectF& rect, double scale, const std::function<void(QPainter&)>& draw);
// Draws a layer made over `rect` back into place.
void drawLayer(QPainter& painter, const QRectF& rect, const QImage& layer);

struct ColorFilters {
    double grayscale = 0; // 0...1
    std::vector<double> contrasts; // each (c − 0.5) × k + 0.5, in order
    double brightness = 0; // added to every channel
    double opacity = 1;
};
// In place, on each pixel's unpremultiplied colour.
void apply(QImage& image, const ColorFilters& filters);

// In place: a Gaussian of standard deviation `sigma` points (three box
// passes), on all four channels.
void blur(QImage& image, double sigma);

// Keeps of `image` only what `mask` covers (multiplies by the mask's alpha);
// both made over the same rectangle at the same scale.
void maskWith(QImage& image, const QImage& mask);

} // namespace stridelog::MedalEffects
