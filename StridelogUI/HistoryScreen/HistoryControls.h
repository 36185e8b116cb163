#pragma once
// The History header's controls: the period tab bar (day, week, month,
// year), the metric pill menu (keys only with a keyboard provider) and the
// paging group (previous, current, next). They read the model on screen and
// write only the window's history fields, only on a real change, and
// nothing at all without a window state. The choices that decide what each
// control does are pure functions beside the views. Main thread.
#include "StridelogFeatures/History/HistoryScreenModel.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QWidget>

#include <vector>

namespace stridelog {

class KeyboardUIProvider;
class MainWindowState;

namespace HistoryControls {

// The period shown as chosen: the window state's, else the model's.
HistoryPeriod selectedPeriod(const HistoryScreenModel& model, const MainWindowState* state);
HistoryMetric selectedMetric(const HistoryScreenModel& model, const MainWindowState* state);
// What a pick writes (nothing for the shown value or without a state).
void choosePeriod(MainWindowState* state, HistoryPeriod period);
void chooseMetric(MainWindowState* state, HistoryMetric metric);
// Paging: to the model's neighbouring periods, and back to today's.
void showPrevious(const HistoryScreenModel& model, MainWindowState* state);
void showNext(const HistoryScreenModel& model, MainWindowState* state);
void showCurrent(MainWindowState* state);

struct NavigationTexts {
    QString previous;
    QString next;
    QString current;
};
// By the period of the model on screen.
NavigationTexts navigationTexts(HistoryPeriod period, const Localizer& localizer);
QString periodTitle(HistoryPeriod period, const Localizer& localizer);

// The views for the header, with the window's localizer and keyboard
// provider: the period picker and the metric menu go first, the paging
// group at the trailing end.
QWidget* periodPicker(const HistoryScreenModel& model, MainWindowState* state, const Localizer& localizer);
QWidget* metricMenu(const HistoryScreenModel& model, MainWindowState* state, const Localizer& localizer,
    const KeyboardUIProvider* keyboard);
QWidget* navigation(const HistoryScreenModel& model, MainWindowState* state, const Localizer& localizer);

} // namespace HistoryControls

} // namespace stridelog
