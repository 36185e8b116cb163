#pragma once
// The pieces of window toolbars and navigation clusters: the compact toolbar
// button (borderless at rest, a capsule of the kit theme's stage colour
// under the pointer and while pressed, ink that dims with its state), the
// icon-only toolbar button with its tooltip, and the glass group that sets
// buttons 2 apart on a faint translucent capsule tray. Texts are drawn as
// plain text and never cut. No state but the pointer's hover.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QAbstractButton>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

namespace ToolbarButtonStyle {
inline constexpr double padding = 10;
inline constexpr double minimumWidth = 30;
inline constexpr double minimumHeight = 28;
inline constexpr double pressedFill = 0.8;
inline constexpr double hoveredFill = 0.45;

struct State {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    // A disabled button is never highlighted.
    bool highlighted() const { return enabled && (hovered || pressed); }
};

// Disabled: the tertiary ink; highlighted: the primary; else the secondary.
InkLevel inkLevel(const State& state);
// The capsule behind the label: none at rest; the stage colour at 0.8
// while pressed, 0.45 while hovered.
std::optional<QColor> fill(const State& state, const QColor& stage);
// The size around a label of `labelSize`: 10 on either side, at least
// 30 × 28.
QSizeF size(QSizeF labelSize);
} // namespace ToolbarButtonStyle

// A toolbar button with a text label (12.5 points, medium) or a symbol.
class ToolbarButton : public QAbstractButton {
public:
    ToolbarButton(QString title, std::function<void()> action, QWidget* parent = nullptr);

    ToolbarButtonStyle::State state() const;
    bool isHovered() const { return hovered_; }
    // Padding on the label's leading and trailing sides, inside the style's
    // own; a negative one tightens the button.
    void setLabelPadding(double points);
    double labelPadding() const { return labelPadding_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    struct Symbol {
        QString name;
    };
    ToolbarButton(Symbol symbol, std::function<void()> action, QWidget* parent);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Presses count inside the capsule over the whole frame (padding and
    // least size included), not in its corners.
    bool hitButton(const QPoint& position) const override;

private:
    QSizeF labelSize() const;

    QString title_;
    std::optional<QString> symbol_;
    bool hovered_ = false;
    double labelPadding_ = 0;
};

// A symbol (12 points, medium) in the toolbar button style; `label` is the
// tooltip and what assistive technologies read, exactly as given.
class ToolbarIconButton final : public ToolbarButton {
public:
    ToolbarIconButton(QString symbol, const QString& label, std::function<void()> action, QWidget* parent = nullptr);
};

namespace GlassTray {
inline constexpr double padding = 3;
// The tray filling `rect`: a capsule of the primary label colour at 0.06,
// edged inside with it at 0.08.
void paint(QPainter& painter, const QRectF& rect, const StridelogTheme& theme);
} // namespace GlassTray

// The given buttons in one row, 2 apart, on the tray; keeps its own size.
class GlassGroup final : public EnvironmentWidget {
public:
    static constexpr int spacing = 2;

    explicit GlassGroup(std::vector<QWidget*> content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace stridelog
