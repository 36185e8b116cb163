#pragma once
// The today, week and lifetime share cards: ShareCard picks the card view by
// the model's type and draws it at full pixel size through one layout that
// stacks header, hero, comparison, ruler (story), chart, stats and footer in
// the card column. The renderer draws it into the PNG's bitmap; the share
// sheet's preview draws the same card scaled down. Main thread.
#include "StridelogCards/CardChart.h"
#include "StridelogCards/CardLayout.h"
#include "StridelogCards/CardPalette.h"
#include "StridelogCards/CardParts.h"
#include "StridelogCards/ShareCardContent.h"
#include "StridelogFeatures/Share/ShareCardModel.h"

#include <QRectF>
#include <QSize>

#include <vector>

class QPainter;

namespace stridelog {

// The layout of one card's content in one appearance.
struct ShareCardLayout {
    ShareCardContent content;
    CardAppearance appearance;

    // The column's children, top to bottom.
    enum class Part { header, hero, comparison, ruler, chart, stats, footer };
    struct Frame {
        Part part;
        QRectF rect;
    };

    CardMetrics metrics() const { return CardMetrics::make(content.format, content.type); }
    // Where each part goes on the card (card pixels, origin top left).
    std::vector<Frame> frames() const;
    // The stats keyed by kind: each kind at most once, in order.
    std::vector<ShareCardContent::Stat> stats() const;
    // Draws the whole card into the rectangle (0, 0, width, height).
    void paint(QPainter& painter) const;
};

// Which view a model draws as: the today view also draws any challenge or
// badge model that reaches here (with the larger hero size).
enum class ShareCardView { today, week, lifetime };

struct ShareCard {
    ShareCardModel model;
    ShareCardContext context;
    CardAppearance appearance;

    ShareCardView view() const;
    QSize size() const { return pixelSize(model.format); }
    ShareCardLayout layout() const { return ShareCardLayout { ShareCardContent(model, context), appearance }; }
    // Draws the card at full size with its top left at the origin.
    void paint(QPainter& painter) const { layout().paint(painter); }
};

} // namespace stridelog
