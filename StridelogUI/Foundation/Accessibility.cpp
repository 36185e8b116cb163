#include "StridelogUI/Foundation/Accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace stridelog::Accessibility {

namespace {

constexpr const char* kRole = "_stridelog_accessibleRole";
constexpr const char* kHidden = "_stridelog_accessibleHidden";
constexpr const char* kToggle = "_stridelog_accessibleToggle";
constexpr const char* kValue = "_stridelog_accessibleValue";
constexpr const char* kSelected = "_stridelog_accessibleSelected";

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
        if (widget()->property(kSelected).isValid()) {
            s.selectable = true;
            s.selected = isSelected(widget());
        }
        return s;
    }
    // Read each time: a view may change what it stands for (a live menu
    // button is announced as a plain button in a still image).
    QAccessible::Role role() const override { return Accessibility::role(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return value(widget());
        return QAccessibleWidget::text(t);
    }
    // A painted button given a role of its own still presses like a click.
    QStringList actionNames() const override
    {
        if (const auto* button = qobject_cast<QAbstractButton*>(widget()))
            return button->isEnabled() ? QStringList { pressAction() } : QStringList {};
        if (dynamic_cast<Pressable*>(widget()) && role() == QAccessible::Button)
            return widget()->isEnabled() ? QStringList { pressAction() } : QStringList {};
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
            if (name == pressAction() && button->isEnabled())
                button->click();
            return;
        }
        if (auto* pressable = dynamic_cast<Pressable*>(widget()); pressable && role() == QAccessible::Button) {
            if (name == pressAction() && widget()->isEnabled())
                pressable->accessiblePress();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

class PaintedToggle final : public QAccessibleWidget {
public:
    PaintedToggle(QWidget* widget, Toggle* toggle)
        : QAccessibleWidget(widget, Accessibility::role(widget))
        , toggle_(toggle)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = toggle_->accessibleIsOn();
        if (isHidden(widget()))
            s.invisible = true;
        return s;
    }
    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return {};
        return { toggleAction(), pressAction() };
    }
    void doAction(const QString& name) override
    {
        if (widget()->isEnabled() && (name == toggleAction() || name == pressAction()))
            toggle_->accessibleToggle();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // A toggle may say its state in words too ("Sound On").
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return value(widget());
        return QAccessibleWidget::text(t);
    }

private:
    Toggle* toggle_;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(kRole).isValid())
        return nullptr;
    if (widget->property(kToggle).toBool()) {
        if (auto* toggle = dynamic_cast<Toggle*>(widget))
            return new PaintedToggle(widget, toggle);
    }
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

// Qt makes and keeps a view's interface at the first change the view
// announces (its name, set as it is built); a role given after that would
// never be seen. Drop a toolkit interface kept that way, so the next query
// makes the painted view's own.
void forgetToolkitInterface(QWidget* widget)
{
    QAccessibleInterface* kept = QAccessible::queryAccessibleInterface(widget);
    if (kept && !dynamic_cast<PaintedView*>(kept) && !dynamic_cast<PaintedToggle*>(kept))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
}

} // namespace

void setRole(QWidget* widget, QAccessible::Role role)
{
    installFactory();
    widget->setProperty(kRole, int(role));
    forgetToolkitInterface(widget);
}

QWidget* addSpokenPart(QWidget* view, QAccessible::Role role, const QString& name)
{
    auto* part = new QWidget(view);
    part->setObjectName(QStringLiteral("spokenPart"));
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    part->setFocusPolicy(Qt::NoFocus);
    setRole(part, role);
    part->setAccessibleName(name);
    return part;
}

void setHidden(QWidget* widget, bool hidden)
{
    installFactory();
    widget->setProperty(kHidden, hidden);
    if (!widget->property(kRole).isValid())
        widget->setProperty(kRole, int(QAccessible::NoRole));
    // A view that already announced its name (a text made before its row
    // was made one element) keeps the toolkit's interface, which knows
    // nothing of being left out.
    forgetToolkitInterface(widget);
}

void setToggle(QWidget* widget, QAccessible::Role role)
{
    installFactory();
    widget->setProperty(kRole, int(role));
    widget->setProperty(kToggle, true);
    forgetToolkitInterface(widget);
}

void setValue(QWidget* widget, const QString& value)
{
    widget->setProperty(kValue, value);
    if (widget->property(kRole).isValid()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

void setSelected(QWidget* widget, bool selected)
{
    const bool changed = widget->property(kSelected).toBool() != selected;
    widget->setProperty(kSelected, selected);
    if (changed && widget->property(kRole).isValid()) {
        QAccessible::State state;
        state.selected = true;
        QAccessibleStateChangeEvent event(widget, state);
        QAccessible::updateAccessibility(&event);
    }
}

bool isSelected(const QWidget* widget)
{
    return widget->property(kSelected).toBool();
}

QString value(const QWidget* widget)
{
    return widget->property(kValue).toString();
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

namespace {
std::function<void(const QString&)>& announcementListener()
{
    static std::function<void(const QString&)> listener;
    return listener;
}
} // namespace

void announce(QWidget* source, const QString& text)
{
    if (source && QAccessible::isActive()) {
        // The source keeps the text as its name, so a reader that asks
        // later still finds it.
        source->setAccessibleName(text);
        QAccessibleEvent event(source, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    if (announcementListener())
        announcementListener()(text);
}

void setAnnouncementListener(std::function<void(const QString&)> listener)
{
    announcementListener() = std::move(listener);
}

PaintedChildren::~PaintedChildren()
{
    for (const QAccessible::Id id : ids_)
        QAccessible::deleteAccessibleInterface(id);
}

int PaintedChildren::indexOf(const QAccessibleInterface* child) const
{
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (QAccessible::accessibleInterface(ids_[i]) == child)
            return int(i);
    }
    return -1;
}

} // namespace stridelog::Accessibility
