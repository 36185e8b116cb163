// The window's geometry as pure rules: the two columns, the title's padding
// and its reader's tolerance, the centred data column.
#include "StridelogUI/MainWindow/FloatingSidebarPanel.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/Render/UIFixtures.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

struct PlaceRow {
    const char* name;
    QRectF bounds;
    double sidebarWidth;
    int count;
    // One expected frame per child, sidebar first; its length must match count.
    std::vector<QRectF> frames;
};

class FixedSidebarPlacement : public testing::TestWithParam<PlaceRow> { };

TEST_P(FixedSidebarPlacement, GivesTheSidebarItsWidthAndTheRestToTheDetail)
{
    const PlaceRow& row = GetParam();
    const std::vector<QRectF> frames = FixedSidebarLayout::place(row.bounds, row.sidebarWidth, row.count);
    // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(frames.size(), row.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], row.frames[i]) << "child " << i;
        EXPECT_GE(frames[i].width(), 0) << "child " << i;
        EXPECT_GE(frames[i].height(), 0) << "child " << i;
    }
}

// In the wide row the detail starts at 10 + 236 = 246 and keeps 500 - 236 = 264. Bounds narrower
// than the sidebar go to it whole, leaving the detail a zero width at the right edge. Further
// children get the same frame as the second one, and negative bounds shrink to zero instead of
// giving negative sizes.
INSTANTIATE_TEST_SUITE_P(Bounds, FixedSidebarPlacement,
    testing::Values(PlaceRow { "wide", QRectF(10, 20, 500, 400), 236, 2,
                        { QRectF(10, 20, 236, 400), QRectF(246, 20, 264, 400) } },
        PlaceRow { "narrowerThanTheSidebar", QRectF(0, 0, 200, 300), 220, 2,
            { QRectF(0, 0, 200, 300), QRectF(200, 0, 0, 300) } },
        PlaceRow { "threeChildrenShareTheDetail", QRectF(0, 0, 1000, 50), 236, 3,
            { QRectF(0, 0, 236, 50), QRectF(236, 0, 764, 50), QRectF(236, 0, 764, 50) } },
        PlaceRow { "zeroWidth", QRectF(5, 5, 0, 100), 236, 2, { QRectF(5, 5, 0, 100), QRectF(5, 5, 0, 100) } },
        PlaceRow { "negativeBounds", QRectF(0, 0, -40, -10), 236, 2, { QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0) } },
        PlaceRow { "noChildren", QRectF(0, 0, 500, 400), 236, 0, {} }),
    [](const testing::TestParamInfo<PlaceRow>& info) { return info.param.name; });

struct SizeRow {
    const char* name;
    // No value means that dimension is not proposed and has to be worked out from the children.
    std::optional<double> width;
    std::optional<double> height;
    std::vector<QSizeF> ideals;
    QSizeF size;
};

class FixedSidebarSize : public testing::TestWithParam<SizeRow> { };

TEST_P(FixedSidebarSize, MeasuresChildrenOnlyWhereUnspecified)
{
    const SizeRow& row = GetParam();
    EXPECT_EQ(FixedSidebarLayout::size(row.width, row.height, 236, row.ideals), row.size);
}

// Unspecified gives 236 + 600 = 836 wide, with the sidebar's fixed width replacing its ideal 180,
// and the taller child's 500 as height. A proposed dimension is taken as it is, each on its own:
// oneChild keeps the proposed 300 although its child would like 900.
INSTANTIATE_TEST_SUITE_P(Proposals, FixedSidebarSize,
    testing::Values(SizeRow { "unspecified", std::nullopt, std::nullopt, { QSizeF(180, 300), QSizeF(600, 500) },
                        QSizeF(836, 500) },
        SizeRow { "proposed", 900.0, 700.0, { QSizeF(180, 300), QSizeF(600, 500) }, QSizeF(900, 700) },
        SizeRow { "noChildren", std::nullopt, std::nullopt, {}, QSizeF(236, 0) },
        SizeRow { "oneChild", std::nullopt, 300.0, { QSizeF(180, 900) }, QSizeF(236, 300) }),
    [](const testing::TestParamInfo<SizeRow>& info) { return info.param.name; });

// A title measured again and again: the spacer, then each report in turn.
struct PaddingRow {
    const char* name;
    double leading;
    std::vector<double> reports;
    std::vector<double> spacers; // before any report, then after each
};

class ToolbarTitlePadding : public testing::TestWithParam<PaddingRow> { };

TEST_P(ToolbarTitlePadding, MovesOnlyBeyondHalfAPointAndNeverBelowZero)
{
    const PaddingRow& row = GetParam();
    WindowToolbarTitle title(QStringLiteral("Today"), std::nullopt, row.leading);
    // Checks the row itself: the first spacer belongs to the state before any report, so there is
    // one more spacer than reports.
    ASSERT_EQ(row.spacers.size(), row.reports.size() + 1);
    EXPECT_DOUBLE_EQ(title.spacerWidth(), row.spacers[0]);
    for (size_t i = 0; i < row.reports.size(); ++i) {
        title.report(row.reports[i]);
        EXPECT_DOUBLE_EQ(title.spacerWidth(), row.spacers[i + 1]) << "after reporting " << row.reports[i];
    }
}

// With leading 256, a report of 90 gives 256 - 90 = 166. Then 90.4 is within half a point and
// changes nothing, 91 moves the spacer to 165, and 90.6 is only 0.4 from 91, so 165 stays. An item
// beyond the leading, such as 300, gives 0 and not -44, and coming back to 236 gives 20.
INSTANTIATE_TEST_SUITE_P(Reports, ToolbarTitlePadding,
    testing::Values(PaddingRow { "settlesAndIgnoresJitter", 256, { 90, 90.4, 91, 90.6 }, { 176, 166, 166, 165, 165 } },
        PaddingRow { "leadingBeforeTheItem", 40, { 90 }, { 0, 0 } },
        PaddingRow { "itemBeyondLeadingThenBack", 256, { 300, 300.5, 236 }, { 176, 0, 0, 20 } },
        PaddingRow { "estimateNeverNegative", 30, {}, { 0 } }),
    [](const testing::TestParamInfo<PaddingRow>& info) { return info.param.name; });

TEST(WindowLeadingReader, ReportsOnlyTheNewestMeasurementBeyondHalfAPoint)
{
    // With nothing measured before, the first value is accepted whatever it is.
    EXPECT_TRUE(WindowLeadingReader::accepts(std::nullopt, 120));
    EXPECT_FALSE(WindowLeadingReader::accepts(120.0, 120.3));
    // A difference of exactly half a point is still refused; the change has to be larger.
    EXPECT_FALSE(WindowLeadingReader::accepts(120.0, 119.5));
    EXPECT_TRUE(WindowLeadingReader::accepts(120.0, 130));

    // In a window: the title row starts 236 in, so its text is padded to
    // begin at 256.
    QWidget window;
    window.resize(600, 100);
    auto* title = new WindowToolbarTitle(QStringLiteral("Today"), QStringLiteral("Thursday"), 256, &window);
    title->move(236, 10);
    window.show();
    // The measurement is taken while the window handles its events, so they have to run before the
    // reader is asked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(title->reader()->last().has_value());
    EXPECT_DOUBLE_EQ(*title->reader()->last(), 236);
    ASSERT_TRUE(title->padding().has_value());
    // The padding is the wanted start less the measured one: 256 - 236 = 20.
    EXPECT_DOUBLE_EQ(*title->padding(), 20);
}

// The data column: at most 860 wide inside 32 on either side, centred.
struct DataColumnRow {
    const char* name;
    int width;
    int columnX;
    int columnWidth;
};

class DataColumn : public testing::TestWithParam<DataColumnRow> { };

TEST_P(DataColumn, StaysAtMost860WideAndCentred)
{
    const DataColumnRow& row = GetParam();
    const UIFixtures fixtures = UIFixtures::standard();
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    auto* content = new MainWindowContent(*state, WindowFixtures::models(fixtures, WindowFixtureState::typical),
        WindowFixtures::sidebar(fixtures), MainWindowContent::Layout::stack, [](QWidget* column) { return column; },
        MainWindowSlots {});
    // The window is made 228 wider than the row's width, so that row.width is what remains for the
    // area holding the column.
    auto hosted = uitest::host(content, 220 + 8 + row.width, 800);
    QWidget* column = content->findChild<QWidget*>(QStringLiteral("dataColumnContent"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->width(), row.columnWidth);
    EXPECT_EQ(column->x(), row.columnX);
    // The top offset stays 18 at every width; only the horizontal placement varies.
    EXPECT_EQ(column->y(), 18);
}

// For 1200, the padding leaves 1136, of which 860 is used; half of the remaining 276 is 138, so x
// is 170. 924 is the width at which 860 fits exactly, and 600 leaves 536. At 40 the padding alone
// does not fit, so the width stops at 0 and x stays 32.
INSTANTIATE_TEST_SUITE_P(Widths, DataColumn,
    testing::Values(DataColumnRow { "wide", 1200, 32 + (1200 - 64 - 860) / 2, 860 },
        DataColumnRow { "exactlyFull", 924, 32, 860 }, DataColumnRow { "narrow", 600, 32, 536 },
        DataColumnRow { "narrowerThanThePadding", 40, 32, 0 }),
    [](const testing::TestParamInfo<DataColumnRow>& info) { return info.param.name; });

} // namespace
