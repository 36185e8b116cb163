#pragma once
// Single-line texts of a share card: runs of text in their own fonts and
// colours set one after another on a baseline, figures on equal digit
// advances where the design asks for tabular digits, shrunk down to a least
// factor to fit their width and then cut with an ellipsis. Main thread.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace stridelog::CardText {

struct Run {
    QString text;
    QFont font;
    QColor color;
    double letterSpacing = 0;
    bool tabular = false; // every digit on the widest digit's advance
};

// The runs' natural width.
double width(const std::vector<Run>& runs);
// The line height of a font (ascent, descent and leading) and its ascent.
double lineHeight(const QFont& font);
double ascent(const QFont& font);

enum class Align { leading, trailing, centre };

// Draws the runs on the baseline `baselineY` inside the horizontal span of
// `span`: at their natural size when they fit, else shrunk (about the
// baseline) down to `minimumScale`, and past that cut to the span with an
// ellipsis. Returns the width drawn; `box`, when given, receives the box the
// text takes (its drawn width, from the tallest run's ascent above the
// baseline to its descent below, at the scale drawn).
double draw(QPainter& painter, const QRectF& span, double baselineY, std::vector<Run> runs,
    double minimumScale = 1, Align align = Align::leading, QRectF* box = nullptr);

} // namespace stridelog::CardText
