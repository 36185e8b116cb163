/*
 * Draws a row of segments on a capsule track and turns clicks, arrow keys and accessible presses
 * into calls to choose. Painting, hit testing, the size hint and the options' screen rectangles
 * all take their geometry from cellWidths, so they agree as long as they use the same selection.
 * That selection matters because the chosen title is set heavier and so measures wider. A change
 * of selection passes through sizeFor, which asks for a new layout, and follow, which starts the
 * fade. choose makes both calls at once, and paintEvent repeats them to catch a binding that was
 * changed elsewhere.
 */
#include "StridelogUI/Controls/SegmentedControl.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numeric>

namespace stridelog {

namespace {

// Measuring and drawing both take their font from here. If they used different weights, a title
// would no longer fit the cell measured for it.
QFont titleFont(const SegmentedControlBase::Metrics& m, bool selected)
{
    return StridelogTypography::system(m.titleSize, selected ? QFont::Medium : QFont::Normal);
}

// The size is the symbol's height; the width follows its proportions, so a symbol of size 10 with
// an aspect ratio of 1.3 is 13 wide.
double symbolWidth(const QString& name, double size)
{
    return size * Symbols::aspectRatio(name);
}

// The parts of a cell before the title, the title, the parts after it.
double contentWidth(const SegmentFace& face, const SegmentedControlBase::Metrics& m, bool selected)
{
    std::vector<double> parts;
    if (face.dot)
        parts.push_back(SegmentedControlBase::dotSide);
    if (face.symbol)
        parts.push_back(symbolWidth(*face.symbol, m.symbolSize));
    parts.push_back(QFontMetricsF(titleFont(m, selected)).horizontalAdvance(face.title));
    if (face.trailingSymbol)
        parts.push_back(symbolWidth(*face.trailingSymbol, m.symbolSize));
    // Spacing goes between parts only: a dot of 7 and a title of 40 make 7 + 40 + 5 = 52. The
    // title is pushed even when it is empty, so size() - 1 cannot wrap below zero.
    return std::accumulate(parts.begin(), parts.end(), 0.0) + SegmentedControlBase::spacing * double(parts.size() - 1);
}

// One option of the segmented picker as assistive technologies see it.
class SegmentOption final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentOption(SegmentedControlBase* control, int index)
        : control_(control)
        , index_(index)
    {
    }
    bool isValid() const override { return control_ != nullptr; }
    // A painted cell has no QObject behind it, so it is reached through the control's interface
    // and its child index.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return control_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(control_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? control_->faces()[size_t(index_)].title : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    // The option's own cell on screen (where a screen reader's highlight
    // and a magnifier go).
    QRect rect() const override
    {
        // Rounds outwards to whole pixels, so a cell from 2 to 49.3 is reported as 48 wide and
        // none of it is left out.
        const QRect cell = control_->cellRect(index_).toAlignedRect();
        return QRect(control_->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    // The chosen option is checked and, while the control has the keyboard,
    // focused: arrows move the focus with the choice, as between the radio
    // buttons of a group.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // An empty selection equals no index, so no option is checked when the value matches no
        // segment.
        const bool chosen = control_->selectedIndex() == index_;
        s.checkable = true;
        s.checked = chosen;
        s.focusable = control_->focusPolicy() != Qt::NoFocus;
        s.focused = chosen && control_->hasFocus();
        s.disabled = !control_->isEnabled();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the second base class. The cast has to happen before the pointer
        // becomes void*, because it may shift the address.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        // Takes the same path as a click, so a disabled control ignores it and the change is
        // announced.
        if (name == pressAction())
            control_->choose(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    SegmentedControlBase* control_;
    int index_;
};

// The control as a group of radio buttons named by the control's label.
class SegmentedPicker final : public QAccessibleWidget {
public:
    explicit SegmentedPicker(SegmentedControlBase* control)
        : QAccessibleWidget(control, QAccessible::Grouping)
    {
    }
    int childCount() const override { return int(control()->faces().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return children_.at(index, [this](int i) { return new SegmentOption(control(), i); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return children_.indexOf(child); }

private:
    // The cast holds because pickerFactory builds a picker only for an object it has already found
    // to be a SegmentedControlBase.
    SegmentedControlBase* control() const { return static_cast<SegmentedControlBase*>(widget()); }
    // Mutable because child() is const and yet makes options on request.
    mutable Accessibility::PaintedChildren children_;
};

// Tests the object's type and not the class name passed in, so a SegmentedControl of any value
// type is recognised. Null tells Qt to try its other factories.
QAccessibleInterface* pickerFactory(const QString&, QObject* object)
{
    if (auto* control = dynamic_cast<SegmentedControlBase*>(object))
        return new SegmentedPicker(control);
    return nullptr;
}

} // namespace

// The values follow the order of the fields in Metrics: height, divider inset, padding, title
// size, symbol size. The small track of 22 leaves cells of 22 - 2 * 2 = 18, and dividers of 18 - 2
// * 5 = 8.
SegmentedControlBase::Metrics SegmentedControlBase::metrics(Size size)
{
    if (size == Size::small)
        return { 22, 5, 10, 11.5, 11 };
    return { 26, 6, 13, 12.5, 12 };
}

// Each cell is its content plus padding on both sides: a regular cell with only a 40 wide title
// takes 2 * 13 + 40 = 66. Pass the selection that is being drawn or tested, or the cells after the
// chosen one shift slightly.
std::vector<double> SegmentedControlBase::cellWidths(const std::vector<SegmentFace>& faces, Size size,
    std::optional<int> selected)
{
    const Metrics m = metrics(size);
    std::vector<double> widths;
    widths.reserve(faces.size());
    for (size_t i = 0; i < faces.size(); ++i)
        widths.push_back(2 * m.padding + contentWidth(faces[i], m, selected == int(i)));
    return widths;
}

// A divider belongs to the cell after it, so it goes when either neighbour is selected. With cell
// 1 of four selected, cells 1 and 2 show none and cell 3 shows one. Without a selection every cell
// but the first has one.
bool SegmentedControlBase::showsDivider(int index, std::optional<int> selected)
{
    return index > 0 && selected != index && selected != index - 1;
}

namespace {

// The thumb, dividers and rows of the cells for one selection.
void paintCells(QPainter& painter, QSizeF size, const std::vector<SegmentFace>& faces,
    SegmentedControlBase::Size controlSize, std::optional<int> selected, bool rightToLeft, const StridelogTheme& theme)
{
    using B = SegmentedControlBase;
    const B::Metrics m = B::metrics(controlSize);
    constexpr double trackPadding = B::trackPadding;
    constexpr double spacing = B::spacing;
    constexpr double dotSide = B::dotSide;
    // Measured for the selection passed in. During a fade the two layers therefore have slightly
    // different cells, each right for its own selection.
    const std::vector<double> widths = B::cellWidths(faces, controlSize, selected);
    const double cellHeight = m.height - 2 * trackPadding;
    double leading = trackPadding;
    const QColor symbolInk = theme.ink(InkLevel::label2);
    for (size_t i = 0; i < faces.size(); ++i) {
        const double w = widths[i];
        // Right to left, the same running offset is counted from the right edge: in a width of
        // 200, a first cell of 60 starts at 200 - 2 - 60 = 138.
        const double x = rightToLeft ? size.width() - leading - w : leading;
        leading += w;
        const QRectF cell(x, trackPadding, w, cellHeight);
        const bool isSelected = selected == int(i);
        if (isSelected) {
            QColor shadow(0, 0, 0);
            shadow.setAlphaF(theme.isDark() ? 0.4f : 0.2f);
            orv::ORVDrawing::fillWithShadows(painter, orv::ORVDrawing::capsule(cell), theme.control(ControlToken::control),
                { { shadow, 1, QPointF(0, 1) } });
            orv::ORVDrawing::strokeInside(painter, cell, cell.height() / 2, theme.control(ControlToken::controlStroke), 0.5);
        }
        if (B::showsDivider(int(i), selected)) {
            // The divider is one unit wide and stays inside its cell, which is why the
            // right-to-left case steps back by 1.
            const double dividerX = rightToLeft ? cell.right() - 1 : cell.left();
            painter.fillRect(QRectF(dividerX, cell.top() + m.dividerInset, 1, cell.height() - 2 * m.dividerInset),
                theme.control(ControlToken::separator));
        }
        // The cell's row, laid from its leading edge.
        const SegmentFace& face = faces[i];
        const QFont font = titleFont(m, isSelected);
        double at = m.padding;
        // Returns the left edge for the next part and moves the offset past it, so the order of
        // the calls is the order on screen. In a regular cell a dot sits at 13 and the part after
        // it at 13 + 7 + 5 = 25.
        const auto place = [&](double width) {
            const double left = rightToLeft ? cell.right() - at - width : cell.left() + at;
            at += width + spacing;
            return left;
        };
        const double mid = cell.center().y();
        if (face.dot) {
            const double left = place(dotSide);
            painter.fillPath(orv::ORVDrawing::circle(QRectF(left, mid - dotSide / 2, dotSide, dotSide)),
                theme.color(*face.dot));
        }
        const auto drawSymbol = [&](const QString& name) {
            const double width = symbolWidth(name, m.symbolSize);
            const double left = place(width);
            Symbols::paint(painter, QRectF(left, mid - m.symbolSize / 2, width, m.symbolSize), name, symbolInk);
        };
        if (face.symbol)
            drawSymbol(*face.symbol);
        const double titleWidth = QFontMetricsF(font).horizontalAdvance(face.title);
        const double titleLeft = place(titleWidth);
        painter.setFont(font);
        painter.setPen(theme.ink(InkLevel::label));
        // One unit of slack keeps the title from being cut at its exact measured width. Mnemonics
        // are not asked for, so an ampersand is drawn as it is.
        painter.drawText(QRectF(titleLeft, cell.top(), titleWidth + 1, cell.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, face.title);
        if (face.trailingSymbol)
            drawSymbol(*face.trailingSymbol);
    }
}

} // namespace

// A transition that starts at the current selection means no fade: the cells are drawn once, at
// full strength.
void SegmentedControlBase::paint(QPainter& painter, QSizeF size, const std::vector<SegmentFace>& faces,
    Size controlSize, std::optional<int> selected, bool rightToLeft, const StridelogTheme& theme, bool enabled)
{
    paint(painter, size, faces, controlSize, selected, Transition { selected, 1 }, rightToLeft, theme, enabled);
}

void SegmentedControlBase::paint(QPainter& painter, QSizeF size, const std::vector<SegmentFace>& faces,
    Size controlSize, std::optional<int> selected, const Transition& transition, bool rightToLeft,
    const StridelogTheme& theme, bool enabled)
{
    const Metrics m = metrics(controlSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's opacity, so one set by the caller still counts. The track is
    // filled at this strength, outside the fade.
    painter.setOpacity(painter.opacity() * (enabled ? 1.0 : 0.45));
    const QRectF track(QPointF(0, 0), QSizeF(size.width(), m.height));
    painter.fillPath(orv::ORVDrawing::capsule(track), theme.control(ControlToken::track));
    const double base = painter.opacity();
    const double t = std::clamp(transition.progress, 0.0, 1.0);
    // At a progress of 0.25 the earlier cells are drawn at 0.75 and the new ones over them at
    // 0.25. An earlier selection of none is a layer too, without a thumb.
    if (transition.from != selected && t < 1) {
        painter.setOpacity(base * (1 - t));
        paintCells(painter, size, faces, controlSize, transition.from, rightToLeft, theme);
    }
    painter.setOpacity(base * (transition.from != selected ? t : 1.0));
    paintCells(painter, size, faces, controlSize, selected, rightToLeft, theme);
    painter.restore();
}

// selectedIndex is still pure virtual while this constructor runs, so the selection must not be
// asked for here. The derived constructor calls sizeFor once its binding and segments exist.
SegmentedControlBase::SegmentedControlBase(std::vector<SegmentFace> faces, Size size, const QString& label,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , faces_(std::move(faces))
    , size_(size)
{
    setObjectName(QStringLiteral("segmentedControl"));
    // The factory is installed with the first control; the static keeps later controls from
    // installing it again.
    static const bool installed = [] {
        QAccessible::installFactory(pickerFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DrawnFocusContainer::attach(this, FocusShape::capsule, true);
}

QSize SegmentedControlBase::sizeHint() const
{
    // The cells as they are now: the selected title is set in medium weight,
    // so choosing another segment may change the width by a point or so. A
    // hidden control answers with the selection it last showed: a closed
    // window's layout may still ask while the model behind its binding is
    // gone.
    const std::optional<int> selected = isVisible() ? selectedIndex() : sizedFor_.value_or(std::nullopt);
    const std::vector<double> w = cellWidths(faces_, size_, selected);
    // Rounded up, so that cells adding to 131.2 get 131.2 + 4 = 135.2, hence 136, and the last one
    // is not cut.
    return QSize(int(std::ceil(std::accumulate(w.begin(), w.end(), 0.0) + 2 * trackPadding)),
        int(metrics(size_).height));
}

// Runs on every paint, so it must do nothing while the selection stays the same; otherwise each
// paint would ask for another layout.
void SegmentedControlBase::sizeFor(std::optional<int> selected)
{
    // The outer optional says whether a selection was ever recorded, the inner one whether that
    // selection was a segment. Recording none for the first time is thus still a first time.
    if (sizedFor_ && *sizedFor_ == selected)
        return;
    const bool first = !sizedFor_;
    sizedFor_ = selected;
    if (!first)
        updateGeometry();
}

// Tests the mirrored rectangles from cellRect, so the index returned is the segment's own in
// either layout direction.
std::optional<int> SegmentedControlBase::cellAt(QPointF point) const
{
    // Each cell takes presses on its capsule: the corners beside it and the
    // track's rim around the cells are the track's.
    for (int i = 0; i < int(faces_.size()); ++i) {
        if (orv::ORVDrawing::capsule(cellRect(i)).contains(point))
            return i;
    }
    return std::nullopt;
}

// With cells of 60 and 70 in a width of 134, cell 1 has a leading offset of 2 + 60 = 62. It starts
// at 62 left to right, and at 134 - 62 - 70 = 2 right to left.
QRectF SegmentedControlBase::cellRect(int index) const
{
    const std::vector<double> widths = cellWidths(faces_, size_, selectedIndex());
    if (index < 0 || size_t(index) >= widths.size())
        return {};
    double leading = trackPadding;
    for (int i = 0; i < index; ++i)
        leading += widths[size_t(i)];
    const double w = widths[size_t(index)];
    const double x = layoutDirection() == Qt::RightToLeft ? width() - leading - w : leading;
    // A control squeezed below the height of its two rims gives an empty cell, not one of negative
    // height.
    return QRectF(x, trackPadding, w, std::max(0.0, height() - 2 * trackPadding));
}

void SegmentedControlBase::choose(int index)
{
    if (!isEnabled() || index < 0 || index >= int(faces_.size()))
        return;
    // Read before the write, since the announcement needs the earlier index as well.
    const std::optional<int> was = selectedIndex();
    write(index);
    // Read back, not taken from the argument: the index comes from the value the binding now
    // holds. If two segments share a value, the first of them is the one selected.
    const std::optional<int> now = selectedIndex();
    sizeFor(now);
    follow(now);
    update();
    Accessibility::childChosen(this, was, now);
    if (now)
        Accessibility::focusChild(this, *now);
}

void SegmentedControlBase::focusInEvent(QFocusEvent* event)
{
    EnvironmentWidget::focusInEvent(event);
    // The keyboard is on the chosen option.
    if (const std::optional<int> chosen = selectedIndex())
        Accessibility::focusChild(this, *chosen);
}

std::optional<SegmentedControlBase::Transition> SegmentedControlBase::transition() const
{
    const std::optional<SelectionMotion::Move> move = motion_.current();
    if (!move)
        return std::nullopt;
    return Transition { move->from, move->progress };
}

// motion_.follow stands first in the condition because it also records the selection as drawn.
// That has to happen even when the rendering is not live and nothing will move.
void SegmentedControlBase::follow(std::optional<int> selected)
{
    if (!motion_.follow(selected) || environment().renderMode != RenderMode::live)
        return;
    QVariantAnimation* animation = EasedAnimation::make(environment().displayPreferences, this);
    if (!animation)
        return; // reduced motion: the change shows at once
    // The animation's value is used as the progress unchanged.
    motion_.run(this, animation, [](double value) { return value; });
}

void SegmentedControlBase::paintEvent(QPaintEvent*)
{
    const std::optional<int> selected = selectedIndex();
    // The selection is read once and used for every step of this paint. follow runs before
    // transition() is asked, so a change first noticed here already paints as the start of its
    // fade.
    sizeFor(selected);
    follow(selected);
    const Transition shown = transition().value_or(Transition { selected, 1 });
    QPainter painter(this);
    paint(painter, QSizeF(width(), height()), faces_, size_, selected, shown, layoutDirection() == Qt::RightToLeft,
        environment().theme(), isEnabled());
}

// The choice is made on release, by the cell under the pointer at that moment. The event is
// accepted even where no cell is hit, so the parent does not receive it.
void SegmentedControlBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The pixel's centre: a press on a capsule's edge pixel counts when
        // most of that pixel is inside.
        if (const std::optional<int> cell = cellAt(event->position() + QPointF(0.5, 0.5)))
            choose(*cell);
    }
    event->accept();
}

void SegmentedControlBase::keyPressEvent(QKeyEvent* event)
{
    const bool right = event->key() == Qt::Key_Right;
    const bool left = event->key() == Qt::Key_Left;
    const std::optional<int> current = selectedIndex();
    // Ignored keys go on to the parent. Without a current selection the arrows have nothing to
    // step from, so they are passed on too.
    if (!(right || left) || !isEnabled() || !current) {
        event->ignore();
        return;
    }
    const bool forward = right;
    const bool ltr = layoutDirection() != Qt::RightToLeft;
    // Left to right, the right arrow steps +1 and the left arrow -1; right to left, both signs
    // turn round.
    const int step = forward == ltr ? 1 : -1;
    const int target = *current + step;
    // At either end nothing is chosen, but the key is still accepted below, so it does not reach
    // the parent.
    if (target >= 0 && target < int(faces_.size()))
        choose(target);
    event->accept();
}

} // namespace stridelog
