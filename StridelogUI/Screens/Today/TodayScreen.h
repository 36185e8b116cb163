#pragma once
// The main window's Today page over one TodayModel: the day's distance on a
// large odometer with its landmark comparison (and, over two or more
// displays, each display's share), the ruler towards the next landmark, the
// distance by hour, and the clicks, scroll and keys tiles. A new model
// updates the page's widgets in place, so live figures roll rather than the
// page being built again. The keys tile comes from the keyboard provider of
// the environment; without one its column stays empty. Main thread; the
// texts and chart values are pure functions below.
#include "StridelogFeatures/Screens/TodayModel.h"
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPointer>

class QBoxLayout;

#include <optional>

namespace stridelog {

class ChartCard;
class ComparisonLine;
class InputTile;
class LandmarkRuler;
class StageOdometer;

class TodayScreen : public EnvironmentWidget {
public:
    // `isToday`: the page shows the current day (else an earlier day).
    TodayScreen(TodayModel model, bool isToday, QWidget* parent = nullptr);

    void setModel(const TodayModel& model, bool isToday);
    const TodayModel& model() const { return model_; }

    // --- The rules, pure.
    // What the odometer speaks: the comparison when there is one, the
    // distance alone for a day that moved under half a metre, "not moved
    // yet" for today without movement; an earlier day is named by its title.
    static QString heroLabel(const TodayModel& model, bool isToday, const Localizer& localizer);
    static std::optional<QString> busiestAside(const TodayModel& model, const Localizer& localizer);
    // Metres per chart unit: 1000 or 1609.344 when the total is written in
    // km or mi, else 1 or 0.3048.
    static double chartDivisor(const TodayModel& model);
    static std::vector<double> chartValues(const TodayModel& model);
    static QString axisText(double value, const TodayModel& model, const Locale& locale, int stepFractionDigits = 0);
    static QString chartSummary(const TodayModel& model, const Localizer& localizer);
    // Speaks in metres or feet whatever unit the bars use.
    static WindowChartDescriptor chartDescriptor(const TodayModel& model, const Localizer& localizer,
        const Locale& locale);
    static StageBarChart::Model hourlyChart(const TodayModel& model, const ViewEnvironment& environment);
    static QString displayName(const DisplayShare& share, const Localizer& localizer);
    static QString displaySymbol(const DisplayShare& share);
    static QString clicksSpoken(double value, const Localizer& localizer);
    static QString distanceSpoken(double metres, Units units, const Locale& locale);

    ChartCard* chartCard() const { return chartCard_; }
    InputTile* clicksTile() const { return clicksTile_; }
    InputTile* scrollTile() const { return scrollTile_; }
    // The keyboard provider's box; null without a provider.
    QWidget* keysBox() const { return keysModel_ ? keysBox_.data() : nullptr; }
    QWidget* displaysCard() const { return displaysCard_; }
    StageOdometer* odometer() const { return odometer_; }
    LandmarkRuler* ruler() const { return ruler_; }
    QWidget* emptyMessage() const { return emptyMessage_; }
    // What this session does not let the application see; null when it
    // sees everything or the page shows an earlier day.
    QWidget* inputNotice() const { return inputNotice_; }

protected:
    void environmentChanged() override;

private:
    void apply(bool force);
    void applyDisplays();
    void applyKeysBox(bool force);
    void applyInputNotice();

    TodayModel model_;
    bool isToday_;
    StageOdometer* odometer_ = nullptr;
    ComparisonLine* comparison_ = nullptr;
    QBoxLayout* heroRow_ = nullptr;
    QPointer<QWidget> displaysCard_;
    LandmarkRuler* ruler_ = nullptr;
    ChartCard* chartCard_ = nullptr;
    StageBarChart* chart_ = nullptr;
    QWidget* emptyMessage_ = nullptr;
    QBoxLayout* inputNoticeSlot_ = nullptr;
    QPointer<QWidget> inputNotice_;
    QString inputNoticeText_;
    InputTile* clicksTile_ = nullptr;
    InputTile* scrollTile_ = nullptr;
    StageBarChart* clicksChart_ = nullptr;
    StageBarChart* scrollChart_ = nullptr;
    QWidget* tilesRow_ = nullptr;
    QPointer<QWidget> keysBox_;
    std::optional<TodayModel> keysModel_;
};



} // namespace stridelog
