#pragma once
// The main window's Lifetime page over one LifetimeModel and its month bars:
// the lifetime distance as an odometer with a sentence in trips, the card of
// the trip under way (its places, a ruler, the distance to go and, when the
// next trip continues the route, a line naming it), the fact tiles (clicks,
// scroll, keys with a keyboard provider, days tracked) and the distance by
// month. A new model updates the widgets in place. Main thread; the rules
// are pure functions below.
#include "StridelogFeatures/Screens/LifetimeModel.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/MainWindow/LifetimeMonths.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <optional>

namespace stridelog {

class ChartCard;
class ComparisonLine;
class StageBarChart;
class StageOdometer;
class StatCard;
class WindowColumns;

// A trip's places: the departure and, for a name of exactly two places
// around "→", the arrival.
struct TripRoute {
    QString departure;
    std::optional<QString> arrival;
    bool operator==(const TripRoute&) const = default;

    static TripRoute of(const QString& name);
};

// The trip under way: places, ruler, distance to go, the follow-on line.
class TripCard final : public EnvironmentWidget {
public:
    struct Values {
        TripRoute route;
        QString zeroText;
        QString endText;
        QString remaining;
        std::optional<QString> next;
        double fraction = 0;
        QString a11yLabel;
        bool operator==(const Values&) const = default;
    };

    explicit TripCard(Values values, QWidget* parent = nullptr);
    void setValues(Values values);
    const Values& values() const { return values_; }

    // The texts at the ruler's ends ("0 mi" and the trip's length): 11 points
    // with monospaced digits, so a changing figure does not shift them. Their
    // width as drawn, every digit on one advance.
    static QFont rulerTextFont();
    static double rulerTextWidth(const QString& text);

    // The ruler's colours: the dashed line and the end dot's border.
    static QColor tickColor(const StridelogTheme& theme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(200, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Values values_;
};

class LifetimeScreen : public EnvironmentWidget {
public:
    LifetimeScreen(LifetimeModel model, LifetimeMonths months, QWidget* parent = nullptr);

    void setModel(const LifetimeModel& model, const LifetimeMonths& months);

    // --- The rules, pure.
    static QString heroLabel(const LifetimeModel& model, const Localizer& localizer);
    // "Then <following trip>, <its length>" when the trip after the current
    // one in the list sets off where the current one arrives (compared
    // without regard to case and accents); none otherwise.
    static std::optional<QString> followOnLine(const LifetimeModel& model, const Localizer& localizer,
        const Locale& locale);
    // The same over a given list of trips.
    static std::optional<QString> followOnLine(const Landmark& current, const std::vector<Landmark>& trips,
        Units units, const QString& unit, const Localizer& localizer, const Locale& locale);
    // Kilometres or miles per bar, however short the months; the axis reads
    // in the ruler's unit.
    static std::vector<double> monthValues(const LifetimeMonths& months, Units units);
    static QString monthAxisText(double value, const QString& unit, const Locale& locale, int stepFractionDigits = 0);
    static QString scrollValue(const LifetimeModel& model);

    TripCard* tripCard() const { return tripCard_; }
    QWidget* tilesRow() const { return tilesRow_; }
    StatCard* keysTile() const { return keysTile_; }
    ChartCard* monthsCard() const { return monthsCard_; }
    StageBarChart* monthsChart() const { return monthsChart_; }
    StageOdometer* odometer() const { return odometer_; }

protected:
    void environmentChanged() override;

private:
    void apply();

    LifetimeModel model_;
    LifetimeMonths months_;
    StageOdometer* odometer_ = nullptr;
    ComparisonLine* comparison_ = nullptr;
    TripCard* tripCard_ = nullptr;
    QWidget* tilesRow_ = nullptr;
    StatCard* clicksTile_ = nullptr;
    StatCard* scrollTile_ = nullptr;
    QPointer<StatCard> keysTile_;
    StatCard* daysTile_ = nullptr;
    ChartCard* monthsCard_ = nullptr;
    StageBarChart* monthsChart_ = nullptr;
    QWidget* monthsGap_ = nullptr;
};

} // namespace stridelog
