#include "StridelogUI/Controls/ReturnPressesButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace stridelog::ReturnPressesButtons {

namespace {

class Filter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type first: this sees every event of the application.
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || button != QApplication::focusWidget() || !presses(button))
            return false;
        // Held down, the key presses once, as Space does.
        if (!key->isAutoRepeat())
            button->animateClick();
        return true;
    }

private:
    static bool presses(const QAbstractButton* button)
    {
        if (!button->isEnabled() || !button->isVisible() || button->isCheckable())
            return false;
        if (const auto* push = qobject_cast<const QPushButton*>(button)) {
            if (push->menu() || qobject_cast<const QDialog*>(push->window()))
                return false;
        }
        if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->menu())
            return false;
        return true;
    }
};

} // namespace

void install()
{
    static Filter* filter = [] {
        auto* made = new Filter(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

} // namespace stridelog::ReturnPressesButtons
