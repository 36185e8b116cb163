/*
 * Paints one frame of a welcome page from its progress alone. paintWelcomeStage picks the stage;
 * the stage turns progress into eased phases through the WelcomeTimeline windows and feeds them to
 * both the art and the odometer, so picture and number move together. The counting stages draw
 * their art first and then pass an odometer and a caption to paintStrip. Nothing carries over
 * between frames but function-local statics (geometry, number formats and a small cache of
 * keyboard images), so frames can be painted in any order.
 */
#include "StridelogUI/Welcome/WelcomeStages.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Welcome/WelcomeAppIcon.h"
#include "StridelogUI/Welcome/WelcomeHeatMap.h"
#include "StridelogUI/Welcome/WelcomeMotion.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stridelog {

namespace {

constexpr double stagePi = std::numbers::pi;

// A NaN counts as 0, so a fade with an unusable fraction reads as not yet started.
double unitClamp(double x) { return WelcomeMotion::clamp(std::isnan(x) ? 0 : x, 0, 1); }
double windowPhase(double p, double lo, double hi, WelcomeCurve curve) { return WelcomeMotion::phase(p, lo, hi, curve); }
double windowPhase(double p, ProgressWindow w, WelcomeCurve curve) { return windowPhase(p, w.lo, w.hi, curve); }

} // namespace

namespace WelcomeStageFrame {

// The odometer is painted on each call; the caption is left out while it is empty or fully faded.
void paintStrip(QPainter& painter, const StridelogTheme& theme, const Locale& locale,
    const WelcomeOdometerPainter& odometer, const QString& line, double lineOpacity)
{
    const double top = artHeight + 2;
    odometer.paint(painter, width / 2, top, theme, locale);
    if (line.isEmpty() || lineOpacity <= 0)
        return;
    painter.save();
    const QFont font = orv::ORVFonts::system(17, QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The caption has the strip's whole width.
    const QString text = metrics.elidedText(line, Qt::ElideRight, width);
    // The fade multiplies the ink's own alpha instead of replacing it: an ink of alpha 0.6 at line
    // opacity 0.5 is drawn at 0.3.
    QColor color = theme.ink(InkLevel::label2);
    color.setAlphaF(float(color.alphaF() * unitClamp(lineOpacity)));
    painter.setPen(color);
    // drawText takes a baseline, so the ascent is added to put the top of the text 6 units under
    // the odometer.
    const double y = top + odometer.height() + 6 + metrics.ascent();
    painter.drawText(QPointF((width - metrics.horizontalAdvance(text)) / 2, y), text);
    painter.restore();
}

} // namespace WelcomeStageFrame

// --- Hero.

namespace WelcomeHeroStage {

// Gives each digit a drum position that counts whole turns plus the digit, scaled by the drum's
// eased phase. With 2 turns and the digit 7 the drum travels from 0 to 27, so it stops on 7 after
// passing it twice. A drum is dim until its window opens.
WelcomeOdometerState odometerState(const WelcomeExamples& examples, double p)
{
    const std::vector<int> digits = examples.distanceDigits();
    const int n = int(digits.size());
    const std::vector<ProgressWindow>& rolls = WelcomeTimeline::Hero::rolls();
    const std::vector<int>& turns = WelcomeTimeline::Hero::turns();
    WelcomeOdometerState state;
    for (int i = 0; i < n; ++i) {
        // Five roll windows are matched to the digits from the right. Three digits use windows 2,
        // 3 and 4; with seven digits the first three share window 0 and the rest take 1 to 4. Both
        // timeline lists must hold at least five entries.
        const int k = std::clamp(i - (n - 5), 0, 4);
        state.positions.push_back(double(turns[size_t(k)] * 10 + digits[size_t(i)]) * windowPhase(p, rolls[size_t(k)], WelcomeCurve::out));
        state.dimDrums.push_back(p < rolls[size_t(k)].lo);
    }
    // The window of the leading digit: 2 for three digits, 0 for five or more. Separators stay dim
    // until that drum starts.
    const int k0 = std::clamp(5 - n, 0, 4);
    const bool dim = p < rolls[size_t(k0)].lo;
    // One flag is pushed per group separator, in glyph order, all with the same value.
    for (const WelcomeOdometerFormat::Glyph& glyph : examples.distanceFormat.glyphs()) {
        if (glyph.kind == WelcomeOdometerFormat::Glyph::Kind::group)
            state.dimGroups.push_back(dim);
    }
    state.dimDecimal = dim;
    // The unit fades in from progress 0.78 to 0.90, whatever the number of digits.
    state.unitOpacity = unitClamp((p - 0.78) / 0.12);
    return state;
}

void paint(QPainter& painter, const WelcomeStageInputs& inputs, double p)
{
    const double e = windowPhase(p, WelcomeTimeline::Hero::enter, WelcomeCurve::out);
    // Built before anything is placed, because its height is needed to centre the stack.
    WelcomeOdometerPainter odometer { inputs.examples->distanceFormat, odometerState(*inputs.examples, p), 64,
        inputs.theme.pointer(), inputs.examples->distanceUnit };
    // Icon of 132, gap of 22 and the odometer are centred as one block in the stage height, so a
    // taller odometer moves the icon up.
    const double stack = 132 + 22 + odometer.height();
    const double top = (WelcomeStageFrame::height - stack) / 2;
    if (e > 0) {
        painter.save();
        // Multiplied into the present opacity so that a fade set by the caller still applies; the
        // other stages do the same.
        painter.setOpacity(painter.opacity() * e);
        const double scale = 0.94 + 0.06 * e;
        // The origin is moved to the icon's middle before scaling, so the icon grows from 94% to
        // full size in place instead of drifting from a corner.
        const QPointF centre(320, top + 66);
        painter.translate(centre);
        painter.scale(scale, scale);
        WelcomeAppIcon::paint(painter, QRectF(-66, -66, 132, 132));
        painter.restore();
    }
    odometer.paint(painter, 320, top + 132 + 22, inputs.theme, inputs.locale);
}

} // namespace WelcomeHeroStage

// --- Trail.

const TrailGeometry& TrailGeometry::base()
{
    static const TrailGeometry geometry = [] {
        const QTransform& screen = WelcomeShapes::screenTransform();
        struct Raw {
            double u, v;
            QPointF point;
        };
        std::vector<Raw> raw;
        // 601 samples of a fixed sum of sines. The amplitudes keep u within 24 to 296 and v within
        // 32 to 152, inside the 320 by 180 screen.
        raw.reserve(601);
        for (int j = 0; j <= 600; ++j) {
            const double t = double(j) / 600;
            const double u = 160 + 118 * std::sin(5.654866776461628 * t - 1.2) + 18 * std::sin(19.477874452256717 * t);
            const double v = 92 + 50 * std::sin(8.482300164692441 * t + 0.4) + 10 * std::cos(27.01769682087222 * t);
            raw.push_back({ u, v, screen.map(QPointF(u, v)) });
        }
        // Running length measured on the mapped points, not on u and v, because the even spacing
        // has to hold in the picture as drawn.
        std::vector<double> length(601, 0.0);
        for (size_t j = 1; j < raw.size(); ++j)
            length[j] = length[j - 1] + std::hypot(raw[j].point.x() - raw[j - 1].point.x(), raw[j].point.y() - raw[j - 1].point.y());
        TrailGeometry g;
        // Resamples the curve at 221 equal steps of length by finding the raw segment that holds
        // the target and interpolating u, v and the point with the same fraction.
        for (int j = 0; j <= 220; ++j) {
            const double target = length[600] * double(j) / 220;
            // Starting at 1 keeps f - 1 valid for the first target of 0, and stopping at 600 keeps
            // the last target in range even if rounding puts it past the end.
            size_t f = 1;
            while (f < 600 && length[f] < target)
                ++f;
            const double segment = length[f] - length[f - 1];
            // A segment of no length takes its far end, which avoids a division by zero.
            const double a = segment == 0 ? 1 : (target - length[f - 1]) / segment;
            const Raw& r0 = raw[f - 1];
            const Raw& r1 = raw[f];
            g.trail.push_back({ r0.u + (r1.u - r0.u) * a, r0.v + (r1.v - r0.v) * a,
                QPointF(r0.point.x() + (r1.point.x() - r0.point.x()) * a, r0.point.y() + (r1.point.y() - r0.point.y()) * a) });
        }
        const WelcomeCamera& camera = WelcomeShapes::deskCamera();
        // Runs from x = -112 to 108 with the same 221 indices as the trail: sample i of the trail
        // moves to point i of the ruler, so the two counts must stay equal.
        for (int j = 0; j <= 220; ++j)
            g.ruler.push_back(camera.project(double(j) / 220 * 220 - 112, 46, 0));
        // Eleven ticks, 22 units apart. Numbers 0, 5 and 10 are 6 units long, the others 3.
        for (int j = 0; j <= 10; ++j) {
            const double x = double(j) / 10 * 220 - 112;
            const double l = j % 5 == 0 ? 38.5 : 41.5;
            g.ticks.push_back(WelcomeShapes::openPath({ camera.project(x, 44.5, 0), camera.project(x, l, 0) }));
        }
        return g;
    }();
    return geometry;
}

// Copies the base geometry and adds the bracket. drawArt computes the same bracket for itself, so
// the two must change together.
TrailGeometry TrailGeometry::withRatio(double ratio)
{
    TrailGeometry g = base();
    const WelcomeCamera& camera = WelcomeShapes::deskCamera();
    // The bracket covers 1/ratio of the ruler's 220 units: ratio 1 ends at 108, the ruler's end,
    // and ratio 2 at -2, its middle. Ratios below 1 run past the end. The floor of 0.01 keeps zero
    // and negative ratios from dividing by zero or flipping the bracket.
    const double x = 220 / std::max(0.01, ratio) - 112;
    g.bracket = WelcomeShapes::openPath({ camera.project(-112, 50, 0), camera.project(-112, 55, 0),
        camera.project(x, 55, 0), camera.project(x, 50, 0) });
    return g;
}

namespace WelcomeTrailStage {

// Two phases overlay each other: r says how much of the trail is drawn, m how far it has
// straightened into the ruler. r must lie within 0 to 1, since it becomes an index into the 221
// samples.
void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, double p, double r)
{
    const HairlineInk ink(inputs.theme.scheme(), inputs.theme.contrast(), inputs.theme.pointer());
    WelcomeShapes::drawDesk(painter, ink);
    const TrailGeometry& base = TrailGeometry::base();
    const WelcomeCamera& camera = WelcomeShapes::deskCamera();
    const double m = windowPhase(p, WelcomeTimeline::Trail::count, WelcomeCurve::inOut);
    const int n = int(std::round(220 * r));
    // At least 1, so that a line has two points as soon as r is above 0. While r is 0 the mouse
    // and cursor wait at sample 1.
    const int head = std::max(1, n);
    painter.save();
    // The ticks fade in from 0.70 to 0.80, and the bracket follows from 0.76 to 0.86.
    painter.setOpacity(painter.opacity() * unitClamp((p - 0.7) / 0.1));
    for (const QPainterPath& tick : base.ticks)
        painter.strokePath(tick, WelcomeShapes::roundStroke(ink.low, 1.15));
    painter.restore();
    {
        const double x = 220 / std::max(0.01, inputs.examples->landmarkRatio) - 112;
        const QPainterPath bracket = WelcomeShapes::openPath({ camera.project(-112, 50, 0),
            camera.project(-112, 55, 0), camera.project(x, 55, 0), camera.project(x, 50, 0) });
        painter.save();
        painter.setOpacity(painter.opacity() * unitClamp((p - 0.76) / 0.1));
        QPen dashed = WelcomeShapes::roundStroke(ink.silhouette, 1.15);
        // Qt measures dashes in pen widths, so dividing by the width of 1.15 gives dashes of 2.5
        // and gaps of 3.5 in painter units. A new pen width needs the same change here.
        dashed.setDashPattern({ 2.5 / 1.15, 3.5 / 1.15 });
        dashed.setDashOffset(0);
        painter.strokePath(bracket, dashed);
        painter.restore();
    }
    const TrailGeometry::Sample& s = base.trail[size_t(head)];
    // The mouse follows the pointer as an offset from the screen's centre: u = 240 gives (0.75 -
    // 0.5) * 22 = 5.5.
    WelcomeShapes::drawMouse(painter, ink, false, (s.u / 320 - 0.5) * 22, (s.v / 180 - 0.5) * 12);
    double cursorOpacity = 0;
    if (r > 0) {
        // Zero at m = 0 and m = 1, so the line leaves the trail and meets the ruler without a
        // jump, and highest halfway.
        const double lift = 14 * std::sin(stagePi * m);
        ViewPoints points;
        points.reserve(size_t(head + 1));
        for (int i = 0; i <= head; ++i) {
            const QPointF& a = base.trail[size_t(i)].point;
            const QPointF& b = base.ruler[size_t(i)];
            // Blends the trail point into its ruler point and raises it, as y grows downwards. The
            // weight is 0.4 at the ends of the full line and 1 at its middle, so at m = 0.5 the
            // ends rise by 5.6 and the middle by 14, which bends the line into an arc.
            points.emplace_back((1 - m) * a.x() + m * b.x(),
                (1 - m) * a.y() + m * b.y() - (0.4 + 0.6 * std::sin(stagePi * i / 220)) * lift);
        }
        painter.strokePath(WelcomeShapes::openPath(points), WelcomeShapes::roundStroke(ink.ink, 2.4));
        // Full while the line is drawn, then gone between 0.52 and 0.58. Before the line starts,
        // the other branch fades the cursor in over the first 0.04.
        cursorOpacity = p < 0.52 ? 1 : 1 - unitClamp((p - 0.52) / 0.06);
    } else {
        cursorOpacity = unitClamp(p / 0.04);
    }
    if (cursorOpacity > 0.001)
        WelcomeShapes::drawScreenCursor(painter, ink, s.u, s.v, cursorOpacity);
}

void paint(QPainter& painter, const WelcomeStageInputs& inputs, double p)
{
    const WelcomeExamples& examples = *inputs.examples;
    // One eased phase drives both the line and the number, so the odometer shows the distance for
    // the length of trail on view.
    const double reveal = windowPhase(p, WelcomeTimeline::Trail::draw, WelcomeCurve::inOut);
    const double value = examples.distance * reveal;
    drawArt(painter, inputs, p, reveal);
    const WelcomeOdometerPainter odometer { examples.distanceFormat,
        WelcomeOdometerState::counting(examples.distanceFormat, value), 44, inputs.theme.pointer(),
        examples.distanceUnit };
    WelcomeStageFrame::paintStrip(
        painter, inputs.theme, inputs.locale, odometer, examples.landmarkLine, unitClamp((p - 0.8) / 0.12));
}

} // namespace WelcomeTrailStage

// --- Clicks.

namespace WelcomeClicksStage {

// One value per press in timeline order, rising from 0 to 1 over the press length. The heat map
// and the odometer both take their progress from this list.
std::vector<double> reveal(double p)
{
    std::vector<double> values;
    for (double t : WelcomeTimeline::Clicks::blips())
        values.push_back(windowPhase(p, t, t + WelcomeTimeline::Clicks::pressLength, WelcomeCurve::out));
    return values;
}

int64_t odometerValue(int64_t clicks, double p)
{
    const std::vector<double> values = reveal(p);
    double sum = 0;
    for (double v : values)
        sum += v;
    // The count grows by the mean of the press values, and the floor holds back the full figure
    // until the last press is complete. With half of the presses revealed, 1,001 clicks show as
    // 500. The list must not be empty, since its size is the divisor.
    return int64_t(std::floor(double(clicks) * (sum / double(values.size()))));
}

// Walks the legs between clicks, and the last leg that has begun decides the place. This relies on
// ascending press times and on at least as many heat map clicks as times.
QPointF cursor(double p)
{
    const std::vector<double>& times = WelcomeTimeline::Clicks::blips();
    const std::vector<WelcomeHeatMap::Click>& clicks = WelcomeHeatMap::clicks();
    QPointF c(0.62, 0.72);
    QPointF from(0.62, 0.72);
    for (size_t i = 0; i < times.size(); ++i) {
        // A leg begins 0.012 after the previous press and ends 0.012 before its own, so the cursor
        // rests on the spot around the moment of the press. The first leg starts at progress 0.
        const double a = i == 0 ? 0 : times[i - 1] + 0.012;
        const double b = times[i] - 0.012;
        const QPointF to(clicks[i].x, clicks[i].y);
        if (a <= p) {
            const double g = windowPhase(p, a, b, WelcomeCurve::inOut);
            c = from + (to - from) * g;
        }
        // Moves on even when the leg was skipped, so a leg starts where the one before it ends.
        from = to;
    }
    return c;
}

bool pressed(double p)
{
    for (double t : WelcomeTimeline::Clicks::blips()) {
        // The start is included and the end is not: a press at 0.200 holds the button down until
        // just before 0.235.
        if (t <= p && p < t + 0.035)
            return true;
    }
    return false;
}

// The revealed values are passed in beside p and must belong to the same p, or the heat would
// drift from the cursor and the ripples.
void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, const std::vector<double>& revealed, double p)
{
    const HairlineInk ink(inputs.theme.scheme(), inputs.theme.contrast(), inputs.theme.clicks());
    WelcomeShapes::drawDesk(painter, ink);
    const QTransform& screen = WelcomeShapes::screenTransform();
    // Without a heat image the rest of the scene is still drawn.
    if (const std::optional<QImage> heat = WelcomeHeatMap::image(revealed, inputs.theme.isDark())) {
        painter.save();
        // Combined with the painter's present transform, so the image can be placed in plain 320
        // by 180 screen units and keeps any transform of the caller.
        painter.setTransform(screen, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, 320, 180), *heat);
        painter.restore();
    }
    const QPointF c = cursor(p);
    WelcomeShapes::drawMouse(painter, ink, pressed(p), (c.x() - 0.5) * 22, (c.y() - 0.5) * 12);
    const std::vector<double>& times = WelcomeTimeline::Clicks::blips();
    const std::vector<WelcomeHeatMap::Click>& clicks = WelcomeHeatMap::clicks();
    // Draws a ripple for presses that have begun and not yet run out, so several can overlap.
    for (size_t j = 0; j < times.size(); ++j) {
        if (p < times[j])
            continue;
        const double s = (p - times[j]) / ((times[j] + WelcomeTimeline::Clicks::rippleLength) - times[j]);
        if (s >= 1)
            continue;
        const double e = WelcomeCurves::value(WelcomeCurve::out, s);
        // The radius grows from 4 to 22 while the opacity falls to 0: at e = 0.5 the ring has
        // radius 13 and half opacity.
        const double rho = 4 + 18 * e;
        QPainterPath ring;
        ring.addEllipse(QRectF(clicks[j].x * 320 - rho, clicks[j].y * 180 - rho, 2 * rho, 2 * rho));
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - e));
        // The ring is mapped first and stroked afterwards, so its shape follows the drawn screen
        // while the stroke keeps an even width.
        painter.strokePath(screen.map(ring), WelcomeShapes::roundStroke(ink.ink, 1.6));
        painter.restore();
    }
    // The cursor fades out over 0.72 to 0.84, the same window in which paint fades the caption in.
    const double q = 1 - unitClamp((p - 0.72) / 0.12);
    if (q > 0.001)
        WelcomeShapes::drawScreenCursor(painter, ink, c.x() * 320, c.y() * 180, q);
}

void paint(QPainter& painter, const WelcomeStageInputs& inputs, double p)
{
    const std::vector<double> revealed = reveal(p);
    drawArt(painter, inputs, revealed, p);
    static const WelcomeOdometerFormat format = WelcomeOdometerFormat::pattern(QStringLiteral("#,###"));
    const double value = double(odometerValue(inputs.examples->clicks, p));
    const WelcomeOdometerPainter odometer { format, WelcomeOdometerState::counting(format, value), 44,
        inputs.theme.clicks(), inputs.unit };
    WelcomeStageFrame::paintStrip(painter, inputs.theme, inputs.locale, odometer, inputs.line, unitClamp((p - 0.72) / 0.12));
}

} // namespace WelcomeClicksStage

// --- Keys.

const KeysGeometry& KeysGeometry::shared()
{
    static const KeysGeometry geometry = [] {
        KeysGeometry g;
        // The eight corners of a box of 220 by 100 by 12, used to fit the camera. The caps reach a
        // height of 10.5, so they lie inside it.
        std::vector<ScenePoint> box;
        for (double x : { -110.0, 110.0 })
            for (double y : { -50.0, 50.0 })
                for (double z : { 0.0, 12.0 })
                    box.push_back({ x, y, z });
        g.camera = WelcomeCamera::fitting(box, QPointF(320, 120), 470, 176, -24);
        const Slab slab = WelcomeShapes::extrude(WelcomeShapes::roundedRing(-110, -50, 110, 50, 8, 5), g.camera, 2, 0, 6);
        g.slab = WelcomeShapes::closedPath(slab.outline);
        g.slabCrease = WelcomeShapes::openPath(slab.crease);
        // Four rows of ten pressable caps, then a bottom row of five that are never pressed, with
        // a wide one in its middle.
        std::vector<Cap> caps;
        for (double y : { -36.0, -18.0, 0.0, 18.0 })
            for (int i = 0; i < 10; ++i)
                caps.push_back({ -90.0 + 20 * i, y, 17, true, {} });
        caps.push_back({ -90, 36, 17, false, {} });
        caps.push_back({ -70, 36, 17, false, {} });
        caps.push_back({ 0, 36, 117, false, {} });
        caps.push_back({ 70, 36, 17, false, {} });
        caps.push_back({ 90, 36, 17, false, {} });
        // The same -24 degrees that the camera was given; change both together or the drawing
        // order no longer fits the view.
        const double theta = -24 * stagePi / 180;
        // The sum of the two rotated ground coordinates; caps with a larger sum are drawn later,
        // over those behind them.
        const auto depth = [theta](const Cap& c) {
            return (c.x * std::cos(theta) - c.y * std::sin(theta)) + (c.x * std::sin(theta) + c.y * std::cos(theta));
        };
        // Stable, so caps of equal depth keep their building order. Cap positions serve as indices
        // later and must come out the same each time.
        std::stable_sort(caps.begin(), caps.end(), [&](const Cap& a, const Cap& b) { return depth(a) < depth(b); });
        // Outlines of resting caps are worked out here because the camera is fixed; pressed ones
        // are extruded again for each frame from the stored ring.
        for (Cap& c : caps) {
            c.ring = WelcomeShapes::roundedRing(c.x - c.width / 2, c.y - 7.5, c.x + c.width / 2, c.y + 7.5, 3, 3);
            const Slab rest = WelcomeShapes::extrude(c.ring, g.camera, 1.4, 6, 10.5);
            c.restOutline = WelcomeShapes::closedPath(rest.outline);
            c.restCrease = WelcomeShapes::openPath(rest.crease);
        }
        g.caps = std::move(caps);
        // Positions are collected after the sort, since they index the sorted list.
        std::vector<int> pressable;
        for (size_t i = 0; i < g.caps.size(); ++i) {
            if (g.caps[i].pressable)
                pressable.push_back(int(i));
        }
        // A fixed seed gives the same press order in each run.
        WelcomeLCG lcg(5);
        // 40 is the number of pressable caps (4 rows of 10) and must follow it if the rows change.
        // The same cap can be drawn more than once; pressDepths copes with that.
        for (int i = 0; i < 18; ++i)
            g.order.push_back(pressable[size_t(std::floor(lcg.nextUnit() * 40))]);
        return g;
    }();
    return geometry;
}

namespace WelcomeKeysStage {

// Press i belongs to cap order[i], so the timeline may hold at most 18 presses.
std::map<int, double> pressDepths(double p)
{
    const std::vector<double>& presses = WelcomeTimeline::Keys::presses();
    const std::vector<int>& order = KeysGeometry::shared().order;
    std::map<int, double> depths;
    for (size_t i = 0; i < presses.size(); ++i) {
        const double a = (p - presses[i]) / WelcomeTimeline::Keys::pressLength;
        // Presses not yet begun or already over add no entry. Written as a negation so that a NaN
        // is skipped as well.
        if (!(a > 0 && a < 1))
            continue;
        // The cap goes down in the first 0.3 of the press and comes back up in the remaining 0.7.
        const double d = a < 0.3 ? WelcomeCurves::value(WelcomeCurve::out, a / 0.3)
                                  : 1 - WelcomeCurves::value(WelcomeCurve::inOut, (a - 0.3) / 0.7);
        // A cap hit by two overlapping presses takes the deeper one. A new entry starts at 0.
        double& depth = depths[order[i]];
        depth = std::max(depth, d);
    }
    // Rounded after the maximum is taken. A depth of 0.004 becomes 0 but keeps its entry, so the
    // cap is drawn at rest and still counted among the moving ones.
    for (auto& [cap, depth] : depths)
        depth = std::round(depth * 100) / 100;
    return depths;
}

// Each press adds an equal share within 0.015 of its start, so the number jumps with the keys.
// With a third of the presses counted, 1,000 shows as 333.
int64_t odometerValue(int64_t keyPresses, double p)
{
    const std::vector<double>& presses = WelcomeTimeline::Keys::presses();
    double sum = 0;
    for (double t : presses)
        sum += windowPhase(p, t, t + 0.015, WelcomeCurve::out);
    return int64_t(std::floor(double(keyPresses) * (sum / double(presses.size()))));
}

namespace {

// The keyboard with the caps at the given depths (absent: at rest), only
// the caps whose rest outline meets `within` when it is given.
void paintKeyboard(QPainter& painter, const HairlineInk& ink, const std::map<int, double>& depths,
    const std::optional<QRect>& within)
{
    const KeysGeometry& g = KeysGeometry::shared();
    const QPen silhouette = WelcomeShapes::roundStroke(ink.silhouette, 1.15);
    const QPen low = WelcomeShapes::roundStroke(ink.low, 1.15);
    const QPen pressed = WelcomeShapes::roundStroke(ink.ink, 1.6);
    painter.fillPath(g.slab, ink.plate);
    painter.strokePath(g.slab, silhouette);
    painter.strokePath(g.slabCrease, low);
    // The list runs back to front, and the plate fill of a cap covers what lies behind it, so the
    // order must not change.
    for (size_t k = 0; k < g.caps.size(); ++k) {
        const KeysGeometry::Cap& cap = g.caps[k];
        // The margin of 2 leaves room for strokes that reach past the outline. drawArt uses the
        // same margin for its moving areas.
        if (within && !cap.restOutline.boundingRect().adjusted(-2, -2, 2, 2).intersects(QRectF(*within)))
            continue;
        const auto found = depths.find(int(k));
        const double d = found == depths.end() ? 0 : found->second;
        if (d == 0) {
            painter.fillPath(cap.restOutline, ink.plate);
            painter.strokePath(cap.restOutline, silhouette);
            painter.strokePath(cap.restCrease, low);
            continue;
        }
        // The top sinks by up to 2.6: depth 0.5 puts it at 9.2 and a full press at 7.9, still
        // above the slab's top at 6.
        const Slab pressedCap = WelcomeShapes::extrude(cap.ring, g.camera, 1.4, 6, 10.5 - 2.6 * d);
        const QPainterPath outline = WelcomeShapes::closedPath(pressedCap.outline);
        painter.fillPath(outline, ink.plate);
        // The accent outline starts above depth 0.05, so a cap that has barely moved keeps the
        // resting look.
        painter.strokePath(outline, d > 0.05 ? pressed : silhouette);
        painter.strokePath(WelcomeShapes::openPath(pressedCap.crease), low);
    }
}

} // namespace

void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, double p)
{
    const HairlineInk ink(inputs.theme.scheme(), inputs.theme.contrast(), inputs.theme.keys());
    const std::map<int, double> depths = pressDepths(p);
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The cached image and the whole-number clip rectangles fit a painter that is at most shifted.
    // Under scaling or rotation the image would be resampled, so the keyboard is drawn directly.
    if (painter.worldTransform().type() > QTransform::TxTranslate) {
        paintKeyboard(painter, ink, depths, std::nullopt);
        return;
    }
    // The keyboard at rest is drawn once per ink and pixel scale; a frame
    // copies it and draws again only around the caps that move.
    struct Cached {
        // The colours that a resting keyboard uses. The accent ink is missing on purpose from the
        // key: it appears on pressed caps alone.
        QRgb silhouette, low, plate;
        double scale;
        QImage image;
    };
    // Shared by all calls with no lock, which ties this function to the main thread.
    static std::vector<Cached> cache;
    auto found = std::find_if(cache.begin(), cache.end(), [&](const Cached& c) {
        return c.silhouette == ink.silhouette.rgba() && c.low == ink.low.rgba() && c.plate == ink.plate.rgba()
            && c.scale == scale;
    });
    if (found == cache.end()) {
        // Rounded up so that a fractional scale does not cut off the last row: at 1.1 the height
        // of 250.8 becomes 251 pixels.
        QImage image(QSize(int(std::ceil(640 * scale)), int(std::ceil(228 * scale))), QImage::Format_ARGB32_Premultiplied);
        // Set before painting, so the image is painted in the same 640 by 228 units as the stage.
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintKeyboard(p, ink, {}, std::nullopt);
        // Ended before the image is copied into the cache, so no painter is still active on the
        // shared pixels.
        p.end();
        // Holds at most eight images; the one added first goes, however recently it was used.
        if (cache.size() >= 8)
            cache.erase(cache.begin());
        cache.push_back({ ink.silhouette.rgba(), ink.low.rgba(), ink.plate.rgba(), scale, image });
        // push_back can move the elements, and found pointed at the old end, so it is taken anew.
        found = cache.end() - 1;
    }
    const KeysGeometry& g = KeysGeometry::shared();
    // The union of the pressed caps' resting bounds, rounded outwards to whole units. A pressed
    // cap only sinks, so its resting bounds with the margin also cover it while it moves.
    QRegion moving;
    for (const auto& [k, depth] : depths)
        moving += g.caps[size_t(k)].restOutline.boundingRect().adjusted(-2, -2, 2, 2).toAlignedRect();
    painter.save();
    // The copy leaves the moving areas blank; otherwise the resting caps would show behind the
    // lowered ones. Intersecting keeps the caller's clip.
    if (!moving.isEmpty())
        painter.setClipRegion(QRegion(QRect(0, 0, 640, 228)).subtracted(moving), Qt::IntersectClip);
    painter.drawImage(QRectF(0, 0, 640, 228), found->image);
    painter.restore();
    // The rectangles of a region do not overlap, so no spot is painted twice. In each one the slab
    // and all caps that touch it are drawn again, resting neighbours included, and clipped to it.
    for (const QRect& area : moving) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        paintKeyboard(painter, ink, depths, area);
        painter.restore();
    }
}

void paint(QPainter& painter, const WelcomeStageInputs& inputs, double p)
{
    drawArt(painter, inputs, p);
    static const WelcomeOdometerFormat format = WelcomeOdometerFormat::pattern(QStringLiteral("#,###"));
    const double value = double(odometerValue(inputs.examples->keyPresses, p));
    const WelcomeOdometerPainter odometer { format, WelcomeOdometerState::counting(format, value), 44,
        inputs.theme.keys(), inputs.unit };
    WelcomeStageFrame::paintStrip(painter, inputs.theme, inputs.locale, odometer, inputs.line, unitClamp((p - 0.74) / 0.12));
}

} // namespace WelcomeKeysStage

// --- Scroll.

namespace ScrollGeometry {

const std::vector<Line>& lines()
{
    static const std::vector<Line> list = [] {
        std::vector<Line> result;
        WelcomeLCG lcg(7);
        for (int i = 0; i < 80; ++i) {
            // Each seventh row is left out as a paragraph gap, and no random number is drawn for
            // it. That leaves 69 lines of 80 to 150 units.
            if (i % 7 == 6)
                continue;
            result.push_back({ 22.0 + 11 * i, 150 - 70 * lcg.nextUnit() });
        }
        return result;
    }();
    return list;
}

const Ring& sheetRing()
{
    static const Ring ring = WelcomeShapes::roundedRing(-20, -28, 20, 28, 2.5, 3);
    return ring;
}

const std::vector<Pose>& poses()
{
    static const std::vector<Pose> list = [] {
        std::vector<Pose> result;
        WelcomeLCG lcg(19);
        for (int i = 0; i < 10; ++i) {
            // Three separate draws in a fixed order: swapping them would change the poses.
            const double u1 = lcg.nextUnit();
            const double u2 = lcg.nextUnit();
            const double u3 = lcg.nextUnit();
            // The tilt stays within 0.08 radians and the shift within 2.5 units either way. Sheets
            // are stacked 2.3 apart, so sheet 3 rests at 6.9. There are ten poses, so there can be
            // no more than ten flicks.
            result.push_back({ (u1 - 0.5) * 0.16, (u2 - 0.5) * 5, (u3 - 0.5) * 5, 2.3 * i });
        }
        return result;
    }();
    return list;
}

} // namespace ScrollGeometry

namespace WelcomeScrollStage {

// The page moves 52 units in the first 0.1 of each flick and the steps add up: three finished
// flicks give 156.
double pageOffset(double p)
{
    double sum = 0;
    for (const ProgressWindow& flick : WelcomeTimeline::Scroll::flicks())
        sum += windowPhase(p, flick.lo, flick.lo + 0.1, WelcomeCurve::inOut);
    return 52 * sum;
}

// Counts during the last 0.04 of each flick, so the number rises as the sheet comes down and not
// while the page scrolls. With a quarter of the flicks over, the fraction is 0.25.
double odometerFraction(double p)
{
    const std::vector<ProgressWindow>& flicks = WelcomeTimeline::Scroll::flicks();
    double sum = 0;
    for (const ProgressWindow& flick : flicks)
        sum += windowPhase(p, flick.hi - 0.04, flick.hi, WelcomeCurve::out);
    return sum / double(flicks.size());
}

int topSheet(double p)
{
    const std::vector<ProgressWindow>& flicks = WelcomeTimeline::Scroll::flicks();
    int top = -1;
    for (size_t i = 0; i < flicks.size(); ++i) {
        // The same test of a finished phase by which drawArt chooses the landed shape, so the
        // accent edge goes to a sheet that lies on the pile.
        if (p >= flicks[i].lo && windowPhase(p, flicks[i], WelcomeCurve::inOut) >= 1)
            top = int(i);
    }
    return top;
}

void drawArt(QPainter& painter, const WelcomeStageInputs& inputs, double p)
{
    const HairlineInk ink(inputs.theme.scheme(), inputs.theme.contrast(), inputs.theme.scroll());
    WelcomeShapes::drawDesk(painter, ink);
    const QTransform& screen = WelcomeShapes::screenTransform();
    const WelcomeCamera& camera = WelcomeShapes::deskCamera();
    {
        painter.save();
        // Text shows in the band from y = 10 to 162. The clip is mapped like the lines, so its
        // edges follow the drawn screen.
        QPainterPath clip;
        clip.addRect(QRectF(0, 10, 320, 152));
        painter.setClipPath(screen.map(clip), Qt::IntersectClip);
        const double offset = pageOffset(p);
        const QPen pen = WelcomeShapes::roundStroke(ink.low, 1.15);
        for (const ScrollGeometry::Line& line : ScrollGeometry::lines()) {
            const double y = line.y - offset;
            // Lines that have scrolled off the 180-unit screen are skipped before any path is
            // built.
            if (y < -2 || y > 182)
                continue;
            painter.strokePath(
                WelcomeShapes::openPath({ screen.map(QPointF(85, y)), screen.map(QPointF(85 + line.length, y)) }), pen);
        }
        painter.restore();
    }
    WelcomeShapes::drawMouse(painter, ink, false, 0, 0);
    const int top = topSheet(p);
    const std::vector<ProgressWindow>& flicks = WelcomeTimeline::Scroll::flicks();
    const Ring& sheet = ScrollGeometry::sheetRing();
    // Sheets are painted in flick order, and since later ones land higher, they rightly cover the
    // earlier ones.
    for (size_t i = 0; i < flicks.size(); ++i) {
        if (p < flicks[i].lo)
            continue;
        const ScrollGeometry::Pose& pose = ScrollGeometry::poses()[i];
        const double opacity = unitClamp((p - flicks[i].lo) / 0.03);
        const double e = windowPhase(p, flicks[i], WelcomeCurve::inOut);
        const QPen edge = int(i) == top ? WelcomeShapes::roundStroke(ink.ink, 1.6)
                                        : WelcomeShapes::roundStroke(ink.silhouette, 1.15);
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        // A landed sheet is a slab 1 unit thick with a crease; one in flight is a flat outline,
        // rebuilt point by point.
        if (e >= 1) {
            const Ring landed = WelcomeShapes::rotated(sheet, pose.angle, pose.dx - 64, pose.dy + 22);
            const Slab slab = WelcomeShapes::extrude(landed, camera, 1.2, pose.height, pose.height + 1);
            const QPainterPath outline = WelcomeShapes::closedPath(slab.outline);
            painter.fillPath(outline, ink.plate);
            painter.strokePath(outline, edge);
            painter.strokePath(WelcomeShapes::openPath(slab.crease), WelcomeShapes::roundStroke(ink.low, 1.15));
        } else {
            // Zero at both ends of the flight and 30 halfway, so the arc changes neither the start
            // nor the landing place.
            const double lift = 30 * std::sin(stagePi * e);
            const double c = std::cos(pose.angle);
            const double s = std::sin(pose.angle);
            ViewPoints points;
            points.reserve(sheet.size());
            for (const RingSample& q : sheet) {
                // The sheet starts upright: its y runs along the height, so -28 to 28 maps to
                // heights from 101.2 down to 50.8.
                const ScenePoint a { q.x, -24.5, 76 - 0.9 * q.y };
                // The target is the turned and shifted sheet at height + 1, the top face of the
                // landed slab, so the change of shape at the end does not make it jump.
                const ScenePoint b { q.x * c - q.y * s + pose.dx - 64, q.x * s + q.y * c + pose.dy + 22, pose.height + 1 };
                points.push_back(camera.project(
                    a.x + e * (b.x - a.x), a.y + e * (b.y - a.y), a.z + e * (b.z - a.z) + lift));
            }
            const QPainterPath outline = WelcomeShapes::closedPath(points);
            painter.fillPath(outline, ink.plate);
            painter.strokePath(outline, edge);
        }
        painter.restore();
    }
}

void paint(QPainter& painter, const WelcomeStageInputs& inputs, double p)
{
    const WelcomeExamples& examples = *inputs.examples;
    drawArt(painter, inputs, p);
    const double value = examples.scroll * odometerFraction(p);
    const WelcomeOdometerPainter odometer { examples.scrollFormat,
        WelcomeOdometerState::counting(examples.scrollFormat, value), 44, inputs.theme.scroll(), examples.scrollUnit };
    WelcomeStageFrame::paintStrip(
        painter, inputs.theme, inputs.locale, odometer, examples.pagesLine, unitClamp((p - 0.78) / 0.12));
}

} // namespace WelcomeScrollStage

void paintWelcomeStage(QPainter& painter, WelcomePage page, const WelcomeStageInputs& inputs, double progress)
{
    // The stages dereference the examples without a check, so this test has to come before them.
    if (!inputs.examples)
        return;
    // Paired with the restore at the end, so the antialiasing hint does not leak to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (page) {
    case WelcomePage::hero:
        WelcomeHeroStage::paint(painter, inputs, progress);
        break;
    case WelcomePage::trail:
        WelcomeTrailStage::paint(painter, inputs, progress);
        break;
    case WelcomePage::clicks:
        WelcomeClicksStage::paint(painter, inputs, progress);
        break;
    case WelcomePage::scroll:
        WelcomeScrollStage::paint(painter, inputs, progress);
        break;
    case WelcomePage::keys:
        WelcomeKeysStage::paint(painter, inputs, progress);
        break;
    case WelcomePage::consent:
    case WelcomePage::choices:
        break;
    }
    painter.restore();
}

} // namespace stridelog
