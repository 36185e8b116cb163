#pragma once
// The two drawn parts of a share card: the bar chart of hours, weekdays or
// months under the hero figure, and the cards' own landmark ruler on story
// cards (the main window's ruler is another). Each works out its shapes as
// plain geometry first (tested on its own) and then paints them. Main thread.
#include "StridelogCards/CardPalette.h"
#include "StridelogCards/ShareCardContent.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace stridelog {

struct CardChart {
    ShareCardContent::Chart chart;
    CardPalette palette;
    double labelHeight = 40; // reserved under the baseline for the labels

    struct Shape {
        QRectF rect;
        double radius = 0;
        bool isStub = false; // a day still to come: a 3-point stub in the line colour
        bool operator==(const Shape&) const = default;
    };
    struct Label {
        QPointF centre;
        QString text;
        bool isHighlighted = false;
        bool operator==(const Label&) const = default;
    };
    struct Geometry {
        QRectF baseline; // the 2-point rule
        std::vector<Shape> bars; // only bars that draw a shape, in bar order
        std::vector<Label> labels; // non-empty labels, in bar order
    };

    // The shapes of `chart` in a canvas of `size` (origin at its top left).
    static Geometry layout(const ShareCardContent::Chart& chart, double labelHeight, const QSizeF& size);
    void paint(QPainter& painter, const QRectF& rect) const;
};

// The cards' own ruler, apart from the main window's of the same name.
namespace cards {

struct LandmarkRuler {
    ShareCardContent::Ruler ruler;
    CardPalette palette;
    double overhang = 24; // how far texts and marker may reach beyond the slot

    static constexpr double height = 120;

    struct Tick {
        double x = 0;
        double bottom = 0; // from y 70 to 90 (every fifth) or 80
        bool operator==(const Tick&) const = default;
    };
    struct Geometry {
        QRectF track;
        std::optional<QRectF> progress;
        std::vector<Tick> ticks;
        QRectF marker; // the circle's square
        QPointF from; // leading edge, vertical centre
        QPointF to; // trailing edge, vertical centre
        QPointF toGo; // trailing edge, vertical centre
    };

    // The shapes for a track `trackWidth` wide starting at x 0.
    static Geometry layout(double fraction, double trackWidth);
    // Paints into the ruler's slot `rect` (the track spans it exactly).
    void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace cards

} // namespace stridelog
