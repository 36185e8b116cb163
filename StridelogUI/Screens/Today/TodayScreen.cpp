/*
 * Shows one day's TodayModel: pointer distance, displays, landmark ruler, hourly chart and the
 * clicks, scroll and keys tiles. The constructor builds the fixed widgets empty and apply() fills
 * them; setModel() and environmentChanged() lead there too. Three parts are made and removed as
 * needed, each by its own apply function: the input notice, the displays card and the keys box.
 * The static functions turn the model into texts and chart values without touching the view. The
 * keys box comes from the environment's keyboard provider and is asked for again only when
 * keysView() differs or apply() is forced.
 */
#include "StridelogUI/Screens/Today/TodayScreen.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/NumberFormat.h"
#include "StridelogFeatures/Settings/DisplaysPaneModel.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Banners/UnreadableInput.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/DataStage/LandmarkRuler.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/InputAccessStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/WindowParts/WindowColumns.h"
#include "StridelogUI/WindowParts/WindowParts.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace stridelog {

using namespace UIStrings;

namespace {

// One display's name, distance and share bar.
class DisplayRow final : public EnvironmentWidget {
public:
    // The row paints everything itself and has no child widgets; its accessible name is given only
    // by set(), so a new row needs that call before it says anything.
    DisplayRow(DisplayShare share, QString name)
        : share_(std::move(share))
        , name_(std::move(name))
    {
        setObjectName(QStringLiteral("displayRow"));
        Accessibility::setRole(this, QAccessible::StaticText);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Only a repaint is asked for: the size hint does not depend on the content, so the layout has
    // nothing to work out again.
    void set(DisplayShare share, QString name, const QString& a11y)
    {
        share_ = std::move(share);
        name_ = std::move(name);
        setAccessibleName(a11y);
        update();
    }
    // 11 of space above the 26 high badge, 37 in all. The 248 is the card's 280 less its side
    // margins of 16.
    QSize sizeHint() const override { return QSize(248, 11 + 26); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        const QColor primary = theme.ink(InkLevel::label);
        const QRectF badge(0, 11, 26, 26);
        QColor fill = primary;
        fill.setAlphaF(theme.isDark() ? 0.06f : 0.05f);
        QPainterPath path;
        path.addPath(orv::ORVDrawing::continuousRoundedRect(badge, 7));
        painter.fillPath(path, fill);
        // An inset of 6.5 on each side leaves a 13 by 13 square for the symbol in the middle of
        // the badge.
        Symbols::paint(painter, badge.adjusted(6.5, 6.5, -6.5, -6.5), TodayScreen::displaySymbol(share_),
            theme.ink(InkLevel::label2));
        // The badge's 26 and a gap of 10. A row narrower than that gives a text width of 0 rather
        // than a negative one.
        const double left = 36;
        const double textWidth = std::max(0.0, width() - left);
        const QFont font = StridelogTypography::system(12);
        const QFont strong = StridelogTypography::system(12, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const double distanceWidth = StridelogTypography::figureWidth(share_.distance, strong);
        // Centres the text line, the gap of 6 and the bar of 3 as one block on the badge. With a
        // text height of 15 the block is 24, so it starts (26 - 24) / 2 = 1 below the badge's top
        // at 11, and the bar ends at 12 + 15 + 6 + 3 = 36, 1 above the badge's bottom at 37.
        const double baseline = 11 + (26 - (metrics.height() + 6 + 3)) / 2 + metrics.ascent();
        painter.setFont(font);
        painter.setPen(primary);
        // The name gives way to the distance, which never truncates.
        painter.drawText(QPointF(left, baseline),
            metrics.elidedText(name_, Qt::ElideRight, std::max(0.0, textWidth - distanceWidth - 8)));
        // Right-aligned by the measured width. The measure uses the same heavier font as the
        // drawing; the regular one would let the figure run past the edge.
        StridelogTypography::drawFigure(painter, QPointF(width() - distanceWidth, baseline), share_.distance, strong);
        const QRectF bar(left, baseline + metrics.descent() + 6, textWidth, 3);
        painter.fillPath([&] {
            QPainterPath p;
            p.addPath(orv::ORVDrawing::continuousRoundedRect(bar, 1.5));
            return p;
        }(), theme.palette().track);
        // clamp() would let a NaN through, so anything not finite becomes 0 first. Finite values
        // are held to the track: 1.2 fills it, -0.1 leaves it empty.
        const double fraction = std::isfinite(share_.fraction) ? std::clamp(share_.fraction, 0.0, 1.0) : 0.0;
        if (fraction > 0) {
            QPainterPath p;
            p.addPath(orv::ORVDrawing::continuousRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * fraction, 3), 1.5));
            painter.fillPath(p, theme.pointer());
        }
    }

private:
    DisplayShare share_;
    QString name_;
};

// The card of per-display rows, 280 wide.
class DisplaysCard final : public StageCard {
public:
    // The card has a fixed width and takes its height from its rows. The rows are its child
    // widgets; rows_ only points at them, in the order of the shares.
    DisplaysCard()
        : StageCard(nullptr, 12, 1)
    {
        setObjectName(QStringLiteral("displaysCard"));
        Accessibility::setRole(this, QAccessible::Grouping);
        QBoxLayout* layout = contentLayout();
        layout->setContentsMargins(16, 14, 16, 12);
        layout->setSpacing(0);
        header_ = new DataCardHeader(QString(), std::nullopt);
        layout->addWidget(header_);
        setFixedWidth(280);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // After the two loops there are as many rows as shares, and row i shows share i. Going from
    // three displays to two deletes the last row and refills the first two, so a row is tied to a
    // position, not to a display.
    void set(const std::vector<DisplayShare>& shares, const ViewEnvironment& env)
    {
        const Localizer& localizer = env.localizer;
        setAccessibleName(localizer(Today::displayA11y));
        header_->setTexts(localizer(Today::displaysTitle),
            localizer(Today::displaysConnected, {}, int64_t(shares.size())));
        // Rows are kept and refilled; only a change in the number of
        // displays adds or removes one.
        while (rows_.size() > shares.size()) {
            // Deleting the widget also takes it out of the layout; the pointer has to leave rows_
            // with it, before the refill below runs over the list.
            delete rows_.back();
            rows_.pop_back();
        }
        while (rows_.size() < shares.size()) {
            auto* row = new DisplayRow(DisplayShare(), QString());
            contentLayout()->addWidget(row);
            // A row added to a card already on screen stays hidden, and a layout leaves hidden
            // widgets out; without this adjustSize() would not count it.
            row->show();
            rows_.push_back(row);
        }
        for (size_t i = 0; i < shares.size(); ++i) {
            const QString name = TodayScreen::displayName(shares[i], localizer);
            rows_[i]->set(shares[i], name, localizer(Today::displayRowA11y, { name, shares[i].spokenDistance }));
        }
        adjustSize();
    }

private:
    DataCardHeader* header_;
    std::vector<DisplayRow*> rows_;
};

// What the keys box may show of a model: its keyboard state and key counts.
auto keysView(const TodayModel& model)
{
    // The counts stay optional, so an hour without a count and an hour with zero presses compare
    // as different.
    std::vector<std::optional<int64_t>> hours;
    hours.reserve(model.hourly.size());
    for (const HourBar& bar : model.hourly)
        hours.push_back(bar.totals.keyPresses);
    // applyKeysBox() compares two of these to decide whether the provider's box is still good. A
    // value of the model that the box shows has to be listed here, or a change in it alone would
    // leave the old box standing.
    return std::make_tuple(model.day, model.keyboard, model.keyPresses, model.keyPressesText, model.typedPages,
        model.busiestKeyHour, model.busiestKeyHourText, model.totals.keyPresses, model.units, std::move(hours));
}

} // namespace

// --- Rules

QString TodayScreen::heroLabel(const TodayModel& model, bool isToday, const Localizer& localizer)
{
    // The comparison is put together first and passed on as one phrase. A day other than today
    // also gets its title, since the label is heard without the page's heading.
    if (model.comparisonParts) {
        const QString comparison = localizer(Common::comparisonSpoken,
            { model.comparisonParts->multiple, model.comparisonParts->landmark });
        if (isToday)
            return localizer(Today::heroA11y, { model.spokenDistance, comparison });
        return localizer(Today::heroA11yDay, { model.dayTitle, model.spokenDistance, comparison });
    }
    // Without a comparison the screen says "Not moved yet" under the figure
    // (a few centimetres round to no comparison): so does the label, never
    // the figure alone.
    if (isToday)
        return localizer(Today::heroA11yEmpty);
    return localizer(Today::heroA11yDayDistance, { model.dayTitle, model.spokenDistance });
}

// Needs the hour and its distance both, and a day that is not empty; apply() builds the spoken
// form of the aside only if this one exists.
std::optional<QString> TodayScreen::busiestAside(const TodayModel& model, const Localizer& localizer)
{
    if (model.isEmpty || !model.mostActiveHour || !model.mostActiveDistance)
        return std::nullopt;
    return localizer(Charts::asideBusiestHour, { *model.mostActiveHour, *model.mostActiveDistance });
}

// The metres in one unit of the chart. The unit of the day's total decides it, so the bars count
// in what the large figure shows: a day in km turns 2500 m into 2.5, one in mi turns 3218.688 m
// into 2. Any other unit means metres or feet, so 3.048 m in imperial units gives 10.
double TodayScreen::chartDivisor(const TodayModel& model)
{
    const bool large = model.distance.unit == QLatin1String("km") || model.distance.unit == QLatin1String("mi");
    if (model.units == Units::imperial)
        return large ? 1609.344 : 0.3048;
    return large ? 1000 : 1;
}

std::vector<double> TodayScreen::chartValues(const TodayModel& model)
{
    const double divisor = chartDivisor(model);
    std::vector<double> values;
    values.reserve(model.hourly.size());
    for (const HourBar& bar : model.hourly)
        values.push_back(bar.totals.distanceM / divisor);
    return values;
}

// The value arrives already divided by chartDivisor(), so only the unit is added here. Both
// functions must choose the large unit by the same test, or the axis would name another unit than
// the bars use.
QString TodayScreen::axisText(double value, const TodayModel& model, const Locale& locale, int stepFractionDigits)
{
    if (model.distance.unit == QLatin1String("km") || model.distance.unit == QLatin1String("mi")) {
        NumberFormatOptions options;
        options.minimumFractionDigits = 0;
        // At least two decimals are allowed and none is forced: 0.5 stays 0.5. A finer axis step
        // raises the limit, so a step with three decimals keeps its labels distinct.
        options.maximumFractionDigits = std::max(2, stepFractionDigits);
        return NumberFormat::cached(locale, options).format(value) + QChar(0x00A0) + model.distance.unit;
    }
    return chartValueText(value, model.units, locale, stepFractionDigits);
}

QString TodayScreen::chartSummary(const TodayModel& model, const Localizer& localizer)
{
    const QString word = localizer(Common::inputDistance);
    // The hour and its spoken distance are needed together; if either is missing, the sentence for
    // an hourless day is used.
    if (model.mostActiveHour && model.mostActiveSpoken)
        return localizer(Charts::summaryHour,
            { word, model.dayTitle, model.spokenDistance, *model.mostActiveHour, *model.mostActiveSpoken });
    return localizer(Charts::summaryHourEmpty, { word, model.dayTitle });
}

// Hands over plain metres with the length of the small unit, not chartValues(). The axis is named
// in the small unit, so the descriptor stays in metres or feet even on a day whose bars are drawn
// in km or miles. Its labels use a step of 1, the drawn axis 6.
WindowChartDescriptor TodayScreen::chartDescriptor(const TodayModel& model, const Localizer& localizer,
    const Locale& locale)
{
    const QString word = localizer(Common::inputDistance);
    std::vector<double> metres;
    metres.reserve(model.hourly.size());
    for (const HourBar& bar : model.hourly)
        metres.push_back(bar.totals.distanceM);
    return WindowChartDescriptor(localizer(Charts::descriptorTitle, { word, model.dayTitle }),
        chartSummary(model, localizer), localizer(Charts::axisHour),
        localizer(Charts::axisYDistance, { WindowText::smallUnitName(model.units, locale) }),
        hourAxisLabels(int(model.hourly.size()), 1, locale), metres, chartUnitLength(model.units), locale);
}

StageBarChart::Model TodayScreen::hourlyChart(const TodayModel& model, const ViewEnvironment& env)
{
    StageBarChart::Model chart;
    chart.values = chartValues(model);
    chart.labels = hourAxisLabels(int(model.hourly.size()), 6, env.locale);
    chart.tint = env.theme().pointer();
    chart.plotHeight = 150;
    chart.gap = 5;
    // No upper limit for a bar's width: the bars share whatever width the card has.
    chart.maxBar = std::numeric_limits<double>::infinity();
    chart.scale = StageBarChart::Scale::coverTop;
    const Locale locale = env.locale;
    // The model and the locale are copied in because the chart keeps the function longer than this
    // call, and setModel() may replace model_ in the meantime.
    chart.axis = [model, locale](double value, int digits) { return axisText(value, model, locale, digits); };
    chart.summary = chartSummary(model, env.localizer);
    chart.descriptor = chartDescriptor(model, env.localizer, env.locale);
    return chart;
}

QString TodayScreen::displayName(const DisplayShare& share, const Localizer& localizer)
{
    if (share.name)
        return *share.name;
    return localizer(UIStrings::HeatMap::displayA11y);
}

QString TodayScreen::displaySymbol(const DisplayShare& share)
{
    return DisplaysPaneModel::looksBuiltIn(share.name.value_or(QString()), 0) ? QStringLiteral("laptopcomputer")
                                                                              : QStringLiteral("display");
}

QString TodayScreen::clicksSpoken(double value, const Localizer& localizer)
{
    // Turning a NaN or an infinity into an integer is undefined in C++, so those count as 0. The
    // values are whole click counts that went through the chart as doubles.
    const int64_t count = std::isfinite(value) ? int64_t(value) : 0;
    return localizer(Common::clicksSpoken, {}, count);
}

QString TodayScreen::distanceSpoken(double metres, Units units, const Locale& locale)
{
    return WindowText::spokenDistance(
        DistanceFormat::parts(metres, units, DistanceFormat::Precision::fine, locale), locale);
}

// --- The view

namespace {

// The same value function gives the bars and the spoken summary, so the two cannot read different
// fields. The summary needs the whole hours, not just the values, to name the day and the hour.
StageBarChart::Model miniChart(const TodayModel& model, const ViewEnvironment& env, ThemeToken tint,
    const QString& title, const std::function<double(const HourBar&)>& value,
    const std::function<QString(double)>& spoken)
{
    std::vector<double> values;
    values.reserve(model.hourly.size());
    for (const HourBar& bar : model.hourly)
        values.push_back(value(bar));
    return StageBarChart::sparkline(std::move(values), env.theme().color(tint),
        hourlySummary(title, model.hourly, value, model.day, env.calendar, env.locale, env.localizer, spoken));
}

// Added up as integers and converted once. It covers the same three kinds that the clicks tile
// lists one by one below its total.
double clicksOf(const HourBar& bar)
{
    return double(bar.totals.clicks.left + bar.totals.clicks.right + bar.totals.clicks.other);
}

} // namespace

TodayScreen::TodayScreen(TodayModel model, bool isToday, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , isToday_(isToday)
{
    setObjectName(QStringLiteral("todayScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Hero: figure column, and the displays card at the trailing end; above
    // it, today, what this session does not let the application see.
    page->addSpacing(14);
    // An empty layout that keeps the notice's place above the hero row. Without a notice it takes
    // no height, and the page layout never has to be searched for the right index.
    inputNoticeSlot_ = new QVBoxLayout;
    inputNoticeSlot_->setContentsMargins(0, 0, 0, 0);
    page->addLayout(inputNoticeSlot_);
    heroRow_ = new QHBoxLayout;
    heroRow_->setSpacing(28);
    auto* figure = new QVBoxLayout;
    figure->setSpacing(0);
    odometer_ = new StageOdometer(StageOdometer::Figure(), 92, ThemeToken::pointer, QString(), true);
    figure->addWidget(odometer_);
    figure->addSpacing(12);
    comparison_ = new ComparisonLine(QString(), 21);
    Accessibility::setHidden(comparison_);
    figure->addWidget(comparison_);
    // The figure column is item 0 of the row and has to stay there: applyDisplays() appends the
    // space and the card's box behind it and later removes the space by its index.
    heroRow_->addLayout(figure, 1);
    heroRow_->setAlignment(figure, Qt::AlignBottom);
    page->addLayout(heroRow_);

    page->addSpacing(26);
    ruler_ = new LandmarkRuler({});
    page->addWidget(ruler_);
    page->addSpacing(22);

    chart_ = new StageBarChart(StageBarChart::Model {});
    auto* message = new TextBlock(StyledText(), StridelogTypography::system(12), TextBlock::Ink::secondary);
    message->setObjectName(QStringLiteral("emptyDayMessage"));
    emptyMessage_ = message;
    chartCard_ = new ChartCard(QString(), std::nullopt, new ChartWithNote(chart_, message));
    page->addWidget(chartCard_);

    page->addSpacing(14);
    tilesRow_ = new QWidget;
    tilesRow_->setObjectName(QStringLiteral("todayTiles"));
    // Three columns, but only two tiles are added here; applyKeysBox() always sees to the third,
    // which is why the row's layout is fetched again there.
    auto* columns = new WindowColumns({ 1, 1, 1 }, 14, tilesRow_);
    clicksChart_ = new StageBarChart(StageBarChart::Model {});
    scrollChart_ = new StageBarChart(StageBarChart::Model {});
    clicksTile_ = new InputTile(QStringLiteral("cursorarrow.click"), ThemeToken::clicks, QString(), QString(),
        std::nullopt, false, std::nullopt, clicksChart_);
    scrollTile_ = new InputTile(QStringLiteral("arrow.up.and.down"), ThemeToken::scroll, QString(), QString(),
        std::nullopt, false, std::nullopt, scrollChart_);
    columns->addWidget(clicksTile_);
    columns->addWidget(scrollTile_);
    page->addWidget(tilesRow_);
    // Has to come after the last widget is made, since apply() uses them without null tests.
    apply(true);
}

void TodayScreen::setModel(const TodayModel& model, bool isToday)
{
    // The day's role counts too: at midnight the same model stops being today, which changes the
    // hero label and the notice.
    if (model == model_ && isToday == isToday_)
        return;
    model_ = model;
    isToday_ = isToday;
    apply(false);
}

void TodayScreen::environmentChanged()
{
    // A new language, locale or theme: every text and colour afresh.
    apply(true);
    EnvironmentWidget::environmentChanged();
}

// The force flag reaches only the keys box. Everything else is set again on each call, while that
// box is a widget made by the provider, whose texts and colours this screen cannot refresh except
// by asking for a new one.
void TodayScreen::apply(bool force)
{
    const ViewEnvironment& env = environment();
    const Localizer& localizer = env.localizer;
    const TodayModel& model = model_;

    odometer_->setFigure(StageOdometer::figure(model.distance.number, model.distance.unit, OdometerPlacement::today,
        env.locale));
    // The label depends on isToday_ as well as on the model, so it is made here and not taken from
    // the model.
    odometer_->setA11yLabel(heroLabel(model, isToday_, localizer));
    comparison_->setSentence(model.comparison);
    applyDisplays();

    // Before the first landmark there is no previous one, and the ruler starts at the localized
    // start label.
    const std::optional<Landmark> previous = previousLandmark(model.progress.next, env.locale);
    ruler_->setValues({ model.progress.next.name, model.remaining,
        previous ? previous->name : localizer(Today::rulerStart), model.progress.fraction, ThemeToken::pointer,
        localizer(Common::progressA11y, { QString::number(model.progressPercent), model.progress.next.name }) });

    const std::optional<QString> aside = busiestAside(model, localizer);
    // The third text is the spoken form of the aside. It is built from mostActiveSpoken and stays
    // empty if the written aside is absent.
    chartCard_->header()->setTexts(localizer(Today::hourlyTitle), aside,
        aside && model.mostActiveHour && model.mostActiveSpoken
            ? localizer(Charts::asideBusiestHour, { *model.mostActiveHour, *model.mostActiveSpoken })
            : QString());
    chart_->setModel(hourlyChart(model, env));
    // "Counting started" only where something can be counted.
    const bool countsNothing = isToday_ && env.inputReadability.readsNoPointerInput();
    // The member is a plain QWidget pointer; the constructor stored a TextBlock in it, which the
    // cast relies on. The text is set even while the note is hidden, so it is right once the day
    // turns empty.
    static_cast<TextBlock*>(emptyMessage_)->setText(
        StyledText::plain(localizer(countsNothing ? UIStrings::InputAccess::chartEmpty : Today::chartEmpty)));
    applyInputNotice();
    emptyMessage_->setVisible(model.isEmpty);

    const QString clicksTitle = localizer(Common::inputClicks);
    const QString scrollTitle = localizer(Common::inputScroll);
    clicksTile_->setName(clicksTitle);
    clicksTile_->setValue(model.clicksTotal, std::nullopt, false);
    // An empty day shows no breakdown at all instead of three zeros.
    clicksTile_->setMeta(model.isEmpty ? std::nullopt
                                       : std::optional<StyledText>(pairsText({
                                           { localizer(Common::clickLeft), model.clicksLeft },
                                           { localizer(Common::clickRight), model.clicksRight },
                                           { localizer(Common::clickOther), model.clicksOther },
                                       })));
    // clicksSpoken() turns each value back into a whole count before it is worded.
    clicksChart_->setModel(miniChart(model, env, ThemeToken::clicks, clicksTitle, clicksOf,
        [&localizer](double value) { return clicksSpoken(value, localizer); }));

    scrollTile_->setName(scrollTitle);
    scrollTile_->setValue(model.scroll.number, model.scroll.unit, false);
    std::optional<StyledText> scrollMeta;
    if (!model.isEmpty) {
        // An em space sets the pages apart from the sessions that follow on the same line.
        StyledText meta = StyledText::plain(model.scrollPages + QChar(0x2003));
        const QString sessions = localizer(Common::sessions, {}, model.totals.scrollSessions);
        // Finds the number inside the localized phrase so that it alone can be bold, wherever the
        // language puts it. For "12 sessions" with start 0 and length 2 the three parts are an
        // empty text, "12" and " sessions". If the number is not found, the phrase goes in plain.
        const EmphasizedText emphasised
            = emphasisText(NumberText::count(model.totals.scrollSessions, env.locale), sessions);
        if (emphasised.hasEmphasis()) {
            meta.append(sessions.left(emphasised.start));
            meta.append(sessions.mid(emphasised.start, emphasised.length),
                StyledText::Run { 0, 0, QFont::Bold, true });
            meta.append(sessions.mid(emphasised.start + emphasised.length));
        } else {
            meta.append(sessions);
        }
        scrollMeta = meta;
    }
    scrollTile_->setMeta(scrollMeta);
    const Units units = model.units;
    const Locale locale = env.locale;
    // The bars hold metres, not chart units, because distanceSpoken() expects metres and does the
    // conversion to the model's units itself.
    scrollChart_->setModel(miniChart(model, env, ThemeToken::scroll, scrollTitle,
        [](const HourBar& bar) { return bar.totals.scrollM; },
        [units, locale](double value) { return distanceSpoken(value, units, locale); }));
    applyKeysBox(force);
}

void TodayScreen::applyInputNotice()
{
    const ViewEnvironment& env = environment();
    // A past day gets no title and with it no notice: what can be read now says nothing about a
    // day already counted.
    const std::optional<QString> title
        = isToday_ ? UnreadableInput::title(env.inputReadability, env.localizer) : std::nullopt;
    const QStringList lines = UnreadableInput::lines(env.inputReadability, env.localizer);
    // Title and lines joined into one text serve as the key for what is on screen. A new language
    // changes it as surely as a new reason does, so both lead to a new box.
    const QString shown = title ? *title + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) : QString();
    // An equal text is enough to stop only if the box exists or none is wanted; a wanted box that
    // is missing is still built.
    if (shown == inputNoticeText_ && (inputNotice_ || !title))
        return;
    // Remembered before the early return below, so a notice that has gone is not handled again on
    // the next call.
    inputNoticeText_ = shown;
    delete inputNotice_;
    if (!title)
        return;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("unreadableInputNotice"));
    auto* column = new QVBoxLayout(box);
    // The space of 18 belongs to the box, so it disappears together with the notice and leaves no
    // gap above the hero row.
    column->setContentsMargins(0, 0, 0, 18);
    column->addWidget(new SettingsBanner(*title, lines, nullptr));
    inputNotice_ = box;
    inputNoticeSlot_->addWidget(box);
    // Made again on a page already on screen (a new language): shown with it.
    box->show();
}

void TodayScreen::applyDisplays()
{
    const bool shows = model_.displays.size() >= 2;
    // With the card shown, the row holds the figure, the space and the box. Deleting the box takes
    // its item out and the card with it, as its child, which leaves the space at index 1. takeAt()
    // only hands the item over, so it must be deleted too; otherwise each return of the card would
    // add another space.
    if (!shows) {
        if (displaysCard_) {
            // The card's box, which holds the 4 points under it.
            delete displaysCard_->parentWidget();
            // The spacer before it goes too.
            delete heroRow_->takeAt(1);
        }
        return;
    }
    // The box is built only when the card first appears or comes back; while it stands, a new
    // model only refills it.
    if (!displaysCard_) {
        auto* card = new DisplaysCard;
        // 4 points under the card: it ends a little above the comparison line.
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("displaysCardBox"));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 4);
        boxLayout->setSpacing(0);
        boxLayout->addWidget(card);
        // The row's 28 on both sides of the space before the card.
        addFlexibleSpace(heroRow_, 0, 0);
        heroRow_->addWidget(box, 0, Qt::AlignBottom);
        // The page may already be on screen, and a child added then stays hidden until it is
        // shown.
        box->show();
        displaysCard_ = card;
    }
    // Runs for a new card and for a standing one alike, so a fresh card never shows empty rows.
    static_cast<DisplaysCard*>(displaysCard_.data())->set(model_.displays, environment());
}

void TodayScreen::applyKeysBox(bool force)
{
    KeyboardUIProvider* keyboard = environment().keyboardUI.get();
    auto* columns = static_cast<WindowColumns*>(tilesRow_->layout());
    // keysModel_ tells whose box stands in the third column: set, it is the provider's, made from
    // that model; unset, it is the empty column made here. That is why the provider's going away
    // replaces the box once, and later calls leave the empty one alone.
    if (!keyboard) {
        // The third column stays empty rather than widening the others.
        if (!keysBox_ || keysModel_) {
            delete keysBox_;
            keysBox_ = new QWidget;
            keysBox_->setObjectName(QStringLiteral("emptyKeysColumn"));
            columns->addWidget(keysBox_);
            keysBox_->show();
            columns->invalidate();
        }
        // From now on the standing box counts as the empty column. If a provider appears later,
        // the missing model makes the test below fail and a box is asked for.
        keysModel_.reset();
        return;
    }
    // The provider's box is a view of the whole model: asked again only when
    // the model changed in what it may show.
    if (!force && keysModel_ && keysView(*keysModel_) == keysView(model_))
        return;
    // The old box goes before the new one is asked for, so the provider never has two boxes for
    // this page at the same time.
    delete keysBox_;
    std::unique_ptr<QWidget> box = keyboard->todayKeysBox(model_);
    // Remembered even if the provider returns no box, so it is not asked again until the model
    // changes in keysView() or the call is forced.
    keysModel_ = model_;
    if (box) {
        // release() ends the unique_ptr's ownership; if it kept the box, the widget would be
        // destroyed at the end of this function while still in the row.
        keysBox_ = box.release();
        columns->addWidget(keysBox_);
        // Added to a shown row: shown now, not after the next event.
        keysBox_->show();
    }
    // Also needed when no box came back: the old one has gone, and the columns have to be worked
    // out again.
    columns->invalidate();
}

} // namespace stridelog
