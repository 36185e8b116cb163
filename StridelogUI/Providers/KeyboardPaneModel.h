#pragma once
// A keyboard settings pane that takes its next model in place. The settings
// page hands a pane its new model through this when the pane offers it, so
// the pane keeps what the user started in it (a question on its way after
// counting was turned off, the consent sheet, the state counting was turned
// on from); a pane without it is made again for each model. Main thread.
#include "StridelogUI/Providers/KeyboardActions.h"

namespace stridelog {

class KeyboardPaneModel {
public:
    virtual ~KeyboardPaneModel() = default;
    virtual void setModel(KeyboardSettingsModel model) = 0;
};

} // namespace stridelog
