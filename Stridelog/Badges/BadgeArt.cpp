/*
 * Draws medals with QPainter, from a design grid 120 units wide scaled by size / 120. BadgeArtView
 * owns a BadgeArt and the animation clock; its paintEvent calls BadgeArt::paint, which reuses a
 * kept image for a medal at rest and draws a running earn animation directly. drawUncached picks
 * the look by state: the BadgeFace alone, that face inside a locked, just-earned or BadgeLevel
 * treatment, or a BadgeEmpty outline. The glyph, shadow and medal caches are static and have no
 * locks, so painting must stay on one thread.
 */
#include "Stridelog/Badges/BadgeArt.h"

#include "Platform/Unicode.h"
#include "Stridelog/Badges/BadgeArtModifiers.h"
#include "Stridelog/Badges/BadgeShapes.h"
#include "Stridelog/Badges/MedalEffects.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QShowEvent>
#include <QSvgRenderer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

namespace stridelog {

namespace {

// Replaces the colour's alpha instead of multiplying it, so an already translucent colour does not
// get fainter.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor white(double opacity)
{
    return withOpacity(QColor(Qt::white), opacity);
}

QColor black(double opacity)
{
    return withOpacity(QColor(Qt::black), opacity);
}

QPen pen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen result(color, width, Qt::SolidLine, cap, Qt::MiterJoin);
    result.setMiterLimit(10);
    return result;
}

// Dash lengths in points, as Qt wants them: in pen widths.
void setDashes(QPen& pen, std::initializer_list<double> points)
{
    // Qt counts dashes in pen widths, so the pen needs its final, non-zero width before this call.
    // Dashes of 6 and 5 points on a 2.2 point pen become about 2.73 and 2.27.
    QList<qreal> pattern;
    for (const double length : points)
        pattern.append(length / pen.widthF());
    pen.setDashPattern(pattern);
    pen.setDashOffset(0);
}

// The application's own glyph pictures.
QSvgRenderer* ownGlyph(const QString& name)
{
    // A missing or invalid picture is kept as a null entry, so the file is looked up once per
    // name. Entries are never removed, which keeps the returned pointer valid; the cache owns the
    // renderer.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return it->get();
    const QString path = QStringLiteral(":/stridelog/badge-glyphs/") + name + QStringLiteral(".svg");
    std::shared_ptr<QSvgRenderer> made;
    if (QFile::exists(path)) {
        made = std::make_shared<QSvgRenderer>(path);
        if (!made->isValid())
            made.reset();
    }
    cache.insert(name, made);
    return made.get();
}

const QString& ownPrefix()
{
    static const QString prefix = QStringLiteral("badge.glyph.");
    return prefix;
}

// Counts characters as a reader sees them, so a letter with combining marks counts once when a
// font size is chosen.
int graphemeCount(const QString& text)
{
    return int(unicode::graphemeClusters(text).size());
}

// The value text: the number (and a hair space and the unit in a smaller
// semibold run), centred at `centre`, at its ideal size. A unit that brings
// its own no-break space (French "730 j") takes no hair space.
void drawValueText(QPainter& painter, QPointF centre, const BadgeArtValue& value, BadgeShapeKind shape, double s,
    const QColor& color)
{
    // Longer numbers get a smaller font so that they fit the shape. On a shape other than cairn or
    // drum, "365" is set at 22, "1000" at 18 and five characters at 16; the drum keeps 13 for any
    // length and spaces its characters wider.
    const int n = graphemeCount(value.number);
    double fs = 22, tracking = -0.4;
    int weight = QFont::ExtraBold;
    if (shape == BadgeShapeKind::cairn) {
        fs = n <= 2 ? 18 : 16;
    } else if (shape == BadgeShapeKind::drum) {
        fs = 13;
        tracking = 1.8;
        weight = QFont::Bold;
    } else {
        fs = n <= 3 ? 22 : (n == 4 ? 18 : 16);
    }
    QFont numberFont = StridelogTypography::system(fs * s, weight);
    numberFont.setLetterSpacing(QFont::AbsoluteSpacing, tracking * s);
    const QFontMetricsF numberMetrics(numberFont);
    const double numberWidth = numberMetrics.horizontalAdvance(value.number);
    double ascent = numberMetrics.ascent(), descent = numberMetrics.descent();
    QString unitText;
    QFont unitFont;
    double unitWidth = 0;
    if (!value.unit.isEmpty()) {
        unitText = value.unit.startsWith(QChar(0x00A0)) ? value.unit : QChar(0x200A) + value.unit;
        // Rounding happens before scaling, so number and unit keep the same proportion at every
        // medal size: 0.6 * 22 = 13.2 becomes 13, then times s.
        unitFont = StridelogTypography::system(std::round(0.6 * fs) * s, QFont::DemiBold);
        const QFontMetricsF unitMetrics(unitFont);
        unitWidth = unitMetrics.horizontalAdvance(unitText);
        // Both runs share one baseline, so the line box takes the taller ascent and the deeper
        // descent of the two fonts.
        ascent = std::max(ascent, unitMetrics.ascent());
        descent = std::max(descent, unitMetrics.descent());
    }
    const double width = numberWidth + unitWidth;
    const double left = centre.x() - width / 2;
    // Centres the line box, then steps down to the baseline: with centre y 100, ascent 20 and
    // descent 5, the baseline is 100 - 12.5 + 20 = 107.5.
    const double baseline = centre.y() - (ascent + descent) / 2 + ascent;
    painter.setPen(color);
    painter.setFont(numberFont);
    painter.drawText(QPointF(left, baseline), value.number);
    if (!unitText.isEmpty()) {
        painter.setFont(unitFont);
        painter.drawText(QPointF(left + numberWidth, baseline), unitText);
    }
}

// Four tips at distance t along the axes alternate with four waist points at (±w, ±w). The smaller
// w is against t, the thinner the rays.
QPainterPath starPath(QPointF c, double t, double w)
{
    QPainterPath p;
    p.moveTo(c.x(), c.y() - t);
    p.lineTo(c.x() + w, c.y() - w);
    p.lineTo(c.x() + t, c.y());
    p.lineTo(c.x() + w, c.y() + w);
    p.lineTo(c.x(), c.y() + t);
    p.lineTo(c.x() - w, c.y() + w);
    p.lineTo(c.x() - t, c.y());
    p.lineTo(c.x() - w, c.y() - w);
    p.closeSubpath();
    return p;
}

} // namespace

// A name with the own prefix is looked up only among the application's pictures; it does not fall
// back to Symbols when the picture is missing.
bool BadgeGlyphImage::exists(const QString& symbol)
{
    if (symbol.startsWith(ownPrefix()))
        return ownGlyph(symbol.mid(ownPrefix().size())) != nullptr;
    return Symbols::exists(symbol);
}

void BadgeGlyphImage::paint(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& tint)
{
    // The picture fills 78 % of the box and is centred in it: a box 50 wide gives a side of 39.
    // The side comes from the width alone, so callers pass square boxes.
    const double side = 0.78 * box.width();
    const QRectF target(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    if (!symbol.startsWith(ownPrefix())) {
        Symbols::paint(painter, target, symbol, tint);
        return;
    }
    QSvgRenderer* svg = ownGlyph(symbol.mid(ownPrefix().size()));
    if (!svg || target.isEmpty())
        return;
    const QRectF rect = target;
    // SourceIn keeps only the picture's alpha and replaces its colours with the tint. That has to
    // happen on a separate layer, because on the target painter it would also recolour what is
    // already there.
    QImage image = MedalEffects::layer(rect, MedalEffects::deviceScale(painter), [&](QPainter& p) {
        svg->render(&p, rect);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(rect, tint);
    });
    MedalEffects::drawLayer(painter, rect, image);
}

// Paints back to front, so the order of the steps is part of the look. Paths are scaled from the
// design grid to the medal's square while the painter itself stays unscaled, so each pen width and
// offset must be multiplied by s by hand.
void BadgeFace::paint(QPainter& painter, QPointF origin) const
{
    const double s = size / 120;
    const BadgeShapeKind shape = shapeOf(category);
    const BadgeShapes::Metrics& metrics = BadgeShapes::metrics(shape);
    const QRectF square(origin, QSizeF(size, size));
    const auto outline = [&](double inset) { return BadgeShapes::scaledTo(BadgeShapes::path(shape, inset), square); };
    const auto dark = [&](double t) { return BadgeColors::darkened(ink, t); };
    const auto light = [&](double t) { return BadgeColors::lightened(ink, t); };
    const QPainterPath outer = outline(0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // 2. Drop shadow: the same for every medal of a shape, finish and size,
    // so the blurred image is kept (the blur is most of a medal's cost).
    {
        // The margin leaves room for the 4 unit drop and for three times the blur: at size 120
        // that is 4 + 9.6 = 13.6 points on each side.
        const double blur = 3.2 * s;
        const double margin = 4 * s + 3 * blur;
        const QRectF rect = square.adjusted(-margin, -margin, margin, margin);
        const double scale = MedalEffects::deviceScale(painter);
        const bool plain = finish == BadgeFinish::plain;
        // Whatever changes the shadow image must be in this key. Of the finish only plain or not
        // matters, since that alone selects the opacity.
        const QString key = QStringLiteral("%1/%2/%3/%4").arg(int(shapeOf(category))).arg(plain).arg(size).arg(scale);
        static QHash<QString, QImage> shadows;
        auto found = shadows.constFind(key);
        if (found == shadows.constEnd()) {
            // Drawn relative to a zero origin, so one image serves the medal wherever it stands.
            QImage shadow = MedalEffects::layer(QRectF(rect.topLeft() - origin, rect.size()), scale, [&](QPainter& p) {
                p.fillPath(BadgeShapes::scaledTo(BadgeShapes::path(shapeOf(category), 0), QRectF(0, 0, size, size)).translated(0, 4 * s),
                    black(plain ? 0.24 : 0.32));
            });
            MedalEffects::blur(shadow, blur / 2);
            // Clearing invalidates the iterator from the lookup; the insert below supplies a fresh
            // one before it is used.
            if (shadows.size() > 256)
                shadows.clear();
            found = shadows.insert(key, shadow);
        }
        MedalEffects::drawLayer(painter, rect, *found);
    }

    // 3. Body.
    {
        // The gradient runs over the shape's own bounds, not the full square, so its end colours
        // land on the edges of shapes that do not fill the square.
        const QRectF design = BadgeShapes::path(shape, 0).boundingRect();
        QLinearGradient gradient;
        if (finish == BadgeFinish::prism) {
            gradient = QLinearGradient(origin + QPointF(design.left() * s, design.top() * s),
                origin + QPointF(design.right() * s, design.bottom() * s));
            // Six stops at steps of 0.2 cover 0 to 1. The first and last are equal, so the sweep
            // starts and ends in the same colour.
            static constexpr std::array<std::uint32_t, 6> stops { 0x7FE6D9, 0x8FA4FF, 0xC59BFF, 0xFF9CCB, 0xFFD27E,
                0x7FE6D9 };
            for (size_t i = 0; i < stops.size(); ++i)
                gradient.setColorAt(0.2 * double(i), HexColor(stops[i]).color());
        } else {
            gradient = QLinearGradient(origin + QPointF(60 * s, design.top() * s), origin + QPointF(60 * s, design.bottom() * s));
            gradient.setColorAt(0, light(finish == BadgeFinish::engraved ? 0.5 : 0.24).color());
            gradient.setColorAt(0.5, finish == BadgeFinish::plain ? dark(0.15).color() : ink.color());
            gradient.setColorAt(1, dark(0.62).color());
        }
        painter.fillPath(outer, gradient);
    }

    // 4. Outer rim.
    painter.strokePath(outer, pen(dark(0.62).color(0.6), s));

    // 5. Inner field.
    const QPainterPath inner = outline(metrics.innerInset);
    {
        painter.save();
        // The field, decoration, dots and gloss are all cut to the inner outline, until the
        // restore at the end of this block. Intersecting keeps a clip that the caller has already
        // set.
        painter.setClipPath(inner, Qt::IntersectClip);
        QLinearGradient field(square.topLeft(), square.bottomLeft());
        // Dark at both ends with a light band between 0.42 and 0.58, which makes the drum look
        // rounded.
        if (shape == BadgeShapeKind::drum) {
            field.setColorAt(0, dark(0.3).color());
            field.setColorAt(0.42, light(0.12).color());
            field.setColorAt(0.58, light(0.06).color());
            field.setColorAt(1, dark(0.36).color());
        } else if (finish == BadgeFinish::plain) {
            field.setColorAt(0, ink.color());
            field.setColorAt(1, dark(0.14).color());
        } else {
            field.setColorAt(0, light(0.16).color());
            field.setColorAt(0.55, ink.color());
            field.setColorAt(1, dark(0.2).color());
        }
        painter.fillRect(square, field);

        // 6. Decoration.
        const auto design = [&](const QPainterPath& p) { return BadgeShapes::scaledTo(p, square); };
        switch (shape) {
        case BadgeShapeKind::button:
            painter.strokePath(design(BadgeShapes::buttonArc()), pen(white(0.18), 2.6 * s, Qt::RoundCap));
            break;
        case BadgeShapeKind::wheel:
            painter.strokePath(design(BadgeShapes::wheelGrooves()), pen(black(0.07), 2.6 * s));
            break;
        case BadgeShapeKind::cap: {
            QPainterPath ellipse;
            ellipse.addEllipse(QRectF(26, 20, 68, 60));
            painter.fillPath(design(ellipse), white(0.07));
            break;
        }
        case BadgeShapeKind::waypoint: {
            static constexpr std::array<double, 8> cross { 60, 14, 60, 106, 14, 60, 106, 60 };
            painter.strokePath(design(BadgeShapes::segmentsPath(cross)), pen(white(0.1), 2 * s));
            break;
        }
        case BadgeShapeKind::cairn: {
            static constexpr std::array<double, 8> courses { 20, 84, 100, 84, 36, 56, 84, 56 };
            painter.strokePath(design(BadgeShapes::segmentsPath(courses)), pen(black(0.12), 1.6 * s));
            break;
        }
        case BadgeShapeKind::drum: {
            static constexpr std::array<double, 8> hoops { 22, 28, 98, 28, 22, 92, 98, 92 };
            painter.strokePath(design(BadgeShapes::segmentsPath(hoops)), pen(black(0.12), 1.5 * s));
            break;
        }
        // These two shapes get no line decoration; a cell may carry the row of dots instead.
        case BadgeShapeKind::stone:
        case BadgeShapeKind::cell:
            break;
        }

        // c. Dots.
        if (const std::vector<QPointF> centres = dotCentres(); !centres.empty()) {
            QPainterPath row;
            for (const QPointF& centre : centres)
                row.addEllipse(centre, 2.3, 2.3);
            painter.fillPath(design(row), white(0.85));
        }

        // d. Gloss.
        if (const std::optional<double> gloss = glossOpacity()) {
            const double alpha = *gloss;
            const QRectF ellipse = glossRect().translated(origin);
            // A radial gradient is circular, so it is defined with radius 1 and stretched by the
            // brush transform to fill the ellipse. At size 120 the 92 by 44 ellipse gives scales
            // of 46 and 22, and the white fades to nothing exactly at its edge.
            QRadialGradient gradient(QPointF(0, 0), 1);
            gradient.setColorAt(0, white(alpha));
            gradient.setColorAt(1, white(0));
            QBrush brush(gradient);
            QTransform transform;
            transform.translate(ellipse.center().x(), ellipse.center().y());
            transform.scale(ellipse.width() / 2, ellipse.height() / 2);
            brush.setTransform(transform);
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            painter.drawEllipse(ellipse);
        }
        painter.restore();
    }

    // 7. Inner rim; 8. highlight.
    painter.strokePath(inner, pen(dark(0.62).color(0.4), 1.2 * s));
    // The same outline moved 0.8 units down in faint white reads as a lit edge beneath the dark
    // rim. It is drawn after the clip has been lifted, so the full stroke width shows.
    painter.strokePath(inner.translated(0, 0.8 * s), pen(white(finish == BadgeFinish::plain ? 0.14 : 0.3), s));

    // 9. Dotted ring.
    if (finish == BadgeFinish::engraved || finish == BadgeFinish::prism) {
        // Dashes of only 0.1 units with round caps on a 2.1 unit pen come out as near-circular
        // dots, one every 5.3 units. With flat caps they would be hairlines.
        QPen ring = pen(white(0.55), 2.1 * s, Qt::RoundCap);
        setDashes(ring, { 0.1 * s, 5.2 * s });
        painter.strokePath(outline(metrics.innerInset + metrics.ringExtra), ring);
    }

    // Below 44 points the value is left out, and the glyph then uses the box and centre meant for
    // medals without a value.
    const bool showsValue = value && size >= 44;
    // 10. Glyph.
    if (glyph) {
        const double b = (showsValue ? metrics.glyphBoxWithValue : metrics.glyphBox) * s;
        const double cy = (showsValue ? metrics.glyphCenterYWithValue : metrics.glyphCenterY) * s;
        const QRectF box(origin + QPointF(60 * s - b / 2, cy - b / 2), QSizeF(b, b));
        // A dark copy 1.4 units lower goes first, so the white glyph on top appears raised.
        BadgeGlyphImage::paint(painter, box.translated(0, 1.4 * s), *glyph, dark(0.62).color(0.5));
        BadgeGlyphImage::paint(painter, box, *glyph, Qt::white);
    }

    // 11. Value text.
    if (showsValue) {
        const int n = graphemeCount(value->number);
        // Repeats the font sizes that drawValueText picks, because the text is placed by its
        // centre while the metrics give an anchor below it. Change both together. At size 22 the
        // centre lies 0.35 * 22 = 7.7 units above the anchor.
        const double fs = shape == BadgeShapeKind::drum ? 13
            : shape == BadgeShapeKind::cairn              ? (n <= 2 ? 18 : 16)
                                                          : (n <= 3 ? 22 : (n == 4 ? 18 : 16));
        const QPointF centre = origin + QPointF(60 * s, (metrics.valueAnchorY - 0.35 * fs) * s);
        drawValueText(painter, centre + QPointF(0, 1.3 * s), *value, shape, s, dark(0.62).color(0.6));
        drawValueText(painter, centre, *value, shape, s, Qt::white);
    }

    // 12. Star glints.
    for (const Star& star : stars())
        painter.fillPath(BadgeShapes::scaledTo(starPath(star.centre, star.tip, star.waist), square), white(star.opacity));
    // Ends the outer save, so the antialiasing hint, pen, brush and font set here do not leak to
    // the caller.
    painter.restore();
}

// Returns centres in design units, 7.4 apart and symmetric about x = 60. Three dots stand at 52.6,
// 60 and 67.4; counts above 7 are drawn as 7, from 37.8 to 82.2. The result is empty for other
// shapes, for no dots and for sizes under 44.
std::vector<QPointF> BadgeFace::dotCentres() const
{
    std::vector<QPointF> centres;
    if (shapeOf(category) != BadgeShapeKind::cell || dots <= 0 || size < 44)
        return centres;
    const int n = std::min(dots, 7);
    for (int k = 0; k < n; ++k)
        centres.emplace_back(60 - 3.7 * (n - 1) + 7.4 * k, 101);
    return centres;
}

std::optional<double> BadgeFace::glossOpacity() const
{
    // A plain medal has no gloss unless it is a drum, which then gets the weaker 0.3.
    if (finish == BadgeFinish::plain && shapeOf(category) != BadgeShapeKind::drum)
        return std::nullopt;
    return (finish == BadgeFinish::engraved || finish == BadgeFinish::prism) ? 0.42 : 0.3;
}

// The result is in points relative to the medal's origin, already scaled, unlike the dot and star
// positions; paint() only translates it.
QRectF BadgeFace::glossRect() const
{
    const double s = size / 120;
    return QRectF(-2 * s, -2 * s, 92 * s, 44 * s);
}

std::vector<BadgeFace::Star> BadgeFace::stars() const
{
    if (finish != BadgeFinish::prism)
        return {};
    const bool cairn = shapeOf(category) == BadgeShapeKind::cairn;
    // The cairn has its own star positions, further in and lower than those used for the other
    // shapes.
    return { Star { cairn ? QPointF(78, 38) : QPointF(96, 18.1), 6.1, 1.7, 0.95 },
        Star { cairn ? QPointF(90, 58) : QPointF(106, 32.2), 3.2, 0.9, 0.8 } };
}

double BadgeLevel::clampedFraction(double fraction)
{
    // NaN and both infinities give 0, so an undefined fraction shows an empty medal, not a full
    // one; a finite 1.3 gives 1.
    if (!std::isfinite(fraction) || !(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

// Tests the raw fraction, not the clamped one. The line is left out at 0 and from 0.97 up, where
// it would sit at the very edge of the medal.
bool BadgeLevel::showsLevelLine(double fraction, bool missed)
{
    return !missed && std::isfinite(fraction) && fraction > 0 && fraction < 0.97;
}

// Lays a toned-down face over the whole medal and a second one, clipped from the bottom up, over
// the reached part. The margin of 0.2 * size keeps the face's shadow and the glow from being cut
// off at the layer's edge.
void BadgeLevel::paint(QPainter& painter, QPointF origin) const
{
    const bool dark = scheme == ColorScheme::dark;
    const double margin = size * 0.2;
    const QRectF square(origin, QSizeF(size, size));
    const QRectF rect = square.adjusted(-margin, -margin, margin, margin);
    const double scale = MedalEffects::deviceScale(painter);
    // The face is rendered once; the toned and the reached versions are copies of this image.
    const QImage faceImage = MedalEffects::layer(rect, scale, [&](QPainter& p) { face.paint(p, origin); });
    const double f = clampedFraction(fraction);

    // The whole stack, drawn apart so that it casts the glow.
    QImage stack = MedalEffects::layer(rect, scale, [&](QPainter& p) {
        QImage grey = faceImage;
        const double c = dark ? 0.9 : 1.15;
        MedalEffects::apply(grey, { 1, { c }, (c - 1) / 2, dark ? 0.32 : 0.34 });
        MedalEffects::drawLayer(p, rect, grey);
        if (f > 0) {
            QImage reached = faceImage;
            if (missed) {
                const double cm = dark ? 0.92 : 1.05;
                MedalEffects::apply(reached, { 1, { cm }, (cm - 1) / 2, dark ? 0.58 : 0.62 });
            }
            p.save();
            // The clip grows from the bottom: at size 120 and fraction 0.25 it starts 90 points
            // down and is 30 high. It spans only the medal's square, so reached colours do not
            // show in the margin.
            p.setClipRect(QRectF(origin.x(), origin.y() + size * (1 - f), size, size * f));
            MedalEffects::drawLayer(p, rect, reached);
            p.restore();
        }
        if (showsLevelLine(fraction, missed)) {
            // A bar 2 points thick centred on the level: at size 120 and 0.25 it runs from 89 to
            // 91 points down and is 86.4 wide.
            const QRectF line(origin + QPointF(0.14 * size, (1 - fraction) * size - 1), QSizeF(0.72 * size, 2));
            const QPainterPath capsule = [&] {
                QPainterPath path;
                path.addRoundedRect(line, 1, 1);
                return path;
            }();
            QImage glow = MedalEffects::layer(rect, scale, [&](QPainter& g) { g.fillPath(capsule, ink); });
            MedalEffects::blur(glow, 1.5);
            MedalEffects::drawLayer(p, rect, glow);
            p.fillPath(capsule, white(0.85));
        }
    });
    painter.save();
    if (!missed) {
        // This copy becomes the glow. Painting on it detaches it from the stack's pixels, which
        // are still needed unchanged below.
        QImage glow = stack;
        // The shadow: the stack's shape in the ink at 0.45, blurred.
        {
            QPainter p(&glow);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            // The image size is in device pixels, and dividing by the scale gives points: 240
            // pixels at scale 2 are 120 points.
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(glow.size()) / scale), withOpacity(ink, 0.45));
        }
        MedalEffects::blur(glow, 1.75);
        MedalEffects::drawLayer(painter, rect, glow);
    }
    // The stack comes after its glow, so that only the part spreading past the shape and through
    // its translucent areas is seen.
    MedalEffects::drawLayer(painter, rect, stack);
    painter.restore();
}

// An outline in one of two forms. Dashed, it shows the glyph and label of a badge still to come;
// solid, it shows just a short stroke in the middle, and any glyph or label is ignored.
void BadgeEmpty::paint(QPainter& painter, QPointF origin) const
{
    const double s = size / 120;
    const bool dark = scheme == ColorScheme::dark;
    const QColor line = dark ? QColor(Qt::white) : QColor(Qt::black);
    const QRectF square(origin, QSizeF(size, size));
    const QPainterPath outline = BadgeShapes::scaledTo(BadgeShapes::path(shape, 0), square);
    const BadgeShapes::Metrics& metrics = BadgeShapes::metrics(shape);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, withOpacity(line, 0.025));
    QPen stroke = pen(withOpacity(line, 0.26), 2.2 * s);
    if (dashed)
        setDashes(stroke, { 6 * s, 5 * s });
    painter.strokePath(outline, stroke);
    if (dashed) {
        // Same 44 point threshold as in BadgeFace, so the glyph takes its place without a value
        // whenever the label is hidden.
        const bool withLabel = label && size >= 44;
        const double b = (withLabel ? metrics.glyphBoxWithValue : metrics.glyphBox) * s;
        const double cy = (withLabel ? metrics.glyphCenterYWithValue : metrics.glyphCenterY) * s;
        if (glyph) {
            const QRectF box(origin + QPointF(60 * s - b / 2, cy - b / 2), QSizeF(b, b));
            BadgeGlyphImage::paint(painter, box, *glyph, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f));
        }
        if (withLabel) {
            QFont font = StridelogTypography::system(12.5 * s, QFont::Bold);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6 * s);
            const QFontMetricsF fm(font);
            const double width = fm.horizontalAdvance(*label);
            const QPointF centre = origin + QPointF(60 * s, metrics.labelCenterY * s);
            painter.setFont(font);
            painter.setPen(dark ? white(0.42) : black(0.4));
            // drawText wants the baseline, so the label's box is centred on the metrics' y and the
            // ascent added to its top.
            painter.drawText(QPointF(centre.x() - width / 2, centre.y() - (fm.ascent() + fm.descent()) / 2 + fm.ascent()), *label);
        }
    } else {
        QPainterPath dash;
        dash.moveTo(52, 60);
        dash.lineTo(68, 60);
        painter.strokePath(BadgeShapes::scaledTo(dash, square), pen(withOpacity(line, 0.26), 3 * s, Qt::RoundCap));
    }
    painter.restore();
}

// Resolves everything that depends on the art or the keyboard, leaving a plain value that can
// paint itself. A glyph without a resolved name is simply not drawn.
BadgeFace BadgeArt::face(const KeyboardUIProvider* keyboardUI) const
{
    BadgeFace result;
    result.category = category;
    result.finish = finish;
    result.glyph = glyph ? glyph->resolvedName(keyboardUI) : std::nullopt;
    result.value = value;
    result.dots = dots;
    result.ink = ink();
    result.size = size;
    return result;
}

namespace {

// Drawn medals by what they depend on: a collection redraws the same medals
// on every scroll and resize, and each costs several offscreen layers.
QString cacheKey(const BadgeArt& art, const BadgeFace& face, ColorScheme scheme, double scale)
{
    // Anything that affects the drawn image must be part of this key, or a stale medal is shown.
    // Seventeen digits keep different doubles apart. A present value always contains the separator
    // character, so it cannot be mistaken for the "-" that marks a missing one.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(int(art.category))
        .arg(int(art.finish))
        .arg(face.glyph.value_or(QString()))
        .arg(face.value ? face.value->number + QChar(0x1F) + face.value->unit : QStringLiteral("-"))
        .arg(art.dots)
        .arg(face.ink.rgb())
        .arg(art.state.description() + QChar(0x1F) + QString::number(art.state.fraction(), 'g', 17))
        .arg(QString::number(art.size, 'g', 17) + QChar(0x1F) + QString::number(scale, 'g', 17))
        .arg(int(scheme));
}

QHash<QString, QImage>& medalCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

} // namespace

// Drops the finished medals only; the shadow and glyph caches stay.
void BadgeArt::clearDrawnMedals()
{
    medalCache().clear();
}

void BadgeArt::paint(QPainter& painter, QPointF origin, ColorScheme scheme, const KeyboardUIProvider* keyboardUI,
    double earnTime, bool exactFrame) const
{
    // Written as a negation so that a NaN size is rejected together with zero and negative ones.
    if (isBlank(keyboardUI) || !(size > 0))
        return;
    const BadgeFace medal = face(keyboardUI);
    // A medal at rest is drawn once per look and kept; a running earn
    // animation is drawn frame by frame.
    const bool atRest = state.kind() != BadgeArtState::Case::justEarned || earnTime >= 2.8;
    if (atRest) {
        const double scale = MedalEffects::deviceScale(painter);
        // Extra room for shadow and glow: at size 120 the margin is 0.35 * 120 + 8 = 50 points, so
        // the image is 220 wide. Whatever drawUncached paints beyond this is cut off.
        const double margin = 0.35 * size + 8;
        const QRectF rect(origin - QPointF(margin, margin), QSizeF(size + 2 * margin, size + 2 * margin));
        const QString key = cacheKey(*this, medal, scheme, scale);
        auto found = medalCache().constFind(key);
        if (found == medalCache().constEnd()) {
            // The layer starts at -margin, which puts the medal at the zero point; the image is
            // thus free of its position and can be placed anywhere.
            const QImage image = MedalEffects::layer(QRectF(QPointF(-margin, -margin), rect.size()), scale,
                [&](QPainter& p) { drawUncached(p, medal, scheme, earnTime); });
            // The whole cache is emptied at 400 images to bound memory. Medals still on screen are
            // drawn again at their next paint.
            if (medalCache().size() >= 400)
                medalCache().clear();
            found = medalCache().insert(key, image);
        }
        MedalEffects::drawLayer(painter, rect, *found);
        return;
    }
    drawUncached(painter, medal, scheme, earnTime, origin, exactFrame);
}

void BadgeArt::drawUncached(QPainter& painter, const BadgeFace& medal, ColorScheme scheme, double earnTime, QPointF origin,
    bool exactFrame) const
{
    const bool dark = scheme == ColorScheme::dark;
    switch (state.kind()) {
    case BadgeArtState::Case::earned:
        medal.paint(painter, origin);
        return;
    case BadgeArtState::Case::locked:
        BadgeLockedLook::paint(painter, origin, size, dark, [&](QPainter& p) { medal.paint(p); });
        return;
    case BadgeArtState::Case::justEarned:
        // An exact frame is asked for when the time is frozen; the running animation goes through
        // the stepped variant.
        BadgeJustEarned::draw(painter, origin, size, ink().color(), dark,
            exactFrame ? BadgeJustEarned::frame(earnTime) : BadgeJustEarned::steppedFrame(earnTime),
            [&](QPainter& p) { medal.paint(p); });
        return;
    case BadgeArtState::Case::filling:
    case BadgeArtState::Case::missed:
        // The fraction is passed on as it is; BadgeLevel clamps it for the fill and tests the raw
        // value for the line.
        BadgeLevel { medal, state.fraction(), state.kind() == BadgeArtState::Case::missed, ink().color(), size, scheme }
            .paint(painter, origin);
        return;
    case BadgeArtState::Case::upcoming: {
        // The value serves as a label only for monthly badges, and without its unit. An upcoming
        // badge of another category shows just its glyph.
        std::optional<QString> label;
        if (category == BadgeArtCategory::monthly && value)
            label = value->number;
        BadgeEmpty { shapeOf(category), medal.glyph, label, true, size, scheme }.paint(painter, origin);
        return;
    }
    case BadgeArtState::Case::untracked:
        BadgeEmpty { shapeOf(category), std::nullopt, std::nullopt, false, size, scheme }.paint(painter, origin);
        return;
    }
}

// The view is decoration: hidden from accessibility and transparent to the mouse, so clicks reach
// what lies beneath. Its fixed size follows sizeHint().
BadgeArtView::BadgeArtView(BadgeArt art, QWidget* parent)
    : EnvironmentWidget(parent)
    , art_(std::move(art))
{
    Accessibility::setHidden(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BadgeArtView::setArt(BadgeArt art)
{
    // Compared before the art is replaced. Only a change into the just-earned state starts the
    // animation; passing just-earned art again leaves a running one alone. A hidden view waits for
    // showEvent to start it.
    const bool restart = art.state.kind() == BadgeArtState::Case::justEarned
        && art_.state.kind() != BadgeArtState::Case::justEarned;
    art_ = std::move(art);
    updateGeometry();
    update();
    if (restart && isVisible())
        start();
}

// Holds the earn animation at the given second, stopping a run in progress. While a time is set,
// start() returns at once.
void BadgeArtView::setFrozenAt(std::optional<double> seconds)
{
    frozenAt_ = seconds;
    if (frozenAt_ && animation_)
        animation_->stop();
    update();
}

void BadgeArtView::setOutset(double points)
{
    outset_ = std::max(0.0, points);
    updateGeometry();
    update();
}

QSize BadgeArtView::sizeHint() const
{
    // Rounds up so that fractional sizes are not clipped: size 44.5 with outset 2 gives 48.5,
    // hence 49.
    const int side = int(std::ceil(art_.size + 2 * outset_));
    return QSize(side, side);
}

void BadgeArtView::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the medal in the widget, which spreads the outset and any rounding evenly over the
    // sides.
    const QPointF origin((width() - art_.size) / 2, (height() - art_.size) / 2);
    const double time = frozenAt_ ? *frozenAt_ : earnTime_;
    art_.paint(painter, origin, env.colorScheme, env.keyboardUI.get(), time, frozenAt_.has_value());
}

void BadgeArtView::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window returns;
    // these do not replay the animation.
    if (!event->spontaneous())
        start();
}

void BadgeArtView::hideEvent(QHideEvent* event)
{
    EnvironmentWidget::hideEvent(event);
    if (animation_)
        animation_->stop();
    // Stopping does not emit finished, so the time is moved to the end by hand. Otherwise the
    // medal could be painted in mid-animation later.
    earnTime_ = BadgeJustEarned::duration;
}

void BadgeArtView::environmentChanged()
{
    const ViewEnvironment& env = environment();
    // Motion may be switched off, or the render mode changed, during a run; the medal then jumps
    // to its finished look.
    if (animation_ && (!env.displayPreferences.allowsMotion() || env.renderMode != RenderMode::live)) {
        animation_->stop();
        earnTime_ = BadgeJustEarned::duration;
    }
    EnvironmentWidget::environmentChanged();
}

void BadgeArtView::start()
{
    if (frozenAt_ || art_.state.kind() != BadgeArtState::Case::justEarned)
        return;
    const ViewEnvironment& env = environment();
    // Reduced motion and still images show the finished look.
    if (!env.displayPreferences.allowsMotion() || env.renderMode != RenderMode::live)
        return;
    // Counts only runs that really begin, as the checks above have returned in all other cases.
    ++runs_;
    if (!animation_) {
        // Created once as a child of the view, which deletes it. Reusing it also keeps the two
        // connections single; connecting on each start would repeat the handlers.
        animation_ = new QVariantAnimation(this);
        animation_->setStartValue(0.0);
        animation_->setEndValue(BadgeJustEarned::duration);
        // Milliseconds here against seconds in the end value, so with the default linear easing
        // the animated value is the elapsed time in seconds.
        animation_->setDuration(int(BadgeJustEarned::duration * 1000));
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            earnTime_ = value.toDouble();
            update();
        });
        connect(animation_, &QVariantAnimation::finished, this, [this] {
            earnTime_ = BadgeJustEarned::duration;
            update();
        });
    }
    // start() does nothing on a running animation, so it is stopped first to begin again from
    // zero.
    animation_->stop();
    earnTime_ = 0;
    animation_->start();
}

} // namespace stridelog
