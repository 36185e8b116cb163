#include "StridelogUI/Foundation/OverlayScrollBars.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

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

} // namespace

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
    if (scrollBars_ && control == CC_ScrollBar) {
        scrollBars_->drawComplexControl(control, option, painter, widget);
        return;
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
