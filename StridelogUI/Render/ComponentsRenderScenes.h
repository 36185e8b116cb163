#pragma once
// The components sheet: every basic control on one 640 × 600 sheet, each in
// the states that matter for its look (off and on, selected segment, small
// and regular, tinted, primary and destructive, focused and disabled), in
// nine rows. Every value is a constant of the sheet and every action does
// nothing; only texts change between languages.
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderScene.h"

#include <vector>

namespace stridelog::ComponentsRenderScenes {

inline constexpr RenderSize sheetSize = RenderSize::fixed(640, 600);

std::vector<RenderScene> all();

// The sheet's nine rows, 24 inside every edge, 18 apart, in the language
// of the environment's localizer.
class ControlsSheet final : public EnvironmentWidget {
public:
    explicit ControlsSheet(QWidget* parent = nullptr);

    // Every text of the sheet, looked up through `localizer`.
    static QStringList texts(const Localizer& localizer);

protected:
    void environmentChanged() override;

private:
    QStringList builtTexts_;
};

} // namespace stridelog::ComponentsRenderScenes
