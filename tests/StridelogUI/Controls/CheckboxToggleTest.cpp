// The checkbox and the labelled switch: toggling by click and Space, what a
// disabled control refuses, the drawn box, layout of label and switch, and
// what assistive technologies are told.
#include "StridelogUI/Controls/Checkbox.h"
#include "StridelogUI/Controls/StridelogToggle.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include "ControlTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Drives the checkbox and the labelled switch through their widgets and reads the outcome back
// from the Binding they were given, from a drawn image or from the accessible interface. The
// Binding takes three forms: stored() for values that must change, constant() where only the look
// or the text counts, and a getter and setter pair over a local bool. Tests that send clicks or
// keys host the control live, while drawing and layout use the still host or a bare painter.
// Controls made with new are put in a host and never deleted here.
TEST(CheckmarkTick, IsAnOpenL)
{
    const QPainterPath tick = CheckboxBox::tick(QRectF(0, 0, 8, 5));
    // Three elements mean one move and two lines: down the short arm, 5 long, then right along the
    // arm of 8. The path is not closed, which would add a line, and is still upright here.
    ASSERT_EQ(tick.elementCount(), 3);
    EXPECT_EQ(QPointF(tick.elementAt(0)), QPointF(0, 0));
    EXPECT_EQ(QPointF(tick.elementAt(1)), QPointF(0, 5));
    EXPECT_EQ(QPointF(tick.elementAt(2)), QPointF(8, 5));
}

TEST(Checkbox, ClickAnywhereOnTheRowAndSpaceToggle)
{
    auto value = Binding<bool>::stored(false);
    auto* box = new StridelogCheckbox(QStringLiteral("Distance"), QStringLiteral("always"), std::nullopt, value, true);
    auto hosted = hostLive(box, 300);
    // noteX() is optional and is dereferenced in the next click, so a missing note must stop the
    // test here.
    ASSERT_TRUE(box->noteX().has_value());
    // On the note, then in the gap between box and title.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(int(*box->noteX()) + 2, box->height() / 2));
    // The box writes through the Binding it was given, and `value` here reads the same storage.
    EXPECT_TRUE(value.get());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(16, box->height() / 2));
    EXPECT_FALSE(value.get());
    box->setFocus();
    // Built by hand so that its accepted flag can be read afterwards. Only a press is sent, with
    // no release, so the checkbox must toggle on the press itself; accepting it keeps the key from
    // going on to the parent.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(box, &space);
    EXPECT_TRUE(value.get());
    EXPECT_TRUE(space.isAccepted());
}

TEST(Checkbox, DisabledRefusesClicksAndSpace)
{
    // Starts as true, so a toggle that got through would show up as false after the click.
    auto value = Binding<bool>::stored(true);
    auto* box = new StridelogCheckbox(QStringLiteral("Distance"), std::nullopt, std::nullopt, value, false);
    auto hosted = hostLive(box, 300);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(value.get());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(value.get());
    // A disabled checkbox must also be skipped by Tab and not take focus from a click.
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
}

TEST(Checkbox, SpokenByItsLabelOrTitleNeverTheNote)
{
    StridelogCheckbox titled(QStringLiteral("Clicks"), QStringLiteral("always"), std::nullopt,
        Binding<bool>::constant(true), true);
    StridelogCheckbox labelled(QStringLiteral("Clicks"), QStringLiteral("always"), QStringLiteral("Count clicks"),
        Binding<bool>::constant(false), true);
    QAccessibleInterface* a = accessible(&titled);
    EXPECT_EQ(a->role(), QAccessible::CheckBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Clicks"));
    EXPECT_TRUE(a->state().checked);
    // An explicit label wins over the title; with std::nullopt, as in the first checkbox, the
    // title is the name. The note "always" appears in neither.
    EXPECT_EQ(accessible(&labelled)->text(QAccessible::Name), QStringLiteral("Count clicks"));
    EXPECT_FALSE(accessible(&labelled)->state().checked);
}

// One state of the box to paint: ticked or not, enabled or not, under a scheme and contrast.
struct BoxRow {
    const char* name;
    bool on;
    bool enabled;
    ColorScheme scheme;
    ContrastLevel contrast;
};

class CheckboxBoxColours : public testing::TestWithParam<BoxRow> { };

TEST_P(CheckboxBoxColours, FillByStateAndAppearance)
{
    const BoxRow& row = GetParam();
    const StridelogTheme theme(row.scheme, row.contrast);
    // 20 by 20 points at 4 pixels each, so 80 by 80 pixels. With the ratio set before painting
    // starts, the painter and the sample points both work in points.
    QImage image(QSize(20, 20) * 4, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        CheckboxBox::paint(painter, QPointF(3, 3), row.on, row.enabled, theme);
    }
    // Disabled halves the opacity of whatever fill the state has. withAlpha() multiplies, so a
    // fill that is already translucent at 0.8 is expected at 0.4, not at 0.5.
    const double opacity = row.enabled ? 1 : 0.5;
    // Near a corner, clear of the tick and the hairline.
    const QColor sampled = pixelAt(image, QPointF(5.5, 13.5), 4);
    const QColor expected = row.on ? theme.accent() : theme.control(ControlToken::control);
    EXPECT_TRUE(near(sampled, withAlpha(expected, opacity), 3)) << sampled;
    if (row.on && row.enabled) {
        // The point fits the 8 by 5 tick turned 45 degrees about (10, 9): its long arm's middle
        // lies 2.5 below the centre, which turns into 2.5 × 0.707 = 1.77 to the right and 1.77
        // down. The slack is wider than for the fill.
        EXPECT_TRUE(near(pixelAt(image, QPointF(11.77, 10.77), 4), withAlpha(Qt::white, opacity), 6))
            << "the middle of the tick's long arm";
    }
}

INSTANTIATE_TEST_SUITE_P(States, CheckboxBoxColours,
    testing::Values(BoxRow { "onLight", true, true, ColorScheme::light, ContrastLevel::normal },
        BoxRow { "offLight", false, true, ColorScheme::light, ContrastLevel::normal },
        BoxRow { "offLightIncreased", false, true, ColorScheme::light, ContrastLevel::increased },
        BoxRow { "onDisabledDark", true, false, ColorScheme::dark, ContrastLevel::normal }),
    [](const testing::TestParamInfo<BoxRow>& info) { return info.param.name; });

TEST(Checkbox, ValueChangedOutsideShowsAtOnce)
{
    bool stored = false;
    // The getter reads the local bool, so the test can change the value behind the checkbox's
    // back.
    Binding<bool> value([&stored] { return stored; }, [&stored](const bool& v) { stored = v; });
    auto* box = new StridelogCheckbox(QStringLiteral("Scroll"), std::nullopt, std::nullopt, value, true);
    auto hosted = host(box, 200);
    const QColor before = pixelAt(draw(*box), QPointF(2.5, box->height() / 2.0 + 4.5));
    // Written straight to the variable, past the Binding's setter, so nothing tells the checkbox.
    // The next drawing can show the accent only if the value is read again through the getter.
    stored = true;
    const QColor after = pixelAt(draw(*box), QPointF(2.5, box->height() / 2.0 + 4.5));
    EXPECT_TRUE(near(after, ViewEnvironment::of(box).theme().accent(), 3)) << before << " " << after;
}

TEST(StridelogToggle, SwitchFollowsTheLabelOrSitsAtTheTrailingEdge)
{
    struct Case {
        bool fills;
        int width;
        const char* label;
    };
    // The narrow row's label is longer than its room: the label gives way,
    // never the least gap.
    const Case cases[] = { { false, 400, "Open at login" }, { true, 400, "Open at login" },
        { true, 200, "Open Stridelog at login on this computer" } };
    for (const Case& c : cases) {
        auto* toggle = new StridelogToggle(QString::fromLatin1(c.label), Binding<bool>::constant(true), c.fills);
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(toggle);
        // Without a stretch the toggle would be given the whole row; with it the toggle keeps its
        // own width and the switch follows the label.
        if (!c.fills)
            layout->addStretch();
        auto hosted = host(row, c.width);
        const QRect label = toggle->label()->geometry();
        const QRect knob = toggle->switchView()->geometry();
        if (c.fills) {
            // The switch's geometry is relative to the toggle, so it is mapped to the row first.
            // QRect's right edge is the last pixel inside: 399 in a row of 400.
            EXPECT_EQ(toggle->mapTo(row, knob.topRight()).x(), c.width - 1) << "at the trailing edge";
            // Adding 1 turns the label's last pixel into the first free one: a label ending at 99
            // and a switch starting at 128 leave 128 - 100 = 28. At 400 wide the gap may be
            // larger; at 200 the long label has to shrink to keep it.
            EXPECT_GE(knob.left() - (label.right() + 1), 28) << c.width;
        } else {
            EXPECT_EQ(knob.left() - (label.right() + 1), 8);
        }
    }
}

TEST(StridelogToggle, ReadAsOneToggleNamedByItsLabel)
{
    auto value = Binding<bool>::stored(false);
    auto* toggle = new StridelogToggle(QStringLiteral("Open at login"), value, false);
    auto hosted = hostLive(toggle, 300, std::nullopt, MotionLevel::reduced);
    QAccessibleInterface* a = accessible(toggle);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Open at login"));
    EXPECT_FALSE(a->state().checked);
    // Toggles the way a screen reader does, through the action interface, with no mouse or key
    // event. The new value must reach the Binding as well as the reported state.
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(value.get());
    EXPECT_TRUE(a->state().checked);
    // Otherwise the toggle and its inner switch would be read as two controls for one setting.
    EXPECT_TRUE(accessible(toggle->switchView())->state().invisible) << "the drawn switch is left out";
}

TEST(StridelogSwitch, DisabledKeepsItsValueAndTakesNoFocus)
{
    auto value = Binding<bool>::stored(true);
    auto* toggle = new StridelogToggle(QStringLiteral("Open at login"), value, false);
    auto hosted = hostLive(toggle, 300);
    // Disabling the toggle disables its child switch too, which is why the key and the click below
    // go to the switch itself.
    toggle->setEnabled(false);
    QTest::keyClick(toggle->switchView(), Qt::Key_Space);
    QTest::mouseClick(toggle->switchView(), Qt::LeftButton);
    EXPECT_TRUE(value.get());
    // Qt does not change a widget's focus policy when it is disabled, so the control has to drop
    // it by itself.
    EXPECT_EQ(toggle->switchView()->focusPolicy(), Qt::NoFocus);
}

} // namespace
