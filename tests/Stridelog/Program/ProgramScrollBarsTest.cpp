// The real `stridelog` on a desktop whose widget style draws every scroll bar
// in full, arrows and all, in a column of its own (Qt's Windows style here,
// as Breeze and most desktop styles do): the main window's pages still show
// their scroll bar only while the user scrolls. At rest the strip at the
// page's right edge shows the page's background; a turn of the wheel shows
// the bar there, and it goes again. Today and Settings, as the program builds
// them.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test::scrollbarsprogram {
namespace {

constexpr int kPatienceMs = 60000;

// Where a page's vertical scroll bar sits: the right edge of the window,
// below the page's header and above its last rows.
QRect barStrip(const QRect& window)
{
    return QRect(window.right() - 15, window.top() + 120, 16, window.height() - 160);
}

// Dark pixels: a drawn bar's frame, groove edge or arrows. The page's
// background, its dots included, is far lighter.
int darkPixels(const ScreenImage& image)
{
    int count = 0;
    for (const uint32_t pixel : image.pixels) {
        const int r = int(pixel >> 16 & 0xff);
        const int g = int(pixel >> 8 & 0xff);
        const int b = int(pixel & 0xff);
        if (std::max({ r, g, b }) < 0xa0)
            ++count;
    }
    return count;
}

// The strip once the whole window has stopped changing: unchanged for
// longer than a bar that has just shown stays before it fades (under half a
// second), so that what is read is the page at rest, not a bar about to go
// nor a page still being drawn.
ScreenImage settledStrip(ProgramRun& run, ScreenWindows& screen, const QRect& window, const QRect& strip)
{
    constexpr qint64 kUnchangedMs = 2000;
    ScreenImage last;
    QElapsedTimer unchanged;
    run.waitUntil([&] {
        ScreenImage now = screen.grab(window);
        if (last.isEmpty() || now.pixels != last.pixels) {
            last = std::move(now);
            unchanged.start();
            return false;
        }
        return unchanged.elapsed() >= kUnchangedMs;
    }, kPatienceMs);
    return screen.grab(strip);
}

// The sidebar's last row, Settings: highlighted once the Settings page is
// the one drawn, in the same frame as the page.
QRect settingsRow(const QRect& window)
{
    return QRect(window.left() + 20, window.bottom() - 52, 190, 40);
}

void expectTransientBar(ProgramRun& run, ScreenWindows& screen, XTestPointer& pointer, const QRect& window,
    const char* page)
{
    SCOPED_TRACE(page);
    const QRect strip = barStrip(window);
    // At rest: nothing drawn in the bar's place, no column beside the page.
    const ScreenImage atRest = settledStrip(run, screen, window, strip);
    ASSERT_FALSE(atRest.isEmpty());
    EXPECT_EQ(darkPixels(atRest), 0) << "a scroll bar is drawn at rest on " << page;

    // The wheel over the page: the bar shows while it scrolls...
    pointer.moveTo(window.center().x(), window.center().y());
    bool shown = false;
    run.waitUntil([&] {
        pointer.click(5);
        return run.waitUntil([&] {
            shown = screen.grab(strip).pixels != atRest.pixels;
            return shown;
        }, 1000);
    }, kPatienceMs);
    EXPECT_TRUE(shown) << "the scroll bar does not show while " << page << " scrolls";
    // ...and goes again once the scrolling ends: waited for, since a loaded
    // machine may hold a frame of the fade for longer than any settling time.
    ScreenImage after;
    run.waitUntil([&] {
        after = screen.grab(strip);
        return after.pixels == atRest.pixels;
    }, kPatienceMs);
    EXPECT_EQ(darkPixels(after), 0) << "the scroll bar stays drawn after scrolling " << page;
    EXPECT_TRUE(after.pixels == atRest.pixels) << "the strip does not come back to the page's background on " << page;
}

TEST(ProgramScrollBarsTest, TodayAndSettingsShowTheirScrollBarOnlyWhileScrollingUnderADesktopStyleThatDrawsItInFull)
{
    ProgramHome home;
    home.finishOnboarding();
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("windows"));
    ScreenWindows screen;
    XTestPointer pointer;
    XTestKeyboard keyboard;

    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=today") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"), kPatienceMs)) << run.log().toStdString();
    QRect window;
    ASSERT_TRUE(run.waitUntil([&] {
        const std::vector<QRect> windows = screen.mappedWindowsOf(run.processId());
        for (const QRect& frame : windows)
            if (frame.width() >= 800 && frame.height() >= 500)
                window = frame;
        return !window.isEmpty();
    }, kPatienceMs)) << run.log().toStdString();
    // The page is longer than the window at its first size: there is
    // something to scroll.
    expectTransientBar(run, screen, pointer, window, "Today");

    // File › Settings… by its shortcut, in the same window; its page is
    // waited for however long a loaded machine takes to draw it.
    const ScreenImage todaysRow = screen.grab(settingsRow(window));
    ASSERT_TRUE(focusTopLevelAt(window.center()));
    keyboard.press("comma", { QStringLiteral("Control_L") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("route openSettings"), kPatienceMs)) << run.log().toStdString();
    ASSERT_TRUE(run.waitUntil([&] { return screen.grab(settingsRow(window)).pixels != todaysRow.pixels; }, kPatienceMs))
        << "the Settings page is never drawn";
    expectTransientBar(run, screen, pointer, window, "Settings");

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(kPatienceMs), 0);
}

} // namespace
} // namespace stridelog::test::scrollbarsprogram
