/*
 * Draws a month's stamp: perforated paper, a window tinted for the month, and the month's name and
 * year below it. A badge state is first reduced to a look, and a challenge ID to a scene, glyph
 * and name; the painter turns these into pixels for any painter, and the view wraps that in a
 * fixed-size widget. All measures are in units of a 200-wide design, scaled by s = width / 200.
 * The shadow takes a separate path: it falls outside the view, so a host widget paints it before
 * its children draw on top. The outline and the art images are cached in statics without a lock
 * around the image cache, so painting belongs on one thread.
 */
#include "Stridelog/Stamps/StampView.h"

#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeArtModel.h"
#include "Stridelog/Badges/MedalEffects.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace stridelog {

// --- Outline ---------------------------------------------------------------------------------------

namespace StampShape {

// Hole centres along the four edges, 12.5 apart. The top and bottom rows run from x = 0 to 200 and
// include the corners; the sides start at 12.5 and stop at 237.5, so no corner is listed twice.
// That makes 34 + 38 = 72 points.
const std::vector<QPointF>& centres()
{
    static const std::vector<QPointF> list = [] {
        std::vector<QPointF> points;
        for (int i = 0; i <= 16; ++i) {
            points.emplace_back(12.5 * i, 0);
            points.emplace_back(12.5 * i, designHeight);
        }
        for (int j = 1; j <= 19; ++j) {
            points.emplace_back(0, 12.5 * j);
            points.emplace_back(designWidth, 12.5 * j);
        }
        return points;
    }();
    return list;
}

QPainterPath buildDesignOutline()
{
    QPainterPath rect;
    rect.addRect(0, 0, designWidth, designHeight);
    QPainterPath holes;
    // Winding fill makes the holes a plain union: under the odd-even rule, an area covered by two
    // circles would count as outside and stay paper.
    holes.setFillRule(Qt::WindingFill);
    for (const QPointF& c : centres())
        holes.addEllipse(QRectF(c.x() - holeRadius, c.y() - holeRadius, 2 * holeRadius, 2 * holeRadius));
    return rect.subtracted(holes);
}

// Subtracting 72 circles is costly, so it happens once, on first use; later stamps just transform
// the result.
const QPainterPath& designOutline()
{
    static const QPainterPath outline = buildDesignOutline();
    return outline;
}

// Scales the outline by the smaller of the two ratios, so the holes stay round. A rect of other
// proportions leaves its spare room at the right or bottom, because the outline is anchored top
// left, not centred.
QPainterPath path(const QRectF& rect)
{
    const double k = std::min(rect.width() / designWidth, rect.height() / designHeight);
    QTransform transform;
    // Qt applies the last call first: points are scaled, then moved. In the other order the rect's
    // position would be scaled too.
    transform.translate(rect.left(), rect.top());
    transform.scale(k, k);
    return transform.map(designOutline());
}

} // namespace StampShape

// --- Art and look ----------------------------------------------------------------------------------

StampArt::StampArt(const MonthKey& m, const QString& challengeID)
    : month(m)
{
    // An ID the table doesn't know falls back to the month's own challenge, with the flag false
    // when the ID contains "-alt". If that gives nothing either, the fields keep their initial
    // values and just the month is set.
    const std::vector<ChallengeDefinition>& table = ChallengeCatalog::bundled();
    std::optional<ChallengeDefinition> definition = ChallengeCatalog::definition(challengeID, table);
    if (!definition && !table.empty())
        definition = ChallengeCatalog::resolve(m, !challengeID.contains(QStringLiteral("-alt")), table).definition;
    if (definition) {
        sceneID = definition->id;
        glyph = definition->glyph;
        nameID = definition->nameID;
        metric = definition->metric;
    }
}

// Maps seven badge cases to five looks. The current month counts as collected as soon as it has a
// level, whatever its fill; before that it shows the fill. The switch has no default, so a
// compiler can warn when a case is added, and the last return covers values outside the enum.
StampLook StampLook::of(const BadgeState& state)
{
    using C = BadgeState::Case;
    switch (state.kind()) {
    case C::thisMonth:
        return state.payloadLevel() != ChallengeLevel::none ? collected() : filling(state.fill());
    case C::missed:
        return missed(state.payloadFraction());
    case C::notCounted:
        return notCounted();
    case C::earned:
    case C::earnedStretch:
        return collected();
    case C::upcoming:
        return toCome();
    }
    return toCome();
}

// --- Painter ---------------------------------------------------------------------------------------

namespace StampPainter {

std::uint32_t tint(int64_t month)
{
    // Clamping keeps the index within 0 to 11: month 0 takes the first tint and month 13 the last.
    return monthTints[size_t(std::clamp<int64_t>(month, 1, 12) - 1)];
}

QColor mix(std::uint32_t from, std::uint32_t to, double fraction)
{
    const std::uint32_t r = BadgeColors::mixChannel(from, to, 16, fraction);
    const std::uint32_t g = BadgeColors::mixChannel(from, to, 8, fraction);
    const std::uint32_t b = BadgeColors::mixChannel(from, to, 0, fraction);
    return QColor(int(r), int(g), int(b));
}

// Height of the level line in design units, over the window's span from 200 (empty) up to 12
// (full): a fraction of 0.25 gives 200 - 47 = 153. At 0, at 1 and beyond there is no line, and the
// negated test also sends NaN that way.
std::optional<double> levelY(double fraction)
{
    if (!(fraction > 0 && fraction < 1))
        return std::nullopt;
    return 200 - 188 * fraction;
}

// Unlike levelY, this accepts a full window: 1.2 becomes 1. Negative values and NaN become 0.
double fillLevel(double fraction)
{
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

namespace {

QColor rgb(std::uint32_t packed, double opacity = 1)
{
    QColor c(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF));
    c.setAlphaF(float(opacity));
    return c;
}

QFont rounded(double size, int weight, double tracking)
{
    // The floor keeps the point size above zero, which Qt requires, when a stamp is drawn very
    // small. The tracking is absolute, so callers scale it by s themselves.
    QFont font = StridelogTypography::system(std::max(size, 0.5), weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

// One line shrinking to 0.6 of its size before it is cut.
void fitText(QPainter& painter, const QRectF& rect, const QString& text, QFont font, const QColor& color,
    Qt::Alignment alignment)
{
    const double size = font.pointSizeF();
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // With 100 of room, text 125 wide is set at 0.8 of its size; text 250 wide would need 0.4,
    // stops at 0.6 and is then elided. The test for natural > 0 guards the division.
    if (natural > rect.width() && natural > 0)
        font.setPointSizeF(std::max(size * 0.6, size * rect.width() / natural));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, int(alignment), QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// The art image of a scene, when the application holds one.
QSvgRenderer* artImage(const QString& sceneID)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> cache;
    auto found = cache.find(sceneID);
    if (found == cache.end()) {
        const QString path = QStringLiteral(":/stridelog/stamps/stamp.%1.svg").arg(sceneID);
        std::unique_ptr<QSvgRenderer> renderer;
        if (QFile::exists(path)) {
            renderer = std::make_unique<QSvgRenderer>(path);
            if (!renderer->isValid())
                renderer.reset();
        }
        found = cache.emplace(sceneID, std::move(renderer)).first;
    }
    return found->second.get();
}

void paintFace(QPainter& painter, const StampArt& art, double width, bool shadow, const ViewEnvironment& env)
{
    const double s = width / 200;
    const std::uint32_t t = tint(art.month.month());
    const QPainterPath outline = StampShape::path(QRectF(0, 0, width, width * 1.25));
    painter.setRenderHint(QPainter::Antialiasing);
    if (shadow)
        orv::ORVDrawing::fillWithShadows(painter, outline, rgb(paper),
            { orv::ORVDrawing::Shadow { QColor(0, 0, 0, 71), 6 * s, QPointF(0, 5 * s) } });
    else
        painter.fillPath(outline, rgb(paper));

    // The window covers x 12 to 188 and y 12 to 200 of the 200 by 250 paper, leaving the strip
    // below for month and year. levelY and the fill mask in paint rely on the same numbers, so
    // change them together.
    const QRectF window(12 * s, 12 * s, 176 * s, 188 * s);
    const QPainterPath windowPath = orv::ORVDrawing::continuousRoundedRect(window, 3 * s);
    painter.save();
    painter.setClipPath(windowPath);
    if (QSvgRenderer* image = artImage(art.sceneID)) {
        painter.fillRect(window, rgb(paper));
        // Only the image's coverage counts: drawn, then tinted in place.
        const QImage mask = MedalEffects::layer(window, MedalEffects::deviceScale(painter), [&](QPainter& p) {
            // This needs a layer of its own. SourceIn recolours whatever is already opaque, so on
            // the stamp itself the paper underneath would turn the whole window into a block of
            // tint.
            image->render(&p, window);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(window, rgb(t));
        });
        MedalEffects::drawLayer(painter, window, mask);
    } else {
        // Without an image, the window gets a diagonal gradient, a plain band 28 high for the top
        // texts, and the glyph centred below that band: around y = 120 in design units, 84 on a
        // side.
        QLinearGradient gradient(window.topLeft(), window.bottomRight());
        gradient.setColorAt(0, mix(t, 0xFFFFFF, 0.18));
        gradient.setColorAt(1, mix(t, 0x000000, 0.22));
        painter.fillRect(window, gradient);
        painter.fillRect(QRectF(window.left(), window.top(), window.width(), 28 * s), rgb(t));
        const double side = 84 * s;
        const QRectF below(window.left(), window.top() + 28 * s, window.width(), window.height() - 28 * s);
        Symbols::paint(painter, QRectF(below.center().x() - side / 2, below.center().y() - side / 2, side, side),
            art.glyph, QColor(255, 255, 255, 240));
    }
    // The clip has to go before the texts: month and year start at y = 210, below the window, and
    // would be cut away entirely.
    painter.restore();
    orv::ORVDrawing::strokeInside(painter, window, 3 * s, [&] {
        QColor c = mix(t, 0x000000, 0.4);
        c.setAlphaF(0.35f);
        return c;
    }(), std::max(s, 0.5));

    const QRectF top(20 * s, 12 * s, 160 * s, 28 * s);
    const QColor onBand = rgb(paper, 0.94);
    fitText(painter, top, QStringLiteral("STRIDELOG"), rounded(9 * s, QFont::Bold, 1.6 * s), onBand,
        Qt::AlignLeft | Qt::AlignVCenter);
    static constexpr const UIString& number = UIStrings::MonthViews::stampArtNo;
    fitText(painter, top, env.localizer(number, {}, art.month.month()), rounded(9 * s, QFont::Bold, s), onBand,
        Qt::AlignRight | Qt::AlignVCenter);

    const ChallengeFormat format(Units::metric, env.locale, env.calendar, env.localizer);
    const QFont monthFont = rounded(11.5 * s, QFont::Bold, 2.2 * s);
    const QFont yearFont = rounded(9 * s, QFont::DemiBold, 1.4 * s);
    // Measured before any shrinking, so the year stays at the same height even when a long month
    // name is set smaller.
    const double monthH = QFontMetricsF(monthFont).height();
    fitText(painter, QRectF(14 * s, 210 * s, 172 * s, monthH),
        env.locale.toUpper(format.monthName(art.month, ChallengeFormat::MonthStyle::wide)), monthFont,
        mix(t, 0x000000, 0.45), Qt::AlignLeft | Qt::AlignTop);
    QColor yearColor = mix(t, 0x000000, 0.1);
    yearColor.setAlphaF(0.8f);
    // The year goes through QString::number, which adds no group separator: 2025, not 2,025.
    fitText(painter, QRectF(14 * s, 210 * s + monthH + 2 * s, 172 * s, QFontMetricsF(yearFont).height()),
        QString::number(art.month.year()), yearFont, yearColor, Qt::AlignLeft | Qt::AlignTop);
}

void levelLine(QPainter& painter, double fraction, double s, const QColor& color)
{
    if (const std::optional<double> y = levelY(fraction))
        painter.fillRect(QRectF(12 * s, *y * s, 176 * s, std::max(1.6 * s, 1.0)), color);
}

} // namespace

void paint(QPainter& painter, QPointF origin, const StampArt& art, const StampLook& look, double width, bool shadow,
    const ViewEnvironment& env)
{
    const double s = width / 200;
    const QRectF frame(origin, QSizeF(width, width * 1.25));
    painter.save();
    painter.translate(origin);
    // From here on coordinates are relative to the stamp. The room below reaches further down than
    // to the other sides because the shadow is shifted down by 5 units.
    const QRectF local(0, 0, width, width * 1.25);
    // Room for the shadow around the group's layer.
    const QRectF room = local.adjusted(-12 * s - 2, -12 * s - 2, 12 * s + 2, 20 * s + 2);
    const double scale = MedalEffects::deviceScale(painter);
    auto face = [&](QPainter& p) { paintFace(p, art, width, shadow, env); };
    switch (look.kind) {
    case StampLook::Case::collected:
        face(painter);
        break;
    // Two copies of the same face: a grey ghost at 0.4, then the coloured one cut to the window's
    // lower part. The margins and texts lie outside the mask, so they stay grey even at a fraction
    // of 1.
    case StampLook::Case::filling: {
        QImage ghost = MedalEffects::layer(room, scale, face);
        MedalEffects::apply(ghost, { 1.0, {}, 0, 0.4 });
        MedalEffects::drawLayer(painter, room, ghost);
        const double c = fillLevel(look.fraction);
        if (c > 0) {
            QImage colour = MedalEffects::layer(room, scale, face);
            const QImage mask = MedalEffects::layer(room, scale, [&](QPainter& p) {
                // For c = 0.25 the mask starts at y = 153 and is 47 high, so its top edge meets
                // the level line.
                p.fillRect(QRectF(12 * s, (200 - 188 * c) * s, 176 * s, 188 * c * s), Qt::black);
            });
            MedalEffects::maskWith(colour, mask);
            MedalEffects::drawLayer(painter, room, colour);
        }
        // Drawn after both layers, so the line keeps its full strength; in the missed look it sits
        // inside the group and fades with it.
        levelLine(painter, look.fraction, s, QColor(255, 255, 255, 230));
        break;
    }
    case StampLook::Case::missed: {
        // Face and line are flattened into one layer before fading. Fading each part by itself
        // would let the paper show through the window.
        QImage group = MedalEffects::layer(room, scale, [&](QPainter& p) {
            face(p);
            levelLine(p, look.fraction, s, QColor(0, 0, 0, 89));
        });
        MedalEffects::apply(group, { 1.0, {}, 0, 0.4 });
        MedalEffects::drawLayer(painter, room, group);
        break;
    }
    case StampLook::Case::toCome:
    case StampLook::Case::notCounted: {
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = env.colorScheme == ColorScheme::dark;
        const QColor base = dark ? Qt::white : Qt::black;
        const double radius = 3 * std::max(s, 0.5);
        // The inset of 0.75 is half the 1.5 pen, so the stroke stays within the stamp's bounds
        // instead of being cut at the view's edge.
        const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(local.adjusted(0.75, 0.75, -0.75, -0.75),
            radius);
        QColor fill = base;
        fill.setAlphaF(0.02f);
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(local, radius), fill);
        QColor stroke = base;
        stroke.setAlphaF(look.kind == StampLook::Case::toCome ? 0.28f : 0.14f);
        QPen pen(stroke, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt counts dashes in pen widths, hence the division by 1.5. At s = 1 this gives dashes of
        // 8 and gaps of 5; at s = 0.25 the floors hold them at 3 and 2.
        if (look.kind == StampLook::Case::toCome)
            pen.setDashPattern({ std::max(8 * s, 3.0) / 1.5, std::max(5 * s, 2.0) / 1.5 });
        painter.setPen(pen);
        painter.drawPath(shape);
        break;
    }
    }
    painter.restore();
    Q_UNUSED(frame);
}

QString spokenLabel(const StampSheetModel::Stamp& stamp, const ChallengeFormat& format)
{
    static constexpr const UIString& cell = UIStrings::MonthViews::yearCellA11y;
    static constexpr const UIString& missed = UIStrings::MonthViews::stateMissed;
    static constexpr const UIString& untracked = UIStrings::MonthViews::stateUntracked;
    static constexpr const UIString& collected = UIStrings::MonthViews::stampA11yCollected;
    static constexpr const UIString& pending = UIStrings::MonthViews::stampA11yPending;
    const Localizer& t = format.localizer();
    // The cell's label names the month alone before its colon; the stamp's
    // labels join it to "stamp" (French "Timbre d’avril").
    const QString month = format.monthName(stamp.month, ChallengeFormat::MonthStyle::wide);
    // Built for its fallback: an unknown challenge ID still yields the name of the month's
    // challenge where one resolves. Without an entry the name is empty.
    const StampArt art(stamp.month, stamp.challengeID);
    const std::optional<UIString> nameEntry = ChallengeFormat::name(art.nameID, art.metric);
    const QString name = nameEntry ? t(*nameEntry) : QString();
    switch (stamp.state.kind()) {
    case BadgeState::Case::missed:
        return t(cell, { month, name, t(missed) });
    case BadgeState::Case::notCounted:
        return t(cell, { month, name, t(untracked) });
    default:
        break;
    }
    // Goes through the same mapping as the drawing, so a current month that has reached a level is
    // spoken as collected. Filling and upcoming stamps share the pending text.
    return t(StampLook::of(stamp.state).isCollected() ? collected : pending, { format.monthOf(stamp.month) });
}

} // namespace StampPainter

// --- View ------------------------------------------------------------------------------------------

namespace {
QColor rgbOf(std::uint32_t packed)
{
    return QColor(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF));
}
} // namespace

StampView::StampView(StampArt art, StampLook look, double width, bool shadow, QWidget* parent)
    : EnvironmentWidget(parent)
    , art_(std::move(art))
    , look_(look)
    , width_(width)
    , shadow_(shadow)
{
    setObjectName(QStringLiteral("stampView"));
    // Hidden from assistive technology, so whoever places the view has to provide the spoken text.
    Accessibility::setHidden(this);
    setFixedSize(sizeHint());
    if (shadow_) {
        // The paper's shadow, as the look shows the paper: whole when
        // collected, grey at 0.4 while filling or missed, none without paper.
        const double s = width_ / 200;
        const double seen = look_.kind == StampLook::Case::collected ? 1
            : (look_.kind == StampLook::Case::filling || look_.kind == StampLook::Case::missed) ? 0.4
                                                                                                 : 0;
        // The same shadow paintFace draws, where alpha 71 of 255 is about 0.28. A filling stamp
        // 100 wide gets opacity 0.112, radius 3 and offset 2.5.
        cast_ = { 0.28 * seen, 6 * s, 5 * s };
    }
}

QSize StampView::sizeHint() const
{
    // Rounded up so a fractional width isn't cut: 50.5 gives 51 by 64.
    return { int(std::ceil(width_)), int(std::ceil(width_ * 1.25)) };
}

// The shadow is painted by a host, not by this view, so the repaint goes to the parent. Without a
// parent the value is just stored.
void StampView::setCastShadow(CastShadow shadow)
{
    cast_ = shadow;
    if (parentWidget())
        parentWidget()->update();
}

// The host must be an ancestor, as mapTo requires, and the painter must be in the host's
// coordinates. Visibility is judged relative to the host, so a host that is itself not yet shown
// can still be rendered with its shadows.
void StampView::paintCastShadow(QPainter& painter, const QWidget* host) const
{
    if (!(cast_.opacity > 0) || !isVisibleTo(host))
        return;
    // The stamp's drawing under a shadow is its paper: every look that can
    // cast one (a collected stamp) fills the whole outline.
    const QPointF at = mapTo(host, QPoint(0, 0));
    painter.save();
    painter.translate(at);
    orv::ORVDrawing::paintShadows(painter, StampShape::path(QRectF(0, 0, width_, width_ * 1.25)),
        rgbOf(StampPainter::paper),
        { orv::ORVDrawing::Shadow { QColor::fromRgbF(0, 0, 0, float(cast_.opacity)), cast_.radius,
            QPointF(0, cast_.down) } });
    painter.restore();
}

// Searches the host's descendants at every depth, so when one shadow host contains another, both
// would cast the inner stamps' shadows.
void StampView::paintCastShadows(QPainter& painter, const QWidget* host)
{
    // The view has no meta-object of its own, so the cast is the language's.
    for (const QWidget* widget : host->findChildren<QWidget*>())
        if (const auto* view = dynamic_cast<const StampView*>(widget))
            view->paintCastShadow(painter, host);
}

void StampView::paintEvent(QPaintEvent*)
{
    // The shadow, its own included, would be cut off at the view's edge:
    // the host casts it (paintCastShadow).
    QPainter painter(this);
    StampPainter::paint(painter, QPointF(0, 0), art_, look_, width_, false, environment());
}

// Qt paints a parent before its children, which puts the shadows beneath the stamps. They are
// still cut at the host's own edge, so it needs margins around them.
void StampShadowHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StampView::paintCastShadows(painter, this);
}

} // namespace stridelog
