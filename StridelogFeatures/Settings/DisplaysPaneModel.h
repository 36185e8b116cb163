#pragma once
// What the displays pane decides about a display from its name and size.
// Pure; any thread.
#include <QString>

namespace stridelog::DisplaysPaneModel {

// True when the name says the panel is built in ("built-in", "integriert",
// "intégré", ... compared without regard to case), else when the diagonal is
// above 0 and under 17 inches.
bool looksBuiltIn(const QString& name, double diagonalInches);

} // namespace stridelog::DisplaysPaneModel
