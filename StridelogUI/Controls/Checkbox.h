#pragma once
// The drawn checkbox of settings-style rows: a 14-point box with a tick, a
// one-line title and an optional one-line note after it, all plain text.
// A click anywhere on the row or Space while it has focus flips the bound
// value; a checkbox that is not enabled changes nothing, shows its box at
// half opacity and takes no focus. Announced as a checkbox named by its
// accessibility label (else the title), never the note.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <optional>

namespace stridelog {

namespace CheckboxBox {
inline constexpr double side = 14;
inline constexpr double radius = 4;
inline constexpr QSizeF tickSize { 8, 5 };
// The tick's path before it is turned: top-left, bottom-left, bottom-right.
QPainterPath tick(const QRectF& rect);
// The box at `origin` (its 14 × 14 top-left).
void paint(QPainter& painter, QPointF origin, bool isOn, bool isEnabled, const StridelogTheme& theme);
} // namespace CheckboxBox

class StridelogCheckbox final : public EnvironmentWidget, public Accessibility::Toggle {
public:
    StridelogCheckbox(QString title, std::optional<QString> note, std::optional<QString> accessibilityLabel,
        Binding<bool> isOn, bool isEnabled, QWidget* parent = nullptr);

    bool isOn() const { return isOn_.get(); }
    static constexpr double spacing = 8;

    // Where the title and the note start, in the row's coordinates.
    double titleX() const;
    std::optional<double> noteX() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    bool accessibleIsOn() const override { return isOn(); }
    void accessibleToggle() override { toggle(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggle();

    QString title_;
    std::optional<QString> note_;
    Binding<bool> isOn_;
};

} // namespace stridelog
