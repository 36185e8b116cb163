// Stage buttons: the program's push button of the matching kind offscreen,
// the toolkit's live, and no action while disabled.
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/PageKit/StageButtons.h"

#include "ControlTestSupport.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Offscreen the program's drawn push button of the matching kind; live the
// toolkit's own push button, small or large by its height.
TEST(StageButton, DrawnOffscreenTheToolkitsButtonLive)
{
    struct Row {
        StageButton* button;
        PushButtonKind kind;
        double height;
    };
    const std::vector<Row> rows {
        { new StageButton(QStringLiteral("Erase"), true, {}), PushButtonKind::destructive, 24 },
        { new StageButton(QStringLiteral("Export"), false, {}), PushButtonKind::standard, 24 },
        { StageButton::prominent(QStringLiteral("Join"), true, false, {}), PushButtonKind::primary, 30 },
        { StageButton::large(QStringLiteral("Open"), {}), PushButtonKind::standard, 30 },
    };
    for (const Row& row : rows) {
        auto hosted = host(row.button, 300);
        auto* drawn = dynamic_cast<PushButton*>(row.button->face());
        ASSERT_NE(drawn, nullptr) << "offscreen";
        EXPECT_EQ(drawn->buttonStyle().kind, row.kind);
        EXPECT_EQ(drawn->buttonStyle().height, row.height);
        const QString title = drawn->title(); // the drawn face goes with the mode

        ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& e) { e.renderMode = RenderMode::live; });
        auto* live = qobject_cast<QPushButton*>(row.button->face());
        ASSERT_NE(live, nullptr) << "live";
        EXPECT_EQ(live->text(), title);
        EXPECT_EQ(live->height(), int(row.height));
        EXPECT_FALSE(live->isDefault());
        EXPECT_FALSE(live->autoDefault());
    }
}

// Live, the prominent button is filled with the accent and a destructive one
// is titled in the destructive colour; the toolkit's button takes focus and
// Space presses it.
TEST(StageButton, LiveTheProminentOneIsFilledAndSpacePressesIt)
{
    bool pressed = false;
    auto* button = StageButton::prominent(QStringLiteral("Write to Us"), true, false, [&] { pressed = true; });
    auto hosted = hostLive(button, 300);
    auto* face = qobject_cast<QPushButton*>(button->face());
    ASSERT_NE(face, nullptr);
    const StridelogTheme theme = ViewEnvironment::of(button).theme();
    EXPECT_EQ(face->palette().color(QPalette::Button), theme.accent());
    EXPECT_EQ(face->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(face, Qt::Key_Space);
    EXPECT_TRUE(pressed);

    auto* erase = new StageButton(QStringLiteral("Erase"), true, {});
    auto hostedErase = hostLive(erase, 300);
    auto* eraseFace = qobject_cast<QPushButton*>(erase->face());
    ASSERT_NE(eraseFace, nullptr);
    EXPECT_EQ(eraseFace->palette().color(QPalette::ButtonText), theme.destructive());
}

TEST(StageButton, FillsTheWidthOnlyWhenAsked)
{
    for (const bool fills : { false, true }) {
        auto* button = StageButton::prominent(QStringLiteral("Join"), false, fills, {});
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
        if (!fills)
            layout->addStretch();
        auto hosted = host(row, 400);
        EXPECT_EQ(button->width() == 400, fills);
    }
}

TEST(StageButton, DisabledRunsNothing)
{
    int runs = 0;
    auto* button = new StageButton(QStringLiteral("Export"), false, [&runs] { ++runs; });
    auto hosted = hostLive(button, 300);
    QTest::mouseClick(button->face(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    button->setEnabled(false);
    QTest::mouseClick(button->face(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

} // namespace
