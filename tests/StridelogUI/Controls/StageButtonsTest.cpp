// Stage buttons: the toolkit's button live, the drawn push button of the
// matching kind offscreen, and no action while disabled.
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/PageKit/StageButtons.h"

#include "ControlTestSupport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

TEST(StageButton, DrawnKindOffscreenToolkitButtonLive)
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
        auto* face = dynamic_cast<PushButton*>(row.button->face());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->buttonStyle().kind, row.kind);
        EXPECT_EQ(face->buttonStyle().height, row.height);
        ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& e) { e.renderMode = RenderMode::live; });
        EXPECT_NE(dynamic_cast<QPushButton*>(row.button->face()), nullptr);
    }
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
