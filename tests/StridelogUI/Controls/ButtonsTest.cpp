// Push, icon and menu buttons: faces by kind and tint, sizes from their
// texts, plain-text titles, what assistive technologies read, menus that
// open only live and enabled; presses taken on the drawn shape only (push,
// toolbar and welcome top-bar buttons on their capsule, icon buttons on their
// circle), and a held icon button dimmed.
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"
#include "StridelogUI/Welcome/WelcomeViewParts.h"

#include "StridelogUI/Foundation/Typography.h"

#include "ControlTestSupport.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Checks buttons from three sides: sizes and spoken texts read off plain widgets, colours sampled
// from an image made by draw(), and presses sent to a button in a live host. Widgets made with new
// go into host() or hostLive(); the test keeps the returned pointer until its scope ends and never
// deletes the button itself. Expected colours come from ViewEnvironment::of(), read after hosting,
// or from a theme built for the row. Actions and menu builders count their runs in a local int
// captured by reference, declared before the host so that it outlives the button's window. Title
// colours and hit shapes run from tables of rows.
TEST(ChevronUpDown, TwoOpenChevronsTouchingTopAndBottom)
{
    const QPainterPath path = ChevronUpDown::path(QRectF(0, 0, 6, 9));
    // Stops the test on a wrong count, since the loop below reads elements 0 to 5. Six also means
    // both chevrons are open: each is one move and two lines, and closing one would add a line
    // back to its start.
    ASSERT_EQ(path.elementCount(), 6);
    // In a rectangle 9 high the upper chevron spans y 0 to 3 and the lower one 6 to 9, so the
    // middle third stays empty. The order matters as well: left end, point, right end, upper
    // chevron first.
    const std::array<QPointF, 6> expected { QPointF(0, 3), QPointF(3, 0), QPointF(6, 3), QPointF(0, 6), QPointF(3, 9),
        QPointF(6, 6) };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QPointF(path.elementAt(i)), expected[size_t(i)]) << i;
    EXPECT_TRUE(path.elementAt(3).isMoveTo()) << "the two chevrons are not joined";
}

// One title colour to expect for a kind under a scheme and contrast. An invalid `expected` stands
// for the theme's own destructive colour, which is looked up in the test once the row's theme
// exists.
struct TitleInkRow {
    const char* name;
    PushButtonKind kind;
    ColorScheme scheme;
    ContrastLevel contrast;
    QColor expected;
};

class PushButtonTitleInk : public testing::TestWithParam<TitleInkRow> { };

TEST_P(PushButtonTitleInk, ByKindAndAppearance)
{
    const TitleInkRow& row = GetParam();
    const StridelogTheme theme(row.scheme, row.contrast);
    // QColor() is invalid, so the destructive row takes this second branch; Qt::white and the
    // fromRgbF colours are valid and are compared as written.
    const QColor expected = row.expected.isValid() ? row.expected : theme.destructive();
    EXPECT_TRUE(near(PushButtonFace::titleColor(row.kind, theme), expected, 1))
        << PushButtonFace::titleColor(row.kind, theme).name(QColor::HexArgb).toStdString();
}

// The last argument turns each row's name into the end of its test's name, so names must be unique
// and hold only letters, digits or underscores. The two light standard rows expect the same ink,
// 0.85 black: increased contrast does not change it.
INSTANTIATE_TEST_SUITE_P(Kinds, PushButtonTitleInk,
    testing::Values(TitleInkRow { "standardLight", PushButtonKind::standard, ColorScheme::light, ContrastLevel::normal,
                        QColor::fromRgbF(0, 0, 0, 0.85f) },
        TitleInkRow { "standardLightIncreased", PushButtonKind::standard, ColorScheme::light, ContrastLevel::increased,
            QColor::fromRgbF(0, 0, 0, 0.85f) },
        TitleInkRow { "standardDarkIncreased", PushButtonKind::standard, ColorScheme::dark, ContrastLevel::increased,
            QColor::fromRgbF(1, 1, 1, 0.86f) },
        TitleInkRow { "primaryDark", PushButtonKind::primary, ColorScheme::dark, ContrastLevel::normal, Qt::white },
        TitleInkRow { "destructiveLight", PushButtonKind::destructive, ColorScheme::light, ContrastLevel::normal, QColor() }),
    [](const testing::TestParamInfo<TitleInkRow>& info) { return info.param.name; });

TEST(PushButton, WidthFollowsTheTitleAndTheSymbol)
{
    // The expected widths are measured with the font the theme's body text uses, not written as
    // pixels, so the test holds on machines whose fonts differ.
    const QFontMetricsF metrics(StridelogTypography::body());
    PushButton plain(QStringLiteral("OK"), std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    // The width is rounded up, never down, so the title's last fraction of a pixel fits: an
    // advance of 20.3 gives 44.3 and a hint of 45.
    EXPECT_EQ(plain.sizeHint(), QSize(int(std::ceil(24 + metrics.horizontalAdvance(QStringLiteral("OK")))), 24))
        << "no symbol: no leading gap";

    PushButton symbol(QStringLiteral("OK"), QStringLiteral("keyboard"), PushButtonKind::standard, true, std::nullopt, {});
    EXPECT_EQ(symbol.sizeHint().height(), 30);
    // Symbol and title add up on one line: with an advance of 20.3 the sum is 36 + 14 + 6 + 20.3 =
    // 76.3, so the hint is 77.
    EXPECT_EQ(symbol.sizeHint().width(), int(std::ceil(36 + 14 + 6 + metrics.horizontalAdvance(QStringLiteral("OK")))));

    const QString longTitle = QStringLiteral("Erase every counted figure and start again from nothing");
    PushButton wide(longTitle, std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    EXPECT_GE(wide.minimumSizeHint().width(), metrics.horizontalAdvance(longTitle) + 24)
        << "grows instead of truncating";
    // With a Fixed policy a layout may not go below the size hint, so a tight row cannot squeeze
    // the title.
    EXPECT_EQ(wide.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

TEST(PushButton, TitleIsPlainTextAndSpokenAlone)
{
    const QString markup = QStringLiteral("<b>Dell</b> U2720Q");
    PushButton button(markup, QStringLiteral("keyboard"), PushButtonKind::primary, false, std::nullopt, {});
    EXPECT_GT(button.sizeHint().width(),
        QFontMetricsF(StridelogTypography::body()).horizontalAdvance(QStringLiteral("Dell U2720Q")) + 24)
        << "the tags take room: drawn as text, not as markup";
    QAccessibleInterface* face = accessible(&button);
    EXPECT_EQ(face->role(), QAccessible::Button);
    // The name must equal the raw string, tags included: nothing is parsed or stripped, and the
    // symbol's name "keyboard" is not read out in front of it.
    EXPECT_EQ(face->text(QAccessible::Name), markup) << "the symbol adds nothing";
}

TEST(PushButton, HelpIsBothTooltipAndHint)
{
    PushButton bare(QStringLiteral("OK"), std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    EXPECT_TRUE(bare.toolTip().isEmpty());
    EXPECT_TRUE(bare.accessibleDescription().isEmpty());
    // One optional string feeds both the tooltip and the accessible description; std::nullopt, as
    // in the button above, leaves both empty.
    PushButton helped(QStringLiteral("OK"), std::nullopt, PushButtonKind::standard, false, QStringLiteral("Closes"), {});
    EXPECT_EQ(helped.toolTip(), QStringLiteral("Closes"));
    EXPECT_EQ(accessible(&helped)->text(QAccessible::Description), QStringLiteral("Closes"));
}

TEST(PushButton, DisabledPrimaryKeepsItsAccentAtReducedOpacity)
{
    auto* button = new PushButton(QStringLiteral("Done"), std::nullopt, PushButtonKind::primary, false, std::nullopt, {});
    button->setEnabled(false);
    auto hosted = host(button, 200);
    const QImage image = draw(*button);
    // Asked for after host(), because the accent depends on the environment the button is drawn
    // in.
    const QColor accent = ViewEnvironment::of(button).theme().accent();
    // Inside the capsule, left of the title.
    const QColor sampled = pixelAt(image, QPointF(5, 12));
    // Opacity and colour are checked apart. The fill must be the accent at 45%, not a grey of its
    // own, so the alpha is tested here and the bare channels below.
    EXPECT_NEAR(sampled.alphaF(), 0.45, 0.02);
    // Building a colour from three channels makes it opaque, so this comparison sees only the
    // accent's red, green and blue. The slack of 3 leaves room for rounding in a translucent
    // pixel.
    EXPECT_TRUE(near(QColor(sampled.red(), sampled.green(), sampled.blue()), accent, 3)) << sampled;
}

TEST(PushButton, PressedFaceIsDarker)
{
    auto* button = new PushButton(QStringLiteral("OK"), std::nullopt, PushButtonKind::primary, false, std::nullopt, {});
    auto hosted = host(button, 200);
    const QColor normal = pixelAt(draw(*button), QPointF(5, 12));
    // setDown() gives the pressed look without emitting pressed or clicked, so the face can be
    // drawn while held and no action runs.
    button->setDown(true);
    const QColor pressed = pixelAt(draw(*button), QPointF(5, 12));
    // The difference is signed: a face that grew lighter by 13 would give -13 and fail, not just
    // one that stayed the same.
    EXPECT_NEAR(normal.red() - pressed.red(), 13, 2);
    EXPECT_NEAR(normal.blue() - pressed.blue(), 13, 2);
    // Equal alpha shows that the darkening is in the colour itself; the button does not become
    // more or less see-through when held.
    EXPECT_EQ(pressed.alpha(), normal.alpha());
}

TEST(PushButton, ClickAndSpaceRunTheActionOnceEach)
{
    int runs = 0;
    auto* button = new PushButton(QStringLiteral("OK"), std::nullopt, PushButtonKind::standard, false, std::nullopt,
        [&runs] { ++runs; });
    auto hosted = hostLive(button, 200);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(runs, 1);
    // keyClick sends a press and a release. Going from 1 to exactly 2 shows that the pair runs the
    // action once, not once for each half.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(runs, 2);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    // Still 2: the click on the disabled button was dropped and not kept for later.
    EXPECT_EQ(runs, 2);
}

TEST(IconButton, LabelIsTooltipAndNameWithNoVisibleText)
{
    IconButton button(QStringLiteral("keyboard"), QStringLiteral("Keyboard settings"), {});
    EXPECT_EQ(button.sizeHint(), QSize(28, 28));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Keyboard settings"));
    EXPECT_EQ(accessible(&button)->text(QAccessible::Name), QStringLiteral("Keyboard settings"));
    // The label must not go into QAbstractButton's text; it reaches people through the tooltip and
    // the accessible name alone.
    EXPECT_TRUE(button.text().isEmpty());
}

TEST(MenuButton, PopupValueIsItsTitleIconHasNone)
{
    MenuButton popup(MenuButtonLook::popup(QStringLiteral("Week")), MenuButtonTint::standard, QStringLiteral("Period"), {});
    MenuButton icon(MenuButtonLook::icon(QStringLiteral("pause.circle")), MenuButtonTint::paused,
        QStringLiteral("Pause counting"), {});
    EXPECT_EQ(accessible(&popup)->text(QAccessible::Name), QStringLiteral("Period"));
    // Name and value are separate: the name says what the menu chooses ("Period") and the value
    // says what is chosen now ("Week").
    EXPECT_EQ(accessible(&popup)->text(QAccessible::Value), QStringLiteral("Week"));
    // QString compares null and empty strings as equal, so either one passes as "no value".
    EXPECT_EQ(accessible(&icon)->text(QAccessible::Value), QString());
    EXPECT_EQ(icon.sizeHint(), QSize(28, 28));
    EXPECT_EQ(popup.sizeHint().height(), 24);
    // The fixed parts add up to 10 + 8 + 16 + 6 = 40 around the title; an advance of 30.2 gives
    // 70.2 and a hint of 71.
    EXPECT_EQ(popup.sizeHint().width(),
        int(std::ceil(10 + QFontMetricsF(StridelogTypography::body()).horizontalAdvance(QStringLiteral("Week")) + 8 + 16 + 6)));
}

TEST(MenuButton, PausedTintWashesTheFaceWithoutShadow)
{
    for (const MenuButtonTint tint : { MenuButtonTint::standard, MenuButtonTint::paused }) {
        auto* button = new MenuButton(MenuButtonLook::popup(QStringLiteral("Week")), tint, QStringLiteral("Period"), {});
        auto hosted = host(button, 200);
        const QImage image = draw(*button);
        const StridelogTheme theme = ViewEnvironment::of(button).theme();
        const QColor inside = pixelAt(image, QPointF(5, 12));
        // The paused face must be the wash alone. An opaque paused colour at 0.22 has an alpha of
        // about 56 out of 255, and another fill or a shadow under it would raise that and miss the
        // match.
        const QColor expected = tint == MenuButtonTint::paused ? withAlpha(theme.paused(), 0.22)
                                                               : theme.control(ControlToken::control);
        EXPECT_TRUE(near(inside, expected, 3)) << inside;
    }
}

TEST(MenuButton, MenuOpensLiveAndEnabledOnly)
{
    // Shared by both buttons, so the check for 0 further down covers the still one and the
    // disabled one together.
    int built = 0;
    const auto content = [&built](QMenu& menu) {
        ++built;
        menu.addAction(QStringLiteral("Day"));
    };
    // Hosted with host(), so the render mode is not switched to live and a click must leave the
    // menu closed. It still reports itself as a button to assistive technologies.
    auto* offscreen = new MenuButton(MenuButtonLook::popup(QStringLiteral("Week")), MenuButtonTint::standard,
        QStringLiteral("Period"), content);
    auto still = host(offscreen, 200);
    QTest::mouseClick(offscreen, Qt::LeftButton);
    EXPECT_EQ(offscreen->openMenu(), nullptr);
    EXPECT_EQ(accessible(offscreen)->role(), QAccessible::Button);

    auto* live = new MenuButton(MenuButtonLook::popup(QStringLiteral("Week")), MenuButtonTint::standard,
        QStringLiteral("Period"), content);
    auto window = hostLive(live, 200);
    live->setEnabled(false);
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(live->openMenu(), nullptr);
    EXPECT_EQ(built, 0);

    live->setEnabled(true);
    live->setFocus();
    QTest::keyClick(live, Qt::Key_Space);
    // keyClick has returned while the menu is still up, so opening does not block in an event loop
    // of its own. The assertion guards the pointer that the next lines follow.
    ASSERT_NE(live->openMenu(), nullptr);
    // The content is built when the menu opens, and once for that opening; constructing, hosting
    // or disabling the buttons built nothing.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(live->openMenu()->actions().size(), 1);
    // An open popup holds mouse and keyboard input, so it is closed before its window goes away.
    live->openMenu()->close();
}

// --- Hit shapes.


struct HitRow {
    const char* name;
    // A factory and not a finished button: each test passes in an action that counts into its own
    // local, and the widget is made only when the test body runs.
    std::function<QAbstractButton*(std::function<void()>)> make;
};

// googletest finds this by the row's namespace and prints the name; without it a failing row would
// be shown as raw bytes.
void PrintTo(const HitRow& row, std::ostream* os) { *os << row.name; }

class HitShapes : public ::testing::TestWithParam<HitRow> { };

TEST_P(HitShapes, OnlyTheShapeTakesAPress)
{
    int runs = 0;
    QAbstractButton* button = GetParam().make([&runs] { ++runs; });
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(20, 20, 20, 20);
    row->addWidget(button);
    // The stretch takes the spare width of the 400-wide host, so the button is not spread across
    // the row.
    row->addStretch(1);
    auto hosted = hostLive(holder, 400);
    const QSize size = button->size();
    // The points clicked below rely on these two bounds. With a height of 20 the end's radius is
    // 10: (1, 1) is about 12.7 from the arc's centre and so outside, while (1, 10) is 9 away and
    // inside. In a much smaller button (1, 1) could fall on the shape.
    ASSERT_GE(size.width(), size.height());
    ASSERT_GE(size.height(), 20);

    // Each corner of the rectangle lies outside a capsule or circle (the
    // test's click takes a null point for the middle: (1, 0), not (0, 0)).
    for (const QPoint corner : { QPoint(1, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
             QPoint(size.width() - 1, size.height() - 1), QPoint(1, 1) }) {
        QTest::mouseClick(button, Qt::LeftButton, {}, corner);
        // The counter is never reset, so once a corner is taken the corners after it fail too; the
        // first failure names the real one.
        EXPECT_EQ(runs, 0) << "a press at " << corner.x() << "," << corner.y();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(size.width() / 2, size.height() / 2));
    EXPECT_EQ(runs, 1) << "the middle";
    // The ends' middles are on the shape.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, size.height() / 2));
    // Pixels run from 0 to width - 1, so width - 2 mirrors x = 1 on the other end.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(size.width() - 2, size.height() / 2));
    EXPECT_EQ(runs, 3);
}

// Every row is built with an action and returned as a QAbstractButton, so a new button joins the
// check by adding a row. The return type is spelled out because a lambda would otherwise return
// its own button's pointer type.
INSTANTIATE_TEST_SUITE_P(Buttons, HitShapes,
    ::testing::Values(
        HitRow { "pushButton",
            [](std::function<void()> action) -> QAbstractButton* {
                return new PushButton(QStringLiteral("Continue"), std::nullopt, PushButtonKind::standard, true,
                    std::nullopt, std::move(action));
            } },
        HitRow { "iconButton",
            [](std::function<void()> action) -> QAbstractButton* {
                return new IconButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), std::move(action));
            } },
        HitRow { "toolbarButton",
            [](std::function<void()> action) -> QAbstractButton* {
                return new ToolbarButton(QStringLiteral("Today"), std::move(action));
            } },
        HitRow { "toolbarIconButton",
            [](std::function<void()> action) -> QAbstractButton* {
                return new ToolbarIconButton(QStringLiteral("sidebar.left"), QStringLiteral("Sidebar"), std::move(action));
            } },
        HitRow { "welcomeTopBarButton",
            [](std::function<void()> action) -> QAbstractButton* {
                return new WelcomeTopBarButton(QStringLiteral("Skip"), QStringLiteral("speaker.wave.2"), std::move(action));
            } }),
    [](const ::testing::TestParamInfo<HitRow>& info) { return std::string(info.param.name); });

TEST(IconButton, PressedFaceIsDimmed)
{
    auto* button = new IconButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), {});
    auto hosted = host(button, 100);
    // Drawn before setDown(), into an image of its own, so the two faces can be compared
    // afterwards.
    const QImage normal = draw(*button);
    button->setDown(true);
    const QImage pressed = draw(*button);
    // The fill's middle, beside the symbol: the same colour, less of it.
    const QColor before = pixelAt(normal, QPointF(14, 4));
    const QColor held = pixelAt(pressed, QPointF(14, 4));
    // Makes sure the point lies on the fill. If nothing were drawn there, comparing the two alphas
    // would say nothing about dimming.
    ASSERT_GT(before.alpha(), 0);
    EXPECT_LT(held.alpha(), before.alpha());
    // Dimmed but still there: unlike the primary push button, whose alpha stays the same when
    // held, this face lets more through without vanishing.
    EXPECT_GT(held.alpha(), 0);
}

} // namespace
