/*
 * Draws a small on/off switch and arranges widgets in wrapping rows. The switch leaves clicks,
 * keys and its checked state to QAbstractButton and paints from that state. The layout's
 * arithmetic sits in static functions on plain sizes: rows() breaks the lines, and sizeThatFits()
 * and placements() both build on it, so the height promised for a width matches the rows later
 * placed in it.
 */
#include "ORVCoreKitUI/ORVStageControls.h"

#include <QPainter>

#include <limits>

namespace orv {

ORVStageSwitch::ORVStageSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // Reached with the Tab key; a click toggles it without taking the focus.
    setFocusPolicy(Qt::TabFocus);
}

void ORVStageSwitch::paintEvent(QPaintEvent*)
{
    const ORVTheme theme = ORVKitEnvironment::theme(this);
    const ORVColorScheme scheme = ORVKitEnvironment::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = track.height() / 2;
    QColor fill = isChecked() ? theme.colors.accent.resolve(scheme) : theme.colors.border.resolve(scheme);
    // Strengthens a translucent border colour for the off state: alpha 0.2 becomes 0.5, and 0.4 or
    // more becomes opaque.
    if (!isChecked())
        fill.setAlphaF(std::min(1.0f, fill.alphaF() * 2.5f));
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, r, r);
    // At the hinted 26 by 15 the track is 25 by 14 and the knob 12, its left edge at 1.5 when off
    // and 12.5 when on.
    const double knob = track.height() - 2;
    const double x = isChecked() ? track.right() - 1 - knob : track.left() + 1;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}

ORVFlowLayout::ORVFlowLayout(double spacing, Alignment alignment, QWidget* parent)
    : QLayout(parent)
    , spacing_(spacing)
    , alignment_(alignment)
{
    // The size and placement methods read no margins, so rows fill the whole rectangle.
    setContentsMargins(0, 0, 0, 0);
}

ORVFlowLayout::~ORVFlowLayout()
{
    // Deletes the layout items, which the layout owns; widgets belong to their parent.
    qDeleteAll(items_);
}

QList<ORVFlowLayout::Row> ORVFlowLayout::rows(const QList<QSizeF>& sizes, double spacing, double maxWidth)
{
    QList<Row> result;
    Row current;
    for (int i = 0; i < sizes.size(); ++i) {
        const double w = sizes[i].width();
        const double h = sizes[i].height();
        double gap = 0;
        if (current.indices.isEmpty()) {
            gap = 0;
        } else if (current.width + spacing + w > maxWidth) {
            result.append(current);
            current = Row {};
            gap = 0;
        } else {
            gap = spacing;
        }
        current.height = std::max(current.height, h);
        current.indices.append(i);
        current.width += w + gap;
    }
    if (!current.indices.isEmpty())
        result.append(current);
    return result;
}

QSizeF ORVFlowLayout::sizeThatFits(const QList<QSizeF>& sizes, double spacing, std::optional<double> width)
{
    // Without a proposed width nothing wraps, so the ideal size is a single row.
    const QList<Row> laid = rows(sizes, spacing, width.value_or(std::numeric_limits<double>::infinity()));
    double height = 0;
    double widest = 0;
    for (const Row& row : laid) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    if (!laid.isEmpty())
        height += spacing * double(laid.size() - 1);
    return QSizeF(width.value_or(laid.isEmpty() ? 0 : widest), height);
}

QList<QRectF> ORVFlowLayout::placements(const QList<QSizeF>& sizes, double spacing, Alignment alignment, const QRectF& bounds)
{
    QList<QRectF> placed(sizes.size());
    double y = bounds.top();
    for (const Row& row : rows(sizes, spacing, bounds.width())) {
        double x = alignment == Alignment::leading ? bounds.left() : bounds.left() + (bounds.width() - row.width) / 2;
        for (const int index : row.indices) {
            const QSizeF size = sizes[index];
            // Items shorter than their row are centred in its height.
            placed[index] = QRectF(QPointF(x, y + (row.height - size.height()) / 2), size);
            x += size.width() + spacing;
        }
        y += row.height + spacing;
    }
    return placed;
}

void ORVFlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* ORVFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    // Ownership passes to the caller.
    return items_.takeAt(index);
}

QList<QSizeF> ORVFlowLayout::idealSizes() const
{
    QList<QSizeF> sizes;
    for (QLayoutItem* item : items_)
        sizes.append(QSizeF(item->sizeHint()));
    return sizes;
}

QSize ORVFlowLayout::sizeHint() const
{
    return sizeThatFits(idealSizes(), spacing_, std::nullopt).toSize();
}

QSize ORVFlowLayout::minimumSize() const
{
    QSize widest;
    for (QLayoutItem* item : items_)
        widest = widest.expandedTo(item->minimumSize());
    return widest;
}

int ORVFlowLayout::heightForWidth(int width) const
{
    // Rounded up so a fractional height is not cut off.
    return int(std::ceil(sizeThatFits(idealSizes(), spacing_, double(width)).height()));
}

void ORVFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Placements follow the order of items_, so one index serves both lists.
    const QList<QRectF> placed = placements(idealSizes(), spacing_, alignment_, QRectF(rect));
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(placed[i].toRect());
}

} // namespace orv
