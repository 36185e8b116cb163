// The stage choice controls: the pop-up's shown title, trailing box and
// live entries, an owner that refuses a pick, the segmented picker's titles,
// the titled menu's two faces and the stepper's steps, ends and absence
// offscreen.
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Controls/DiagonalField.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"

#include "ControlTestSupport.h"
#include "TestSupport/SpecialValues.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// No option in figures() stands for keys. It serves as the selection that matches no entry.
enum class Figure { distance, clicks, scroll, keys };

// Clicks has no symbol and carries the flag for a separator after it. In a live list the separator
// takes a row of its own, so Scroll, the third option, sits at index 3.
std::vector<StageOption<Figure>> figures()
{
    return { { Figure::distance, QStringLiteral("Distance"), QStringLiteral("cursorarrow.motionlines") },
        { Figure::clicks, QStringLiteral("Clicks"), std::nullopt, true },
        { Figure::scroll, QStringLiteral("Scroll"), QStringLiteral("arrow.up.and.down") } };
}

// Gives null when the control currently shows its live face, which is why callers assert the
// result before using it.
MenuButton* replicaOf(TwoFaced* control)
{
    return dynamic_cast<MenuButton*>(control->face());
}

struct TitleRow {
    const char* name;
    Figure selection;
    const char* title;
};

class StagePopupTitle : public testing::TestWithParam<TitleRow> { };

TEST_P(StagePopupTitle, OffscreenShowsTheSelectedOptionsTitle)
{
    auto* popup = new StagePopup<Figure>(QStringLiteral("Menu bar shows"), Binding<Figure>::constant(GetParam().selection),
        figures());
    auto hosted = host(popup, 300);
    MenuButton* replica = replicaOf(popup);
    ASSERT_NE(replica, nullptr);
    // For a selection that no option holds, the expected title is empty. The pop-up must not fall
    // back to the first option, which would show a value the owner does not have.
    EXPECT_EQ(replica->look(), MenuButtonLook::popup(QString::fromUtf8(GetParam().title)));
    EXPECT_EQ(replica->accessibleName(), QStringLiteral("Menu bar shows"));
}

INSTANTIATE_TEST_SUITE_P(Selections, StagePopupTitle,
    testing::Values(TitleRow { "first", Figure::distance, "Distance" }, TitleRow { "last", Figure::scroll, "Scroll" },
        TitleRow { "noOptionHoldsIt", Figure::keys, "" }),
    [](const testing::TestParamInfo<TitleRow>& info) { return info.param.name; });

// An empty width leaves the pop-up at the natural size of its face. A given one asks for a box of
// at least that many pixels.
struct BoxRow {
    const char* name;
    RenderMode mode;
    std::optional<double> width;
};

class StagePopupBox : public testing::TestWithParam<BoxRow> { };

TEST_P(StagePopupBox, SitsAgainstTheTrailingEdgeAndNeverShrinks)
{
    const BoxRow& row = GetParam();
    auto* popup = new StagePopup<Figure>(QStringLiteral("Figure"), Binding<Figure>::constant(Figure::clicks), figures(),
        row.width);
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up the spare room of the 400 pixels, so the pop-up gets just the width it
    // asks for instead of being spread over the row.
    layout->addStretch(1);
    layout->addWidget(popup);
    auto hosted = row.mode == RenderMode::live ? hostLive(holder, 400) : host(holder, 400);
    const int natural = popup->face()->sizeHint().width();
    // The box may widen the control but not squeeze its face. For a face 90 pixels wide, a width
    // of 140 gives a box of 140, while a width of 20 leaves it at 90.
    const int box = row.width ? std::max(natural, int(*row.width)) : natural;
    // A new face is laid out by the next layout pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->width() == box && popup->face()->width() == natural; }, 5000));
    EXPECT_EQ(popup->width(), box);
    EXPECT_EQ(popup->face()->width(), natural) << "the face keeps its natural size";
    // QRect::right() is the left edge plus the width minus one, so a face that touches the edge
    // ends at width() - 1.
    EXPECT_EQ(popup->face()->geometry().right(), popup->width() - 1) << "against the trailing edge";
}

INSTANTIATE_TEST_SUITE_P(Widths, StagePopupBox,
    testing::Values(BoxRow { "offscreenNatural", RenderMode::offscreen, std::nullopt },
        BoxRow { "offscreenBox", RenderMode::offscreen, 140.0 }, BoxRow { "offscreenNarrowBox", RenderMode::offscreen, 20.0 },
        BoxRow { "liveNatural", RenderMode::live, std::nullopt }, BoxRow { "liveBox", RenderMode::live, 170.0 }),
    [](const testing::TestParamInfo<BoxRow>& info) { return info.param.name; });

TEST(StagePopup, LiveEntriesCarrySymbolsSeparatorsAndWriteTheirValue)
{
    auto selection = Binding<Figure>::stored(Figure::distance);
    auto* popup = new StagePopup<Figure>(QStringLiteral("Figure"), selection, figures());
    auto hosted = hostLive(popup, 300);
    auto* box = qobject_cast<QComboBox*>(popup->face());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Figure"));
    // Distance, Clicks, a separator, Scroll.
    ASSERT_EQ(box->count(), 4);
    EXPECT_FALSE(box->itemIcon(0).isNull());
    EXPECT_TRUE(box->itemIcon(1).isNull()) << "no symbol, no icon";
    // Real entries carry their value as item data and the separator has none. Code that maps a row
    // back to a value must allow for this.
    EXPECT_FALSE(box->itemData(2).isValid()) << "separator after Clicks";
    EXPECT_EQ(box->itemText(3), QStringLiteral("Scroll"));
    EXPECT_EQ(box->currentIndex(), 0);

    // Emitted by hand, because a combo box sends activated() for a user's pick and not for an
    // index set in code. The signal itself does not move the box, so index 3 afterwards shows that
    // the pop-up followed the value written to the binding.
    Q_EMIT box->activated(3);
    EXPECT_EQ(selection.get(), Figure::scroll);
    EXPECT_EQ(box->currentIndex(), 3);
}

// The open list marks the chosen entry with a check mark, whichever entry
// the pointer is on, and a click on another entry writes its value.
TEST(StagePopup, TheOpenListChecksTheChosenEntry)
{
    // Starts on the last entry, so that a list which simply checked or highlighted its first row
    // would fail.
    auto selection = Binding<Figure>::stored(Figure::scroll);
    auto* popup = new StagePopup<Figure>(QStringLiteral("Figure"), selection, figures());
    auto window = hostLive(popup, 300);
    // Key presses and focus need an active window, so the test stops here if it cannot get one.
    ASSERT_TRUE(activate(window.get()));
    auto* box = qobject_cast<QComboBox*>(popup->face());
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QMenu* list = nullptr;
    // The menu is looked up again on each pass, because it may not exist until the key press has
    // been handled. Once the wait succeeds, the pointer is set and the list is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        list = box->findChild<QMenu*>();
        return list && list->isVisible();
    }, 5000));
    const QList<QAction*> actions = list->actions();
    // Distance, Clicks, a separator, Scroll.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[2]->isSeparator());
    for (const int row : { 0, 1, 3 })
        EXPECT_EQ(actions[row]->isChecked(), row == 3) << row;
    EXPECT_FALSE(actions[0]->icon().isNull()) << "the entry's symbol";
    EXPECT_EQ(list->activeAction(), actions[3]) << "the chosen entry starts highlighted";

    // What the list shows: a mark in the leading column of the chosen row
    // alone, with the pointer on another row; an entry's symbol comes after
    // that column.
    list->setActiveAction(actions[1]);
    const QImage shown = list->grab().toImage();
    // Reads the mark from the drawn pixels rather than from the action's state, because an action
    // can be checked while nothing is painted for it. The column is 18 pixels wide and starts 4
    // pixels inside the row.
    const auto marked = [&](QAction* action) {
        const QRect row = list->actionGeometry(action);
        const QRect column(row.left() + 4, row.top() + 2, 18, row.height() - 4);
        const QColor back = shown.pixelColor(list->actionGeometry(actions[0]).center().x(), row.bottom() - 1);
        int ink = 0;
        for (int y = column.top(); y <= column.bottom(); ++y)
            for (int x = column.left(); x <= column.right(); ++x) {
                // The grabbed image can have more pixels than the menu has units. On a screen of
                // scale 2, x = 10 is read from pixel 20.
                const QColor c = shown.pixelColor(x * shown.width() / list->width(), y * shown.height() / list->height());
                // The comparison adds one or zero. Lightness runs from 0 to 255, and a gap above
                // 60 leaves out faint differences in shade.
                ink += std::abs(c.lightness() - back.lightness()) > 60;
            }
        // More than four such pixels are needed, so a few stray ones do not pass for a check mark.
        return ink > 4;
    };
    EXPECT_TRUE(marked(actions[3])) << "the chosen entry's check mark";
    EXPECT_FALSE(marked(actions[1])) << "no mark on the entry under the pointer";
    EXPECT_FALSE(marked(actions[0])) << "nor on an entry with a symbol";

    // Triggering the action takes the same path as choosing the entry, so both the binding and the
    // closed box have to follow.
    actions[1]->trigger();
    EXPECT_EQ(selection.get(), Figure::clicks);
    EXPECT_EQ(box->currentText(), QStringLiteral("Clicks"));
    list->close();
}

TEST(StagePopup, AnOwnerThatRefusesAPickKeepsItsValueShown)
{
    // The owner stores only distance and scroll.
    auto stored = std::make_shared<Figure>(Figure::distance);
    // The getter and the setter share one value through the shared pointer, so it lives as long as
    // any copy of the binding does. The setter drops clicks silently, and nothing tells the pop-up
    // that its write had no effect.
    const Binding<Figure> guarded([stored] { return *stored; },
        [stored](const Figure& value) {
            if (value != Figure::clicks)
                *stored = value;
        });
    auto* popup = new StagePopup<Figure>(QStringLiteral("Figure"), guarded, figures());
    auto hosted = hostLive(popup, 300);
    auto* box = qobject_cast<QComboBox*>(popup->face());
    ASSERT_NE(box, nullptr);
    // At this point the box already shows Clicks. After reporting the pick, the pop-up has to read
    // the binding again and put Distance back, or it would display a value the owner never took.
    box->setCurrentIndex(1); // what the combo box does before reporting
    Q_EMIT box->activated(1);
    EXPECT_EQ(*stored, Figure::distance);
    EXPECT_EQ(box->currentText(), QStringLiteral("Distance"));
}

TEST(StageSegmented, SmallTitlesOnlyInBothFaces)
{
    // Both faces run through the same checks, so the still picture cannot drift from the live
    // control in size, titles or selection.
    for (const RenderMode mode : { RenderMode::live, RenderMode::offscreen }) {
        auto* picker = new StageSegmented<Figure>(QStringLiteral("Figure"), Binding<Figure>::constant(Figure::clicks),
            figures());
        auto hosted = mode == RenderMode::live ? hostLive(picker, 400) : host(picker, 400);
        EXPECT_EQ(picker->controlSize(), SegmentedControlBase::Size::small);
        ASSERT_EQ(picker->faces().size(), 3u) << "a separator flag adds nothing";
        // Two of the three options do have a symbol, so the picker must drop it on purpose. The
        // title is printed to tell which segment failed.
        for (const SegmentFace& face : picker->faces())
            EXPECT_FALSE(face.symbol.has_value()) << face.title.toStdString();
        EXPECT_EQ(picker->selectedIndex(), 1);
        EXPECT_EQ(picker->height(), 22);
    }
}

TEST(StageMenu, LiveButtonOpensTheItemsOffscreenThePopUpFace)
{
    // Counts how often the items are built. The callback holds it by reference, so the count
    // covers the offscreen and the live menu together.
    int built = 0;
    const auto items = [&built](QMenu& menu) {
        ++built;
        menu.addAction(QStringLiteral("Pause for an hour"));
        menu.addAction(QStringLiteral("Pause until tomorrow"));
    };
    auto* still = new StageMenu(QStringLiteral("Counting"), QStringLiteral("Pause counting"), items);
    auto image = host(still, 300);
    MenuButton* replica = replicaOf(still);
    ASSERT_NE(replica, nullptr);
    EXPECT_EQ(replica->look(), MenuButtonLook::popup(QStringLiteral("Counting")));
    // The shown title and the spoken name differ: the name says what the control is for, and the
    // title is read as its value.
    EXPECT_EQ(accessible(replica)->text(QAccessible::Name), QStringLiteral("Pause counting"));
    EXPECT_EQ(accessible(replica)->text(QAccessible::Value), QStringLiteral("Counting"));
    EXPECT_EQ(built, 0) << "a still image builds no items";

    auto* live = new StageMenu(QStringLiteral("Counting"), QStringLiteral("Pause counting"), items);
    auto window = hostLive(live, 300);
    auto* button = qobject_cast<QPushButton*>(live->face());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Counting"));
    EXPECT_EQ(accessible(button)->text(QAccessible::Name), QStringLiteral("Pause counting"));
    ASSERT_NE(live->menu(), nullptr);
    EXPECT_EQ(built, 0) << "made when the menu first opens";
    // Sends the signal a menu emits before it opens, without showing anything. Building the items
    // a second time would leave four actions instead of two.
    for (int open = 0; open < 2; ++open)
        Q_EMIT live->menu()->aboutToShow();
    EXPECT_EQ(live->menu()->actions().size(), 2);
    EXPECT_EQ(built, 1) << "and only once";
}

// The direction is 1 for up and -1 for down, and the step is the size of one move.
struct StepRow {
    const char* name;
    double value;
    int direction;
    StageStepper::Range range;
    double step;
    double expected;
};

class StepperSteps : public testing::TestWithParam<StepRow> { };

TEST_P(StepperSteps, StayInTheRange)
{
    const StepRow& row = GetParam();
    // Exact equality works because the expected results are whole or end in a half, which a double
    // holds without rounding, or are an end of the range.
    EXPECT_EQ(StageStepper::stepped(row.value, row.direction, row.range, row.step), row.expected);
}

using stridelog::test::kNaN;

// The step is taken first and the result is then held in the range: 120 - 0.5 is 119.5, which
// comes back to 100, and 99.8 + 0.5 stops at 100. Not-a-number fails every ordered comparison, so
// limiting alone would let it through; it counts as 5 and steps to 5.5. A step of 0 leaves 27, and
// the inverted range from 5 to 1 gives 5.
INSTANTIATE_TEST_SUITE_P(Values, StepperSteps,
    testing::Values(StepRow { "up", 27, 1, { 5, 100 }, 0.5, 27.5 }, StepRow { "down", 27, -1, { 5, 100 }, 0.5, 26.5 },
        StepRow { "upStopsAtTheTop", 99.8, 1, { 5, 100 }, 0.5, 100 },
        StepRow { "downStopsAtTheBottom", 5, -1, { 5, 100 }, 0.5, 5 },
        StepRow { "outsideComesBackIn", 120, -1, { 5, 100 }, 0.5, 100 },
        StepRow { "notANumberStartsAtTheBottom", kNaN, 1, { 5, 100 }, 0.5, 5.5 },
        StepRow { "noStepNoMove", 27, 1, { 5, 100 }, 0, 27 }, StepRow { "invertedRangeIsItsLowerEnd", 27, 1, { 5, 1 }, 1, 5 }),
    [](const testing::TestParamInfo<StepRow>& info) { return info.param.name; });

TEST(StageStepper, ArrowsAndKeysStepAndStopAtTheEnds)
{
    // One step below the top, so a single click reaches the end and must switch the up arrow off.
    auto value = Binding<double>::stored(99.5);
    auto* stepper = new StageStepper(QStringLiteral("Diagonal"), value, { 5, 100 }, 0.5);
    auto window = hostLive(stepper, 100);
    ASSERT_TRUE(activate(window.get()));
    const auto arrows = stepper->face()->findChildren<QToolButton*>();
    // Checked before indexing. The first arrow is up and the second is down.
    ASSERT_EQ(arrows.size(), 2);
    EXPECT_TRUE(arrows[0]->isEnabled());
    arrows[0]->click();
    EXPECT_EQ(value.get(), 100);
    EXPECT_FALSE(arrows[0]->isEnabled()) << "up cannot move past the top";
    EXPECT_TRUE(arrows[1]->isEnabled());

    stepper->face()->setFocus();
    // Two presses of half a step each lead from 100 over 99.5 to 99. The arrow keys act on the
    // focused face, so it needs no click first.
    QTest::keyClick(stepper->face(), Qt::Key_Down);
    QTest::keyClick(stepper->face(), Qt::Key_Down);
    EXPECT_EQ(value.get(), 99);
    EXPECT_EQ(accessible(stepper)->text(QAccessible::Name), QStringLiteral("Diagonal"));
    EXPECT_EQ(accessible(stepper)->text(QAccessible::Value), QStringLiteral("99"));

    stepper->setEnabled(false);
    // Called directly, not through an arrow or a key, so the stepper itself has to refuse while it
    // is disabled.
    stepper->stepBy(1);
    EXPECT_EQ(value.get(), 99);
}

// A screen reader hears the value in the figures of the user's language.
TEST(StageStepper, SpeaksItsValueInTheLocalesFigures)
{
    struct Case {
        const char* locale;
        double value;
        const char* spoken;
    };
    for (const Case& c : { Case { "de_DE", 27.5, "27,5" }, Case { "en_US", 27.5, "27.5" }, Case { "fr_FR", 24, "24" } }) {
        SCOPED_TRACE(c.locale);
        auto value = Binding<double>::stored(c.value);
        auto* stepper = new StageStepper(QStringLiteral("Diagonal"), value, { 5, 100 }, 0.5);
        auto window = hostLive(stepper, 100);
        // The locale is set after the stepper has been hosted, so the spoken text has to follow
        // the environment and cannot be fixed at construction.
        ViewEnvironment::modify(window.get(),
            [&c](ViewEnvironment& environment) { environment.locale = Locale(QString::fromLatin1(c.locale)); });
        EXPECT_EQ(accessible(stepper)->text(QAccessible::Value), QString::fromUtf8(c.spoken));
        stepper->stepBy(1);
        // The step of 0.5 is exact in binary, so the plain sum is a fair expectation: 27.5 becomes
        // 28, and 24 becomes 24.5, spoken as "24,5" in French.
        EXPECT_EQ(accessible(stepper)->text(QAccessible::Value),
            Locale(QString::fromLatin1(c.locale)).toQLocale().toString(c.value + 0.5, 'g', QLocale::FloatingPointShortest));
    }
}

// A value stepped to in tenths is spoken to the tenth, as the field beside
// the stepper shows it, not with the sum's binary remainder.
TEST(StageStepper, SpeaksASteppedValueToTheStepsPlaces)
{
    struct Case {
        double value;
        double step;
        int steps;
        const char* spoken;
    };
    // In doubles 0.7 + 0.1 is 0.7999999999999999, and a second step keeps the error, yet "0.9"
    // must be spoken. The step decides how many places count, but trailing zeros are dropped: 5.25
    // + 0.25 is "5.5" and not "5.50", and 27 + 1 is "28".
    for (const Case& c : { Case { 19.1, 0.1, 1, "19.2" }, Case { 0.7, 0.1, 2, "0.9" }, Case { 5.25, 0.25, 1, "5.5" },
             Case { 27, 1, 1, "28" } }) {
        SCOPED_TRACE(c.spoken);
        auto value = Binding<double>::stored(c.value);
        auto* stepper = new StageStepper(QStringLiteral("Diagonal"), value, { 0, 100 }, c.step);
        auto window = hostLive(stepper, 100);
        ViewEnvironment::modify(window.get(), [](ViewEnvironment& environment) { environment.locale = Locale(QStringLiteral("en_US")); });
        // Steps one at a time, because the rounding error builds up from one sum to the next.
        for (int i = 0; i < c.steps; ++i)
            stepper->stepBy(1);
        EXPECT_EQ(accessible(stepper)->text(QAccessible::Value), QString::fromUtf8(c.spoken));
    }
}

// Beside a field that writes the value its own way, the stepper is read as
// the field shows it: 27 inches as "27.0", and so after a step.
TEST(StageStepper, SpeaksItsValueAsTheFieldBesideItShowsIt)
{
    auto value = Binding<double>::stored(27);
    auto* stepper = new StageStepper(QStringLiteral("Diagonal"), value, { 5, 100 }, 0.1);
    auto window = hostLive(stepper, 100);
    ViewEnvironment::modify(window.get(), [](ViewEnvironment& environment) { environment.locale = Locale(QStringLiteral("de_DE")); });
    // Replaces the stepper's own wording with a function of the value and the locale. Without it,
    // a whole value is spoken with no decimals, as 24 is in the French case above.
    stepper->setValueText(&DiagonalField::format);
    EXPECT_EQ(accessible(stepper)->text(QAccessible::Value), QStringLiteral("27,0"));
    stepper->stepBy(1);
    // The expected text comes from the field's own formatter, so the two cannot disagree about
    // places or the decimal sign after a step.
    EXPECT_EQ(accessible(stepper)->text(QAccessible::Value), DiagonalField::format(27.1, Locale(QStringLiteral("de_DE"))));
}

TEST(StageStepper, OffscreenLeavesNoGapInItsRow)
{
    auto* with = new StageRow(QStringLiteral("Diagonal"), std::nullopt, std::nullopt,
        new StageStepper(QStringLiteral("Diagonal"), Binding<double>::constant(27), { 5, 100 }, 0.5));
    // The same row without a control, hosted at the same width, gives the text geometry to compare
    // with.
    auto* without = new StageRow(QStringLiteral("Diagonal"));
    auto a = host(with, 300);
    auto b = host(without, 300);
    // The stepper has to be hidden and not merely painted empty, because a layout gives no room to
    // a hidden widget. Otherwise the text beside it would be narrower than in the plain row.
    EXPECT_TRUE(with->trailing()->isHidden());
    EXPECT_EQ(with->text()->geometry(), without->text()->geometry());
}

} // namespace
