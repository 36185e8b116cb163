// The share flow in the real program, clicked through as a user does under
// Xvfb: the main window's toolbar Share button opens the sheet on the main
// window, Save Image… writes a PNG of the card's size where the save dialog
// is answered, Share… ▸ Copy Image offers the image from the private share
// folder, Escape closes the sheet and a second Share opens a fresh one.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace stridelog::test {
namespace {

constexpr int kSheetWidth = 820;

// The pixel size a PNG file's header states; empty when it is no PNG.
QSize pngSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    auto word = [&](int at) {
        return (uint32_t(uint8_t(head[at])) << 24) | (uint32_t(uint8_t(head[at + 1])) << 16)
            | (uint32_t(uint8_t(head[at + 2])) << 8) | uint32_t(uint8_t(head[at + 3]));
    };
    return QSize(int(word(16)), int(word(20)));
}

// Input as the desktop's own tools send it (XTest underneath).
bool sendXdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

void clickAt(QPoint point)
{
    sendXdotool({ QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()) });
    sendXdotool({ QStringLiteral("click"), QStringLiteral("1") });
}

std::optional<QRect> windowOfWidth(ScreenWindows& screen, const ProgramRun& run, int width)
{
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() == width)
            return frame;
    return std::nullopt;
}

std::string frames(ScreenWindows& screen, const ProgramRun& run)
{
    std::string text = "windows:";
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        text += " " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+"
            + std::to_string(frame.x()) + "+" + std::to_string(frame.y());
    return text + "\n";
}

std::optional<QRect> mainWindow(ScreenWindows& screen, const ProgramRun& run)
{
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() >= 900 && frame.height() >= 600)
            return frame;
    return std::nullopt;
}

// Neither the main window nor the sheet (the save dialog, the share menu).
bool isOtherWindow(const QRect& frame)
{
    return frame.width() != kSheetWidth && !(frame.width() >= 900 && frame.height() >= 600);
}

std::optional<QRect> otherWindow(ScreenWindows& screen, const ProgramRun& run)
{
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (isOtherWindow(frame))
            return frame;
    return std::nullopt;
}

// The toolbar's Share button: the one mark in the top-right corner of the
// window's content, past the day navigation.
std::optional<QPoint> shareButton(ScreenWindows& screen, const QRect& window)
{
    const QRect corner(window.right() - 90, window.top() + 40, 60, 110);
    const ScreenImage image = screen.grab(corner);
    if (image.isEmpty())
        return std::nullopt;
    const QRect mark = image.boundsDiffering(image.at(2, 2), 80);
    if (mark.isEmpty() || mark.width() > 30 || mark.height() > 30)
        return std::nullopt;
    return corner.topLeft() + mark.center();
}

TEST(ProgramShareTest, ToolbarShareSaveImageCopyImageAndAFreshSecondSheet)
{
    // A panel that shows the tray item, as users have: without one the
    // program tells, a moment after its start, that its icon cannot be seen,
    // and that notice would take the keys meant for the save dialog.
    TrayWatcherOnBus tray(QDBusConnection::sessionBus());
    ASSERT_TRUE(tray.isRegistered()) << "needs a session bus";
    ProgramHome home;
    home.finishOnboarding();
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    ProgramRun show(home);
    ASSERT_EQ(show.waitForExit(), 0) << show.log().toStdString();
    ScreenWindows screen;
    std::optional<QRect> window;
    ASSERT_TRUE(run.waitUntil([&] { return (window = mainWindow(screen, run)).has_value(); }))
        << run.log().toStdString();

    std::optional<QPoint> share;
    ASSERT_TRUE(run.waitUntil([&] { return (share = shareButton(screen, *window)).has_value(); }));
    clickAt(*share);
    std::optional<QRect> sheet;
    ASSERT_TRUE(run.waitUntil([&] { return (sheet = windowOfWidth(screen, run, kSheetWidth)).has_value(); }))
        << frames(screen, run) << run.log().toStdString();
    EXPECT_TRUE(run.waitForLog(QStringLiteral("route shareSheet")));

    // Save Image…: the button row's leading button; the card's figures load
    // first (the button is off until then).
    const QPoint save(sheet->left() + 22 + 30, sheet->bottom() - 22 - 10);
    const QString target = QDir::tempPath() + QStringLiteral("/stridelog-share-%1/card.png").arg(run.processId());
    QDir().mkpath(QFileInfo(target).path());
    // Clicked again only when no dialog came of the last click for a while:
    // a click that lands on the dialog as it maps would take the name
    // field's focus.
    std::optional<QRect> dialog;
    QElapsedTimer sinceClick;
    ASSERT_TRUE(run.waitUntil([&] {
        if ((dialog = otherWindow(screen, run)))
            return true;
        if (!sinceClick.isValid() || sinceClick.elapsed() >= 1500) {
            clickAt(save);
            sinceClick.start();
        }
        return false;
    })) << frames(screen, run) << run.log().toStdString();
    // Keys go where the X focus is. The program hands it to the dialog only
    // once the dialog is mapped (later still under load); typed before, the
    // path reaches the blocked sheet and is lost.
    ASSERT_TRUE(run.waitUntil([&] {
        const QRect focused = screen.focusedWindow();
        return focused.isValid() && isOtherWindow(focused) && (dialog = otherWindow(screen, run)) == focused;
    })) << frames(screen, run) << run.log().toStdString();
    // The name field has the focus: a path typed over the suggested name.
    sendXdotool({ QStringLiteral("mousemove"), QString::number(dialog->center().x()), QString::number(dialog->center().y()) });
    sendXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a") });
    sendXdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), target });
    sendXdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(run.waitUntil([&] { return QFileInfo::exists(target); })) << frames(screen, run) << run.log().toStdString();
    ASSERT_TRUE(run.waitUntil([&] { return pngSize(target) == QSize(1080, 1080); }));
    EXPECT_TRUE(windowOfWidth(screen, run, kSheetWidth)) << "the sheet stays open";
    QDir(QFileInfo(target).path()).removeRecursively();

    // Share… ▸ Copy Image: the image is offered from the private folder.
    const QPoint shareAt(sheet->right() - 22 - 30, sheet->bottom() - 22 - 10);
    ASSERT_TRUE(run.waitUntil([&] { return !otherWindow(screen, run); }));
    clickAt(shareAt);
    ASSERT_TRUE(run.waitUntil([&] { return otherWindow(screen, run).has_value(); })) << "the share menu";
    // Its first item, from the keyboard.
    sendXdotool({ QStringLiteral("key"), QStringLiteral("Down") });
    sendXdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    const QString shared = home.runtimeDir() + QStringLiteral("/stridelog/share/Stridelog Today.png");
    ASSERT_TRUE(run.waitUntil([&] { return QFileInfo::exists(shared) && !otherWindow(screen, run); }))
        << frames(screen, run) << run.log().toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(shared).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Escape closes the sheet; a second Share opens a fresh one.
    sendXdotool({ QStringLiteral("mousemove"), QString::number(sheet->center().x()), QString::number(sheet->center().y()) });
    sendXdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(run.waitUntil([&] { return !windowOfWidth(screen, run, kSheetWidth); })) << run.log().toStdString();
    clickAt(*share);
    EXPECT_TRUE(run.waitUntil([&] { return windowOfWidth(screen, run, kSheetWidth).has_value(); }))
        << run.log().toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_TRUE(home.alerts().isEmpty()) << home.alerts().join(QLatin1Char('\n')).toStdString();
}

// The popover's "…" menu holds Share: the sheet opens on the main window.
TEST(ProgramShareTest, PopoverShareOpensTheSheetOnTheMainWindow)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    TrayWatcherOnBus tray(bus);
    ASSERT_TRUE(tray.isRegistered());
    const FakeStatusNotifierWatcher& watcher = tray.watcher();

    ProgramHome home;
    home.finishOnboarding();
    ProgramRun run(home);
    ASSERT_TRUE(run.waitUntil([&] { return !watcher.registered.isEmpty(); })) << run.log().toStdString();
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QDBusMessage activate = QDBusMessage::createMethodCall(watcher.registered.front(),
        QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 960 << 10;
    bus.asyncCall(activate);
    ScreenWindows screen;
    std::optional<QRect> popover;
    ASSERT_TRUE(run.waitUntil([&] { return (popover = windowOfWidth(screen, run, 340)).has_value(); }))
        << frames(screen, run) << run.log().toStdString();
    ASSERT_TRUE(run.waitForLog(QStringLiteral("popover shown")));

    // The footer's trailing "…" button, then the menu's first item. The
    // popover changes height when the month's strip comes or goes, so the
    // button is looked for where the popover is now, and a click that missed
    // it is made again.
    const auto menuUp = [&] {
        for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
            if (frame.width() != 340)
                return true;
        return false;
    };
    ASSERT_TRUE(run.waitUntil([&] {
        if (menuUp())
            return true;
        if (!(popover = windowOfWidth(screen, run, 340)))
            return false;
        clickAt(QPoint(popover->left() + 314, popover->bottom() - 26));
        return run.waitUntil(menuUp, 2000);
    })) << frames(screen, run);
    sendXdotool({ QStringLiteral("key"), QStringLiteral("Down") });
    sendXdotool({ QStringLiteral("key"), QStringLiteral("Return") });

    EXPECT_TRUE(run.waitForLog(QStringLiteral("route shareSheet(today)"))) << run.log().toStdString();
    EXPECT_TRUE(run.waitUntil([&] { return windowOfWidth(screen, run, kSheetWidth) && mainWindow(screen, run); }))
        << frames(screen, run) << run.log().toStdString();
    EXPECT_TRUE(run.waitUntil([&] { return !windowOfWidth(screen, run, 340); })) << "the popover closed";

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test
