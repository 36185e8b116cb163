/*
 * Picks the program's mapped windows that are 340 wide, then scans a grab of one row by row for a
 * run of one colour, and measures both returned rectangles from it.
 */
#include "Program/PopoverStrip.h"

#include <cstdint>
#include <map>

namespace stridelog::test {

std::vector<QRect> popoverWindows(ScreenWindows& screen, const ProgramRun& run)
{
    std::vector<QRect> found;
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() == 340)
            found.push_back(frame);
    return found;
}

std::optional<PopoverStrip> findStrip(ScreenWindows& screen, const QRect& popover)
{
    const ScreenImage image = screen.grab(popover);
    if (image.isEmpty())
        return std::nullopt;
    const int width = image.area.width();
    const uint32_t background = image.at(4, 4);
    int runStart = -1;
    uint32_t runColour = 0;
    // The pass beyond the last row counts nothing and reads as background, which closes a run
    // reaching the bottom edge.
    for (int y = 0; y <= image.area.height(); ++y) {
        std::map<uint32_t, int> counts;
        if (y < image.area.height())
            for (int x = 20; x < width - 20; ++x)
                ++counts[image.at(x, y)];
        uint32_t colour = background;
        int most = 0;
        for (const auto& [pixel, count] : counts)
            if (count > most) {
                colour = pixel;
                most = count;
            }
        // Of 300 pixels counted in a 340 wide row, a run needs over 150 to start.
        const bool pill = most > (width - 40) / 2 && colour != background;
        // Once the line has begun, a row of its text may cover more than
        // half of it (a long badge name across two lines).
        if (runStart >= 0 && colour == runColour && most > (width - 40) / 3)
            continue;
        if (runStart >= 0) {
            const int height = y - runStart;
            if (height >= 40 && height <= 56) {
                // The band sits ten points under the line, 44 points high.
                const QRect line(popover.left() + 12, popover.top() + runStart - 2, width - 24, height + 4);
                // A run of 44 rows from row 100 gives a line over rows 98 to 145, and a band over
                // 155 to 200.
                const QRect band(popover.left() + 12, line.bottom() + 10, width - 24, 46);
                return PopoverStrip { line, band };
            }
        }
        // The row that ends a run may start another in a different colour.
        runStart = pill ? y : -1;
        runColour = colour;
    }
    return std::nullopt;
}

} // namespace stridelog::test
