#include "StridelogUI/Foundation/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QScrollBar>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace stridelog::Accessibility {

namespace {

constexpr const char* kRole = "_stridelog_accessibleRole";
constexpr const char* kHidden = "_stridelog_accessibleHidden";
constexpr const char* kToggle = "_stridelog_accessibleToggle";
constexpr const char* kValue = "_stridelog_accessibleValue";
constexpr const char* kSelected = "_stridelog_accessibleSelected";
constexpr const char* kListedWindow = "_stridelog_accessibleListedWindow";
constexpr const char* kPicker = "_stridelog_accessiblePicker";
constexpr const char* kInCell = "_stridelog_accessibleInCell";
constexpr const char* kNumeric = "_stridelog_accessibleNumeric";

// The value a reader speaks after an element's name (a picker's choice), as
// the desktop's accessibility layer carries a text value: a read-only text
// of the element. (Qt's bridge carries a value only as a number.)
class ValueText : public QAccessibleTextInterface {
public:
    virtual QString valueText() const = 0;

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override
    {
        const QString all = valueText();
        start = std::clamp(start, 0, int(all.size()));
        end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(valueText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// A picker made of the toolkit's combo box: on this desktop Qt names a
// combo box by its current choice and leaves the label to a relation no
// painted row can make. Here it is named by its row's label, its value is
// the choice, and it opens as a click does.
class Picker final : public QAccessibleWidget, public ValueText {
public:
    explicit Picker(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QString valueText() const override { return box()->currentText(); }
    // The choice reads as the box's selected text, as the entry of a combo
    // box holds a choice taken from its list: a screen reader that hears
    // the text replaced speaks the selected text that came in (the new
    // choice), which it does for no other text it did not see typed.
    void selection(int index, int* start, int* end) const override
    {
        *start = 0;
        *end = index == 0 ? characterCount() : 0;
    }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return valueText();
        return QAccessibleWidget::text(t);
    }
    using ValueText::text;
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Not through QComboBox::view(), which makes the popup's list on its
        // first call: a state read makes no views.
        const auto* list = box()->findChild<QAbstractItemView*>();
        const bool open = list && list->isVisible();
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }
    QStringList actionNames() const override
    {
        if (!box()->isEnabled())
            return {};
        return { pressAction(), showMenuAction(), setFocusAction() };
    }
    void doAction(const QString& name) override
    {
        if (box()->isEnabled() && (name == pressAction() || name == showMenuAction()))
            box()->showPopup();
        else if (box()->isEnabled() && name == setFocusAction())
            box()->setFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A window's title as the window manager shows it: the toolkit adds the
// application's name after the title the window sets (or puts it alone
// when the window sets none). A reader names a window as its title bar
// does.
QString shownTitle(const QWidget* window)
{
    QString title = window->windowTitle();
    title.remove(QStringLiteral("[*]"));
    const QString app = QGuiApplication::applicationDisplayName();
    if (!app.isEmpty() && !title.endsWith(app))
        title = title.isEmpty() ? app : title + QStringLiteral(" \u2014 ") + app;
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// A top-level view of the module's own (the main window, the popover, the
// welcome and settings windows): the toolkit reads a plain widget as a
// panel ("filler") named with the bare title. It is a window, a frame to
// a reader, named as its title bar shows it and active while it has the
// keyboard.
//
// Qt keeps the interface made at the first query, and a view made without a
// parent is asked as it is built (its name announced). Placed into another
// view it is no window any more: the reader of its own class (a painted
// control's, from a factory of its own) must answer from then on, so this
// one lets go of the view at once.
class PlainWindow final : public QAccessibleWidget {
public:
    explicit PlainWindow(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Window)
        , placement_(new Placement(widget))
    {
    }
    ~PlainWindow() override
    {
        if (placement_)
            placement_->deleteLater();
    }
    // Read each time: a view made without a parent (so a window when Qt
    // first asked) is often placed in another afterwards.
    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->isWindow() && widget()->accessibleName().isEmpty())
            return shownTitle(widget());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->isWindow())
            s.active = widget()->isActiveWindow() || QApplication::activePopupWidget() == widget();
        return s;
    }

private:
    // Watches the view's parent; a child of the view, so gone with it.
    class Placement final : public QObject {
    public:
        explicit Placement(QWidget* widget)
            : QObject(widget)
        {
            widget->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::ParentChange && !static_cast<QWidget*>(watched)->isWindow()) {
                watched->removeEventFilter(this);
                QAccessibleInterface* kept = QAccessible::queryAccessibleInterface(watched);
                if (dynamic_cast<PlainWindow*>(kept))
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
            }
            return false;
        }
    };
    QPointer<Placement> placement_;
};

// The toolkit class a widget is made of: the first of its classes that is
// Qt's own.
QLatin1StringView toolkitClass(const QWidget* widget)
{
    const QMetaObject* type = widget->metaObject();
    while (type && !QLatin1StringView(type->className()).startsWith(QLatin1Char('Q')))
        type = type->superClass();
    return type ? QLatin1StringView(type->className()) : QLatin1StringView();
}

// A plain widget (of the toolkit's QWidget itself, not of one of its
// controls) that is a window when first asked for.
bool isPlainWindow(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    return toolkitClass(widget) == QLatin1StringView("QWidget");
}

// The application as readers list its windows. The toolkit leaves every
// popup out of them, so a popup that is a window of its own to the user
// (the popover) would be reached only through focus events; those marked
// with listAsWindow() are listed after the others while they show.
class ListingApplication final : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(popups().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleApplication::childCount();
        if (index < own)
            return QAccessibleApplication::child(index);
        const std::vector<QWidget*> listed = popups();
        const size_t at = size_t(index - own);
        return at < listed.size() ? QAccessible::queryAccessibleInterface(listed[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int found = QAccessibleApplication::indexOfChild(child);
        if (found >= 0 || !child)
            return found;
        const std::vector<QWidget*> listed = popups();
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == child->object())
                return QAccessibleApplication::childCount() + int(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup->property(kListedWindow).toBool()) {
            if (QAccessibleInterface* window = QAccessible::queryAccessibleInterface(popup)) {
                QAccessibleInterface* inside = window->focusChild();
                return inside ? inside : window;
            }
        }
        return QAccessibleApplication::focusChild();
    }

private:
    static std::vector<QWidget*> popups()
    {
        std::vector<QWidget*> listed;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->property(kListedWindow).toBool() && window->isVisible()
                && window->windowType() == Qt::Popup)
                listed.push_back(window);
        return listed;
    }
};

// A menu button (a pill menu, a popup button) says its choice as its
// description.
bool carriesValueAsDescription(const QWidget* widget)
{
    return widget->property(kValue).isValid() && role(widget) == QAccessible::ButtonMenu;
}

class PaintedView final : public QAccessibleWidget, public ValueText, public QAccessibleValueInterface {
public:
    PaintedView(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }
    QString valueText() const override { return value(widget()); }
    using ValueText::text;
    // A number (a progress bar's fraction) with its range, read only.
    QVariant currentValue() const override { return numericValue(widget()).value_or(NumericValue {}).current; }
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override { return numericValue(widget()).value_or(NumericValue {}).maximum; }
    QVariant minimumValue() const override { return numericValue(widget()).value_or(NumericValue {}).minimum; }
    QVariant minimumStepSize() const override { return 0.0; }
    // A value (a menu button's choice) reaches the desktop's readers as the
    // element's text.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && widget()->property(kNumeric).isValid())
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface && widget()->property(kValue).isValid()
            && role() != QAccessible::StaticText && role() != QAccessible::Heading)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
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
        if (const auto* disclosure = dynamic_cast<const Expandable*>(widget())) {
            s.expandable = true;
            s.expanded = disclosure->accessibleIsExpanded();
            s.collapsed = !s.expanded;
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
        // A menu button's choice follows its name as its description, which
        // readers speak after the role and again when it changes (the
        // desktop's accessibility layer has no text value for a button).
        if (t == QAccessible::Description && carriesValueAsDescription(widget())
            && widget()->accessibleDescription().isEmpty())
            return value(widget());
        return QAccessibleWidget::text(t);
    }
    // A painted button given a role of its own still presses like a click.
    QStringList actionNames() const override
    {
        if (const auto* button = qobject_cast<QAbstractButton*>(widget()))
            return button->isEnabled() ? QStringList { pressAction() } : QStringList {};
        if (dynamic_cast<Pressable*>(widget()) && pressable(role()))
            return widget()->isEnabled() ? QStringList { pressAction() } : QStringList {};
        return QAccessibleWidget::actionNames();
    }
    static bool pressable(QAccessible::Role role)
    {
        return role == QAccessible::Button || role == QAccessible::ButtonMenu || role == QAccessible::ComboBox;
    }
    void doAction(const QString& name) override
    {
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
            if (name == pressAction() && button->isEnabled())
                button->click();
            return;
        }
        if (auto* pressable = dynamic_cast<Pressable*>(widget()); pressable && PaintedView::pressable(role())) {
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
        // A reader's "focus this" puts the keyboard on the switch, as Tab does.
        if (widget()->focusPolicy() & Qt::TabFocus)
            return { toggleAction(), pressAction(), setFocusAction() };
        return { toggleAction(), pressAction() };
    }
    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled())
            return;
        if (name == toggleAction() || name == pressAction())
            toggle_->accessibleToggle();
        else if (name == setFocusAction() && (widget()->focusPolicy() & Qt::TabFocus))
            widget()->setFocus(Qt::OtherFocusReason);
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

// A scroll area as the toolkit reads it (its viewport, then the bars and
// the corner widget that show), asked for a child by index. Qt's own reader
// of a scroll area looks the index up unchecked, and a reader on the
// desktop asks by an index it counted before: once a bar hides in between
// (a settings pane switched, a page grown shorter), the toolkit read past
// its list and the program ended on a segmentation fault while a screen
// reader walked the window. An index out of range has no child here.
class ScrollArea final : public QAccessibleWidget {
public:
    explicit ScrollArea(QAbstractScrollArea* area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList shown = children();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QWidgetList shown = children();
        for (QWidget* part : shown) {
            if (QRect(part->mapToGlobal(QPoint(0, 0)), part->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(part);
        }
        return nullptr;
    }

private:
    QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(widget()); }
    QWidgetList children() const
    {
        QWidgetList shown;
        if (QWidget* viewport = area()->viewport())
            shown.append(viewport);
        for (QScrollBar* bar : { area()->horizontalScrollBar(), area()->verticalScrollBar() }) {
            // A bar stands in a container of the area's own.
            if (bar && bar->isVisible() && bar->parentWidget())
                shown.append(bar->parentWidget());
        }
        if (QWidget* corner = area()->cornerWidget(); corner && corner->isVisible())
            shown.append(corner);
        return shown;
    }
};

// The cell an item view draws `widget` in (an item widget), or none. The
// toolkit gives such a widget the view as its parent, but the view's reader
// lists cells, never the widgets in them, and warns "QAccessibleTable::
// indexOfChild Fix my children" each time a client asks where one of them
// sits (Orca asks at every change the widget announces: the sidebar's
// figures, many times a minute). Inside its cell, it is the cell's part.
QAccessibleInterface* cellOf(const QWidget* widget)
{
    QWidget* viewport = widget ? widget->parentWidget() : nullptr;
    auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (!view || view->viewport() != viewport || !view->model())
        return nullptr;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    if (!cells)
        return nullptr;
    QModelIndex index = view->indexAt(widget->geometry().center());
    if (!index.isValid() || view->indexWidget(index) != widget) {
        index = QModelIndex();
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root) && !index.isValid(); ++row)
            for (int column = 0; column < model->columnCount(root) && !index.isValid(); ++column)
                if (view->indexWidget(model->index(row, column, root)) == widget)
                    index = model->index(row, column, root);
    }
    return index.isValid() ? cells->cellAt(index.row(), index.column()) : nullptr;
}

// A widget drawn in a cell, read as the cell (which speaks for it): its
// parent is that cell.
class CellPart final : public QAccessibleWidget {
public:
    explicit CellPart(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Client)
    {
    }
    QAccessibleInterface* parent() const override
    {
        if (QAccessibleInterface* cell = cellOf(widget()))
            return cell;
        return QAccessibleWidget::parent();
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (object && object == qApp)
        return new ListingApplication;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (widget->property(kPicker).toBool()) {
        if (auto* box = qobject_cast<QComboBox*>(widget))
            return new Picker(box);
    }
    if (widget->property(kInCell).toBool() && !widget->property(kRole).isValid())
        return new CellPart(widget);
    if (!widget->property(kRole).isValid()) {
        if (isPlainWindow(widget))
            return new PlainWindow(widget);
        // Scroll areas Qt reads as plain scroll areas (not its item views,
        // which have readers of their own).
        const QLatin1StringView made = toolkitClass(widget);
        if (made == QLatin1StringView("QScrollArea") || made == QLatin1StringView("QAbstractScrollArea"))
            return new ScrollArea(static_cast<QAbstractScrollArea*>(widget));
        return nullptr;
    }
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
    if (kept && !dynamic_cast<PaintedView*>(kept) && !dynamic_cast<PaintedToggle*>(kept) && !dynamic_cast<Picker*>(kept)
        && !dynamic_cast<CellPart*>(kept))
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

void installFactories()
{
    installFactory();
}

void setPicker(QComboBox* box)
{
    installFactory();
    box->setProperty(kPicker, true);
    // A choice changed is a value changed to a reader (the desktop's bridge
    // tells a combo box's readers that its name and selection changed), and
    // its text replaced by the new choice, which a screen reader speaks for
    // the focused box.
    // Only the box the user is on says so: a box filled or built again
    // (a pane rebuilt around the one changed) has nothing to tell.
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& text) {
        if (!QAccessible::isActive() || !box->hasFocus())
            return;
        QAccessibleValueChangeEvent changed(box, text);
        QAccessible::updateAccessibility(&changed);
        if (!text.isEmpty()) {
            QAccessibleTextInsertEvent inserted(box, 0, text);
            QAccessible::updateAccessibility(&inserted);
        }
    });
    forgetToolkitInterface(box);
}

void listAsWindow(QWidget* window)
{
    installFactory();
    window->setProperty(kListedWindow, true);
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

void setDrawnInCell(QWidget* widget)
{
    installFactory();
    widget->setProperty(kInCell, true);
    forgetToolkitInterface(widget);
}

void hideParts(QWidget* element)
{
    for (QWidget* part : element->findChildren<QWidget*>())
        setHidden(part);
}

void setToggle(QWidget* widget, QAccessible::Role role)
{
    installFactory();
    widget->setProperty(kRole, int(role));
    widget->setProperty(kToggle, true);
    forgetToolkitInterface(widget);
}

void setNumericValue(QWidget* widget, const NumericValue& value)
{
    widget->setProperty(kNumeric, QVariantList { value.current, value.minimum, value.maximum });
}

std::optional<NumericValue> numericValue(const QWidget* widget)
{
    const QVariant stored = widget->property(kNumeric);
    if (!stored.isValid())
        return std::nullopt;
    const QVariantList parts = stored.toList();
    if (parts.size() != 3)
        return std::nullopt;
    return NumericValue { parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble() };
}

void setValue(QWidget* widget, const QString& value)
{
    const QVariant was = widget->property(kValue);
    widget->setProperty(kValue, value);
    // The first value a view is given (as it is built) is no change.
    if (!widget->property(kRole).isValid() || !QAccessible::isActive() || !was.isValid() || was.toString() == value)
        return;
    // Each element tells of its new value the way it carries it: a value
    // interface as a value, a combo box as its choice, a menu button as its
    // description, any other as the text it holds. (The desktop's bridge
    // takes a value change only from the first two.)
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
    if (!element)
        return;
    if (element->valueInterface() || element->role() == QAccessible::ComboBox) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    } else if (element->role() == QAccessible::ButtonMenu) {
        if (widget->accessibleDescription().isEmpty()) {
            QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    } else if (element->textInterface()) {
        QAccessibleTextUpdateEvent event(widget, 0, was.toString(), value);
        QAccessible::updateAccessibility(&event);
    }
}

void expansionChanged(QWidget* widget)
{
    if (!QAccessible::isActive() || !widget->property(kRole).isValid())
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
    const auto* disclosure = dynamic_cast<const Expandable*>(widget);
    if (!disclosure)
        return;
    // Qt of this version (6.4) passes a state change on to the desktop's
    // accessibility bus only for checked, active, disabled and focused, so a
    // screen reader never hears a disclosure open or close; nor can it read
    // a new name or description instead, which that bridge sends with the
    // element in place of the text (Orca 43 speaks nothing then). The
    // change goes out as the bridge sends its own: on the bridge's own
    // connection (so from the program's name on that bus) and from the
    // element's path, the one readers already know it by. Orca then speaks
    // the focused row with its state, "expanded" or "collapsed" in the
    // reader's own language. A later Qt that sends the change itself
    // sends the same signal twice, which a reader takes as one.
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
    if (!element)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(element)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << QStringLiteral("expanded") << int(disclosure->accessibleIsExpanded()) << 0
           << QVariant::fromValue(QDBusVariant(0)) << QVariantMap();
    bus.send(signal);
}

void setSelected(QWidget* widget, bool selected)
{
    const bool changed = widget->property(kSelected).toBool() != selected;
    widget->setProperty(kSelected, selected);
    // As a selection event: the desktop's bridge passes no state change of
    // "selected" on.
    if (changed && widget->property(kRole).isValid()) {
        QAccessibleEvent event(widget, selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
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

void focusChild(QWidget* list, int index)
{
    if (!QAccessible::isActive() || !list->hasFocus() || index < 0)
        return;
    // After the toolkit's own focus event for the list, which follows the
    // list's focus-in handler: the child is the last to take the focus.
    QTimer::singleShot(0, list, [list = QPointer<QWidget>(list), index] {
        if (!list || !list->hasFocus() || !QAccessible::isActive())
            return;
        QAccessibleEvent event(list.data(), QAccessible::Focus);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    });
}

void childChosen(QWidget* list, std::optional<int> from, std::optional<int> to)
{
    // A list no longer shown (the old one of a pane built again around the
    // choice) has nothing to tell.
    if (!QAccessible::isActive() || from == to || !list->isVisible())
        return;
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(list);
    if (!element)
        return;
    const auto tell = [&](int index, bool chosen) {
        QAccessibleInterface* child = element->child(index);
        if (!child)
            return;
        if (child->state().checkable) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(list, changed);
            event.setChild(index);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleEvent event(list, chosen ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
            event.setChild(index);
            QAccessible::updateAccessibility(&event);
        }
    };
    if (from)
        tell(*from, false);
    if (to)
        tell(*to, true);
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
