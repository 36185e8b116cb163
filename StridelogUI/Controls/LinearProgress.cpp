/*
 * Draws a thin bar and eases its fill when the value changes. setValue stores the clamped target
 * at once and moves only the drawn fraction, shown_, towards it, so value() and the spoken
 * percentage run ahead of the picture while an animation is under way. paintEvent passes shown_ to
 * the static paint, which needs no widget and can draw on any painter.
 */
#include "StridelogUI/Controls/LinearProgress.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Platform/NumberFormat.h"
#include "StridelogUI/Foundation/Accessibility.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace stridelog {

double LinearProgress::clamp(double value)
{
    // std::clamp would hand NaN back unchanged and turn infinity into 1; both become 0 here.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

QColor LinearProgress::fillColor(const Fill& fill, const StridelogTheme& theme)
{
    if (const auto* token = std::get_if<ThemeToken>(&fill))
        return theme.color(*token);
    return theme.ink(std::get<InkLevel>(fill));
}

double LinearProgress::fillWidth(double fraction, double trackWidth)
{
    // Written as "not greater than" so that NaN ends here too.
    if (!(fraction > 0) || !(trackWidth > 0))
        return 0;
    // With a fraction of 0.01 in a track of 200 the product 2 is raised to 6. In a track of 4 the
    // outer min brings that 6 back to 4, so the fill never leaves the track.
    return std::min(std::max(fraction * trackWidth, 6.0), trackWidth);
}

void LinearProgress::paint(QPainter& painter, const QRectF& rect, double fraction, const Fill& fill,
    const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::capsule(rect), theme.control(ControlToken::track));
    const double width = fillWidth(fraction, rect.width());
    if (width > 0) {
        const QRectF bar(rect.topLeft(), QSizeF(width, rect.height()));
        painter.fillPath(orv::ORVDrawing::capsule(bar), fillColor(fill, theme));
    }
    painter.restore();
}

LinearProgress::LinearProgress(double value, Fill fill, double height, const QString& label, QWidget* parent)
    : EnvironmentWidget(parent)
    , value_(clamp(value))
    , shown_(value_)
    , fill_(fill)
    , height_(height)
{
    setObjectName(QStringLiteral("linearProgress"));
    Accessibility::setRole(this, QAccessible::ProgressBar);
    setAccessibleName(label);
    announce();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(height_)));
}

QSize LinearProgress::sizeHint() const
{
    return QSize(100, int(std::ceil(height_)));
}

QString LinearProgress::spokenValue(double fraction, const Locale& locale)
{
    return formatPercent(clamp(fraction), locale);
}

void LinearProgress::announce()
{
    Accessibility::setValue(this, spokenValue(value_, environment().locale));
}

void LinearProgress::environmentChanged()
{
    // The locale comes with the environment: a bar made before it joined its
    // window is read in the window's language once it is there.
    announce();
    EnvironmentWidget::environmentChanged();
}

void LinearProgress::setValue(double value)
{
    const double target = clamp(value);
    // Setting the same value again leaves a running ease undisturbed.
    if (target == value_)
        return;
    value_ = target;
    announce();
    // A running ease still holds its old target and would go on writing shown_ against the new
    // one.
    if (animation_)
        animation_->stop();
    QVariantAnimation* animation = environment().renderMode == RenderMode::live
        ? EasedAnimation::make(environment().displayPreferences, this)
        : nullptr;
    if (!animation) {
        shown_ = target;
        update();
        return;
    }
    // Starts from what is drawn, not from the old target: if an ease from 0.2 to 0.8 is
    // interrupted at 0.5, the next one goes on from 0.5 without a jump.
    const double from = shown_;
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, target](const QVariant& step) {
        shown_ = from + (target - from) * step.toDouble();
        update();
    });
    // The animation deletes itself when it stops; the QPointer then reads null, so the next
    // setValue does not touch a dead object.
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LinearProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Uses height_ and not height(): a bar of 4.5 sits in a widget rounded up to 5.
    paint(painter, QRectF(0, 0, width(), height_), shown_, fill_, environment().theme());
}

} // namespace stridelog
