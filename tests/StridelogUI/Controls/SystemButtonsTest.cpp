// The bordered system buttons and menus: which face each shows live and in
// still images, their sizes, tooltips and what assistive technologies read,
// the capsule menu's replica dimmed when disabled, titles with "&", and the
// live faces' own capsule and circle in every state, with the module's ring.
#include "StridelogUI/Controls/SystemButtons.h"

#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Render/RenderMode.h"

#include "ControlTestSupport.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>

#include <map>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// The menus under test take a function that fills a QMenu; this one adds a single item, which a
// test below counts.
void oneItem(QMenu& menu)
{
    menu.addAction(QStringLiteral("Pause for an hour"));
}

TEST(SystemCapsuleButton, StillFaceIsAPushButtonOfTheSizeAndTitleSize)
{
    for (const bool compact : { true, false }) {
        // The second argument makes the button span its width, the third picks the compact size.
        auto* button = new SystemCapsuleButton(QStringLiteral("Open Stridelog"), false, compact, {});
        auto hosted = host(button, 300);
        // The still face is the module's own PushButton, while the live one is fetched as a
        // QPushButton; a null cast here means that the wrong face was built.
        auto* face = dynamic_cast<PushButton*>(button->face());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->height(), compact ? 22 : 28);
        // The compact button, 22 high, sets an explicit title size of 11; the one 28 high leaves
        // it unset.
        EXPECT_EQ(face->buttonStyle().titleSize, compact ? std::optional<double>(11) : std::nullopt);
        EXPECT_TRUE(face->toolTip().isEmpty());
    }
}

TEST(SystemCapsuleButton, LiveFaceSpansTheWidthOnlyWhenAskedAndKeepsAnAmpersand)
{
    for (const bool fills : { true, false }) {
        auto* button = new SystemCapsuleButton(QStringLiteral("Save & Quit"), fills, false, {});
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        // Without margins the button is offered the whole 300, the width compared below.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
        auto hosted = hostLive(column, 300, 40);
        auto* face = qobject_cast<QPushButton*>(button->face());
        ASSERT_NE(face, nullptr);
        // Comparing the equality with fills checks both cases: the face is 300 wide when asked to
        // be, and some other width when not.
        EXPECT_EQ(face->width() == 300, fills) << face->width() << " " << fills << " " << button->width();
        // QPushButton reads a single & as the mark of a shortcut letter, so the title must reach
        // it in a form that keeps the sign and gives no shortcut.
        EXPECT_EQ(accessible(face)->text(QAccessible::Name), QStringLiteral("Save & Quit"));
        EXPECT_TRUE(face->shortcut().isEmpty());
    }
}

TEST(SystemCircleButton, FacesAndTooltip)
{
    auto* still = new SystemCircleButton(QStringLiteral("ellipsis"), QStringLiteral("More"), {});
    auto stillHost = host(still, 100);
    auto* icon = dynamic_cast<IconButton*>(still->face());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(28, 28));
    EXPECT_EQ(icon->toolTip(), QStringLiteral("More"));

    int clicks = 0;
    auto* live = new SystemCircleButton(QStringLiteral("ellipsis"), QStringLiteral("More"), [&clicks] { ++clicks; });
    auto liveHost = hostLive(live, 100);
    auto* button = qobject_cast<QPushButton*>(live->face());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("More"));
    // The face has a symbol and no title, so the label serves both as tooltip and as accessible
    // name.
    EXPECT_EQ(accessible(button)->text(QAccessible::Name), QStringLiteral("More"));
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST(SystemCircleMenu, ActiveGivesTheReplicaThePausedTintAndLiveOpensItsItems)
{
    for (const bool active : { true, false }) {
        auto* still = new SystemCircleMenu(QStringLiteral("pause"), QStringLiteral("Pause counting"), active, oneItem);
        auto stillHost = host(still, 100);
        auto* face = dynamic_cast<MenuButton*>(still->face());
        ASSERT_NE(face, nullptr);
        // The active flag shows in the tint alone; the look is the same icon in both cases.
        EXPECT_EQ(face->tint(), active ? MenuButtonTint::paused : MenuButtonTint::standard);
        EXPECT_EQ(face->look(), MenuButtonLook::icon(QStringLiteral("pause")));
    }
    auto* live = new SystemCircleMenu(QStringLiteral("ellipsis"), QStringLiteral("More"), false, oneItem);
    auto liveHost = hostLive(live, 100);
    auto* button = qobject_cast<QPushButton*>(live->face());
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(button->menu()->actions().size(), 1);
    EXPECT_EQ(button->toolTip(), QStringLiteral("More"));
}

TEST(SystemCapsuleMenu, StillFaceIsOneButtonTwentyEightHighDimmedWhenDisabled)
{
    QImage images[2];
    for (const bool enabled : { true, false }) {
        auto* menu = new SystemCapsuleMenu(QStringLiteral("pause"), QStringLiteral("Pause"), QStringLiteral("Pause counting"),
            true, oneItem);
        menu->setEnabled(enabled);
        auto hosted = host(menu, 200);
        QWidget* face = menu->face();
        EXPECT_EQ(face->height(), 28);
        // The expected width is the two side insets plus the row of symbol and title, rounded up
        // to a whole pixel so that the row is not cut.
        EXPECT_EQ(face->width(), int(std::ceil(SystemCapsuleMenu::leading
                                     + SystemCapsuleMenu::labelRowWidth(QStringLiteral("pause"), QStringLiteral("Pause"))
                                     + SystemCapsuleMenu::trailing)));
        EXPECT_EQ(accessible(face)->role(), QAccessible::Button);
        EXPECT_EQ(accessible(face)->text(QAccessible::Name), QStringLiteral("Pause"));
        images[enabled ? 0 : 1] = draw(*face);
    }
    // The capsule's face colour inside, away from the row.
    const QPointF inside(images[0].width() / 2.0 / 2 + 10, 3);
    // The alpha is compared as a ratio because the face colour may itself be translucent: a face
    // of 0.8 would have to come out at 0.8 * 0.45 = 0.36.
    EXPECT_NEAR(pixelAt(images[1], inside).alphaF(), pixelAt(images[0], inside).alphaF() * 0.45, 0.02);
}

TEST(SystemCapsuleMenu, ActiveColoursOnlyTheSymbol)
{
    const StridelogTheme theme(ColorScheme::dark, ContrastLevel::normal);
    // Active gives the symbol the paused colour; otherwise it shares the ink of the controls'
    // labels.
    EXPECT_EQ(SystemCapsuleMenu::symbolColor(true, theme), theme.paused());
    EXPECT_EQ(SystemCapsuleMenu::symbolColor(false, theme), ControlFace::labelInk(theme));

    auto* live = new SystemCapsuleMenu(QStringLiteral("pause"), QStringLiteral("Pause"), QStringLiteral("Pause counting"),
        true, oneItem);
    auto hosted = hostLive(live, 200);
    auto* button = qobject_cast<QPushButton*>(live->face());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Pause counting"));
    EXPECT_EQ(accessible(button)->text(QAccessible::Name), QStringLiteral("Pause"));
    // The title names the button and the tooltip's text is read as its description, so a screen
    // reader gets both.
    EXPECT_EQ(accessible(button)->text(QAccessible::Description), QStringLiteral("Pause counting"));
    EXPECT_EQ(button->height(), 28);
    ASSERT_NE(button->menu(), nullptr);
}

TEST(SystemCapsuleMenu, InARowBesideAWideButtonTheLiveFaceKeepsItsWholeWidth)
{
    // A footer: a button that takes the width left, then the menu.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // It has the row's stretch and asks for the full width, so it presses the menu down towards
    // its size hint.
    layout->addWidget(new SystemCapsuleButton(QStringLiteral("Open Stridelog"), true, false, {}), 1);
    auto* menu = new SystemCapsuleMenu(QStringLiteral("pause"), QStringLiteral("Pause"), QStringLiteral("Pause counting"),
        false, oneItem);
    layout->addWidget(menu);
    auto hosted = hostLive(row, 300, 28);
    // The layouts run from the outside in: the host's gives the row its size, then the row's
    // places its children. Activating them by hand avoids waiting for the event loop.
    hosted->layout()->activate();
    row->layout()->activate();
    QWidget* face = menu->face();
    ASSERT_NE(face, nullptr);
    // The row's layout goes by this hint, so one smaller than the face would let the wide button
    // squeeze the menu.
    EXPECT_EQ(menu->sizeHint(), face->size());
    EXPECT_GE(menu->width(), face->width());
}

TEST(PushButton, AnAmpersandInTheTitleIsTextNotAShortcut)
{
    PushButton button(QStringLiteral("Fish & Chips"), std::nullopt, PushButtonKind::standard, false, std::nullopt, {});
    EXPECT_EQ(button.title(), QStringLiteral("Fish & Chips"));
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_EQ(accessible(&button)->text(QAccessible::Name), QStringLiteral("Fish & Chips"));
}

enum class Kind { capsuleButton, circleButton, circleMenu, capsuleMenu };

// Builds the control for a kind, with no parent; the caller hands it to a host or a layout. The
// last kind is returned after the switch, so that each path returns a value. A new kind needs a
// case of its own, or it comes out as the capsule menu.
TwoFaced* make(Kind kind)
{
    switch (kind) {
    case Kind::capsuleButton:
        return new SystemCapsuleButton(QStringLiteral("Open Stridelog"), false, false, {});
    case Kind::circleButton:
        return new SystemCircleButton(QStringLiteral("ellipsis"), QStringLiteral("More"), {});
    case Kind::circleMenu:
        return new SystemCircleMenu(QStringLiteral("ellipsis"), QStringLiteral("More"), false, oneItem);
    case Kind::capsuleMenu:
        break;
    }
    return new SystemCapsuleMenu(QStringLiteral("pause"), QStringLiteral("Pause"), QStringLiteral("Pause counting"), false,
        oneItem);
}

enum class State { plain, hovered, pressed, disabled };

struct LiveFaceRow {
    const char* name;
    Kind kind;
    ColorScheme scheme;
    ContrastLevel contrast;
};

class SystemLiveFace : public testing::TestWithParam<LiveFaceRow> { };

// Live, each control is the toolkit's button with the desktop's bordered
// capsule or circle drawn on it: the style's bevel, a rectangle with small
// corners, would fill the corners of the rectangle and lose the hairline.
TEST_P(SystemLiveFace, IsItsOutlineInEveryState)
{
    const LiveFaceRow& row = GetParam();
    const StridelogTheme theme(row.scheme, row.contrast);
    // The pictures are kept until all four states are drawn, because the hovered and pressed ones
    // are compared with the plain one at the end.
    std::map<State, QImage> shown;
    QSize size;
    for (const State state : { State::plain, State::hovered, State::pressed, State::disabled }) {
        TwoFaced* control = make(row.kind);
        control->setEnabled(state != State::disabled);
        // Hosted first with the row's scheme and contrast, then switched to live through its
        // environment. The face must be asked for after the switch, since the mode decides which
        // one is shown.
        auto hosted = host(control, 300, std::nullopt, row.scheme, row.contrast);
        ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& environment) { environment.renderMode = RenderMode::live; });
        auto* button = qobject_cast<QPushButton*>(control->face());
        ASSERT_NE(button, nullptr);
        if (state == State::hovered) {
            // The pointer is simulated: the attribute makes underMouse() true and the event runs
            // the button's enter handling.
            button->setAttribute(Qt::WA_UnderMouse);
            QEnterEvent enter(QPointF(14, 14), QPointF(14, 14), QPointF(14, 14));
            QApplication::sendEvent(button, &enter);
        }
        // setDown gives the pressed state without a click, so neither an action nor a menu is
        // triggered.
        if (state == State::pressed)
            button->setDown(true);
        shown[state] = draw(*button);
        size = button->size();
    }
    // The sample points below assume this height: 26.5 is 1.5 above the bottom edge and 14 is the
    // middle.
    ASSERT_EQ(size.height(), 28);
    const bool circle = row.kind == Kind::circleButton || row.kind == Kind::circleMenu;
    if (circle) {
        EXPECT_EQ(size.width(), 28);
    }
    // Off the face: the corners of the rectangle (outside both outlines).
    const QPointF corners[] = { { 1.5, 1.5 }, { size.width() - 1.5, 1.5 }, { 1.5, 26.5 },
        { size.width() - 1.5, 26.5 } };
    // On it, clear of the content: below the top edge, in the middle.
    const QPointF face(size.width() / 2.0, 3);
    // The hairline inside the edge, at the middle of the leading end.
    const QPointF edge(0.25, 14);
    const QColor fill = theme.control(ControlToken::control);
    for (const auto& [state, image] : shown) {
        SCOPED_TRACE(int(state));
        // For a circle of radius 14 about (14, 14), the point (1.5, 1.5) is 12.5 off on both axes,
        // about 17.7 from the centre and so outside. An alpha below 8 of 255 tolerates a trace of
        // antialiasing.
        for (const QPointF& corner : corners)
            EXPECT_LT(pixelAt(image, corner).alpha(), 8) << corner.x() << "," << corner.y();
        const QColor inside = pixelAt(image, face);
        // Disabling multiplies the face's alpha by the same factor as in the still capsule menu.
        const double opacity = state == State::disabled ? 0.45 : 1.0;
        EXPECT_NEAR(inside.alphaF(), fill.alphaF() * opacity, 0.05);
        // (A faint dark fill loses its colour's precision in the image.)
        if (state == State::plain && fill.alphaF() > 0.5) {
            EXPECT_NEAR(inside.lightness(), fill.lightness(), 6) << "the control colour";
        }
        EXPECT_GT(pixelAt(image, edge).alpha(), 0) << "the outline reaches the leading end";
    }
    EXPECT_EQ(pixelAt(shown[State::hovered], face), pixelAt(shown[State::plain], face))
        << "the bordered face is the same under the pointer";
    EXPECT_LT(pixelAt(shown[State::pressed], face).lightness(), pixelAt(shown[State::plain], face).lightness())
        << "darker while pressed: " << pixelAt(shown[State::pressed], face).name(QColor::HexArgb).toStdString() << " "
        << pixelAt(shown[State::plain], face).name(QColor::HexArgb).toStdString();
}

// Each kind appears once in light and once in dark, with the contrast varied over the rows; not
// every combination is covered.
INSTANTIATE_TEST_SUITE_P(Controls, SystemLiveFace,
    testing::Values(LiveFaceRow { "capsuleButton", Kind::capsuleButton, ColorScheme::light, ContrastLevel::normal },
        LiveFaceRow { "capsuleButtonDark", Kind::capsuleButton, ColorScheme::dark, ContrastLevel::normal },
        LiveFaceRow { "circleButton", Kind::circleButton, ColorScheme::light, ContrastLevel::normal },
        LiveFaceRow { "circleButtonDarkHighContrast", Kind::circleButton, ColorScheme::dark, ContrastLevel::increased },
        LiveFaceRow { "circleMenu", Kind::circleMenu, ColorScheme::light, ContrastLevel::increased },
        LiveFaceRow { "circleMenuDark", Kind::circleMenu, ColorScheme::dark, ContrastLevel::normal },
        LiveFaceRow { "capsuleMenu", Kind::capsuleMenu, ColorScheme::light, ContrastLevel::normal },
        LiveFaceRow { "capsuleMenuDarkHighContrast", Kind::capsuleMenu, ColorScheme::dark, ContrastLevel::increased }),
    [](const testing::TestParamInfo<LiveFaceRow>& info) { return info.param.name; });

TEST(SystemLiveFace, KeyboardFocusRingsTheOutline)
{
    for (const Kind kind : { Kind::capsuleButton, Kind::circleButton, Kind::circleMenu, Kind::capsuleMenu }) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        TwoFaced* control = make(kind);
        layout->addWidget(control);
        auto window = hostLive(row, 300);
        // A widget has the focus in Qt's sense only while its window is active, and hasFocus() is
        // checked below.
        ASSERT_TRUE(activate(window.get()));
        QWidget* face = control->face();
        ASSERT_NE(face, nullptr);
        const DrawnFocusContainer* ring = DrawnFocusContainer::of(face);
        ASSERT_NE(ring, nullptr) << int(kind);
        const bool circle = kind == Kind::circleButton || kind == Kind::circleMenu;
        EXPECT_EQ(ring->shape(), circle ? FocusShape::circle : FocusShape::capsule);
        EXPECT_NE(face->focusPolicy() & Qt::TabFocus, 0) << "takes focus as the desktop's buttons do";
        // The window's first focus may have landed on it: Tab onto it afresh.
        face->clearFocus();
        // The Tab reason marks the focus as coming from the keyboard. Setting it on a widget that
        // already holds the focus would send no new focus event, which is why the focus is cleared
        // first.
        face->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(face->hasFocus());
        EXPECT_TRUE(ring->showsRing()) << int(kind);
        ASSERT_TRUE(ring->overlay());
        EXPECT_TRUE(ring->overlay()->isVisible());
    }
}

TEST(SystemCircleMenu, ActiveLiveFaceIsWashedInThePausedColour)
{
    const StridelogTheme theme(ColorScheme::light, ContrastLevel::normal);
    auto* live = new SystemCircleMenu(QStringLiteral("pause"), QStringLiteral("Pause counting"), true, oneItem);
    auto hosted = hostLive(live, 100);
    // Three pixels below the top edge at mid-width: inside the circle and above the symbol.
    const QColor inside = pixelAt(draw(*live->face()), QPointF(14, 3));
    QColor wash = theme.paused();
    wash.setAlphaF(0.22f);
    EXPECT_NEAR(inside.alphaF(), wash.alphaF(), 0.05);
    // The hue may be off by 0.05 of the full circle, which is 18 degrees, because a colour stored
    // at an alpha near 0.22 loses precision.
    EXPECT_NEAR(inside.hueF(), wash.hueF(), 0.05);
}

} // namespace
