#pragma once
// The drawn segmented control: a capsule track holding a row of segments,
// the selected one raised on a capsule thumb, dividers between unselected
// neighbours. Keeps its ideal width; writes the chosen value through its
// binding on a click, on the left and right arrows (in their visual
// direction, mirrored right-to-left, never wrapping) and when an assistive
// technology picks an option. Titles are drawn as plain text. Assistive
// technologies read it as a group of radio buttons named by its label, the
// chosen one checked and focused while the control has the keyboard.
#include "StridelogUI/Controls/SelectionMotion.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

#include <optional>
#include <vector>

#include <QVariantAnimation>

namespace stridelog {

// How one segment looks, whatever its value.
struct SegmentFace {
    QString title;
    std::optional<QString> symbol;
    std::optional<ThemeToken> dot;
    std::optional<QString> trailingSymbol;
};

template <typename Value>
struct Segment {
    Value value;
    QString title;
    std::optional<QString> symbol = std::nullopt;
    std::optional<ThemeToken> dot = std::nullopt;
    std::optional<QString> trailingSymbol = std::nullopt;
};

// What the control draws and does, by segment index; the typed control
// below maps indices to values.
class SegmentedControlBase : public EnvironmentWidget {
public:
    enum class Size { regular, small };

    struct Metrics {
        double height;
        double dividerInset;
        double padding;
        double titleSize;
        double symbolSize;
    };
    static Metrics metrics(Size size);
    static constexpr double trackPadding = 2;
    static constexpr double spacing = 5;
    static constexpr double dotSide = 7;

    // The cells' widths, in display order (leading to trailing).
    static std::vector<double> cellWidths(const std::vector<SegmentFace>& faces, Size size,
        std::optional<int> selected);
    // Whether cell `index` shows a divider at its leading edge.
    static bool showsDivider(int index, std::optional<int> selected);
    static void paint(QPainter& painter, QSizeF size, const std::vector<SegmentFace>& faces, Size controlSize,
        std::optional<int> selected, bool rightToLeft, const StridelogTheme& theme, bool enabled);
    // A change of selection half shown: the track once, the cells of the
    // earlier selection fading out as those of the new one fade in
    // (`progress` 0…1). No indicator slides between cells.
    struct Transition {
        std::optional<int> from;
        double progress = 1;
    };
    static void paint(QPainter& painter, QSizeF size, const std::vector<SegmentFace>& faces, Size controlSize,
        std::optional<int> selected, const Transition& transition, bool rightToLeft, const StridelogTheme& theme,
        bool enabled);

    Size controlSize() const { return size_; }
    const std::vector<SegmentFace>& faces() const { return faces_; }
    // The selected segment's index; none when the selection matches none.
    virtual std::optional<int> selectedIndex() const = 0;
    // Selects segment `index` (when enabled), as a click does.
    void choose(int index);
    // The cell under a point, in the control's coordinates.
    std::optional<int> cellAt(QPointF point) const;
    // Segment `index`'s cell inside the track, in the control's coordinates
    // (mirrored right-to-left); empty for an index out of range.
    QRectF cellRect(int index) const;
    // The change being shown (live with full motion, for 0.15 s after the
    // selection changed), else none.
    std::optional<Transition> transition() const;
    QVariantAnimation* animation() const { return motion_.animation(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    SegmentedControlBase(std::vector<SegmentFace> faces, Size size, const QString& label, QWidget* parent);
    virtual void write(int index) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Asks the layout again when the selection the size was given for
    // changed (a click, or a binding changed by another view).
    void sizeFor(std::optional<int> selected);

private:
    // Starts the ease from what was drawn last when the selection differs.
    void follow(std::optional<int> selected);

    std::vector<SegmentFace> faces_;
    Size size_;
    SelectionMotion motion_;
    std::optional<std::optional<int>> sizedFor_;
};

template <typename Value>
class SegmentedControl : public SegmentedControlBase {
public:
    SegmentedControl(const QString& label, Binding<Value> selection, std::vector<Segment<Value>> segments, Size size,
        QWidget* parent = nullptr)
        : SegmentedControlBase(facesOf(segments), size, label, parent)
        , selection_(std::move(selection))
        , segments_(std::move(segments))
    {
        sizeFor(selectedIndex());
    }

    std::optional<int> selectedIndex() const override
    {
        const Value current = selection_.get();
        for (size_t i = 0; i < segments_.size(); ++i) {
            if (segments_[i].value == current)
                return int(i);
        }
        return std::nullopt;
    }

protected:
    void write(int index) override { selection_.set(segments_[size_t(index)].value); }

private:
    static std::vector<SegmentFace> facesOf(const std::vector<Segment<Value>>& segments)
    {
        std::vector<SegmentFace> faces;
        for (const Segment<Value>& s : segments)
            faces.push_back({ s.title, s.symbol, s.dot, s.trailingSymbol });
        return faces;
    }

    Binding<Value> selection_;
    std::vector<Segment<Value>> segments_;
};

} // namespace stridelog
