#pragma once
// The program's popover on the screen and the month's challenge strip in it.
// The popover is a popup, which Qt leaves out of what a screen reader walks:
// its windows are told by their width and the strip by its pixels.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include <QRect>

#include <optional>
#include <vector>

namespace stridelog::test {

// The program's mapped windows of the popover's width.
std::vector<QRect> popoverWindows(ScreenWindows& screen, const ProgramRun& run);

// Where the popover shows the new-badge line and the challenge band under it.
struct PopoverStrip {
    QRect line;
    QRect band;
};

// The line is a pill of one colour across the popover's width, as high as
// the line is (48 points), unlike anything else the popover draws; nothing
// while the popover at `popover` shows no new-badge line.
std::optional<PopoverStrip> findStrip(ScreenWindows& screen, const QRect& popover);

} // namespace stridelog::test
