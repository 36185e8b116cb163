/*
 * Shows one scroll model in a widget tree that the constructor builds empty and apply() fills.
 * setModel() and environmentChanged() both end in apply(), which writes every text, colour and
 * chart again from model_ and the current environment, so no widget keeps a value of its own to go
 * stale. The longest session's card is the one widget that comes and goes. Distances stay in
 * metres until the last step: chartValues() converts them for the bars, the formatting helpers for
 * the texts.
 */
#include "StridelogUI/Screens/Scroll/ScrollScreen.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/DateFormat.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/DataStage/LandmarkRuler.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MainWindow/Weekday/WeekdayAbbreviation.h"

#include <QBoxLayout>

#include <cmath>

namespace stridelog {

using namespace UIStrings;

// The pages phrase is made first, with the page count as the localizer's count, and then goes into
// the label as a finished argument.
QString ScrollScreen::heroLabel(const ScrollTabModel& model, const Localizer& localizer)
{
    const QString pages = localizer(Common::pagesSpoken, {}, model.pageCount);
    return localizer(Scroll::heroA11y, { model.spokenDistance, pages });
}

QString ScrollScreen::sentence(const ScrollTabModel& model, const Localizer& localizer)
{
    if (model.comparison.isEmpty())
        return model.pages;
    return localizer(Scroll::comparison, { model.pages, model.comparison });
}

QString ScrollScreen::pagesHelp(const ScrollTabModel& model, const Localizer& localizer)
{
    return localizer(model.units == Units::imperial ? Scroll::pagesHelpImperial : Scroll::pagesHelpMetric);
}

std::vector<double> ScrollScreen::chartValues(const std::vector<double>& metres, Units units)
{
    std::vector<double> values;
    values.reserve(metres.size());
    // The length of one chart unit in metres. 3.048 m becomes 3.048 / 0.3048 = 10 feet; metric
    // values pass unchanged.
    const double length = units == Units::imperial ? 0.3048 : 1;
    for (const double m : metres)
        values.push_back(m / length);
    return values;
}

namespace {

// One value per bar in the model's order, zeros included, so that a value's index matches its hour
// label.
std::vector<double> hourlyMetres(const ScrollTabModel& model)
{
    std::vector<double> metres;
    metres.reserve(model.hourly.size());
    for (const HourBar& bar : model.hourly)
        metres.push_back(bar.totals.scrollM);
    return metres;
}

std::vector<double> weekMetres(const ScrollTabModel& model)
{
    std::vector<double> metres;
    metres.reserve(model.last7Days.size());
    for (const DayBar& bar : model.last7Days)
        metres.push_back(bar.totals.scrollM);
    return metres;
}

// A distance of the summaries as a screen reader says it: as the screen
// writes it, the unit in words.
QString spokenFine(double metres, Units units, const Locale& locale)
{
    return WindowText::spokenDistance(
        DistanceFormat::parts(metres, units, DistanceFormat::Precision::fine, locale), locale);
}

// The seven days' total as `last7DaysTotal` writes it, spoken.
QString spokenWeekTotal(const std::vector<double>& metres, Units units, const Locale& locale)
{
    // Summed in metres and formatted once, so the rounding of single days cannot pile up in the
    // total.
    double total = 0;
    for (const double m : metres)
        total += m;
    return WindowText::spokenDistance(DistanceFormat::totalParts(total, units, locale), locale);
}

} // namespace

QString ScrollScreen::hourlySummary(const ScrollTabModel& model, const Localizer& localizer, const Locale& locale)
{
    const QString input = localizer(Common::inputScroll);
    // All three must be there, although the sentence uses only the hour and mostAt: its distance
    // is spoken from the metres in mostAt, while mostAtDistance is the written form that apply()
    // puts in the card's header.
    if (model.mostAtHour && model.mostAtDistance && model.mostAt)
        return localizer(Charts::summaryHour, { input, model.dayTitle, model.spokenDistance, *model.mostAtHour,
                                                  spokenFine(model.mostAt->value, model.units, locale) });
    return localizer(Charts::summaryHourEmpty, { input, model.dayTitle });
}

// The same hourly values as the drawn chart, but labelled with a step of 1 where the chart's axis
// uses 6. The values are already in metres or feet, so the unit length passed after them is 1; the
// Today page hands over plain metres and passes chartUnitLength() there instead.
WindowChartDescriptor ScrollScreen::hourlyDescriptor(const ScrollTabModel& model, const Localizer& localizer,
    const Locale& locale)
{
    const QString input = localizer(Common::inputScroll);
    return WindowChartDescriptor(localizer(Charts::descriptorTitle, { input, model.dayTitle }),
        hourlySummary(model, localizer, locale), localizer(Charts::axisHour),
        localizer(Charts::axisYScroll, { WindowText::smallUnitName(model.units, locale) }),
        hourAxisLabels(int(model.hourly.size()), 1, locale), chartValues(hourlyMetres(model), model.units), 1, locale);
}

QString ScrollScreen::weekSummary(const ScrollTabModel& model, const Localizer& localizer, const Calendar& calendar,
    const Locale& locale)
{
    const QString input = localizer(Common::inputScroll);
    const std::vector<double> metres = weekMetres(model);
    // Holds an index rather than a value, because the day's title is needed too. With 0, 5, 3, 5
    // it moves from 0 to 1 and stays: the later 5 is not greater.
    std::optional<size_t> busiest;
    for (size_t i = 0; i < metres.size(); ++i) {
        if (!busiest || metres[i] > metres[*busiest])
            busiest = i;
    }
    // No days at all leaves the index unset, which has to be tested before it is used. The negated
    // comparison also sends a NaN to the empty form.
    if (!busiest || !(metres[*busiest] > 0))
        return localizer(Charts::summaryWeek7Empty, { input });
    // back() is the last of the days, the one apply() highlights in the chart. The list cannot be
    // empty here, since an index was found.
    return localizer(Charts::summaryWeek7,
        { input, spokenWeekTotal(metres, model.units, locale), spokenFine(metres.back(), model.units, locale),
            WindowText::dayTitle(model.last7Days[*busiest].day, calendar, locale),
            spokenFine(metres[*busiest], model.units, locale) });
}

QString weekdayAndDayLabel(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // Three steps can fail: the key may be no date, the calendar may give it no start, and the
    // formatter may return nothing. Each ends in an empty string.
    if (!DayKey::isValid(day.string()))
        return QString();
    const std::optional<Instant> start = day.startDate(calendar);
    if (!start)
        return QString();
    // Formatted in the calendar's own time zone, the one the start was taken in; another zone
    // could name the day before or after.
    return formatDateFields(*start, u"EEEd", calendar.timeZone(), locale).value_or(QString());
}

ScrollScreen::ScrollScreen(ScrollTabModel model, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
{
    setObjectName(QStringLiteral("scrollScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    page->addSpacing(14);
    auto* hero = new QHBoxLayout;
    hero->setSpacing(28);
    auto* figure = new QVBoxLayout;
    figure->setSpacing(0);
    odometer_ = new StageOdometer(StageOdometer::Figure(), 92, ThemeToken::scroll, QString(), true);
    figure->addWidget(odometer_);
    figure->addSpacing(12);
    comparison_ = new ComparisonLine(QString(), 21);
    // Hidden from assistive technologies because the odometer's label already speaks the distance
    // and the pages.
    Accessibility::setHidden(comparison_);
    figure->addWidget(comparison_);
    hero->addLayout(figure, 1);
    // The spacing on both sides of the flexible space (a box layout puts
    // none next to a spacer item): the fact cards stay 56 from the figure.
    hero->addSpacing(hero->spacing());
    hero->addStretch(0);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(12);
    sessionsCard_ = new StatCard(StatCard::Style::fact, std::nullopt, std::nullopt, QString(), QString(), false);
    facts->addWidget(sessionsCard_);
    // Kept so that apply() can append the longest session's card behind the sessions card later
    // on.
    facts_ = facts;
    auto* factsColumn = new QVBoxLayout;
    factsColumn->setContentsMargins(0, 0, 0, 6);
    // The stretch above pushes the cards to the bottom of the hero row, 6 above its edge.
    factsColumn->addStretch(1);
    factsColumn->addLayout(facts);
    hero->addLayout(factsColumn);
    // The widgets so far were made without a parent. They get this screen as their parent when the
    // row joins the page layout, which belongs to it.
    page->addLayout(hero);

    page->addSpacing(26);
    ruler_ = new LandmarkRuler({});
    page->addWidget(ruler_);
    page->addSpacing(22);

    hourly_ = new StageBarChart(StageBarChart::Model {});
    auto* note = new TextBlock(StyledText(), StridelogTypography::system(12), TextBlock::Ink::secondary);
    note->setObjectName(QStringLiteral("emptyDayMessage"));
    emptyNote_ = note;
    hourlyCard_ = new ChartCard(QString(), std::nullopt, new ChartWithNote(hourly_, note));
    page->addWidget(hourlyCard_);

    page->addSpacing(14);
    week_ = new StageBarChart(StageBarChart::Model {});
    weekCard_ = new ChartCard(QString(), std::nullopt, week_);
    page->addWidget(weekCard_);
    // Comes last because apply() uses the widgets made above without testing them for null.
    apply();
}

void ScrollScreen::setModel(const ScrollTabModel& model)
{
    // An equal model changes nothing on screen, so the charts are not filled again for it.
    if (model == model_)
        return;
    model_ = model;
    apply();
}

void ScrollScreen::environmentChanged()
{
    apply();
    EnvironmentWidget::environmentChanged();
}

void ScrollScreen::apply()
{
    const ViewEnvironment& env = environment();
    const Localizer& localizer = env.localizer;
    const ScrollTabModel& model = model_;
    const StridelogTheme theme = env.theme();

    odometer_->setFigure(
        StageOdometer::figure(model.distance.number, model.distance.unit, OdometerPlacement::scroll, env.locale));
    odometer_->setA11yLabel(heroLabel(model, localizer));
    comparison_->setSentence(sentence(model, localizer));
    comparison_->setToolTip(pagesHelp(model, localizer));

    sessionsCard_->setLabel(localizer(Scroll::factSessions));
    sessionsCard_->setValue(model.sessionsText, false);
    // The card is there only with a session: hidden, it would still be an
    // element of the page, a label without a value.
    if (!model.longestSession && longestCard_) {
        // Deleting the card also takes it out of its layout. The pointer is a plain one and must
        // be cleared, as it is tested again just below and by longestCard()'s callers.
        delete longestCard_;
        longestCard_ = nullptr;
    } else if (model.longestSession && !longestCard_) {
        longestCard_ = new StatCard(StatCard::Style::fact, std::nullopt, std::nullopt, QString(), QString(), false);
        facts_->addWidget(longestCard_);
    }
    if (longestCard_) {
        longestCard_->setLabel(localizer(Scroll::factLongest));
        // A no-break space, so the number and its unit cannot be parted at a line end.
        longestCard_->setValue(model.longestSession->number + QChar(0x00A0) + model.longestSession->unit, false);
        longestCard_->setSpokenValue(WindowText::spokenDistance(*model.longestSession, env.locale));
    }

    // There is no landmark before the first one; the ruler then begins at the localized start
    // label.
    const std::optional<Landmark> previous = previousLandmark(model.progress.next, env.locale);
    ruler_->setValues({ model.progress.next.name, model.remaining,
        previous ? previous->name : localizer(Today::rulerStart), model.progress.fraction, ThemeToken::scroll,
        localizer(Common::progressA11y, { QString::number(model.progressPercent), model.progress.next.name }) });

    const Units units = model.units;
    const Locale locale = env.locale;
    // Captures copies: the chart keeps this function after apply() has returned, when references
    // to these locals would dangle.
    auto axis = [units, locale](double value, int digits) { return chartValueText(value, units, locale, digits); };

    // The header takes the aside twice, as written and as spoken. The written one needs the ready
    // distance text, the spoken one the metres in mostAt; without them the aside is absent and its
    // spoken form empty.
    const bool busiest = model.mostAtHour && model.mostAtDistance;
    hourlyCard_->header()->setTexts(localizer(Scroll::hourlyTitle),
        busiest ? std::optional<QString>(localizer(Charts::asideBusiestHour, { *model.mostAtHour, *model.mostAtDistance }))
                : std::nullopt,
        busiest && model.mostAt ? localizer(Charts::asideBusiestHour,
                                      { *model.mostAtHour, spokenFine(model.mostAt->value, model.units, locale) })
                                : QString());
    StageBarChart::Model hourly;
    hourly.values = chartValues(hourlyMetres(model), units);
    hourly.labels = hourAxisLabels(int(model.hourly.size()), 6, locale);
    hourly.tint = theme.scroll();
    hourly.plotHeight = 150;
    hourly.gap = 5;
    hourly.scale = StageBarChart::Scale::coverTop;
    hourly.axis = axis;
    hourly.summary = hourlySummary(model, localizer, locale);
    hourly.descriptor = hourlyDescriptor(model, localizer, locale);
    hourly_->setModel(std::move(hourly));
    // The member is declared as a plain QWidget; the cast holds because the constructor stores a
    // TextBlock in it.
    static_cast<TextBlock*>(emptyNote_)->setText(StyledText::plain(localizer(Today::chartEmpty)));
    // The note depends on the busiest hour alone: it shows exactly when the model has no mostAt.
    emptyNote_->setVisible(!model.mostAt.has_value());

    weekCard_->header()->setTexts(localizer(Common::labelLast7Days), model.last7DaysTotal,
        spokenWeekTotal(weekMetres(model), units, locale));
    StageBarChart::Model week;
    week.values = chartValues(weekMetres(model), units);
    for (const DayBar& bar : model.last7Days)
        week.labels.append(weekdayAbbreviation(bar.day, env.calendar, locale));
    // The last day is marked, index 6 of seven. Without days the subtraction would give -1, so the
    // highlight is then left at its default.
    if (!model.last7Days.empty())
        week.highlight = int(model.last7Days.size()) - 1;
    week.tint = theme.scroll();
    week.plotHeight = 90;
    week.gap = 22;
    week.maxBar = 52;
    week.scale = StageBarChart::Scale::headroom;
    week.axis = axis;
    week.summary = weekSummary(model, localizer, env.calendar, locale);
    week_->setModel(std::move(week));
}

} // namespace stridelog
