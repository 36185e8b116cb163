/*
 * Draws toolbar buttons by hand, and the capsule tray that groups them. A button gathers whether
 * it is enabled, hovered and down into a State at each paint, and the style functions turn that
 * into ink and fill, so a change of state needs just a repaint. The frame's size and the painted
 * label both start from labelSize(), which keeps them in step. GlassGroup sets the given widgets
 * in a row and paints the tray beneath them.
 */
#include "StridelogUI/Toolbar/ToolbarParts.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Render/RenderMode.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

constexpr double symbolSide = 14; // a 12-point symbol

QFont toolbarTitleFont()
{
    return StridelogTypography::system(12.5, QFont::Medium);
}

} // namespace

InkLevel ToolbarButtonStyle::inkLevel(const State& state)
{
    // Tested first because highlighted() is false for a disabled button too, which would otherwise
    // get the resting ink.
    if (!state.enabled)
        return InkLevel::label3;
    return state.highlighted() ? InkLevel::label : InkLevel::label2;
}

std::optional<QColor> ToolbarButtonStyle::fill(const State& state, const QColor& stage)
{
    if (!state.highlighted())
        return std::nullopt;
    QColor color = stage;
    // Scales the stage colour's own alpha instead of replacing it: at alpha 0.5 a press gives 0.4
    // and a hover 0.225. Pressed wins when both hold.
    color.setAlphaF(float(color.alphaF() * (state.pressed ? pressedFill : hoveredFill)));
    return color;
}

QSizeF ToolbarButtonStyle::size(QSizeF labelSize)
{
    // A label 8 wide gives 28, raised to 30; one 40 wide gives 60. Height gets no padding, so a
    // label taller than the minimum fills the frame.
    return QSizeF(std::max(minimumWidth, labelSize.width() + 2 * padding), std::max(minimumHeight, labelSize.height()));
}

ToolbarButton::ToolbarButton(QString title, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , title_(std::move(title))
{
    setObjectName(QStringLiteral("toolbarButton"));
    // The toolkit's text reads "&" as a shortcut mark; doubled it is the
    // character, so the spoken name is the title as given.
    setText(QString(title_).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Asks for the HoverEnter and HoverLeave events that event() turns into hovered_.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Drawn by hand, so it draws its own ring around its capsule when Tab
    // brings the keys to it (it takes them by Tab only).
    DrawnFocusContainer::attach(this, FocusShape::capsule, false);
    // An empty function stays unconnected, since calling it on a click would throw.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

ToolbarButton::ToolbarButton(Symbol symbol, std::function<void()> action, QWidget* parent)
    : ToolbarButton(QString(), std::move(action), parent)
{
    setObjectName(QStringLiteral("toolbarButton"));
    // Set after the delegated constructor has left the title empty; from here on labelSize() and
    // paintEvent() take their symbol branch.
    symbol_ = std::move(symbol.name);
}

ToolbarButtonStyle::State ToolbarButton::state() const
{
    return { isEnabled(), hovered_, isDown() };
}

QSizeF ToolbarButton::labelSize() const
{
    // The height is fixed and the width follows the symbol's proportions: a ratio of 1.5 gives 21
    // × 14.
    if (symbol_)
        return QSizeF(symbolSide * Symbols::aspectRatio(*symbol_), symbolSide);
    const QFontMetricsF metrics(toolbarTitleFont());
    return QSizeF(metrics.horizontalAdvance(title_), metrics.height());
}

void ToolbarButton::setLabelPadding(double points)
{
    if (points == labelPadding_)
        return;
    labelPadding_ = points;
    // The size policy is fixed, so the layout has to hear that sizeHint() changed; a repaint alone
    // would keep the old frame.
    updateGeometry();
    update();
}

QSize ToolbarButton::sizeHint() const
{
    const QSizeF label = labelSize();
    // Negative padding may outweigh the label: 14 wide with -8 a side comes to -2, held at 0, and
    // the style's minimum width then applies.
    const QSizeF padded(std::max(0.0, label.width() + 2 * labelPadding_), label.height());
    const QSizeF size = ToolbarButtonStyle::size(padded);
    // Rounded up so that a fractional text width is not cut.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

bool ToolbarButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        hovered_ = true;
        update();
        break;
    case QEvent::HoverLeave:
        hovered_ = false;
        update();
        break;
    default:
        if (event->type() == ViewEnvironment::changeEventType())
            update();
        break;
    }
    // The base class still gets each event, hover included; the switch just adds to its handling.
    return QAbstractButton::event(event);
}

bool ToolbarButton::hitButton(const QPoint& position) const
{
    // Tests the pixel's centre, which keeps both ends alike: in a width of 30, pixels 0 and 29
    // become 0.5 and 29.5.
    return orv::ORVDrawing::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewEnvironment& environment = ViewEnvironment::of(this);
    const ToolbarButtonStyle::State s = state();
    const QRectF area(rect());
    if (const std::optional<QColor> fill
        = ToolbarButtonStyle::fill(s, environment.kitTheme.colors.stage.resolve(environment.kitScheme()))) {
        painter.fillPath(orv::ORVDrawing::capsule(area), *fill);
    }
    const QColor ink = environment.theme().ink(ToolbarButtonStyle::inkLevel(s));
    const QSizeF label = labelSize();
    // Centred from the unpadded label: 40 × 16 in a 60 × 28 frame starts at (10, 6).
    const QRectF box(area.center() - QPointF(label.width() / 2, label.height() / 2), label);
    if (symbol_) {
        Symbols::paint(painter, box, *symbol_, ink);
        return;
    }
    painter.setFont(toolbarTitleFont());
    painter.setPen(ink);
    painter.drawText(box.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

ToolbarIconButton::ToolbarIconButton(QString symbol, const QString& label, std::function<void()> action, QWidget* parent)
    : ToolbarButton(Symbol { std::move(symbol) }, std::move(action), parent)
{
    setObjectName(QStringLiteral("toolbarIconButton"));
    setToolTip(label);
    setAccessibleName(label);
}

void GlassTray::paint(QPainter& painter, const QRectF& rect, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::capsule(rect), ControlFace::primary(theme, 0.06));
    // Half the shorter side as radius makes the edge follow the capsule: 100 × 34 gives 17.
    orv::ORVDrawing::strokeInside(painter, rect, std::min(rect.width(), rect.height()) / 2,
        ControlFace::primary(theme, 0.08), 0.5);
    painter.restore();
}

GlassGroup::GlassGroup(std::vector<QWidget*> content, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("glassGroup"));
    auto* row = new QHBoxLayout(this);
    const int pad = int(GlassTray::padding);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(spacing);
    // Ties the group to the row's size hint, so it resizes when a button's hint changes and a
    // parent layout cannot stretch it.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* widget : content)
        row->addWidget(widget, 0, Qt::AlignVCenter);
}

void GlassGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GlassTray::paint(painter, QRectF(rect()), environment().theme());
}

} // namespace stridelog
