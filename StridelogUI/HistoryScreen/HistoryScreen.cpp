#include "StridelogUI/HistoryScreen/HistoryScreen.h"

#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Controls/Odometer.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HistoryScreen/HistoryScreenText.h"
#include "StridelogUI/HistoryScreen/RecordCard.h"
#include "StridelogUI/HistoryScreen/RecordGrid.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace stridelog {

namespace {

// A symbol in the secondary ink, `side` points high.
class SymbolView final : public EnvironmentWidget {
public:
    SymbolView(QString name, double side)
        : name_(std::move(name))
    {
        setObjectName(QStringLiteral("historyKeysOffSymbol"));
        const double ratio = Symbols::exists(name_) ? Symbols::aspectRatio(name_) : 1;
        setFixedSize(int(std::ceil(side * ratio)), int(side));
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(rect()), name_, environment().theme().ink(InkLevel::label2));
    }

private:
    QString name_;
};

// One statistic: label, value and note, with a hairline at its leading edge.
class StatCell final : public EnvironmentWidget {
public:
    explicit StatCell(const HistoryScreenText::Stat& stat)
    {
        setObjectName(QStringLiteral("historyStat"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(18, 0, 18, 0);
        column->setSpacing(2);
        column->addWidget(new ScreenText(stat.label, { StridelogTypography::system(11), InkLevel::label2 }));
        ScreenText::Style valueStyle { StridelogTypography::system(19, QFont::DemiBold) };
        valueStyle.figures = true;
        column->addWidget(new ScreenText(stat.value, valueStyle));
        if (stat.note)
            column->addWidget(new ScreenText(*stat.note, { StridelogTypography::system(11), InkLevel::label2 }));
        for (QWidget* child : findChildren<QWidget*>())
            Accessibility::setHidden(child);
        Accessibility::setRole(this, QAccessible::StaticText);
        setAccessibleName(stat.accessibleName());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, 1, height()), environment().theme().palette().hairline);
    }
};

// The bar chart's card: title and aside above the chart, the hint over an
// empty day.
QWidget* chartCard(const HistoryScreenText& text, const ViewEnvironment& env, QPointer<StageBarChart>& chartOut)
{
    const HistoryScreenModel& model = text.model();
    const StridelogTheme theme = env.theme();
    StageBarChart::Model chartModel;
    chartModel.values = text.chartValues();
    chartModel.labels = text.barLabels();
    chartModel.highlight = text.chartHighlight();
    chartModel.tint = theme.color(historyMetricToken(model.history.metric()));
    chartModel.plotHeight = HistoryScreen::chartPlotHeight;
    chartModel.gap = text.chartGap();
    chartModel.maxBar = 64;
    chartModel.scale = model.chart.axis == HistoryChartModel::Axis::hour ? StageBarChart::Scale::coverTop
                                                                          : StageBarChart::Scale::headroom;
    chartModel.axis = text.axisFormatter();
    chartModel.average = text.chartAverage();
    chartModel.softensNonPeakInDark = true;
    chartModel.summary = text.chartSummary();
    auto* chart = new StageBarChart(chartModel);
    chart->setObjectName(QStringLiteral("historyChart"));
    text.chartDescriptor().attach(chart);
    chartOut = chart;

    // The data pages' chart card; on an empty day the hint lies over the
    // bars.
    QWidget* content = chart;
    if (text.showsEmptyHint()) {
        auto* hint = new TextBlock(StyledText::plain(env.localizer(UIStrings::Today::chartEmpty)),
            StridelogTypography::system(12), TextBlock::Ink::secondary);
        hint->setObjectName(QStringLiteral("historyEmptyHint"));
        content = new ChartWithNote(chart, hint);
    }
    auto* card = new ChartCard(text.chartTitle(), text.chartAside(), content);
    card->header()->setTexts(text.chartTitle(), text.chartAside(), text.spokenChartAside());
    card->setObjectName(QStringLiteral("historyChartCard"));
    return card;
}

QWidget* makeKeysOffCard(const ViewEnvironment& env)
{
    auto* inner = new QWidget;
    inner->setFixedHeight(int(HistoryScreen::keysOffHeight));
    auto* column = new QVBoxLayout(inner);
    column->setSpacing(8);
    column->addStretch(1);
    QStringList spoken;
    if (const KeyboardUIProvider* keyboard = env.keyboardUI.get()) {
        column->addWidget(new SymbolView(keyboard->sidebarSymbol(), 28), 0, Qt::AlignHCenter);
        const QString title = env.localizer.resolve(keyboard->text(KeyboardString::of(KeyboardString::Case::historyOffTitle)));
        const QString body = env.localizer.resolve(keyboard->text(KeyboardString::of(KeyboardString::Case::historyOffBody)));
        column->addWidget(new ScreenText(title, { StridelogTypography::serif(22, QFont::Medium), InkLevel::label,
                                                    std::nullopt, 0, Qt::AlignHCenter }));
        column->addWidget(new ScreenText(body, { StridelogTypography::system(13), InkLevel::label2, std::nullopt, 0,
                                                   Qt::AlignHCenter }));
        spoken << title << body;
    }
    column->addStretch(1);
    auto* card = new StageCard(inner, 12, 1);
    card->setObjectName(QStringLiteral("historyKeysOffCard"));
    for (QWidget* child : card->findChildren<QWidget*>())
        Accessibility::setHidden(child);
    Accessibility::setRole(card, QAccessible::StaticText);
    card->setAccessibleName(spoken.join(QStringLiteral(", ")));
    return card;
}

} // namespace

HistoryScreen::HistoryScreen(HistoryScreenModel model, MainWindowState* state, std::optional<double> previousTotal,
    Units units, QWidget* parent)
    : RebuildingView(parent)
    , model_(std::move(model))
    , state_(state)
    , previousTotal_(previousTotal)
    , units_(units)
{
    setObjectName(QStringLiteral("historyScreen"));
    rebuild();
}

QWidget* HistoryScreen::makeBody(const ViewEnvironment& env)
{
    const HistoryScreenText text(model_, previousTotal_, units_, env.localizer, env.locale, env.calendar,
        env.keyboardUI.get());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the total, then the statistics at the trailing end.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, int(headerTop), 0, int(headerBottom));
    header->setSpacing(int(headerSpacing));
    const bool keysNeverOn = model_.history.keysNeverOn();
    totalBlock_ = nullptr;
    if (model_.total && !keysNeverOn) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("historyTotal"));
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(0);
        // Every decimal the total has, in the metric's colour.
        const QString separator
            = env.locale.decimalSeparator().isEmpty() ? QStringLiteral(".") : env.locale.decimalSeparator();
        const Odometer::Split split = Odometer::Split::of(model_.total->number, separator);
        auto* figure = new StageOdometer({ split.integer, split.fraction, separator, model_.total->unit }, totalSize,
            historyMetricToken(model_.history.metric()), text.totalAccessibilityLabel(), false);
        figure->setObjectName(QStringLiteral("historyTotalFigure"));
        blockColumn->addWidget(figure);
        if (const std::optional<QString> comparison = text.comparisonText()) {
            auto* line = new ComparisonLine(*comparison, comparisonSize);
            line->setObjectName(QStringLiteral("historyComparison"));
            Accessibility::setHidden(line);
            blockColumn->addSpacing(10);
            blockColumn->addWidget(line);
        }
        totalBlock_ = block;
        header->addWidget(block, 1, Qt::AlignBottom);
    }
    // The spacing falls on both sides of the flexible space (a box layout
    // puts none next to a spacer item): the statistics stay 48 from the
    // total block however tight the row.
    header->addSpacing(header->spacing());
    header->addStretch(0);
    statsRow_ = nullptr;
    const std::vector<HistoryScreenText::Stat> stats = text.stats();
    if (!keysNeverOn && !stats.empty()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("historyStats"));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 4);
        cells->setSpacing(0);
        for (const HistoryScreenText::Stat& stat : stats)
            cells->addWidget(new StatCell(stat), 0, Qt::AlignTop);
        row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        statsRow_ = row;
        header->addWidget(row, 0, Qt::AlignBottom);
    }
    column->addLayout(header);

    chart_ = nullptr;
    keysOffCard_ = nullptr;
    if (keysNeverOn) {
        keysOffCard_ = makeKeysOffCard(env);
        column->addWidget(keysOffCard_);
    } else {
        column->addWidget(chartCard(text, env, chart_));
    }

    // Records: a header, then rows of three equal cards.
    column->addSpacing(int(recordsTop));
    auto* recordsHeader = new ScreenText(env.localizer(UIStrings::History::recordsTitle),
        { StridelogTypography::system(13, QFont::DemiBold) });
    recordsHeader->setObjectName(QStringLiteral("historyRecordsTitle"));
    Accessibility::setRole(recordsHeader, QAccessible::Heading);
    column->addWidget(recordsHeader);
    column->addSpacing(10);
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("historyRecords"));
    auto* cards = new RecordGrid(recordsPerRow, recordSpacing, grid);
    for (const HistoryRecordCell& cell : text.visibleRecordCells())
        cards->addWidget(new RecordCard(text.recordTexts(cell)));
    QSizePolicy gridPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    gridPolicy.setHeightForWidth(true);
    grid->setSizePolicy(gridPolicy);
    recordsGrid_ = grid;
    column->addWidget(grid);
    return body;
}

} // namespace stridelog
