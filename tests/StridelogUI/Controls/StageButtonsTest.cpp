// Stage buttons: the program's push button of the matching kind, live and
// offscreen, and no action while disabled.
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/PageKit/StageButtons.h"

#include "ControlTestSupport.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

TEST(StageButton, TheProgramsPushButtonOfTheMatchingKindInBothModes)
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
        for (const bool live : { false, true }) {
            if (live)
                ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& e) { e.renderMode = RenderMode::live; });
            auto* face = dynamic_cast<PushButton*>(row.button->face());
            ASSERT_NE(face, nullptr) << (live ? "live" : "offscreen");
            EXPECT_EQ(face->buttonStyle().kind, row.kind);
            EXPECT_EQ(face->buttonStyle().height, row.height);
        }
    }
}

// Live, the buttons the toolkit drew square in the desktop's font with
// about 3 px either side ("Turn On Keyboard Counting…", "Write to Us", What's
// New's "Continue") set their title as every button of the program does: in
// the interface's font, with the push button's padding either side; they
// take keyboard focus and Space presses them.
TEST(StageButton, LiveTheTitleHasTheProgramsFontAndPadding)
{
    const struct {
        StageButton* button;
        double height;
    } rows[] = {
        { new StageButton(QStringLiteral("Export"), false, {}), 24 },
        { StageButton::prominent(QStringLiteral("Turn On Keyboard Counting…"), true, false, {}), 30 },
        { StageButton::prominent(QStringLiteral("Continue"), true, false, {}), 30 },
    };
    for (const auto& row : rows) {
        auto hosted = hostLive(row.button, 600);
        auto* face = dynamic_cast<PushButton*>(row.button->face());
        ASSERT_NE(face, nullptr);
        const QFont expected = PushButtonStyle { PushButtonKind::standard, row.height }.titleFont();
        const QFont shown = face->buttonStyle().titleFont();
        EXPECT_EQ(shown.family(), expected.family()) << face->title().toStdString();
        EXPECT_EQ(shown.pointSizeF(), expected.pointSizeF()) << face->title().toStdString();
        const double text = QFontMetricsF(expected).horizontalAdvance(face->title());
        EXPECT_GE(face->width(), text + 2 * PushButtonStyle::horizontalPadding(row.height) - 1)
            << face->title().toStdString();
        EXPECT_EQ(face->focusPolicy(), Qt::StrongFocus);
    }
    bool pressed = false;
    auto* button = StageButton::prominent(QStringLiteral("Write to Us"), true, false, [&] { pressed = true; });
    auto hosted = hostLive(button, 300);
    QTest::keyClick(button->face(), Qt::Key_Space);
    EXPECT_TRUE(pressed);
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
