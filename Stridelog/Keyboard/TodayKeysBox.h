#pragma once
// The Today page's tile for key presses: today's count, the typed pages and
// an hourly chart while counting; "Paused" with the reason when secure input
// is on or the permission went away; "Off" with a button that opens the
// Keyboard settings pane otherwise. It takes counts only.
//
// Main thread.
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "StridelogFeatures/Screens/TodayModel.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog {

class StageBarChart;

class TodayKeysBox final : public KeyboardView {
public:
    enum class Form { on, paused, off };

    explicit TodayKeysBox(TodayModel model, QWidget* parent = nullptr);

    static Form form(KeyboardViewState state);
    // The chart's bars: one per hour of the model, 0 where none.
    static std::vector<double> hourlyValues(const TodayModel& model);

    Form form() const { return form(model_.keyboard); }
    // What the tile shows, as drawn.
    const QString& valueText() const { return value_; }
    const std::optional<QString>& metaText() const { return meta_; }
    StageBarChart* chart() const { return chart_; }
    QAbstractButton* turnOnButton() const;

    // The four "keyboard/today-keys-box-…" scenes.
    static std::vector<RenderScene> renderScenes(const UIFixtures& fixtures);

protected:
    void build(QVBoxLayout* layout) override;

private:
    TodayModel model_;
    QString value_;
    std::optional<QString> meta_;
    StageBarChart* chart_ = nullptr;
};

} // namespace stridelog
