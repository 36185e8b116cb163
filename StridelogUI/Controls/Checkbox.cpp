/*
 * Draws a check box with its title and optional note, and flips a bound value on a click or the
 * Space key. Both inputs end in toggle, which writes through the binding; painting reads the
 * binding again, so the widget holds no separate copy of the state. The size hint and the paint
 * event share the same offsets and fonts, which keeps the measured width and the drawn text in
 * step.
 */
#include "StridelogUI/Controls/Checkbox.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

QFont noteFont()
{
    return StridelogTypography::system(11);
}

} // namespace

// An open L, down the left side and along the bottom; paint turns it into the tick.
QPainterPath CheckboxBox::tick(const QRectF& rect)
{
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.bottomLeft());
    path.lineTo(rect.bottomRight());
    return path;
}

void CheckboxBox::paint(QPainter& painter, QPointF origin, bool isOn, bool isEnabled, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * (isEnabled ? 1.0 : 0.5));
    const QRectF box(origin, QSizeF(side, side));
    const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(box, radius);
    if (isOn) {
        painter.fillPath(shape, theme.accent());
        // The L turned 45° counter-clockwise about its centre and lifted by 1
        // becomes a tick.
        const QRectF frame(box.center() - QPointF(tickSize.width() / 2, tickSize.height() / 2), tickSize);
        QTransform turn;
        // The calls apply to a point in reverse order: the centre is moved to the origin, the L is
        // rotated there, then it is moved back one point higher. Rotating first would swing it
        // around the painter's origin instead.
        turn.translate(frame.center().x(), frame.center().y() - 1);
        turn.rotate(-45);
        turn.translate(-frame.center().x(), -frame.center().y());
        QPen pen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        // Without this, a brush left on the painter would also fill the area between the arms of
        // the open path.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(turn.map(tick(frame)));
    } else {
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.12f);
        orv::ORVDrawing::fillWithShadows(painter, shape, theme.control(ControlToken::control),
            { { shadow, 0.5, QPointF(0, 0.5) } });
        orv::ORVDrawing::strokeInside(painter, box, radius, theme.control(ControlToken::controlStroke), 0.5);
    }
    painter.restore();
}

StridelogCheckbox::StridelogCheckbox(QString title, std::optional<QString> note,
    std::optional<QString> accessibilityLabel, Binding<bool> isOn, bool isEnabled, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , note_(std::move(note))
    , isOn_(std::move(isOn))
{
    setObjectName(QStringLiteral("checkbox"));
    Accessibility::setToggle(this, QAccessible::CheckBox);
    // Falls back to the visible title when no label is given; it reads title_ because the
    // parameter has already been moved from.
    setAccessibleName(accessibilityLabel.value_or(title_));
    setEnabled(isEnabled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DrawnFocusContainer::attach(this, FocusShape::capsule, true);
}

double StridelogCheckbox::titleX() const
{
    return CheckboxBox::side + spacing;
}

// Measures the title in the body font, the one paintEvent draws it with; changing one without the
// other would make title and note overlap or drift apart. Callers dereference the result only
// after checking note_.
std::optional<double> StridelogCheckbox::noteX() const
{
    if (!note_)
        return std::nullopt;
    return titleX() + QFontMetricsF(StridelogTypography::body()).horizontalAdvance(title_) + spacing;
}

QSize StridelogCheckbox::sizeHint() const
{
    const QFontMetricsF title(StridelogTypography::body());
    double width = titleX() + title.horizontalAdvance(title_);
    double height = std::max(CheckboxBox::side, title.height());
    if (note_) {
        const QFontMetricsF note(noteFont());
        // Replaces the title's width instead of adding to it, since noteX already includes the
        // box, the title and the gaps.
        width = *noteX() + note.horizontalAdvance(*note_);
        height = std::max(height, note.height());
    }
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void StridelogCheckbox::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = environment().theme();
    QPainter painter(this);
    // The box is centred on this line, and the texts are centred vertically in full-height
    // rectangles, so all of them line up at any height.
    const double mid = height() / 2.0;
    CheckboxBox::paint(painter, QPointF(0, mid - CheckboxBox::side / 2), isOn_.get(), isEnabled(), theme);
    const auto flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setFont(StridelogTypography::body());
    painter.setPen(theme.ink(InkLevel::label));
    painter.drawText(QRectF(titleX(), 0, width() - titleX(), height()), flags, title_);
    if (note_) {
        painter.setFont(noteFont());
        painter.setPen(theme.ink(InkLevel::label2));
        painter.drawText(QRectF(*noteX(), 0, width() - *noteX(), height()), flags, *note_);
    }
}

// The value is written before the repaint is requested and the accessibility event is sent, so
// neither announces a change that has not happened yet.
void StridelogCheckbox::toggle()
{
    if (!isEnabled())
        return;
    isOn_.set(!isOn_.get());
    update();
    QAccessible::State changed;
    // Marks which state changed, not its new value, so it is true for switching off as well.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void StridelogCheckbox::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the widget leaves the value alone, so a click can be abandoned by dragging
    // away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    event->accept();
}

void StridelogCheckbox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && isEnabled()) {
        toggle();
        event->accept();
        return;
    }
    // Ignored keys go on to the parent widget, as does Space while the box is disabled.
    event->ignore();
}

} // namespace stridelog
