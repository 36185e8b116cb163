// The segmented control: dividers that follow the selection, its ideal
// width, arrows in their visual direction without wrapping, clicks, the
// disabled control, and the picker assistive technologies see.
#include "StridelogUI/Controls/SegmentedControl.h"

#include "StridelogWidgetUI/Drawing/Symbols.h"

#include "ControlTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Drives the segmented control through keys, clicks, accessible actions and direct calls, and
// checks the selection, the cell geometry and the painted thumb. In most tests the selection lives
// in a Binding shared by test and control: input to the control is read back from the binding, and
// setting the binding changes the control. Expected positions come from cellWidths or cellRect,
// which depend on the selected cell because its title is set in a heavier weight, so they have to
// be taken for the selection in force. The transition tests also draw the control before changing
// it, so that there is an earlier state to fade from.
enum class Period { day, week, month, year };

// The order fixes the indexes the tests use: day is 0, week 1, month 2 and year 3.
std::vector<Segment<Period>> periods()
{
    return { { Period::day, QStringLiteral("Day") }, { Period::week, QStringLiteral("Week") },
        { Period::month, QStringLiteral("Month") }, { Period::year, QStringLiteral("Year") } };
}

struct DividerRow {
    const char* name;
    // Empty when the selection matches no segment.
    std::optional<int> selected;
    // One entry for each of the four indexes the test loops over; a shorter list would be read
    // past its end.
    std::vector<bool> dividers;
};

class SegmentedDividers : public testing::TestWithParam<DividerRow> { };

// Divider i stands before cell i. The thumb hides the one on its leading side and the one on its
// trailing side.
TEST_P(SegmentedDividers, NeverBesideTheThumb)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SegmentedControlBase::showsDivider(i, GetParam().selected), GetParam().dividers[size_t(i)]) << i;
}

// With cell 2 selected, dividers 2 and 3 touch the thumb and go, while 1 stays. Divider 0 has no
// cell before it, so it is off even without a selection.
INSTANTIATE_TEST_SUITE_P(Selections, SegmentedDividers,
    testing::Values(DividerRow { "first", 0, { false, false, true, true } },
        DividerRow { "third", 2, { false, true, false, false } },
        DividerRow { "none", std::nullopt, { false, true, true, true } }),
    [](const testing::TestParamInfo<DividerRow>& info) { return info.param.name; });

struct KeyRow {
    const char* name;
    Qt::LayoutDirection direction;
    Period from;
    Qt::Key key;
    Period to;
};

class SegmentedArrows : public testing::TestWithParam<KeyRow> { };

TEST_P(SegmentedArrows, MoveInTheirVisualDirectionAndStopAtTheEnds)
{
    const KeyRow& row = GetParam();
    auto selection = Binding<Period>::stored(row.from);
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), selection, periods(),
        SegmentedControlBase::Size::regular);
    // Set before hosting, so the first layout already runs in the row's direction.
    control->setLayoutDirection(row.direction);
    auto hosted = hostLive(control, 400);
    QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the accepted flag and the selection can
    // be read right after it.
    QApplication::sendEvent(control, &press);
    // An unaccepted key press goes on to the parent widget, so an arrow at an end would otherwise
    // act on something around the control.
    EXPECT_TRUE(press.isAccepted()) << "consumed, also at an end";
    EXPECT_EQ(selection.get(), row.to);
}

// Right to left, day is the rightmost cell and week lies to its left, so Left moves from day to
// week. The two rows without wrapping start at an end and expect the same period back.
INSTANTIATE_TEST_SUITE_P(Keys, SegmentedArrows,
    testing::Values(KeyRow { "rightMovesOn", Qt::LeftToRight, Period::day, Qt::Key_Right, Period::week },
        KeyRow { "leftMovesBack", Qt::LeftToRight, Period::month, Qt::Key_Left, Period::week },
        KeyRow { "noWrapAtTheEnd", Qt::LeftToRight, Period::year, Qt::Key_Right, Period::year },
        KeyRow { "noWrapAtTheStart", Qt::LeftToRight, Period::day, Qt::Key_Left, Period::day },
        KeyRow { "mirroredLeftMovesOn", Qt::RightToLeft, Period::day, Qt::Key_Left, Period::week },
        KeyRow { "mirroredRightMovesBack", Qt::RightToLeft, Period::week, Qt::Key_Right, Period::day }),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

TEST(SegmentedControl, KeysItDoesNotHandlePassOn)
{
    // Week has a neighbour on both sides, so a key that wrongly moved the selection either way
    // would show in the check further down.
    auto matched = Binding<Period>::stored(Period::week);
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), matched, periods(),
        SegmentedControlBase::Size::regular);
    auto hosted = hostLive(control, 400);
    for (const Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return }) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(control, &press);
        EXPECT_FALSE(press.isAccepted()) << key;
    }
    // Right would move from week to month if the control were enabled. Once disabled it also gives
    // up keyboard focus.
    control->setEnabled(false);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(control, &right);
    EXPECT_EQ(matched.get(), Period::week);
    EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);

    // A selection that matches no segment.
    auto unmatched = Binding<Period>::stored(Period::year);
    // Year is not among these two segments, so there is no selected index to move from, and the
    // arrow is passed on instead of consumed.
    auto* partial = new SegmentedControl<Period>(QStringLiteral("Period"), unmatched,
        { { Period::day, QStringLiteral("Day") }, { Period::week, QStringLiteral("Week") } },
        SegmentedControlBase::Size::small);
    auto other = hostLive(partial, 400);
    EXPECT_EQ(partial->selectedIndex(), std::nullopt);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(partial, &left);
    EXPECT_FALSE(left.isAccepted());
}

TEST(SegmentedControl, ClicksSelectAndTheControlKeepsItsIdealWidth)
{
    auto selection = Binding<Period>::stored(Period::day);
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), selection, periods(),
        SegmentedControlBase::Size::regular);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Without margins the layout offers the control all 600, so an equal size and size hint show
    // that it refuses to stretch.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    auto hosted = hostLive(row, 600);
    EXPECT_EQ(control->size(), control->sizeHint()) << "never stretched";
    EXPECT_EQ(control->height(), 26);

    // Day is selected at index 0, so the widths are taken with its title in the selected weight.
    const std::vector<double> widths = SegmentedControlBase::cellWidths(control->faces(), control->controlSize(), 0);
    // The track's 2, then the day and week cells, then 5 more to land inside month; 13 is half of
    // the height of 26.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(int(2 + widths[0] + widths[1] + 5), 13));
    EXPECT_EQ(selection.get(), Period::month);
    control->setEnabled(false);
    // This point lies in the day cell, so an enabled control would switch back to day.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 13));
    EXPECT_EQ(selection.get(), Period::month);
}

// A cell takes presses on its capsule only: the corners beside it and the
// track's rim above and below the cells choose nothing.
TEST(SegmentedControl, ACellTakesPressesOnItsCapsule)
{
    auto selection = Binding<Period>::stored(Period::day);
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), selection, periods(),
        SegmentedControlBase::Size::regular);
    auto hosted = hostLive(control, 400);
    // Measured while day is selected. The rectangle holds for later presses because day is
    // selected again before them.
    const QRectF month = control->cellRect(2);
    struct Press {
        const char* where;
        QPoint at;
        bool chooses;
    };
    // The top corner and the leading end share the same x, so the height alone decides whether the
    // press lands on the rounded shape. A QRectF's right and bottom lie just past its last pixel,
    // hence the small steps back.
    const Press presses[] = {
        { "top-leading corner", QPoint(int(month.left()) + 1, int(month.top())), false },
        { "bottom-trailing corner", QPoint(int(month.right()) - 2, int(month.bottom()) - 1), false },
        { "track rim above", QPoint(int(month.center().x()), 0), false },
        { "track rim below", QPoint(int(month.center().x()), control->height() - 1), false },
        { "leading end, mid-height", QPoint(int(month.left()) + 1, int(month.center().y())), true },
        { "centre", month.center().toPoint(), true },
    };
    for (const Press& press : presses) {
        // Starting again from day makes a press that chooses nothing visible, and puts the cells
        // back where they were measured.
        selection.set(Period::day);
        QTest::mouseClick(control, Qt::LeftButton, {}, press.at);
        EXPECT_EQ(selection.get() == Period::month, press.chooses) << press.where;
    }
}

// The control is as wide as its cells are now, plus the track's 2 on each
// side: the selected title's medium weight counts, and a new selection
// gives the layout the new width.
struct WidthCase {
    const char* name;
    SegmentedControlBase::Size size;
    // Must not be empty, as the first value is the starting selection, and must not contain year,
    // which the test uses as a value without a segment.
    std::vector<Segment<Period>> segments;
};

class SegmentedWidth : public testing::TestWithParam<WidthCase> { };

TEST_P(SegmentedWidth, IsTheSumOfTheCellsPlusFour)
{
    const WidthCase& c = GetParam();
    auto selection = Binding<Period>::stored(c.segments.front().value);
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), selection, c.segments, c.size);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    // The stretch takes up the rest of the 600, which leaves the control free to grow and shrink
    // with its selection.
    layout->addStretch(1);
    auto hosted = hostLive(row, 600);
    for (size_t i = 0; i < c.segments.size(); ++i) {
        const std::vector<double> widths
            = SegmentedControlBase::cellWidths(control->faces(), control->controlSize(), int(i));
        // The sum is rounded up once, after adding the 4. Widths of 40.3, 45.4 and 50.6 make 140.3
        // and so 141, where rounding the cells one by one would give 142.
        const int expected = int(std::ceil(std::accumulate(widths.begin(), widths.end(), 0.0) + 4));
        // Taken before the click, while the previous selection still sets the cell's position.
        const QRectF cell = control->cellRect(int(i));
        QTest::mouseClick(control, Qt::LeftButton, {}, cell.center().toPoint());
        // The expected width belongs to selection i, so comparing widths makes no sense if the
        // click missed.
        ASSERT_EQ(control->selectedIndex(), std::optional<int>(int(i)));
        EXPECT_EQ(control->sizeHint().width(), expected) << "selected " << i;
        // The size hint is right at once, but the layout reacts to a posted request, so the actual
        // width follows after the events have run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(control->width(), expected) << "selected " << i << ": laid out again";
    }
    // A selection matching no segment: every title in regular weight.
    selection.set(Period::year);
    // With no selected index no title gets the heavier weight, and the hint must shrink to match.
    const std::vector<double> plain = SegmentedControlBase::cellWidths(control->faces(), control->controlSize(), std::nullopt);
    ASSERT_EQ(control->selectedIndex(), std::nullopt);
    EXPECT_EQ(control->sizeHint().width(), int(std::ceil(std::accumulate(plain.begin(), plain.end(), 0.0) + 4)));
}

// The last row pairs a segment that has a symbol with one that has a colour token and no symbol,
// so both extras enter the width.
INSTANTIATE_TEST_SUITE_P(Controls, SegmentedWidth,
    testing::Values(WidthCase { "regularPeriods", SegmentedControlBase::Size::regular,
                        { { Period::day, QStringLiteral("Day") }, { Period::week, QStringLiteral("Week") },
                            { Period::month, QStringLiteral("Month") } } },
        WidthCase { "smallLongTitles", SegmentedControlBase::Size::small,
            { { Period::day, QStringLiteral("Impostazioni di sistema") }, { Period::week, QStringLiteral("Chiaro") },
                { Period::month, QStringLiteral("Scuro") } } },
        WidthCase { "withSymbols", SegmentedControlBase::Size::regular,
            { { Period::day, QStringLiteral("Distance"), QStringLiteral("cursorarrow.motionlines") },
                { Period::week, QStringLiteral("Clicks"), std::nullopt, ThemeToken::clicks } } }),
    [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST(SegmentedControl, EmptyIsTheTrackAlone)
{
    SegmentedControl<Period> empty(QStringLiteral("Period"), Binding<Period>::constant(Period::day), {},
        SegmentedControlBase::Size::small);
    // With no cells the width is just the track's 2 on both sides, while the height stays that of
    // the small size.
    EXPECT_EQ(empty.sizeHint(), QSize(4, 22));
}

TEST(SegmentedControl, CellPartsInOrderFiveApart)
{
    // The same title without extras. Subtracting its width cancels the title and the padding and
    // leaves the added parts with their gaps.
    const std::vector<SegmentFace> bare { { QStringLiteral("Clicks"), std::nullopt, std::nullopt, std::nullopt } };
    const std::vector<SegmentFace> full { { QStringLiteral("Clicks"), QStringLiteral("keyboard"), ThemeToken::clicks,
        QStringLiteral("keyboard") } };
    const double symbol = 12 * Symbols::aspectRatio(QStringLiteral("keyboard"));
    // The token adds 7 and the two symbols their own widths, with a gap of 5 for each of the
    // three. With a symbol 18 wide that makes 7 + 5 + 18 + 5 + 18 + 5 = 58.
    EXPECT_NEAR(SegmentedControlBase::cellWidths(full, SegmentedControlBase::Size::regular, std::nullopt)[0]
            - SegmentedControlBase::cellWidths(bare, SegmentedControlBase::Size::regular, std::nullopt)[0],
        7 + 5 + symbol + 5 + symbol + 5, 1e-6);
}

TEST(SegmentedControl, DisabledDrawsAtReducedOpacity)
{
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), Binding<Period>::constant(Period::year),
        periods(), SegmentedControlBase::Size::regular);
    control->setEnabled(false);
    auto hosted = host(control, 400);
    const QColor track = ViewEnvironment::of(control).theme().control(ControlToken::track);
    // The cells start 2 below the top edge, so at y = 1 no thumb or title mixes into the track's
    // colour.
    EXPECT_TRUE(near(pixelAt(draw(*control), QPointF(control->width() / 2.0, 1)), withAlpha(track, 0.45), 2))
        << "the track between its edge and the cells";
}

TEST(SegmentedControl, PickerOfOptionsForAssistiveTechnologies)
{
    auto selection = Binding<Period>::stored(Period::week);
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), selection, periods(),
        SegmentedControlBase::Size::regular);
    auto hosted = hostLive(control, 400);
    QAccessibleInterface* picker = accessible(control);
    EXPECT_EQ(picker->text(QAccessible::Name), QStringLiteral("Period"));
    // The checks below dereference children 1 to 3, so a wrong count has to end the test here.
    ASSERT_EQ(picker->childCount(), 4);
    EXPECT_EQ(picker->child(2)->text(QAccessible::Name), QStringLiteral("Month"));
    EXPECT_TRUE(picker->child(1)->state().checked);
    EXPECT_FALSE(picker->child(2)->state().checked);
    // The press action must reach the same binding as a mouse click.
    picker->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selection.get(), Period::month);
    // indexOfChild has to undo child(), since assistive technologies go through the tree both
    // ways.
    EXPECT_EQ(picker->indexOfChild(picker->child(3)), 3);
}

// A screen reader's highlight goes to the option's own cell, also when the
// cells run right to left.
TEST(SegmentedControl, EachOptionTakesItsOwnCellOnScreen)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), Binding<Period>::stored(Period::week),
            periods(), SegmentedControlBase::Size::regular);
        control->setLayoutDirection(direction);
        auto hosted = hostLive(control, 400);
        QAccessibleInterface* picker = accessible(control);
        ASSERT_EQ(picker->childCount(), 4);
        int widthSum = 0;
        for (int i = 0; i < 4; ++i) {
            const QRect global = picker->child(i)->rect();
            // Accessible rectangles are in screen coordinates, while cellAt takes the control's
            // own.
            const QPoint centre = control->mapFromGlobal(global.center());
            EXPECT_EQ(control->cellAt(QPointF(centre)), i) << "option " << i;
            // Fails for an option that reports the whole control as its rectangle.
            EXPECT_LT(global.width(), control->width() / 2);
            widthSum += global.width();
        }
        // Together the options cover the control without its padding at both ends. The tolerance
        // of 4 allows about one unit of rounding for each of the four cells.
        EXPECT_NEAR(widthSum, control->width() - 2 * SegmentedControlBase::trackPadding, 4);
    }
}

} // namespace

namespace {

// The thumb's face colour at the centre of a cell's leading padding.
QColor thumbAt(SegmentedControl<Period>& control, int cell)
{
    // Widths as they are with this cell selected, which is also how the tests use it: cell 2 after
    // choosing 2, cell 0 for the place the thumb is leaving.
    const std::vector<double> widths = SegmentedControlBase::cellWidths(control.faces(), control.controlSize(), cell);
    double x = SegmentedControlBase::trackPadding;
    for (int i = 0; i < cell; ++i)
        x += widths[size_t(i)];
    // 4 into the cell is still before its title, so text does not colour the pixel. The sum runs
    // from the left, so it holds for a left-to-right control.
    return pixelAt(draw(control), QPointF(x + 4, control.height() / 2.0));
}

TEST(SegmentedTransition, FadesTheThumbAcrossByTheAnimationClock)
{
    auto selection = Binding<Period>::stored(Period::day);
    auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), selection, periods(),
        SegmentedControlBase::Size::regular);
    auto hosted = hostLive(control, 300, 26);
    draw(*control); // what shows before the change
    control->choose(2);
    ASSERT_NE(control->animation(), nullptr);
    // With the clock paused, the test sets the time itself and the halfway state does not depend
    // on the machine's speed.
    control->animation()->pause();
    control->animation()->setCurrentTime(EasedAnimation::durationMs / 2);
    const std::optional<SegmentedControlBase::Transition> halfway = control->transition();
    ASSERT_TRUE(halfway.has_value());
    // The index of the cell the thumb is leaving, here day.
    EXPECT_EQ(halfway->from, 0);
    EXPECT_GT(halfway->progress, 0.5); // eased out: past half at half time
    EXPECT_LT(halfway->progress, 1);
    const QColor thumb = StridelogTheme(ColorScheme::light, ContrastLevel::normal).control(ControlToken::control);
    // A point on the rim above the cells, so it shows the bare track for comparison.
    const QColor track = pixelAt(draw(*control), QPointF(150, 1));
    const QColor leaving = thumbAt(*control, 0);
    const QColor arriving = thumbAt(*control, 2);
    // Halfway, neither cell shows the full thumb colour, yet the arriving one already differs from
    // the track, so the thumb fades in one place while it appears in the other.
    EXPECT_FALSE(near(leaving, thumb, 3)) << leaving;
    EXPECT_FALSE(near(arriving, thumb, 3)) << arriving;
    EXPECT_NE(arriving, track);

    // Qt stops an animation whose time reaches its end, also from a pause, so the transition is
    // gone and the thumb has its full colour on month.
    control->animation()->setCurrentTime(EasedAnimation::durationMs);
    EXPECT_FALSE(control->transition().has_value());
    EXPECT_TRUE(near(thumbAt(*control, 2), thumb, 3));
}

TEST(SegmentedTransition, ReducedMotionAndStillImagesShowTheChangeAtOnce)
{
    // Live with reduced motion first, then as a still image; the two reach the same result by
    // different settings.
    for (const bool live : { true, false }) {
        auto selection = Binding<Period>::stored(Period::day);
        auto* control = new SegmentedControl<Period>(QStringLiteral("Period"), selection, periods(),
            SegmentedControlBase::Size::regular);
        auto hosted = live ? hostLive(control, 300, 26, MotionLevel::reduced) : host(control, 300, 26);
        // Gives the control an earlier state to fade from, so the missing animation below is not
        // merely due to a first drawing.
        draw(*control);
        selection.set(Period::month); // a change from the binding's owner
        // Drawn again before the checks, so neither the change nor painting it may start an
        // animation.
        draw(*control);
        EXPECT_EQ(control->animation(), nullptr);
        EXPECT_FALSE(control->transition().has_value());
    }
}

} // namespace
