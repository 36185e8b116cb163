/*
 * Lays out up to two columns side by side and decides which of them wraps when their ideal widths
 * do not fit. The static functions do the arithmetic on Subview callbacks, and the layout
 * overrides wrap the items in such callbacks and round the results to whole points. Measuring and
 * placing both go through columnWidths, so the height reported for a width belongs to the same
 * split that setGeometry uses.
 */
#include "StridelogUI/HistoryScreen/RecordCardRow.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace stridelog {

RecordCardRow::RecordCardRow(double spacing, QWidget* parent)
    : QLayout(parent)
    , spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

RecordCardRow::~RecordCardRow()
{
    // takeAt returns null once the list is empty, which ends the loop. The layout owns its items.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// Halves the interval between lo and hi, where hi is the narrowest width known to keep the height
// within the allowance. This relies on text never getting taller as it gets wider. From 100 points
// it takes 8 halvings to get the interval down to 0.39; if no tried width fits, hi stays at the
// full width.
double RecordCardRow::narrowestWrappedWidth(const Subview& subview, double width)
{
    const double h0 = subview.heightAt(width);
    // Written as a negation so that NaN also leaves here, along with a zero height.
    if (!(h0 > 0))
        return width;
    if (width <= 0.5)
        return std::ceil(width);
    double lo = 0;
    double hi = width;
    const double limit = wrapAllowance * h0;
    while (hi - lo > 0.5) {
        const double mid = (lo + hi) / 2;
        if (subview.heightAt(mid) <= limit)
            hi = mid;
        else
            lo = mid;
    }
    // Rounded up, since a narrower width could wrap once more.
    return std::ceil(hi);
}

// The second column keeps its ideal width while both fit; otherwise it gives way first, down to
// its narrowest wrapped width. With ideals 120 and 60, width 150 and spacing 10, 140 points are
// available: a narrowest width of 35 beats the 20 left over, giving 105 and 35. If the date's
// widest word needs 40 and the name's 50, the clamp makes that 100 and 40.
std::pair<double, double> RecordCardRow::columnWidths(std::span<const Subview> subviews, double width, double spacing)
{
    if (subviews.size() != 2)
        return { width, 0 };
    const double a = subviews[0].idealWidth();
    const double b = subviews[1].idealWidth();
    // A width below the spacing counts as zero available, not as a negative width.
    const double avail = std::max(width - spacing, 0.0);
    if (avail >= a + b)
        return { avail - b, b };
    const double narrowest = narrowestWrappedWidth(subviews[1], b);
    double second = std::min(avail, std::max(narrowest, avail - a));
    // Each column keeps its widest word whole while both fit: the date
    // wraps further before the leading column cuts a word, and the other
    // way round.
    const double leastFirst = subviews[0].minimumWidth();
    const double leastSecond = subviews[1].minimumWidth();
    // The condition also keeps the lower bound from exceeding the upper one, which std::clamp
    // requires.
    if (avail >= leastFirst + leastSecond)
        second = std::clamp(second, leastSecond, avail - leastFirst);
    return { avail - second, second };
}

QSizeF RecordCardRow::sizeThatFits(std::span<const Subview> subviews, std::optional<double> width, double spacing)
{
    double w = 0;
    if (width) {
        w = *width;
    } else {
        // Two columns then get exactly their ideals: 10 + 80 + 50 = 140 leaves 130, the case where
        // both fit.
        w = spacing;
        for (const Subview& subview : subviews)
            w += subview.idealWidth();
    }
    const auto [first, second] = columnWidths(subviews, w, spacing);
    double height = 0;
    if (!subviews.empty())
        height = subviews[0].heightAt(first);
    if (subviews.size() > 1)
        height = std::max(height, subviews[1].heightAt(second));
    return { w, height };
}

std::vector<QRectF> RecordCardRow::placements(std::span<const Subview> subviews, const QRectF& bounds,
    double spacing)
{
    std::vector<QRectF> result;
    const auto [first, second] = columnWidths(subviews, bounds.width(), spacing);
    // Each column is centred on its own height: in bounds 40 high, columns of 30 and 14 start 5
    // and 13 below the top.
    const double middle = bounds.center().y();
    if (!subviews.empty()) {
        const double h = subviews[0].heightAt(first);
        result.emplace_back(bounds.left(), middle - h / 2, first, h);
    }
    if (subviews.size() > 1) {
        const double h = subviews[1].heightAt(second);
        result.emplace_back(bounds.right() - second, middle - h / 2, second, h);
    }
    return result;
}

std::vector<RecordCardRow::Subview> RecordCardRow::subviews() const
{
    // The callbacks hold raw item pointers, so the list is rebuilt for each call and must not
    // outlive the items.
    std::vector<Subview> result;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        result.push_back({ [item] { return double(item->sizeHint().width()); },
            [item](double width) {
                // Whole points only: a width's floor is never too generous.
                return double(item->hasHeightForWidth() ? item->heightForWidth(int(std::floor(width)))
                                                        : item->sizeHint().height());
            },
            [item] { return double(item->minimumSize().width()); } });
    }
    return result;
}

void RecordCardRow::addItem(QLayoutItem* item) { items_.append(item); }

int RecordCardRow::count() const { return int(items_.size()); }

// An index out of range gives null, as QLayout expects when it walks the items.
QLayoutItem* RecordCardRow::itemAt(int index) const { return items_.value(index); }

QLayoutItem* RecordCardRow::takeAt(int index)
{
    // The caller takes over the item.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize RecordCardRow::sizeHint() const
{
    const QSizeF size = sizeThatFits(subviews(), std::nullopt, spacing_);
    return { int(std::ceil(size.width())), int(std::ceil(size.height())) };
}

QSize RecordCardRow::minimumSize() const
{
    // Both columns with their widest words whole; the height follows
    // heightForWidth.
    const std::vector<Subview> columns = subviews();
    // The spacing counts only when a second column is there to be separated.
    double width = columns.size() > 1 ? spacing_ : 0;
    for (size_t i = 0; i < std::min<size_t>(columns.size(), 2); ++i)
        width += columns[i].minimumWidth();
    return { int(std::ceil(width)), 0 };
}

int RecordCardRow::heightForWidth(int width) const
{
    return int(std::ceil(sizeThatFits(subviews(), double(width), spacing_).height()));
}

void RecordCardRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Filtered like subviews() and in the same order, so index i means the same column in both
    // lists.
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty())
            shown.push_back(item);
    }
    const std::vector<QRectF> rects = placements(subviews(), QRectF(rect), spacing_);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i < rects.size()) {
            const QRectF& r = rects[i];
            // Rounding never goes below the floor used for measuring: a width of 104.6 is measured
            // at 104 and placed at 105.
            shown[i]->setGeometry(QRect(QPoint(int(std::round(r.left())), int(std::round(r.top()))),
                QSize(int(std::round(r.width())), int(std::round(r.height())))));
        } else {
            shown[i]->setGeometry(QRect());
        }
    }
}

} // namespace stridelog
