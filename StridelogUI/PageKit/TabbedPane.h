#pragma once
// A full stage page with tabs: a centred heading (eyebrow, and a headline
// and subline for the selected tab), the stage tab bar under it, an
// optional pinned view that stays in the header, and the selected tab's
// content in a column whose width follows the pane's (StridelogPaneMetrics),
// with an optional accessory at the column's trailing edge just above it.
// Live the column scrolls, fading over its top 14 and bottom 18 points, and
// every tab opens at its top; offscreen it is laid out from its top and cut
// at the pane's bottom. The stage backdrop is behind everything.
//
// Controlled: the pane shows the selection its binding holds; a pick in the
// tab bar is written through the binding every time, also when it is
// already selected. An owner that changes the selection itself calls
// refresh(). Texts are shown as given. Main thread.
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageScroll.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace stridelog {

class StageHeading;


namespace StridelogPaneMetrics {
inline constexpr double horizontalPadding = 22;
inline constexpr double minColumnWidth = 620;
inline constexpr double maxColumnWidth = 820;
inline constexpr double sideInset = 240;
inline constexpr double topPadding = 34;
// The pane width less twice the side inset, kept within 620 to 820.
double columnWidth(double paneWidth);
} // namespace StridelogPaneMetrics

class TabbedPaneBase : public EnvironmentWidget {
public:
    StageHeading* heading() const { return heading_; }
    StageTabBarBase* tabBar() const { return tabBar_; }
    // The current tab's pinned view and content (null when it has none).
    QWidget* pinned() const { return pinned_; }
    QWidget* content() const { return content_; }
    QWidget* accessory() const { return accessory_; }
    StageScroll* scroll() const { return scroll_; }
    // The width the column is given at the pane's current width.
    double columnWidth() const { return StridelogPaneMetrics::columnWidth(width()); }
    // The height that shows the heading, tab bar and the whole content
    // without scrolling at `width` (still images of a pane on its own).
    int naturalHeight(int width) const;

    static constexpr double topFade = 14;
    static constexpr double bottomFade = 18;

protected:
    // Takes ownership of `accessory` (may be null: no accessory row).
    TabbedPaneBase(const QString& title, QWidget* accessory, QWidget* parent);
    // Puts the tab bar (owned) under the heading; once, from the derived
    // constructor.
    void placeTabBar(StageTabBarBase* bar);
    // Shows a tab: its heading lines, pinned view and content (owned; the
    // views may be null), in a new scroll view that starts at the top. The
    // heading is the shown tab's own, as tall as its lines: the tab bar
    // under it follows its height.
    void showTab(const QString& headline, const QString& subline, QWidget* pinned, QWidget* content);
    // The shown tab's heading lines, replaced only when they changed.
    void setHeading(const QString& headline, const QString& subline);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_;
    QVBoxLayout* header_;
    StageHeading* heading_ = nullptr;
    StageTabBarBase* tabBar_ = nullptr;
    QPointer<QWidget> pinnedHolder_;
    QPointer<QWidget> pinned_;
    QPointer<QWidget> content_;
    QPointer<QWidget> accessory_;
    QPointer<StageScroll> scroll_;
};

template <typename Value>
class StridelogTabbedPane final : public TabbedPaneBase {
public:
    using Text = std::function<QString(const Value&)>;
    using Build = std::function<QWidget*(const Value&)>;

    // `accessory` is owned and may be null; `pinned` may return null.
    StridelogTabbedPane(const QString& title, const QString& tabBarLabel, Text headline, Text subline,
        std::vector<StridelogChoice<Value>> tabs, Binding<Value> selection, QWidget* accessory, Build pinned,
        Build content, QWidget* parent = nullptr)
        : TabbedPaneBase(title, accessory, parent)
        , headline_(std::move(headline))
        , subline_(std::move(subline))
        , selection_(std::move(selection))
        , pinnedOf_(std::move(pinned))
        , contentOf_(std::move(content))
    {
        shown_ = selection_.get();
        for (const StridelogChoice<Value>& tab : tabs)
            values_.push_back(tab.value);
        placeTabBar(new StridelogStageTabBar<Value>(tabBarLabel, std::move(tabs), *shown_, [this](const Value& value) {
            selection_.set(value);
            refresh();
        }));
        show(*shown_);
    }

    // Without accessory and pinned view.
    StridelogTabbedPane(const QString& title, const QString& tabBarLabel, Text headline, Text subline,
        std::vector<StridelogChoice<Value>> tabs, Binding<Value> selection, Build content, QWidget* parent = nullptr)
        : StridelogTabbedPane(title, tabBarLabel, std::move(headline), std::move(subline), std::move(tabs),
              std::move(selection), nullptr, {}, std::move(content), parent)
    {
    }

    // Shows the selection the binding now holds; a tab already shown stays
    // as it is (its scroll position too).
    void refresh()
    {
        const Value now = selection_.get();
        if (shown_ && *shown_ == now)
            return;
        shown_ = now;
        static_cast<StridelogStageTabBar<Value>*>(tabBar())->setSelection(now);
        show(now);
    }

    // The shown tab's headline and subline read again (they may follow a
    // model that changed); the content and its scroll position stay.
    void refreshHeading()
    {
        if (shown_)
            setHeading(headline_ ? headline_(*shown_) : QString(), subline_ ? subline_(*shown_) : QString());
    }

private:
    void show(const Value& value)
    {
        showTab(headline_ ? headline_(value) : QString(), subline_ ? subline_(value) : QString(),
            pinnedOf_ ? pinnedOf_(value) : nullptr, contentOf_ ? contentOf_(value) : nullptr);
    }

    Text headline_;
    Text subline_;
    Binding<Value> selection_;
    Build pinnedOf_;
    Build contentOf_;
    std::vector<Value> values_;
    std::optional<Value> shown_;
};

} // namespace stridelog
