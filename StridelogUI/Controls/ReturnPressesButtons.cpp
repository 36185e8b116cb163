#include "StridelogUI/Controls/ReturnPressesButtons.h"

#include "ORVCoreKitUI/ORVKitEnvironment.h"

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
        // In a support kit form with a default button, Return on a control
        // that is no push button (a link, a row) goes to that default, as in
        // a desktop dialog: the form presses it.
        if (!qobject_cast<const QPushButton*>(button)) {
            for (const QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
                if (const auto* kit = dynamic_cast<const orv::ORVKitView*>(w); kit && kit->defaultButton())
                    return false;
            }
        }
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
