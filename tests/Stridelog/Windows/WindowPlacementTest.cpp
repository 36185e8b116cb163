// Where the main window's first showing fits a screen's free area: the
// content with the window manager's frame around it inside the work area,
// as large as it asked for where that fits.
#include "Stridelog/Windows/WindowPlacement.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

struct FitRow {
    const char* name;
    QRect available;
    QRect geometry;
    QMargins frame;
    QRect fitted;
};
void PrintTo(const FitRow& row, std::ostream* os) { *os << row.name; }

class FirstShowingFit : public ::testing::TestWithParam<FitRow> { };

TEST_P(FirstShowingFit, KeepsTheFrameInsideTheWorkArea)
{
    const FitRow& row = GetParam();
    EXPECT_EQ(WindowPlacement::fittedInto(row.available, row.geometry, row.frame, QSize(900, 625)), row.fitted);
}

// The content is 1180 × 760 with a 25-px menu bar (785 high); openbox's
// frame adds 4 at the sides and the bottom and a 20-px title bar.
const QMargins openbox(4, 20, 4, 4);

INSTANTIATE_TEST_SUITE_P(Screens, FirstShowingFit,
    ::testing::Values(
        // 1366 × 768 with a 32-px panel at the bottom: 736 high.
        FitRow { "laptopWithPanel", QRect(0, 0, 1366, 736), QRect(93, 20, 1180, 785), openbox,
            QRect(93, 20, 1180, 712) },
        // 1600 × 900 under xfce4-panel at the top: the frame moves down.
        FitRow { "panelAtTheTop", QRect(0, 28, 1600, 872), QRect(4, 20, 1180, 785), openbox,
            QRect(4, 48, 1180, 785) },
        // Past the right and bottom edges: moved in, the size kept.
        FitRow { "fitsWhenMovedIn", QRect(0, 0, 1920, 1050), QRect(900, 400, 1180, 785), openbox,
            QRect(736, 261, 1180, 785) },
        FitRow { "alreadyInside", QRect(0, 0, 1920, 1050), QRect(100, 100, 1180, 785), openbox,
            QRect(100, 100, 1180, 785) },
        // Smaller than the least size: the least size, the title bar inside.
        FitRow { "smallerThanTheMinimum", QRect(0, 0, 800, 600), QRect(50, 50, 1180, 785), openbox,
            QRect(4, 20, 900, 625) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
