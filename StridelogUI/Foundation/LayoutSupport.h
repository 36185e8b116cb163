#pragma once
// Small layout helpers shared by the module's containers.
#include <QBoxLayout>
#include <QLayout>
#include <QSizePolicy>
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

} // namespace stridelog
