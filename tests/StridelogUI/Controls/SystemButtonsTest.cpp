// The bordered system buttons and menus: which face each shows live and in
// still images, their sizes, tooltips and what assistive technologies read,
// the capsule menu's replica dimmed when disabled, titles with "&".
#include "StridelogUI/Controls/SystemButtons.h"

#include "StridelogUI/Controls/PushButton.h"

#include "ControlTestSupport.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

void oneItem(QMenu& menu)
{
    menu.addAction(QStringLiteral("Pause for an hour"));
}

TEST(SystemCapsuleButton, StillFaceIsAPushButtonOfTheSizeAndTitleSize)
{
    for (const bool compact : { true, false }) {
        auto* button = new SystemCapsuleButton(QStringLiteral("Open Stridelog"), false, compact, {});
        auto hosted = host(button, 300);
        auto* face = dynamic_cast<PushButton*>(button->face());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->height(), compact ? 22 : 28);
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
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
        auto hosted = hostLive(column, 300, 40);
        auto* face = qobject_cast<QPushButton*>(button->face());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->width() == 300, fills) << face->width() << " " << fills << " " << button->width();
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
        EXPECT_EQ(face->width(), int(std::ceil(SystemCapsuleMenu::leading
                                     + SystemCapsuleMenu::labelRowWidth(QStringLiteral("pause"), QStringLiteral("Pause"))
                                     + SystemCapsuleMenu::trailing)));
        EXPECT_EQ(accessible(face)->role(), QAccessible::Button);
        EXPECT_EQ(accessible(face)->text(QAccessible::Name), QStringLiteral("Pause"));
        images[enabled ? 0 : 1] = draw(*face);
    }
    // The capsule's face colour inside, away from the row.
    const QPointF inside(images[0].width() / 2.0 / 2 + 10, 3);
    EXPECT_NEAR(pixelAt(images[1], inside).alphaF(), pixelAt(images[0], inside).alphaF() * 0.45, 0.02);
}

TEST(SystemCapsuleMenu, ActiveColoursOnlyTheSymbol)
{
    const StridelogTheme theme(ColorScheme::dark, ContrastLevel::normal);
    EXPECT_EQ(SystemCapsuleMenu::symbolColor(true, theme), theme.paused());
    EXPECT_EQ(SystemCapsuleMenu::symbolColor(false, theme), ControlFace::labelInk(theme));

    auto* live = new SystemCapsuleMenu(QStringLiteral("pause"), QStringLiteral("Pause"), QStringLiteral("Pause counting"),
        true, oneItem);
    auto hosted = hostLive(live, 200);
    auto* button = qobject_cast<QPushButton*>(live->face());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Pause counting"));
    EXPECT_EQ(accessible(button)->text(QAccessible::Name), QStringLiteral("Pause"));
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
    layout->addWidget(new SystemCapsuleButton(QStringLiteral("Open Stridelog"), true, false, {}), 1);
    auto* menu = new SystemCapsuleMenu(QStringLiteral("pause"), QStringLiteral("Pause"), QStringLiteral("Pause counting"),
        false, oneItem);
    layout->addWidget(menu);
    auto hosted = hostLive(row, 300, 28);
    hosted->layout()->activate();
    row->layout()->activate();
    QWidget* face = menu->face();
    ASSERT_NE(face, nullptr);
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

} // namespace
