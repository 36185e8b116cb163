#pragma once
// A pill-shaped tab bar: options on a capsule track, the selected one on a
// raised pill. Controlled: it draws the selection it is given and reports
// every pick through its callback (a click reports the value even when it is
// already selected; keys report only moves). Live, the whole bar is one
// focus stop: Left/Right (and Up/Down) move by one, Home and End go to the
// ends, never wrapping; a cue rings the bar once a key was pressed while it
// holds focus. Titles and details are plain text. Narrower than its natural
// width, the bar takes room from each tab's padding, then drops the icons, so
// every title stays whole on it.
#include "StridelogUI/Controls/SelectionMotion.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

template <typename Value>
struct StridelogChoice {
    Value value;
    QString title;
    std::optional<QString> systemImage = std::nullopt;
    std::optional<QString> detail = std::nullopt;
};

namespace ChoiceKeyboard {
struct Outcome {
    bool handled = false;
    // The index to select, when the key moves the selection.
    std::optional<int> target;
    bool operator==(const Outcome&) const = default;
};
// What `key` does among `count` values with `current` selected (none when
// the selection is not among them), laid out in `columns` (none: one row).
Outcome press(int key, int count, std::optional<int> current, std::optional<int> columns);
} // namespace ChoiceKeyboard

struct TabFace {
    QString title;
    std::optional<QString> systemImage;
    std::optional<QString> detail;
};

class StageTabBarBase : public EnvironmentWidget {
public:
    static constexpr double tabHeight = 28;
    static constexpr double padding = 3;
    static constexpr double spacing = 2;

    // Room on each side of a tab's title: 13 at the natural width (none
    // given), less on a narrower bar, never below 6.
    static constexpr double tabPadding = 13;
    static constexpr double minimumTabPadding = 6;
    static double tabPaddingFor(const std::vector<TabFace>& tabs, std::optional<double> barWidth);
    // Whether the tabs' icons are drawn on a bar `barWidth` wide (none: the
    // natural width): they give way once the padding is down to its least,
    // so the titles stay whole.
    static bool showsIcons(const std::vector<TabFace>& tabs, std::optional<double> barWidth);

    // Each tab's width on a bar `barWidth` wide (none: the natural width).
    static std::vector<double> tabWidths(
        const std::vector<TabFace>& tabs, std::optional<int> selected, std::optional<double> barWidth = std::nullopt);
    // The selected tab's pill for a selection; none when nothing is selected.
    static std::optional<QRectF> pillRect(
        const std::vector<TabFace>& tabs, std::optional<int> selected, std::optional<double> barWidth = std::nullopt);
    // The pill on its way from one tab to another: `from` at 0, the
    // selection's own at 1 (a spring overshoots a little past it).
    struct Slide {
        std::optional<int> from;
        double progress = 1;
    };
    static void paint(QPainter& painter, QSizeF size, const std::vector<TabFace>& tabs, std::optional<int> selected,
        std::optional<int> hovered, const ViewEnvironment& environment, const Slide& slide);

    // The selection spring (response 0.22 s, damping 0.85): its position
    // at `seconds`, and how long it runs until it rests.
    static double spring(double seconds);
    static constexpr int springMs = 300;

    const std::vector<TabFace>& tabs() const { return tabs_; }
    virtual std::optional<int> selectedIndex() const = 0;
    std::optional<int> hoveredIndex() const { return hovered_; }
    // Whether the focus cue is drawn (focused and a key pressed since).
    bool showsCue() const;
    // How far outside the bar the cue's ring lies, on every side.
    static constexpr double cueInset = 2;
    // The cue's opacity as drawn: it fades in and out (at once when motion
    // is reduced).
    double cueOpacity() const { return cueOpacity_; }
    // The layer over the bar, in its parent, that draws the ring outside the
    // bar's bounds (none before the cue first shows).
    QWidget* cueLayer() const { return cueLayer_; }
    std::optional<int> tabAt(QPointF point) const;
    // A pick from outside the pointer and keys (a screen reader's press):
    // reported like a click.
    void pick(int index)
    {
        if (index >= 0 && index < int(tabs_.size()))
            report(index);
    }
    // The tab that says the bar's name as its description: the one the keys
    // land on as they enter the bar, until they move within it. A reader
    // names no page tab's list as the tab takes the focus; the bar's name is
    // heard once, on entry, and not again at every arrow.
    std::optional<int> namesTheBar() const { return namesTheBar_; }
    // The slide being shown (live, motion not reduced), else none.
    std::optional<Slide> slide() const;
    QVariantAnimation* animation() const { return motion_.animation(); }

    // The natural width; the minimum is the same with the least padding.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StageTabBarBase(std::vector<TabFace> tabs, const QString& label, QWidget* parent);
    ~StageTabBarBase() override;
    virtual void report(int index) = 0;
    // Tells assistive technologies that the selected tab changed.
    void selectionShown();

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void environmentChanged() override;
    bool event(QEvent* event) override;

private:
    class CueLayer;
    void follow(std::optional<int> selected);
    // Fades the cue towards what showsCue() says and keeps its layer over
    // the bar.
    void updateCue();
    void placeCueLayer();
    // The bar's name leaves the tab that carried it (see namesTheBar()).
    void stopNamingTheBar();

    std::vector<TabFace> tabs_;
    std::optional<int> hovered_;
    // The tab readers were last told is selected.
    std::optional<int> announced_;
    std::optional<int> namesTheBar_;
    bool keyboardInUse_ = false;
    SelectionMotion motion_;
    double cueOpacity_ = 0;
    QPointer<QWidget> cueLayer_;
    QPointer<QVariantAnimation> cueFade_;
};

template <typename Value>
class StridelogStageTabBar final : public StageTabBarBase {
public:
    StridelogStageTabBar(const QString& label, std::vector<StridelogChoice<Value>> tabs, Value selection,
        std::function<void(const Value&)> onSelect, QWidget* parent = nullptr)
        : StageTabBarBase(facesOf(tabs), label, parent)
        , tabs_(std::move(tabs))
        , selection_(std::move(selection))
        , onSelect_(std::move(onSelect))
    {
    }

    // The owner's new selection.
    void setSelection(Value selection)
    {
        selection_ = std::move(selection);
        selectionShown();
        update();
    }

    std::optional<int> selectedIndex() const override
    {
        for (size_t i = 0; i < tabs_.size(); ++i) {
            if (tabs_[i].value == selection_)
                return int(i);
        }
        return std::nullopt;
    }

protected:
    void report(int index) override
    {
        if (onSelect_)
            onSelect_(tabs_[size_t(index)].value);
    }

private:
    static std::vector<TabFace> facesOf(const std::vector<StridelogChoice<Value>>& tabs)
    {
        std::vector<TabFace> faces;
        for (const auto& tab : tabs)
            faces.push_back({ tab.title, tab.systemImage, tab.detail });
        return faces;
    }

    std::vector<StridelogChoice<Value>> tabs_;
    Value selection_;
    std::function<void(const Value&)> onSelect_;
};

} // namespace stridelog
