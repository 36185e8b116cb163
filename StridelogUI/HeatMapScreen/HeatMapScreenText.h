#pragma once
// What the Heat Map page says and decides, worked out from its model: the
// names of the displays (a blank name reads "Display", a disconnected one
// adds ", not connected"), the period menu's texts, the hottest area (a peak
// of the smoothed grid, ties to the earliest cell), the share of the screen
// reached, the statistic cards, the map's label, summary and top-three
// list, and the proportions of the map box. What the controls write to the
// window state sits beside them. Pure, main thread.
#include "StridelogFeatures/HeatMap/HeatMapModel.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace stridelog {

class MainWindowState;

class HeatMapScreenText {
public:
    struct Card {
        QString label;
        QString value;
        QString note;
        // The value as a screen reader says it (a distance's unit in
        // words); empty: as shown.
        QString spokenValue = {};
        bool operator==(const Card&) const = default;
    };

    // `coveredSpoken`: the covered distance as a reader says it.
    HeatMapScreenText(const HeatMapScreenModel& model, std::optional<QString> covered, Localizer localizer,
        Locale locale, QString coveredSpoken = {});

    // A display's name, or "Display" when it is blank.
    QString nameOf(const HeatDisplayOption& option) const;
    // The menu title of a display: its name, with ", not connected" when it is not.
    QString optionTitle(const HeatDisplayOption& option) const;
    QString periodTitle(HeatPeriodChoice choice) const;
    // The period menu's title: the shown period, the chosen day's text for a day.
    QString periodMenuTitle() const;
    QString layerName(HeatLayer layer) const;

    // The area of the smoothed grid's peak (ties: the earliest cell), none
    // for a grid without counts.
    static std::optional<HeatArea> hottestArea(const HeatGrid& grid, DockEdge dock);
    // Cells reached, out of 1440.
    static double reach(const HeatGrid& grid);
    std::optional<HeatArea> hottestArea() const;
    std::optional<double> reach() const;
    // Covered, Hottest area, Reached: each present only when it applies.
    std::array<std::optional<Card>, 3> statCards(std::optional<HeatArea> hottest, std::optional<double> reach) const;

    QString displayName() const;
    QString mapLabel() const;
    QString summary() const;
    // What the map says on screen when some of its days' saved heat maps
    // cannot be read (all of them: the map cannot be shown); nothing when
    // every day was read.
    std::optional<QString> damagedNote() const;
    QString areaName(HeatArea area) const;
    QString areaPhrase(HeatArea area) const;
    QString topTitle() const;
    QString topAreaItem(int rank, HeatArea area) const;

    // The display's width over its height: points, else pixels, else 16:9;
    // 1.6 with no display selected.
    static double displayRatio(const std::optional<HeatDisplayOption>& selected);
    // The box the map sits in: the ratio clamped to 1.2 to 2.4, at most
    // maximumBoxWidth wide; and the map inside it at the display's own ratio,
    // centred.
    static constexpr double maximumBoxWidth = 728;
    static QRectF boxRect(double ratio, double availableWidth);
    static QRectF mapRect(double ratio, const QRectF& box);

private:
    QString format(const UIString& text, const QStringList& arguments = {}) const;

    const HeatMapScreenModel& model_;
    std::optional<QString> covered_;
    QString coveredSpoken_;
    Localizer localizer_;
    Locale locale_;
};

namespace HeatMapChoices {
// The display the menu shows as chosen.
DisplayKey selectedDisplay(const HeatMapScreenModel& model, const MainWindowState* state);
HeatLayer selectedLayer(const HeatMapScreenModel& model, const MainWindowState* state);
void chooseDisplay(MainWindowState* state, const DisplayKey& display);
void chooseLayer(MainWindowState* state, HeatLayer layer);
// Today and the rolling periods are stored; Choose Day… only raises the
// window's day chooser.
void choosePeriod(MainWindowState* state, HeatPeriodChoice choice);
} // namespace HeatMapChoices

} // namespace stridelog
