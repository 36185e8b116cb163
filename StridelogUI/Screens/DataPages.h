#pragma once
// The Today, Scroll and Lifetime screens and the Widgets page in their slots
// of the main window. The screens follow new models in place. Main thread.
#include "StridelogUI/MainWindow/MainWindowContent.h"

namespace stridelog::DataPages {

// Fills the Today, Scroll and Lifetime slots, and the page slot for the
// Widgets destination (keeping what `slots` had for other pages).
void fill(MainWindowSlots& slots);

} // namespace stridelog::DataPages
