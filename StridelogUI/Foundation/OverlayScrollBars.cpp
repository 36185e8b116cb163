#include "StridelogUI/Foundation/OverlayScrollBars.h"

#include <QApplication>
#include <QStyleFactory>

namespace stridelog {

OverlayScrollStyle::OverlayScrollStyle(QStyle* base)
    : QProxyStyle(base)
{
}

int OverlayScrollStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_ScrollBar_Transient)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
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
