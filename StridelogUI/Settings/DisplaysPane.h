#pragma once
// The Displays pane: one section per display connected now or seen before
// (connected first), each with a small drawing of the display, where its
// size comes from, a switch to use the size the display reports and the
// diagonal with a field and a stepper; a footnote explains what a correction
// does. Every correction goes through the settings model, which refuses a
// diagonal that is not a size above zero; the refused value then shows in the
// field with the row's explanation in the destructive colour. The rows follow
// the model's records and refusals and the connected displays of each
// snapshot: a snapshot whose displays differ in any way redraws the pane.
// Main thread.
#include "StridelogFeatures/Settings/DisplaysPaneModel.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"

namespace stridelog {

class LiveState;
class SettingsModel;
class WindowLiveFeed;

// The drawing of a display: a screen `width` wide in the display's
// proportions, on a stand, or on a base when built in.
class DisplayArt final : public EnvironmentWidget {
public:
    DisplayArt(double aspect, double width, bool isBuiltIn, QWidget* parent = nullptr);

    // The drawn screen's width: the physical width in inches at 2.2 points
    // per inch, kept within 24 to 64.
    static double width(double diagonalInches, double aspect);
    // The drawn screen's height for that width: at most 38.
    static double screenHeight(double width, double aspect);

    QSize sizeHint() const override { return QSize(72, 48); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double aspect_;
    double width_;
    bool isBuiltIn_;
};

class DisplaysPane final : public SettingsPaneBody {
public:
    DisplaysPane(SettingsModel& model, LiveState& live, WindowLiveFeed* feed, QWidget* parent = nullptr);

    // The rows as drawn now.
    DisplaysPaneModel rows() const;

protected:
    void build(QVBoxLayout* column, const ViewEnvironment& env) override;

private:
    std::vector<OdometerDisplay> connected() const;

    SettingsModel& model_;
    LiveState& live_;
    WindowLiveFeed* feed_;
    // The connected displays the rows were built from, as the snapshot had
    // them (resolution, main display, order).
    std::vector<OdometerDisplay> shownConnected_;
};

} // namespace stridelog
