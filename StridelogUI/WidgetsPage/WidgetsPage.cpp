/*
 * Builds the page that shows the widget sizes as previews next to a described list, with the
 * how-to cards and a note below, in one scroll view. The content is built anew only when the
 * language, locale, keyboard text or render mode changes. The gallery derives one scale from its
 * width, places the tiles and the list with it and hands it to them, since they paint in unscaled
 * points. Tiles and list draw their own fill and edge but leave their shadows to the surface
 * behind, which they notify whenever they move or change size.
 */
#include "StridelogUI/WidgetsPage/WidgetsPage.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVStage.h"
#include "Platform/NumberFormat.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Destination.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/WindowRenderScenes.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <utility>

namespace stridelog {

using namespace UIStrings::Widgets;

// The factor for the layout with the large tile at the side, never above 1, so a wide window does
// not enlarge the previews. Nine tenths of the gallery's width gives 0.9, provided that is not
// below the minimum scale. No value means the row would get too small, and the gallery then stacks
// its parts at full size.
std::optional<double> WidgetsPageMetrics::scale(double width)
{
    // Written as a negation so that NaN ends here too. A width of 0, as before the first layout,
    // counts as full scale and not as too narrow.
    if (!(width > 0))
        return 1.0;
    const double ratio = std::min(width / galleryWidth, 1.0);
    if (ratio >= minimumScale)
        return ratio;
    return std::nullopt;
}

namespace {

QPainterPath rounded(const QRectF& rect, double radius)
{
    return orv::ORVDrawing::continuousRoundedRect(rect, radius);
}

// The skeleton of a widget: a short capsule over a bar.
void paintStandIn(QPainter& painter, WidgetPreviewSize size, const StridelogTheme& theme)
{
    // Painted in the tile's unscaled points: the caller has already scaled the painter and clipped
    // it to the tile. The bar starts at 16 + 9 + 8 = 33, which is 8 below the capsule.
    const QColor track = theme.palette().track;
    painter.fillPath(orv::ORVDrawing::capsule(QRectF(16, 16, 36, 9)), track);
    const QSizeF bar = size == WidgetPreviewSize::large ? QSizeF(170, 40) : QSizeF(110, 30);
    painter.fillPath(rounded(QRectF(QPointF(16, 16 + 9 + 8), bar), 6), track);
}

} // namespace

// --- WidgetPreviewTile

WidgetPreviewTile::WidgetPreviewTile(WidgetPreviewSize size, QWidget* parent)
    : EnvironmentWidget(parent)
    , size_(size)
{
    setObjectName(QStringLiteral("widgetPreviewTile"));
    // The tile is a picture and takes no input, so clicks and the wheel go to what lies beneath
    // it. The live widget inside gets the same attribute further down.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::setRole(this, QAccessible::Graphic);
    setAccessibleName(a11yLabel());
    refreshPreview();
}

QString WidgetPreviewTile::a11yLabel() const
{
    const ViewEnvironment& env = environment();
    return env.localizer(widgetsPreviewA11y, { WidgetPreviewSizes::title(size_, env.localizer),
                                                 WidgetPreviewSizes::detail(size_, env.localizer, env.keyboardUI.get()) });
}

// Decides who draws the live widget. At full scale it is a visible child that paints itself; below
// that it is hidden and the tile renders it through a scaled painter. The test here must stay the
// exact opposite of the one in the painting, or the widget would be drawn twice or not at all.
void WidgetPreviewTile::setScale(double scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    if (preview_)
        preview_->setVisible(scale_ >= 1);
    update();
}

void WidgetPreviewTile::environmentChanged()
{
    // The name contains localized text and the keyboard provider's detail, both of which may just
    // have changed.
    setAccessibleName(a11yLabel());
    refreshPreview();
    EnvironmentWidget::environmentChanged();
}

// Replaces the live widget when the environment holds another set of previews. It is called on
// construction, on a change of environment and on showing, so it has to be cheap when nothing is
// new.
void WidgetPreviewTile::refreshPreview()
{
    const WidgetPreviews* previews = environment().widgetPreviews.get();
    // The set is compared by address. The same set is left alone if it already gave a widget, or
    // if there is no set. If the closure returned null before, it is asked again.
    if (previews == previewsFrom_ && (preview_ || !previews))
        return;
    previewsFrom_ = previews;
    delete preview_;
    if (previews && previews->view) {
        if (std::unique_ptr<QWidget> view = previews->view(size_)) {
            // Ownership passes from the unique_ptr to the tile, which deletes the widget as its
            // parent.
            preview_ = view.release();
            preview_->setParent(this);
            preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The tile's own name already describes the preview, so the child's contents are not
            // read as well.
            Accessibility::setHidden(preview_);
            // The widget keeps its full point size even in a smaller tile. The scaled painter does
            // the shrinking, so its inner layout is the same at each scale.
            const QSizeF point = WidgetPreviewSizes::pointSize(size_);
            preview_->setGeometry(0, 0, int(point.width()), int(point.height()));
            // A live widget clipped to the tile's rounded shape.
            preview_->setMask(
                QRegion(rounded(QRectF(QPointF(0, 0), point), WidgetsPageMetrics::tileRadius).toFillPolygon().toPolygon()));
            // Giving a widget a new parent hides it, so it must be shown explicitly, and this has
            // to come after setParent().
            preview_->setVisible(scale_ >= 1);
        }
    }
    update();
}

void WidgetPreviewTile::resizeEvent(QResizeEvent* event)
{
    // The shadows are painted outside the tile, on the surface behind it. That surface cannot see
    // the tile change, so it has to be told, here for a new size and below for a new position.
    StageSurface::casterMoved(this);
    EnvironmentWidget::resizeEvent(event);
}

void WidgetPreviewTile::showEvent(QShowEvent* event)
{
    // A tile made before its page joined a window that already had previews
    // sees no change of environment: it looks again when it is shown, and
    // reads its size's detail as the list beside it does (with the keyboard
    // provider the window has: "clicks and keys").
    setAccessibleName(a11yLabel());
    refreshPreview();
    EnvironmentWidget::showEvent(event);
}

void WidgetPreviewTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on everything is in the size's own points. The medium tile at a scale of 0.9 still
    // paints a rectangle 344 wide, which covers 309.6 on screen.
    painter.scale(scale_, scale_);
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    const QRectF tile(QPointF(0, 0), WidgetPreviewSizes::pointSize(size_));
    // On the stage card: its fill here, its shadows from the surface behind.
    orv::ORVStageCard::paintFill(painter, tile, WidgetsPageMetrics::tileRadius,
        stageKitTheme(env).colors.stageCard.resolve(env.kitScheme()));
    // The clip holds the skeleton or the rendered widget inside the rounded corners. The restore
    // further down lifts it again but keeps the scale, which was set before the save.
    painter.save();
    painter.setClipPath(rounded(tile, WidgetsPageMetrics::tileRadius));
    // At full scale nothing is drawn in this branch, because the child widget paints itself on
    // top. The render flags leave out DrawWindowBackground, so the card's fill painted above is
    // not covered by the preview's window background.
    if (preview_) {
        if (scale_ < 1) {
            // The gallery is scaled: the live widget is drawn at that scale.
            preview_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
    } else {
        paintStandIn(painter, size_, theme);
    }
    painter.restore();
    orv::ORVStageCard::paintEdge(painter, tile, WidgetsPageMetrics::tileRadius, env.kitScheme());
}

// Draws into the rectangle it is given, with a painter this tile has not scaled, so the radius is
// scaled here. A radius of 10 at a scale of 0.9 becomes 9 and matches the corners the tile paints.
void WidgetPreviewTile::paintShadows(QPainter& painter, const QRectF& rect) const
{
    const ViewEnvironment& env = environment();
    const orv::ORVColors colors = stageKitTheme(env).colors;
    orv::ORVStageCard::paintShadows(painter, rect, WidgetsPageMetrics::tileRadius * scale_,
        colors.stageCard.resolve(env.kitScheme()), colors, env.kitScheme());
}

void WidgetPreviewTile::moveEvent(QMoveEvent* event)
{
    StageSurface::casterMoved(this);
    EnvironmentWidget::moveEvent(event);
}

// --- WidgetSizeList

QColor WidgetSizeList::otherSizeFill(const StridelogTheme& theme)
{
    return theme.isDark() ? QColor::fromRgbF(1, 1, 1, 0.1f) : QColor::fromRgbF(0, 0, 0, 0.08f);
}

void WidgetSizeList::paintSizeMap(QPainter& painter, QPointF origin, WidgetPreviewSize selected,
    const StridelogTheme& theme)
{
    // The three shapes reach from 0.5 to 35.5 across and from 0.5 to 15.5 down, so the map fits
    // the 36 × 16 space that each row of the list sets aside for it. Widening a shape means
    // changing the row's text offset too.
    struct Shape {
        WidgetPreviewSize size;
        QRectF rect;
    };
    const Shape shapes[] = {
        { WidgetPreviewSize::small, { 0.5, 0.5, 6.5, 6.5 } },
        { WidgetPreviewSize::medium, { 8.5, 0.5, 12, 6.5 } },
        { WidgetPreviewSize::large, { 22.5, 0.5, 13, 15 } },
    };
    // Each row draws the whole map and changes just the colour: the row's own size in the accent
    // ink, the other two in the faint fill.
    for (const Shape& shape : shapes)
        painter.fillPath(rounded(shape.rect.translated(origin), 1.8),
            shape.size == selected ? theme.palette().accentInk : otherSizeFill(theme));
}

WidgetSizeList::WidgetSizeList(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("widgetSizeList"));
    Accessibility::setRole(this, QAccessible::List);
}

void WidgetSizeList::setScale(double scale)
{
    scale_ = scale;
    // The radius of the shadows depends on the scale, so the surface behind is told here even if
    // the list's geometry stays the same.
    StageSurface::casterMoved(this);
    update();
}

void WidgetSizeList::paintShadows(QPainter& painter, const QRectF& rect) const
{
    const ViewEnvironment& env = environment();
    const orv::ORVColors colors = stageKitTheme(env).colors;
    orv::ORVStageCard::paintShadows(painter, rect, WidgetsPageMetrics::listRadius * scale_,
        colors.stageCard.resolve(env.kitScheme()), colors, env.kitScheme());
}

void WidgetSizeList::moveEvent(QMoveEvent* event)
{
    StageSurface::casterMoved(this);
    EnvironmentWidget::moveEvent(event);
}

void WidgetSizeList::resizeEvent(QResizeEvent* event)
{
    StageSurface::casterMoved(this);
    EnvironmentWidget::resizeEvent(event);
}

void WidgetSizeList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // As in the tiles, the painting below uses unscaled points, so the row and text measures do
    // not depend on the scale.
    painter.scale(scale_, scale_);
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    const QRectF card(0, 0, WidgetsPageMetrics::listWidth, WidgetsPageMetrics::listHeight);
    // On the stage card: its fill and edge here, its shadows from the
    // surface behind.
    orv::ORVStageCard::paintFill(painter, card, WidgetsPageMetrics::listRadius,
        stageKitTheme(env).colors.stageCard.resolve(env.kitScheme()));
    orv::ORVStageCard::paintEdge(painter, card, WidgetsPageMetrics::listRadius, env.kitScheme());
    // Leaves 2 free above the first row and below the last one. A card 184 high has rows of 60
    // that start at 2, 62 and 122. The division by 3 matches the number of sizes and must follow
    // it.
    const double rowHeight = (card.height() - 4) / 3;
    const QFont titleFont = StridelogTypography::system(13, QFont::DemiBold);
    const QFont detailFont = StridelogTypography::system(11.5);
    const QFontMetricsF title(titleFont);
    const QFontMetricsF detail(detailFont);
    QStringList spoken;
    for (size_t i = 0; i < WidgetPreviewSizes::all.size(); ++i) {
        const WidgetPreviewSize size = WidgetPreviewSizes::all[i];
        const double top = 2 + rowHeight * double(i);
        // The line starts at 62, the left edge of the text (14 + 36 + 12), and ends 14 before the
        // card's right edge. The first row has none above it.
        if (i > 0)
            painter.fillRect(QRectF(62, top, card.width() - 62 - 14, 0.5), theme.palette().hairline);
        paintSizeMap(painter, QPointF(14, top + (rowHeight - 16) / 2), size, theme);
        const QString name = WidgetPreviewSizes::title(size, env.localizer);
        const QString text = WidgetPreviewSizes::detail(size, env.localizer, env.keyboardUI.get());
        spoken << name + QStringLiteral(": ") + text;
        const double left = 14 + 36 + 12;
        const double width = card.width() - left - 14;
        // Title and up to two lines of detail, centred in the row.
        QTextLayout layout(text, detailFont);
        layout.beginLayout();
        double height = 0;
        int lines = 0;
        // Only the lines created here are drawn, so text that needs a third line ends after the
        // second. An invalid line means the text is used up, and a short detail then counts just
        // one line in the height.
        while (lines < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += detail.height();
            ++lines;
        }
        layout.endLayout();
        // Title, a gap of 2 and the detail are centred as one block. With a title 16 high and two
        // lines of 14 the block is 46, which in a row of 60 starts 7 below the row's top.
        const double block = title.height() + 2 + height;
        const double y = top + (rowHeight - block) / 2;
        painter.setFont(titleFont);
        painter.setPen(theme.ink(InkLevel::label));
        // The title stays on one line and is cut with an ellipsis, unlike the detail, which wraps.
        painter.drawText(QPointF(left, y + title.ascent()), title.elidedText(name, Qt::ElideRight, width));
        painter.setPen(theme.ink(InkLevel::label2));
        layout.draw(&painter, QPointF(left, y + title.height() + 2));
    }
    // The three rows are painted and not widgets of their own, so a reader gets them as one name,
    // put together from the strings just drawn.
    setAccessibleName(spoken.join(QStringLiteral("; ")));
}

// --- WidgetsGallery

WidgetsGallery::WidgetsGallery(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetsGallery"));
    // The enumeration's value is the index: small is 0, medium 1 and large 2. The placing in the
    // resize handler relies on this order.
    for (const WidgetPreviewSize size : WidgetPreviewSizes::all)
        tiles_[size_t(size)] = new WidgetPreviewTile(size, this);
    list_ = new WidgetSizeList(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A layout asks for the height at a given width only if the size policy says that the height
    // depends on it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// With a scale, the height shrinks with the width and is rounded up so that the bottom edge is not
// cut. Without one, nothing is scaled: the block of tiles and list stands above the large tile,
// each counted as a full gallery height with the spacing between them.
int WidgetsGallery::heightForWidth(int width) const
{
    using namespace WidgetsPageMetrics;
    if (const std::optional<double> s = WidgetsPageMetrics::scale(width))
        return int(std::ceil(galleryHeight * *s));
    return int(galleryHeight + spacing + galleryHeight);
}

QSize WidgetsGallery::sizeHint() const
{
    return QSize(int(WidgetsPageMetrics::galleryWidth), int(WidgetsPageMetrics::galleryHeight));
}

void WidgetsGallery::resizeEvent(QResizeEvent*)
{
    using namespace WidgetsPageMetrics;
    // No value here means the stacked arrangement. The height reported above makes the same
    // decision from the same scale, so the two must be changed together.
    const std::optional<double> s = scale();
    // The block of small and medium over the list, and the large tile, in
    // the gallery's own points.
    const QRectF small(0, 0, 164, 164);
    const QRectF medium(164 + spacing, 0, 344, 164);
    const QRectF list(0, 164 + spacing, listWidth, listHeight);
    QRectF large(listWidth + spacing, 0, 344, 344);
    double factor = 1;
    QPointF origin;
    if (s) {
        // Width left over is split evenly between both sides. When the gallery is scaled down it
        // fills the width, and the offset is 0.
        factor = *s;
        origin = QPointF((width() - galleryWidth * factor) / 2, 0);
    } else {
        // The factor stays 1 in the stacked arrangement. The list's width is centred in the
        // gallery and the large tile is centred beneath it.
        origin = QPointF((width() - listWidth) / 2, 0);
        large = QRectF((listWidth - 344) / 2, galleryHeight + spacing, 344, 344);
    }
    // Scales a rectangle from gallery points to widget pixels and rounds outwards to whole pixels.
    // One that runs from 10.4 to 110.4 becomes 10 to 111, so no part of the painted edge is lost.
    auto place = [&](QWidget* widget, const QRectF& rect) {
        widget->setGeometry(QRectF(origin + rect.topLeft() * factor, rect.size() * factor).toAlignedRect());
    };
    place(tiles_[0], small);
    place(tiles_[1], medium);
    place(tiles_[2], large);
    place(list_, list);
    // The geometry alone does not shrink the drawing: each tile, and the list after them, needs
    // the factor for its painter and the radius of its shadows.
    for (WidgetPreviewTile* tile : tiles_)
        tile->setScale(factor);
    list_->setScale(factor);
    // Never squeezed below the height its layout needs at this width.
    setMinimumHeight(heightForWidth(width()));
}

// --- How-to cards

StyledText WidgetsStepsCard::stepText(const QString& step)
{
    StyledText text;
    // Splitting at the asterisks puts the emphasised pieces at the odd positions: "Click *Edit*
    // twice" gives "Click ", "Edit" and " twice", with "Edit" at index 1. A text that starts with
    // an asterisk gives an empty first piece, so the rule still holds. After an asterisk without a
    // partner the rest is set demi-bold.
    const QStringList pieces = step.split(QLatin1Char('*'));
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        if (k % 2 == 1)
            text.append(pieces[k], StyledText::Run { 0, 0, QFont::DemiBold, false });
        else
            text.append(pieces[k]);
    }
    return text;
}

namespace {

// The badge and title of a how-to card.
class StepsHeader final : public EnvironmentWidget {
public:
    StepsHeader(QString symbol, QString title)
        : symbol_(std::move(symbol))
        , title_(std::move(title))
    {
        setObjectName(QStringLiteral("widgetsStepsHeader"));
        Accessibility::setRole(this, QAccessible::Heading);
        setAccessibleName(title_);
        setFixedHeight(28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        painter.fillPath(rounded(QRectF(0, 0, 28, 28), 7),
            theme.isDark() ? QColor::fromRgbF(1, 1, 1, 0.06f) : QColor::fromRgbF(0, 0, 0, 0.05f));
        // A symbol of 15 in a badge of 28 leaves 6.5 on each side.
        Symbols::paint(painter, QRectF(6.5, 6.5, 15, 15), symbol_, theme.ink(InkLevel::label2));
        const QFont font = StridelogTypography::system(13, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(theme.ink(InkLevel::label));
        // The title starts 10 past the badge. The max keeps the width for the ellipsis from going
        // negative when the header is narrower than 38.
        painter.drawText(QPointF(38, (28 - metrics.height()) / 2 + metrics.ascent()),
            metrics.elidedText(title_, Qt::ElideRight, std::max(0, width() - 38)));
    }

private:
    QString symbol_;
    QString title_;
};

// A step's number on its circle.
class StepNumber final : public EnvironmentWidget {
public:
    explicit StepNumber(int number)
        : number_(number)
    {
        setObjectName(QStringLiteral("widgetsStepNumber"));
        setFixedSize(18, 18);
        // The row that holds the number has it in its own name, so it would otherwise be read
        // twice.
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewEnvironment& env = environment();
        const StagePalette palette = env.theme().palette();
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accentSoft);
        painter.drawEllipse(QRectF(0, 0, 18, 18));
        // The number is formatted for the environment's locale, so its digits can differ from the
        // plain ones in the row's spoken name.
        const QString text = NumberFormat::cached(env.locale, NumberFormatOptions::fractionDigits(0)).format(
            int64_t(number_));
        const QFont font = StridelogTypography::system(10.5, QFont::Bold);
        // The width comes from the same helper family that draws the figure below, so the number
        // is centred by its drawn width.
        const double w = StridelogTypography::figureWidth(text, font);
        const QFontMetricsF metrics(font);
        painter.setPen(palette.accentInk);
        StridelogTypography::drawFigure(painter, QPointF((18 - w) / 2, (18 - metrics.height()) / 2 + metrics.ascent()),
            text, font);
    }

private:
    int number_;
};

} // namespace

WidgetsStepsCard::WidgetsStepsCard(QString symbol, QString title, QStringList steps, QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
    , steps_(std::move(steps))
{
    setObjectName(QStringLiteral("widgetsStepsCard"));
    QBoxLayout* layout = contentLayout();
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(0);
    layout->addWidget(new StepsHeader(std::move(symbol), std::move(title)));
    layout->addSpacing(12);
    for (qsizetype i = 0; i < steps_.size(); ++i) {
        if (i > 0)
            layout->addSpacing(9);
        // Created without a parent: the row becomes a child of the card when it is added to the
        // layout at the end of this step, and is deleted with it.
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("widgetsStep"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // Aligned to the top, so the number stays beside the first line when the step wraps over
        // several.
        line->addWidget(new StepNumber(int(i) + 1), 0, Qt::AlignTop);
        auto* text = new TextBlock(stepText(steps_[i]), StridelogTypography::system(12.5), TextBlock::Ink::primary);
        text->setLineSpacing(3);
        text->setObjectName(QStringLiteral("widgetsStepText"));
        // A text block draws from its own top: the point above the first
        // line, which sets it level with the number, comes from a layout.
        auto* padded = new QVBoxLayout;
        padded->setContentsMargins(0, 1, 0, 0);
        padded->setSpacing(0);
        padded->addWidget(text);
        line->addLayout(padded, 1);
        // Number and text are read together, once.
        Accessibility::setHidden(text);
        Accessibility::setRole(row, QAccessible::StaticText);
        // Uses the text after the asterisks were taken out, so the first step is read as "1 Click
        // Edit twice", with no marks spoken.
        row->setAccessibleName(QString::number(i + 1) + QLatin1Char(' ') + text->text().text);
        layout->addWidget(row);
    }
    // The cards stand side by side at the same height. The stretch takes up the spare room in the
    // one with less text, which keeps its steps at the top.
    layout->addStretch(1);
}

WidgetsAddSteps::WidgetsAddSteps(const Localizer& localizer, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetsAddSteps"));
    auto* row = new QHBoxLayout(this);
    // Room above and below for a card's focus ring (the page's spacing
    // around the row gives it back).
    row->setContentsMargins(0, focusRoom, 0, focusRoom);
    row->setSpacing(20);
    // The two cards share the width evenly, whatever the length of their steps.
    auto* desktop = new WidgetsStepsCard(QStringLiteral("menubar.dock.rectangle"), localizer(widgetsAddDesktopTitle),
        { localizer(widgetsAddDesktopStep1), localizer(widgetsAddDesktopStep2), localizer(widgetsAddDesktopStep3),
            localizer(widgetsAddDesktopStep4) });
    auto* panel = new WidgetsStepsCard(QStringLiteral("menubar.rectangle"), localizer(widgetsAddNcTitle),
        { localizer(widgetsAddNcStep1), localizer(widgetsAddNcStep2), localizer(widgetsAddNcStep3),
            localizer(widgetsAddNcStep4) });
    // The page has no control, so each card is a stop of Tab: the keys
    // bring the steps below the fold into view (the page's scroll view
    // follows the focus), and a reader hears the card's title on it.
    for (auto [card, title] : { std::pair { desktop, localizer(widgetsAddDesktopTitle) },
             std::pair { panel, localizer(widgetsAddNcTitle) } }) {
        Accessibility::setRole(card, QAccessible::Grouping);
        card->setAccessibleName(title);
        // The card's own continuous corners of 12, grown with the ring.
        KeyboardNavigationFocus::attach(
            card, KeyboardNavigationFocus::continuousShape(12), KeyboardNavigationFocus::Host::nearestWithRoom);
        row->addWidget(card, 1);
    }
}

WidgetsRefreshNote::WidgetsRefreshNote(const Localizer& localizer, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetsRefreshNote"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 0, 0);
    row->setSpacing(8);
    // A local class, since the icon is needed just here. It is an EnvironmentWidget so that its
    // ink follows the theme, and it is hidden from readers because the text beside it carries the
    // message.
    class Clock final : public EnvironmentWidget {
    public:
        Clock()
        {
            setObjectName(QStringLiteral("widgetsRefreshClock"));
            setFixedSize(12, 14);
            Accessibility::setHidden(this);
        }
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            Symbols::paint(painter, QRectF(0, 1.5, 12, 12), QStringLiteral("clock"),
                environment().theme().ink(InkLevel::label2));
        }
    };
    // Kept at the top, next to the first line, when the note wraps.
    row->addWidget(new Clock, 0, Qt::AlignTop);
    auto* text = new TextBlock(StyledText::plain(localizer(widgetsRefreshNote)),
        StridelogTypography::system(11.5), TextBlock::Ink::secondary);
    text->setLineSpacing(2.3);
    row->addWidget(text, 1);
    // At most 720 wide, and the 2 before it besides.
    setMaximumWidth(2 + 720);
}

// --- WidgetsPage

WidgetsPage::WidgetsPage(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("widgetsPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    // The first build uses whatever environment is known at construction. If the window brings
    // another one later, the change handler below builds again.
    build();
}

void WidgetsPage::environmentChanged()
{
    // Called for each change of environment, but returns early when nothing that the content was
    // built from has changed.
    build();
    EnvironmentWidget::environmentChanged();
}

void WidgetsPage::build()
{
    const ViewEnvironment& env = environment();
    const Localizer localizer = env.localizer;
    // A key of what the built content depends on: the headline stands for the language, the locale
    // for the step numbers, the medium detail for the keyboard provider, and then the render mode.
    // A change of theme alone leaves the key as it is, so the widgets stay and just repaint, and
    // the scroll position is kept. A new input that is read while building has to be added here.
    const QString builtFor = localizer(widgetsStageHeadline) + QLatin1Char('|') + env.locale.identifier()
        + QLatin1Char('|') + WidgetPreviewSizes::detail(WidgetPreviewSize::medium, localizer, env.keyboardUI.get())
        + QLatin1Char('|') + QString::number(int(env.renderMode));
    // The check for the scroll view lets the very first build through.
    if (scroll_ && builtFor == builtFor_)
        return;
    builtFor_ = builtFor;
    // Deleting a widget also takes it out of the page's layout, so the scroll view added at the
    // end does not stand beside the old one.
    delete scroll_;
    delete content_;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("widgetsPageContent"));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* heading = new StageHeading(localizer(UIStrings::Window::sidebarWidgets), localizer(widgetsStageHeadline),
        localizer(widgetsStageSubline));
    auto* headingBox = new QVBoxLayout;
    headingBox->setContentsMargins(22, 14, 22, 0);
    headingBox->addWidget(heading);
    stack->addLayout(headingBox);
    stack->addSpacing(6);

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("widgetsPageColumn"));
    // The column is never wider than the gallery at full scale, so the headings and cards below
    // line up with the gallery's edges.
    column->setMaximumWidth(int(WidgetsPageMetrics::galleryWidth));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    gallery_ = new WidgetsGallery;
    columnLayout->addWidget(gallery_);
    auto* header = new TextBlock(StyledText::plain(localizer(widgetsAddHeader)),
        StridelogTypography::system(13, QFont::DemiBold), TextBlock::Ink::primary, 1);
    Accessibility::setRole(header, QAccessible::Heading);
    columnLayout->addSpacing(30);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(2, 0, 0, 0);
    headerRow->addWidget(header);
    columnLayout->addLayout(headerRow);
    // The row of cards has its own margin for the focus ring. Taking it off here keeps the visible
    // gap at 8: with a room of 4, a spacing of 4 and the margin of 4. The gap of 18 after the
    // cards works the same way, and focusRoom must not exceed the smaller of the two.
    columnLayout->addSpacing(8 - WidgetsAddSteps::focusRoom);
    columnLayout->addWidget(new WidgetsAddSteps(localizer));
    columnLayout->addSpacing(18 - WidgetsAddSteps::focusRoom);
    columnLayout->addWidget(new WidgetsRefreshNote(localizer));

    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(int(WidgetsPageMetrics::sidePadding), int(WidgetsPageMetrics::topPadding),
        int(WidgetsPageMetrics::sidePadding), int(WidgetsPageMetrics::bottomPadding));
    centred->addStretch(1);
    // The large factor gives the column nearly the whole width until it reaches its maximum.
    // Beyond that the two equal stretches share what is left, which centres it.
    centred->addWidget(column, 1000);
    centred->addStretch(1);
    stack->addLayout(centred);
    // Takes up the spare height in a tall window, so the content stays at the top and is not
    // spread out.
    stack->addStretch(1);

    content_ = content;
    scroll_ = new StageScroll(0, false, content, this);
    layout()->addWidget(scroll_);
}

// --- Render scenes

std::vector<RenderScene> WidgetsRenderScenes::all(const UIFixtures& fixtures)
{
    const Destination widgets = Destination::page(Destination::Page::widgets);
    // Each call makes a new page, so the scenes share no widget and no built state.
    const WindowRenderScenes::Page page = [](const Destination&) -> QWidget* { return new WidgetsPage; };
    const WindowRenderScenes::Wrap same = [](QWidget* window, const RenderContext&) { return window; };
    const WindowRenderScenes::Wrap pseudo = [](QWidget* window, const RenderContext&) -> QWidget* {
        return WindowRenderScenes::pseudoLocalised(window);
    };
    const SettingsPane first = SettingsPane::general;
    const QString id = QStringLiteral("window/widgets");
    // The same page in three settings: the usual window size, the smallest window, and the usual
    // size with pseudo-localised texts. The suffixes keep the three identifiers distinct.
    return {
        WindowRenderScenes::pageScene(id, widgets, first, fixtures, RenderCatalog::Sizes::window, same, page),
        WindowRenderScenes::pageScene(id + QStringLiteral("-narrow"), widgets, first, fixtures,
            RenderCatalog::Sizes::windowMinimum, same, page),
        WindowRenderScenes::pageScene(id + QStringLiteral("-pseudo"), widgets, first, fixtures,
            RenderCatalog::Sizes::window, pseudo, page),
    };
}

} // namespace stridelog
