/*
 * Gives a single child the width innerWidth() allows and centres it in the space inside the
 * margins. The size queries and setGeometry share the same split: a child whose height follows its
 * width is asked for that height, while another child reports its own hint and is stretched to the
 * full height when placed.
 */
#include "StridelogUI/PageKit/CentredColumnLayout.h"

#include <algorithm>

namespace stridelog {

CentredColumnLayout::CentredColumnLayout(QWidget* parent, double maxWidth, QMargins margins)
    : CentredColumnLayout(parent, [maxWidth] { return maxWidth; }, margins)
{
}

CentredColumnLayout::CentredColumnLayout(QWidget* parent, std::function<double()> maxWidth, QMargins margins)
    : QLayout(parent)
    , maxWidth_(std::move(maxWidth))
{
    setContentsMargins(margins);
}

CentredColumnLayout::~CentredColumnLayout()
{
    delete item_;
}

void CentredColumnLayout::addItem(QLayoutItem* item)
{
    // The layout owns its item, so a second child replaces the first and the old item is deleted.
    delete item_;
    item_ = item;
}

QLayoutItem* CentredColumnLayout::takeAt(int index)
{
    if (index != 0)
        return nullptr;
    QLayoutItem* item = item_;
    // Ownership passes to the caller; clearing the pointer keeps the destructor from deleting the
    // item as well.
    item_ = nullptr;
    return item;
}

int CentredColumnLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // With a width of 700, side margins of 20 and a bound of 600, 660 is available and the child
    // is measured at 600.
    const int inner = innerWidth(width - m.left() - m.right());
    const int h = item_ ? (item_->hasHeightForWidth() ? item_->heightForWidth(inner) : item_->sizeHint().height()) : 0;
    return m.top() + h + m.bottom();
}

QSize CentredColumnLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = int(maxWidth_()) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize CentredColumnLayout::minimumSize() const
{
    // A child whose height does not follow its width keeps its own minimum
    // (a scroll view then scrolls instead of squeezing it).
    const QMargins m = contentsMargins();
    const int h = item_ && !item_->hasHeightForWidth() ? item_->minimumSize().height() : 0;
    return QSize(m.left() + m.right(), m.top() + h + m.bottom());
}

void CentredColumnLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (!item_)
        return;
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int w = innerWidth(area.width());
    const int h = item_->hasHeightForWidth() ? item_->heightForWidth(w) : area.height();
    // An area starting at 20 and 660 wide puts a 600 wide child at 20 + 30 = 50. The height is
    // kept from going negative.
    item_->setGeometry(QRect(area.left() + (area.width() - w) / 2, area.top(), w, std::max(h, 0)));
}

int CentredColumnLayout::innerWidth(int available) const
{
    // The bound loses its fraction (480.7 becomes 480), and margins wider than the space offered
    // give 0, not a negative width.
    return std::max(0, std::min(int(maxWidth_()), available));
}

} // namespace stridelog
