#pragma once
// Small layout helpers shared by the module's containers.
#include <QBoxLayout>
#include <QLayout>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace stridelog {

// The height `widget` wants at `width`: its height for that width, or its
// layout's, or its size hint; kept within its minimum and maximum height (a
// widget without any hint gets its minimum).
inline int preferredHeight(const QWidget& widget, int width)
{
    int height = -1;
    if (widget.hasHeightForWidth())
        height = widget.heightForWidth(width);
    else if (const QLayout* layout = widget.layout(); layout && layout->hasHeightForWidth())
        height = layout->totalHeightForWidth(width);
    else
        height = widget.sizeHint().height();
    return std::clamp(height, widget.minimumHeight(), std::max(widget.minimumHeight(), widget.maximumHeight()));
}

// A size policy whose height follows the width (wrapping text and what holds
// it).
inline QSizePolicy heightForWidthPolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHeightForWidth(true);
    return policy;
}

// A vertical stack of `owner`'s children without margins.
inline QVBoxLayout* stackLayout(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A flexible space of at least `minimum` points in `layout`, a stack whose
// spacing falls on both sides of the space: the least gap between the
// neighbours is spacing + minimum + spacing. A box layout puts no spacing
// next to a spacer item (only one spacing between the items on either side
// of it), so the space carries the stack's other spacing itself. Call it
// after the stack's spacing is set.
inline void addFlexibleSpace(QBoxLayout* layout, int minimum = 0, int stretch = 1)
{
    const int length = std::max(0, minimum) + std::max(0, layout->spacing());
    const bool across = layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
    // It grows but never shrinks below that length: squeezed, the row's
    // texts give way, not the gap.
    auto* space = across ? new QSpacerItem(length, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum)
                         : new QSpacerItem(0, length, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    layout->addItem(space);
    layout->setStretch(layout->count() - 1, stretch);
}

// A view placed in a stack may reach `length` points into the space after it
// (a negative padding below it): the stack starts the next element that much
// before the view's bottom edge. The view keeps its whole height, so nothing
// of it is cut; the stack that places it keeps it above what follows, so it
// paints and takes clicks over the shared strip. Stacks that do not honour
// the mark place the view as if it had none.
inline constexpr const char* reachBelowProperty = "stridelogReachBelow";

inline void setReachBelow(QWidget& view, int length) { view.setProperty(reachBelowProperty, length); }

inline int reachBelow(const QWidget& view)
{
    const QVariant value = view.property(reachBelowProperty);
    return value.isValid() ? std::max(0, value.toInt()) : 0;
}

} // namespace stridelog
