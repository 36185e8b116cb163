/*
 * Places a layout's items side by side as a weighted row. columnWidths turns the weights into
 * fractional widths, spans turns those into whole-point columns, and setGeometry gives each item
 * its column. measure uses the same widths to find the row's height, both for sizeHint and for
 * heightForWidth. An item's index in items_ picks its weight.
 */
#include "StridelogUI/WindowParts/WindowColumns.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

int heightAt(QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

WindowColumns::WindowColumns(std::vector<double> weights, double spacing, QWidget* parent)
    : QLayout(parent)
    , weights_(std::move(weights))
    , spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WindowColumns::~WindowColumns()
{
    // The layout owns its items, so they are freed here; takeAt returns null once the list is
    // empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

std::vector<double> WindowColumns::columnWidths(size_t count, const std::vector<double>& weights, double width,
    double spacing)
{
    std::vector<double> widths;
    if (count == 0)
        return widths;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += i < weights.size() ? weights[i] : 1.0;
    // Weights 2 and 1 on a width of 800, 20 apart, share 780 as 520 and 260. Weights 0.25 and 0.25
    // divide by 1, not 0.5, and take 195 each.
    const double divisor = std::max(1.0, sum);
    const double available = std::max(0.0, width - spacing * double(count - 1));
    for (size_t i = 0; i < count; ++i) {
        const double weight = i < weights.size() ? weights[i] : 1.0;
        widths.push_back(weight * available / divisor);
    }
    return widths;
}

std::vector<WindowColumns::Span> WindowColumns::spans(size_t count, const std::vector<double>& weights, double width,
    double spacing)
{
    std::vector<Span> result;
    double x = 0;
    for (const double w : columnWidths(count, weights, width, spacing)) {
        // std::round takes halves away from zero.
        const int left = int(std::round(x));
        // Rounding both edges, not the width, keeps errors from adding up: three equal columns on
        // 100 without spacing get 33, 34 and 33.
        const int right = int(std::round(x + w));
        result.push_back({ left, right - left });
        x += w + spacing;
    }
    return result;
}

QSize WindowColumns::measure(std::optional<double> width) const
{
    const double w = width.value_or(openWidth);
    const std::vector<double> widths = columnWidths(size_t(items_.size()), weights_, w, spacing_);
    int height = 0;
    for (qsizetype i = 0; i < items_.size(); ++i)
        height = std::max(height, heightAt(items_[i], int(std::lround(widths[size_t(i)]))));
    const QMargins m = contentsMargins();
    return QSize(int(std::lround(w)) + m.left() + m.right(), height + m.top() + m.bottom());
}

void WindowColumns::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int WindowColumns::count() const
{
    return int(items_.size());
}

QLayoutItem* WindowColumns::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* WindowColumns::takeAt(int index)
{
    // The caller takes over the item; it is no longer freed by the destructor.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize WindowColumns::sizeHint() const
{
    return measure(std::nullopt);
}

QSize WindowColumns::minimumSize() const
{
    // The row takes whatever width it is given.
    return QSize(0, 0);
}

int WindowColumns::heightForWidth(int width) const
{
    // The margins come off before the columns share the width; measure adds the vertical ones
    // back.
    const QMargins m = contentsMargins();
    return measure(double(width - m.left() - m.right())).height();
}

void WindowColumns::setGeometry(const QRect& rect)
{
    // The base call stores the rectangle that contentsRect reads, so it must come first.
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const std::vector<Span> columns = spans(size_t(items_.size()), weights_, area.width(), spacing_);
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const Span& span = columns[size_t(i)];
        items_[i]->setGeometry(QRect(area.left() + span.left, area.top(), span.width, area.height()));
    }
}

} // namespace stridelog
