#include "StridelogUI/Accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace stridelog::Accessibility {

namespace {

constexpr const char* kRole = "_stridelog_accessibleRole";
constexpr const char* kHidden = "_stridelog_accessibleHidden";

class PaintedView final : public QAccessibleWidget {
public:
    PaintedView(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (isHidden(widget()))
            s.invisible = true;
        return s;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(kRole).isValid())
        return nullptr;
    return new PaintedView(widget, role(widget));
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void setRole(QWidget* widget, QAccessible::Role role)
{
    installFactory();
    widget->setProperty(kRole, int(role));
}

void setHidden(QWidget* widget, bool hidden)
{
    installFactory();
    widget->setProperty(kHidden, hidden);
    if (!widget->property(kRole).isValid())
        widget->setProperty(kRole, int(QAccessible::NoRole));
}

QAccessible::Role role(const QWidget* widget)
{
    const QVariant value = widget->property(kRole);
    return value.isValid() ? QAccessible::Role(value.toInt()) : QAccessible::Client;
}

bool isHidden(const QWidget* widget)
{
    return widget->property(kHidden).toBool();
}

} // namespace stridelog::Accessibility
