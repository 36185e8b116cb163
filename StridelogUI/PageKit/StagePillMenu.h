#pragma once
// A compact menu picker drawn as a pill on the glass tray: the chosen
// option's symbol (in the accent) and title, or a fixed title, and an
// up/down chevron. Live, a click (or Space, Return, Down while focused)
// opens a menu of the options under the module's fixed style, the chosen
// one checked; picking one writes its value through the binding. The pill
// fills faintly while the pointer is over it (live only). Offscreen the
// pill alone, inert. The label is what assistive technologies read; titles
// are plain text.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"

#include <QPointer>

#include <optional>
#include <vector>

#include <QMenu>

namespace stridelog {

// The pill's face: 12 at the sides of a 28-high row (symbol, title,
// chevron, 6 apart), on a tray 3 around it: 34 high in all.
namespace StagePillMenuLabel {
inline constexpr double rowHeight = 28;
inline constexpr double sidePadding = 12;
inline constexpr double spacing = 6;
inline constexpr double symbolSide = 13;
inline constexpr QSizeF chevronSize { 6, 9 };
inline constexpr double hoverOpacity = 0.45;

QSizeF size(const std::optional<QString>& symbol, const QString& title);
// The pill filling `rect`; `hovered` adds the stage-coloured fill inside
// the tray.
void paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& symbol, const QString& title,
    bool hovered, const ViewEnvironment& environment);
} // namespace StagePillMenuLabel

// Opened by a reader's press action as by a click.
class StagePillMenuBase : public EnvironmentWidget, public Accessibility::Pressable {
public:
    void accessiblePress() override { showMenu(); }
    const std::vector<StageOptionFace>& options() const { return options_; }
    const std::optional<QString>& fixedTitle() const { return title_; }
    virtual std::optional<int> selectedIndex() const = 0;
    // What the pill shows: the chosen option's symbol; the fixed title, else
    // the chosen option's title, else nothing.
    std::optional<QString> shownSymbol() const;
    QString shownTitle() const;
    bool isHovered() const { return hovered_; }
    // Whether `point` (in the pill's coordinates) is on the pill: the capsule
    // over the whole of it, tray included. Its corners take no press or hover.
    bool hits(const QPointF& point) const;

    // Opens the menu below the pill; nothing offscreen or when disabled.
    void showMenu();
    // The open menu (live only), else null.
    QMenu* openMenu() const { return menu_; }
    // Shows a selection that changed outside.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StagePillMenuBase(const QString& label, std::vector<StageOptionFace> options, std::optional<QString> title,
        QWidget* parent);
    virtual void write(int index) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void environmentChanged() override;

private:
    bool isLive() const { return environment().renderMode == RenderMode::live; }
    void setHovered(bool hovered);

    std::vector<StageOptionFace> options_;
    std::optional<QString> title_;
    bool hovered_ = false;
    QPointer<QMenu> menu_;
};

template <typename Value>
class StagePillMenu final : public StagePillMenuBase {
public:
    StagePillMenu(const QString& label, Binding<Value> selection, std::vector<StageOption<Value>> options,
        std::optional<QString> title = std::nullopt, QWidget* parent = nullptr)
        : StagePillMenuBase(label, optionFaces(options), std::move(title), parent)
        , selection_(std::move(selection), std::move(options))
    {
        refresh();
    }

    std::optional<int> selectedIndex() const override { return selection_.index(); }

protected:
    void write(int index) override { selection_.set(index); }

private:
    StageSelection<Value> selection_;
};

} // namespace stridelog
