#pragma once
// Which window the guide stands beside. There is no system settings window
// to follow on this desktop: the guide stands beside the application's own
// window that asked for the permission, chosen among its top-level windows:
// shown and not minimised, at least 200 × 150 points and not see-through;
// of those the largest, and of equally large ones the frontmost.
// Coordinates are Qt's: origin at the top-left, y pointing down. Main thread.
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace stridelog {

struct GuideWindow {
    // The window's id for as long as it lives (its native window id).
    std::uint64_t number = 0;
    QRectF frame;

    bool operator==(const GuideWindow&) const = default;
};

namespace GuideWindowFinder {

// One top-level window as the finder weighs it.
struct Entry {
    std::uint64_t number = 0;
    QRectF frame;
    bool shown = true;
    bool minimized = false;
    double opacity = 1;
};

// The chosen window among `frontToBack`, or none.
std::optional<GuideWindow> choose(const std::vector<Entry>& frontToBack);

// The application's ordinary top-level windows, the active one first, then
// in the application's order; `panel` (the guide's own) is left out, as are
// tool windows, popups and dialogs-to-be (anything that is no plain window).
std::vector<Entry> applicationWindows(const QWidget* panel);

// Whether the window with `number` is still open: it exists, and is shown
// or minimised (a closed window is hidden or gone).
bool isOpen(std::uint64_t number);

} // namespace GuideWindowFinder

} // namespace stridelog
