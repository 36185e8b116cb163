/*
 * Lays its items out row by row in a fixed number of equal columns. Measuring and placing share
 * the same steps: the column spans for a width are worked out first, and rowHeights then measures
 * each item at its column's width. heightForWidth adds those heights up, while setGeometry uses
 * them to place the items, so the height reported for a width and the placement at it rest on the
 * same figures. Items belong to the layout from addItem until takeAt hands them back.
 */
#include "StridelogUI/HistoryScreen/RecordGrid.h"

#include "StridelogUI/WindowParts/WindowColumns.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

int heightAt(QLayoutItem* item, int width)
{
    // An item whose height does not depend on its width answers with its hint, whatever the column
    // width.
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

std::vector<WindowColumns::Span> columnSpans(int columns, int width, double spacing)
{
    return WindowColumns::spans(size_t(columns), std::vector<double>(size_t(columns), 1.0), width, spacing);
}

} // namespace

// At least one column is kept, because the row and column of an item come from dividing its index
// by this number.
RecordGrid::RecordGrid(int maxColumns, double spacing, QWidget* parent)
    : QLayout(parent)
    , maxColumns_(std::max(1, maxColumns))
    , spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

RecordGrid::~RecordGrid()
{
    // takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int RecordGrid::columnsAt(int) const { return maxColumns_; }

std::vector<int> RecordGrid::rowHeights(int width) const
{
    const int columns = columnsAt(width);
    const std::vector<WindowColumns::Span> spans = columnSpans(columns, width, spacing_);
    std::vector<int> heights;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        // The first column opens a new row at height 0, so back() is valid for every item. With 3
        // columns, 5 items give two heights: the tallest of items 0 to 2, then of items 3 and 4.
        if (i % columns == 0)
            heights.push_back(0);
        heights.back() = std::max(heights.back(), heightAt(items_[i], spans[size_t(i % columns)].width));
    }
    return heights;
}

void RecordGrid::addItem(QLayoutItem* item) { items_.append(item); }

int RecordGrid::count() const { return int(items_.size()); }

QLayoutItem* RecordGrid::itemAt(int index) const { return items_.value(index); }

QLayoutItem* RecordGrid::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize RecordGrid::sizeHint() const
{
    const int width = int(WindowColumns::openWidth);
    return { width, heightForWidth(width) };
}

QSize RecordGrid::minimumSize() const
{
    // Any width: below one card's minimum the cards are cut, as before.
    return { 0, 0 };
}

int RecordGrid::heightForWidth(int width) const
{
    const std::vector<int> heights = rowHeights(width);
    if (heights.empty())
        return 0;
    // Spacing lies only between rows: 3 rows have 2 gaps. The empty case has returned above, since
    // size() - 1 is unsigned and would wrap around.
    int total = int(std::lround(spacing_ * double(heights.size() - 1)));
    for (const int h : heights)
        total += h;
    return total;
}

void RecordGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int columns = columnsAt(rect.width());
    const std::vector<WindowColumns::Span> spans = columnSpans(columns, rect.width(), spacing_);
    const std::vector<int> heights = rowHeights(rect.width());
    // Kept as a fraction and rounded only when an item is placed, so a fractional spacing does not
    // add up rounding errors from row to row.
    double top = rect.top();
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const size_t row = size_t(i / columns);
        const WindowColumns::Span& span = spans[size_t(i % columns)];
        items_[i]->setGeometry(QRect(rect.left() + span.left, int(std::lround(top)), span.width, heights[row]));
        // Only a full row moves the top down; a short last row has nothing below it.
        if (i % columns == columns - 1)
            top += heights[row] + spacing_;
    }
}

} // namespace stridelog
