#pragma once
// Takes away text focus that the window hands to a text field by itself when
// it comes on screen, becomes active again or switches page: for 3 s after
// each of those moments (the guard is "armed"), a text field that holds the
// focus loses it again, unless the user gave it by clicking into it or with
// Tab, or an assistive technology is running. Checks run at the arming, on
// every focus change in the window and 0.05, 0.2, 0.6, 1.5 and 3 s after
// arming; an earlier arming's checks keep running.
//
// Text focus: the focused widget takes text input (input-method enabled). Its
// cause is worked out at each check from the application's latest input
// event (the toolkit keeps no "current event"): a mouse button inside the
// focused field is a click into it; a Tab or Backtab press is Tab; any other
// key press, a mouse button elsewhere or a drag is another input of the
// user's; no input yet, input to another window, or another kind of event
// (a wheel, an unpaired key release) is no cause, as for focus the window
// placed itself. A key's release keeps its press as the latest input; a move
// with no button held is not an input here.
//
// Attached to one window at a time; main thread only.
#include "StridelogFeatures/Texts/NumberText.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class QWindow;

namespace stridelog {

class ShellClock;
class ShellTimer;

class TextFocusGuard : public QObject {
    Q_OBJECT
public:
    inline static constexpr double settleDelays[]
        = { 0.05, 0.15, 0.4, 0.9, 1.5 }; // seconds, one after the other

    explicit TextFocusGuard(std::shared_ptr<ShellClock> clock, QObject* parent = nullptr);
    ~TextFocusGuard() override;

    // Watches `window` (none: stops) and arms for its appearing.
    void attach(QWidget* window);
    // The page the window shows: a new page clears text focus at once and arms.
    void setPage(const QString& page);
    const QString& page() const { return m_page; }

    // Whether an assistive technology runs; QAccessible's state by default.
    void setAssistiveTechnologyProbe(std::function<bool()> probe) { m_assistive = std::move(probe); }

    // The moment the guard was last armed (on its clock), if ever.
    std::optional<double> armedAt() const { return m_armedAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();
    void check();
    bool isSeen() const;
    QWidget* textFocus() const;

    std::shared_ptr<ShellClock> m_clock;
    QPointer<QWidget> m_window;
    QString m_page;
    std::optional<double> m_armedAt;
    // The latest input event the application delivered.
    struct CurrentEvent {
        enum class Kind { none, mouse, keyDown, other };
        Kind kind = Kind::none;
        bool inWindow = false; // delivered to the guarded window
        QPointF globalPosition;
        int key = 0;
    };
    void noteInput(QObject* watched, QEvent* event);
    TextFocusPolicy::Cause causeNow(QWidget* focused) const;
    CurrentEvent m_current;
    std::function<bool()> m_assistive;
    std::vector<std::unique_ptr<ShellTimer>> m_settles;
    QMetaObject::Connection m_focusConnection;
};

} // namespace stridelog
