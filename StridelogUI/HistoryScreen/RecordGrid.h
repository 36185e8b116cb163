#pragma once
// The History page's record cards in rows of `maxColumns` equal columns at
// every width, so a card always takes its share of the row (a card that is
// too narrow for a word fits it by its own rules); each row as tall as its
// tallest card at the column width; a short last row keeps the columns'
// width from the leading edge. Its height follows its width. Keeps no
// cache. Main thread.
#include <QLayout>

#include <vector>

namespace stridelog {

class RecordGrid final : public QLayout {
public:
    RecordGrid(int maxColumns, double spacing, QWidget* parent = nullptr);
    ~RecordGrid() override;

    // The columns at `width`: always `maxColumns`.
    int columnsAt(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    // Each row's height at `width` (the rows' spacing apart).
    std::vector<int> rowHeights(int width) const;

    int maxColumns_;
    double spacing_;
    QList<QLayoutItem*> items_;
};

} // namespace stridelog
