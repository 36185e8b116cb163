#pragma once

// Finding where a widget sits among nested layouts, for tests that measure
// the row or stack around one widget. Header only: the test support library
// itself links no widgets.
#include <QBoxLayout>
#include <QLayout>
#include <QWidget>

namespace stridelog::test {

// The box layout that holds `widget` directly, searched from `layout` down
// through nested layouts and the layouts of the widgets they hold; nullptr
// where none does (or the one that does is no box).
inline QBoxLayout* boxHolding(QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return qobject_cast<QBoxLayout*>(layout);
        if (QBoxLayout* found = boxHolding(item->layout(), widget))
            return found;
        if (item->widget())
            if (QBoxLayout* found = boxHolding(item->widget()->layout(), widget))
                return found;
    }
    return nullptr;
}

} // namespace stridelog::test
