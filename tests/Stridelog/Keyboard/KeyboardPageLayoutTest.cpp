// The Keyboard page as its render scenes lay it out in the 1180 × 800
// window: the stage odometer at 84 points with the typed pages under it in
// the comparison line's italic 21 points, read only through the odometer's
// label; the switch card 6 points above the row's foot; the status line one
// element. Offscreen.
#include "KeyboardTestSupport.h"

#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Keyboard/KeyboardTab.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;

namespace {

struct KeyboardPageRow {
    const char* scene;
    bool statusLine;
    bool notice; // the secure-input notice between the figures and the chart
};
void PrintTo(const KeyboardPageRow& row, std::ostream* os) { *os << row.scene; }

// Bottom edge of `widget` in `root`'s coordinates (one past its last row).
int bottomIn(const QWidget* widget, const QWidget* root)
{
    return widget->mapTo(root, QPoint(0, widget->height())).y();
}

// The scene as the render program draws it: the window with the provider,
// its page built.
std::unique_ptr<QWidget> hostedKeyboardScene(const char* id)
{
    const UIFixtures fixtures = UIFixtures::standard();
    for (RenderScene& each : KeyboardSurfaces().renderScenes(fixtures)) {
        if (each.id() != QLatin1String(id))
            continue;
        const RenderContext context = RenderCatalog::context(
            ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
        std::unique_ptr<QWidget> hosted = each.hostView(context, 1180, 800.0);
        if (auto* content = test::findView<MainWindowContent>(hosted.get()))
            content->settle();
        return hosted;
    }
    return nullptr;
}

class KeyboardPageLayout : public testing::TestWithParam<KeyboardPageRow> { };

TEST_P(KeyboardPageLayout, MatchesTheStageFigureRow)
{
    const KeyboardPageRow& row = GetParam();
    const std::unique_ptr<QWidget> hosted = hostedKeyboardScene(row.scene);
    ASSERT_NE(hosted, nullptr);
    auto* tab = test::findView<KeyboardTab>(hosted.get());
    ASSERT_NE(tab, nullptr);

    // The odometer: the data pages' stage odometer, 84 points.
    auto* odometer = test::findView<StageOdometer>(tab);
    ASSERT_NE(odometer, nullptr);
    const QFontMetricsF digits(StridelogTypography::system(84, QFont::Medium));
    EXPECT_EQ(odometer->height(), int(std::ceil(digits.ascent() + digits.descent())));
    EXPECT_FALSE(odometer->shownFigure().fraction.has_value());
    EXPECT_EQ(odometer->shownFigure().unit, QStringLiteral("keys"));
    EXPECT_TRUE(odometer->accessibleName().contains(QStringLiteral("typed page")))
        << odometer->accessibleName().toStdString();

    // The typed pages: a comparison line 12 below, hidden from assistive
    // technology, with the estimate as its help.
    auto* pages = test::findView<ComparisonLine>(tab);
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(Accessibility::isHidden(pages));
    EXPECT_EQ(pages->textFont().pointSizeF(), StridelogTypography::serif(21).pointSizeF());
    EXPECT_TRUE(pages->textFont().italic());
    EXPECT_EQ(pages->mapTo(tab, QPoint()).y() - bottomIn(odometer, tab), 12);
    EXPECT_EQ(pages->toolTip(), QStringLiteral("An estimate: one page is 1,800 key presses."));

    // The switch card ends 6 above the row's foot, where the line ends.
    auto* card = tab->findChild<QWidget*>(QStringLiteral("keyboardSwitchRow"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 300);
    EXPECT_EQ(bottomIn(pages, tab) - bottomIn(card, tab), 6);
    // The texts keep 12 + 8 + 12 from the switch: the free space and the
    // row's spacing on each side of it.
    auto* texts = card->findChild<QWidget*>(QStringLiteral("keyboardSwitchTexts"));
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(tab->countingSwitch(), nullptr);
    EXPECT_EQ(tab->countingSwitch()->mapTo(card, QPoint()).x() - (texts->mapTo(card, QPoint()).x() + texts->width()), 32);

    // The chart: the data pages' chart card, 26 under the figure row (14
    // under the secure-input notice).
    auto* chartCard = test::findView<ChartCard>(tab);
    ASSERT_NE(chartCard, nullptr);
    EXPECT_EQ(chartCard->header()->mapTo(chartCard, QPoint()).y(), 16);
    EXPECT_EQ(Accessibility::role(chartCard->header()), QAccessible::Heading);
    if (row.notice) {
        auto* notice = test::findView<KeyboardNotice>(tab);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(chartCard->mapTo(tab, QPoint()).y() - bottomIn(notice, tab), 14);
    } else {
        EXPECT_EQ(chartCard->mapTo(tab, QPoint()).y() - bottomIn(pages, tab), 26);
    }

    // The status line is one element: the dot and words inside are not
    // read again.
    auto* status = tab->findChild<QWidget*>(QStringLiteral("keyboardStatusLine"));
    EXPECT_EQ(status != nullptr, row.statusLine);
    if (status) {
        EXPECT_FALSE(status->accessibleName().isEmpty());
        for (QWidget* child : status->findChildren<QWidget*>())
            EXPECT_TRUE(Accessibility::isHidden(child)) << child->metaObject()->className();
    }
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardPageLayout,
    testing::Values(KeyboardPageRow { "keyboard/tab-on", true, false },
        KeyboardPageRow { "keyboard/tab-revoked", false, false },
        KeyboardPageRow { "keyboard/tab-secure-input", true, true }),
    [](const auto& info) {
        std::string name = info.param.scene;
        name = name.substr(name.find('/') + 1);
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// --- the state panels and the privacy card

struct PanelRow {
    const char* scene;
    bool panel;
    bool deniedHint;
};
void PrintTo(const PanelRow& row, std::ostream* os) { *os << row.scene; }

class KeyboardPageReading : public testing::TestWithParam<PanelRow> { };

TEST_P(KeyboardPageReading, SymbolsAreSilentAndTitlesAreHeadings)
{
    const PanelRow& row = GetParam();
    const std::unique_ptr<QWidget> hosted = hostedKeyboardScene(row.scene);
    ASSERT_NE(hosted, nullptr);
    auto* tab = test::findView<KeyboardTab>(hosted.get());
    ASSERT_NE(tab, nullptr);

    // Every symbol stands beside words that say it.
    const QList<QWidget*> symbols = tab->findChildren<QWidget*>(QStringLiteral("keyboardSymbol"));
    EXPECT_FALSE(symbols.isEmpty());
    for (QWidget* symbol : symbols)
        EXPECT_TRUE(Accessibility::isHidden(symbol));

    if (row.panel) {
        // The title: a serif heading 14 under the symbol; the body at most
        // 400 wide.
        auto* title = tab->findChild<QWidget*>(QStringLiteral("keyboardPanelTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(Accessibility::role(title), QAccessible::Heading);
        EXPECT_FALSE(title->accessibleName().isEmpty());
        auto* titleText = dynamic_cast<ScreenText*>(title);
        ASSERT_NE(titleText, nullptr);
        const QFont serif = StridelogTypography::serif(24, QFont::Medium);
        EXPECT_EQ(titleText->style().font.family(), serif.family());
        EXPECT_EQ(titleText->style().font.pointSizeF(), serif.pointSizeF());
        ASSERT_FALSE(symbols.isEmpty());
        EXPECT_EQ(title->mapTo(tab, QPoint()).y() - bottomIn(symbols.front(), tab), 14);
        auto* body = tab->findChild<QWidget*>(QStringLiteral("keyboardPanelBody"));
        ASSERT_NE(body, nullptr);
        EXPECT_LE(body->width(), 400);
        EXPECT_GE(body->height(), body->heightForWidth(body->width())) << "drawn whole";
    }
    if (row.deniedHint) {
        auto* hint = tab->findChild<QWidget*>(QStringLiteral("keyboardDeniedHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_LE(hint->width(), 380);
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "drawn whole";
    }
    if (!row.panel) {
        // The privacy card's two columns read as one sentence each.
        const QList<QWidget*> columns = tab->findChildren<QWidget*>(QStringLiteral("keyboardPrivacyColumn"));
        EXPECT_EQ(columns.size(), 2);
        for (QWidget* column : columns) {
            EXPECT_FALSE(column->accessibleName().isEmpty());
            for (QWidget* child : column->findChildren<QWidget*>())
                EXPECT_TRUE(Accessibility::isHidden(child));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardPageReading,
    testing::Values(PanelRow { "keyboard/tab-off", true, false }, PanelRow { "keyboard/tab-requesting", true, false },
        PanelRow { "keyboard/tab-denied", true, true }, PanelRow { "keyboard/tab-on", false, false },
        PanelRow { "keyboard/tab-revoked", false, false }),
    [](const auto& info) {
        std::string name = info.param.scene;
        name = name.substr(name.find('/') + 1);
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// Before the first key the hint lies over the empty bars, clear of the
// trailing axis and the labels.
TEST(KeyboardChart, TheFirstCountsHintLiesOverTheBars)
{
    const Calendar calendar;
    KeyboardTabModel model(KeyboardViewState::counting(false), {}, *DayKey::fromString(u"2026-10-15"), {}, calendar);
    ASSERT_FALSE(model.busiestHour.has_value());
    auto* tab = new KeyboardTab(model, nullptr);
    const RenderScene scene(QStringLiteral("test/keyboard-empty"), RenderSize::fixed(860, 700), {},
        [tab](const RenderContext&) { return tab; });
    const std::unique_ptr<QWidget> hosted = scene.hostView(RenderCatalog::context(ColorScheme::light,
                                                               ContrastLevel::normal, Locale(QStringLiteral("en_US")),
                                                               QStringLiteral("en")),
        860, 700.0);
    auto* chartCard = test::findView<ChartCard>(tab);
    ASSERT_NE(chartCard, nullptr);
    auto* hint = tab->findChild<QWidget*>(QStringLiteral("firstCountsHint"));
    ASSERT_NE(hint, nullptr);
    QWidget* chart = chartCard->chart();
    const QRect inChart(hint->mapTo(chart, QPoint()), hint->size());
    EXPECT_TRUE(QRect(0, 0, chart->width() - 46, chart->height() - 18).contains(inChart))
        << inChart.x() << "," << inChart.y() << " " << inChart.width() << "x" << inChart.height() << " in "
        << chart->width() << "x" << chart->height();
}

} // namespace
