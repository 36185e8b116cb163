#pragma once
// A one-line label whose digits all take the widest digit's advance, for
// counts and values that must not jump as they change (this Qt cannot switch
// on a font's tabular figures). Text, font, colour (the palette's window
// text) and alignment are the label's own.
#include <QLabel>

namespace orv {

class ORVFigureLabel final : public QLabel {
public:
    explicit ORVFigureLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Draws `text` on one line in `rect` by `alignment` (vertically centred),
// every digit on one advance.
void paintFigure(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
    Qt::Alignment alignment);

} // namespace orv
