/*
 * Turns chart and ruler data into positioned shapes, then draws them with a QPainter. Both parts
 * work the same way: the paint method calls its static layout with the size of the target
 * rectangle, moves the painter's origin to that rectangle's top left, and draws the shapes back to
 * front. Layout coordinates therefore start at 0,0 and never depend on where the card places the
 * part.
 */
#include "StridelogCards/CardChart.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogCards/CardText.h"

#include <QPainter>

#include <algorithm>

namespace stridelog {

using orv::ORVDrawing::continuousRoundedRect;

CardChart::Geometry CardChart::layout(const ShareCardContent::Chart& chart, double labelHeight, const QSizeF& size)
{
    const double W = size.width();
    const double H = size.height();
    // The tallest bar stops 4 below the top edge, and the rule is centred on the bars' foot. With
    // height 280 and labelHeight 40, plot is 236, base is 240 and the rule covers 239 to 241.
    const double plot = H - labelHeight - 4;
    const double base = plot + 4;
    Geometry geometry;
    geometry.baseline = QRectF(0, base - 1, W, 2);
    const size_t n = chart.bars.size();
    if (n == 0)
        return geometry;
    // The tiny start value keeps the divisor below above zero. Future bars count towards the
    // largest value too, although they draw only a stub.
    double largest = 1e-9;
    for (const auto& bar : chart.bars)
        largest = std::max(largest, bar.value);
    const double slot = W / double(n);
    const double barWidth = std::max(2.0, chart.widthRatio * slot);
    const double radius = std::min(3.0, barWidth * 0.5);
    // Centres the bar in its slot: 888 wide with 24 bars gives slots of 37, and a widthRatio of
    // 0.6 gives bars of 22.2 with 7.4 on either side.
    const double inset = (slot - barWidth) * 0.5;
    for (size_t i = 0; i < n; ++i) {
        const auto& bar = chart.bars[i];
        const double x = inset + double(i) * slot;
        if (bar.isFuture) {
            geometry.bars.push_back(Shape { QRectF(x, base - 3, barWidth, 3), 1.5, true });
        } else if (bar.value > 0) {
            // Heights are relative to the largest bar, but a small positive value still gets 2 so
            // that it stays visible. A zero draws no bar, yet keeps its slot and its label.
            const double h = std::max(2.0, bar.value / largest * plot);
            geometry.bars.push_back(Shape { QRectF(x, base - h, barWidth, h), radius, false });
        }
        if (!bar.label.isEmpty())
            geometry.labels.push_back(
                Label { QPointF(double(i) * slot + slot / 2, H - 3 - 8.4), bar.label, bar.isHighlighted });
    }
    return geometry;
}

void CardChart::paint(QPainter& painter, const QRectF& rect) const
{
    const Geometry geometry = layout(chart, labelHeight, rect.size());
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(geometry.baseline, palette.line);
    painter.setPen(Qt::NoPen);
    for (const Shape& shape : geometry.bars) {
        painter.setBrush(shape.isStub ? palette.line : palette.teal);
        painter.drawPath(continuousRoundedRect(shape.rect, shape.radius));
    }
    for (const Label& label : geometry.labels) {
        const QFont& font = CardFonts::chartLabel(label.isHighlighted);
        // Label centres are vertical middles while text is drawn from its baseline, so this goes
        // up half a line and down by the ascent.
        const double baseline = label.centre.y() - CardText::lineHeight(font) / 2 + CardText::ascent(font);
        // A span wide enough for any label, centred on the bar.
        const QRectF span(label.centre.x() - 200, 0, 400, 0);
        CardText::draw(painter, span, baseline,
            { CardText::Run { label.text, font, label.isHighlighted ? palette.ink : palette.secondaryInk, 0, true } },
            1, CardText::Align::centre);
    }
    painter.restore();
}

// The fraction is not limited here; 0 to 1 keeps the marker's centre on the track. At 0.5 and
// width 888 the marker spans 427 to 461, centred on 444.
cards::LandmarkRuler::Geometry cards::LandmarkRuler::layout(double fraction, double trackWidth)
{
    const double w = trackWidth;
    const double filled = fraction * w;
    Geometry geometry;
    geometry.track = QRectF(0, 44, w, 14);
    // At least as long as the track is high, so that the ends with radius 7 stay round. At zero
    // there is no progress shape, only the marker.
    if (filled > 0)
        geometry.progress = QRectF(0, 44, std::max(14.0, filled), 14);
    for (int i = 0; i <= 20; ++i)
        geometry.ticks.push_back(Tick { double(i) * w / 20, i % 5 == 0 ? 90.0 : 80.0 });
    geometry.marker = QRectF(filled - 17, 34, 34, 34);
    geometry.from = QPointF(0, 108.9);
    geometry.to = QPointF(w, 108.9);
    geometry.toGo = QPointF(w, 16.9);
    return geometry;
}

void cards::LandmarkRuler::paint(QPainter& painter, const QRectF& rect) const
{
    const Geometry geometry = layout(ruler.fraction, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.line);
    painter.drawPath(continuousRoundedRect(geometry.track, 7));
    if (geometry.progress) {
        painter.setBrush(palette.teal);
        painter.drawPath(continuousRoundedRect(*geometry.progress, 7));
    }
    QPen tick(palette.secondaryInk, 2);
    // Qt's default square cap would lengthen each tick by half the pen's width at both ends.
    tick.setCapStyle(Qt::FlatCap);
    painter.setPen(tick);
    for (const Tick& t : geometry.ticks)
        painter.drawLine(QPointF(t.x, 70), QPointF(t.x, t.bottom));
    // Drawn after the track and progress, so the background fill hides them inside the ring. The
    // pen adds 3.5 outside the marker's square: at fraction 0 the ring reaches 20.5 left of the
    // track, within the default overhang of 24.
    painter.setPen(QPen(palette.teal, 7));
    painter.setBrush(palette.background);
    painter.drawEllipse(geometry.marker);

    const QFont& font = CardFonts::rulerText();
    auto baselineFor = [&](double centre) {
        return centre - CardText::lineHeight(font) / 2 + CardText::ascent(font);
    };
    auto run = [&](const QString& text) {
        return std::vector<CardText::Run> { CardText::Run { text, font, palette.secondaryInk, 0, true } };
    };
    const double w = geometry.track.width();
    // Texts may spill into the overhang on either side.
    CardText::draw(painter, QRectF(geometry.from.x(), 0, w / 2 + overhang, 0), baselineFor(geometry.from.y()),
        run(ruler.from));
    // Starts the overhang left of the middle and is wider by the same amount, so its right edge
    // lands exactly on the track's end.
    CardText::draw(painter, QRectF(w / 2 - overhang, 0, w / 2 + overhang, 0),
        baselineFor(geometry.to.y()), run(ruler.to), 1, CardText::Align::trailing);
    CardText::draw(painter, QRectF(-overhang, 0, w + overhang, 0), baselineFor(geometry.toGo.y()), run(ruler.toGo),
        1, CardText::Align::trailing);
    painter.restore();
}

} // namespace stridelog
