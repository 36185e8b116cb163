// The real host on an X server: windows for placed widgets, the widget file
// it watches, the socket it listens on, its own timers, real clicks and drags,
// and the stacking of its windows against another one.
#include "StridelogWidgets/Host/WidgetHost.h"

#include "AppGroup/Channels/WidgetHostChannel.h"
#include "Platform/TimeZone.h"
#include "TestSupport/TempDir.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#undef Bool
#undef None
#undef Status

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace stridelog {
namespace {

constexpr int waitMs = 20000;

class WidgetHostOnScreen : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        QDir(base.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(base.path() + QStringLiteral("/run"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path() + QStringLiteral("/run")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(base.path() + QStringLiteral("/data")));
        snapshotPath = base.path() + QStringLiteral("/data/stridelog/widget-snapshot.json");
        clock.start();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        host.reset();
        if (display)
            XCloseDisplay(display);
    }

    WidgetScheme scheme = WidgetScheme::light;

    Instant now() const { return start + double(clock.elapsed()) / 1000.0 * speed; }

    WidgetHost& makeHost()
    {
        WidgetHost::Options options;
        options.snapshotPath = snapshotPath;
        options.placementsPath = base.path() + QStringLiteral("/config/placements.json");
        options.socketPath = WidgetHostChannel::socketPath(QStringLiteral("com.example.stridelog"));
        options.now = [this] { return now(); };
        options.clockSpeed = speed;
        options.openLink = [this](const QUrl& url) { opened.append(url); };
        options.calendar = Calendar(TimeZone::utc(), Locale(QStringLiteral("en_US")));
        options.systemLocale = Locale(QStringLiteral("en_US"));
        options.scheme = scheme;
        if (area)
            options.availableArea = [this] { return *area; };
        if (screens)
            options.screenAreas = [this] { return *screens; };
        host = std::make_unique<WidgetHost>(options);
        host->start();
        return *host;
    }

    // The application's way: a new file replaces the old one in one step.
    void writeFile(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(snapshotPath).absolutePath());
        QSaveFile file(snapshotPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }

    void writeSnapshot(double metres, std::optional<QString> language = std::nullopt)
    {
        WidgetSnapshot s = WidgetSnapshot::sample();
        s.capturedAt = now();
        s.today.distanceM = metres;
        s.todayRateMPerMin = 0;
        s.language = std::move(language);
        writeFile(s.encoded());
    }

    static QString shown(const WidgetWindow* window) { return window->view()->accessibleName(); }

    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, waitMs); }

    bool waitExposed(WidgetWindow* window)
    {
        return QTest::qWaitForWindowExposed(window, waitMs);
    }

    // Another start of the program, as from a launcher (no placements) or
    // with --add: it returns once the host took its messages.
    bool secondStart(const QStringList& placements)
    {
        std::atomic<int> outcome = -1;
        std::jthread second([&outcome, placements] {
            const QString socket = *WidgetHostChannel::socketPath(QStringLiteral("com.example.stridelog"));
            outcome = WidgetHost::handOver(socket, placements) ? 1 : 0;
        });
        EXPECT_TRUE(waitFor([&] { return outcome >= 0; }));
        second.join();
        return outcome == 1;
    }

    // What the window system is told: kept above every window, or below them.
    static bool keptAbove(const WidgetWindow* window)
    {
        const Qt::WindowFlags flags = window->windowHandle()->flags();
        return flags.testFlag(Qt::WindowStaysOnTopHint) && !flags.testFlag(Qt::WindowStaysOnBottomHint);
    }
    static bool keptBelow(const WidgetWindow* window)
    {
        const Qt::WindowFlags flags = window->windowHandle()->flags();
        return flags.testFlag(Qt::WindowStaysOnBottomHint) && !flags.testFlag(Qt::WindowStaysOnTopHint);
    }

    // Whether `upper` is stacked above `lower` on the X server (no window
    // manager: the windows are the root's children, bottom first).
    bool stackedAbove(const QWidget* upper, const QWidget* lower)
    {
        XSync(display, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return false;
        int upperAt = -1;
        int lowerAt = -1;
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == Window(upper->winId()))
                upperAt = int(i);
            if (children[i] == Window(lower->winId()))
                lowerAt = int(i);
        }
        if (children)
            XFree(children);
        return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
    }

    void drag(QPoint from, QPoint to)
    {
        XTestFakeMotionEvent(display, -1, from.x(), from.y(), CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }

    void click(QPoint global)
    {
        XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }

    QTemporaryDir base { test::shortTemporaryFolder() };
    QString snapshotPath;
    QElapsedTimer clock;
    Instant start = Instant::now();
    double speed = 1;
    QList<QUrl> opened;
    std::unique_ptr<WidgetHost> host;
    std::optional<QRect> area; // none: the screen's
    std::optional<std::vector<QRect>> screens; // none: the X server's
    Display* display = nullptr;
};

TEST_F(WidgetHostOnScreen, ReadsAgainWhenTheFileIsReplacedOrTheApplicationAsks)
{
    writeSnapshot(1234);
    WidgetHost& h = makeHost();
    ASSERT_TRUE(h.isListening());
    WidgetWindow* small = h.place(WidgetKind::small, WidgetFamilyKind::small);
    ASSERT_TRUE(small);
    EXPECT_TRUE(waitFor([&] { return shown(small).contains(QStringLiteral("1,234 m")); })) << shown(small).toStdString();

    // Another file in the same folder changes nothing.
    const int64_t before = h.reads();
    QFile other(QFileInfo(snapshotPath).absolutePath() + QStringLiteral("/store.sqlite"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    writeSnapshot(2500);
    EXPECT_TRUE(waitFor([&] { return shown(small).contains(QStringLiteral("2,500 m")); })) << shown(small).toStdString();
    EXPECT_EQ(h.reads(), before + 1);

    // A ping: one more read. Only the reload message counts.
    const int64_t pinged = h.reads();
    std::jthread sender([] {
        const QString socket = *WidgetHostChannel::socketPath(QStringLiteral("com.example.stridelog"));
        ActivationChannel::send(socket, QStringLiteral("open everything"), 2000);
        WidgetHostChannel::requestReload(socket);
    });
    EXPECT_TRUE(waitFor([&] { return h.reads() > pinged; }));
    sender.join();
    EXPECT_EQ(h.reads(), pinged + 1);
}

TEST_F(WidgetHostOnScreen, MovesToTheNextEntryOnItsOwnTimer)
{
    speed = 600; // five minutes pass in half a second
    writeSnapshot(800);
    WidgetHost& h = makeHost();
    WidgetWindow* medium = h.place(WidgetKind::medium, WidgetFamilyKind::medium);
    ASSERT_TRUE(medium);
    const int64_t reads = h.reads();
    const Instant first = h.shownEntry(medium)->date;
    EXPECT_TRUE(waitFor([&] { return h.shownEntry(medium)->date > first; }));
    const Instant second = h.shownEntry(medium)->date;
    EXPECT_DOUBLE_EQ(second - first, 300);
    EXPECT_TRUE(waitFor([&] { return h.shownEntry(medium)->date > second; }));
    // Entries come from the timeline already read.
    EXPECT_EQ(h.reads(), reads);
}

TEST_F(WidgetHostOnScreen, AClickOpensTheLinkOfThePlaceClicked)
{
    writeSnapshot(1500);
    WidgetHost& h = makeHost();
    WidgetWindow* large = h.place(WidgetKind::large, WidgetFamilyKind::large, QPoint(20, 20));
    WidgetWindow* challenge = h.place(WidgetKind::challenge, WidgetFamilyKind::small, QPoint(600, 20));
    ASSERT_TRUE(large && challenge);
    ASSERT_TRUE(waitExposed(large) && waitExposed(challenge));
    const std::optional<QRectF> heat = WidgetFacePainter::heatLinkRect(large->view()->model(), large->view()->environment());
    ASSERT_TRUE(heat);

    click(large->view()->mapToGlobal(heat->center().toPoint()));
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.last(), DeepLink::open(DeepLink::Tab::heatmap).url());

    click(large->view()->mapToGlobal(QPoint(30, 30)));
    ASSERT_TRUE(waitFor([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last(), DeepLink::open(DeepLink::Tab::today).url());

    click(challenge->view()->mapToGlobal(QPoint(80, 80)));
    ASSERT_TRUE(waitFor([&] { return opened.size() == 3; }));
    EXPECT_EQ(opened.last(), DeepLink::open(DeepLink::Tab::challenges).url());
}

struct FileRow {
    const char* name;
    std::optional<QByteArray> bytes; // none: no file
    QString says;
};

class WidgetHostFiles : public WidgetHostOnScreen, public testing::WithParamInterface<FileRow> { };

// No file, a damaged file and a newer one each get a timeline of one empty
// entry that asks again in half an hour: no sample figures, no busy reading.
TEST_P(WidgetHostFiles, EveryFileGetsItsTimeline)
{
    if (GetParam().bytes)
        writeFile(*GetParam().bytes);
    WidgetHost& h = makeHost();
    WidgetWindow* small = h.place(WidgetKind::small, WidgetFamilyKind::small);
    ASSERT_TRUE(small && h.shownEntry(small));
    EXPECT_EQ(shown(small), GetParam().says);
    EXPECT_EQ(h.shownEntry(small)->entry.state.kind(), WidgetEntry::State::Case::empty);
    // It asks again in half an hour, not at once.
    ASSERT_TRUE(h.nextReload());
    EXPECT_GE(*h.nextReload() - now(), 1790);
    // Then the application writes a real file: the widget follows.
    writeSnapshot(321);
    EXPECT_TRUE(waitFor([&] { return shown(small).contains(QStringLiteral("321 m")); })) << shown(small).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Host, WidgetHostFiles,
    testing::Values(FileRow { "none", std::nullopt, QStringLiteral("Today, not moved yet") },
        FileRow { "damaged", QByteArray("{\"version\": 1, \"capturedAt"),
            QStringLiteral("Today, not moved yet. Stridelog’s widget file could not be read.") },
        FileRow { "newer", QByteArray("{\"version\": 2}"),
            QStringLiteral("Today, not moved yet. Update Stridelog’s widgets to show today’s figures.") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetHostOnScreen, DrawsInTheLanguageTheFileNames)
{
    writeSnapshot(1000, QStringLiteral("de"));
    WidgetHost& h = makeHost();
    WidgetWindow* medium = h.place(WidgetKind::medium, WidgetFamilyKind::medium);
    EXPECT_TRUE(shown(medium).startsWith(QStringLiteral("Heute "))) << shown(medium).toStdString();
    writeSnapshot(1000, QStringLiteral("de/../../x"));
    EXPECT_TRUE(waitFor([&] { return shown(medium).startsWith(QStringLiteral("Today ")); })) << shown(medium).toStdString();
}

// The entries of a widget's menu as the user reads them: the window gets a
// right click's context-menu event, the open menu (and its Add Widget
// submenu) is read and closed again.
QStringList menuEntries(WidgetWindow* window)
{
    QStringList entries;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&reader, &entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return; // not shown yet: the timer asks again
        reader.stop();
        for (const QAction* action : menu->actions()) {
            entries.append(action->text());
            if (action->menu())
                for (const QAction* inner : action->menu()->actions())
                    entries.append(QStringLiteral("  ") + inner->text());
        }
        menu->close();
    });
    reader.start(0);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), window->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window, &click);
    return entries;
}

TEST_F(WidgetHostOnScreen, TheMenuNamesEachWidgetWithItsSizeInTheFilesLanguage)
{
    writeSnapshot(1000);
    WidgetHost& h = makeHost();
    WidgetWindow* small = h.place(WidgetKind::small, WidgetFamilyKind::small);
    const QStringList english = menuEntries(small);
    EXPECT_TRUE(english.contains(QStringLiteral("  Today (Small)"))) << english.join(u'|').toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("  Today (Large)"))) << english.join(u'|').toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("  Monthly Challenge (Medium)"))) << english.join(u'|').toStdString();

    writeSnapshot(1000, QStringLiteral("de"));
    ASSERT_TRUE(waitFor([&] { return shown(small).startsWith(QStringLiteral("Heute ")); }));
    const QStringList german = menuEntries(small);
    EXPECT_TRUE(german.contains(QStringLiteral("Widget hinzufügen"))) << german.join(u'|').toStdString();
    EXPECT_TRUE(german.contains(QStringLiteral("  Heute (klein)"))) << german.join(u'|').toStdString();
    EXPECT_TRUE(german.contains(QStringLiteral("  Monats-Challenge (mittel)"))) << german.join(u'|').toStdString();
    for (const QString& entry : german)
        EXPECT_FALSE(entry.contains(QStringLiteral("(small)")) || entry.contains(QStringLiteral("(medium)")))
            << entry.toStdString();
}

// The menu and its Add Widget submenu as the screen shows them: in the
// widgets' appearance, also where the desktop's palette says the other.
struct MenuFaces {
    int menu = -1; // mean lightness of the menu's face, 0 (black) to 255
    int submenu = -1;
};

MenuFaces menuFacesOf(WidgetWindow* window, const QString& shotName)
{
    MenuFaces faces;
    const auto faceOf = [](QWidget* menu) {
        const QImage shot = menu->screen()->grabWindow(menu->winId()).toImage();
        // The face at the left of each entry's middle, under no text.
        long sum = 0;
        int count = 0;
        for (int y = 4; y < shot.height() - 4; y += 3) {
            sum += shot.pixelColor(2, y).lightness();
            ++count;
        }
        return count ? int(sum / count) : -1;
    };
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (menu->objectName() == QStringLiteral("widgetMenu")) {
            if (!menu->isVisible() || !QTest::qWaitForWindowExposed(menu, 2000))
                return;
            QTest::qWait(50);
            faces.menu = faceOf(menu);
            if (!shotName.isEmpty())
                menu->screen()->grabWindow(menu->winId()).save(shotName + QStringLiteral("-menu.png"));
            // Opens the submenu as a pointer resting on its entry does.
            QAction* add = menu->actions().value(0);
            menu->setActiveAction(add);
            add->menu()->popup(menu->mapToGlobal(menu->actionGeometry(add).topRight()));
            return;
        }
        if (menu->objectName() == QStringLiteral("widgetMenu.add") && faces.submenu < 0) {
            if (!QTest::qWaitForWindowExposed(menu, 2000))
                return;
            QTest::qWait(50);
            faces.submenu = faceOf(menu);
            if (!shotName.isEmpty())
                menu->screen()->grabWindow(menu->winId()).save(shotName + QStringLiteral("-submenu.png"));
            reader.stop();
            menu->close();
            if (auto* outer = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                outer->close();
        }
    });
    reader.start(20);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), window->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window, &click);
    reader.stop();
    return faces;
}

TEST_F(WidgetHostOnScreen, TheMenuTakesTheWidgetsAppearanceOverTheDesktopsPalette)
{
    writeSnapshot(1000);
    const QPalette desktop = QApplication::palette();
    struct Row {
        WidgetScheme scheme;
        bool desktopDark;
        const char* name;
    };
    for (const Row row : { Row { WidgetScheme::dark, false, "dark-on-light" },
             Row { WidgetScheme::light, true, "light-on-dark" }, Row { WidgetScheme::dark, true, "dark-on-dark" } }) {
        SCOPED_TRACE(row.name);
        QPalette palette = desktop;
        if (row.desktopDark) {
            palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
            palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
            palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
        }
        QApplication::setPalette(palette);
        scheme = row.scheme;
        host.reset();
        WidgetHost& h = makeHost();
        WidgetWindow* small = h.place(WidgetKind::small, WidgetFamilyKind::small);
        ASSERT_TRUE(waitExposed(small));
        // STRIDELOG_TEST_SHOTS names a folder to keep the pictures in.
        const QString folder = qEnvironmentVariable("STRIDELOG_TEST_SHOTS");
        const QString shots = folder.isEmpty() ? QString() : folder + QStringLiteral("/widget-menu-") + QString::fromLatin1(row.name);
        const MenuFaces faces = menuFacesOf(small, shots);
        const bool dark = row.scheme == WidgetScheme::dark;
        ASSERT_GE(faces.menu, 0);
        ASSERT_GE(faces.submenu, 0);
        EXPECT_EQ(faces.menu < 100, dark) << faces.menu;
        EXPECT_EQ(faces.submenu < 100, dark) << faces.submenu;
    }
    QApplication::setPalette(desktop);
}

// The title the window manager and task switchers show names the widget
// and its size in the widgets' language.
TEST_F(WidgetHostOnScreen, TheWindowTitleNamesTheWidgetAndItsSizeInTheFilesLanguage)
{
    writeSnapshot(1000);
    WidgetHost& h = makeHost();
    WidgetWindow* large = h.place(WidgetKind::large, WidgetFamilyKind::large);
    WidgetWindow* challenge = h.place(WidgetKind::challenge, WidgetFamilyKind::small);
    ASSERT_TRUE(large && challenge);
    EXPECT_EQ(large->windowTitle(), QStringLiteral("Stridelog – Today, large"));
    EXPECT_EQ(challenge->windowTitle(), QStringLiteral("Stridelog – Monthly Challenge, small"));
    ASSERT_TRUE(waitExposed(large));
    EXPECT_EQ(large->windowHandle()->title(), large->windowTitle());

    writeSnapshot(1000, QStringLiteral("de"));
    EXPECT_TRUE(waitFor([&] { return large->windowTitle() == QStringLiteral("Stridelog – Heute, groß"); }))
        << large->windowTitle().toStdString();
    EXPECT_EQ(challenge->windowTitle(), QStringLiteral("Stridelog – Monats-Challenge, klein"));
}

// Each new widget goes beside the others, inside the area, until the area is
// full; then it still lies wholly inside it. A widget dragged away leaves
// its place to the next one, and one placed where the user put it keeps it.
TEST_F(WidgetHostOnScreen, ANewWidgetGoesWhereItCoversNoOther)
{
    area = QRect(0, 20, 900, 560);
    writeSnapshot(10);
    WidgetHost& h = makeHost();
    std::vector<QRect> placed;
    for (const auto& [kind, family] : std::vector<std::pair<WidgetKind, WidgetFamilyKind>> {
             { WidgetKind::large, WidgetFamilyKind::large }, { WidgetKind::medium, WidgetFamilyKind::medium },
             { WidgetKind::small, WidgetFamilyKind::small }, { WidgetKind::challenge, WidgetFamilyKind::medium },
             { WidgetKind::small, WidgetFamilyKind::small } }) {
        WidgetWindow* window = h.place(kind, family);
        ASSERT_TRUE(window);
        const QRect rect = window->frameGeometry();
        EXPECT_EQ(window->placement().position, rect.topLeft());
        EXPECT_TRUE(area->contains(rect)) << window->windowTitle().toStdString();
        for (const QRect& other : placed)
            EXPECT_FALSE(rect.intersects(other)) << window->windowTitle().toStdString();
        placed.push_back(rect);
    }
    // The first went to the top left corner, a little way in.
    EXPECT_EQ(placed.front().topLeft(), QPoint(16, 36));

    // Dragged off its corner, the first leaves room there.
    WidgetWindow* first = h.windows().front();
    ASSERT_TRUE(waitExposed(first));
    drag(first->mapToGlobal(QPoint(30, 30)), first->mapToGlobal(QPoint(30, 30)) + QPoint(400, 0));
    ASSERT_TRUE(waitFor([&] { return first->placement().position == QPoint(416, 36); }));
    WidgetWindow* intoTheCorner = h.place(WidgetKind::small, WidgetFamilyKind::small);
    ASSERT_TRUE(intoTheCorner);
    EXPECT_EQ(intoTheCorner->pos(), QPoint(16, 36));

    // A full area: every new widget still lies wholly inside it.
    while (h.windows().size() < WidgetPlacements::maximumCount) {
        WidgetWindow* window = h.place(WidgetKind::large, WidgetFamilyKind::large);
        ASSERT_TRUE(window);
        EXPECT_TRUE(area->contains(window->frameGeometry())) << window->pos().x() << "," << window->pos().y();
    }
    EXPECT_EQ(h.place(WidgetKind::small, WidgetFamilyKind::small, QPoint(700, 500)), nullptr);
    h.remove(h.windows().back());
    WidgetWindow* kept = h.place(WidgetKind::small, WidgetFamilyKind::small, QPoint(700, 500));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pos(), QPoint(700, 500));
}

TEST_F(WidgetHostOnScreen, ASecondStartHandsItsPlacementsToTheRunningHost)
{
    writeSnapshot(10);
    WidgetHost& h = makeHost();
    h.place(WidgetKind::small, WidgetFamilyKind::small);
    std::jthread second([] {
        const QString socket = *WidgetHostChannel::socketPath(QStringLiteral("com.example.stridelog"));
        ActivationChannel::send(socket, QStringLiteral("place Stridelog.challenge:large"), 2000);
        ActivationChannel::send(socket, QStringLiteral("place Stridelog.challenge:medium"), 2000);
    });
    EXPECT_TRUE(waitFor([&] { return h.windows().size() == 2; }));
    second.join();
    ASSERT_EQ(h.windows().size(), 2u);
    EXPECT_EQ(h.windows().back()->placement().family, WidgetFamilyKind::medium);
}

// A normal window covers the widgets; a start from a launcher brings them in
// front of it, where they still move, follow the file and open their menu,
// and the next start puts them back below it where they were.
TEST_F(WidgetHostOnScreen, ALauncherBringsTheWidgetsInFrontAndTheNextPutsThemBack)
{
    writeSnapshot(100);
    WidgetHost& h = makeHost();
    WidgetWindow* small = h.place(WidgetKind::small, WidgetFamilyKind::small, QPoint(100, 100));
    WidgetWindow* medium = h.place(WidgetKind::medium, WidgetFamilyKind::medium, QPoint(400, 100));
    ASSERT_TRUE(small && medium);
    ASSERT_TRUE(waitExposed(small) && waitExposed(medium));
    QWidget other;
    other.setGeometry(0, 0, 1000, 600);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, waitMs));
    for (WidgetWindow* window : { small, medium }) {
        EXPECT_TRUE(keptBelow(window));
        EXPECT_TRUE(waitFor([&] { return stackedAbove(&other, window); }));
    }

    ASSERT_TRUE(secondStart({}));
    EXPECT_TRUE(h.isInFront());
    for (WidgetWindow* window : { small, medium }) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(keptAbove(window));
        EXPECT_TRUE(waitFor([&] { return stackedAbove(window, &other); })) << window->objectName().toStdString();
    }
    EXPECT_EQ(small->pos(), QPoint(100, 100));
    EXPECT_EQ(medium->pos(), QPoint(400, 100));

    // In front it still moves, follows the file and opens its menu.
    ASSERT_TRUE(waitExposed(small));
    const QPoint grip = small->mapToGlobal(QPoint(20, 20));
    drag(grip, grip + QPoint(60, 40));
    EXPECT_TRUE(waitFor([&] { return small->placement().position == QPoint(160, 140); }))
        << small->placement().position.x() << "," << small->placement().position.y();
    writeSnapshot(2500);
    EXPECT_TRUE(waitFor([&] { return shown(medium).contains(QStringLiteral("2,500")); })) << shown(medium).toStdString();
    bool menuOpened = false;
    QTimer menuWatch;
    QObject::connect(&menuWatch, &QTimer::timeout, [&] {
        // The menu runs a loop of its own; it is closed from inside it.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->objectName() == QStringLiteral("widgetMenu")) {
            menuOpened = true;
            popup->close();
        }
    });
    menuWatch.start(20);
    const QPoint inside = medium->mapToGlobal(QPoint(30, 30));
    XTestFakeMotionEvent(display, -1, inside.x(), inside.y(), CurrentTime);
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    XFlush(display);
    EXPECT_TRUE(waitFor([&] { return menuOpened; }));
    menuWatch.stop();

    ASSERT_TRUE(secondStart({}));
    EXPECT_FALSE(h.isInFront());
    for (WidgetWindow* window : { small, medium }) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(keptBelow(window));
        EXPECT_TRUE(waitFor([&] { return stackedAbove(&other, window); })) << window->objectName().toStdString();
    }
    EXPECT_EQ(small->pos(), QPoint(160, 140));
    EXPECT_EQ(medium->pos(), QPoint(400, 100));
}

// Widgets placed while the others are in front join them there, whether a
// start with --add or the menu places them; a start with --add brings
// nothing in front nor puts anything back.
TEST_F(WidgetHostOnScreen, AWidgetPlacedWhileInFrontIsInFrontToo)
{
    writeSnapshot(10);
    WidgetHost& h = makeHost();
    WidgetWindow* small = h.place(WidgetKind::small, WidgetFamilyKind::small);
    ASSERT_TRUE(small);

    ASSERT_TRUE(secondStart({ QStringLiteral("Stridelog.medium") }));
    ASSERT_EQ(h.windows().size(), 2u);
    EXPECT_FALSE(h.isInFront());
    EXPECT_TRUE(keptBelow(h.windows().back()));

    ASSERT_TRUE(secondStart({}));
    ASSERT_TRUE(secondStart({ QStringLiteral("Stridelog.challenge:medium") }));
    ASSERT_EQ(h.windows().size(), 3u);
    Q_EMIT small->placeRequested(WidgetKind::large, WidgetFamilyKind::large);
    ASSERT_EQ(h.windows().size(), 4u);
    EXPECT_TRUE(h.isInFront());
    for (WidgetWindow* window : h.windows()) {
        EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        EXPECT_TRUE(keptAbove(window)) << window->objectName().toStdString();
    }

    ASSERT_TRUE(secondStart({}));
    for (WidgetWindow* window : h.windows())
        EXPECT_TRUE(keptBelow(window)) << window->objectName().toStdString();
}

TEST_F(WidgetHostOnScreen, WithoutARunningHostASecondStartHandsNothingOver)
{
    const QString socket = *WidgetHostChannel::socketPath(QStringLiteral("com.example.stridelog"));
    EXPECT_FALSE(WidgetHost::handOver(socket, {}));
    EXPECT_FALSE(WidgetHost::handOver(socket, { QStringLiteral("Stridelog.large") }));
}

// A host that is there but answers late (a loaded machine): a second start
// hands its placements to it all the same and ends, instead of becoming a
// second host that shows every widget twice. The stand-in listens on the
// socket and takes nothing.
TEST_F(WidgetHostOnScreen, ASecondStartHandsOverToAHostThatAnswersLate)
{
    const QString socket = *WidgetHostChannel::socketPath(QStringLiteral("com.example.stridelog"));
    QDir().mkpath(QFileInfo(socket).absolutePath());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 16), 0);
    EXPECT_TRUE(WidgetHost::handOver(socket, {}));
    EXPECT_TRUE(WidgetHost::handOver(socket, { QStringLiteral("Stridelog.large") }));
    ::close(listener);
    ::unlink(path.constData());
}

class WidgetHostMessages : public WidgetHostOnScreen, public testing::WithParamInterface<const char*> { };

// Only the exact word brings the widgets in front; anything else on the
// socket is ignored, in front or not.
TEST_P(WidgetHostMessages, AnUnknownMessageChangesNothing)
{
    writeSnapshot(10);
    WidgetHost& h = makeHost();
    ASSERT_TRUE(h.place(WidgetKind::small, WidgetFamilyKind::small));
    for (const bool inFront : { false, true }) {
        h.setInFront(inFront);
        const int64_t reads = h.reads();
        // The reload after it tells the unknown message was handled.
        std::jthread sender([message = QString::fromUtf8(GetParam())] {
            const QString socket = *WidgetHostChannel::socketPath(QStringLiteral("com.example.stridelog"));
            ActivationChannel::send(socket, message, 2000);
            WidgetHostChannel::requestReload(socket);
        });
        EXPECT_TRUE(waitFor([&] { return h.reads() > reads; }));
        sender.join();
        EXPECT_EQ(h.isInFront(), inFront);
        ASSERT_EQ(h.windows().size(), 1u);
        EXPECT_EQ(keptAbove(h.windows().front()), inFront);
        EXPECT_EQ(keptBelow(h.windows().front()), !inFront);
    }
}

INSTANTIATE_TEST_SUITE_P(Host, WidgetHostMessages,
    testing::Values("Peek", "peek now", " peek", "peekpeek", "place peek", "place "),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(WidgetHostOnScreen, PlacedWidgetsComeBack)
{
    writeSnapshot(10);
    makeHost().place(WidgetKind::challenge, WidgetFamilyKind::medium, QPoint(300, 200));
    host.reset();
    WidgetHost& again = makeHost();
    ASSERT_EQ(again.windows().size(), 1u);
    EXPECT_EQ(again.windows().front()->placement(),
        (WidgetPlacement { WidgetKind::challenge, WidgetFamilyKind::medium, QPoint(300, 200) }));
    EXPECT_EQ(again.windows().front()->view()->sizeHint(), QSize(344, 164));
}

// Widgets saved on a monitor that is gone come back on the one that is
// left, beside the large one that stayed and clear of each other; when the
// screens change again under the running host, only the widgets off them
// move, and the file keeps where they went.
TEST_F(WidgetHostOnScreen, WidgetsOffTheScreensMoveOnWithoutCoveringEachOther)
{
    writeSnapshot(10);
    const QString placementsPath = base.path() + QStringLiteral("/config/placements.json");
    const std::vector<WidgetPlacement> saved { { WidgetKind::large, WidgetFamilyKind::large, QPoint(1400, 100) },
        { WidgetKind::small, WidgetFamilyKind::small, QPoint(2000, 150) },
        { WidgetKind::medium, WidgetFamilyKind::medium, QPoint(2100, 300) } };
    ASSERT_TRUE(WidgetPlacements::save(placementsPath, saved));
    const QRect left(0, 0, 1920, 1080);
    screens = std::vector<QRect> { left };
    WidgetHost& h = makeHost();
    const std::vector<WidgetWindow*> windows = h.windows();
    ASSERT_EQ(windows.size(), 3u);
    const auto expectLaidOut = [&](const QRect& on) {
        std::vector<QRect> rects;
        for (WidgetWindow* window : windows) {
            const QRect rect(window->placement().position, window->size());
            EXPECT_EQ(window->pos(), rect.topLeft());
            EXPECT_TRUE(on.contains(rect)) << window->windowTitle().toStdString();
            for (const QRect& other : rects)
                EXPECT_FALSE(rect.intersects(other)) << window->windowTitle().toStdString();
            rects.push_back(rect);
        }
    };
    EXPECT_EQ(windows[0]->placement().position, QPoint(1400, 100));
    expectLaidOut(left);
    // The file keeps where they went.
    EXPECT_EQ(WidgetPlacements::load(placementsPath).size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(WidgetPlacements::load(placementsPath)[i].position, windows[i]->placement().position);

    // Now the screen is smaller: the large one has to move too.
    const QRect smaller(0, 0, 1280, 800);
    screens = std::vector<QRect> { smaller };
    h.keepOnScreen();
    expectLaidOut(smaller);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(WidgetPlacements::load(placementsPath)[i].position, windows[i]->placement().position);
}

} // namespace
} // namespace stridelog
