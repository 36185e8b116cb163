// The week road's segments: shares of the week's distance with a floor for
// quiet days, always filling the width.
#include "StridelogUI/Popover/RoadLayout.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace stridelog {
namespace {

// One week of day values and the segment widths expected for it, index for index; each row runs
// through the parameterized test below, and its name becomes the test's suffix.
struct RoadRow {
    std::string name;
    std::vector<double> values;
    std::vector<double> widths;
};

class RoadLayoutSegments : public testing::TestWithParam<RoadRow> { };

TEST_P(RoadLayoutSegments, ShareTheWidthWithAFloor)
{
    const RoadRow& row = GetParam();
    const std::vector<RoadLayout::Segment> segments = RoadLayout::segments(row.values);
    // Has to stop the test on a mismatch, since the loop indexes the expected widths by segment.
    ASSERT_EQ(segments.size(), row.widths.size());
    double x = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_NEAR(segments[i].width, row.widths[i], 1e-3) << "day " << i;
        EXPECT_NEAR(segments[i].x, x, 1e-9) << "day " << i;
        // The gap of 2 is added to the actual end, not the table's rounded width, so rounding
        // never builds up against the 1e-9 tolerance.
        x = segments[i].x + segments[i].width + 2;
    }
    // The row without days gives no segments, and back() on an empty vector is undefined.
    if (!segments.empty()) {
        EXPECT_NEAR(segments.back().x + segments.back().width, 308, 1e-9);
    }
}

using stridelog::test::kNaN;
// Seven days leave 308 - 6 * 2 = 296 to share.
constexpr double equal = 296.0 / 7;

// In the first row, 200 of 6200 would get about 9.5, so it is held at 14 like the two zeros; the
// remaining 296 - 42 = 254 is split over 6000, giving 1000 its 42.333.
INSTANTIATE_TEST_SUITE_P(Table, RoadLayoutSegments,
    testing::Values(RoadRow { "quietDaysHeldAtTheFloor", { 1000, 0, 500, 3000, 200, 0, 1500 },
                        { 42.333, 14, 21.167, 127, 14, 14, 63.5 } },
        RoadRow { "nothingCounted", { 0, 0, 0, 0, 0, 0, 0 }, { equal, equal, equal, equal, equal, equal, equal } },
        RoadRow { "oneDayOnly", { 0, 0, 0, 0, 0, 0, 900 }, { 14, 14, 14, 14, 14, 14, 212 } },
        RoadRow { "singleValueFillsTheRoad", { 42 }, { 308 } },
        RoadRow { "badValuesCountAsZero", { -5, kNaN, std::numeric_limits<double>::infinity(), 0, 0, 0, 900 },
            { 14, 14, 14, 14, 14, 14, 212 } },
        RoadRow { "noDays", {}, {} }),
    [](const auto& info) { return info.param.name; });

TEST(RoadLayout, SegmentMiddleCentresItsLetter)
{
    const std::vector<RoadLayout::Segment> segments = RoadLayout::segments({ 1000, 0, 500, 3000, 200, 0, 1500 });
    // The second segment starts at 42.333 + 2 and is 14 wide.
    EXPECT_NEAR(segments[1].midX(), 44.333 + 7, 1e-3);
}

TEST(RoadLayout, FloorNeverExceedsAnEqualShare)
{
    // Forty days on a narrow road: the floor drops to the equal share and the
    // widths still add up to the road.
    std::vector<double> values(40, 0);
    values[0] = 1;
    // 39 gaps leave 122, so an equal share is 3.05, well under the requested floor of 14.
    const std::vector<RoadLayout::Segment> segments = RoadLayout::segments(values, 200, 2, 14);
    EXPECT_NEAR(segments.back().x + segments.back().width, 200, 1e-9);
    for (const RoadLayout::Segment& segment : segments)
        EXPECT_GE(segment.width, 0);
}

} // namespace
} // namespace stridelog
