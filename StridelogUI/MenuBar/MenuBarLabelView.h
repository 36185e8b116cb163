#pragma once
// The tray item's label as a view: the glyph and the live title, drawn in the
// panel's text colour (white on a dark panel, black on a light one), half
// opacity while paused, and read by assistive technologies as the item's
// spoken text; its tool tip is the help text. The render harness shows it; it follows the live state's
// menu-bar text and pause flag. Main thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"

namespace stridelog {

class LiveState;

class MenuBarLabelView final : public EnvironmentWidget {
public:
    // `live` must outlive the view.
    explicit MenuBarLabelView(LiveState& live, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;

private:
    void follow();

    LiveState& live_;
};

} // namespace stridelog
