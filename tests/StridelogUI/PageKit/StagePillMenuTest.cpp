// The pill menu: what the pill shows for a selection, its size on the tray,
// the live menu with the chosen entry checked and a pick written back, and
// the hover fill (live only), and the capsule that takes presses and hover.
#include "StridelogUI/Toolbar/ToolbarParts.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StagePillMenu.h"

#include "ControlTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// keys is missing from metrics() on purpose of these tests: it is the selection that matches no
// option.
enum class Metric { distance, clicks, keys };

// Distance has a symbol and a flag that puts a separator after it in the menu. Clicks leaves both
// out, so the two options cover an entry with each and one without.
std::vector<StageOption<Metric>> metrics()
{
    return { { Metric::distance, QStringLiteral("Distance"), QStringLiteral("cursorarrow.motionlines"), true },
        { Metric::clicks, QStringLiteral("Clicks") } };
}

// One case for PillShows. title is the fixed title handed to the pill, and nullopt leaves the text
// to the chosen option; symbol and shown are the expected results.
struct PillShownRow {
    const char* name;
    Metric selection;
    std::optional<QString> title;
    std::optional<QString> symbol;
    QString shown;
};

class PillShows : public testing::TestWithParam<PillShownRow> { };

TEST_P(PillShows, SymbolAndTitleOfTheChoiceOrTheFixedTitle)
{
    const PillShownRow& row = GetParam();
    // The pill is never hosted here: what it shows follows from its selection, options and fixed
    // title alone.
    StagePillMenu<Metric> pill(QStringLiteral("Metric"), Binding<Metric>::constant(row.selection), metrics(), row.title);
    EXPECT_EQ(pill.shownSymbol(), row.symbol);
    EXPECT_EQ(pill.shownTitle(), row.shown);
    // The accessible name is the pill's label, the same for every case, even when nothing is
    // shown.
    EXPECT_EQ(accessible(&pill)->text(QAccessible::Name), QStringLiteral("Metric"));
}

// A fixed title replaces the text only, so the chosen option's symbol stays. A selection without
// an option gives neither symbol nor text, not the first option's.
INSTANTIATE_TEST_SUITE_P(Selections, PillShows,
    testing::Values(PillShownRow { "chosen", Metric::distance, std::nullopt, QStringLiteral("cursorarrow.motionlines"),
                        QStringLiteral("Distance") },
        PillShownRow { "chosenWithoutSymbol", Metric::clicks, std::nullopt, std::nullopt, QStringLiteral("Clicks") },
        PillShownRow { "fixedTitleKeepsTheSymbol", Metric::distance, QStringLiteral("October"),
            QStringLiteral("cursorarrow.motionlines"), QStringLiteral("October") },
        PillShownRow { "noChoiceNoText", Metric::keys, std::nullopt, std::nullopt, QString() }),
    [](const testing::TestParamInfo<PillShownRow>& info) { return info.param.name; });

TEST(StagePillMenu, ThirtyFourHighAndAsWideAsItsRow)
{
    // A selection that matches no option leaves only the chevron, so the width can be added up
    // without measuring any text.
    auto* pill = new StagePillMenu<Metric>(QStringLiteral("Metric"), Binding<Metric>::constant(Metric::keys), metrics());
    auto hosted = host(pill, 300);
    EXPECT_EQ(pill->height(), 34);
    const QSizeF chevronOnly = StagePillMenuLabel::size(std::nullopt, QString());
    EXPECT_DOUBLE_EQ(chevronOnly.width(), 6 + 6 + 24 + 6) << "spacing before the chevron, its width, padding, tray";
    // The label's size may be fractional, so the widget rounds it up. The pill keeps this width
    // although its host offers 300.
    EXPECT_EQ(pill->width(), int(std::ceil(chevronOnly.width())));
}

TEST(StagePillMenu, LiveMenuChecksTheChoiceAndWritesAPick)
{
    // A stored binding holds its own value, so a pick made through the pill can be read back from
    // this copy.
    auto selection = Binding<Metric>::stored(Metric::distance);
    auto* pill = new StagePillMenu<Metric>(QStringLiteral("Metric"), selection, metrics());
    auto window = hostLive(pill, 300);
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(10, 10));
    QMenu* menu = pill->openMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Distance, a separator, Clicks.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isChecked());
    // The entry's icon comes from the option's symbol; Clicks has no symbol and must have no icon.
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isChecked());
    EXPECT_TRUE(actions[2]->icon().isNull());
    // Triggering the action stands for the user's pick. The binding and the pill's own title must
    // both follow at once.
    actions[2]->trigger();
    EXPECT_EQ(selection.get(), Metric::clicks);
    EXPECT_EQ(pill->shownTitle(), QStringLiteral("Clicks"));
    menu->close();

    // The same pill and the same click, but hosted for a still image instead of live.
    auto* still = new StagePillMenu<Metric>(QStringLiteral("Metric"), selection, metrics());
    auto image = host(still, 300);
    QTest::mouseClick(still, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(still->openMenu(), nullptr) << "a replica opens nothing";
}

TEST(StagePillMenu, MenuTitlesArePlainText)
{
    // A display named with "&" must not lose the character to a mnemonic.
    std::vector<StageOption<int>> options { { 1, QStringLiteral("Dell & Co") }, { 2, QStringLiteral("A&&B") } };
    // Qt reads a single & in an action's text as the mark of a mnemonic and && as a plain &. Each
    // & in a title therefore has to be doubled for the menu.
    auto* pill = new StagePillMenu<int>(QStringLiteral("Display"), Binding<int>::constant(1), options);
    auto window = hostLive(pill, 300);
    pill->showMenu();
    QMenu* menu = pill->openMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Neither option asks for a separator, so the menu has just the two entries.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Dell && Co"));
    // iconText() is derived from the text with mnemonic marks resolved, so it shows what the
    // reader sees. It must equal the original title, even one that already contains &&.
    EXPECT_EQ(actions[0]->iconText(), QStringLiteral("Dell & Co"));
    EXPECT_EQ(actions[1]->iconText(), QStringLiteral("A&&B"));
    // The doubling is for the menu alone; the pill draws its title unchanged.
    EXPECT_EQ(pill->shownTitle(), QStringLiteral("Dell & Co"));
    menu->close();
}

TEST(StagePillMenu, HoverFillShowsLiveOnly)
{
    // A point inside the tray, between its edge and the title.
    const QPointF inside(GlassTray::padding + 4, 17);
    for (const RenderMode mode : { RenderMode::live, RenderMode::offscreen }) {
        auto* pill = new StagePillMenu<Metric>(QStringLiteral("Metric"), Binding<Metric>::constant(Metric::clicks),
            metrics());
        auto hosted = mode == RenderMode::live ? hostLive(pill, 300) : host(pill, 300);
        // The same pixel before hovering is the baseline for the two comparisons that follow.
        const QColor plain = pixelAt(draw(*pill), inside);
        // (5, 5) is just inside the capsule: its end has a radius of 17 around (17, 17), and the
        // point is 16.97 away. Closer to the corner the pill would not count as hovered.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(pill, &enter);
        const QColor hovered = pixelAt(draw(*pill), inside);
        // The hover state is kept in both modes; only the drawing depends on the mode.
        EXPECT_EQ(pill->isHovered(), true);
        if (mode == RenderMode::live)
            EXPECT_GT(hovered.alpha(), plain.alpha() + 40) << "the stage colour at 0.45 over the tray";
        else
            EXPECT_EQ(hovered, plain) << "a still image never shows it";
        // Leaving must bring back exactly the pixel from before, with no remainder of the fill.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pill, &leave);
        EXPECT_EQ(pixelAt(draw(*pill), inside), plain);
    }
}

// One case for PillHitShape. A negative x counts back from the trailing edge, because the pill's
// width depends on its text.
struct PillHitRow {
    const char* name;
    QPointF point;
    bool hits;
};

class PillHitShape : public testing::TestWithParam<PillHitRow> { };

// The pill is a capsule: a pointer over one of its rectangle's corners is
// over the row behind it, neither pressing nor hovering the pill.
TEST_P(PillHitShape, OnlyTheCapsuleTakesPressesAndHover)
{
    const PillHitRow& row = GetParam();
    auto* pill = new StagePillMenu<Metric>(QStringLiteral("Metric"), Binding<Metric>::constant(Metric::clicks),
        metrics());
    auto window = hostLive(pill, 300);
    ASSERT_EQ(pill->height(), 34);
    // An x of -2 becomes width - 2; other values are used as they are.
    const QPointF point(row.point.x() < 0 ? pill->width() + row.point.x() : row.point.x(), row.point.y());
    EXPECT_EQ(pill->hits(point), row.hits);

    // Entering is tested first, from a state without hover, so a corner must not start it.
    QEnterEvent enter(point, pill->mapToGlobal(point), pill->mapToGlobal(point));
    QApplication::sendEvent(pill, &enter);
    EXPECT_EQ(pill->isHovered(), row.hits) << "entering";
    // Moving from the middle to the point.
    const QPointF middle(pill->width() / 2.0, 17);
    // Passing through the middle sets the hover on for every case, so the next move shows whether
    // a corner also ends it while the pointer is still within the widget's rectangle.
    QMouseEvent toMiddle(QEvent::MouseMove, middle, pill->mapToGlobal(middle), Qt::NoButton, {}, {});
    QApplication::sendEvent(pill, &toMiddle);
    EXPECT_TRUE(pill->isHovered());
    QMouseEvent toPoint(QEvent::MouseMove, point, pill->mapToGlobal(point), Qt::NoButton, {}, {});
    QApplication::sendEvent(pill, &toPoint);
    EXPECT_EQ(pill->isHovered(), row.hits) << "moving there";

    QMouseEvent press(QEvent::MouseButtonPress, point, pill->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(pill, &press);
    // The menu opens on the press itself; no release is sent.
    EXPECT_EQ(pill->openMenu() != nullptr, row.hits) << "pressing";
    // Qt hands a mouse press that was not accepted on to the parent widget, which is how the row
    // behind gets it.
    EXPECT_EQ(press.isAccepted(), row.hits) << "a press outside goes on to the row";
    if (QMenu* menu = pill->openMenu())
        menu->close();
}

// Measured from the end's centre at (17, 17) with radius 17, (1, 1) is 22.6 away and outside,
// while (1, 17) is 16 away and inside. At x 30 the edge is straight, so even y 0.5 counts.
INSTANTIATE_TEST_SUITE_P(Points, PillHitShape,
    testing::Values(PillHitRow { "topLeadingCorner", { 1, 1 }, false },
        PillHitRow { "bottomLeadingCorner", { 2, 32 }, false },
        PillHitRow { "topTrailingCorner", { -2, 1 }, false },
        PillHitRow { "leadingEndMiddle", { 1, 17 }, true },
        PillHitRow { "topEdgeInTheStraight", { 30, 0.5 }, true },
        PillHitRow { "insideTheTray", { GlassTray::padding + 4, 17 }, true }),
    [](const testing::TestParamInfo<PillHitRow>& info) { return info.param.name; });

} // namespace
