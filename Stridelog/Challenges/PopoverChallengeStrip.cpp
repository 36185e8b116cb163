/*
 * Turns a PopoverChallengeModel into the strip's geometry, texts and widgets. Models enter through
 * PopoverChallengeStrip::present(), which hides the strip when there is none and otherwise hands
 * the waiting badge to a line and the whole model to the band. The band keeps no copy: it passes
 * the model to its MonthRoad child and reads it back from there, so the road must have the new
 * model before texts or layout are worked out. The measured texts decide the road's width, so it
 * is placed again after a change of model, size or environment. Clicks leave through the
 * environment's router.
 */
#include "Stridelog/Challenges/PopoverChallengeStrip.h"

#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengeViewStrings.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Render/RenderMode.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace S = ChallengeViewStrings;
namespace T = StridelogTypography;

namespace {

// Built anew for each call, so a changed locale, calendar or localizer is taken up without a cache
// to clear.
ChallengeFormat formatIn(Units units, const ViewEnvironment& env)
{
    return ChallengeFormat(units, env.locale, env.calendar, env.localizer);
}

QColor inkOf(const ViewEnvironment& env, InkLevel level)
{
    return env.theme().ink(level);
}

QColor withAlpha(QColor color, double opacity)
{
    // Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 with
    // opacity 0.3 ends at 0.15.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    // Cut to the rect's width with the same font it is drawn in, so a long translation ends in an
    // ellipsis instead of running into its neighbour.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment), shown);
}

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Reached by Tab, the line and the band show where the keys are, as the
// popover's other rows do: the ring runs round the line's pill and round
// the band (which has no face) in the rows' rounded frame. They are as wide
// as the popover's column, so it is drawn from the popover's content, which
// has room for it.
void ringAround(QWidget* control, double radius, bool continuous)
{
    KeyboardNavigationFocus::attach(
        control,
        [radius, continuous](const QRectF& grown) {
            // The ring lies outside the control, so its corner radius grows by the same outset;
            // with the control's own radius the two curves would not run parallel.
            const double r = radius + KeyboardNavigationFocus::ringOutset;
            if (continuous)
                return orv::ORVDrawing::continuousRoundedRect(grown, r);
            QPainterPath path;
            path.addRoundedRect(grown, r, r);
            return path;
        },
        KeyboardNavigationFocus::Host::nearestWithRoom);
}

} // namespace

// --- Road rules ------------------------------------------------------------------------------------

namespace MonthRoadRules {

// The index kept in a piece is the segment's place in the model, not the piece's place in the
// result. Skipped segments therefore leave holes in the numbering, and between() and paint() rely
// on it to find the same segment again.
std::vector<Piece> pieces(const std::vector<PopoverChallengeModel::Segment>& segments, double width)
{
    std::vector<Piece> out;
    double x = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const double share = segments[i].share;
        if (!(share > 0)) // 0, negative and NaN move nothing
            continue;
        // The cap holds for one share, not for the sum, so pieces can run past `width`; paint()
        // clips them. With width 190 and shares 0.1, 0, 0.2 the pieces are index 0 at x 0, 18
        // wide, and index 2 at x 19, 37 wide.
        const double e = std::min(1.0, share) * width;
        out.push_back({ i, x, std::max(1.0, e - 1) });
        // Moves on by the full share, not by the drawn width, which leaves the one-point gap
        // between neighbours and keeps rounding up tiny pieces from pushing later ones along.
        x += e;
    }
    return out;
}

double tickX(double tick, double width)
{
    // For width 190, a tick of 0.5 gives 94.25. A tick of 0 would start at -0.75 and is held at 0;
    // a tick of 1 would start at 189.25 and is held at 188.5, so the full tick width stays visible
    // at both ends.
    return std::min(width - tickWidth, std::max(tick * width - tickWidth / 2, 0.0));
}

// Pieces are matched by segment index, not by position in the lists, because a segment that gains
// or loses its share shifts the positions of those after it. At t 0.5 a piece going from 10 to 20
// wide is 15 wide.
std::vector<Piece> between(const std::vector<Piece>& from, const std::vector<Piece>& to, double t)
{
    std::vector<Piece> out;
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    for (const Piece& end : to) {
        const auto start = std::find_if(from.begin(), from.end(), [&](const Piece& p) { return p.index == end.index; });
        if (start != from.end())
            out.push_back({ end.index, lerp(start->x, end.x), lerp(start->width, end.width) });
        else
            out.push_back({ end.index, end.x, end.width * t });
    }
    // Gone pieces keep their left edge and come last in the result. At t 1 they are still listed
    // with width 0, which paint() skips.
    for (const Piece& gone : from)
        if (std::none_of(to.begin(), to.end(), [&](const Piece& p) { return p.index == gone.index; }))
            out.push_back({ gone.index, gone.x, gone.width * (1 - t) });
    return out;
}

void paint(QPainter& painter, const QRectF& rect, const PopoverChallengeModel& model, const std::vector<Piece>& shown,
    const ViewEnvironment& env)
{
    const StridelogTheme theme = env.theme();
    const StagePalette palette = theme.palette();
    const double w = rect.width();
    const double h = rect.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is set in the caller's coordinates, before the origin moves to the rect's corner;
    // after the translation the same rect would be clipped in the wrong place. It also holds back
    // pieces whose shares add up to more than the road.
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    const QRectF track(0, (h - trackHeight) / 2, w, trackHeight);
    const QPainterPath trackPath = orv::ORVDrawing::continuousRoundedRect(track, 3);
    painter.fillPath(trackPath, palette.track);
    // A finished challenge fills the whole track, without pieces or tick. This early way out needs
    // its own restore() to balance the save() above.
    if (model.isDone) {
        painter.fillPath(trackPath, model.isPaused ? inkOf(env, InkLevel::label3) : theme.pointer());
        painter.restore();
        return;
    }
    // Smoothing is switched off after the rounded track is filled: pieces are plain upright
    // rectangles with fractional edges, and smoothing would blur the one-point gaps between them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Piece& piece : shown) {
        // While animating, the list can still hold pieces of the previous model. If that had 31
        // segments and this one has 30, index 30 has no segment to take its kind from and is
        // dropped.
        if (piece.index >= model.segments.size() || piece.width <= 0)
            continue;
        QColor color;
        switch (model.segments[piece.index].kind) {
        case PopoverChallengeModel::SegmentKind::past:
            color = withAlpha(model.isPaused ? theme.chartInactive() : theme.pointer(), 0.42);
            break;
        case PopoverChallengeModel::SegmentKind::today:
            color = model.isPaused ? inkOf(env, InkLevel::label3) : theme.pointer();
            break;
        // These segments take up room in pieces() but get no fill, so the bare track shows there;
        // the `continue` goes on with the loop's next piece.
        case PopoverChallengeModel::SegmentKind::beforeStart:
        case PopoverChallengeModel::SegmentKind::future:
            continue;
        }
        painter.fillRect(QRectF(piece.x, (h - trackHeight) / 2, piece.width, trackHeight), color);
    }
    // Drawn last, so it lies over the pieces. It is 14 high against the track's 8, so a rect lower
    // than 14 would clip its ends.
    if (model.tick)
        painter.fillRect(QRectF(tickX(*model.tick, w), (h - tickHeight) / 2, tickWidth, tickHeight),
            inkOf(env, InkLevel::label2));
    painter.restore();
}

} // namespace MonthRoadRules

// --- Texts -----------------------------------------------------------------------------------------

namespace ChallengeStripText {

QString aside(const PopoverChallengeModel& model, Units units, const ViewEnvironment& env)
{
    using C = PopoverChallengeModel::Aside::Case;
    const Localizer& t = env.localizer;
    switch (model.aside.kind) {
    case C::daysLeft:
        return t(ChallengeStrings::stripDaysLeft, {}, model.aside.count);
    // A missing day leaves the date's place in the sentence empty instead of reading an empty
    // optional.
    case C::doneOn:
        return t(S::stripDoneOn,
            { model.aside.day ? formatIn(units, env).dayText(*model.aside.day, ChallengeFormat::MonthStyle::abbreviated)
                              : QString() });
    case C::ranked:
        return t(ChallengeStrings::leaderboardTopPercent, {}, model.aside.count);
    case C::lastDay:
        return t(ChallengeStrings::stripLastDay);
    case C::doneToday:
        return t(S::stripDone);
    case C::notCounted:
        return {};
    }
    // Reached only by a value outside the listed cases; the switch covers them without a default.
    return {};
}

bool asideHasCheck(const PopoverChallengeModel::Aside& aside)
{
    using C = PopoverChallengeModel::Aside::Case;
    return aside.kind == C::doneOn || aside.kind == C::doneToday;
}

QString amount(const PopoverChallengeModel& model, Units units, const ViewEnvironment& env)
{
    const ChallengeFormat format = formatIn(units, env);
    const ChallengeFormat::Figure figure = format.count(model.value, model.metric, model.target);
    // A number shown alone gets its unit from the goal beside it, since target() joins number and
    // unit for each metric.
    return model.metric == ChallengeMetric::mixed ? format.joined(figure) : figure.number;
}

QString target(const PopoverChallengeModel& model, Units units, const ViewEnvironment& env)
{
    const ChallengeFormat format = formatIn(units, env);
    return env.localizer(S::stripGoal, { format.joined(format.figure(model.target, model.metric)) });
}

QString name(const PopoverChallengeModel& model, const ViewEnvironment& env)
{
    const std::optional<UIString> found = ChallengeFormat::name(model.nameID, model.metric);
    // An unknown name gives an empty string, which the band draws as nothing and spoken() passes
    // on as an empty part.
    return found ? env.localizer(*found) : QString();
}

QString spoken(const PopoverChallengeModel& model, Units units, const ViewEnvironment& env)
{
    const ChallengeFormat format = formatIn(units, env);
    const Localizer& t = env.localizer;
    QString status;
    switch (model.spokenStatus.kind) {
    case PopoverChallengeModel::SpokenStatus::Case::daysLeft:
        status = t(ChallengeStrings::stripDaysLeft, {}, model.spokenStatus.days);
        break;
    case PopoverChallengeModel::SpokenStatus::Case::lastDay:
        status = t(ChallengeStrings::stripLastDay);
        break;
    case PopoverChallengeModel::SpokenStatus::Case::done:
        status = t(S::stripA11yDone);
        break;
    }
    // The goal is spoken as the strip shows it.
    const QString targetText = format.figureText(model.target, model.metric);
    return t(S::stripA11y,
        { format.monthOf(model.month), name(model, env),
            format.text(model.value, model.metric, model.target), targetText, status });
}

QString badgeKicker(const PopoverChallengeModel::NewBadge& badge, const ViewEnvironment& env)
{
    // Counts of 0 and 1 both take the singular text; the counted form starts at 2.
    const QString text = badge.unseenCount < 2 ? env.localizer(S::badgeKicker)
                                               : env.localizer(S::badgeKickerMany, {}, badge.unseenCount);
    return env.locale.toUpper(text);
}

QString badgeName(const PopoverChallengeModel::NewBadge& badge, Units units, const ViewEnvironment& env)
{
    const std::optional<BadgeDefinition> definition = BadgeCatalog::definition(badge.id);
    // An id the catalog does not know gives an empty name; the line's paintEvent() leaves out the
    // art in the same case.
    if (!definition)
        return {};
    return BadgeText { units, env.locale, env.calendar, env.localizer }.name(*definition);
}

QString badgeSpoken(const PopoverChallengeModel::NewBadge& badge, Units units, const ViewEnvironment& env)
{
    return env.localizer(S::badgeA11y, { badgeName(badge, units, env) });
}

} // namespace ChallengeStripText

// --- Road view -------------------------------------------------------------------------------------

MonthRoad::MonthRoad(PopoverChallengeModel model, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
{
    setObjectName(QStringLiteral("monthRoad"));
    // The road says nothing by itself to assistive technology. In the band, the accessible name
    // carries the same facts as one sentence.
    Accessibility::setHidden(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MonthRoad::setModel(PopoverChallengeModel model)
{
    // The comparison and the pieces on screen must be taken before model_ is replaced. If an
    // animation is still running, shownPieces() gives its in-between state, so the next one starts
    // from what is visible instead of jumping.
    const bool valueChanged = model.value != model_.value;
    const std::vector<MonthRoadRules::Piece> before = shownPieces();
    model_ = std::move(model);
    if (animation_)
        animation_->stop();
    // The end state is the default: a model that differs in something other than its value, such
    // as the tick or the pause, shows at once. The old animation is stopped first so that it
    // cannot write t_ again.
    t_ = 1;
    const ViewEnvironment& env = environment();
    if (valueChanged && isVisible() && env.renderMode == RenderMode::live && env.displayPreferences.allowsMotion()) {
        from_ = before;
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(MonthRoadRules::animationMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            t_ = v.toDouble();
            update();
        });
        // The animation deletes itself when it stops, and the QPointer then turns null by itself,
        // so the member never dangles.
        animation_ = animation;
        // Puts the road back at its starting pieces before the first step, so no frame shows the
        // end state in between.
        t_ = 0;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    update();
}

bool MonthRoad::isAnimating() const
{
    // Both checks are needed: the pointer is null before the first animation and after deletion,
    // but deletion comes later than the stop, so a stopped animation can still be there for a
    // while.
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

// The end pieces are worked out from the current width at each call, so a resized road fits
// without further work. The starting pieces in from_ keep the width they were measured at.
std::vector<MonthRoadRules::Piece> MonthRoad::shownPieces() const
{
    const std::vector<MonthRoadRules::Piece> end = MonthRoadRules::pieces(model_.segments, width());
    if (t_ >= 1)
        return end;
    return MonthRoadRules::between(from_, end, t_);
}

void MonthRoad::hideEvent(QHideEvent* event)
{
    // Out of sight nothing runs: the end state is shown at once.
    if (animation_)
        animation_->stop();
    t_ = 1;
    EnvironmentWidget::hideEvent(event);
}

void MonthRoad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    MonthRoadRules::paint(painter, rect(), model_, shownPieces(), environment());
}

// --- New-badge line --------------------------------------------------------------------------------

PopoverNewBadgeLine::PopoverNewBadgeLine(PopoverChallengeModel::NewBadge model, Units units, QWidget* parent)
    : QAbstractButton(parent)
    , model_(std::move(model))
    , units_(units)
{
    setObjectName(QStringLiteral("popoverNewBadgeLine"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ringAround(this, 12, true);
    // The router is looked up when clicked, not when built, so the line uses the environment it
    // stands in by then.
    connect(this, &QAbstractButton::clicked, this, [this] {
        ViewEnvironment::of(this).router->route(Route::openBadges(model_.id));
    });
    refreshAccessibility();
}

QSize PopoverNewBadgeLine::sizeHint() const
{
    return { 300, 48 };
}

void PopoverNewBadgeLine::refreshAccessibility()
{
    const ViewEnvironment& env = ViewEnvironment::of(this);
    setAccessibleName(ChallengeStripText::badgeSpoken(model_, units_, env));
    // The button's text is not painted, since paintEvent() draws the whole face itself; it just
    // mirrors the accessible name.
    setText(accessibleName());
}

bool PopoverNewBadgeLine::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType()) {
        refreshAccessibility();
        update();
    }
    // The base class still gets the event after the refresh, so the button's normal handling goes
    // on.
    return QAbstractButton::event(event);
}

void PopoverNewBadgeLine::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const StagePalette palette = env.theme().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is 0.5 wide and centred on its path; moving the path in by 0.25 keeps the outer
    // half of the stroke inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath pill = orv::ORVDrawing::continuousRoundedRect(bounds, 12);
    painter.fillPath(pill, palette.accentSoft);
    painter.setPen(QPen(withAlpha(palette.accentInk, 0.3), 0.5));
    painter.drawPath(pill);

    double x = 6;
    const std::optional<BadgeDefinition> definition = BadgeCatalog::definition(model_.id);
    // With art the texts start at 6 + 34 + 10 = 50. For an unknown badge they start at 6, so no
    // hole is left where the art would be.
    if (definition) {
        const BadgeText text { units_, env.locale, env.calendar, env.localizer };
        text.art(*definition, BadgeArtState::earned(), 34)
            .paint(painter, QPointF(x, (height() - 34) / 2.0), env.colorScheme, env.keyboardUI.get());
        x += 34 + 10;
    }
    const double chevron = 12;
    // Right limit of both texts: 10 margin, 12 chevron and 6 gap off the width. At 300 wide that
    // is 272, leaving 222 for the texts beside the art.
    const double right = width() - 10 - chevron - 6;
    QFont kicker = T::system(10, QFont::Bold);
    kicker.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QFont nameFont = T::system(12.5, QFont::DemiBold);
    const double kickerH = QFontMetricsF(kicker).height();
    const double nameH = QFontMetricsF(nameFont).height();
    // Centres the two lines and the one point between them as a single block, from the measured
    // font heights.
    const double top = (height() - kickerH - 1 - nameH) / 2;
    drawText(painter, QRectF(x, top, right - x, kickerH), ChallengeStripText::badgeKicker(model_, env), kicker,
        palette.accentInk);
    drawText(painter, QRectF(x, top + kickerH + 1, right - x, nameH),
        ChallengeStripText::badgeName(model_, units_, env), nameFont, inkOf(env, InkLevel::label));
    Symbols::paint(painter, QRectF(width() - 10 - chevron, (height() - chevron) / 2, chevron, chevron),
        QStringLiteral("chevron.right"), inkOf(env, InkLevel::label2));
}

// --- Band ------------------------------------------------------------------------------------------

namespace {
constexpr double lineHeight = 16;
constexpr double bandPadding = 10;
constexpr int bandReachBelow = 12;
constexpr double lineGap = 7;
constexpr double indent = 24;
// The least width kept for amount and goal, so the road has the same width for all figures shorter
// than this.
constexpr double figuresWidth = 84;
} // namespace

PopoverChallengeBand::PopoverChallengeBand(PopoverChallengeModel model, Units units, QWidget* parent)
    : QAbstractButton(parent)
    , units_(units)
    , road_(new MonthRoad(std::move(model), this))
{
    setObjectName(QStringLiteral("popoverChallengeBand"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ringAround(this, 6, false);
    // 20 of padding, two lines of 16 and the gap of 7 make 59. sizeHint() uses the same sum, and
    // secondLine() places its line by the same constants, so they have to change together.
    setFixedHeight(int(bandPadding * 2 + lineHeight * 2 + lineGap));
    setAccessibleDescription(ViewEnvironment::of(this).localizer(S::stripA11yHint));
    connect(this, &QAbstractButton::clicked, this,
        [this] { ViewEnvironment::of(this).router->route(Route::openChallenges()); });
    // Needs the road, because model() reads it from there; the member initializer has made it by
    // now.
    refreshAccessibility();
    placeRoad();
}

void PopoverChallengeBand::setModel(PopoverChallengeModel model, Units units)
{
    units_ = units;
    // Has to come before the texts and the placing below, which read the model back through the
    // road. An animation started here begins with the pieces as they lie at the road's present
    // width.
    road_->setModel(std::move(model));
    refreshAccessibility();
    // A longer figure takes room from the road.
    placeRoad();
    update();
}

namespace {
QFont stripAmountFont(double scale)
{
    // Measured at scale 1 to find the fit, then used at the found scale for layout and again for
    // painting. All three must use this one font, or the drawn amount would not match its box.
    QFont font = T::system(13.5 * scale, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont stripTargetFont(double scale)
{
    return T::system(11 * scale);
}
} // namespace

// At width 300 with 10 between road and figures, figures of 90 leave a road of 176, and they fit
// the 90 that remain. Figures of 160 would leave 106, so the road is held at 120, its right edge
// is at 144 and 146 remain, giving a scale of about 0.91. Figures of 200 would need 0.73, are held
// at 0.8, and then the goal's text is cut.
PopoverChallengeBand::SecondLine PopoverChallengeBand::secondLine(
    double width, const QString& amount, const QString& target)
{
    constexpr double gap = 10;
    constexpr double between = 3;
    // The amount counts up: its digits keep one advance.
    const double natural = T::figureWidth(amount, stripAmountFont(1)) + between + textWidth(stripTargetFont(1), target);
    const double figures = std::max(figuresWidth, natural);
    const double roadWidth = std::clamp(width - indent - gap - figures, 120.0, 190.0);
    const double y = bandPadding + lineHeight + lineGap;
    SecondLine line;
    line.road = QRectF(indent, y, roadWidth, lineHeight);
    const double room = std::max(0.0, width - line.road.right() - gap);
    if (natural > room)
        line.scale = std::max(0.8, room / natural);
    // The widths are measured again in the scaled fonts instead of multiplied by the scale,
    // because text widths do not shrink in exact proportion to the font size.
    const QFont amountFont = stripAmountFont(line.scale);
    const QFont targetFont = stripTargetFont(line.scale);
    const double aw = T::figureWidth(amount, amountFont);
    // Still too wide at 80 %: the goal's text gives way, never the amount.
    line.targetText = target;
    double tw = textWidth(targetFont, target);
    if (aw + between + tw > room) {
        line.targetText = QFontMetricsF(targetFont).elidedText(target, Qt::ElideRight, std::max(0.0, room - aw - between));
        // Measured again after the cut, so the shortened goal still ends at the trailing edge and
        // the amount moves up close to it.
        tw = textWidth(targetFont, line.targetText);
    }
    // Laid out from the trailing edge backwards: the goal ends at `width`, and the amount ends 3
    // before the goal begins.
    line.target = QRectF(width - tw, y, tw, lineHeight);
    line.amount = QRectF(line.target.left() - between - aw, y, aw, lineHeight);
    return line;
}

// Both placeRoad() and paintEvent() go through here, so the road child and the painted figures
// come from one layout and cannot disagree.
PopoverChallengeBand::SecondLine PopoverChallengeBand::secondLine() const
{
    const ViewEnvironment& env = ViewEnvironment::of(this);
    return secondLine(width(), ChallengeStripText::amount(model(), units_, env),
        ChallengeStripText::target(model(), units_, env));
}

void PopoverChallengeBand::placeRoad()
{
    // The layout is fractional but a widget sits on whole points, so the rect is rounded.
    // Vertically the road runs from 33 to 49, which leaves the lower padding of 10 in a band of
    // 59.
    road_->setGeometry(secondLine().road.toRect());
}

QSize PopoverChallengeBand::sizeHint() const
{
    return { 300, int(bandPadding * 2 + lineHeight * 2 + lineGap) };
}

void PopoverChallengeBand::refreshAccessibility()
{
    const ViewEnvironment& env = ViewEnvironment::of(this);
    setAccessibleName(ChallengeStripText::spoken(model(), units_, env));
    setAccessibleDescription(env.localizer(S::stripA11yHint));
    setText(accessibleName());
}

bool PopoverChallengeBand::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType()) {
        refreshAccessibility();
        // A new locale or theme can change the length of the amount and the goal, and with them
        // the room left for the road.
        placeRoad();
        update();
    }
    return QAbstractButton::event(event);
}

void PopoverChallengeBand::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The road has no layout manager inside the band, so a new width reaches it only through this
    // call.
    placeRoad();
}

void PopoverChallengeBand::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const StridelogTheme theme = env.theme();
    const StagePalette palette = theme.palette();
    const PopoverChallengeModel& m = model();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width(), 0.5), palette.hairline);

    // First line: glyph, name, aside.
    const double y1 = bandPadding;
    const QColor glyphColor = (m.isKeysOff || m.isPaused) ? inkOf(env, InkLevel::label3) : theme.pointer();
    if (!m.glyph.isEmpty())
        Symbols::paint(painter, QRectF(0, y1 + 1, 14, 14), m.glyph, glyphColor);
    const QString asideText = ChallengeStripText::aside(m, units_, env);
    const bool check = ChallengeStripText::asideHasCheck(m.aside);
    const bool ranked = m.aside.kind == PopoverChallengeModel::Aside::Case::ranked;
    const QFont asideFont = T::system(11, (check || ranked) ? QFont::DemiBold : QFont::Normal);
    // A check mark takes 14: 10 for the symbol and 4 of gap. An aside text of 40 with a check is
    // 54 wide, so at band width 300 the symbol starts at 246 and the text runs from 260 to 300.
    double asideWidth = asideText.isEmpty() ? 0 : textWidth(asideFont, asideText) + (check ? 14 : 0);
    if (!asideText.isEmpty()) {
        const double ax = width() - asideWidth;
        QColor color = ranked ? palette.accentInk : inkOf(env, InkLevel::label2);
        if (check) {
            Symbols::paint(painter, QRectF(ax, y1 + 3, 10, 10), QStringLiteral("checkmark"),
                m.isPaused ? inkOf(env, InkLevel::label3) : theme.pointer());
            color = inkOf(env, InkLevel::label);
        }
        drawText(painter, QRectF(ax + (check ? 14 : 0), y1, asideWidth, lineHeight), asideText, asideFont, color);
    }
    // The aside is measured first and the name gets the rest, so a long name is the one that is
    // cut. In the example of 54 at 300 wide the name runs from 24 to 238.
    const double nameRight = width() - asideWidth - (asideText.isEmpty() ? 0 : 8);
    drawText(painter, QRectF(indent, y1, std::max(0.0, nameRight - indent), lineHeight),
        ChallengeStripText::name(m, env), T::system(12, QFont::DemiBold),
        m.isKeysOff ? inkOf(env, InkLevel::label2) : inkOf(env, InkLevel::label));

    // Second line: the road is a child; the figures at the trailing edge,
    // laid out from their measured texts.
    const SecondLine line = secondLine();
    const QFont amountFont = stripAmountFont(line.scale);
    const QFont targetFont = stripTargetFont(line.scale);
    const QFontMetricsF am(amountFont);
    // Centres the amount's ascent and descent in the line; with an ascent of 13 and a descent of 3
    // the baseline lies 13 below the line's top. The goal is drawn on this same baseline, so the
    // two font sizes stand on one line.
    const double baseline = line.amount.top() + (lineHeight + am.ascent() - am.descent()) / 2;
    painter.setFont(targetFont);
    painter.setPen(inkOf(env, InkLevel::label2));
    painter.drawText(QPointF(line.target.left(), baseline), line.targetText);
    painter.setPen(m.isPaused ? inkOf(env, InkLevel::label2) : inkOf(env, InkLevel::label));
    // Drawn by the counterpart of figureWidth(), which measured the amount's box; plain text
    // drawing could give the digits other advances.
    T::drawFigure(painter, QPointF(line.amount.left(), baseline), ChallengeStripText::amount(m, units_, env), amountFont);
}

// --- Strip -----------------------------------------------------------------------------------------

namespace {
// The band reaches twelve points into what follows: the stack placing the
// strip starts the next element that much before the band's bottom edge.
// Told from the start: the stack reads it as the strip shows, and a strip
// made before its month is known shows once the month comes.
void tellReach(QWidget& strip)
{
    setReachBelow(strip, bandReachBelow);
}
} // namespace

// Shows one fixed model: state_ stays null and nothing is connected, so it does not change by
// itself later.
PopoverChallengeStrip::PopoverChallengeStrip(PopoverChallengeModel model, Units units, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("popoverChallengeStrip"));
    tellReach(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout has to be installed first, because present() casts layout() and uses it without a
    // check.
    present(model, units);
}

PopoverChallengeStrip::PopoverChallengeStrip(std::shared_ptr<ChallengesScreenState> state, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
{
    setObjectName(QStringLiteral("popoverChallengeStrip"));
    tellReach(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto follow = [this] {
        // Challenges switched off are treated like having no model, so present() needs just one
        // way to hide.
        present(state_->isEnabled() ? state_->popover() : std::nullopt, state_->units());
    };
    // A change of language or units alters the texts without a new model, so those signals present
    // the current one again. With `this` as the receiver, the connections end with the strip.
    for (auto signal : { &ChallengesScreenState::popoverChanged, &ChallengesScreenState::unitsChanged,
             &ChallengesScreenState::isEnabledChanged, &ChallengesScreenState::localizerChanged })
        connect(state_.get(), signal, this, follow);
    // Presents the current state at once; the signals only tell of later changes.
    follow();
}

void PopoverChallengeStrip::present(const std::optional<PopoverChallengeModel>& model, Units units)
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Hiding keeps the band and the line, so a later model is handed to the same band instead of a
    // new one.
    if (!model) {
        setVisible(false);
        return;
    }
    // Shown again once placed (showing a widget without a parent would
    // open it as a window of its own).
    if (isHidden() && parentWidget())
        setVisible(true);
    // The line comes and goes with the model; the band stays and takes the
    // new model, so the road can move to it.
    const bool lineMatches = line_ && model->newBadge && line_->model() == *model->newBadge;
    // The line has no setter for its badge, so a different badge, or none, means removing it; a
    // new one is made below if a badge waits.
    if (line_ && !lineMatches) {
        layout->removeWidget(line_);
        delete line_;
        line_ = nullptr;
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (model->newBadge && !line_) {
        // Made without a parent; inserting it in the layout makes it the strip's child. Index 0
        // puts it above a band that is already there.
        line_ = new PopoverNewBadgeLine(*model->newBadge, units);
        layout->insertWidget(0, line_);
        // A line that comes after the band joins the window's Tab order at
        // its end, after the popover's footer: the strip's parts go back to
        // the order they stand in, the line before the band.
        if (band_)
            TabOrder::followLayouts(this);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    if (!band_) {
        band_ = new PopoverChallengeBand(*model, units);
        layout->addWidget(band_);
    } else {
        band_->setModel(*model, units);
    }
    // Ten points above the line and above the band.
    layout->setSpacing(10);
    layout->setContentsMargins(0, 10, 0, 0);
    ViewEnvironment::tell(this);
    // The height differs with and without the line, so the surrounding layout is asked to measure
    // the strip again.
    updateGeometry();
}

} // namespace stridelog
