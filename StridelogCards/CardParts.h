#pragma once
// The parts a card layout stacks into a card: the background with its corner
// glow, the header (title and date line), the hero distance, a stat row, the
// thin rule and the footer with the brand mark. Each part is a value of its
// own fields that answers the height it takes at a width and paints itself
// into a rectangle, the same for the same input. Main thread.
#include "StridelogCards/CardPalette.h"
#include "StridelogCards/ShareCardContent.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace stridelog {

struct CardBackground {
    CardPalette palette;

    // The glow's radii on a card of `size`: 0.9 × 0.7 of the width and
    // 0.6 × 0.7 of the height, centred on the bottom-right corner.
    static QSizeF glowRadii(const QSizeF& size);
    void paint(QPainter& painter, const QRectF& rect) const;
};

struct CardHeader {
    QString title;
    QString dateLine;
    CardPalette palette;

    static constexpr double spacing = 24;
    static constexpr double verticalPadding = 3.179;
    static constexpr double dateMinimumScale = 0.6;

    double height() const;
    void paint(QPainter& painter, const QRectF& rect) const;
};

struct CardHero {
    QString whole;
    QString fraction; // separator and digits; may be empty
    QString unit;
    double size = 0; // of the number
    CardPalette palette;

    static constexpr double minimumScale = 0.5;

    // The number's line height less 0.1465 × size above and below.
    double height() const;
    void paint(QPainter& painter, const QRectF& rect) const;
};

struct CardStat {
    ShareCardContent::Stat stat;
    bool isStory = false;
    CardPalette palette;

    static constexpr double symbolFrame = 28;
    static constexpr double labelSpacing = 10;
    static constexpr double labelPadding = 2.431;
    static constexpr double valuePadding = 4.862;
    static constexpr double valueMinimumScale = 0.4;
    static constexpr double storySpacing = 24;
    static constexpr double squareSpacing = 6;

    double height() const;
    // The width the stat takes in a square card's row: its wider line.
    double naturalWidth() const;
    void paint(QPainter& painter, const QRectF& rect) const;

    QColor symbolColor() const;
};

struct CardRule {
    CardPalette palette;
    static constexpr double height = 2;
    void paint(QPainter& painter, const QRectF& rect) const;
};

struct CardFooter {
    QString appName;
    QString footer;
    CardPalette palette;

    static constexpr double markSide = 64;
    static constexpr double spacing = 18;

    double height() const;
    // Where the brand mark goes in a footer drawn into `rect`.
    static QRectF markRect(const QRectF& rect);
    void paint(QPainter& painter, const QRectF& rect) const;
};

namespace CardSymbols {
// Draws a stat's symbol fitted into `rect` in `tint`; nothing for a name the
// cards do not carry.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint);
} // namespace CardSymbols

} // namespace stridelog
