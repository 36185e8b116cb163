#include "StridelogUI/Foundation/OverlayScrollBars.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// The styles known to fade a transient scroll bar and lay it over the
// content (Fusion draws it thin, without arrows, and fades it out).
bool fadesScrollBars(const QStyle* style)
{
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

bool isScrollBarMetric(QStyle::PixelMetric metric)
{
    switch (metric) {
    case QStyle::PM_ScrollBarExtent:
    case QStyle::PM_ScrollBarSliderMin:
    case QStyle::PM_ScrollView_ScrollBarOverlap:
    case QStyle::PM_ScrollView_ScrollBarSpacing:
        return true;
    default:
        return false;
    }
}

double relativeLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastOf(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(QColor top, double alpha, const QColor& under)
{
    const auto mix = [alpha](double t, double u) { return alpha * t + (1 - alpha) * u; };
    return QColor::fromRgbF(float(mix(top.redF(), under.redF())), float(mix(top.greenF(), under.greenF())),
        float(mix(top.blueF(), under.blueF())));
}

// How long a bar stays after the last scroll, then how long it fades.
constexpr qint64 kFadeDelayMs = 450;
constexpr qint64 kFadeMs = 200;

} // namespace

QColor OverlayScrollStyle::handleColor(const QPalette& palette, bool hovered)
{
    // The text colour over the window and over the content face, strong
    // enough to stand out from both by 3:1 (a little more under the
    // pointer); fully opaque, so that it reads the same over any page.
    const QColor ink = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const double wanted = hovered ? 4.0 : 3.2;
    double alpha = hovered ? 0.55 : 0.45;
    QColor handle = over(ink, alpha, window);
    while (alpha < 1.0
        && std::min(contrastOf(handle, window), base.alpha() == 255 ? contrastOf(handle, base) : 99.0) < wanted) {
        alpha = std::min(1.0, alpha + 0.05);
        handle = over(ink, alpha, window);
    }
    return handle;
}

double OverlayScrollStyle::fadeOpacity(const QStyleOptionSlider& bar) const
{
    const QObject* key = bar.styleObject;
    const bool shown = (bar.state & State_On) || bar.activeSubControls != SC_None;
    if (!key)
        return shown ? 1.0 : 0.0;
    auto found = fades_.find(key);
    if (found == fades_.end()) {
        if (!shown)
            return 0.0;
        found = fades_.insert(key, Fade {});
        QObject::connect(bar.styleObject, &QObject::destroyed, this, [this, key] { fades_.remove(key); });
    }
    if (shown) {
        found->shown = true;
        return 1.0;
    }
    // The fade runs from the first paint after the bar stopped showing.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (found->shown) {
        found->shown = false;
        found->hiddenSince = now;
    }
    const qint64 since = now - found->hiddenSince;
    return std::clamp(1.0 - double(since - kFadeDelayMs) / double(kFadeMs), 0.0, 1.0);
}

void OverlayScrollStyle::drawTransientBar(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const
{
    // The fading style runs the fade (it repaints the bar while fading);
    // what it draws is too faint on our pages, so it draws nothing here
    // and the handle is ours.
    QStyleOptionSlider silent(bar);
    silent.subControls = SC_None;
    const QStyle* fading = scrollBars_ ? static_cast<const QStyle*>(scrollBars_.get()) : this;
    (scrollBars_ ? scrollBars_->baseStyle() : baseStyle())->drawComplexControl(CC_ScrollBar, &silent, painter, widget);

    const double opacity = fadeOpacity(bar);
    if (opacity <= 0)
        return;
    const bool hovered = bar.activeSubControls != SC_None;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect slider = fading->subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
    const QRect groove = fading->subControlRect(CC_ScrollBar, &bar, SC_ScrollBarGroove, widget);
    const int across = horizontal ? bar.rect.height() : bar.rect.width();
    // Thin at rest, wider under the pointer, 2 px from the window's edge.
    const int thickness = std::min(across - 2, hovered ? 9 : 6);
    const auto lane = [&](const QRect& along) {
        if (horizontal)
            return QRectF(along.left() + 1, bar.rect.bottom() + 1 - 2 - thickness, along.width() - 2, thickness);
        return QRectF(bar.rect.right() + 1 - 2 - thickness, along.top() + 1, thickness, along.height() - 2);
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setOpacity(opacity);
    painter->setPen(Qt::NoPen);
    if (hovered) {
        // Under the pointer the track shows too, as a faint lane.
        QColor track = bar.palette.color(QPalette::WindowText);
        track.setAlphaF(0.08f);
        painter->setBrush(track);
        const QRectF lanePath = lane(groove);
        painter->drawRoundedRect(lanePath, thickness / 2.0, thickness / 2.0);
    }
    painter->setBrush(handleColor(bar.palette, hovered));
    const QRectF handle = lane(slider);
    painter->drawRoundedRect(handle, thickness / 2.0, thickness / 2.0);
    painter->restore();
}

OverlayScrollStyle::OverlayScrollStyle(QStyle* base)
    : QProxyStyle(base)
{
    if (!fadesScrollBars(baseStyle())) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            scrollBars_ = std::make_unique<OverlayScrollStyle>(fusion);
    }
}

OverlayScrollStyle::~OverlayScrollStyle() = default;

int OverlayScrollStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_ScrollBar_Transient)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void OverlayScrollStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    if (!indicator || !option || !fadesScrollBars(baseStyle()))
        return;
    // Fusion's edge is the window darkened; the text colour at this strength
    // gives it 3:1 or more against the window, dark or light.
    QColor edge = option->palette.color(QPalette::WindowText);
    edge.setAlphaF(option->state & State_Enabled ? 0.45f : 0.25f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(edge, 1));
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(box);
    else
        painter->drawRoundedRect(box, 1, 1);
    painter->restore();
}

int OverlayScrollStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (scrollBars_ && isScrollBarMetric(metric))
        return scrollBars_->pixelMetric(metric, option, widget);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void OverlayScrollStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (bar && (scrollBars_ || fadesScrollBars(baseStyle()))) {
            drawTransientBar(*bar, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect OverlayScrollStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    if (scrollBars_ && control == CC_ScrollBar)
        return scrollBars_->subControlRect(control, option, subControl, widget);
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QStyle::SubControl OverlayScrollStyle::hitTestComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, const QPoint& point, const QWidget* widget) const
{
    if (scrollBars_ && control == CC_ScrollBar)
        return scrollBars_->hitTestComplexControl(control, option, point, widget);
    return QProxyStyle::hitTestComplexControl(control, option, point, widget);
}

QSize OverlayScrollStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    if (scrollBars_ && type == CT_ScrollBar)
        return scrollBars_->sizeFromContents(type, option, size, widget);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void OverlayScrollStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The fading bar widens under the pointer: it needs to hear it come.
    if (scrollBars_ && qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

namespace OverlayScrollBars {

bool install()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QStyle* current = QApplication::style();
    if (qobject_cast<OverlayScrollStyle*>(current))
        return true;
    // A fresh instance of the same style as the base: the current one
    // belongs to the application, which deletes it when the style changes.
    QStyle* base = current ? QStyleFactory::create(current->name()) : nullptr;
    QApplication::setStyle(new OverlayScrollStyle(base));
    return QApplication::style()->styleHint(QStyle::SH_ScrollBar_Transient) != 0;
}

} // namespace OverlayScrollBars

} // namespace stridelog
