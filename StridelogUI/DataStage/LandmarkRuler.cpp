/*
 * Paints a progress ruler with two widgets: the ruler draws its sentences, track, scale and
 * labels, and a separate layer in an ancestor draws the knob. setValues stores the clamped values
 * and asks both for a repaint; the layer keeps no copy but reads the tint and the knob's centre
 * back from the ruler when it paints. Moving, resizing, showing, hiding or reparenting the ruler
 * ends in placeKnobLayer, which picks the host and lays the layer over the ruler again. Painting
 * and outside measuring share the static functions, so they work from the same numbers.
 */
#include "StridelogUI/DataStage/LandmarkRuler.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/WindowParts/WindowParts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace stridelog {

namespace {
QFont sentenceFont()
{
    return StridelogTypography::system(12.5);
}
QFont labelFont()
{
    return StridelogTypography::system(11);
}
// The to-go sentence with every digit on one advance, so that the figure
// keeps its place as it counts down; the emphasised distance in bold and
// `primary`, the rest in `color`. Measures only when `painter` is null.
double figureSentence(QPainter* painter, QPointF origin, const EmphasizedText& text, const QFont& font,
    const QColor& color, const QColor& primary)
{
    QFont strong = font;
    strong.setWeight(QFont::Bold);
    struct Piece {
        QString text;
        bool strong;
    };
    // An emphasis splits the sentence in three: what precedes it, the emphasised stretch and the
    // rest. A stretch at the very start or end leaves an empty piece, which the loop passes over.
    std::vector<Piece> pieces;
    if (text.hasEmphasis()) {
        pieces = { { text.text.left(text.start), false }, { text.text.mid(text.start, text.length), true },
            { text.text.mid(text.start + text.length), false } };
    } else {
        pieces = { { text.text, false } };
    }
    double x = origin.x();
    for (const Piece& piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        const QFont& f = piece.strong ? strong : font;
        if (painter) {
            painter->setPen(piece.strong ? primary : color);
            x += StridelogTypography::drawFigure(*painter, QPointF(x, origin.y()), piece.text, f);
        } else {
            x += StridelogTypography::figureWidth(piece.text, f);
        }
    }
    return x - origin.x();
}

QPainterPath capsule(const QRectF& rect)
{
    return orv::ORVDrawing::capsule(rect);
}
} // namespace

double LandmarkRuler::clampFraction(double fraction)
{
    // This has to come before the clamp: NaN compares false with both bounds, so std::clamp would
    // hand it back. Infinity becomes 0 here as well, not 1.
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

double LandmarkRuler::fillWidth(double fraction, double width)
{
    const double f = clampFraction(fraction);
    // On a width of 200 a fraction of 0.01 gives 2, raised to 6, and 0 stays 0. The minimum
    // ignores the width, so on a track narrower than 6 the caller has to cap the result, as
    // paintEvent does.
    return std::max(width * f, f > 0 ? 6.0 : 0.0);
}

double LandmarkRuler::tickX(int i, double width)
{
    // At a width of 300 tick 1 falls on 7.5 and rounds to 8, while tick 40 falls on 300 and is
    // held at 299, which keeps its bar of width 1 inside the ruler. Widths below 1 give 0.
    const double x = std::round(double(i) * width / 40);
    return std::max(0.0, std::min(x, width - 1));
}

double LandmarkRuler::tickHeight(int i)
{
    // Tens are tested first, being multiples of 5 too. The 41 ticks come out as 5 tall, 4 middle
    // and 32 short ones.
    if (i % 10 == 0)
        return 7;
    return i % 5 == 0 ? 5 : 3;
}

double LandmarkRuler::toGoTextWidth(const EmphasizedText& text)
{
    return figureSentence(nullptr, QPointF(), text, sentenceFont(), QColor(), QColor());
}

// Draws the ruler's knob over it, reaching `knobBleed` past its sides, so a
// knob centred on an end keeps its whole circle.
class LandmarkRuler::KnobLayer final : public QWidget {
public:
    KnobLayer(LandmarkRuler* ruler, QWidget* parent)
        : QWidget(parent)
        , ruler_(ruler)
    {
        setObjectName(QStringLiteral("landmarkRulerKnob"));
        // The layer covers the ruler and a strip on each side of it, so the mouse has to pass
        // through to what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The layer is the host's child, not the ruler's, so it holds the ruler by a pointer that
        // clears itself.
        if (!ruler_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = ViewEnvironment::of(ruler_).theme();
        const StagePalette palette = theme.palette();
        // The layer shares the ruler's top but starts knobBleed further left, so only x shifts. At
        // fraction 0 the centre is x 0 in the ruler and 10 here, and the knob spans 3 to 17.
        const QPointF centre = ruler_->knobCentre() + QPointF(knobBleed, 0);
        const QRectF knob(centre.x() - knobSide / 2, centre.y() - knobSide / 2, knobSide, knobSide);
        orv::ORVDrawing::fillWithShadows(painter, [&] {
            QPainterPath path;
            path.addEllipse(knob);
            return path;
        }(), palette.stageCard, { { QColor::fromRgbF(0, 0, 0, 0.25f), 1.5, QPointF(0, 1) } });
        painter.setPen(QPen(palette.cardLine, 0.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, which keeps the outline within the knob's edge.
        painter.drawEllipse(knob.adjusted(0.25, 0.25, -0.25, -0.25));
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(ruler_->values().tint));
        painter.drawEllipse(knob.adjusted(4, 4, -4, -4));
    }

private:
    QPointer<LandmarkRuler> ruler_;
};

LandmarkRuler::LandmarkRuler(Values values, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("landmarkRuler"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The layer does not exist yet at this point, which is why setValues tests for it. Without a
    // parent none is made below either; the ParentChange event brings the next attempt.
    setValues(std::move(values));
    placeKnobLayer();
}

LandmarkRuler::~LandmarkRuler()
{
    // Being a child of the host, the layer would outlive the ruler. If the host has already
    // deleted it, the pointer is null and this does nothing.
    delete knobLayer_.data();
}

QPointF LandmarkRuler::knobCentre() const
{
    return QPointF(width() * values_.fraction, sentenceHeight() + trackTop + trackHeight / 2);
}

void LandmarkRuler::placeKnobLayer()
{
    // The nearest ancestor with room for the bleed on both sides (a column
    // as wide as the ruler would clip it as the ruler does), else the
    // outermost one.
    QWidget* host = parentWidget();
    // The ruler's rectangle, 10 wider on each side, must fit in the candidate. A ruler 300 wide at
    // x 5 of its parent needs −5 to 315, so that parent is passed over; at x 20 in a parent 340
    // wide it needs 10 to 330 and fits.
    while (host && !host->isWindow() && host->parentWidget()) {
        const QRect area(mapTo(host, QPoint(0, 0)) - QPoint(knobBleed, 0), size() + QSize(2 * knobBleed, 0));
        if (host->rect().contains(area))
            break;
        host = host->parentWidget();
    }
    if (!host) {
        if (knobLayer_)
            knobLayer_->hide();
        return;
    }
    // Moved, never deleted, here: this runs inside the toolkit's walks over
    // the host's children (showing them, for one), which a deleted child
    // would break.
    if (!knobLayer_ || knobLayer_->parentWidget() != host) {
        // setParent leaves a moved widget hidden, so the visibility has to be set again below.
        if (knobLayer_)
            knobLayer_->setParent(host);
        else
            knobLayer_ = new KnobLayer(this, host);
        // The widgets between the ruler and the layer's host move the ruler
        // within the host without moving it within its parent.
        for (const QPointer<QWidget>& watched : watched_)
            if (watched)
                watched->removeEventFilter(this);
        watched_.clear();
        // The host itself is not watched, since moving it carries the ruler and the layer along
        // together. With the parent as host the list stays empty.
        for (QWidget* between = parentWidget(); between && between != host; between = between->parentWidget()) {
            between->installEventFilter(this);
            watched_.emplace_back(between);
        }
    }
    knobLayer_->setGeometry(QRect(mapTo(host, QPoint(0, 0)), size()).adjusted(-knobBleed, 0, knobBleed, 0));
    knobLayer_->setVisible(!isHidden());
    knobLayer_->raise();
    knobLayer_->update();
}

bool LandmarkRuler::eventFilter(QObject* watched, QEvent* event)
{
    // The ruler gets no event of its own when a widget further up shifts, though its place in the
    // host has changed. The event is only observed here.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeKnobLayer();
    return EnvironmentWidget::eventFilter(watched, event);
}

bool LandmarkRuler::event(QEvent* event)
{
    const bool handled = EnvironmentWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        placeKnobLayer();
        break;
    default:
        break;
    }
    return handled;
}

void LandmarkRuler::setValues(Values values)
{
    // Clamped before the comparison, so 1.2 after 1 counts as no change, and a NaN, which equals
    // nothing, cannot defeat it.
    values.fraction = clampFraction(values.fraction);
    // The test of the name lets the first call through even when the values equal the defaults
    // already held.
    if (values == values_ && !accessibleName().isEmpty())
        return;
    values_ = std::move(values);
    setAccessibleName(values_.a11yLabel);
    update();
    if (knobLayer_)
        knobLayer_->update();
}

double LandmarkRuler::sentenceHeight() const
{
    return QFontMetricsF(sentenceFont()).height();
}

QSize LandmarkRuler::sizeHint() const
{
    // Sums the parts from top to bottom as paintEvent stacks them: 31 for the track, the scale and
    // the gaps, plus the heights of the two fonts. A part added to the painting has to be added
    // here too.
    const double height = sentenceHeight() + trackTop + trackHeight + scaleTop + scaleHeight + labelTop
        + QFontMetricsF(labelFont()).height();
    return QSize(300, int(std::ceil(height)));
}

QSize LandmarkRuler::minimumSizeHint() const
{
    return QSize(60, sizeHint().height());
}

void LandmarkRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    const StagePalette palette = theme.palette();
    const QColor secondary = theme.ink(InkLevel::label2);
    const QColor primary = theme.ink(InkLevel::label);
    const double width = this->width();

    // The sentences: the next landmark's name and the remaining distance
    // emphasised in them.
    const QFont font = sentenceFont();
    const QFontMetricsF metrics(font);
    const QString nextSentence = env.localizer(UIStrings::Common::progressNext, { values_.next });
    const QString toGo = env.localizer(UIStrings::Common::progressToGo, { values_.remaining });
    const EmphasizedText nextText = emphasisText(values_.next, nextSentence);
    const EmphasizedText toGoText = emphasisText(values_.remaining, toGo);
    const double toGoWidth = toGoTextWidth(toGoText);
    const double baseline = metrics.ascent();
    painter.save();
    // The to-go sentence keeps its full width and this one is cut to the rest: 300 wide with 120
    // to go clips at 172. Save and restore confine the clip to this sentence.
    painter.setClipRect(QRectF(0, 0, std::max(0.0, width - toGoWidth - 8), sentenceHeight()));
    nextText.draw(painter, QPointF(0, baseline), font, secondary, primary);
    painter.restore();
    figureSentence(&painter, QPointF(std::max(0.0, width - toGoWidth), baseline), toGoText, font, secondary, primary);

    // The track, the fill and the knob.
    const double trackY = sentenceHeight() + trackTop;
    const QRectF track(0, trackY, width, trackHeight);
    painter.fillPath(capsule(track), palette.track);
    const QColor tint = theme.color(values_.tint);
    const double fill = fillWidth(values_.fraction, width);
    if (fill > 0)
        painter.fillPath(capsule(QRectF(0, trackY, std::min(fill, width), trackHeight)), tint);
    // The knob is its layer's (KnobLayer), over the ruler.

    // The scale.
    const double scaleY = trackY + trackHeight + scaleTop;
    double faint = theme.isDark() ? 0.26 : 0.28;
    if (theme.contrast() == ContrastLevel::increased)
        faint = 0.45;
    QColor faintColor = primary;
    faintColor.setAlphaF(float(faint));
    // Without antialiasing a bar at a fractional height keeps hard edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < tickCount; ++i)
        painter.fillRect(QRectF(tickX(i, width), scaleY, 1, tickHeight(i)), i % 10 == 0 ? secondary : faintColor);
    painter.setRenderHint(QPainter::Antialiasing);

    // The starting point and the next landmark.
    const QFont small = labelFont();
    const QFontMetricsF smallMetrics(small);
    painter.setFont(small);
    painter.setPen(secondary);
    const double labelBaseline = scaleY + scaleHeight + labelTop + smallMetrics.ascent();
    // The next landmark's name takes at most half the width: at 300 a name of 200 is held to 150,
    // which leaves 142 for the starting point after the gap of 8. The extra 1 below keeps a name
    // that just fits from being elided by rounding.
    const double nextWidth = std::min(smallMetrics.horizontalAdvance(values_.next), width / 2);
    painter.drawText(QPointF(width - nextWidth, labelBaseline),
        smallMetrics.elidedText(values_.next, Qt::ElideRight, nextWidth + 1));
    painter.drawText(QPointF(0, labelBaseline),
        smallMetrics.elidedText(values_.from, Qt::ElideRight, std::max(0.0, width - nextWidth - 8)));
}

std::optional<Landmark> previousLandmark(const Landmark& next, const Locale& locale)
{
    // Relies on the catalogue rising in metres: from the end, the first entry below `next` is the
    // nearest. With 100, 200 and 300, a `next` of 300 gives 200, and entries of equal metres are
    // passed over.
    const std::vector<Landmark> all = Landmarks::all(locale);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->metres < next.metres)
            return *it;
    }
    return std::nullopt;
}

} // namespace stridelog
