// Banners and notices: the panel's colours by tone and contrast, the paused
// banner's looked-up texts and its one Resume, a notice's button only with
// both a title and an action, and every line of a settings banner.
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/PageKit/StageRows.h"

#include "ControlTestSupport.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// One tone, scheme and contrast with the expected opacities. A negative fillOpacity selects the
// other comparison, and strokeOpacity is then not read.
struct PanelRow {
    const char* name;
    BannerTone tone;
    ColorScheme scheme;
    ContrastLevel contrast;
    double fillOpacity; // of the paused colour; < 0: the group control colour
    double strokeOpacity;
};

class BannerBackgroundColours : public testing::TestWithParam<PanelRow> { };

TEST_P(BannerBackgroundColours, ByToneAndContrast)
{
    const PanelRow& row = GetParam();
    const StridelogTheme theme(row.scheme, row.contrast);
    // The informational tone does not use the paused colour at all, so it is compared exactly with
    // the theme's group colours and returns before the opacity checks.
    if (row.fillOpacity < 0) {
        EXPECT_EQ(BannerBackground::fill(row.tone, theme), theme.control(ControlToken::group));
        EXPECT_EQ(BannerBackground::stroke(row.tone, theme), theme.control(ControlToken::groupStroke));
        return;
    }
    // One step of tolerance per channel allows for an opacity such as 0.14 being rounded to 8
    // bits.
    EXPECT_TRUE(near(BannerBackground::fill(row.tone, theme), withAlpha(theme.paused(), row.fillOpacity), 1));
    EXPECT_TRUE(near(BannerBackground::stroke(row.tone, theme), withAlpha(theme.paused(), row.strokeOpacity), 1));
}

// The warning's fill keeps 0.14 in both rows, while the outline doubles from 0.3 to 0.6 with
// increased contrast. The info rows pass 0 for the stroke merely to fill the field.
INSTANTIATE_TEST_SUITE_P(Tones, BannerBackgroundColours,
    testing::Values(PanelRow { "warning", BannerTone::warning, ColorScheme::light, ContrastLevel::normal, 0.14, 0.3 },
        PanelRow { "warningIncreased", BannerTone::warning, ColorScheme::dark, ContrastLevel::increased, 0.14, 0.6 },
        PanelRow { "info", BannerTone::info, ColorScheme::light, ContrastLevel::normal, -1, 0 },
        PanelRow { "infoDarkIncreased", BannerTone::info, ColorScheme::dark, ContrastLevel::increased, -1, 0 }),
    [](const testing::TestParamInfo<PanelRow>& info) { return info.param.name; });

TEST(BannerBackground, PanelFillsAndHairlineStaysInside)
{
    auto* notice = new Notice(QStringLiteral("Name reported."), BannerTone::warning);
    auto hosted = host(notice, 300);
    const QImage image = draw(*notice);
    const StridelogTheme theme = ViewEnvironment::of(notice).theme();
    // Ten in from the trailing edge and three up from the bottom, which shows that the panel
    // covers the notice's full width and height and not just the area behind the text.
    const QColor panel = pixelAt(image, QPointF(290, notice->height() - 3));
    // Faint: 8-bit rounding moves its channels a little.
    EXPECT_TRUE(near(panel, withAlpha(theme.paused(), 0.14), 8)) << panel;
    // A square panel, or an outline drawn outside the shape, would leave colour at this point.
    EXPECT_EQ(pixelAt(image, QPointF(0.2, 0.2)).alpha(), 0) << "rounded corner";
}

TEST(PausedBanner, TitleDetailAndOneResume)
{
    // Captured by reference in the banner's callback, so the counter has to live as long as the
    // banner can be clicked.
    int resumed = 0;
    auto* banner = new PausedBanner(PauseBanner::untilTime(QStringLiteral("15:30")), [&resumed] { ++resumed; });
    // The two tests that send mouse clicks host their widget with hostLive(); those that only
    // measure, read or draw use host().
    auto hosted = hostLive(banner, 420);
    EXPECT_EQ(banner->title(), QStringLiteral("Paused until 15:30"));
    EXPECT_EQ(banner->resumeButton()->text(), QStringLiteral("Resume"));
    // The title and the detail are spoken as one phrase, joined by a comma, from the column that
    // holds both.
    EXPECT_EQ(accessible(banner->textColumn())->text(QAccessible::Name),
        QStringLiteral("Paused until 15:30, Nothing is counted while paused."));
    QTest::mouseClick(banner->resumeButton(), Qt::LeftButton);
    // One click must run the callback exactly once; a second connection to the same button would
    // make this 2.
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(banner->resumeButton()->height(), 24);

    // An empty callback is accepted at construction. This banner is only laid out and read, never
    // clicked.
    auto* forever = new PausedBanner(PauseBanner::indefinite(), {});
    auto other = host(forever, 420);
    EXPECT_EQ(forever->title(), QStringLiteral("Paused until you resume"));
}

TEST(Notice, ButtonOnlyWithBothTitleAndAction)
{
    int pressed = 0;
    const auto action = [&pressed] { ++pressed; };
    // A title without an action would be a button that does nothing, and an action without a title
    // a button with no label. In both cases button() is null, so callers have to check it before
    // use.
    EXPECT_EQ(Notice(QStringLiteral("x"), BannerTone::info, QStringLiteral("Retry")).button(), nullptr);
    EXPECT_EQ(Notice(QStringLiteral("x"), BannerTone::info, std::nullopt, action).button(), nullptr);
    auto* both = new Notice(QStringLiteral("x"), BannerTone::info, QStringLiteral("Retry"), action);
    auto hosted = hostLive(both, 300);
    ASSERT_NE(both->button(), nullptr);
    QTest::mouseClick(both->button(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // The notice is 300 wide and the button must not take the spare room; it stays as wide as its
    // own size hint.
    EXPECT_EQ(both->button()->width(), both->button()->sizeHint().width()) << "kept at its ideal size";
}

TEST(Notice, LongTextWrapsAtFullHeight)
{
    // 31 characters eight times over, 248 in all, far more than one line at a width of 260.
    const QString longText = QStringLiteral("The board could not be loaded. ").repeated(8);
    auto* shortNotice = new Notice(QStringLiteral("Saved."), BannerTone::info);
    auto* longNotice = new Notice(longText, BannerTone::info);
    auto a = host(shortNotice, 260);
    auto b = host(longNotice, 260);
    // Both notices are hosted at the same width, so the greater height can come only from
    // wrapping. More than three times the short one rules out a layout that stops after a line or
    // two.
    EXPECT_GT(longNotice->height(), shortNotice->height() * 3);
    const auto texts = descendants<TextView>(longNotice);
    ASSERT_EQ(texts.size(), 1u);
    // The height alone would not reveal a shortened text, so the label's text is compared with the
    // full input as well.
    EXPECT_EQ(texts[0]->text(), longText) << "never cut";
}

// The two lines are equal on purpose: a banner that identified its lines by their text would show
// just one of them.
TEST(SettingsBanner, EveryLineShowsAndTheActionsStayTheirOwn)
{
    auto* actions = new PushButton(QStringLiteral("Open Settings"), std::nullopt, PushButtonKind::standard, false,
        std::nullopt, {});
    auto* banner = new SettingsBanner(QStringLiteral("Keys are not counted"),
        { QStringLiteral("Same line"), QStringLiteral("Same line") }, actions);
    auto hosted = host(banner, 500);
    int same = 0;
    for (TextView* view : descendants<TextView>(banner))
        same += view->text() == QStringLiteral("Same line") ? 1 : 0;
    EXPECT_EQ(same, 2);
    // QRect::right() is left + width - 1, so in a banner 500 wide the last column of the button is
    // 489, which leaves 10 free at the edge. geometry() is relative to the parent widget, so
    // putting the button into an inner container can change this number.
    EXPECT_EQ(actions->geometry().right(), banner->width() - 11) << "actions at the trailing edge";
    // The button keeps its own accessible name and is not merged into the banner's text.
    EXPECT_EQ(accessible(actions)->text(QAccessible::Name), QStringLiteral("Open Settings"));
}

TEST(AppIconMark, ExactSquareInAnyContainerAndNeverAnnounced)
{
    auto* mark = new AppIconMark(64);
    auto* wide = new QWidget;
    auto* layout = new QHBoxLayout(wide);
    // With the layout's margins gone, the mark is offered the full 300 × 120, and only its own
    // fixed size keeps it at 64 × 64.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mark);
    auto hosted = host(wide, 300, 120.0);
    EXPECT_EQ(mark->size(), QSize(64, 64));
    // Checked twice: the flag set on the widget, and the state that assistive technology actually
    // reads from its accessible object.
    EXPECT_TRUE(Accessibility::isHidden(mark));
    EXPECT_TRUE(accessible(mark)->state().invisible);
    // The drawn tile starts 6.25 in from each edge.
    const QImage image = draw(*mark);
    // x = 3 and x = 8 lie on either side of the tile's edge at 6.25. y = 32 is half the height,
    // well away from any corner rounding.
    EXPECT_EQ(pixelAt(image, { 3, 32 }).alpha(), 0);
    EXPECT_EQ(pixelAt(image, { 8, 32 }).alpha(), 255);
}

} // namespace
