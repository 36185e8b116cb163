#pragma once
// What is on the test's X screen, read as a user would see it: the windows a
// process has mapped (wherever a window manager put them) and the pixels
// inside a rectangle of the screen.
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace stridelog::test {

// Pixels of a screen rectangle, 0xRRGGBB, row by row.
struct ScreenImage {
    QRect area;
    std::vector<uint32_t> pixels;

    bool isEmpty() const { return pixels.empty(); }
    // `x` and `y` relative to the area's top left.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(area.width()) + size_t(x)]; }
    // How many pixels of `part` (relative to the area) differ from `colour`
    // by more than `distance` in some channel.
    int countDiffering(const QRect& part, uint32_t colour, int distance = 96) const;
    // The smallest rectangle (relative to the area) holding every pixel that
    // differs from `colour` that much; empty when none does.
    QRect boundsDiffering(uint32_t colour, int distance = 96) const;
};

// What a dock or task bar reads to group a window with its desktop entry.
struct WindowIdentity {
    QString instance; // WM_CLASS
    QString windowClass;
    std::vector<int> iconSides; // the square sizes in _NET_WM_ICON
};

class ScreenWindows {
public:
    ScreenWindows();
    ~ScreenWindows();
    ScreenWindows(const ScreenWindows&) = delete;
    ScreenWindows& operator=(const ScreenWindows&) = delete;

    // The viewable windows whose _NET_WM_PID is `pid`, in screen coordinates,
    // leaving out any smaller than 8 x 8 (Qt's helper windows).
    std::vector<QRect> mappedWindowsOf(int64_t pid);
    // Asks the window manager to minimise the largest of those windows, as
    // its title bar's button does; false when `pid` shows none.
    bool minimize(int64_t pid);
    // The class and icon sizes of the same windows.
    std::vector<WindowIdentity> identitiesOf(int64_t pid);
    // Where the keyboard focus is: the focused window in screen coordinates;
    // empty when no window has it (none, the root, or following the pointer).
    QRect focusedWindow();
    // Some client holds the keyboard, as an open menu does: the keys go to
    // it, whatever window is under the pointer or has the focus.
    bool keyboardHeld();
    // The screen's pixels in `area` (clipped to the screen).
    ScreenImage grab(const QRect& area);
    // The titles of every window on the screen, as a taskbar reads them
    // (_NET_WM_NAME in UTF-8, else WM_NAME).
    QStringList titles();
    // The title of the window that the first window titled `title` (or
    // with a title that begins so) is transient for, as the window manager
    // reads WM_TRANSIENT_FOR; "#" and its id when that one has no title (as
    // Qt's hidden leader window); empty when it is transient for none.
    QString transientForOf(const QString& title);
    // A window manager runs and has announced itself on the root window;
    // the announcement left behind by one that ended does not count.
    bool hasWindowManager();
    QRect screen();

private:
    void* m_display;
};

} // namespace stridelog::test
