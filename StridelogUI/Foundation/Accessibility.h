#pragma once
// What assistive technologies are told about the module's painted views:
// their role (a heading, a switch, static text, ...) and whether a purely
// decorative view is left out.
#include <QAccessible>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QWidget;

namespace stridelog::Accessibility {

// Call these first in a view's constructor, before its accessible name is
// set: Qt fixes a view's accessible interface at the first change it
// announces, so a role set later is not seen. setRole alone may also come
// later (a heading role given to a text view its maker built): it drops the
// toolkit interface Qt kept for the view.

void setRole(QWidget* widget, QAccessible::Role role);
// Makes the module's interfaces Qt's first choice: its own windows (read as
// frames named as their title bars show them) and the application's list
// of windows. Called by the other calls here; early at start-up too, before
// anything asks for the application's interface.
void installFactories();
// A popup that is a window of its own to the user (the popover): listed
// among the application's windows while it shows, which Qt does not do for
// popups.
void listAsWindow(QWidget* window);
// A combo box that stands for a picker in a row: named by its accessible
// name (the row's label, set after this call), its value the current
// choice, opened by the press action.
void setPicker(QComboBox* box);
// Left out of what assistive technologies read (rules, backdrops, dividers,
// the parts of a row read as one element); may come after the name is set.
void setHidden(QWidget* widget, bool hidden = true);
// An element read as one (a cell, a row's texts under one label): every
// widget inside it is left out, so a reader does not read them again
// beneath the label that already joins them. Called once its parts are
// built (again after a rebuild).
void hideParts(QWidget* element);

// A view an item view draws in one of its cells (an item widget), read as
// that cell: the cell is its parent for assistive technologies. Call before
// the view is placed in the cell.
void setDrawnInCell(QWidget* widget);

// A part of a painted view that assistive technologies read on its own (a
// text the view draws beside its main element): an empty child of `view`
// with `role` and `name`, taking no clicks and no focus. The view draws it
// and places it over what it draws.
QWidget* addSpokenPart(QWidget* view, QAccessible::Role role, const QString& name);

// A painted row or option that is the chosen one (announced as selected).
void setSelected(QWidget* widget, bool selected);
bool isSelected(const QWidget* widget);

QAccessible::Role role(const QWidget* widget);
bool isHidden(const QWidget* widget);

// A painted on/off control (the drawn switch): announced as a toggle button
// (a checkable button) with its checked state, and toggled through the
// toggle and press actions like a click would.
class Toggle {
public:
    virtual ~Toggle() = default;
    virtual bool accessibleIsOn() const = 0;
    virtual void accessibleToggle() = 0;
};
// `role` is the standard control it stands for: a toggle button (the
// switch) or a checkbox.
void setToggle(QWidget* widget, QAccessible::Role role = QAccessible::Button);

// A painted view that acts when clicked but is not a QAbstractButton (a
// popover row that runs its fix): given a button role, it answers the press
// action as a click would, so a screen reader can run it too.
class Pressable {
public:
    virtual ~Pressable() = default;
    virtual void accessiblePress() = 0;
};

// A painted disclosure (a row that opens its details): announced with its
// expandable state, expanded or collapsed. Give it a role with setRole first;
// call expansionChanged after it opens or closes.
class Expandable {
public:
    virtual ~Expandable() = default;
    virtual bool accessibleIsExpanded() const = 0;
};
void expansionChanged(QWidget* widget);

// The value assistive technologies read after the name (a menu button's
// chosen title, a picker's selection); empty: none.
void setValue(QWidget* widget, const QString& value);
QString value(const QWidget* widget);
// The number behind that value and its range (a progress bar's fraction of
// 1), read through the value interface. Set before the value text, so
// that the text's change is told as a change of value.
struct NumericValue {
    double current = 0;
    double minimum = 0;
    double maximum = 1;
};
void setNumericValue(QWidget* widget, const NumericValue& value);
std::optional<NumericValue> numericValue(const QWidget* widget);

// Tells assistive technologies something that happened without moving the
// focus (badges newly earned): an alert event from `source` carrying the
// text as its name. Qt of this version has no announcement of its own.
// Every announcement also reaches the listener, when one is set (tests).
void announce(QWidget* source, const QString& text);
void setAnnouncementListener(std::function<void(const QString&)> listener);

// The accessible children of a painted list (tabs, segments), one per item:
// each made and registered with Qt on first ask and kept until the list's
// interface goes, which releases them.
// A list of painted children (tabs, segments) tells readers which child is
// chosen and which has the keyboard: `focusChild` announces child `index`
// as focused while `list` holds the focus (on focus in and after a
// change of choice), as the toolkit's own tab bar does.
void focusChild(QWidget* list, int index);
// Child `from` (when there was one) is no longer the chosen one, `to` is:
// a selection event for a selectable child, a checked state change for a
// checkable one.
void childChosen(QWidget* list, std::optional<int> from, std::optional<int> to);

class PaintedChildren {
public:
    PaintedChildren() = default;
    PaintedChildren(const PaintedChildren&) = delete;
    PaintedChildren& operator=(const PaintedChildren&) = delete;
    ~PaintedChildren();

    // The child at `index`, making those up to it with `make(i)` (a new
    // QAccessibleInterface Qt then owns).
    template <class Make>
    QAccessibleInterface* at(int index, Make&& make)
    {
        while (int(ids_.size()) <= index)
            ids_.push_back(QAccessible::registerAccessibleInterface(make(int(ids_.size()))));
        return QAccessible::accessibleInterface(ids_[size_t(index)]);
    }
    int indexOf(const QAccessibleInterface* child) const;

private:
    std::vector<QAccessible::Id> ids_;
};

} // namespace stridelog::Accessibility
