/*
 * Draws a horizontal ruler with a filled bar, a round marker, an optional dashed mark, ticks and
 * text labels, and mirrors it as spoken parts for accessibility. The constructor clamps both
 * fractions and creates the spoken parts, resizeEvent gives them their geometry, and paintEvent
 * draws. Painting and spoken text share placedLabels, so a label is read out where it is seen.
 * Positions are in bar coordinates, with 0 at the bar's left end; the widget adds `overhang` on
 * both sides, and both event handlers must shift by it.
 */
#include "StridelogUI/WindowParts/TripRuler.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// The desktop's standard grey, the same in both appearances.
QColor grey(double opacity)
{
    QColor color = HexColor(0x8E8E93).color();
    color.setAlphaF(float(opacity));
    return color;
}

double clamp01(double value)
{
    // NaN fails every comparison, so std::clamp would hand it back and it would reach the drawing
    // coordinates.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

QFont labelFont(bool emphasised)
{
    if (!emphasised)
        return StridelogTypography::subheadline();
    QFont bold = StridelogTypography::callout();
    bold.setWeight(QFont::Bold);
    return bold;
}

// The box a text centred on `centre` takes.
QRectF labelBox(const QString& text, QPointF centre, const QFont& font)
{
    const double width = StridelogTypography::figureWidth(text, font);
    const double height = QFontMetricsF(font).height();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// Measures with figureWidth as labelBox does, so the painted text and its spoken box agree. The
// baseline lies half of ascent minus descent below the centre: with ascent 12 and descent 4 it is
// 4 below, and the text spans 8 above to 8 below.
void centredText(QPainter& painter, const QString& text, QPointF centre, const QFont& font, const QColor& color)
{
    const QFontMetricsF metrics(font);
    const double width = StridelogTypography::figureWidth(text, font);
    painter.setPen(color);
    StridelogTypography::drawFigure(painter,
        QPointF(centre.x() - width / 2, centre.y() + (metrics.ascent() - metrics.descent()) / 2), text, font);
}

} // namespace

// An absent passed fraction stays absent rather than becoming 0, which would put a mark at the
// start of the bar.
TripRuler::TripRuler(double fraction, std::optional<double> passedFraction, TripRulerLabels labels,
    const QString& accessibilityLabel, QWidget* parent)
    : EnvironmentWidget(parent)
    , fraction_(clamp01(fraction))
    , passed_(passedFraction ? std::optional<double>(clamp01(*passedFraction)) : std::nullopt)
    , labels_(std::move(labels))
{
    setObjectName(QStringLiteral("tripRuler"));
    // A group of the drawing and its texts; the drawing keeps its children
    // (the ticks and markers) to itself.
    Accessibility::setRole(this, QAccessible::Grouping);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(height));
    drawing_ = Accessibility::addSpokenPart(this, QAccessible::Graphic, accessibilityLabel);
    drawing_->setObjectName(QStringLiteral("tripRulerDrawing"));
    // Only the texts and their number matter here, so 240 is just a nominal width; resizeEvent
    // sets the boxes. It reads `labels_` because the parameter has been moved from.
    for (const PlacedLabel& label : placedLabels(240, fraction_, passed_, labels_))
        texts_.push_back(Accessibility::addSpokenPart(this, QAccessible::StaticText, label.text));
}

// The order is fixed, with the optional label last: resizeEvent matches these entries to `texts_`
// by index. The passed label needs both its text and its fraction.
std::vector<TripRuler::PlacedLabel> TripRuler::placedLabels(double width, double fraction,
    std::optional<double> passedFraction, const TripRulerLabels& labels)
{
    std::vector<PlacedLabel> placed {
        { labels.zero, QPointF(0, 64), false },
        { labels.end, QPointF(width, 64), false },
        { labels.you, QPointF(youLabelX(fraction, width), 14), true },
    };
    if (labels.passed && passedFraction)
        placed.push_back({ *labels.passed, QPointF(passedLabelX(*passedFraction, width), 14), false });
    return placed;
}

void TripRuler::resizeEvent(QResizeEvent* event)
{
    EnvironmentWidget::resizeEvent(event);
    // Negative when the widget is narrower than its two overhangs, hence the floor of 0 for the
    // drawing's width.
    const double w = width() - 2 * overhang;
    drawing_->setGeometry(QRectF(overhang, 0, std::max(0.0, w), height).toAlignedRect());
    const std::vector<PlacedLabel> placed = placedLabels(w, fraction_, passed_, labels_);
    for (size_t i = 0; i < texts_.size() && i < placed.size(); ++i)
        texts_[i]->setGeometry(labelBox(placed[i].text, placed[i].centre + QPointF(overhang, 0),
                                   labelFont(placed[i].emphasised))
                                   .toAlignedRect());
}

// Sits 12 right of the marker but keeps 60 from both ends: at width 240, fraction 0.5 gives 132,
// 0.1 gives 60 and 0.9 gives 180. Below a width of 120 the two limits cross and the right one
// wins; std::clamp would be undefined there.
double TripRuler::youLabelX(double fraction, double width)
{
    return std::min(width - 60, std::max(60.0, fraction * width + 12));
}

double TripRuler::passedLabelX(double passedFraction, double width)
{
    return std::min(width - 60, std::max(60.0, passedFraction * width - 6));
}

// Uses the fractions as given, without clamping; paintEvent passes the members clamped by the
// constructor. Later shapes cover earlier ones, so the marker comes after the bar, the dashed mark
// and the ticks.
void TripRuler::paint(QPainter& painter, double w, double fraction, std::optional<double> passedFraction,
    const TripRulerLabels& labels, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double x = fraction * w;
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(0, 30, w, 8), 4), grey(0.2));
    if (x > 0)
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(0, 30, x, 8), 4), theme.pointer());
    // The mark depends on the fraction alone, so it is drawn even when its label is absent.
    if (passedFraction) {
        const double p = *passedFraction * w;
        QPen dashed(grey(1), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setMiterLimit(10);
        // In line widths: 2 on and 2 off at 1.5 wide.
        dashed.setDashPattern({ 2 / 1.5, 2 / 1.5 });
        painter.setPen(dashed);
        painter.drawLine(QPointF(p, 18), QPointF(p, 38));
    }
    painter.setPen(QPen(grey(0.3), 1));
    // 21 ticks divide the width into 20 parts. Those at 5, 10 and 15 are longer; the end ticks
    // stay short. At width 240 they are 12 apart, the long ones at 60, 120 and 180.
    for (int i = 0; i <= 20; ++i) {
        const double tx = i * w / 20;
        painter.drawLine(QPointF(tx, 42), QPointF(tx, i % 5 == 0 && i != 0 && i != 20 ? 50 : 46));
    }
    painter.setPen(QPen(theme.pointer(), 3));
    painter.setBrush(Qt::white);
    // Centred on the bar, which runs from 30 to 38. With half the pen it reaches 8.5 from its
    // centre, so at fraction 0 or 1 it extends past the bar into the overhang.
    painter.drawEllipse(QPointF(x, 34), 7, 7);

    for (const PlacedLabel& label : placedLabels(w, fraction, passedFraction, labels))
        centredText(painter, label.text, label.centre, labelFont(label.emphasised),
            theme.ink(label.emphasised ? InkLevel::label : InkLevel::label2));
    painter.restore();
}

QSize TripRuler::sizeHint() const
{
    return QSize(int(2 * overhang + 240), int(height));
}

void TripRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(overhang, 0);
    paint(painter, width() - 2 * overhang, fraction_, passed_, labels_, environment().theme());
}

} // namespace stridelog
