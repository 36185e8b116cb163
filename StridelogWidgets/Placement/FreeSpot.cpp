#include "StridelogWidgets/Placement/FreeSpot.h"

#include <QRegion>

#include <algorithm>
#include <optional>
#include <tuple>

namespace stridelog::FreeSpot {

namespace {

// Left edges worth trying along one axis, from `low` to `high` (both
// included), for a span of `length` beside spans [start, end) of the
// others. A free spot, slid towards the low end until it meets the area's
// edge or another span (kept `room` away), starts at one of these; and the
// overlap with the others changes its slope only where the span's ends
// meet theirs, so the least overlap is found at one of these too.
std::vector<int> edges(int low, int high, int length, int room, const std::vector<std::pair<int, int>>& spans)
{
    std::vector<int> out { low, high };
    for (const auto& [start, end] : spans)
        for (const int at : { start - length, start, end - length, end, start - length - room, end + room })
            out.push_back(at);
    std::erase_if(out, [low, high](int at) { return at < low || at > high; });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

struct Candidate {
    QPoint at;
    qint64 overlap = 0;
    bool roomy = false; // clear of the others and the area's edges by `spacing`

    // Roomy before merely free, free before overlapping, less overlap
    // first; then the highest, then the leftmost.
    bool operator<(const Candidate& other) const
    {
        return std::tuple(!roomy, overlap, at.y(), at.x()) < std::tuple(!other.roomy, other.overlap, other.at.y(), other.at.x());
    }
};

// The spot for a widget of `size` inside `area` nearest to `from` that
// overlaps `others` least. The nearest free spot is where `from` is, held
// inside the area, or against an edge of the area or of another widget
// along each axis; so are the ends of every stretch of least overlap.
struct NearSpot {
    QPoint at;
    qint64 overlap = 0;
    qint64 distance = 0; // squared

    bool operator<(const NearSpot& other) const
    {
        return std::tuple(overlap, distance, at.y(), at.x())
            < std::tuple(other.overlap, other.distance, other.at.y(), other.at.x());
    }
};

std::vector<int> nearEdges(int from, int low, int high, int length, const std::vector<std::pair<int, int>>& spans)
{
    std::vector<int> out { std::clamp(from, low, high), low, high };
    for (const auto& [start, end] : spans)
        for (const int at : { start - length, end })
            if (at >= low && at <= high)
                out.push_back(at);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

NearSpot nearestSpot(const QRect& widget, const QRect& area, const std::vector<QRect>& others)
{
    const int w = std::max(widget.width(), 1);
    const int h = std::max(widget.height(), 1);
    const int maxX = std::max(area.left(), area.left() + area.width() - w);
    const int maxY = std::max(area.top(), area.top() + area.height() - h);
    std::vector<std::pair<int, int>> columns;
    std::vector<std::pair<int, int>> rows;
    for (const QRect& other : others) {
        columns.emplace_back(other.left(), other.left() + other.width());
        rows.emplace_back(other.top(), other.top() + other.height());
    }
    std::optional<NearSpot> best;
    for (const int y : nearEdges(widget.top(), area.top(), maxY, h, rows))
        for (const int x : nearEdges(widget.left(), area.left(), maxX, w, columns)) {
            const qint64 dx = x - widget.left();
            const qint64 dy = y - widget.top();
            const NearSpot spot { QPoint(x, y), overlap(QRect(x, y, w, h), others), dx * dx + dy * dy };
            if (!best || spot < *best)
                best = spot;
        }
    return *best;
}

} // namespace

qint64 overlap(const QRect& rect, const std::vector<QRect>& others)
{
    qint64 sum = 0;
    for (const QRect& other : others) {
        const QRect shared = rect.intersected(other);
        if (!shared.isEmpty())
            sum += qint64(shared.width()) * shared.height();
    }
    return sum;
}

QPoint find(QSize size, const QRect& area, const std::vector<QRect>& others)
{
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    // The last left and top edges that keep the widget inside the area.
    const int maxX = std::max(area.left(), area.left() + area.width() - w);
    const int maxY = std::max(area.top(), area.top() + area.height() - h);
    std::vector<std::pair<int, int>> columns;
    std::vector<std::pair<int, int>> rows;
    std::vector<QRect> padded;
    for (const QRect& other : others) {
        if (other.isEmpty())
            continue;
        columns.emplace_back(other.left(), other.left() + other.width());
        rows.emplace_back(other.top(), other.top() + other.height());
        padded.push_back(other.adjusted(-spacing, -spacing, spacing, spacing));
    }
    std::vector<int> xs = edges(area.left(), maxX, w, spacing, columns);
    std::vector<int> ys = edges(area.top(), maxY, h, spacing, rows);
    // The edges that keep `spacing` from the area's own edges.
    for (std::vector<int>* axis : { &xs, &ys }) {
        const bool horizontal = axis == &xs;
        const int low = (horizontal ? area.left() : area.top()) + spacing;
        const int high = (horizontal ? maxX : maxY) - spacing;
        if (low <= high) {
            axis->push_back(low);
            axis->push_back(high);
        }
    }
    const QRect inner = area.adjusted(spacing, spacing, -spacing, -spacing);
    std::optional<Candidate> best;
    for (const int y : ys)
        for (const int x : xs) {
            const QRect rect(x, y, w, h);
            Candidate c { QPoint(x, y), overlap(rect, others), false };
            c.roomy = c.overlap == 0 && inner.contains(rect) && overlap(rect, padded) == 0;
            if (!best || c < *best)
                best = c;
        }
    return best ? best->at : area.topLeft();
}

std::vector<QPoint> keepOnScreen(const std::vector<QRect>& widgets, const std::vector<QRect>& areas)
{
    std::vector<QPoint> out;
    for (const QRect& widget : widgets)
        out.push_back(widget.topLeft());
    std::vector<QRect> usable;
    QRegion screens;
    for (const QRect& area : areas)
        if (!area.isEmpty()) {
            usable.push_back(area);
            screens += area;
        }
    if (usable.empty())
        return out;
    const auto onScreen = [&screens](const QRect& widget) {
        return !widget.isEmpty() && QRegion(widget).subtracted(screens).isEmpty();
    };
    std::vector<QRect> settled;
    for (const QRect& widget : widgets)
        if (onScreen(widget))
            settled.push_back(widget);
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (onScreen(widgets[i]))
            continue;
        std::optional<NearSpot> best;
        for (const QRect& area : usable) {
            const NearSpot spot = nearestSpot(widgets[i], area, settled);
            if (!best || spot < *best)
                best = spot;
        }
        out[i] = best->at;
        settled.push_back(QRect(best->at, widgets[i].size()));
    }
    return out;
}

} // namespace stridelog::FreeSpot
