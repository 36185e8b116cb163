// Grouped sections: the hairline by display scale, row heights, separators
// only between rows, the switch of a toggle row at the trailing edge, and a
// bare section that is its card alone.
#include "StridelogUI/Controls/GroupedSection.h"
#include "StridelogUI/Controls/StridelogToggle.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

struct HairlineRow {
    const char* name;
    double scale;
    double width;
};

class HairlineWidth : public testing::TestWithParam<HairlineRow> { };

// The tolerance lets the table write two thirds as 0.667.
TEST_P(HairlineWidth, OnePixelAtMostHalfAPointThinnest)
{
    EXPECT_NEAR(Hairline::width(GetParam().scale), GetParam().width, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Scales, HairlineWidth,
    testing::Values(HairlineRow { "one", 1, 1 }, HairlineRow { "belowOne", 0.5, 1 }, HairlineRow { "oneAndAHalf", 1.5, 0.667 },
        HairlineRow { "two", 2, 0.5 }, HairlineRow { "three", 3, 0.5 }),
    [](const testing::TestParamInfo<HairlineRow>& info) { return info.param.name; });

TEST(GroupedSection, RowsSeparatedOnlyBetweenEachOther)
{
    auto* first = new GroupedRow(QStringLiteral("Menu bar text"), std::nullopt, nullptr);
    auto* second = new GroupedRow(QStringLiteral("Units"), QStringLiteral("Stored data doesn’t change."), nullptr);
    auto* section = new GroupedSection(std::nullopt, std::nullopt, { first, second });
    auto hosted = host(section, 360);
    EXPECT_EQ(first->height(), 40) << "short content keeps the minimum";
    EXPECT_GT(second->height(), 40) << "a detail line makes the row taller";
    EXPECT_EQ(section->height(), section->card()->height()) << "no title or footer: the card alone";
    // The negative position puts the top of the first row, where its separator is drawn, outside
    // the card. The row itself needs no special case for being first.
    EXPECT_EQ(first->y(), -GroupedSection::firstRowPull) << "the rows are pulled up into the card's edge";
    EXPECT_TRUE(first->showsSeparator()) << "the first row draws its separator; the card clips it";
    // The pull hides part of the first row, so the card is shorter than its rows together by
    // exactly that amount.
    EXPECT_EQ(section->card()->height(), first->height() + second->height() - GroupedSection::firstRowPull);

    const QImage image = draw(*section);
    const StridelogTheme theme = ViewEnvironment::of(section).theme();
    const QColor separator = theme.control(ControlToken::separator);
    const QColor group = theme.control(ControlToken::group);
    // At 2× a hairline is one pixel: the row's top pixel row.
    const QColor between = image.pixelColor(2 * 180, 2 * second->y());
    // The image has two pixels to a point, so positions are doubled: x is the middle of the 360
    // wide section, and y 0 is the card's top edge.
    const QColor top = image.pixelColor(2 * 180, 0);
    EXPECT_FALSE(near(between, group, 1)) << "a separator between the rows: " << between;
    // The top edge may be blended with what lies behind the card, so a pixel that is not much more
    // opaque than the group colour passes as well.
    EXPECT_TRUE(near(top, group, 2) || top.alpha() < group.alpha() + 30) << "none on the first row: " << top;
    // With a tolerance of 0 the next pixel row has to differ from the separator; a line two pixels
    // thick would fail.
    EXPECT_FALSE(near(image.pixelColor(2 * 180, 2 * second->y() + 1), between, 0)) << "one pixel high";
    Q_UNUSED(separator);
}

TEST(GroupedRow, WrappedTitleKeepsTwiceTheSpacingFromTheTrailingView)
{
    auto* trailing = new QWidget;
    // The fixed size makes the positions predictable. In a row 220 wide the view spans 128 to 208,
    // and the title has to end at 104.
    trailing->setFixedSize(80, 20);
    const QString title = QStringLiteral("Count key presses while this window is in front of every other one");
    auto* row = new GroupedRow(title, std::nullopt, trailing);
    auto* section = new GroupedSection(std::nullopt, std::nullopt, { row });
    // The narrow host forces the long title to wrap, which is when the title would take up free
    // space it should leave.
    auto hosted = host(section, 220);
    auto* rowTitle = row->findChild<RowTitle*>();
    ASSERT_NE(rowTitle, nullptr);
    EXPECT_EQ(trailing->x() + trailing->width(), row->width() - 12) << "the trailing view at the trailing edge";
    EXPECT_EQ(trailing->x() - (rowTitle->x() + rowTitle->width()), 24) << "12 on each side of the free space";
    // Wrapping has to raise the row above its 40 minimum, or the further lines of the title would
    // not fit.
    EXPECT_GT(row->height(), 40) << "the title wraps";
}

TEST(GroupedToggleRow, SwitchAtTheTrailingEdgeChangedOnlyThroughItsBinding)
{
    auto value = Binding<bool>::stored(false);
    auto* row = new GroupedToggleRow(QStringLiteral("Open at login"), QStringLiteral("Counts only while open."), value);
    auto* section = new GroupedSection(QStringLiteral("General"), QStringLiteral("Footer"), { row });
    // Hosted live because the switch is operated below, not only measured.
    auto hosted = hostLive(section, 360);
    StridelogSwitch* knob = row->toggle()->switchView();
    // The switch sits inside the toggle, so its own x is not relative to the row. Its right edge
    // is mapped into the row before it is compared with the 12 inset.
    EXPECT_EQ(knob->mapTo(row, QPoint(knob->width(), 0)).x(), row->width() - 12);
    // Title and detail are joined into one accessible name, so the detail is spoken with the
    // control.
    EXPECT_EQ(accessible(row->toggle())->text(QAccessible::Name), QStringLiteral("Open at login, Counts only while open."));
    // The toggle is operated through its accessibility action, and the result is read from the
    // binding, which started as false.
    row->toggle()->accessibleToggle();
    EXPECT_TRUE(value.get());
    // With a title and a footer the section has to be taller than its card by more than 12; in the
    // bare section above the two heights are equal.
    EXPECT_GT(section->height(), section->card()->height() + 12) << "title and footer around the card";
}

} // namespace
