/*
 * Draws the parts that button-like controls are built from: the filled and edged face, the chevron
 * outline, the inks, and the wrapper that shows a face as disabled or pressed. The caller hands
 * paintFace a drawing function; an unpressed face is drawn straight onto the painter, while a
 * pressed one goes through an image that is darkened and then laid down. Nothing here keeps state
 * between calls.
 */
#include "StridelogUI/Controls/BorderedFill.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace stridelog {

void BorderedFill::paint(QPainter& painter, const QRectF& rect, FaceShape shape, MenuButtonTint tint,
    const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shape == FaceShape::circle ? orv::ORVDrawing::circle(rect) : orv::ORVDrawing::capsule(rect);
    // Half the shorter side is the radius of a capsule's round ends: a face of 60 by 22 gets 11.
    // The stroke comes after the fill in both tints, so the fill can't cover it.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    if (tint == MenuButtonTint::standard) {
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.1f);
        orv::ORVDrawing::fillWithShadows(painter, path, theme.control(ControlToken::control),
            { { shadow, 0.75, QPointF(0, 0.5) } });
        orv::ORVDrawing::strokeInside(painter, rect, radius, theme.control(ControlToken::controlStroke), 0.5);
    } else {
        QColor fill = theme.paused();
        fill.setAlphaF(0.22f);
        painter.fillPath(path, fill);
        QColor stroke = theme.paused();
        stroke.setAlphaF(0.3f);
        orv::ORVDrawing::strokeInside(painter, rect, radius, stroke, 0.5);
    }
    painter.restore();
}

QPainterPath ChevronUpDown::path(const QRectF& rect)
{
    const double u = rect.width() / 6;
    const double v = rect.height() / 9;
    const QPointF o = rect.topLeft();
    // The second moveTo starts a separate open line, so the path is meant to be stroked; filling
    // it would close both chevrons into triangles.
    QPainterPath path;
    path.moveTo(o + QPointF(0, 3 * v));
    path.lineTo(o + QPointF(3 * u, 0));
    path.lineTo(o + QPointF(6 * u, 3 * v));
    path.moveTo(o + QPointF(0, 6 * v));
    path.lineTo(o + QPointF(3 * u, 9 * v));
    path.lineTo(o + QPointF(6 * u, 6 * v));
    return path;
}

QColor ControlFace::primary(const StridelogTheme& theme, double opacity)
{
    return theme.isDark() ? QColor::fromRgbF(1, 1, 1, float(opacity)) : QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor ControlFace::labelInk(const StridelogTheme& theme)
{
    return theme.isDark() ? QColor::fromRgbF(1, 1, 1, 0.86f) : QColor::fromRgbF(0, 0, 0, 0.85f);
}

double ControlFace::deviceScale(const QPainter& painter)
{
    // The engine's device is asked first because painter.device() can still name the widget while
    // its drawing is redirected into an image with another pixel ratio.
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatioF();
    return painter.device() ? painter.device()->devicePixelRatioF() : 1;
}

void ControlFace::lowerBrightness(QImage& image, double amount)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Rounded to the nearest level: 0.05 gives 13. An opaque channel of 200 then becomes 187,
    // while a pixel with alpha 128 loses only 6; channels stop at 0.
    const int drop = int(amount * 255 + 0.5);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            // Premultiplied: the drop scales with the pixel's coverage.
            const int d = drop * a / 255;
            line[x] = qRgba(std::max(0, qRed(p) - d), std::max(0, qGreen(p) - d), std::max(0, qBlue(p) - d), a);
        }
    }
}

void ControlFace::paintFace(QPainter& painter, const QRectF& rect, bool enabled, bool pressed,
    const std::function<void(QPainter&)>& draw)
{
    painter.save();
    painter.setOpacity(painter.opacity() * opacity(enabled));
    if (!pressed) {
        draw(painter);
        painter.restore();
        return;
    }
    const double scale = deviceScale(painter);
    const QRectF area = rect.adjusted(-2, -2, 2, 2);
    // Sized in device pixels so that the face stays sharp: a 60 by 22 rect grows to 64 by 26
    // points, which is 128 by 52 pixels at scale 2.
    QImage layer((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        // This painter starts with default settings, so `draw` must set its own font, pen and
        // hints. The block ends it before the pixels are changed. The translation lets `draw` use
        // the same coordinates as on the outer painter.
        QPainter p(&layer);
        p.translate(-area.topLeft());
        draw(p);
    }
    lowerBrightness(layer, 0.05);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

} // namespace stridelog
