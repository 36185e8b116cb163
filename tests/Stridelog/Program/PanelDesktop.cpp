#include "Program/PanelDesktop.h"

#include "Program/ProgramRun.h"
#include "TestSupport/WindowManagerReady.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <functional>
#include <map>

namespace stridelog::test {

namespace {

constexpr int kDesktopPatienceMs = 60000;

bool untilDesktop(const std::function<bool()>& condition, int timeoutMs = kDesktopPatienceMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

std::unique_ptr<QProcess> startDesktopProcess(const QString& program, const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    // The desktop keeps the real clock when the suite runs under a moved one
    // (tools/test.sh --at): only the program under test and the test read
    // the moved clock, and libfaketime keeps the panel from showing.
    QProcessEnvironment desktop = environment;
    desktop.remove(QStringLiteral("LD_PRELOAD"));
    process->setProcessEnvironment(desktop);
    process->setProgram(program);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start();
    process->waitForStarted(kDesktopPatienceMs);
    return process;
}

void endDesktopProcess(std::unique_ptr<QProcess>& process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(10000);
    }
}

// The colour most of `image` has.
uint32_t dominantColour(const ScreenImage& image)
{
    std::map<uint32_t, int> counts;
    for (const uint32_t pixel : image.pixels)
        ++counts[pixel];
    uint32_t colour = 0;
    int most = -1;
    for (const auto& [pixel, count] : counts)
        if (count > most) {
            colour = pixel;
            most = count;
        }
    return colour;
}

} // namespace

PanelDesktop::PanelDesktop(const ProgramHome& home, Parts parts, const QString& theme)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString panelProgram = QStandardPaths::findExecutable(QStringLiteral("lxqt-panel"));
    QFile defaults(QStringLiteral("/usr/share/lxqt/panel.conf"));
    if (openbox.isEmpty() || panelProgram.isEmpty() || !defaults.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("needs openbox and lxqt-panel (bash tools/deps.sh installs them)");
        return;
    }
    const QString desktopConfig = home.root() + QStringLiteral("/desktop-config");
    QDir().mkpath(desktopConfig + QStringLiteral("/lxqt"));
    // With its tray, the panel has that plugin alone; without, every other
    // plugin it comes with.
    const bool tray = parts == Parts::windowManagerAndPanel;
    QByteArray configuration;
    for (QByteArray line : defaults.readAll().split('\n')) {
        if (line.startsWith("plugins=")) {
            QList<QByteArray> plugins = line.mid(8).trimmed().split(',');
            plugins.removeIf([tray](const QByteArray& plugin) {
                return tray ? plugin != "statusnotifier" : plugin == "statusnotifier" || plugin == "tray";
            });
            line = "plugins=" + plugins.join(',');
        }
        configuration += line + '\n';
    }
    QFile panelConf(desktopConfig + QStringLiteral("/lxqt/panel.conf"));
    if (!panelConf.open(QIODevice::WriteOnly) || panelConf.write(configuration) != configuration.size()) {
        m_problem = QStringLiteral("cannot write the panel's configuration");
        return;
    }
    panelConf.close();
    if (!theme.isEmpty()) {
        if (!QFileInfo(QStringLiteral("/usr/share/lxqt/themes/") + theme).isDir()) {
            m_problem = QStringLiteral("needs the LXQt theme ") + theme + QStringLiteral(" (lxqt-themes)");
            return;
        }
        QFile lxqtConf(desktopConfig + QStringLiteral("/lxqt/lxqt.conf"));
        const QByteArray general = "[General]\ntheme=" + theme.toUtf8() + '\n';
        if (!lxqtConf.open(QIODevice::WriteOnly) || lxqtConf.write(general) != general.size()) {
            m_problem = QStringLiteral("cannot write the desktop's theme");
            return;
        }
    }
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
    desktop.insert(QStringLiteral("HOME"), home.root() + QStringLiteral("/home"));
    desktop.insert(QStringLiteral("XDG_CONFIG_HOME"), desktopConfig);
    desktop.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.runtimeDir());
    desktop.remove(QStringLiteral("QT_QPA_PLATFORM"));
    desktop.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));

    ScreenWindows screen;
    m_windowManager = startDesktopProcess(openbox, desktop);
    if (!untilDesktop([&] { return screen.hasWindowManager(); })) {
        m_problem = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(m_windowManager->readAll());
        return;
    }
    // Named on the root is not yet handling what it is sent: a panel or
    // program window mapped before then can be left unmapped for good.
    const ::testing::AssertionResult ready = windowManagerTakesWindows(std::chrono::milliseconds(kDesktopPatienceMs));
    if (!ready) {
        m_problem = QStringLiteral("openbox did not take windows (%1): ").arg(QString::fromUtf8(ready.message()))
            + QString::fromLocal8Bit(m_windowManager->readAll());
        return;
    }
    if (parts == Parts::windowManagerOnly)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto watcherUp = [&] {
        return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
    };
    const auto barShows = [&] {
        for (const QRect& frame : screen.mappedWindowsOf(m_panel->processId()))
            if (frame.width() > screen.screen().width() / 2)
                m_bar = frame;
        return (!tray || watcherUp()) && !m_bar.isEmpty();
    };
    // Now and then, on a busy machine, lxqt-panel made its window and it was
    // never mapped; a second start of the panel showed it. That was openbox
    // holding the panel's map request unread, when the panel started before
    // openbox handled what it was sent (the wait above); the new panel's
    // requests woke it. The desktop is not what is tested here, so it keeps
    // that second start in case something else leaves the bar unmapped.
    m_panel = startDesktopProcess(panelProgram, desktop);
    bool shown = untilDesktop(barShows, kDesktopPatienceMs / 3);
    if (!shown) {
        qWarning("lxqt-panel's bar did not show: the panel starts again");
        endDesktopProcess(m_panel);
        m_panel = startDesktopProcess(panelProgram, desktop);
        shown = untilDesktop(barShows);
    }
    if (!shown)
        m_problem = QStringLiteral("lxqt-panel did not show (its bar %1, the status notifier watcher %2): ")
                        .arg(m_bar.isEmpty() ? QStringLiteral("not mapped") : QStringLiteral("mapped"),
                            watcherUp() ? QStringLiteral("up") : QStringLiteral("not up"))
            + QString::fromLocal8Bit(m_panel->readAll());
}

PanelDesktop::~PanelDesktop()
{
    endDesktopProcess(m_panel);
    endDesktopProcess(m_windowManager);
}

qint64 PanelDesktop::panelProcessId() const
{
    return m_panel ? m_panel->processId() : 0;
}

QRect PanelDesktop::findIcon(ScreenWindows& screen) const
{
    if (m_bar.isEmpty())
        return {};
    const ScreenImage image = screen.grab(m_bar);
    if (image.isEmpty())
        return {};
    // Against each row's own background: a theme may paint the bar in a
    // gradient with a border line (LXQt's "light"), whose rows differ more
    // from one another than the icon's softest pixels from its row.
    QRect ink;
    const int width = image.area.width();
    for (int y = 0; y < image.area.height(); ++y) {
        ScreenImage row;
        row.area = QRect(0, 0, width, 1);
        row.pixels.assign(image.pixels.begin() + ptrdiff_t(y) * width, image.pixels.begin() + ptrdiff_t(y + 1) * width);
        const QRect differing = row.boundsDiffering(dominantColour(row), 48);
        if (!differing.isEmpty())
            ink |= differing.translated(0, y);
    }
    if (ink.isEmpty() || ink.width() > m_bar.height() * 2 || ink.height() > m_bar.height())
        return {};
    return ink.translated(m_bar.topLeft());
}

} // namespace stridelog::test
