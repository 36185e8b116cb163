// Which of the application's windows the panel stands beside.
#include "PermissionGuide/Finder/GuideWindowFinder.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using Entry = GuideWindowFinder::Entry;

// One list of windows and the number of the one to be chosen, or nullopt when none qualifies. The
// order of frontToBack matters, as it settles ties.
struct FinderCase {
    const char* name;
    std::vector<Entry> frontToBack;
    std::optional<std::uint64_t> chosen;
};

class Finder : public ::testing::TestWithParam<FinderCase> { };

TEST_P(Finder, ChoosesShownLargeEnoughLargestThenFrontmost)
{
    const std::optional<GuideWindow> found = GuideWindowFinder::choose(GetParam().frontToBack);
    // Fatal on purpose: going on after a mismatch would dereference an empty chosen below.
    ASSERT_EQ(found.has_value(), GetParam().chosen.has_value());
    if (found) {
        EXPECT_EQ(found->number, *GetParam().chosen);
        // Finds the entry again by number to check that the frame belongs to the same window, so
        // numbers must be unique within a case.
        for (const Entry& entry : GetParam().frontToBack) {
            if (entry.number == found->number) {
                EXPECT_EQ(found->frame, entry.frame);
            }
        }
    }
}

// Size limits are tested at the edge: 200 by 150 is accepted, 199 wide or 149 high is not. Size
// means area: 800 by 600 and 600 by 800 tie at 480000, while 801 by 600 wins with 480600. Entries
// that leave out the trailing values count as shown, not minimised and opaque enough.
INSTANTIATE_TEST_SUITE_P(GuideWindowFinder, Finder,
    ::testing::Values(FinderCase { "none", {}, std::nullopt },
        // A small window in front (a sheet) is passed over for the main one.
        FinderCase { "smallPassedOver", { Entry { 1, QRectF(0, 0, 199, 400) }, Entry { 2, QRectF(0, 0, 800, 600) } }, 2 },
        FinderCase { "tooShort", { Entry { 1, QRectF(0, 0, 400, 149) } }, std::nullopt },
        FinderCase { "exactlyTheMinimum", { Entry { 1, QRectF(0, 0, 200, 150) } }, 1 },
        // Of equally large windows the frontmost.
        FinderCase { "equalTakesFront", { Entry { 1, QRectF(0, 0, 800, 600) }, Entry { 2, QRectF(50, 50, 600, 800) } }, 1 },
        FinderCase { "largerBehindWins", { Entry { 1, QRectF(0, 0, 800, 600) }, Entry { 2, QRectF(0, 0, 801, 600) } }, 2 },
        FinderCase { "hiddenSkipped", { Entry { 1, QRectF(0, 0, 900, 700), false }, Entry { 2, QRectF(0, 0, 800, 600) } }, 2 },
        FinderCase { "minimisedSkipped", { Entry { 1, QRectF(0, 0, 900, 700), true, true } }, std::nullopt },
        FinderCase { "seeThroughSkipped", { Entry { 1, QRectF(0, 0, 900, 700), true, false, 0.01 } }, std::nullopt },
        FinderCase { "faintKept", { Entry { 1, QRectF(0, 0, 900, 700), true, false, 0.02 } }, 1 }),
    [](const ::testing::TestParamInfo<FinderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
