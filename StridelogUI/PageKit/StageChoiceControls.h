#pragma once
// The small choice controls of settings-style pages, placed in a row's
// trailing slot: a pop-up (StagePopup), a segmented picker (StageSegmented),
// a titled menu (StageMenu) and a stepper (StageStepper); the switch is
// StageSwitch. Each draws only the control: the label it is given is what
// assistive technologies read, never drawn beside it. Texts are shown as
// given (callers pass localised display text), as plain text.
//
// Live, the toolkit's own control under the module's fixed style (a combo
// box, a push button with a menu, a pair of arrow buttons); offscreen a
// drawn replica of the same footprint made of the module's controls (the
// pop-up look of the menu button), and no stepper at all. Qt has no
// segmented widget: the segmented picker is the drawn segmented control at
// the small size in both faces. Controlled: a control shows what its
// binding holds and writes the user's choice through it; after a write it
// shows whatever the owner then holds (an owner may refuse a value).
#include "Platform/Locale.h"
#include "StridelogUI/Controls/SegmentedControl.h"
#include "StridelogUI/Controls/TwoFaced.h"
#include "StridelogUI/Foundation/Binding.h"

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace stridelog {

// One choice of a pop-up, segmented picker or pill menu. Values are the
// options' identities: within one list they are distinct (the first match
// wins).
template <typename Value>
struct StageOption {
    Value value;
    QString title;
    // A symbol before the title in a pop-up's or pill menu's list.
    std::optional<QString> symbol = std::nullopt;
    // A separator line follows the option in a pop-up's or pill menu's list.
    bool separatorAfter = false;
};

// How an option shows in a list, whatever its value.
struct StageOptionFace {
    QString title;
    std::optional<QString> symbol;
    bool separatorAfter = false;
};

template <typename Value>
std::vector<StageOptionFace> optionFaces(const std::vector<StageOption<Value>>& options)
{
    std::vector<StageOptionFace> faces;
    faces.reserve(options.size());
    for (const StageOption<Value>& option : options)
        faces.push_back({ option.title, option.symbol, option.separatorAfter });
    return faces;
}

// The index of the first option holding `value`; none when no option does.
template <typename Value>
std::optional<int> firstIndexOf(const std::vector<StageOption<Value>>& options, const Value& value)
{
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].value == value)
            return int(i);
    }
    return std::nullopt;
}

// The caller's selection seen by option index: the typed controls map the
// indices their faces use to values.
template <typename Value>
class StageSelection {
public:
    StageSelection(Binding<Value> selection, std::vector<StageOption<Value>> options)
        : selection_(std::move(selection))
        , options_(std::move(options))
    {
    }

    std::optional<int> index() const { return firstIndexOf(options_, selection_.get()); }
    void set(int index) const { selection_.set(options_[size_t(index)].value); }

private:
    Binding<Value> selection_;
    std::vector<StageOption<Value>> options_;
};

// The pop-up by option index; StagePopup maps indices to values.
class StagePopupBase : public TwoFaced {
public:
    const std::vector<StageOptionFace>& options() const { return options_; }
    // The box the pop-up sits in at its trailing edge; none: its own width.
    std::optional<double> boxWidth() const { return width_; }
    virtual std::optional<int> selectedIndex() const = 0;
    // The title shown: the selected option's, or empty.
    QString shownTitle() const;
    // Picks option `index` as the user would.
    void choose(int index);
    // Shows a selection that changed outside.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StagePopupBase(QString label, std::vector<StageOptionFace> options, std::optional<double> width);
    virtual void write(int index) = 0;
    QWidget* makeFace(bool live) override;
    // Against the box's trailing edge; a pop-up wider than its box widens
    // the control instead of shrinking.
    Qt::Alignment faceAlignment() const override { return Qt::AlignTrailing | Qt::AlignVCenter; }

private:
    QString label_;
    std::vector<StageOptionFace> options_;
    std::optional<double> width_;
};

template <typename Value>
class StagePopup final : public StagePopupBase {
public:
    StagePopup(const QString& label, Binding<Value> selection, std::vector<StageOption<Value>> options,
        std::optional<double> width = std::nullopt, QWidget* parent = nullptr)
        : StagePopupBase(label, optionFaces(options), width)
        , selection_(std::move(selection), std::move(options))
    {
        setParent(parent);
        build();
    }

    std::optional<int> selectedIndex() const override { return selection_.index(); }

protected:
    void write(int index) override { selection_.set(index); }

private:
    StageSelection<Value> selection_;
};

// The drawn segmented control at the small size, titles only (symbols and
// separators of the options are not used).
template <typename Value>
class StageSegmented final : public SegmentedControl<Value> {
public:
    StageSegmented(const QString& label, Binding<Value> selection, const std::vector<StageOption<Value>>& options,
        QWidget* parent = nullptr)
        : SegmentedControl<Value>(label, std::move(selection), segmentsOf(options), SegmentedControlBase::Size::small,
              parent)
    {
    }

private:
    static std::vector<Segment<Value>> segmentsOf(const std::vector<StageOption<Value>>& options)
    {
        std::vector<Segment<Value>> segments;
        for (const StageOption<Value>& option : options)
            segments.push_back({ option.value, option.title });
        return segments;
    }
};

// A bordered button showing `title` that opens a menu of the caller's items
// (made when it first opens, with their own actions). Read as `label` with the value
// `title`.
class StageMenu final : public TwoFaced {
public:
    using Content = std::function<void(QMenu&)>;

    StageMenu(const QString& title, const QString& label, Content content, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    // The live menu (null offscreen).
    QMenu* menu() const;

protected:
    QWidget* makeFace(bool live) override;

private:
    QString title_;
    QString label_;
    Content content_;
};

// A pair of small up and down arrows stepping a number within a range; it
// shows no number of its own. Up and Down keys step too; an arrow that
// cannot move (at its end of the range) is disabled. Offscreen it draws
// nothing and takes no space (it is hidden, so its row closes the gap).
class StageStepper final : public TwoFaced {
public:
    struct Range {
        double lower;
        double upper;
    };

    StageStepper(const QString& label, Binding<double> value, Range range, double step, QWidget* parent = nullptr);

    // The value one step up (`direction` 1) or down (−1) from `value`, kept
    // in `range`; a value that is not a number steps from the lower end.
    static double stepped(double value, int direction, Range range, double step);

    // Steps as a click on the up (1) or down (−1) arrow does.
    void stepBy(int direction);
    bool canStep(int direction) const;
    // Shows a value that changed outside.
    void refresh();
    // The value assistive technologies read, in the locale's figures.
    QString spokenValue() const;
    // Writes the value as a reader says it, where a field beside the
    // stepper shows it in a form of its own ("27.0"); without, the value to
    // the step's places in its shortest form.
    using ValueText = std::function<QString(double value, const Locale& locale)>;
    void setValueText(ValueText text);

protected:
    QWidget* makeFace(bool live) override;
    // Up and Down step, as the arrows do.
    void keyPressEvent(QKeyEvent* event) override;
    // A new locale changes how the value is read.
    void environmentChanged() override;

private:
    QString label_;
    Binding<double> value_;
    Range range_;
    double step_;
    ValueText valueText_;
};

} // namespace stridelog
