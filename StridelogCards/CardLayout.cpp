/*
 * Computes where the parts of a share card go: the metrics give a format's sizes and the padded
 * column, and the column stacks measured children inside such bounds from the top down, sharing
 * out spare or lacking height.
 */
#include "StridelogCards/CardLayout.h"

#include <algorithm>

namespace stridelog {

QSizeF CardColumn::size(std::optional<double> width, std::optional<double> height)
{
    return { width.value_or(10), height.value_or(10) };
}

// Height is settled before any frame is placed: first the air, then the charts, then the
// positions. Each afterAir child adds the whole air and each bottom child the whole leftover, so
// the total fits the bounds with one of each.
CardColumn::Placement CardColumn::place(const std::vector<Child>& children, const QRectF& bounds) const
{
    Placement placement;
    std::vector<double> heights;
    heights.reserve(children.size());
    double sum = 0;
    for (const Child& child : children) {
        const double h = child.slot.kind == CardSlot::Kind::chart ? child.slot.top + child.slot.height : child.height;
        heights.push_back(h);
        sum += h;
    }
    // With air 220, a free height of 300 uses 220 and leaves 80, 150 uses 150 and leaves 0, and 60
    // uses 110 and leaves -50 for the charts to absorb.
    const double free = bounds.height() - sum;
    if (free >= air)
        placement.airInUse = air;
    else
        placement.airInUse = free <= air / 2 ? air / 2 : free;
    double leftover = free - placement.airInUse;

    placement.shrink.assign(children.size(), 0);
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].slot.kind != CardSlot::Kind::chart || leftover >= 0)
            continue;
        // Earlier charts give way first, each by at most half its height without the gap. If
        // leftover is still negative afterwards, the frames run past the bottom of the bounds.
        const double shrink = std::min(children[i].slot.height / 2, -leftover);
        placement.shrink[i] = shrink;
        leftover += shrink;
    }
    placement.leftover = leftover;

    double y = bounds.top();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].slot.kind == CardSlot::Kind::afterAir)
            y += placement.airInUse;
        else if (children[i].slot.kind == CardSlot::Kind::bottom && leftover > 0)
            y += leftover;
        const double h = heights[i] - placement.shrink[i];
        placement.frames.emplace_back(bounds.left(), y, bounds.width(), h);
        y += h;
    }
    return placement;
}

// Width, comparisonTop and rulerTop keep their defaults in both branches; any format other than
// story gets the square card.
CardMetrics CardMetrics::make(ShareCardFormat format, const ShareCardType& type)
{
    const bool today = type.kind() == ShareCardType::Case::today;
    CardMetrics m;
    if (format == ShareCardFormat::story) {
        m.height = 1920;
        m.topPadding = 130;
        m.sidePadding = 96;
        m.bottomPadding = 110;
        m.heroSize = today ? 206 : 290;
        m.air = 220;
        m.comparisonSize = 54;
        m.chartHeight = 280;
        m.chartTop = 120;
        m.statsTop = 56;
        m.footerTop = 70;
        m.isStory = true;
    } else {
        m.height = 1080;
        m.topPadding = 88;
        m.sidePadding = 88;
        m.bottomPadding = 80;
        m.heroSize = today ? 196 : 250;
        m.air = 70;
        m.comparisonSize = 46;
        m.chartHeight = 190;
        m.chartTop = 44;
        m.statsTop = 40;
        m.footerTop = 44;
    }
    return m;
}

// A story card's column is 888 by 1680, a square card's 904 by 912.
QRectF CardMetrics::column() const
{
    return QRectF(sidePadding, topPadding, width - 2 * sidePadding, height - topPadding - bottomPadding);
}

} // namespace stridelog
