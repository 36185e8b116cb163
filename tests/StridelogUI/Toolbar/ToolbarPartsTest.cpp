// Toolbar buttons and the glass group: ink and fill for every state (a
// disabled button is never highlighted), the hover under real events, the
// minimum and grown sizes, the tray around one or several buttons.
#include "StridelogUI/Toolbar/ToolbarParts.h"

#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogUI/Foundation/Typography.h"

#include "ControlTestSupport.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// One case of the style table. The three flags of the state are, in order, enabled, hovered and
// pressed; fill is the expected opacity, and no value means that no background is drawn at all,
// which differs from an opacity of 0.
struct StateRow {
    const char* name;
    ToolbarButtonStyle::State state;
    InkLevel ink;
    std::optional<double> fill;
};

class ToolbarStates : public testing::TestWithParam<StateRow> { };

TEST_P(ToolbarStates, InkAndFill)
{
    const StateRow& row = GetParam();
    EXPECT_EQ(ToolbarButtonStyle::inkLevel(row.state), row.ink);
    const std::optional<QColor> fill = ToolbarButtonStyle::fill(row.state, QColor(10, 20, 30));
    // Must stop the test on a mismatch, since the block below dereferences the expected opacity
    // whenever a fill was returned.
    ASSERT_EQ(fill.has_value(), row.fill.has_value());
    if (fill) {
        // The base colour is opaque, so the opacity read back is the state's own factor. The
        // tolerance of 0.005 is a little over one step of an 8-bit channel, 1/255 or about 0.004.
        EXPECT_NEAR(fill->alphaF(), *row.fill, 0.005);
        // rgb() leaves the opacity out, so this compares red, green and blue alone: the state may
        // change how strong the fill is, not its hue.
        EXPECT_EQ(fill->rgb(), QColor(10, 20, 30).rgb());
    }
}

INSTANTIATE_TEST_SUITE_P(States, ToolbarStates,
    testing::Values(StateRow { "rest", { true, false, false }, InkLevel::label2, std::nullopt },
        StateRow { "hovered", { true, true, false }, InkLevel::label, 0.45 },
        StateRow { "pressed", { true, true, true }, InkLevel::label, 0.8 },
        StateRow { "pressedAfterLeaving", { true, false, true }, InkLevel::label, 0.8 },
        StateRow { "disabledUnderPointerAndPressed", { false, true, true }, InkLevel::label3, std::nullopt }),
    [](const testing::TestParamInfo<StateRow>& info) { return info.param.name; });

TEST(ToolbarButton, HoverShowsTheStageCapsuleAndLeavingRemovesIt)
{
    auto* button = new ToolbarIconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous day"), {});
    auto hosted = hostLive(button, 40, 28);
    const ViewEnvironment& environment = ViewEnvironment::of(button);
    const QColor stage = environment.kitTheme.colors.stage.resolve(environment.kitScheme());
    const QPointF edge(2, 14); // inside the capsule, clear of the glyph

    EXPECT_EQ(pixelAt(draw(*button), edge).alpha(), 0);
    // Sent directly to the button, so the hover does not depend on where the real pointer is, and
    // it has been handled by the time sendEvent returns.
    QEvent enter(QEvent::HoverEnter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->isHovered());
    const QColor hovered = pixelAt(draw(*button), edge);
    // The 0.45 scales the opacity the stage colour already has. An opaque stage gives 0.45, one at
    // 0.8 would give 0.36. The nothing-drawn check before it shows that this colour comes from the
    // hover.
    EXPECT_NEAR(hovered.alphaF(), stage.alphaF() * 0.45, 0.02) << hovered;
    QEvent leave(QEvent::HoverLeave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(pixelAt(draw(*button), edge).alpha(), 0);
}

// The second half guards the first: the same click on the enabled button must count, so the zero
// before it cannot come from a click that never reached the button.
TEST(ToolbarButton, DisabledDoesNothingOnClick)
{
    int clicks = 0;
    auto* button = new ToolbarButton(QStringLiteral("Today"), [&clicks] { ++clicks; });
    auto hosted = hostLive(button, 80, 28);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(ToolbarButton, SizeIsAtLeastThirtyByTwentyEightAndGrowsWithItsTitle)
{
    ToolbarIconButton icon(QStringLiteral("chevron.left"), QStringLiteral("Previous"), {});
    EXPECT_EQ(icon.sizeHint(), QSize(30, 28));
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Previous"));
    EXPECT_EQ(accessible(&icon)->text(QAccessible::Name), QStringLiteral("Previous"));
    // In a Qt button text an ampersand normally marks a shortcut letter and is not shown. The
    // title holds one on purpose: it has to count in the width and come through in the spoken
    // name.
    ToolbarButton text(QStringLiteral("Back to today & onwards"), {});
    const double width = QFontMetricsF(StridelogTypography::system(12.5, QFont::Medium))
                             .horizontalAdvance(QStringLiteral("Back to today & onwards"));
    // The width is the text's advance plus 20, rounded up so that the title is not cut: an advance
    // of 140.2 would give 160.2 and so 161.
    EXPECT_EQ(text.sizeHint().width(), int(std::ceil(width + 20)));
    EXPECT_EQ(accessible(&text)->text(QAccessible::Name), QStringLiteral("Back to today & onwards"));
}

TEST(GlassGroup, TrayOfThreePointsAroundButtonsTwoApart)
{
    auto* previous = new ToolbarIconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous"), {});
    auto* next = new ToolbarIconButton(QStringLiteral("chevron.right"), QStringLiteral("Next"), {});
    auto* group = new GlassGroup({ previous, next });
    auto* holder = new QWidget;
    group->setParent(holder);
    auto hosted = host(holder, 200, 40);
    // The group sits in a holder of 200 by 40, so it can shrink to its own size, 68 by 34, instead
    // of being measured at the size of the hosted widget.
    group->adjustSize();
    EXPECT_EQ(group->size(), QSize(3 + 30 + 2 + 30 + 3, 3 + 28 + 3));
    EXPECT_EQ(previous->geometry(), QRect(3, 3, 30, 28));
    // The left edge is the padding, the first button and the gap: 3 + 30 + 2 = 35.
    EXPECT_EQ(next->geometry(), QRect(35, 3, 30, 28));

    const StridelogTheme theme = ViewEnvironment::of(group).theme();
    // The first button ends at x = 33 and the second starts at 35, so x = 34 is the middle of the
    // gap, and y = 17 is half the height of 34. The pixel shows the tray itself, not a button.
    const QColor between = pixelAt(draw(*group), QPointF(34, 17));
    EXPECT_TRUE(near(between, ControlFace::primary(theme, 0.06), 2)) << between;
}

} // namespace
