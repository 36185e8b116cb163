// The History page and its header controls as views: record rows of three
// equal columns (the last row keeps its empty places), the keys-off state
// without total or statistics, the drawn page in PNG, the Japanese
// comparison line's breaks, and controls that write the window state only
// on a real change.
#include "StridelogUI/HistoryScreen/HistoryControls.h"
#include "StridelogUI/HistoryScreen/HistoryScreen.h"
#include "StridelogUI/HistoryScreen/RecordCard.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Typography.h"

#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Render/HistoryFixtures.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"
#include "UITestSupport.h"
#include "HistoryScreenFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QAccessible>

using namespace stridelog;

namespace {

using uitest::historyScreen;
using uitest::today;


std::unique_ptr<MainWindowState> newState()
{
    return std::make_unique<MainWindowState>(DeepLink::Tab::history, HistoryPeriod::week, HistoryMetric::distance,
        HeatLayer::movement, HeatMapPeriod::today());
}

TEST(HistoryScreenView, RecordRowsAreThreeEqualColumns)
{
    auto* screen = new HistoryScreen(historyScreen(HistoryPeriod::week, HistoryMetric::distance, true), nullptr,
        std::nullopt, Units::metric);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    // No keyboard provider: five cards, three and two.
    const std::vector<RecordCard*> cards = uitest::descendants<RecordCard>(screen->recordsGrid());
    ASSERT_EQ(cards.size(), 5u);
    // Columns start on whole points, so widths differ by a point at most.
    for (RecordCard* card : cards)
        EXPECT_NEAR(card->width(), (820 - 2 * 12) / 3.0, 1);
    auto at = [&](RecordCard* card) { return card->mapTo(screen->recordsGrid(), QPoint(0, 0)); };
    EXPECT_EQ(at(cards[3]).x(), at(cards[0]).x());
    EXPECT_EQ(at(cards[4]).x(), at(cards[1]).x());
    EXPECT_GT(at(cards[3]).y(), at(cards[0]).y());
    EXPECT_EQ(cards[4]->width(), cards[1]->width());
    // The date column sits against the trailing edge of the card's row.
    ASSERT_NE(cards[0]->dateText(), nullptr);
    EXPECT_EQ(cards[0]->dateText()->geometry().right() + 1, cards[0]->row()->width());
    EXPECT_TRUE(screen->totalBlock());
    EXPECT_TRUE(screen->statsRow());
    EXPECT_TRUE(screen->chart());
}

// Rows of three at every width: a card always takes a third of the row,
// however narrow the page and however long a card's words (each card fits
// its own texts).
TEST(HistoryScreenView, ACardTakesAThirdOfTheRowAtEveryWidth)
{
    for (const int width : { 820, 608, 400, 300 }) {
        SCOPED_TRACE(width);
        auto* screen = new HistoryScreen(historyScreen(HistoryPeriod::week, HistoryMetric::distance, true), nullptr,
            std::nullopt, Units::metric);
        const std::unique_ptr<QWidget> hosted = uitest::host(screen, width);
        const std::vector<RecordCard*> cards = uitest::descendants<RecordCard>(screen->recordsGrid());
        ASSERT_EQ(cards.size(), 5u);
        const double third = (screen->recordsGrid()->width() - 2 * 12) / 3.0;
        auto at = [&](RecordCard* card) { return card->mapTo(screen->recordsGrid(), QPoint(0, 0)); };
        for (size_t i = 0; i < cards.size(); ++i) {
            EXPECT_NEAR(cards[i]->width(), third, 1) << i;
            EXPECT_NEAR(at(cards[i]).x(), double(i % 3) * (third + 12), 1) << i;
        }
        EXPECT_EQ(at(cards[2]).y(), at(cards[0]).y()) << "three in the first row";
        EXPECT_GT(at(cards[3]).y(), at(cards[0]).y());
    }
}

// The header row is 24 apart with a flexible space between the total block
// and the statistics: they stay 48 apart however narrow the page.
TEST(HistoryScreenView, TheStatisticsKeepBothSpacingsFromTheTotal)
{
    for (const int width : { 480, 820 }) {
        SCOPED_TRACE(width);
        auto* screen = new HistoryScreen(historyScreen(HistoryPeriod::week, HistoryMetric::distance, true), nullptr,
            std::nullopt, Units::metric);
        const std::unique_ptr<QWidget> hosted = uitest::host(screen, width);
        ASSERT_TRUE(screen->totalBlock() && screen->statsRow());
        const int gap = screen->statsRow()->mapTo(screen, QPoint()).x()
            - (screen->totalBlock()->mapTo(screen, QPoint()).x() + screen->totalBlock()->width());
        EXPECT_GE(gap, 48);
    }
}

TEST(HistoryScreenView, KeysNeverOnShowsTheKeysOffCardAlone)
{
    auto* screen = new HistoryScreen(
        historyScreen(HistoryPeriod::week, HistoryMetric::keys, false, KeyboardAvailability::off), nullptr, 1000,
        Units::metric);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    EXPECT_FALSE(screen->totalBlock());
    EXPECT_FALSE(screen->statsRow());
    EXPECT_FALSE(screen->chart());
    ASSERT_TRUE(screen->keysOffCard());
    EXPECT_EQ(screen->keysOffCard()->height(), HistoryScreen::keysOffHeight);
}

TEST(HistoryScreenView, DrawsTheWeekToPng)
{
    auto* screen = new HistoryScreen(historyScreen(HistoryPeriod::week, HistoryMetric::distance, true), nullptr, 11000,
        Units::metric);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820, std::nullopt, ColorScheme::dark);
    QImage image(hosted->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    hosted->render(&image);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("history-week-dark.png"));
    ASSERT_TRUE(image.save(path));
    const QImage read(path);
    EXPECT_EQ(read.size(), image.size());
    // Today's bar, the last of the week, is drawn in the full pointer colour.
    const QPoint corner = screen->chart()->mapTo(hosted.get(), QPoint(0, 0));
    const StridelogTheme theme(ColorScheme::dark, ContrastLevel::normal);
    bool found = false;
    for (int x = corner.x() + screen->chart()->width() * 3 / 4; x < corner.x() + screen->chart()->width() && !found; ++x)
        found = uitest::near(uitest::pixelAt(read, QPointF(x, corner.y() + HistoryScreen::chartPlotHeight - 4)),
            theme.pointer(), 6);
    EXPECT_TRUE(found);
}

// The statistics' and records' values are figures: a digit takes the same
// room whichever it is, so a value that changes as counts come in keeps its
// width instead of shifting the row beside it.
TEST(HistoryScreenView, StatAndRecordValuesSetEveryDigitOnOneAdvance)
{
    auto* screen = new HistoryScreen(historyScreen(HistoryPeriod::week, HistoryMetric::clicks, true), nullptr, 11000,
        Units::metric);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    std::vector<ScreenText*> values;
    for (QWidget* cell : screen->statsRow()->findChildren<QWidget*>(QStringLiteral("historyStat"))) {
        const std::vector<ScreenText*> texts = uitest::descendants<ScreenText>(cell);
        ASSERT_GE(texts.size(), 2u);
        values.push_back(texts[1]);
    }
    for (RecordCard* card : uitest::descendants<RecordCard>(screen->recordsGrid())) {
        if (card->content().kind == HistoryRecordCell::Value::Case::record)
            values.push_back(card->valueText());
    }
    ASSERT_GE(values.size(), 5u);
    for (ScreenText* value : values) {
        QString ones = value->text();
        QString eights = value->text();
        for (qsizetype i = 0; i < ones.size(); ++i) {
            if (ones[i].isDigit()) {
                ones[i] = u'1';
                eights[i] = u'8';
            }
        }
        const ScreenText narrow(ones, value->style());
        const ScreenText wide(eights, value->style());
        EXPECT_EQ(narrow.sizeHint().width(), wide.sizeHint().width()) << value->text().toStdString();
    }
}

// What a screen reader finds on the page, in tree order: every element that
// is not left out (nor inside one left out) and has a name.
void collectSpoken(QAccessibleInterface* node, std::vector<std::pair<QAccessible::Role, QString>>& out)
{
    if (!node || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty())
        out.emplace_back(node->role(), name);
    for (int i = 0; i < node->childCount(); ++i)
        collectSpoken(node->child(i), out);
}

// A screen reader meets the page as the design reads it: the total, one
// element per statistic, the chart card's heading and the chart (named by
// its title, described by its summary), the records heading and one
// element per card; the comparison line, symbols and the cards' own texts
// are not read on their own.
TEST(HistoryScreenView, ScreenReaderReadsOneElementPerStatisticAndCard)
{
    const HistoryScreenModel model = historyScreen(HistoryPeriod::week, HistoryMetric::distance, true);
    auto* screen = new HistoryScreen(model, nullptr, 11000, Units::metric);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    std::vector<std::pair<QAccessible::Role, QString>> spoken;
    collectSpoken(QAccessible::queryAccessibleInterface(screen), spoken);

    const HistoryScreenText text(model, 11000, Units::metric, Localizer::defaults(), Locale(QStringLiteral("en_US")),
        FixtureCalendar::calendar(), nullptr);
    std::vector<std::pair<QAccessible::Role, QString>> expected;
    expected.emplace_back(QAccessible::StaticText, text.totalAccessibilityLabel());
    // A statistic reads its distance with the unit in words, as the total
    // does, where the cell shows "2.1 km".
    for (const char* name :
        { "Daily average, 2.1 kilometers", "Longest day, 3.4 kilometers, Friday", "Week before, 11.0 kilometers, 36% more" })
        expected.emplace_back(QAccessible::StaticText, QString::fromUtf8(name));
    expected.emplace_back(QAccessible::Heading, text.chartTitle());
    const HistoryChartDescriptor descriptor = text.chartDescriptor();
    expected.emplace_back(QAccessible::Chart, descriptor.title);
    expected.emplace_back(QAccessible::Heading, QStringLiteral("Records"));
    for (const HistoryRecordCell& cell : text.visibleRecordCells())
        expected.emplace_back(QAccessible::StaticText, text.recordTexts(cell).a11yLabel);
    ASSERT_EQ(text.stats().size(), 3u);
    EXPECT_EQ(spoken, expected);

    // The chart card's aside, "Average 2.1 km" on screen, read after its
    // heading with the unit in words.
    const std::vector<DataCardHeader*> headers = uitest::descendants<DataCardHeader>(screen);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]->aside(), QStringLiteral("Average 2.1 km"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(headers[0])->text(QAccessible::Description),
        QStringLiteral("Average 2.1 kilometers"));

    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(screen->chart());
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->text(QAccessible::Description), descriptor.summary);
    // A card reads its value after its label only when it has no record.
    for (RecordCard* card : uitest::descendants<RecordCard>(screen->recordsGrid()))
        EXPECT_EQ(QAccessible::queryAccessibleInterface(card)->text(QAccessible::Value), card->content().a11yValue);
}

// A text held to two lines that needs more (a record's long name in a
// narrow card) shows its first line as laid out and ends the second with an
// ellipsis; the words past it are not drawn anywhere, least of all over the
// first line.
TEST(HistoryScreenView, TextHeldToTwoLinesEndsTheSecondWithAnEllipsis)
{
    const ScreenText::Style style { StridelogTypography::system(11), InkLevel::label, std::nullopt, 2 };
    const int width = int(std::max({ ScreenText::naturalWidth(QStringLiteral("Alpha"), style.font),
                              ScreenText::naturalWidth(QStringLiteral("Gamma"), style.font),
                              ScreenText::naturalWidth(QStringLiteral("Beta"), style.font) }))
        + 2;
    auto draw = [&](const QString& text) {
        auto* view = new ScreenText(text, style);
        const std::unique_ptr<QWidget> hosted = uitest::host(view, width);
        EXPECT_EQ(view->height(), view->heightForWidth(width));
        QImage image(hosted->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        hosted->render(&image);
        return std::make_pair(image, view->height());
    };
    const auto [cut, cutHeight] = draw(QStringLiteral("Alpha Beta Gamma"));
    const auto [whole, wholeHeight] = draw(QStringLiteral("Alpha Beta"));
    ASSERT_EQ(cutHeight, wholeHeight);
    ASSERT_EQ(cut.size(), whole.size());
    const int firstLine = cut.height() / 2;
    EXPECT_EQ(cut.copy(0, 0, cut.width(), firstLine), whole.copy(0, 0, whole.width(), firstLine))
        << "the first line is drawn as laid out, with nothing over it";
    EXPECT_NE(cut.copy(0, firstLine, cut.width(), cut.height() - firstLine),
        whole.copy(0, firstLine, whole.width(), whole.height() - firstLine))
        << "the second line shows that more follows";
}

bool isComparisonKatakana(QChar c)
{
    return (c.unicode() >= 0x30A0 && c.unicode() <= 0x30FF) || (c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9F);
}

// The comparison under the total in Japanese, the page laid out from the
// window's narrowest to a wide one: a katakana word is never cut across two
// lines ("セントラルパー" / "ク") and no line holds one character alone.
TEST(HistoryScreenView, JapaneseComparisonKeepsWordsWholeAtEveryWidth)
{
    const RenderContext japanese = RenderCatalog::context(
        ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("ja_JP")), QStringLiteral("ja"));
    const HistoryPeriod periods[] = { HistoryPeriod::day, HistoryPeriod::week, HistoryPeriod::month,
        HistoryPeriod::year };
    const double widths[]
        = { 520, 540, 560, 580, 600, 620, 640, 660, 680, 700, 720, 740, 760, 780, 800, 820, 860, 900 };
    int wrapped = 0;
    for (const HistoryPeriod period : periods) {
        for (const double width : widths) {
            auto* screen = new HistoryScreen(historyScreen(period, HistoryMetric::distance, true), nullptr, 11000,
                Units::metric);
            const RenderScene scene(QStringLiteral("test/view"), RenderSize::width(width, 1, 4000), {},
                [screen](const RenderContext&) { return screen; });
            const std::unique_ptr<QWidget> hosted = scene.hostView(japanese, width, std::nullopt);
            auto* line = uitest::findWidget<ComparisonLine>(screen);
            ASSERT_NE(line, nullptr);
            const QStringList lines = line->linesAt(line->width());
            const QString where = QStringLiteral("%1 at %2: %3")
                                      .arg(int(period))
                                      .arg(width)
                                      .arg(lines.join(QStringLiteral(" | ")));
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.join(QString()), line->text().text) << qPrintable(where);
            if (lines.size() > 1)
                ++wrapped;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                EXPECT_GE(lines[i].trimmed().size(), 2) << qPrintable(where);
                if (i + 1 < lines.size()) {
                    EXPECT_FALSE(isComparisonKatakana(lines[i].back()) && isComparisonKatakana(lines[i + 1].front()))
                        << qPrintable(where);
                }
            }
        }
    }
    // The widths reach down to where the sentence takes two lines.
    EXPECT_GT(wrapped, 0);
}

TEST(HistoryControlsView, WriteOnlyRealChanges)
{
    const std::unique_ptr<MainWindowState> state = newState();
    state->setHistoryAnchor(*DayKey::fromString(QStringLiteral("2026-09-01")));
    QSignalSpy period(state.get(), &MainWindowState::historyPeriodChanged);
    QSignalSpy metric(state.get(), &MainWindowState::historyMetricChanged);
    QSignalSpy anchor(state.get(), &MainWindowState::historyAnchorChanged);
    HistoryControls::choosePeriod(state.get(), HistoryPeriod::week);
    HistoryControls::chooseMetric(state.get(), HistoryMetric::distance);
    EXPECT_EQ(period.count() + metric.count(), 0);
    // Week to month: only the period; the anchor stays.
    HistoryControls::choosePeriod(state.get(), HistoryPeriod::month);
    EXPECT_EQ(period.count(), 1);
    EXPECT_TRUE(state->historyAnchor());
    EXPECT_EQ(anchor.count(), 0);
    HistoryControls::showCurrent(state.get());
    HistoryControls::showCurrent(state.get());
    EXPECT_EQ(anchor.count(), 1);
    // Without a state every choice is ignored and the model's values show.
    const HistoryScreenModel model = historyScreen(HistoryPeriod::year, HistoryMetric::scroll, true);
    HistoryControls::choosePeriod(nullptr, HistoryPeriod::day);
    HistoryControls::showPrevious(model, nullptr);
    HistoryControls::showCurrent(nullptr);
    EXPECT_EQ(HistoryControls::selectedPeriod(model, nullptr), HistoryPeriod::year);
    EXPECT_EQ(HistoryControls::selectedMetric(model, nullptr), HistoryMetric::scroll);
    EXPECT_EQ(HistoryControls::selectedPeriod(model, state.get()), HistoryPeriod::month);
}

TEST(HistoryControlsView, ArrowsFollowTheModelsNeighbours)
{
    const std::unique_ptr<MainWindowState> state = newState();
    // The period with today: no next page; the first tracked week: no previous.
    const HistoryScreenModel current = historyScreen(HistoryPeriod::week, HistoryMetric::distance, true);
    std::unique_ptr<QWidget> group(HistoryControls::navigation(current, state.get(), Localizer::defaults()));
    auto* previous = group->findChild<ToolbarButton*>(QStringLiteral("historyPrevious"));
    auto* next = group->findChild<ToolbarButton*>(QStringLiteral("historyNext"));
    auto* now = group->findChild<ToolbarButton*>(QStringLiteral("historyCurrent"));
    ASSERT_TRUE(previous && next && now);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(now->isEnabled());
    EXPECT_EQ(previous->toolTip(), QStringLiteral("Previous week"));
    EXPECT_EQ(previous->accessibleName(), previous->toolTip());
    previous->click();
    EXPECT_EQ(state->historyAnchor(), current.history.previousAnchor());
    const HistoryScreenModel first = historyScreen(HistoryPeriod::day, HistoryMetric::distance, true,
        KeyboardAvailability::on, *DayKey::fromString(QStringLiteral("2026-03-31")));
    std::unique_ptr<QWidget> firstGroup(HistoryControls::navigation(first, state.get(), Localizer::defaults()));
    EXPECT_FALSE(firstGroup->findChild<ToolbarButton*>(QStringLiteral("historyPrevious"))->isEnabled());
    EXPECT_TRUE(firstGroup->findChild<ToolbarButton*>(QStringLiteral("historyNext"))->isEnabled());
    EXPECT_EQ(HistoryControls::navigationTexts(HistoryPeriod::day, Localizer::defaults()).current,
        QStringLiteral("Today"));
}

// The card draws the date text as it arrives, spaces and all, and speaks its
// label.
TEST(RecordCard, ShowsTheDateAsItArrivesAndSpeaksItsLabel)
{
    RecordCard::Content content;
    content.kind = HistoryRecordCell::Value::Case::record;
    content.name = QStringLiteral("Longest day");
    content.valueText = QStringLiteral("4.2 mi");
    content.dateText = QStringLiteral("Tuesday, December 30");
    content.a11yLabel = QStringLiteral("Longest day, 4.2 miles, Tuesday, December 30");
    RecordCard card(content);
    ASSERT_NE(card.dateText(), nullptr);
    EXPECT_EQ(card.dateText()->text(), QStringLiteral("Tuesday, December 30"));
    EXPECT_EQ(card.accessibleName(), content.a11yLabel);
}

} // namespace
