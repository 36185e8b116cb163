#pragma once
// The column a today, week or lifetime card is stacked in: the header at the
// top, a block of air above the hero, the stats and footer sunk to the
// bottom, and the chart the one part that gives way (down to half its
// height) once the air has shrunk to half. Pure geometry; any thread.
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace stridelog {

// How the column treats one child.
struct CardSlot {
    enum class Kind { chart, fixed, afterAir, bottom };

    Kind kind = Kind::fixed;
    double top = 0; // chart only: its gap, which never shrinks
    double height = 0; // chart only: its reserved height

    static CardSlot chart(double top, double height) { return { Kind::chart, top, height }; }
    static CardSlot fixed() { return {}; }
    static CardSlot afterAir() { return { Kind::afterAir, 0, 0 }; }
    static CardSlot bottom() { return { Kind::bottom, 0, 0 }; }

    bool operator==(const CardSlot&) const = default;
};

struct CardColumn {
    double air = 0; // wanted between the header and the hero

    struct Child {
        CardSlot slot;
        double height = 0; // measured at the column's width; ignored for a chart
    };
    struct Placement {
        double airInUse = 0;
        double leftover = 0; // after the chart gave way; spare height when positive
        std::vector<QRectF> frames; // one per child, in order
        std::vector<double> shrink; // how much each child gave way (charts only)
    };

    // The column takes the size proposed; an open dimension counts as 10.
    static QSizeF size(std::optional<double> width, std::optional<double> height);
    Placement place(const std::vector<Child>& children, const QRectF& bounds) const;
};

// Every size and gap of a card, by format (and the hero size by card type).
struct CardMetrics {
    double width = 1080;
    double height = 1080;
    double topPadding = 0;
    double sidePadding = 0;
    double bottomPadding = 0;
    double heroSize = 0;
    double air = 0;
    double comparisonSize = 0;
    double comparisonTop = 30;
    double rulerTop = 56;
    double chartHeight = 0;
    double chartTop = 0;
    double statsTop = 0;
    double footerTop = 0;
    bool isStory = false;

    static CardMetrics make(ShareCardFormat format, const ShareCardType& type);
    // The card frame less its paddings.
    QRectF column() const;

    bool operator==(const CardMetrics&) const = default;
};

} // namespace stridelog
