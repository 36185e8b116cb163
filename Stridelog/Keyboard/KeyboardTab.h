#pragma once
// The main window's Keyboard page: today's key presses with the typed-pages
// estimate and the counting switch, the keys-by-hour chart and the privacy
// card while counting (with the secure-input notice when it applies); the
// revoked notice above the dimmed figures (the switch there reads on, as the
// settings pane's does, so flipping it turns counting off); a centred panel that explains the
// off, waiting and refused states and leads on. It never changes the
// permission state itself: the switch sends events through the environment's
// KeyboardActions, the panels route to the Keyboard settings pane.
//
// After counting was turned off from the switch, the keep-or-delete question
// goes through the alert presenter; a deletion that fails says so in a
// second alert and the counts stay shown. Main thread.
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "StridelogFeatures/Screens/KeyboardTabModel.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace stridelog {

class StageBarChart;
class StageSwitch;

// A compact card with a symbol, title, message and an optional button (shown
// only with both a title and an action).
class KeyboardNotice final : public KeyboardView {
public:
    KeyboardNotice(QString symbol, std::optional<ThemeToken> tint, QString title, QString message,
        std::optional<QString> button, std::function<void()> action, QWidget* parent = nullptr);

    bool hasButton() const { return button_ && action_; }

protected:
    void build(QVBoxLayout* layout) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* overlay_ = nullptr;
    QString symbol_;
    std::optional<ThemeToken> tint_;
    QString title_;
    QString message_;
    std::optional<QString> button_;
    std::function<void()> action_;
};

class KeyboardTab final : public KeyboardView {
public:
    enum class Layout { counting, revoked, offPanel, requestingPanel, deniedPanel };

    KeyboardTab(KeyboardTabModel model, KeyboardAlertPresenter alerts, QWidget* parent = nullptr);

    static Layout layoutFor(KeyboardViewState state);
    Layout pageLayout() const { return layoutFor(model_.state); }
    const KeyboardTabModel& model() const { return model_; }

    // The day the chart's texts name: the last of the seven days, or today
    // in `calendar` when the model has none.
    static DayKey chartDay(const KeyboardTabModel& model, const Calendar& calendar);
    static std::vector<double> hourlyValues(const KeyboardTabModel& model);
    static QString chartSummary(const KeyboardTabModel& model, const Localizer& localizer, const Calendar& calendar,
        const Locale& locale);
    static std::optional<QString> busiestAside(const KeyboardTabModel& model, const Localizer& localizer,
        const Calendar& calendar, const Locale& locale);

    // The switch (counting and revoked layouts), the chart, the notice.
    StageSwitch* countingSwitch() const { return switch_; }
    StageBarChart* chart() const { return chart_; }
    KeyboardNotice* notice() const { return notice_; }

    // What the switch does, awaited (the switch starts it and moves on).
    QCoro::Task<void> setCounting(bool on);
    void openSystemSettings();
    void openKeyboardSettings();

    // The six "keyboard/tab-…" scenes.
    static std::vector<RenderScene> renderScenes(const UIFixtures& fixtures);

protected:
    void build(QVBoxLayout* layout) override;

private:
    QWidget* figureRow();
    QWidget* hourlyChart();
    QWidget* privacyCard();
    QWidget* statePanel(std::optional<ThemeToken> tint, const QString& title, const QString& body, QWidget* actions);
    QCoro::Task<void> askKeepOrDelete();

    KeyboardTabModel model_;
    KeyboardAlertPresenter alerts_;
    StageSwitch* switch_ = nullptr;
    StageBarChart* chart_ = nullptr;
    KeyboardNotice* notice_ = nullptr;
};

} // namespace stridelog
