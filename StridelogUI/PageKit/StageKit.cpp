/*
 * Draws stage pages: a backdrop, a heading and a column of cards, each painting with a kit theme
 * recoloured from the current environment. A card cannot draw its shadow outside its own bounds,
 * so a marked surface behind it does so. When a card moves or changes size, it looks up its
 * parents for the nearest surface and schedules a repaint there. That surface then goes through
 * its descendants and asks the casters that belong to it to paint their shadows. The page puts
 * heading and column on one scrolled surface and paints the backdrop itself.
 */
#include "StridelogUI/PageKit/StageKit.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVStage.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/PageKit/CentredColumnLayout.h"
#include "StridelogUI/PageKit/StageScroll.h"

#include <QLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stridelog {

// Works on a copy, so the caller's theme stays as it was. Painting and measuring code calls this
// afresh each time, so no cached theme has to be renewed when the environment changes.
orv::ORVTheme stageKitTheme(const orv::ORVTheme& kit, const StridelogTheme& theme)
{
    orv::ORVTheme themed = kit;
    const StagePalette palette = theme.palette();
    themed.colors.stage = palette.stage;
    themed.colors.stageCard = palette.stageCard;
    themed.colors.stageDots = palette.stageDots;
    themed.colors.stageShade = palette.stageShade;
    themed.colors.accent = palette.accentInk;
    themed.colors.textPrimary = theme.ink(InkLevel::label);
    themed.colors.textSecondary = theme.ink(InkLevel::label2);
    themed.typography.display = orv::ORVFonts::serif(34, QFont::Medium);
    return themed;
}

orv::ORVTheme stageKitTheme(const ViewEnvironment& environment)
{
    return stageKitTheme(environment.kitTheme, environment.theme());
}

namespace {

// A dynamic property rather than a class test marks a surface, so a widget of another class can be
// one too.
constexpr const char* kSurfaceProperty = "_stridelog_stageSurface";

// The search starts at the parent, so a widget that is itself a surface finds the one behind it,
// not itself. Null when no ancestor is marked; callers must test for that.
QWidget* nearestSurface(const QWidget* widget)
{
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (StageSurface::isSurface(w))
            return w;
    }
    return nullptr;
}

} // namespace

// --- StageCard

StageCard::StageCard(QWidget* content, double cornerRadius, double opacity, QWidget* parent)
    : EnvironmentWidget(parent)
    , cornerRadius_(cornerRadius)
    , opacity_(opacity)
{
    setObjectName(QStringLiteral("stageCard"));
    QVBoxLayout* layout = stackLayout(this, 0);
    if (content)
        layout->addWidget(content);
}

QBoxLayout* StageCard::contentLayout() const
{
    // The cast holds because the constructor gives the card a QVBoxLayout; it would break if the
    // card were given a layout that is not a box.
    return static_cast<QBoxLayout*>(layout());
}

QColor StageCard::fillColor() const
{
    const ViewEnvironment& env = environment();
    if (!isTranslucent())
        return stageKitTheme(env).colors.stageCard.resolve(env.kitScheme());
    QColor fill = env.theme().palette().stageCard;
    // Replaces the palette colour's own alpha. Only the low end needs a clamp, as this branch runs
    // below 1: 0.6 stays 0.6, -0.2 becomes 0.
    fill.setAlphaF(float(std::max(0.0, opacity_)));
    return fill;
}

// Called by the surface with the surface's painter, so `rect` is in its coordinates; the card's
// own rect() would put the shadow in the wrong place.
void StageCard::paintShadows(QPainter& painter, const QRectF& rect) const
{
    const ViewEnvironment& env = environment();
    orv::ORVStageCard::paintShadows(painter, rect, cornerRadius_, fillColor(), stageKitTheme(env).colors,
        env.kitScheme());
}

void StageCard::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    const QRectF card(rect());
    orv::ORVStageCard::paintFill(painter, card, cornerRadius_, fillColor());
    if (isTranslucent())
        orv::ORVDrawing::strokeInside(painter, card, cornerRadius_, env.theme().palette().cardLine, 0.5);
    else
        orv::ORVStageCard::paintEdge(painter, card, cornerRadius_, env.kitScheme());
}

void StageCard::moveEvent(QMoveEvent* event)
{
    // The shadow lies on the surface's pixels, which the card's own repaint does not reach.
    // Updating the whole surface clears the shadow at the old place and draws it at the new one.
    if (QWidget* surface = nearestSurface(this))
        surface->update();
    EnvironmentWidget::moveEvent(event);
}

void StageCard::resizeEvent(QResizeEvent* event)
{
    // Needed besides moveEvent: a card that grows at its right or bottom edge changes its shadow
    // without moving.
    if (QWidget* surface = nearestSurface(this))
        surface->update();
    EnvironmentWidget::resizeEvent(event);
}

// --- StageSurface

StageSurface::StageSurface(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("stageSurface"));
    markAsSurface(this);
}

void StageSurface::markAsSurface(QWidget* widget)
{
    widget->setProperty(kSurfaceProperty, true);
}

void StageSurface::casterMoved(const QWidget* caster)
{
    if (QWidget* surface = nearestSurface(caster))
        surface->update();
}

namespace {

// Owned by the caster it watches, so it goes away with it and needs no other owner.
class CasterWatch final : public QObject {
public:
    explicit CasterWatch(QWidget* caster)
        : QObject(caster)
    {
        caster->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // This only schedules a repaint, so the shadows are drawn from the geometry and
            // visibility the caster has by then.
            StageSurface::casterMoved(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        // False lets the event go on to the caster, which still has to handle it.
        return false;
    }
};

} // namespace

// Each call adds another watch, so once per caster is enough.
void StageSurface::followCaster(QWidget* caster)
{
    new CasterWatch(caster);
}

bool StageSurface::isSurface(const QWidget* widget)
{
    // A widget that was never marked has no such property; the invalid variant reads as false.
    return widget->property(kSurfaceProperty).toBool();
}

// `host` must be marked as a surface, or no caster ever counts it as its nearest one and nothing
// is painted.
void StageSurface::paintCardShadows(QWidget* host, QPainter& painter)
{
    const QList<QWidget*> descendants = host->findChildren<QWidget*>();
    for (QWidget* widget : descendants) {
        const auto* caster = dynamic_cast<const StageShadowCaster*>(widget);
        // Casters under a nested surface are left to that surface; otherwise their shadows would
        // be painted twice and look darker. Visibility is asked relative to `host`, so it also
        // works while the host itself is not shown.
        if (!caster || !widget->isVisibleTo(host) || nearestSurface(widget) != host)
            continue;
        // Casters may sit several levels down: one at (10, 20) in a parent at (22, 12) of the host
        // is painted at (32, 32).
        const QRectF rect(widget->mapTo(host, QPoint(0, 0)), QSizeF(widget->size()));
        caster->paintShadows(painter, rect);
    }
}

void StageSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCardShadows(this, painter);
}

// --- StageBackground

StageBackground::StageBackground(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("stageBackground"));
    Accessibility::setHidden(this);
    // Not derived from StageSurface, so it has to mark itself for cards to find it.
    StageSurface::markAsSurface(this);
}

void StageBackground::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    orv::ORVStageBackground::paint(painter, QRectF(rect()), stageKitTheme(env).colors, env.kitScheme());
    // After the backdrop, which would otherwise cover the shadows.
    StageSurface::paintCardShadows(this, painter);
}

// --- StageHeading

StageHeading::StageHeading(std::optional<QString> eyebrow, QString headline, std::optional<QString> subline,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , eyebrow_(std::move(eyebrow))
    , headline_(std::move(headline))
    , subline_(std::move(subline))
{
    setObjectName(QStringLiteral("stageHeading"));
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    Accessibility::setRole(this, QAccessible::Heading);
    // The headline's emphasis marks are drawn as a change of colour, never
    // shown: nor are they read.
    const QString spoken = QString(headline_).remove(QLatin1Char('*'));
    // With the eyebrow "Today", the headline "*Move* more" is read as "Today, Move more".
    setAccessibleName(eyebrow_ ? *eyebrow_ + QStringLiteral(", ") + spoken : spoken);
    if (subline_)
        setAccessibleDescription(*subline_);
}

namespace {

// Measuring and painting both build the heading here, so the height reserved matches what is
// drawn.
orv::ORVStageHeading headingOf(const StageHeading& heading)
{
    return orv::ORVStageHeading(heading.eyebrow(), heading.headline(), heading.subline(),
        orv::ORVStageHeading::Alignment::centre);
}

} // namespace

int StageHeading::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const ViewEnvironment& env = environment();
    // The text gets the width inside the margins: 664 with 22 at each side leaves 620. The height
    // is rounded up below, so 80.2 takes 81 and the last line is not cut.
    const int inner = std::max(0, width - m.left() - m.right());
    const double h = headingOf(*this).height(inner, stageKitTheme(env), env.kitScheme());
    return int(std::ceil(h)) + m.top() + m.bottom();
}

QSize StageHeading::sizeHint() const
{
    const int w = int(StageMetrics::columnWidth + 2 * StageMetrics::pagePadding);
    return QSize(w, heightForWidth(w));
}

void StageHeading::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    headingOf(*this).paint(painter, QRectF(contentsRect()), stageKitTheme(env), env.kitScheme());
}

// --- StageColumn

StageColumn::StageColumn(const std::vector<QWidget*>& content, QWidget* parent)
    : StageSurface(parent)
{
    setObjectName(QStringLiteral("stageColumn"));
    const int side = int(StageMetrics::pagePadding);
    auto* outer = new CentredColumnLayout(this, StageMetrics::columnWidth, QMargins(side, 12, side, 36));
    // The outer layout limits and centres this one widget; the children stack inside it and so
    // share its width.
    inner_ = new QWidget(this);
    content_ = stackLayout(inner_, int(StageMetrics::sectionSpacing));
    outer->addWidget(inner_);
    for (QWidget* widget : content)
        addWidget(widget);
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
}

void StageColumn::addWidget(QWidget* widget)
{
    content_->addWidget(widget);
}

QRect StageColumn::contentRect() const
{
    // In the column's coordinates, and meaningful only once the column has been laid out.
    return inner_->geometry();
}

// --- StagePage

StagePage::StagePage(std::optional<QString> eyebrow, QString headline, std::optional<QString> subline,
    QWidget* mark, const std::vector<QWidget*>& content, QWidget* parent)
    : EnvironmentWidget(parent)
    , mark_(mark)
{
    setObjectName(QStringLiteral("stagePage"));
    auto* surface = new StageSurface;
    QVBoxLayout* layout = stackLayout(surface, 0);
    layout->setContentsMargins(0, int(StageMetrics::pagePadding), 0, 0);
    if (mark_)
        layout->addWidget(mark_, 0, Qt::AlignHCenter);
    heading_ = new StageHeading(std::move(eyebrow), std::move(headline), std::move(subline));
    const int side = int(StageMetrics::pagePadding);
    // The same side margins as the column's, so heading and cards keep to the same width.
    heading_->setContentsMargins(side, 0, side, 0);
    layout->addWidget(heading_);
    layout->addSpacing(int(StageMetrics::headingGap));
    // The column is a surface of its own, so it paints its cards' shadows and the page's outer
    // surface skips them.
    column_ = new StageColumn(content);
    layout->addWidget(column_);
    // Takes up spare height, so that short content stays at the top.
    layout->addStretch(1);

    scroll_ = new StageScroll(QVariant(0), false, surface, this);
    QVBoxLayout* page = stackLayout(this, 0);
    page->addWidget(scroll_);
    // The page takes all the space it is given.
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
}

int StagePage::heightForWidth(int width) const
{
    return scroll_->heightForWidth(width);
}

QSize StagePage::sizeHint() const
{
    const int w = int(StageMetrics::columnWidth + 2 * StageMetrics::pagePadding);
    return QSize(w, heightForWidth(w));
}

void StagePage::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    // Painted by the page, not by the scrolled content, so the backdrop stays still while the
    // content moves over it.
    orv::ORVStageBackground::paint(painter, QRectF(rect()), stageKitTheme(env).colors, env.kitScheme());
}

QShortcut* escapeShortcut(QWidget* view, const QString& title, std::function<void()> action)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), view);
    // Fires only while the focus is in `view` or a descendant. If two enabled Escape shortcuts
    // cover the focused widget, Qt reports the key as ambiguous and neither action runs.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setObjectName(title);
    // `action` must not be empty, as it is called unchecked. It is kept until the shortcut or
    // `view` is destroyed, so whatever it captures must live that long.
    QObject::connect(shortcut, &QShortcut::activated, view, [action = std::move(action)] { action(); });
    return shortcut;
}

} // namespace stridelog
