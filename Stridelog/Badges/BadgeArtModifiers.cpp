/*
 * Renders a medal face into an offscreen layer and composites altered copies of it: one for the
 * locked look, several for a single moment of the earn animation. Seconds become a progress from 0
 * to 1, the tracks are sampled there into a BadgeEarnFrame, and draw turns that frame into glow,
 * ghost, coloured medal and stars without reading a clock. The key times tie the tables to the
 * stepped run, so steppedFrame agrees with the tracks only while their breakpoints are among them.
 */
#include "Stridelog/Badges/BadgeArtModifiers.h"

#include "Stridelog/Badges/BadgeShapes.h"
#include "Stridelog/Badges/MedalEffects.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stridelog {

namespace {

// Room around a medal for its drop shadow.
double shadowMargin(double size)
{
    // Added on all four sides: a medal of 120 gets 24 each way, so its layer is 168 square.
    return size * 0.2;
}

QRectF medalRect(QPointF origin, double size)
{
    return QRectF(origin, QSizeF(size, size));
}

QImage contentLayer(QPainter& painter, const QRectF& rect, const MedalContent& content, QPointF origin)
{
    return MedalEffects::layer(rect, MedalEffects::deviceScale(painter), [&](QPainter& p) {
        p.translate(origin);
        content(p);
    });
}

// Each track holds (progress, value) points with progress rising, as sample needs. Every progress
// used here also appears in keyTimes(); a point added here alone would be cut across by the
// straight steps of steppedFrame.
constexpr std::array<std::pair<double, double>, 3> popTrack { { { 0.36, 1 }, { 0.46, 1.08 }, { 0.58, 1 } } };
constexpr std::array<std::pair<double, double>, 3> glowOpacityTrack { { { 0.3, 0 }, { 0.48, 0.9 }, { 1, 0.28 } } };
constexpr std::array<std::pair<double, double>, 2> glowScaleTrack { { { 0.3, 0.7 }, { 0.48, 1 } } };
constexpr std::array<std::pair<double, double>, 4> shineOpacityTrack { {
    { 0.5, 0 }, { 0.54, 1 }, { 0.74, 1 }, { 0.75, 0 } } };
// In units of a 120-wide medal. draw puts the band's left edge at travel − 70, so before its tilt
// the 46-wide band moves from −70 to 130 and starts and ends outside the face.
constexpr std::array<std::pair<double, double>, 2> shineTravelTrack { { { 0.5, 0 }, { 0.74, 200 } } };
constexpr std::array<std::pair<double, double>, 3> sparkOpacityTrack { { { 0.46, 0 }, { 0.56, 1 }, { 0.9, 0 } } };
constexpr std::array<std::pair<double, double>, 2> sparkReachTrack { { { 0.46, 0.45 }, { 0.9, 1 } } };
constexpr std::array<std::pair<double, double>, 2> sparkScaleTrack { { { 0.46, 0.3 }, { 0.9, 1 } } };

// The braces fill BadgeEarnFrame by position, so this list has to keep the order of the struct's
// fields. All are doubles, and a swap would compile unnoticed.
BadgeEarnFrame lerp(const BadgeEarnFrame& a, const BadgeEarnFrame& b, double t)
{
    const auto l = [t](double x, double y) { return x + (y - x) * t; };
    return { l(a.fill, b.fill), l(a.pop, b.pop), l(a.glowOpacity, b.glowOpacity), l(a.glowScale, b.glowScale),
        l(a.shineOpacity, b.shineOpacity), l(a.shineTravel, b.shineTravel), l(a.sparkOpacity, b.sparkOpacity),
        l(a.sparkReach, b.sparkReach), l(a.sparkScale, b.sparkScale) };
}

const QPainterPath& earnStar()
{
    static const QPainterPath star = [] {
        static constexpr std::array<QPointF, 8> points { QPointF(60, 0), QPointF(74.4, 45.6), QPointF(120, 60),
            QPointF(74.4, 74.4), QPointF(60, 120), QPointF(45.6, 74.4), QPointF(0, 60), QPointF(45.6, 45.6) };
        QPainterPath p;
        p.moveTo(points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            p.lineTo(points[i]);
        p.closeSubpath();
        return p;
    }();
    return star;
}

} // namespace

// The filters work on the finished layer rather than on single shapes, so the opacity fades the
// medal as one picture and overlapping parts don't show through each other.
void BadgeLockedLook::paint(QPainter& painter, QPointF origin, double size, bool dark, const MedalContent& content)
{
    const double m = shadowMargin(size);
    const QRectF rect = medalRect(origin, size).adjusted(-m, -m, m, m);
    QImage image = contentLayer(painter, rect, content, origin);
    MedalEffects::ColorFilters filters;
    filters.grayscale = 1;
    filters.contrasts = dark ? std::vector<double> { 0.8, 1.6 } : std::vector<double> { 0.9 };
    filters.brightness = dark ? 0.3 : -0.05;
    filters.opacity = dark ? 0.66 : 0.7;
    MedalEffects::apply(image, filters);
    MedalEffects::drawLayer(painter, rect, image);
}

const std::array<double, 14>& BadgeJustEarned::keyTimes()
{
    static const std::array<double, 14> times = [] {
        static constexpr std::array<double, 14> progress { 0, 0.3, 0.36, 0.38, 0.46, 0.48, 0.5, 0.54, 0.56, 0.58,
            0.74, 0.75, 0.9, 1 };
        std::array<double, 14> result {};
        for (size_t i = 0; i < progress.size(); ++i)
            result[i] = duration * progress[i];
        return result;
    }();
    return times;
}

// The entries are copied from keyTimes() because animationSeconds finds a phase by exact equality.
// The leading 2.8 equals the last key time, so coming to rest is the step from 2.52 s and takes
// 0.28 s.
const std::array<double, 14>& BadgeJustEarned::phases()
{
    static const std::array<double, 14> list = [] {
        std::array<double, 14> result {};
        result[0] = duration;
        for (size_t i = 1; i < result.size(); ++i)
            result[i] = keyTimes()[i - 1];
        return result;
    }();
    return list;
}

std::optional<double> BadgeJustEarned::animationSeconds(double phase)
{
    if (phase <= 0)
        return std::nullopt;
    const auto& times = keyTimes();
    for (size_t k = 1; k < times.size(); ++k)
        if (phase == times[k])
            return std::max(0.01, times[k] - times[k - 1]);
    return std::nullopt;
}

double BadgeJustEarned::sample(Track track, double x)
{
    const size_t n = track.size();
    if (n == 0)
        return 0;
    if (x <= track[0].first)
        return track[0].second;
    if (n == 1 || x >= track[n - 1].first)
        return track[n - 1].second;
    for (size_t i = 1; i < n; ++i) {
        if (x <= track[i].first) {
            const auto [x0, y0] = track[i - 1];
            const auto [x1, y1] = track[i];
            // x is already past track[i - 1] here, so the divisor is above zero. In popTrack, 0.41
            // gives 1 + 0.05 × 0.08 / 0.10 = 1.04.
            return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
        }
    }
    // With rising points this is reached only when x is NaN, which fails every comparison above.
    return track[n - 1].second;
}

BadgeEarnFrame BadgeJustEarned::frame(double seconds)
{
    double p = seconds / duration;
    // Written as a negation so that NaN also becomes 0.
    if (!(p > 0))
        p = 0;
    if (p > 1)
        p = 1;
    BadgeEarnFrame f;
    // Fill eases in and out over the first 38% of the run, along two parabolas that meet at 0.5.
    // Progress 0.095 gives c = 0.25 and fill 0.125; progress 0.19 gives c = 0.5 and fill 0.5.
    const double c = p / 0.38;
    if (c > 1)
        f.fill = 1;
    else if (c < 0.5)
        f.fill = 2 * c * c;
    else
        f.fill = 1 - (2 - 2 * c) * (2 - 2 * c) / 2;
    f.pop = sample(popTrack, p);
    f.glowOpacity = sample(glowOpacityTrack, p);
    f.glowScale = sample(glowScaleTrack, p);
    f.shineOpacity = sample(shineOpacityTrack, p);
    f.shineTravel = sample(shineTravelTrack, p);
    f.sparkOpacity = sample(sparkOpacityTrack, p);
    f.sparkReach = sample(sparkReachTrack, p);
    f.sparkScale = sample(sparkScaleTrack, p);
    return f;
}

BadgeEarnFrame BadgeJustEarned::steppedFrame(double seconds)
{
    const auto& times = keyTimes();
    if (!(seconds > 0))
        return frame(0);
    if (seconds >= duration)
        return frame(duration);
    // The tracks are straight between neighbouring key times, so only fill departs from frame().
    // At 0.42 s, halfway to the key time 0.84 s, fill is about 0.46 here and 0.31 there.
    for (size_t k = 1; k < times.size(); ++k) {
        if (seconds <= times[k]) {
            const double t = (seconds - times[k - 1]) / (times[k] - times[k - 1]);
            return lerp(frame(times[k - 1]), frame(times[k]), t);
        }
    }
    return frame(duration);
}

void BadgeJustEarned::draw(QPainter& painter, QPointF origin, double size, const QColor& ink, bool dark,
    const BadgeEarnFrame& f, const MedalContent& content)
{
    const double s = size / 120;
    const QPointF centre = origin + QPointF(size / 2, size / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // 1. Glow.
    if (f.glowOpacity > 0) {
        painter.save();
        // setOpacity replaces the painter's value, so the caller's opacity is multiplied in.
        painter.setOpacity(painter.opacity() * std::clamp(f.glowOpacity, 0.0, 1.0));
        const double radius = 0.82 * size * f.glowScale;
        QRadialGradient gradient(centre, radius);
        QColor inner = ink, outer = ink;
        inner.setAlphaF(0.7f);
        outer.setAlphaF(0);
        gradient.setColorAt(0, inner);
        gradient.setColorAt(1, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
        painter.restore();
    }

    const double m = shadowMargin(size);
    const QRectF rect = medalRect(origin, size).adjusted(-m, -m, m, m);
    const double scale = MedalEffects::deviceScale(painter);
    // One rendering serves the ghost, the coloured medal and the shine's mask. The QImage copies
    // below detach when written to, so face keeps its pixels.
    const QImage face = contentLayer(painter, rect, content, origin);

    // 2. Grey ghost.
    {
        QImage ghost = face;
        MedalEffects::apply(ghost, { 1, { 1.1 }, 0.05, 0.5 });
        MedalEffects::drawLayer(painter, rect, ghost);
    }

    // 3. The coloured medal with its shine, rising from the bottom, swelling.
    if (f.fill > 0) {
        QImage coloured = face;
        if (f.shineOpacity > 0) {
            // Built with the same rect and scale as face, so the two images line up when masked
            // and when drawn at (0, 0).
            QImage shine = MedalEffects::layer(rect, scale, [&](QPainter& p) {
                p.translate(origin);
                p.translate(60 * s, 60 * s);
                p.rotate(20);
                p.translate(-60 * s, -60 * s);
                const QRectF band(QPointF((f.shineTravel - 47) * s - 23 * s, 60 * s - 90 * s), QSizeF(46 * s, 180 * s));
                QLinearGradient gradient(band.left(), 0, band.right(), 0);
                gradient.setColorAt(0, QColor(255, 255, 255, 0));
                gradient.setColorAt(0.5, QColor(255, 255, 255, 204));
                gradient.setColorAt(1, QColor(255, 255, 255, 0));
                p.setOpacity(std::clamp(f.shineOpacity, 0.0, 1.0));
                p.fillRect(band, gradient);
            });
            MedalEffects::maskWith(shine, face);
            QPainter p(&coloured);
            p.drawImage(QPointF(0, 0), shine);
        }
        painter.save();
        // Scaling about the centre comes before the clip, so the clip swells with the medal. Fill
        // 0.25 at size 96 uncovers the bottom 24 units; above them, and in the margin around the
        // square, the ghost is what shows.
        painter.translate(centre);
        painter.scale(f.pop, f.pop);
        painter.translate(-centre);
        const double fill = std::clamp(f.fill, 0.0, 1.0);
        painter.setClipRect(QRectF(origin.x(), origin.y() + size * (1 - fill), size, size * fill));
        MedalEffects::drawLayer(painter, rect, coloured);
        painter.restore();
    }

    // 4. Stars.
    if (f.sparkOpacity > 0) {
        const QPainterPath star = BadgeShapes::scaledTo(earnStar(), QRectF(-5, -5, 10, 10));
        for (int i = 0; i < 5; ++i) {
            // Angle 0 points straight up and grows clockwise; the first star sits at −70° and the
            // others follow 72° apart. At full reach a medal of 96 throws them 59.5 units from its
            // centre, past its edge at 48.
            const double theta = (72.0 * i - 70.0) * std::numbers::pi / 180.0;
            const double reach = 0.62 * size * f.sparkReach;
            const QPointF at = centre + QPointF(reach * std::sin(theta), -reach * std::cos(theta));
            painter.save();
            painter.setOpacity(painter.opacity() * std::clamp(f.sparkOpacity, 0.0, 1.0));
            painter.translate(at);
            painter.scale(f.sparkScale, f.sparkScale);
            if (dark) {
                // The halo is drawn at the medal's pixel density in the
                // star's own units; the painter's scale shrinks it with the
                // star. (A layer finer than one pixel per unit would be
                // painted at one pixel per unit and land off its place.)
                const QRectF haloRect(-12, -12, 24, 24);
                QImage halo = MedalEffects::layer(haloRect, scale, [&](QPainter& p) {
                    p.fillPath(star, ink);
                });
                MedalEffects::blur(halo, 1.5);
                MedalEffects::drawLayer(painter, haloRect, halo);
            }
            painter.fillPath(star, dark ? QColor(Qt::white) : ink);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace stridelog
