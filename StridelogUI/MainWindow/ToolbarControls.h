#pragma once
// The top of the main window's data screens: the strip with the screen's
// title and subtitle (52 high, with a centre and a trailing view), the
// previous-day / back-to-today / next-day controls with the rules that say
// which way the user may move, and the share button that opens the share
// sheet on a card. Titles arrive localised and are drawn as plain text.
// The controls hold no state: the day shown lives in the window state.
// Main thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <functional>
#include <optional>

namespace stridelog {

class MainWindowState;
class ToolbarButton;
class ToolbarIconButton;

class WindowToolbarStrip final : public EnvironmentWidget {
public:
    static constexpr double height = 52;
    static constexpr double spacing = 10;
    // The least length of each of the two flexible spaces.
    static constexpr double minimumSpace = 10;
    static constexpr double leadingPadding = 20;
    static constexpr double trailingPadding = 12;

    // `center` and `trailing` may be null (nothing there); the strip owns them.
    WindowToolbarStrip(QString title, std::optional<QString> subtitle, QWidget* center, QWidget* trailing,
        QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const std::optional<QString>& subtitle() const { return subtitle_; }
    // The title block's frame: starts 20 in, vertically centred.
    QRectF titleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::optional<QString> subtitle_;
    QWidget* titleBlock_;
};

// Which way the day-based screens may move, from the shown day.
namespace DayNavigation {
// Back is possible when the day before `shown` exists and is not before the
// first tracked day (reaching it is allowed; no first day: always).
bool canGoBack(const DayKey& shown, const std::optional<DayKey>& trackingSince, const Calendar& calendar);
// Forward only while a day before today is shown.
bool canGoForward(const DayKey& shown, const DayKey& today);
} // namespace DayNavigation

// Three controls returned for the caller's row: previous day, "Today",
// next day. No keyboard shortcuts.
class DayNavigationControls {
public:
    struct Actions {
        bool canGoBack = false;
        bool canGoForward = false;
        std::function<void()> back;
        std::function<void()> forward;
        std::function<void()> backToToday; // may be empty: does nothing
    };

    explicit DayNavigationControls(Actions actions);
    // For the window state: the day shown, its flags, and actions that move
    // the state's day anchor (each recomputes the shown day when it runs).
    DayNavigationControls(MainWindowState& state, DayKey today, std::optional<DayKey> trackingSince, Calendar calendar);

    const Actions& actions() const { return actions_; }
    // New widgets (owned by the caller) in order: previous, today, next.
    std::vector<QWidget*> makeControls(const Localizer& localizer) const;

private:
    Actions actions_;
};

// A share button (square.and.arrow.up) that sends the share-sheet route for
// its card to the environment's router.
QWidget* makeShareToolbarButton(const ShareCardType& card, const Localizer& localizer, QWidget* parent = nullptr);

} // namespace stridelog
