// The widget host as a user meets it on a desktop: the program itself,
// started under a real window manager (openbox) beside a real panel
// (lxqt-panel with its taskbar). What the tests read is what the window
// manager keeps and the panel acts on: the windows the manager lists on the
// root, their states, workspaces and titles, where they sit, and which of
// them the taskbar gave a button (the taskbar writes each button's place
// on its window, as _NET_WM_ICON_GEOMETRY).
#include "TestSupport/FakeSettingsPortal.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/WindowManagerReady.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef Bool
#undef None
#undef Status

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {
namespace {

constexpr int desktopWaitMs = 30000;
constexpr int panelStartWaitMs = 120000;

bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, desktopWaitMs);
}

// One connection of the test's own to the X server, and what it reads.
class XReader {
public:
    XReader()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~XReader()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XReader(const XReader&) = delete;
    XReader& operator=(const XReader&) = delete;

    Display* display() const { return m_display; }
    Window root() const { return DefaultRootWindow(m_display); }
    Atom atom(const char* name) const { return XInternAtom(m_display, name, 0); }

    // Reads property `name` of `window` and hands its format, item count and
    // data to `use`; nothing when the window has no such property.
    template <typename Result, typename Use>
    std::optional<Result> readProperty(Window window, const char* name, Use use) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 4096, 0, AnyPropertyType, &type, &format, &count,
                &after, &data) != Success
            || !data) {
            return std::nullopt;
        }
        std::optional<Result> out = use(format, count, data);
        XFree(data);
        return out;
    }

    // A property of 32-bit items (atoms, cardinals, windows) as longs.
    std::optional<std::vector<long>> longs(Window window, const char* name) const
    {
        return readProperty<std::vector<long>>(window, name,
            [](int format, unsigned long count, const unsigned char* data) -> std::optional<std::vector<long>> {
                if (format != 32)
                    return std::nullopt;
                const auto* values = reinterpret_cast<const long*>(data);
                return std::vector<long>(values, values + count);
            });
    }

    QString text(Window window, const char* name) const
    {
        return readProperty<QString>(window, name, [](int, unsigned long count, const unsigned char* data) {
            return std::optional<QString>(QString::fromUtf8(reinterpret_cast<const char*>(data), int(count)));
        }).value_or(QString());
    }

    // WM_CLASS: the instance and the class name.
    std::pair<QString, QString> classHint(Window window) const
    {
        XClassHint hint {};
        if (!XGetClassHint(m_display, window, &hint))
            return {};
        std::pair<QString, QString> out { QString::fromLatin1(hint.res_name), QString::fromLatin1(hint.res_class) };
        XFree(hint.res_name);
        XFree(hint.res_class);
        return out;
    }

    QString windowClass(Window window) const { return classHint(window).second; }

    // The windows the window manager manages, bottom of the stack first.
    std::vector<Window> clients(const char* list = "_NET_CLIENT_LIST_STACKING") const
    {
        std::vector<Window> out;
        for (const long id : longs(root(), list).value_or(std::vector<long>()))
            out.push_back(Window(id));
        return out;
    }

    std::vector<Window> clientsOfClass(const QString& windowClass) const
    {
        std::vector<Window> out;
        for (const Window window : clients())
            if (this->windowClass(window) == windowClass)
                out.push_back(window);
        return out;
    }

    bool hasState(Window window, const char* state) const
    {
        const std::vector<long> states = longs(window, "_NET_WM_STATE").value_or(std::vector<long>());
        return std::find(states.begin(), states.end(), long(atom(state))) != states.end();
    }

    // A 32-bit cardinal (Xlib hands them over as longs, sign-extended).
    std::optional<uint32_t> cardinal(Window window, const char* name) const
    {
        const std::optional<std::vector<long>> values = longs(window, name);
        if (!values || values->empty())
            return std::nullopt;
        return uint32_t(values->front());
    }

    // Where the window is on the screen, in root coordinates.
    QRect geometry(Window window) const
    {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return {};
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, root(), 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }

    bool viewable(Window window) const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // The work area of the current workspace: the screen less the panel.
    QRect workArea() const
    {
        const std::vector<long> area = longs(root(), "_NET_WORKAREA").value_or(std::vector<long>());
        if (area.size() < 4)
            return {};
        return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    }

    // How many colours the screen shows inside `rect`, leaving out `hole`.
    int colours(const QRect& rect, const QRect& hole = QRect()) const
    {
        XImage* image = XGetImage(m_display, root(), rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()),
            AllPlanes, ZPixmap);
        if (!image)
            return 0;
        std::vector<unsigned long> seen;
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x) {
                if (hole.contains(rect.topLeft() + QPoint(x, y)))
                    continue;
                const unsigned long pixel = XGetPixel(image, x, y);
                if (std::find(seen.begin(), seen.end(), pixel) == seen.end())
                    seen.push_back(pixel);
            }
        XDestroyImage(image);
        return int(seen.size());
    }

    // The mean lightness (0 to 1) of what the screen shows inside `rect`.
    double lightness(const QRect& rect) const
    {
        XImage* image = XGetImage(m_display, root(), rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()),
            AllPlanes, ZPixmap);
        if (!image)
            return -1;
        double sum = 0;
        int count = 0;
        for (int y = 0; y < rect.height(); y += 2)
            for (int x = 0; x < rect.width(); x += 2) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const int r = int(pixel >> 16 & 0xff);
                const int g = int(pixel >> 8 & 0xff);
                const int b = int(pixel & 0xff);
                sum += double(std::max({ r, g, b }) + std::min({ r, g, b })) / 510.0;
                ++count;
            }
        XDestroyImage(image);
        return count == 0 ? -1 : sum / count;
    }

    // Asks the window manager for another workspace, as a pager does.
    void switchToWorkspace(long number) const
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = root();
        event.xclient.message_type = atom("_NET_CURRENT_DESKTOP");
        event.xclient.format = 32;
        event.xclient.data.l[0] = number;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, root(), 0, SubstructureNotifyMask | SubstructureRedirectMask, &event);
        XFlush(m_display);
    }

    // A drag with the left button, as a hand makes it.
    void drag(QPoint from, QPoint to) const
    {
        XTestFakeMotionEvent(m_display, -1, from.x(), from.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, 1, CurrentTime);
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        }
        XTestFakeButtonEvent(m_display, 1, 0, CurrentTime);
        XFlush(m_display);
    }

    // A plain window of another program, which the taskbar lists.
    Window openOrdinaryWindow(const QRect& rect) const
    {
        const Window window = XCreateSimpleWindow(
            m_display, root(), rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()), 0, 0, 0x808080);
        XStoreName(m_display, window, "Ordinary window");
        XClassHint hint { const_cast<char*>("ordinary"), const_cast<char*>("Ordinary") };
        XSetClassHint(m_display, window, &hint);
        XSizeHints position {};
        position.flags = USPosition | USSize;
        position.x = rect.x();
        position.y = rect.y();
        position.width = rect.width();
        position.height = rect.height();
        XSetWMNormalHints(m_display, window, &position);
        XMapWindow(m_display, window);
        XFlush(m_display);
        return window;
    }

private:
    Display* m_display;
};

// Openbox and lxqt-panel on the test's X server, for the whole suite, in a
// home of their own.
class WidgetsOnDesktop : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktopHome = new QTemporaryDir(stridelog::test::shortTemporaryFolder());
        const QString config = desktopHome->path() + QStringLiteral("/config");
        QDir().mkpath(config + QStringLiteral("/lxqt"));
        // Debian's panel with the taskbar alone, at the bottom of the screen.
        QFile panel(config + QStringLiteral("/lxqt/panel.conf"));
        if (panel.open(QIODevice::WriteOnly))
            panel.write("[General]\n__userfile__=true\n\n[panel1]\nplugins=taskbar\nposition=Bottom\ndesktop=0\n\n"
                        "[taskbar]\ntype=taskbar\nbuttonWidth=220\ngroupingEnabled=false\n");
        panel.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), desktopHome->path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), desktopHome->path() + QStringLiteral("/cache"));
        // The desktop keeps the real clock under a moved one (tools/test.sh
        // --at): libfaketime keeps the panel from showing.
        env.remove(QStringLiteral("LD_PRELOAD"));
        windowManager = new QProcess();
        windowManager->setProcessEnvironment(env);
        windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager->start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
        windowManager->waitForStarted();
        panelProcess = new QProcess();
        panelProcess->setProcessEnvironment(env);
        panelProcess->setStandardErrorFile(desktopHome->path() + QStringLiteral("/panel.log"));
        XReader x;
        // The window manager is up once it names itself on the root and
        // handles what it is sent: a panel that maps its window before then
        // can have its map request left unread.
        if (waitUntil([&x] { return x.longs(x.root(), "_NET_SUPPORTING_WM_CHECK").has_value(); })) {
            if (const ::testing::AssertionResult ready = test::windowManagerTakesWindows(); ready) {
                panelProcess->start(QStringLiteral("lxqt-panel"), QStringList());
                panelProcess->waitForStarted();
            } else {
                ADD_FAILURE() << ready.message();
            }
        }
    }

    static void TearDownTestSuite()
    {
        for (QProcess* process : { panelProcess, windowManager }) {
            if (!process)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(10000);
            delete process;
        }
        panelProcess = nullptr;
        windowManager = nullptr;
        delete desktopHome;
        desktopHome = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(x.display());
        ASSERT_TRUE(windowManager && windowManager->state() == QProcess::Running) << "openbox did not start";
        ASSERT_TRUE(panelProcess && panelProcess->state() == QProcess::Running) << "lxqt-panel did not start";
        // The panel's window can be made and still not be managed: openbox
        // was seen to sleep with the panel's map request already read, until
        // the next event reached it. That was a panel started while openbox
        // was still starting, which the suite's set-up now waits out; in
        // case anything else leaves the request unread, each look that finds
        // no panel sends openbox an event (a switch to the workspace already
        // shown, which changes nothing), and the first start gets a longer
        // patience than what the cases wait for.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                if (!x.clientsOfClass(QStringLiteral("lxqt-panel")).empty())
                    return true;
                x.switchToWorkspace(0);
                return false;
            },
            panelStartWaitMs))
            << "the panel never came up; it said:\n"
            << panelLog().toStdString();
        // The panel has taken its strip off the work area.
        ASSERT_TRUE(waitUntil([this] { return x.workArea().isValid() && x.workArea().height() < 1080; }));
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.path() + QStringLiteral("/run"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        for (auto& host : hosts) {
            host->terminate();
            if (!host->waitForFinished(10000))
                host->kill();
        }
        for (const Window window : ordinary)
            XDestroyWindow(x.display(), window);
        XFlush(x.display());
        x.switchToWorkspace(0);
    }

    // The program as the autostart entry or a terminal starts it.
    QProcess& startWidgets(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(STRIDELOG_WIDGETS_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted());
        hosts.push_back(std::move(process));
        return *hosts.back();
    }

    // The host's windows, known by the class its menu entry names.
    std::vector<Window> widgets() const { return x.clientsOfClass(menuEntryValue("StartupWMClass")); }

    // A key of the applications-menu entry the package installs.
    static QString menuEntryValue(const char* key)
    {
        QFile entry(QStringLiteral(STRIDELOG_WIDGETS_MENU_ENTRY));
        if (!entry.open(QIODevice::ReadOnly))
            return {};
        const QByteArray prefix = QByteArray(key) + '=';
        for (const QByteArray& line : entry.readAll().split('\n'))
            if (line.startsWith(prefix))
                return QString::fromUtf8(line.mid(prefix.size()));
        return {};
    }

    std::optional<Window> widgetTitled(const QString& title) const
    {
        for (const Window widget : widgets())
            if (x.text(widget, "_NET_WM_NAME") == title)
                return widget;
        return std::nullopt;
    }

    // The places the host keeps, by kind and size ("Stridelog.large:large").
    QMap<QString, QPoint> keptPlaces() const
    {
        QFile file(home.path() + QStringLiteral("/config/stridelog/widget-placements.json"));
        QMap<QString, QPoint> out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QJsonValue row : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject o = row.toObject();
            out.insert(o.value(QStringLiteral("kind")).toString() + u':' + o.value(QStringLiteral("family")).toString(),
                QPoint(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt()));
        }
        return out;
    }

    // A window of another program that the taskbar lists, which the panel
    // marks once it has caught up with every window mapped before it.
    Window ordinaryWindowListed(const QRect& rect)
    {
        const Window window = x.openOrdinaryWindow(rect);
        ordinary.push_back(window);
        EXPECT_TRUE(waitUntil([&] { return x.longs(window, "_NET_WM_ICON_GEOMETRY").has_value(); }))
            << "the taskbar never listed an ordinary window";
        return window;
    }

    XReader x;
    QTemporaryDir home { test::shortTemporaryFolder() };
    std::vector<std::unique_ptr<QProcess>> hosts;
    std::vector<Window> ordinary;

    static QString panelLog()
    {
        QFile log(desktopHome->path() + QStringLiteral("/panel.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : log.errorString();
    }

    static inline QTemporaryDir* desktopHome = nullptr;
    static inline QProcess* windowManager = nullptr;
    static inline QProcess* panelProcess = nullptr;
};

TEST_F(WidgetsOnDesktop, WidgetsAreNoTasksAndStayOnEveryWorkspaceBelowOtherWindows)
{
    startWidgets({ QStringLiteral("--add"), QStringLiteral("Stridelog.large"), QStringLiteral("--add"),
        QStringLiteral("Stridelog.challenge:medium"), QStringLiteral("--add"), QStringLiteral("Stridelog.small") });
    ASSERT_TRUE(waitUntil([this] { return widgets().size() == 3; })) << widgets().size();
    // Mapped after the widgets: once the taskbar lists it, it has seen them.
    const Window other = ordinaryWindowListed(QRect(100, 100, 700, 500));

    QStringList titles;
    for (const Window widget : widgets()) {
        titles.append(x.text(widget, "_NET_WM_NAME"));
        EXPECT_TRUE(x.hasState(widget, "_NET_WM_STATE_SKIP_TASKBAR")) << titles.last().toStdString();
        EXPECT_TRUE(x.hasState(widget, "_NET_WM_STATE_SKIP_PAGER")) << titles.last().toStdString();
        EXPECT_TRUE(x.hasState(widget, "_NET_WM_STATE_BELOW")) << titles.last().toStdString();
        EXPECT_EQ(x.cardinal(widget, "_NET_WM_DESKTOP"), 0xFFFFFFFFu) << titles.last().toStdString();
        // No button in the taskbar.
        EXPECT_FALSE(x.longs(widget, "_NET_WM_ICON_GEOMETRY").has_value()) << titles.last().toStdString();
    }
    titles.sort();
    EXPECT_EQ(titles,
        QStringList({ QStringLiteral("Stridelog – Monthly Challenge, medium"), QStringLiteral("Stridelog – Today, large"),
            QStringLiteral("Stridelog – Today, small") }));

    // On screen, the taskbar shows that window's button and nothing else:
    // the panel is bare around it.
    const std::vector<long> icon = x.longs(other, "_NET_WM_ICON_GEOMETRY").value_or(std::vector<long>(4, 0));
    const QRect button { int(icon[0]), int(icon[1]), int(icon[2]), int(icon[3]) };
    const std::vector<Window> panels = x.clientsOfClass(QStringLiteral("lxqt-panel"));
    ASSERT_EQ(panels.size(), 1u);
    const QRect panel = x.geometry(panels.front());
    ASSERT_TRUE(panel.contains(button));
    EXPECT_TRUE(waitUntil([&] { return x.colours(button) > 1; })) << "the button was never drawn";
    EXPECT_EQ(x.colours(panel, button), 1) << "the taskbar shows more than the ordinary window's button";

    // Kept below the ordinary window, which overlaps them.
    const std::vector<Window> stack = x.clients();
    const auto otherAt = std::find(stack.begin(), stack.end(), other);
    for (const Window widget : widgets())
        EXPECT_LT(std::find(stack.begin(), stack.end(), widget), otherAt);

    // On another workspace the ordinary window is gone and the widgets stay.
    x.switchToWorkspace(2);
    ASSERT_TRUE(waitUntil([this] { return x.cardinal(x.root(), "_NET_CURRENT_DESKTOP") == 2u; }));
    EXPECT_TRUE(waitUntil([&] { return !x.viewable(other); }));
    for (const Window widget : widgets())
        EXPECT_TRUE(x.viewable(widget)) << x.text(widget, "_NET_WM_NAME").toStdString();
}

// A dock or window list matches a window with its desktop entry by WM_CLASS:
// each widget window, as the window manager took it on, carries the menu
// entry's name as both instance and class, which the entry names as its
// StartupWMClass.
TEST_F(WidgetsOnDesktop, WidgetWindowsCarryTheClassTheirMenuEntryNames)
{
    const QString entryName = QFileInfo(QStringLiteral(STRIDELOG_WIDGETS_MENU_ENTRY)).completeBaseName();
    ASSERT_EQ(entryName, QStringLiteral("com.orvoworks.stridelog.widgets"));
    ASSERT_EQ(menuEntryValue("StartupWMClass"), entryName);

    startWidgets({ QStringLiteral("--add"), QStringLiteral("Stridelog.small"), QStringLiteral("--add"),
        QStringLiteral("Stridelog.challenge:medium") });
    std::vector<Window> managed;
    ASSERT_TRUE(waitUntil([&] {
        managed.clear();
        for (const Window window : x.clients())
            if (x.text(window, "_NET_WM_NAME").startsWith(QStringLiteral("Stridelog – ")) && x.viewable(window))
                managed.push_back(window);
        return managed.size() == 2;
    })) << managed.size();
    for (const Window widget : managed) {
        const auto [instance, windowClass] = x.classHint(widget);
        EXPECT_EQ(instance, entryName) << x.text(widget, "_NET_WM_NAME").toStdString();
        EXPECT_EQ(windowClass, entryName) << x.text(widget, "_NET_WM_NAME").toStdString();
    }
}

TEST_F(WidgetsOnDesktop, EachNewWidgetGoesWhereItCoversNoOtherOnTheScreen)
{
    startWidgets({ QStringLiteral("--add"), QStringLiteral("Stridelog.large"), QStringLiteral("--add"),
        QStringLiteral("Stridelog.challenge:medium"), QStringLiteral("--add"), QStringLiteral("Stridelog.small") });
    ASSERT_TRUE(waitUntil([this] { return widgets().size() == 3; }));
    // A second start hands its widgets to the running host.
    QProcess& second = startWidgets({ QStringLiteral("--add"), QStringLiteral("Stridelog.medium"), QStringLiteral("--add"),
        QStringLiteral("Stridelog.large") });
    ASSERT_TRUE(second.waitForFinished(desktopWaitMs));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitUntil([this] { return widgets().size() == 5; })) << widgets().size();

    const QRect area = x.workArea();
    std::vector<QRect> placed;
    std::string where;
    for (const Window widget : widgets()) {
        const QRect rect = x.geometry(widget);
        where += x.text(widget, "_NET_WM_NAME").toStdString() + " at " + std::to_string(rect.x()) + ","
            + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "; ";
        EXPECT_TRUE(area.contains(rect)) << where;
        for (const QRect& before : placed)
            EXPECT_FALSE(rect.intersects(before)) << where;
        placed.push_back(rect);
    }
}

// A widget dragged under the window manager goes where the hand takes it,
// from where it is on the screen, and the host keeps the new place.
TEST_F(WidgetsOnDesktop, ADraggedWidgetGoesWhereTheHandTakesIt)
{
    startWidgets({ QStringLiteral("--add"), QStringLiteral("Stridelog.large"), QStringLiteral("--add"),
        QStringLiteral("Stridelog.challenge:medium"), QStringLiteral("--add"), QStringLiteral("Stridelog.small") });
    ASSERT_TRUE(waitUntil([this] { return widgets().size() == 3; }));
    const std::optional<Window> challenge = widgetTitled(QStringLiteral("Stridelog – Monthly Challenge, medium"));
    ASSERT_TRUE(challenge);
    const QRect before = x.geometry(*challenge);
    ASSERT_TRUE(waitUntil([&] { return keptPlaces().value(QStringLiteral("Stridelog.challenge:medium")) == before.topLeft(); }));

    const QPoint grip = before.topLeft() + QPoint(40, 40);
    const QPoint delta(120, 400);
    x.drag(grip, grip + delta);
    EXPECT_TRUE(waitUntil([&] { return x.geometry(*challenge).topLeft() == before.topLeft() + delta; }))
        << x.geometry(*challenge).x() << "," << x.geometry(*challenge).y();
    EXPECT_TRUE(waitUntil(
        [&] { return keptPlaces().value(QStringLiteral("Stridelog.challenge:medium")) == before.topLeft() + delta; }));
    // The others stay where they were.
    EXPECT_EQ(keptPlaces().value(QStringLiteral("Stridelog.large:large")), QPoint(16, 16));
}

// The widgets follow the desktop's light or dark appearance while they run,
// as the settings portal announces it, the way the program's windows do.
TEST_F(WidgetsOnDesktop, WidgetsTurnDarkAndLightWithTheDesktop)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    test::FakeSettingsPortal portal;
    ASSERT_TRUE(portal.registerOn(bus));
    startWidgets({ QStringLiteral("--add"), QStringLiteral("Stridelog.small") });
    ASSERT_TRUE(waitUntil([this] { return widgets().size() == 1; }));
    const Window widget = widgets().front();
    const auto lightness = [&] { return x.lightness(x.geometry(widget)); };
    EXPECT_TRUE(waitUntil([&] { return portal.reads > 0 && lightness() > 0.6; })) << "not light: " << lightness();

    ASSERT_TRUE(portal.announce(bus, 1));
    EXPECT_TRUE(waitUntil([&] { return lightness() < 0.4; })) << "the widget stayed light: " << lightness();
    ASSERT_TRUE(portal.announce(bus, 2));
    EXPECT_TRUE(waitUntil([&] { return lightness() > 0.6; })) << "the widget stayed dark: " << lightness();
    test::FakeSettingsPortal::unregisterFrom(bus);
}

} // namespace
} // namespace stridelog
