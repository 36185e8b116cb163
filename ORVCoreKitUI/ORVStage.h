#pragma once
// The stage: the look of full-window pages. A tinted backdrop with a fine dot
// grid and a soft shade, a heading (a small upper-case eyebrow between two
// short rules, a large headline with emphasised words, an explanatory
// subline) and cards that stand off the backdrop with a fill, a soft double
// shadow and a hairline edge. These are painters: functions of the theme, the
// appearance and a rectangle; the views that place them live with their
// pages. Main thread.
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "ORVCoreKitUI/ORVTheme.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace orv {

namespace ORVStageBackground {
// Dots of radius 1.1 at x, y = 9, 27, 45, ... strictly inside the size, as one
// path (filled once).
QPainterPath dotGrid(QSizeF size);
// The dot grid of `rect` (the path's dots at its top left) with the path's
// pixels. Thousands of dots over a window cost more as one path than the
// rest of a page together, so where the painter only moves and scales by
// whole device pixels per cell the grid is one drawn cell repeated; under
// any other transform, the path.
void paintDots(QPainter& painter, const QRectF& rect, const QColor& color);
// Stage colour, dot grid, and the shade: clear within 260 points of a centre
// at 50 % across and 40 % down, rising to the shade colour at 35 % at 900.
void paint(QPainter& painter, const QRectF& rect, const ORVColors& colors, ORVColorScheme scheme);
} // namespace ORVStageBackground

namespace ORVStageCard {
// The card's fill with its two shadows; the card is exactly `rect`.
void paint(QPainter& painter, const QRectF& rect, double cornerRadius, const ORVColors& colors,
    ORVColorScheme scheme);
// The two shadows alone (the view behind a card paints them, since they fall
// outside the card), and the fill alone.
void paintShadows(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill,
    const ORVColors& colors, ORVColorScheme scheme);
void paintFill(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill);
// The hairline drawn over the card's content, inside its edge.
void paintEdge(QPainter& painter, const QRectF& rect, double cornerRadius, ORVColorScheme scheme);
} // namespace ORVStageCard

class ORVStageHeading {
public:
    enum class Alignment { leading, centre, trailing };

    ORVStageHeading(std::optional<QString> eyebrow, std::optional<QString> headline, std::optional<QString> subline,
        Alignment alignment);

    // Where the pieces go in a heading of `width`; absent pieces have no rect.
    struct Layout {
        std::optional<QRectF> eyebrowRow; // rules and text
        std::optional<QRectF> eyebrowText;
        std::optional<QRectF> headline;
        std::optional<QRectF> subline;
        double height = 0;
    };
    Layout layout(double width, const ORVTheme& theme, ORVColorScheme scheme) const;
    double height(double width, const ORVTheme& theme, ORVColorScheme scheme) const
    {
        return layout(width, theme, scheme).height;
    }
    void paint(QPainter& painter, const QRectF& rect, const ORVTheme& theme, ORVColorScheme scheme) const;

    // The eyebrow as drawn: upper-cased without regard to the locale.
    std::optional<QString> shownEyebrow() const;
    // What a screen reader is told, each piece an element of its own: the
    // eyebrow as written (not upper-cased), the headline without its
    // emphasis asterisks (the heading itself), the subline when it shows.
    std::optional<QString> spokenEyebrow() const { return eyebrow_; }
    std::optional<QString> spokenHeadline() const;
    std::optional<QString> spokenSubline() const;

    static constexpr double ruleWidth = 22;
    static constexpr double ruleGap = 12;
    static constexpr double sublineMaxWidth = 560;

private:
    bool leading() const { return alignment_ == Alignment::leading; }
    ORVTextBlock eyebrowBlock(const ORVTheme& theme, ORVColorScheme scheme) const;
    ORVTextBlock headlineBlock(const ORVTheme& theme, ORVColorScheme scheme) const;
    ORVTextBlock sublineBlock(const ORVTheme& theme, ORVColorScheme scheme) const;

    std::optional<QString> eyebrow_;
    std::optional<QString> headline_;
    std::optional<QString> subline_;
    Alignment alignment_;
};

} // namespace orv
