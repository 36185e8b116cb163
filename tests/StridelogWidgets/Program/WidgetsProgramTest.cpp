// The real `stridelog-widgets` program in a home of its own: the placements
// an earlier build kept in $XDG_CONFIG_HOME/stridelog-widgets move beside
// the application's settings at its start, and it shows the widgets they
// name.
#include "TestSupport/Eventually.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/stat.h>

#include <X11/Xlib.h>

namespace {

QStringList hostWindowNames()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    QStringList names;
    std::function<void(Window)> walk = [&](Window window) {
        // The widgets' titles are not Latin-1 ("Stridelog – Today, large"):
        // read the UTF-8 name the window manager shows.
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* name = nullptr;
        if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &items, &after, &name)
                == Success
            && name) {
            if (type == utf8 && format == 8)
                names.append(QString::fromUtf8(reinterpret_cast<const char*>(name), int(items)));
            XFree(name);
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count)) {
            for (unsigned index = 0; index < count; ++index)
                walk(children[index]);
            if (children)
                XFree(children);
        }
    };
    walk(DefaultRootWindow(display));
    XCloseDisplay(display);
    return names;
}

// A home of the host's own below `root`: HOME, the XDG folders and a
// private runtime folder.
QProcessEnvironment hostEnvironment(const QTemporaryDir& root)
{
    QDir().mkpath(root.filePath(QStringLiteral("run")));
    QFile::setPermissions(root.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("home/.local/share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

TEST(WidgetsProgram, PlacementsOfAnEarlierBuildMoveBesideTheSettingsAndAreShown)
{
    QTemporaryDir root(stridelog::test::shortTemporaryFolder());
    ASSERT_TRUE(root.isValid());
    const QString config = root.filePath(QStringLiteral("home/.config"));
    const QString oldFile = config + QStringLiteral("/stridelog-widgets/placements.json");
    const QString newFile = config + QStringLiteral("/stridelog/widget-placements.json");
    const QByteArray placements = "[{\"kind\":\"Stridelog.large\",\"family\":\"large\",\"x\":300,\"y\":200}]";
    QDir().mkpath(QFileInfo(oldFile).absolutePath());
    {
        QFile file(oldFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(placements);
    }
    QProcess host;
    host.setProcessEnvironment(hostEnvironment(root));
    host.setProgram(QStringLiteral(STRIDELOG_WIDGETS_PROGRAM));
    host.start();
    ASSERT_TRUE(host.waitForStarted(10000));

    // The large widget the file names is on screen, and no small one was
    // placed for a host that found no placements.
    const bool shown = stridelog::test::eventually([] {
        const QStringList names = hostWindowNames();
        return std::any_of(names.begin(), names.end(), [](const QString& name) { return name.contains(QLatin1String("large")); });
    });
    const QStringList names = hostWindowNames();
    host.kill();
    host.waitForFinished(10000);
    EXPECT_TRUE(shown) << names.join(QLatin1Char(',')).toStdString() << host.readAllStandardError().toStdString();
    EXPECT_FALSE(std::any_of(names.begin(), names.end(), [](const QString& name) { return name.contains(QLatin1String("small")); }))
        << names.join(QLatin1Char(',')).toStdString();

    QFile moved(newFile);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), placements);
    EXPECT_EQ(moved.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(oldFile).absolutePath()));
}

// SIGTERM (a log-out, `kill`, a service manager) ends the host at once and
// the way its menu does: exit code 0, and the socket through which a second
// start and the application reach it is gone, so nothing is left in the
// runtime folder to be taken for a running host.
TEST(WidgetsProgram, SigtermEndsTheHostAndRemovesItsSocket)
{
    QTemporaryDir root(stridelog::test::shortTemporaryFolder());
    ASSERT_TRUE(root.isValid());
    QProcess host;
    host.setProcessEnvironment(hostEnvironment(root));
    host.setProgram(QStringLiteral(STRIDELOG_WIDGETS_PROGRAM));
    host.start();
    ASSERT_TRUE(host.waitForStarted(10000));
    const QDir sockets(root.filePath(QStringLiteral("run/stridelog")));
    const auto hostSockets = [&sockets] {
        return sockets.entryList({ QStringLiteral("*.widgets.activation") }, QDir::System | QDir::Files);
    };
    // Listening, and showing the small widget it places when started by hand.
    ASSERT_TRUE(stridelog::test::eventually([&] {
        const QStringList names = hostWindowNames();
        return !hostSockets().isEmpty()
            && std::any_of(names.begin(), names.end(), [](const QString& name) { return name.contains(QLatin1String("small")); });
    })) << host.readAllStandardError().toStdString();

    QElapsedTimer ending;
    ending.start();
    ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
    const bool ended = host.waitForFinished(10000);
    const qint64 tookMs = ending.elapsed();
    if (!ended)
        host.kill();
    ASSERT_TRUE(ended) << host.readAllStandardError().toStdString();
    RecordProperty("exitMs", static_cast<int>(tookMs));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_LT(tookMs, 3000);
    EXPECT_TRUE(hostSockets().isEmpty()) << hostSockets().join(u' ').toStdString();
}

} // namespace
