#pragma once
// The welcome tour in still images: the window content frozen on one page
// at one progress, in a 640 × 560 canvas that looks like the window (its
// three window dots drawn on top, for the images only). Every render builds
// its own frozen flow, empty fixed settings and recording actions, so a
// render reaches nothing. Main thread.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Welcome/WelcomeKeyboardBeat.h"
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace stridelog {

// 640 × 560 with `content` underneath and the window dots above it.
class WelcomeCanvas final : public QWidget {
public:
    explicit WelcomeCanvas(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

namespace WelcomeRenderScenes {

// 0, 0.5, 1.
const std::vector<double>& progressSteps();
// "welcome/step1-p0" … "welcome/choices-p100": fifteen scenes.
std::vector<RenderScene> scenes(const UIFixtures& fixtures);
RenderScene scene(const QString& id, WelcomePage page, double progress,
    const std::optional<WelcomeKeyboardBeat>& keyboardBeat, const UIFixtures& fixtures);
QWidget* view(WelcomePage page, double progress, const std::optional<WelcomeKeyboardBeat>& keyboardBeat,
    const UIFixtures& fixtures);
// "-p" and the progress in percent, rounded half away from zero.
QString progressSuffix(double progress);

} // namespace WelcomeRenderScenes

} // namespace stridelog
