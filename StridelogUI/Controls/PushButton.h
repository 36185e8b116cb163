#pragma once
// The capsule text button (standard, primary, destructive; 24 or 30 points
// high) and the round symbol-only icon button. Titles and labels are shown
// as plain text, whatever they contain. Both draw their own focus ring
// (capsule, circle) instead of the toolkit's; disabled faces are drawn at
// 45 % opacity; a pressed push button is 5 % darker, a pressed icon button
// dimmed as the plain buttons are. Each takes presses inside its face only.
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <optional>

namespace stridelog {

enum class PushButtonKind { standard, primary, destructive };

struct PushButtonStyle {
    PushButtonKind kind = PushButtonKind::standard;
    double height = ControlMetrics::buttonHeight;
    // Takes the width offered instead of its natural width.
    bool fillsWidth = false;
    // The title's size in the system font; none: the body text style.
    std::optional<double> titleSize = std::nullopt;
    // A primary face's fill instead of the theme's accent (a panel with an
    // accent of its own); none: the theme's.
    std::optional<QColor> tint = std::nullopt;

    QFont titleFont() const;

    // 18 from a height of 30 on, else 12.
    static double horizontalPadding(double height) { return height >= 30 ? 18 : 12; }
};

namespace PushButtonFace {
inline constexpr double symbolSide = 14;
inline constexpr double symbolSpacing = 6;
// The natural size of a face with this title and optional symbol.
QSizeF size(const QString& title, bool hasSymbol, double height, const QFont& font);
// The title (and symbol) centred on the face of `style.kind` filling `rect`.
// `pressed` darkens by 0.05; a disabled face is drawn at 0.45.
void paint(QPainter& painter, const QRectF& rect, const QString& title, const std::optional<QString>& symbol,
    PushButtonKind kind, const StridelogTheme& theme, bool enabled, bool pressed, const QFont& font,
    const std::optional<QColor>& tint = std::nullopt);
QColor titleColor(PushButtonKind kind, const StridelogTheme& theme);
} // namespace PushButtonFace

// Shared by both buttons: repaint on an environment change and draw the
// module's ring.
class FaceButton : public QAbstractButton {
public:
    FaceButton(std::function<void()> action, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    // Presses count inside the face (a capsule; a circle for a square face),
    // not in the corners of its rectangle.
    bool hitButton(const QPoint& position) const override;
};

class PushButton final : public FaceButton {
public:
    // A push button: never fills its width; `large` is 30 high, else 24.
    PushButton(const QString& title, std::optional<QString> symbol, PushButtonKind kind, bool large,
        std::optional<QString> help, std::function<void()> action, QWidget* parent = nullptr);
    // Any button in the push-button style (banners, sheets).
    PushButton(const QString& title, PushButtonStyle style, std::function<void()> action, QWidget* parent = nullptr);

    const PushButtonStyle& buttonStyle() const { return style_; }
    // The title as drawn.
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    // The primary face's fill (none: the theme's accent).
    void setTint(const std::optional<QColor>& tint);
    const std::optional<QString>& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::optional<QString> symbol_;
    PushButtonStyle style_;
};

class IconButton final : public FaceButton {
public:
    // `label` is the tooltip and what assistive technologies read.
    IconButton(QString symbol, const QString& label, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // `pressed` dims the face as the plain buttons are dimmed while held.
    static void paintFace(QPainter& painter, const QRectF& rect, const QString& symbol, const StridelogTheme& theme,
        bool enabled, bool pressed = false);
    static constexpr double pressedOpacity = 0.75;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

} // namespace stridelog
