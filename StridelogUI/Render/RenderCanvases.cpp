/*
 * Provides the frames that scenes are drawn in: a sheet of given width, a padded popover and a
 * window with title bar and toolbar, plus a settings store with fixed values. The three frames
 * mark themselves as stage surfaces, fill their background and then paint the card shadows. Sheet
 * and popover derive their height from their content through one shared helper, unless the sheet
 * was given a height. The window takes the size it is given and lays its content out below the
 * bar.
 */
#include "StridelogUI/Render/RenderCanvases.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace stridelog {

namespace {

// Missing content counts as height 0, which lets the canvases be built empty.
int heightOf(const QWidget* content, int width)
{
    return content ? preferredHeight(*content, width) : 0;
}

} // namespace

// --- SheetCanvas

SheetCanvas::SheetCanvas(double width, std::optional<double> height, QWidget* content, QWidget* parent)
    : EnvironmentWidget(parent)
    , width_(width)
    , height_(height)
    , content_(content)
{
    setObjectName(QStringLiteral("sheetCanvas"));
    StageSurface::markAsSurface(this);
    // The content becomes a child without a layout, so resizeEvent has to place it.
    if (content_)
        content_->setParent(this);
    QSizePolicy policy(QSizePolicy::Fixed, height_ ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    // Height depends on width only when no height was given; with one, both directions are fixed.
    policy.setHeightForWidth(!height_);
    setSizePolicy(policy);
}

QColor SheetCanvas::background(ColorScheme scheme)
{
    return surfaceColor(ThemeSurface::window, scheme);
}

int SheetCanvas::contentHeight() const
{
    // A given height wins over the content's. Fractions are dropped, so 600.5 would become 600.
    return height_ ? int(*height_) : heightOf(content_, int(width_));
}

int SheetCanvas::heightForWidth(int) const
{
    // The offered width is ignored because the canvas measures its content at its own width_.
    return contentHeight();
}

QSize SheetCanvas::sizeHint() const
{
    return QSize(int(width_), contentHeight());
}

void SheetCanvas::resizeEvent(QResizeEvent* event)
{
    if (content_) {
        // Exactly the canvas width; the content's own height, or the given one.
        const int w = int(width_);
        content_->setGeometry(0, 0, w, height_ ? int(*height_) : heightOf(content_, w));
    }
    EnvironmentWidget::resizeEvent(event);
}

void SheetCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background(environment().colorScheme));
    // Shadows go over the background but under the cards, since Qt paints a parent before its
    // children. Filling afterwards would erase them.
    StageSurface::paintCardShadows(this, painter);
}

// --- PopoverCanvas

PopoverCanvas::PopoverCanvas(QWidget* content, QWidget* parent)
    : EnvironmentWidget(parent)
    , content_(content)
{
    StageSurface::markAsSurface(this);
    auto* layout = new QVBoxLayout(this);
    const int p = int(padding);
    layout->setContentsMargins(p, p, p, p);
    layout->setSpacing(0);
    if (content_)
        layout->addWidget(content_, 0, Qt::AlignTop | Qt::AlignLeft);
    // The policy lets layouts ask for the height belonging to the width, which the next line pins
    // to one value.
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    setFixedWidth(int(width));
}

QColor PopoverCanvas::background(ColorScheme scheme)
{
    return surfaceColor(ThemeSurface::popover, scheme);
}

int PopoverCanvas::heightForWidth(int) const
{
    // The content is measured at the width left between the paddings, then the top and bottom
    // padding are added back. The layout margins in the constructor must use the same padding.
    return heightOf(content_, int(width - 2 * padding)) + int(2 * padding);
}

QSize PopoverCanvas::sizeHint() const
{
    return QSize(int(width), heightForWidth(int(width)));
}

void PopoverCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background(environment().colorScheme));
    StageSurface::paintCardShadows(this, painter);
}

// --- WindowChrome

namespace {

constexpr double kButtonSide = 12;
constexpr double kButtonGap = 8;
constexpr double kBarInset = 10;

// Paints the circles and the title, with geometry and text read from the window frame at paint
// time. The frame creates it from its own constructor, so this constructor may only store the
// pointer. The frame is also its parent, so the pointer stays valid for the bar's life.
class TitleBar final : public EnvironmentWidget {
public:
    TitleBar(const WindowChrome* chrome, QWidget* parent)
        : EnvironmentWidget(parent)
        , chrome_(chrome)
    {
        setFixedHeight(int(WindowChrome::titleBarHeight));
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const StridelogTheme theme = environment().theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), SheetCanvas::background(theme.scheme()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.ink(InkLevel::label3));
        for (const QPointF& centre : chrome_->windowButtonCentres())
            painter.drawEllipse(centre, kButtonSide / 2, kButtonSide / 2);
        // Limited to one line and drawn on the bar itself, so a toolbar, being a child widget,
        // appears on top of a long title.
        orv::ORVTextBlock(chrome_->title(), StridelogTypography::headline(), theme.ink(InkLevel::label2),
            Qt::AlignHCenter, 1)
            .paint(painter, chrome_->titleRect());
    }

private:
    const WindowChrome* chrome_;
};

class Divider final : public EnvironmentWidget {
public:
    explicit Divider(QWidget* parent = nullptr)
        : EnvironmentWidget(parent)
    {
        setFixedHeight(1);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const StridelogTheme theme = environment().theme();
        // The window colour goes down first, so a separator colour with transparency blends with
        // it and not with whatever lies behind.
        painter.fillRect(rect(), SheetCanvas::background(theme.scheme()));
        painter.fillRect(rect(), theme.control(ControlToken::separator));
    }
};

} // namespace

WindowChrome::WindowChrome(QString title, QWidget* toolbar, QWidget* content, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , content_(content)
{
    StageSurface::markAsSurface(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleBar_ = new TitleBar(this, this);
    auto* bar = new QHBoxLayout(titleBar_);
    bar->setContentsMargins(int(kBarInset), 0, int(kBarInset), 0);
    bar->setSpacing(int(kButtonGap));
    // The circles, then a flexible space with the row's gap on both sides: a
    // box layout puts no spacing beside a spacer item, so the fixed space
    // carries both gaps and a wide toolbar still stops 16 short of the
    // circles.
    bar->addSpacing(int(3 * kButtonSide + 2 * kButtonGap + 2 * kButtonGap));
    // The fixed space is 3 * 12 + 2 * 8 + 2 * 8 = 68, so after the inset of 10 the toolbar starts
    // at 78 or further right, while the last circle ends at 62.
    bar->addStretch(1);
    if (toolbar)
        bar->addWidget(toolbar, 0, Qt::AlignVCenter);
    layout->addWidget(titleBar_);
    layout->addWidget(new Divider);
    if (content_) {
        // The frame takes the rest of the window; content that grows fills
        // it, other content sits at its top-leading corner.
        const QSizePolicy policy = content_->sizePolicy();
        // An empty alignment makes the layout fill the cell. Each direction is tested separately:
        // a Preferred policy has no expand flag, so such content is aligned and not stretched that
        // way.
        Qt::Alignment alignment;
        if (!(policy.horizontalPolicy() & QSizePolicy::ExpandFlag))
            alignment |= Qt::AlignLeft;
        if (!(policy.verticalPolicy() & QSizePolicy::ExpandFlag))
            alignment |= Qt::AlignTop;
        layout->addWidget(content_, 1, alignment);
    } else {
        // Without content the stretch takes the rest of the height, which keeps the bar and the
        // divider at the top.
        layout->addStretch(1);
    }
}

std::array<QPointF, 3> WindowChrome::windowButtonCentres() const
{
    const double y = titleBarHeight / 2;
    std::array<QPointF, 3> centres;
    // Centres are 20 apart, starting at 10 + 6: x is 16, 36 and 56. The spacing reserved in the
    // constructor relies on the same constants.
    for (int i = 0; i < 3; ++i)
        centres[std::size_t(i)] = QPointF(kBarInset + kButtonSide / 2 + i * (kButtonSide + kButtonGap), y);
    return centres;
}

QRectF WindowChrome::titleRect() const
{
    // Spans the full window width, so the title is centred in the window and not in the space
    // beside the toolbar. The bar uses this rectangle in its own coordinates, which works because
    // it sits at the frame's origin with no margins.
    const double h = orv::ORVTextBlock(title_, StridelogTypography::headline(), Qt::black).height(width());
    return QRectF(0, (titleBarHeight - h) / 2, width(), h);
}

void WindowChrome::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SheetCanvas::background(environment().colorScheme));
    StageSurface::paintCardShadows(this, painter);
}

// --- FixedSettingsStore

std::optional<SettingsValue> FixedSettingsStore::storedValue(const QString& key) const
{
    // An unknown key gives no value at all, so callers can tell it from a key that is stored.
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace stridelog
