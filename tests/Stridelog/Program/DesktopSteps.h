#pragma once
// Steps the program tests take on the panel desktop as a user takes them:
// where the popover and its controls are, clicks at the middle of a place,
// the tray item's bus name as the panel's watcher knows it, and what in the
// program's log means it broke (a sanitizer's report, a fatal Qt line).
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QDBusConnection;

namespace stridelog::test {

class ProgramRun;
class ScreenWindows;
class XTestPointer;

// The popover's width on the screen.
inline constexpr int kShownPopoverWidth = 340;

// The program's windows as wide as the popover.
std::vector<QRect> shownPopovers(ScreenWindows& screen, const ProgramRun& run);
// The program's windows not in `before` (a menu or a sheet that opened).
std::vector<QRect> newWindowsOf(ScreenWindows& screen, const ProgramRun& run, const std::vector<QRect>& before);

// Moves the pointer to the middle of `area`, lets the program see it there,
// and clicks `button`.
void clickCentre(XTestPointer& pointer, const QRect& area, int button = 1);

// The footer's "Pause" menu button of the popover shown at `frame`: the
// capsule left of the round "More" button at the bottom right.
QPoint popoverPauseButton(const QRect& frame);
// The footer's "Open Stridelog" button of the popover shown at `frame`: the
// wide capsule at its left end.
QPoint popoverOpenButton(const QRect& frame);
// The banner's "Resume" button of a paused popover shown at `frame`.
QPoint popoverResumeButton(const QRect& frame);

// The bus name of the first item the desktop's watcher lists; empty while
// none has registered.
QString registeredTrayService(QDBusConnection& bus);

// The first line of `log` that says the program broke: a sanitizer's report,
// glibc's heap checks, Qt's fatal lines and the xcb backing store's refusal
// of an image no screen can show. Empty when there is none.
QString brokenLine(const QString& log);

} // namespace stridelog::test
