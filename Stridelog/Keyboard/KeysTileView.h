#pragma once
// The popover's row for key presses: today's count with the hour chart while
// counting, "Paused" with the chart after the permission went away, "Off"
// as a button that leads to where counting is turned on (the Keyboard
// settings pane) or to the system's help when key input is refused, and
// nothing while counting is unavailable. It takes counts only.
//
// The hour series comes from the popover around it (PopoverEnvironment);
// without one the chart shows 24 empty hours. Main thread.
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "StridelogFeatures/Screens/KeyboardViewState.h"
#include "StridelogUI/Popover/HourSeries.h"
#include "StridelogUI/Render/UIFixtures.h"

namespace stridelog {

class KeysTileView final : public KeyboardView {
public:
    explicit KeysTileView(KeysTile tile, QWidget* parent = nullptr);

    const KeysTile& tile() const { return tile_; }
    // The button of the off and denied tiles; null otherwise.
    QAbstractButton* button() const { return button_; }

    void openKeyboardSettings();
    void openSystemSettings();

    // Every variant side by side, for the render scene.
    static QWidget* variantsScene(ColorScheme scheme, const UIFixtures& fixtures);
    static const HourSeries& sampleSeries();

protected:
    void build(QVBoxLayout* layout) override;

private:
    KeysTile tile_;
    QAbstractButton* button_ = nullptr;
};

} // namespace stridelog
