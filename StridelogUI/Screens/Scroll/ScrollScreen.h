#pragma once
// The main window's Scroll page over one ScrollTabModel: the day's scroll
// as an odometer with its length in pages, the session cards, the ruler
// towards the next landmark, scroll by hour and the last seven days. A new
// model updates the widgets in place. Main thread; the texts and values are
// pure functions below.
#include "StridelogFeatures/Screens/ScrollTabModel.h"
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

class QBoxLayout;

namespace stridelog {

class ChartCard;
class ComparisonLine;
class LandmarkRuler;
class StageOdometer;
class StatCard;

class ScrollScreen : public EnvironmentWidget {
public:
    explicit ScrollScreen(ScrollTabModel model, QWidget* parent = nullptr);

    void setModel(const ScrollTabModel& model);
    const ScrollTabModel& model() const { return model_; }

    // --- The rules, pure.
    static QString heroLabel(const ScrollTabModel& model, const Localizer& localizer);
    static QString pagesHelp(const ScrollTabModel& model, const Localizer& localizer);
    // The line under the figure: the pages and the landmark comparison, the
    // pages alone below what a landmark compares with.
    static QString sentence(const ScrollTabModel& model, const Localizer& localizer);
    // Metres, or feet in imperial units.
    static std::vector<double> chartValues(const std::vector<double>& metres, Units units);
    static QString hourlySummary(const ScrollTabModel& model, const Localizer& localizer, const Locale& locale);
    static WindowChartDescriptor hourlyDescriptor(const ScrollTabModel& model, const Localizer& localizer,
        const Locale& locale);
    // The busiest day is the earliest of equal maxima; the empty form when
    // no day has scroll.
    static QString weekSummary(const ScrollTabModel& model, const Localizer& localizer, const Calendar& calendar,
        const Locale& locale);

    ChartCard* hourlyCard() const { return hourlyCard_; }
    ChartCard* weekCard() const { return weekCard_; }
    // The longest session's card; none without a session.
    StatCard* longestCard() const { return longestCard_; }
    QWidget* emptyNote() const { return emptyNote_; }
    StageOdometer* odometer() const { return odometer_; }
    LandmarkRuler* ruler() const { return ruler_; }

protected:
    void environmentChanged() override;

private:
    void apply();

    ScrollTabModel model_;
    StageOdometer* odometer_ = nullptr;
    ComparisonLine* comparison_ = nullptr;
    StatCard* sessionsCard_ = nullptr;
    StatCard* longestCard_ = nullptr;
    QBoxLayout* facts_ = nullptr;
    LandmarkRuler* ruler_ = nullptr;
    ChartCard* hourlyCard_ = nullptr;
    StageBarChart* hourly_ = nullptr;
    QWidget* emptyNote_ = nullptr;
    ChartCard* weekCard_ = nullptr;
    StageBarChart* week_ = nullptr;
};

// The abbreviated weekday and the day of the month ("Mon 3"), in the locale's
// order; empty for a key that forms no date.
QString weekdayAndDayLabel(const DayKey& day, const Calendar& calendar, const Locale& locale);

} // namespace stridelog
