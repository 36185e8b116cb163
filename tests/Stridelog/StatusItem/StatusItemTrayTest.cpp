// The tray item on a private session bus, against a StatusNotifierWatcher of
// the test's own and a clock moved by hand: it registers, shows the figure as
// title and label, paces title writes, opens the popover and the menu on the
// host's calls, exports its menu for panels that draw it themselves, and shows
// the hidden-icon hint once when no panel shows it.
#include "Stridelog/StatusItem/DBusMenuExporter.h"
#include "Stridelog/StatusItem/StatusItemController.h"
#include "Stridelog/StatusItem/StatusItemHost.h"

#include "TestSupport/FakeShellClock.h"
#include "DBusMenuLayout.h"
#include "FakeStatusNotifierWatcher.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MenuBar/MenuBarGlyph.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

#include <optional>

namespace stridelog {
namespace {

using test::eventually;
using test::FakeShellClock;

// The test claims the first name on the bus and calls the item through the others. The menu path
// has to equal the one the item gives in its Menu property, which the exported menu test checks.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kMenuPath = QStringLiteral("/MenuBar");

// The panel's side, which also counts the item's change signals.
class FakeWatcher : public test::FakeStatusNotifierWatcher {
    Q_OBJECT
public:
    // The counters rise when a signal is delivered, not when it is sent. A test has to run the
    // event loop, or read a property and so make a round trip, before it compares them.
    int newTitle = 0;
    int newToolTip = 0;
    int newLabel = 0;

public Q_SLOTS:
    // QDBusConnection connects signals to slots by their text signature, so these must be declared
    // slots in a Q_OBJECT class, with parameters that fit the signal.
    void onNewTitle() { ++newTitle; }
    void onNewToolTip() { ++newToolTip; }
    void onNewLabel(const QString&, const QString&) { ++newLabel; }
    void onLayoutUpdated(uint revision, int) { layoutRevisions.push_back(revision); }

public:
    // Revisions in the order they were announced, so the last one can be held against the layout
    // read afterwards.
    std::vector<uint> layoutRevisions;
};

// Keeps the promise the controller relies on: didShow after showing and didClose after closing, if
// they are set. Nothing is drawn, and the anchors are kept for the test to compare.
class FakePopover final : public PopoverHost {
public:
    std::vector<QPoint> shownAt;
    bool shown = false;
    void showAt(const QPoint& anchor) override
    {
        shownAt.push_back(anchor);
        shown = true;
        if (didShow)
            didShow();
    }
    void close() override
    {
        // Closing a popover that is not shown reports nothing, so one showing gives at most one
        // didClose.
        if (!shown)
            return;
        shown = false;
        if (didClose)
            didClose();
    }
    bool isShown() const override { return shown; }
};

// Stands in for the program around the tray. Requests are recorded for the test to read;
// applyPause() and showInTaskBar() also change the state, so the controller sees the effect of
// what it asked for.
class FakeHost final : public StatusItemHost {
public:
    explicit FakeHost(const UIFixtures& fixtures)
        : fixtures(fixtures)
        , liveState(
              fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), MenuBarChoice::distance))
    {
    }
    LiveState& live() override { return *liveState; }
    SettingsStore& settings() override { return store; }
    Localizer localizer() const override
    {
        // Tests compare this count before and after a step to prove that no text was made in
        // between.
        ++localizerReads; // each tray text the controller formats reads the localizer
        return Localizer::defaults();
    }
    const KeyboardUIProvider* keyboardUI() const override { return nullptr; }
    std::shared_ptr<const TimeSource> time() const override { return clock; }
    void applyPause(const PausePlan& plan) override
    {
        pauses.push_back(plan);
        // Passing the plan on makes the live state paused, and that is what lets the menu and the
        // icon follow a click.
        liveState->setPause(plan);
    }
    void route(const Route& route) override { routes.push_back(route); }
    bool welcomeOpen() const override { return welcome; }
    bool mainWindowShown() const override { return mainShown; }
    bool showsLoginHint() const override { return loginHint; }
    void setPopoverActive(bool active) override { popoverActive.push_back(active); }
    void showInTaskBar() override
    {
        // The setting changes along with the count, as the request would change it in the program.
        store.set(true, SettingKeys::showInDock);
        ++taskBarAsked;
    }

    // Must stay above the clock, whose initial value reads now and uptime from it; members are
    // initialised in the order they are declared.
    UIFixtures fixtures;
    std::shared_ptr<FakeTime> clock = std::make_shared<FakeTime>(fixtures.now, fixtures.uptime);
    std::unique_ptr<LiveState> liveState;
    InMemorySettingsStore store;
    std::vector<PausePlan> pauses;
    std::vector<Route> routes;
    std::vector<bool> popoverActive;
    bool welcome = false;
    bool mainShown = false;
    bool loginHint = false;
    int taskBarAsked = 0;
    // Mutable because localizer() is const and still has to count.
    mutable int localizerReads = 0;
};

// A test starts the watcher and then the item, or the item alone to get the fallback tray. It
// moves the clock by hand, changes the host's live state and reads the outcome over the bus, as a
// panel would.
class StatusItemTray : public testing::Test {
protected:
    void SetUp() override
    {
        // When this fails GoogleTest skips the test body but still runs TearDown().
        ASSERT_TRUE(panel.isConnected()) << "needs a session bus";
        // Most tests begin after the welcome tour; those about a first start set it back.
        host->store.set(true, SettingKeys::onboardingCompleted);
    }
    void TearDown() override
    {
        // The item leaves the bus first, while the watcher can still be reached. The named
        // connection is dropped at the end, because connectToBus() with the same name would hand
        // the next test the old one.
        controller.reset();
        panel.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        panel.unregisterService(kWatcher);
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
    }

    void startWatcher()
    {
        // The object is there before the name: whoever sees the name appear may call it at once.
        ASSERT_TRUE(panel.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
        ASSERT_TRUE(panel.registerService(kWatcher));
    }

    // A watcher with no panel behind it: the item starts hidden.
    void startWithoutAPanel()
    {
        // Set before the watcher goes on the bus, so that the item never sees a panel.
        watcher.hostRegistered = false;
        startWatcher();
        startItem();
        ASSERT_TRUE(eventually(
            [&] { return controller->item().visibility() == StatusNotifierItem::Visibility::hidden; }));
    }

    // Unset stands for a desktop that states no scheme. The item asks through a function, so a
    // test changes the value and calls refreshInk().
    std::optional<ColorScheme> panelScheme = ColorScheme::light;

    void startItem()
    {
        StatusItemController::Parts parts;
        parts.clock = clock;
        auto popoverHost = std::make_unique<FakePopover>();
        // The controller takes ownership two lines on; the plain pointer is good until the
        // controller is reset.
        popover = popoverHost.get();
        parts.popover = std::move(popoverHost);
        parts.panelScheme = [this] { return panelScheme; };
        controller = std::make_unique<StatusItemController>(host, std::move(parts));
        // The item's own name on the bus. All later reads, calls and signal connections use it, so
        // they need startItem() to have run.
        service = controller->item().serviceName();
        for (auto [name, slot] : { std::pair { "NewTitle", SLOT(onNewTitle()) },
                 std::pair { "NewToolTip", SLOT(onNewToolTip()) } })
            panel.connect(service, QStringLiteral("/StatusNotifierItem"), kItemInterface,
                QString::fromLatin1(name), &watcher, slot);
        // The slot's two strings must be in the signature, though it ignores their values, or the
        // signal would not match it.
        panel.connect(service, QStringLiteral("/StatusNotifierItem"), kItemInterface,
            QStringLiteral("XAyatanaNewLabel"), &watcher, SLOT(onNewLabel(QString, QString)));
        panel.connect(service, kMenuPath, kMenuInterface, QStringLiteral("LayoutUpdated"), &watcher,
            SLOT(onLayoutUpdated(uint, int)));
    }

    // --- The exported menu, as a panel that draws it reads it.
    using MenuNode = test::MenuNode;
    // The revision and the tree come from one reply, so they belong together.
    struct Layout {
        uint revision = 0;
        MenuNode root;
    };

    QDBusMessage menuCall(const char* method, const QVariantList& arguments)
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(service, kMenuPath, kMenuInterface, QString::fromLatin1(method));
        // The type of each QVariant decides the D-Bus signature: 0 goes out as a signed integer
        // and 0u as an unsigned one. The tests with wrong types build on that.
        message.setArguments(arguments);
        return answer(message);
    }

    std::optional<Layout> layout()
    {
        // Parent 0 is the root, depth -1 the whole tree and an empty list all properties. An error
        // or a reply of another shape gives nullopt.
        const QDBusMessage reply = menuCall("GetLayout", { 0, -1, QStringList() });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return std::nullopt;
        return Layout { reply.arguments()[0].toUInt(),
            test::readMenuNode(reply.arguments()[1].value<QDBusArgument>()) };
    }

    static const MenuNode* find(const MenuNode& node, const QString& label) { return test::findMenuNode(node, label); }

    QDBusMessage click(int id, const QString& event = QStringLiteral("clicked"))
    {
        // The data argument is a variant on the bus, hence the QDBusVariant; its value of 0
        // carries no meaning for a click.
        return menuCall("Event", { id, event, QVariant::fromValue(QDBusVariant(0)), 0u });
    }

    static QString titleOf(StatusItemMenu::Command::Kind kind)
    {
        // A std::function, because a lambda held in an auto variable could not call itself. The
        // search goes down into submenus and returns the first title found, or an empty string.
        const std::function<QString(const std::vector<StatusItemMenu::Item>&)> search
            = [&](const std::vector<StatusItemMenu::Item>& items) {
                  for (const StatusItemMenu::Item& item : items) {
                      if (item.command() && item.command()->kind == kind)
                          return item.title;
                      if (item.submenu())
                          if (QString found = search(*item.submenu()); !found.isEmpty())
                              return found;
                  }
                  return QString();
              };
        // The paused form of the menu is searched because it offers Resume as well as the ordinary
        // commands.
        return search(StatusItemMenu::items(true, Localizer::defaults()));
    }

    // A property of the item as a panel reads it.
    QVariant property(const char* name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kItemInterface << QString::fromLatin1(name);
        const QDBusMessage reply = answer(get);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        // Get answers with a variant, so the value is unwrapped once more. An error gives an
        // invalid QVariant, which reads as an empty string or 0.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QString title() { return property("Title").toString(); }

    void call(const char* method, int x, int y)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"), kItemInterface, QString::fromLatin1(method));
        message << x << y;
        // Waits for the reply, so the item has handled the call by the time the test goes on.
        answer(message);
    }

    // The item answers on this thread: wait for the reply with the event loop running.
    QDBusMessage answer(const QDBusMessage& message)
    {
        QDBusPendingCall pending = panel.asyncCall(message);
        // A call without an answer gives a default message of type InvalidMessage, which callers
        // can tell from both a reply and an error.
        if (!eventually([&] { return pending.isFinished(); }))
            return {};
        return pending.reply();
    }

    // Today's clicks, `count` in all.
    void countClicks(int64_t count)
    {
        // Starts from a copy of the current snapshot, so one figure changes and the rest stay. A
        // snapshot must already be there, which the host's fixture provides.
        LiveSnapshot snapshot = *host->liveState->snapshot();
        snapshot.today.clicks = { count, 0, 0 };
        // The later capture time makes the copy newer than the snapshot it replaces.
        snapshot.capturedAt = snapshot.capturedAt + 1;
        host->liveState->receive(snapshot);
        QCoreApplication::processEvents();
    }

    // The text of the item's tool tip, as a panel reads it.
    QString toolTipText()
    {
        // The value is a structure: icon name, list of pictures, title, text. It can be read just
        // in that order, so the pictures are read and dropped to reach the text behind them.
        const QDBusArgument tip = property("ToolTip").value<QDBusArgument>();
        QString iconName, tipTitle, tipText;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            int width = 0, height = 0;
            QByteArray bytes;
            tip.beginStructure();
            tip >> width >> height >> bytes;
            tip.endStructure();
        }
        tip.endArray();
        tip >> tipTitle >> tipText;
        tip.endStructure();
        return tipText;
    }

    // A new figure for today, `metres` far.
    void walk(double metres)
    {
        LiveSnapshot snapshot = *host->liveState->snapshot();
        snapshot.today.distanceM = metres;
        // As in countClicks(), a later time marks the snapshot as the newer one.
        snapshot.capturedAt = snapshot.capturedAt + 1;
        host->liveState->receive(snapshot);
        QCoreApplication::processEvents(); // the content is read once the change landed
    }

    // A named connection of the test's own, so that the test speaks to the item over the bus like
    // another program.
    QDBusConnection panel
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
    FakeWatcher watcher;
    std::shared_ptr<FakeShellClock> clock = std::make_shared<FakeShellClock>();
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>(UIFixtures::standard());
    std::unique_ptr<StatusItemController> controller;
    FakePopover* popover = nullptr;
    QString service;
};

TEST_F(StatusItemTray, RegistersWithTheWatcherAndShowsTheFigureAsTitleAndLabel)
{
    startWatcher();
    startItem();
    // Registering is a call over the bus to an object in this same thread, so it is done only
    // after the event loop has run.
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    EXPECT_EQ(watcher.registered, QStringList { service });
    EXPECT_EQ(controller->item().mode(), StatusNotifierItem::Mode::notifierItem);

    const QString text = host->liveState->menuBarText();
    ASSERT_FALSE(text.isEmpty());
    // The full figure goes out twice: as Title and as the Ayatana label, for panels that show text
    // beside the icon.
    EXPECT_EQ(title(), text);
    EXPECT_EQ(property("XAyatanaLabel").toString(), text);
    EXPECT_EQ(property("Status").toString(), QStringLiteral("Active"));

    // The glyph at twice its size, as ARGB pixels.
    const QDBusArgument icons = property("IconPixmap").value<QDBusArgument>();
    // The property is a list of pictures, each with width, height and bytes; reading the first is
    // enough here.
    icons.beginArray();
    ASSERT_FALSE(icons.atEnd());
    int width = 0, height = 0;
    QByteArray pixels;
    icons.beginStructure();
    icons >> width >> height >> pixels;
    icons.endStructure();
    EXPECT_EQ(width, 36);
    EXPECT_EQ(height, 32);
    // Four bytes to a pixel: 36 × 32 × 4 = 4608.
    EXPECT_EQ(pixels.size(), 36 * 32 * 4);

    // A panel that shows items: nothing hidden, no hint.
    ASSERT_TRUE(eventually(
        [&] { return controller->item().visibility() == StatusNotifierItem::Visibility::visible; }));
    // Well past the two seconds after which a hidden item would bring up the hint.
    clock->advance(5);
    EXPECT_EQ(controller->iconHint(), nullptr);
}

// How much of the glyph an icon file covers differently from the pixmap.
double mismatch(const QString& file, const QImage& glyph)
{
    QImageReader reader(file);
    // The drawing is rendered at the pixmap's own size, so the pixels can be compared one to one.
    reader.setScaledSize(glyph.size());
    const QImage icon = reader.read().convertToFormat(QImage::Format_ARGB32);
    // A file that cannot be read gives a null image of another size and counts as a complete
    // mismatch.
    if (icon.size() != glyph.size())
        return 1;
    int differing = 0;
    // Compares coverage and leaves colour out. Alpha may differ by up to 96 of 255 before a pixel
    // counts, which lets the softened edges of two renderers pass.
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            differing += std::abs(icon.pixelColor(x, y).alpha() - glyph.pixelColor(x, y).alpha()) > 96;
    return double(differing) / (glyph.width() * glyph.height());
}

TEST_F(StatusItemTray, PublishesTheGlyphAsASymbolicIconBesideThePixmap)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    const QString name = property("IconName").toString();
    const QString folder = property("IconThemePath").toString();
    EXPECT_TRUE(name.endsWith(QStringLiteral("-symbolic"))) << "hosts recolour only symbolic names";
    ASSERT_FALSE(folder.isEmpty());
    // Masking with the two read flags leaves nothing when neither the group nor others can read
    // the folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions())
        << "a private folder";
    // Runtime files are the user's alone: every folder 0700, every file 0600.
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (entries.hasNext()) {
        const QString entry = entries.next();
        struct stat info {};
        // lstat() judges an entry itself and not what it points to, so a symbolic link would not
        // pass as a private file.
        ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &info), 0) << entry.toStdString();
        files += S_ISREG(info.st_mode) ? 1 : 0;
        // The mask 07777 takes in the set-id and sticky bits too, so these must be clear as well.
        EXPECT_EQ(info.st_mode & 07777, S_ISDIR(info.st_mode) ? 0700u : 0600u) << entry.toStdString();
    }
    // Six icons in the theme folder itself and the same six under hicolor make 12.
    EXPECT_EQ(files, 12) << "six icons, each in both places";

    // Both places a host looks render the glyph the pixmap shows (on the
    // light scheme: dark ink with its light edge).
    const QImage glyph = MenuBarGlyph::image(2, MenuBarGlyph::panelInk(ColorScheme::light),
        MenuBarGlyph::panelEdge(ColorScheme::light))
                             .convertToFormat(QImage::Format_ARGB32);
    for (const QString& file : QStringList { folder + QLatin1Char('/') + name + QStringLiteral(".svg"),
             folder + QStringLiteral("/hicolor/scalable/apps/") + name + QStringLiteral(".svg") }) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // The glyph has 36 × 32 = 1152 pixels and 0.5 % of that is 5.76, so at most five pixels
        // may differ.
        EXPECT_LT(mismatch(file, glyph), 0.005) << file.toStdString();
    }
    EXPECT_FALSE(property("IconPixmap").isNull()) << "the pixmap stays for hosts without themed icons";

    // Paused: a dimmed icon under a name of its own, so no host shows a cached one.
    host->liveState->setPause(PauseSchedule::start(
        PauseChoice::untilResumed, host->clock->now(), host->clock->uptime(), host->fixtures.calendar));
    // The new name is the sign that the new icon has been published; reading the folder before
    // that could look at the old state.
    ASSERT_TRUE(eventually([&] { return property("IconName").toString() != name; }));
    const QString paused = property("IconName").toString();
    EXPECT_TRUE(paused.endsWith(QStringLiteral("-symbolic")));
    QImageReader reader(folder + QLatin1Char('/') + paused + QStringLiteral(".svg"));
    reader.setScaledSize(glyph.size());
    const QImage dimmed = reader.read();
    int strongest = 0;
    for (int y = 0; y < dimmed.height(); ++y)
        for (int x = 0; x < dimmed.width(); ++x)
            strongest = std::max(strongest, dimmed.pixelColor(x, y).alpha());
    // The strongest alpha is about half of 255, so the whole glyph is dimmed and no part of it
    // stays at full strength.
    EXPECT_NEAR(strongest, 128, 8);

    // Destroying the controller destroys its item, and the folder's removal must be complete at
    // that point: the check does not wait.
    controller.reset();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder goes with the item";
}

// Hosts that take our picture as it is (lxqt-panel) get the glyph in the ink
// of the desktop's colour scheme, and a new picture under a new name when
// the scheme changes while the program runs.
TEST_F(StatusItemTray, TheGlyphsInkFollowsThePanelsColourScheme)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    // The opaque colours of the picture: the ink and its edge.
    const auto coloursOf = [&](const QString& name) {
        QImageReader reader(property("IconThemePath").toString() + QLatin1Char('/') + name + QStringLiteral(".svg"));
        // Drawn at twice the pixmap's 36 by 32, which leaves more pixels that one colour covers
        // fully.
        reader.setScaledSize(QSize(72, 64));
        const QImage picture = reader.read();
        std::set<QRgb> colours;
        // Pixels that are partly transparent lie on a softened border; leaving them out keeps just
        // the plain colours of ink and edge.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y).alpha() == 255)
                    colours.insert(picture.pixelColor(x, y).rgb());
        return colours;
    };
    const auto holds = [](const std::set<QRgb>& colours, const QColor& colour) {
        return colours.count(colour.rgb()) == 1;
    };
    const QString onLight = property("IconName").toString();
    EXPECT_TRUE(holds(coloursOf(onLight), MenuBarGlyph::panelInk(ColorScheme::light)));
    EXPECT_TRUE(holds(coloursOf(onLight), MenuBarGlyph::panelEdge(ColorScheme::light)));

    panelScheme = ColorScheme::dark;
    // The test has changed its answer without any notice to the controller, so it asks for the
    // scheme to be read again.
    controller->refreshInk();
    ASSERT_TRUE(eventually([&] { return property("IconName").toString() != onLight; }));
    const QString onDark = property("IconName").toString();
    EXPECT_TRUE(onDark.endsWith(QStringLiteral("-symbolic")));
    EXPECT_TRUE(holds(coloursOf(onDark), MenuBarGlyph::panelInk(ColorScheme::dark)));
    EXPECT_TRUE(holds(coloursOf(onDark), MenuBarGlyph::panelEdge(ColorScheme::dark)));

    // No stated scheme: the neutral grey, without an edge.
    panelScheme = std::nullopt;
    controller->refreshInk();
    ASSERT_TRUE(eventually([&] { return property("IconName").toString() != onDark; }));
    const std::set<QRgb> neutral = coloursOf(property("IconName").toString());
    // The whole set is compared and not just membership: an edge in a second colour would make it
    // larger.
    EXPECT_EQ(neutral, (std::set<QRgb> { MenuBarGlyph::neutralInk().rgb() }));
}

TEST_F(StatusItemTray, TitleChangesAtMostOncePerSecondButPauseAndIconOnlyAtOnce)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    const QString first = title();

    // The first title was written at 0. This change comes at 0.3 and the next at 0.8; the wait
    // ends at 0.3 + 0.5 + 0.2 = 1.0, counted from the write and not from the last change.
    clock->advance(0.3);
    walk(2500);
    const QString second = host->liveState->menuBarText();
    ASSERT_NE(second, first);
    EXPECT_EQ(title(), first) << "a second change within the second waits";
    clock->advance(0.5);
    walk(2600); // a further change does not move the moment of the write
    const QString third = host->liveState->menuBarText();
    EXPECT_EQ(title(), first);
    clock->advance(0.2); // one second after the first write
    // The figure written is the one of 0.8; the one of 0.3 is never shown.
    EXPECT_EQ(title(), third) << "the content current at that moment is written";

    // Back to what is shown before the wait ends: nothing is written.
    const int titlesBefore = watcher.newTitle;
    clock->advance(0.4);
    // The first call starts a wait, the second returns to the figure on show, and that ends the
    // wait with nothing left to write.
    walk(2700);
    walk(2600);
    clock->advance(2);
    EXPECT_EQ(title(), third);
    // Delivers any signal still under way, so that an unchanged count really means that none was
    // sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.newTitle, titlesBefore);

    // Pausing while a change waits: written at once.
    clock->advance(0.1);
    walk(2800);
    const PausePlan paused = PauseSchedule::start(
        PauseChoice::untilResumed, host->clock->now(), host->clock->uptime(), host->fixtures.calendar);
    host->liveState->setPause(paused);
    QCoreApplication::processEvents();
    // What the pacer last applied is already the paused content, and no write is left over to
    // follow it.
    EXPECT_TRUE(controller->pacer().applied()->isPaused);
    EXPECT_FALSE(controller->pacer().isWaiting());

    // Icon only at once, and back.
    clock->advance(0.1);
    host->liveState->setMenuBarChoice(MenuBarChoice::none);
    QCoreApplication::processEvents();
    // Icon only empties the label but not the title, since hosts may use the title to name the
    // item.
    EXPECT_EQ(property("XAyatanaLabel").toString(), QString()) << "nothing beside the icon";
    EXPECT_EQ(title(), QStringLiteral("Stridelog")) << "the item keeps its name";
    clock->advance(0.1);
    host->liveState->setMenuBarChoice(MenuBarChoice::distance);
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), host->liveState->menuBarText());
}

TEST_F(StatusItemTray, ToolTipIsWrittenOnlyWhenItsTextChanges)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    const QVariant tip = property("ToolTip");
    ASSERT_TRUE(tip.isValid());
    // Together with the property read above, this lets signals from the start arrive before the
    // count is taken.
    QCoreApplication::processEvents();
    const int tips = watcher.newToolTip;
    // Formats the texts anew and gets the same result. Without a comparison with the last text,
    // each refresh would send the panel a signal.
    controller->refreshTexts(); // the same language again
    clock->advance(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.newToolTip, tips);

    walk(4321); // the spoken figure changes with the title
    // The title's wait is over after a second, and the tool tip is due with it.
    clock->advance(1);
    EXPECT_TRUE(eventually([&] { return watcher.newToolTip > tips; }));
}

// The engine publishes up to four times a second while input arrives, all
// day, mostly with no window open: between two paced title writes a publish
// formats no tray text and sends the panel nothing, and the tool tip still
// follows the figure within a second.
TEST_F(StatusItemTray, PublishesBetweenTitleWritesFormatNothingAndTheToolTipFollowsWithinASecond)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    clock->advance(2);
    // More than a second has passed since the first write, so this one goes out without a wait and
    // starts the second that the rest of the test measures.
    walk(3000); // written at once: the last write is long past
    ASSERT_EQ(title(), host->liveState->menuBarText());
    property("ToolTip"); // every signal sent so far has arrived
    const int reads = host->localizerReads;
    const int tips = watcher.newToolTip;
    const int titles = watcher.newTitle;

    const int waits = clock->pending();
    // Publishes at 0.25, 0.50 and 0.75 seconds with 3100, 3200 and 3300 metres, all inside the
    // second after the write.
    for (int step = 1; step <= 3; ++step) {
        clock->advance(0.25);
        walk(3000 + 100 * step);
    }
    // Three changes add one timer between them: later ones join the wait that is already running.
    EXPECT_EQ(clock->pending(), waits + 1)
        << "one wait for the title, whose write reads the spoken label too: one wake-up a second";
    property("ToolTip");
    EXPECT_EQ(host->localizerReads, reads) << "no tray text formatted within the second";
    EXPECT_EQ(watcher.newToolTip, tips) << "no tool tip sent within the second";
    EXPECT_EQ(watcher.newTitle, titles);

    clock->advance(0.25); // one second after the write
    // The fourth quarter completes the second, and the title takes the last figure, 3300 metres.
    EXPECT_EQ(title(), host->liveState->menuBarText());
    // The test builds the expected text with its own localizer, not the host's, so the count of
    // reads stays that of the controller.
    const QString spoken
        = MenuBarLabel::spokenText(*host->liveState, Localizer::defaults(), host->keyboardUI());
    EXPECT_TRUE(eventually([&] { return watcher.newToolTip > tips; }));
    EXPECT_EQ(toolTipText(), spoken) << "the tool tip speaks the figure now on the title";
    EXPECT_EQ(host->localizerReads, reads + 1) << "the label read once for the second";
}

// The spoken label says every click while the title shows a rounded count:
// it follows within a second, also when the title's wait is dropped because
// the count went back to the title on show.
TEST_F(StatusItemTray, TheSpokenLabelFollowsWhenAWaitingTitleChangeIsDropped)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    host->liveState->setMenuBarChoice(MenuBarChoice::clicks);
    QCoreApplication::processEvents();
    // Lets the second after the change of figure run out, so the count below is written at once.
    clock->advance(2);
    countClicks(12'340); // written at once: the last write is long past
    const QString shown = title();
    ASSERT_EQ(shown, host->liveState->menuBarText());
    ASSERT_EQ(toolTipText(), MenuBarLabel::spokenText(*host->liveState, Localizer::defaults(), host->keyboardUI()));

    clock->advance(0.25);
    countClicks(12'420); // a new rounded count: the title waits for its second
    // Makes sure that 12,420 really has another title than 12,340. If both were rounded alike,
    // nothing would wait and the test would prove nothing.
    ASSERT_NE(host->liveState->menuBarText(), shown);
    ASSERT_TRUE(controller->pacer().isWaiting());
    clock->advance(0.25);
    countClicks(12'345); // back to the count on show, with clicks the label has not said
    // 12,345 has the same title as 12,340 while the spoken label differs, so title and tool tip
    // now need different things.
    ASSERT_EQ(host->liveState->menuBarText(), shown);
    EXPECT_FALSE(controller->pacer().isWaiting()) << "nothing left to write on the title";

    // 0.25 + 0.25 + 0.5 makes one second since the write. The tool tip is due then although the
    // title's wait has been dropped.
    clock->advance(0.5); // one second after the write
    const QString spoken
        = MenuBarLabel::spokenText(*host->liveState, Localizer::defaults(), host->keyboardUI());
    EXPECT_TRUE(eventually([&] { return toolTipText() == spoken; })) << spoken.toStdString();
    EXPECT_EQ(title(), shown);
}

TEST_F(StatusItemTray, ActivateTogglesThePopoverAndTheMenuClosesItFirst)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));

    call("Activate", 300, 12);
    ASSERT_TRUE(eventually([&] { return popover->shown; }));
    // The panel's coordinates reach the popover unchanged as its anchor.
    EXPECT_EQ(popover->shownAt, std::vector<QPoint> { QPoint(300, 12) });
    EXPECT_EQ(host->popoverActive, std::vector<bool> { true });

    // Set while the popover is open: what counts is whether the hint shows at the moment of
    // closing.
    host->loginHint = true;
    call("Activate", 300, 12);
    ASSERT_TRUE(eventually([&] { return !popover->shown; }));
    EXPECT_EQ(host->popoverActive, (std::vector<bool> { true, false }));
    EXPECT_TRUE(host->store.value(SettingKeys::loginHintShown)) << "closing with the login hint records it";

    // The click that closed a popup by clicking outside it reopens nothing.
    call("Activate", 300, 12);
    // Lets a popover opened late show itself, so that the next check does not pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(popover->shown);
    // The fake clock has stood still since the popover closed, so the last click fell in the same
    // moment. A second later a click counts as a new one.
    clock->advance(1);
    call("Activate", 300, 12);
    ASSERT_TRUE(eventually([&] { return popover->shown; }));

    call("ContextMenu", 310, 14);
    // The menu is a window of its own and the controller hands out no pointer to it here, so it is
    // looked up by object name.
    ASSERT_TRUE(eventually([] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("statusItemMenu") && widget->isVisible())
                return true;
        return false;
    }));
    EXPECT_FALSE(popover->shown) << "the menu closes the popover first";
}

TEST_F(StatusItemTray, MenuCommandsPauseResumeAndRoute)
{
    startWatcher();
    startItem();
    // Looks at the menu's own actions and one level of submenu, which is as deep as this menu is
    // searched here; null when the title is not there.
    const auto find = [](const QMenu& menu, const QString& title) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->text() == title)
                return action;
            if (action->menu())
                for (QAction* inner : action->menu()->actions())
                    if (inner->text() == title)
                        return inner;
        }
        return nullptr;
    };
    const std::vector<StatusItemMenu::Item> items = StatusItemMenu::items(false, Localizer::defaults());
    std::unique_ptr<QMenu> menu = controller->makeMenu();
    // Separators are actions in a QMenu too, so the two lists have the same length.
    ASSERT_EQ(menu->actions().size(), qsizetype(items.size()));

    // Every command item becomes an action doing that command.
    const StatusItemMenu::Item* pauseSubmenu = nullptr;
    for (const StatusItemMenu::Item& item : items)
        if (item.submenu())
            pauseSubmenu = &item;
    ASSERT_NE(pauseSubmenu, nullptr);
    const StatusItemMenu::Item& oneHour = pauseSubmenu->submenu()->front();
    QAction* pause = find(*menu, oneHour.title);
    ASSERT_NE(pause, nullptr);
    pause->trigger();
    ASSERT_EQ(host->pauses.size(), 1u);
    // The fake time does not move between the click and this line, so working the plan out again
    // gives an equal one.
    EXPECT_EQ(host->pauses.front(),
        PauseSchedule::start(
            oneHour.command()->pause, host->clock->now(), host->clock->uptime(), Calendar()));

    for (const StatusItemMenu::Item& item : items) {
        const StatusItemMenu::Command* command = item.command();
        // Separators and the pause submenu carry no command, and Resume has no route; what is left
        // must route.
        if (!command || command->kind == StatusItemMenu::Command::Kind::resume)
            continue;
        QAction* action = find(*menu, item.title);
        ASSERT_NE(action, nullptr) << item.title.toStdString();
        if (!item.keyEquivalent.isEmpty()) {
            // The item holds the bare key; the menu puts Ctrl in front and writes the letter in
            // upper case.
            EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+") + item.keyEquivalent.toUpper()));
            // The shown keys work in the open menu: a fresh menu, the keys
            // pressed in it, and the item's command runs.
            std::unique_ptr<QMenu> open = controller->makeMenu();
            const size_t before = host->routes.size();
            const QKeyCombination keys = action->shortcut()[0];
            QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
            // The key goes straight to the menu object, so neither focus nor a visible window is
            // needed.
            QApplication::sendEvent(open.get(), &press);
            ASSERT_EQ(host->routes.size(), before + 1) << item.title.toStdString();
            EXPECT_EQ(host->routes.back(), *StatusItemMenu::route(*command));
        }
        // Counted afresh, because the key press above may already have added a route.
        const size_t routes = host->routes.size();
        action->trigger();
        ASSERT_EQ(host->routes.size(), routes + 1) << item.title.toStdString();
        EXPECT_EQ(host->routes.back(), *StatusItemMenu::route(*command));
    }

    // While paused the menu offers Resume.
    std::unique_ptr<QMenu> pausedMenu = controller->makeMenu();
    const std::vector<StatusItemMenu::Item> pausedItems = StatusItemMenu::items(true, Localizer::defaults());
    for (const StatusItemMenu::Item& item : pausedItems)
        if (item.command() && item.command()->kind == StatusItemMenu::Command::Kind::resume) {
            QAction* resume = find(*pausedMenu, item.title);
            ASSERT_NE(resume, nullptr);
            resume->trigger();
        }
    ASSERT_EQ(host->pauses.size(), 2u);
    // Resuming goes through the same applyPause() as pausing and is the second plan recorded.
    EXPECT_EQ(host->pauses.back(), PauseSchedule::resume());
}

TEST_F(StatusItemTray, ExportedMenuRunsClickedCommandsAndFollowsThePauseState)
{
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), kMenuPath);

    std::optional<Layout> before = layout();
    ASSERT_TRUE(before);
    using Kind = StatusItemMenu::Command::Kind;
    const std::vector<StatusItemMenu::Item> items = StatusItemMenu::items(false, Localizer::defaults());
    // The exported root mirrors the item list one to one, separators included, so the loop can
    // pair them by index.
    ASSERT_EQ(before->root.children.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuNode& node = before->root.children[i];
        if (items[i].isSeparator())
            EXPECT_EQ(node.properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));
        else
            EXPECT_EQ(node.label(), items[i].title);
        // An item without a submenu must have no children, or a panel could draw an arrow that
        // leads nowhere.
        EXPECT_EQ(node.children.size(), items[i].submenu() ? items[i].submenu()->size() : 0u);
    }
    EXPECT_EQ(find(before->root, titleOf(Kind::resume)), nullptr) << "no Resume while running";

    // Settings: the same route the QMenu's action takes.
    const MenuNode* settings = find(before->root, titleOf(Kind::settings));
    // Points into the layout held by before, which stays alive and unchanged to the end of the
    // test.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(click(settings->id).type(), QDBusMessage::ReplyMessage);
    // click() returns after the item has replied, so the route is already recorded.
    ASSERT_EQ(host->routes.size(), 1u);
    EXPECT_EQ(host->routes.back(), *StatusItemMenu::route(StatusItemMenu::Command::of(Kind::settings)));
    // Only a click runs a command.
    click(settings->id, QStringLiteral("hovered"));
    EXPECT_EQ(host->routes.size(), 1u);

    // Pausing from the submenu changes the menu: a new revision, announced.
    const auto submenu
        = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.submenu(); });
    ASSERT_NE(submenu, items.end());
    const StatusItemMenu::Item& oneHour = submenu->submenu()->front();
    const MenuNode* pause = find(before->root, oneHour.title);
    ASSERT_NE(pause, nullptr);
    click(pause->id);
    ASSERT_EQ(host->pauses.size(), 1u);
    EXPECT_EQ(host->pauses.front(),
        PauseSchedule::start(
            oneHour.command()->pause, host->clock->now(), host->clock->uptime(), Calendar()));
    ASSERT_TRUE(host->liveState->isPaused());
    // The announcement is a signal and arrives by itself, independent of the reply to the click.
    ASSERT_TRUE(eventually([&] { return !watcher.layoutRevisions.empty(); }));
    std::optional<Layout> paused = layout();
    ASSERT_TRUE(paused);
    EXPECT_GT(paused->revision, before->revision);
    // The number announced must be the one GetLayout then returns, so that a panel can tell
    // whether its copy is current.
    EXPECT_EQ(watcher.layoutRevisions.back(), paused->revision);
    const MenuNode* resume = find(paused->root, titleOf(Kind::resume));
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(find(paused->root, titleOf(Kind::settings))->id, settings->id) << "ids outlive a layout";

    const int resumeId = resume->id;
    click(resumeId);
    ASSERT_EQ(host->pauses.size(), 2u);
    EXPECT_EQ(host->pauses.back(), PauseSchedule::resume());
    ASSERT_FALSE(host->liveState->isPaused());
    // A click from a host still showing the older layout: Resume is gone, so
    // its id runs nothing.
    ASSERT_TRUE(eventually([&] { return layout() && layout()->revision > paused->revision; }));
    // An id whose item has left the menu is answered with an error, and the count of plans shows
    // that nothing was resumed a second time.
    EXPECT_EQ(click(resumeId).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(host->pauses.size(), 2u);
}

// One event of an EventGroup call, as a host sends it.
struct GroupEvent {
    // The fields stand in the order of the arguments of a single Event call; both operators below
    // depend on it.
    int id = 0;
    QString name;
    QDBusVariant data;
    uint timestamp = 0;
};

// Writes the fields as one structure. Order and types form the signature on the bus, so reader and
// writer must change together.
QDBusArgument& operator<<(QDBusArgument& argument, const GroupEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.name << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

// Not called directly by the tests, but registering the type with Qt D-Bus takes both directions.
const QDBusArgument& operator>>(const QDBusArgument& argument, GroupEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.name >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace stridelog

// The macro has to stand outside any namespace and before the type is used in a QVariant, so the
// namespaces are closed above and opened again below.
Q_DECLARE_METATYPE(stridelog::GroupEvent)

namespace stridelog {
namespace {

TEST_F(StatusItemTray, ExportedMenuGroupCallsAnswerForKnownIdsAndNameTheRest)
{
    // Must come before the first call that carries the type; Qt cannot marshal a type of our own
    // that it does not know. The list needs its registration too.
    qDBusRegisterMetaType<GroupEvent>();
    qDBusRegisterMetaType<QList<GroupEvent>>();
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    const std::optional<Layout> menu = layout();
    ASSERT_TRUE(menu);
    const MenuNode* help = find(menu->root, titleOf(StatusItemMenu::Command::Kind::help));
    ASSERT_NE(help, nullptr);
    // An id that the menu has not given out, sent beside a known one so that each call has both
    // kinds to answer for.
    const int unknown = 4242;

    const QDBusMessage properties = menuCall("GetGroupProperties",
        { QVariant::fromValue(QList<int> { help->id, unknown }), QStringList { QStringLiteral("label") } });
    ASSERT_EQ(properties.type(), QDBusMessage::ReplyMessage) << properties.errorMessage().toStdString();
    const QDBusArgument list = properties.arguments().value(0).value<QDBusArgument>();
    std::vector<std::pair<int, QVariantMap>> answered;
    // The reply is a list of pairs, an id with its map of properties, read step by step because no
    // type is registered for it.
    list.beginArray();
    while (!list.atEnd()) {
        int id = 0;
        QVariantMap values;
        list.beginStructure();
        list >> id >> values;
        list.endStructure();
        answered.emplace_back(id, values);
    }
    list.endArray();
    ASSERT_EQ(answered.size(), 1u) << "the unknown id is left out";
    EXPECT_EQ(answered[0].first, help->id);
    EXPECT_EQ(answered[0].second, (QVariantMap { { QStringLiteral("label"), help->label() } }))
        << "only the properties asked for";

    const QList<GroupEvent> events { { help->id, QStringLiteral("clicked"), QDBusVariant(0), 0 },
        { unknown, QStringLiteral("clicked"), QDBusVariant(0), 0 } };
    const QDBusMessage group = menuCall("EventGroup", { QVariant::fromValue(events) });
    ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage) << group.errorMessage().toStdString();
    // The reply names the ids that were not found. One unknown id does not make the call fail or
    // stop the known click from running.
    EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments().value(0)), QList<int> { unknown });
    ASSERT_EQ(host->routes.size(), 1u) << "the known click ran, once";
    EXPECT_EQ(host->routes.back(),
        *StatusItemMenu::route(StatusItemMenu::Command::of(StatusItemMenu::Command::Kind::help)));

    // Id 0 is the root, which counts as known like the help item.
    const QDBusMessage show
        = menuCall("AboutToShowGroup", { QVariant::fromValue(QList<int> { 0, help->id, unknown }) });
    ASSERT_EQ(show.type(), QDBusMessage::ReplyMessage) << show.errorMessage().toStdString();
    // The reply holds two lists; the second, at index 1, is the one with the ids not found.
    EXPECT_EQ(qdbus_cast<QList<int>>(show.arguments().value(1)), QList<int> { unknown });
}

// Calls a host could make with ids and arguments the menu never gave out:
// an error or nothing, and the menu keeps answering.
struct BadMenuCall {
    // expectError is false where the call is well formed but has no effect. The arguments are kept
    // as variants so that a row can send wrong types or too few of them.
    const char* name;
    const char* method;
    QVariantList arguments;
    bool expectError;
};

class ExportedMenuInput : public StatusItemTray, public testing::WithParamInterface<BadMenuCall> { };

TEST_P(ExportedMenuInput, IsRefusedWithoutRunningAnything)
{
    const BadMenuCall& row = GetParam();
    startWatcher();
    startItem();
    ASSERT_TRUE(eventually([&] { return !watcher.registered.isEmpty(); }));
    const QDBusMessage reply = menuCall(row.method, row.arguments);
    // Separates silence from a refusal: an error is an acceptable answer here, no answer at all is
    // not.
    ASSERT_NE(reply.type(), QDBusMessage::InvalidMessage) << "no answer";
    EXPECT_EQ(reply.type() == QDBusMessage::ErrorMessage, row.expectError)
        << reply.errorMessage().toStdString();
    EXPECT_TRUE(host->routes.empty());
    EXPECT_TRUE(host->pauses.empty());
    // A second call on the same menu proves that the bad one has not stopped it from working.
    EXPECT_TRUE(layout().has_value()) << "the menu still answers";
}

// Unknown ids, wrong types, missing arguments and an unknown method all give an error. The one
// accepted row sends "opened" for item 1, an event that runs no command.
INSTANTIATE_TEST_SUITE_P(Table, ExportedMenuInput,
    testing::Values(BadMenuCall { "eventUnknownId", "Event",
                        { 4242, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u }, true },
        BadMenuCall { "eventWrongTypes", "Event",
            { QStringLiteral("1"), QStringLiteral("clicked"), QStringLiteral("x"), 0u }, true },
        BadMenuCall { "eventMissingArguments", "Event", { 1 }, true },
        BadMenuCall { "eventOtherThanClicked", "Event",
            { 1, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(0)), 0u }, false },
        BadMenuCall { "layoutUnknownParent", "GetLayout", { -7, -1, QStringList() }, true },
        BadMenuCall { "layoutWrongTypes", "GetLayout", { QStringLiteral("0"), -1, QStringList() }, true },
        BadMenuCall { "aboutToShowUnknownId", "AboutToShow", { 4242 }, true },
        BadMenuCall { "propertyUnknownId", "GetProperty", { 4242, QStringLiteral("label") }, true },
        BadMenuCall { "unknownMethod", "Explode", { 1 }, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Null until the hint shows and again after one of its buttons has been pressed.
QMessageBox* hintOf(const StatusItemController& controller)
{
    return controller.iconHint();
}

TEST_F(StatusItemTray, HintShowsOnceWhenNoPanelShowsTheItem)
{
    // An assertion that fails inside the helper would end the helper alone; the macro makes it end
    // the test.
    ASSERT_NO_FATAL_FAILURE(startWithoutAPanel());

    // The welcome window open: no hint; its closing is an occasion.
    host->welcome = true;
    clock->advance(2.5);
    EXPECT_EQ(hintOf(*controller), nullptr);
    host->welcome = false;
    // Check asked for at 0 and again at 1, so it falls at 1 + 2 = 3. At 2.5 nothing is there yet,
    // and the last half second brings the hint.
    controller->scheduleVisibilityCheck();
    clock->advance(1);
    controller->scheduleVisibilityCheck(); // a burst: one check, two seconds after the last
    clock->advance(1.5);
    EXPECT_EQ(hintOf(*controller), nullptr);
    clock->advance(0.5);
    QMessageBox* hint = hintOf(*controller);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // Not modal, so the hint does not block the windows the user is working in.
    EXPECT_FALSE(hint->isModal());
    // Recorded when the hint appears and not when it is answered, so a program ended in between
    // does not show it again.
    EXPECT_TRUE(host->store.value(SettingKeys::menuBarHintShown));
    EXPECT_EQ(hint->text(), Localizer::defaults()(UIStrings::Errors::hintIconTitle));

    // No tray: dropping the panel text cannot help, the window in the task
    // bar does.
    EXPECT_EQ(hint->findChild<QPushButton*>(QStringLiteral("iconHintShowIconOnly")), nullptr);
    auto* taskBar = hint->findChild<QPushButton*>(QStringLiteral("iconHintShowInTaskBar"));
    ASSERT_NE(taskBar, nullptr);
    EXPECT_EQ(taskBar->text(), QStringLiteral("Show in Task Bar"));
    // The button closes the hint and passes the wish on to the host exactly once.
    taskBar->click();
    EXPECT_EQ(hintOf(*controller), nullptr);
    EXPECT_EQ(host->taskBarAsked, 1);
    EXPECT_EQ(host->liveState->menuBarChoice(), MenuBarChoice::distance) << "the panel text is left alone";

    // Never again, whatever happens later.
    controller->scheduleVisibilityCheck();
    clock->advance(3);
    EXPECT_EQ(hintOf(*controller), nullptr);
}

// A dialog the user is working in keeps the keys: the hint waits until it
// has closed, then shows.
TEST_F(StatusItemTray, TheHintWaitsForAnOpenDialogToClose)
{
    ASSERT_NO_FATAL_FAILURE(startWithoutAPanel());
    QDialog saving;
    // Modal and visible is what makes it the active modal widget, which the line after the next
    // confirms before the clock moves.
    saving.setModal(true);
    saving.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &saving);
    clock->advance(2.5);
    EXPECT_EQ(hintOf(*controller), nullptr);
    EXPECT_FALSE(host->store.value(SettingKeys::menuBarHintShown)) << "not spent while it could not show";
    // Longer than one check interval: a look that is repeated must also find the dialog and hold
    // back.
    clock->advance(4);
    EXPECT_EQ(hintOf(*controller), nullptr);

    saving.hide();
    // Nobody asks for a new check after the dialog closes, so the controller has to keep looking
    // by itself.
    clock->advance(2.5);
    ASSERT_NE(hintOf(*controller), nullptr);
    EXPECT_TRUE(hintOf(*controller)->isVisible());
}

// No tray host when the program starts (a desktop without a panel): its
// window opens, at every such start (the hint has shown before), once per
// start; with a panel showing the item nothing opens.
TEST_F(StatusItemTray, WithoutATrayHostAtStartTheMainWindowOpens)
{
    // Uses up the hint, so that the one thing left to happen is the opening of the main window.
    host->store.set(true, SettingKeys::menuBarHintShown);
    ASSERT_NO_FATAL_FAILURE(startWithoutAPanel());
    clock->advance(2.5);
    ASSERT_EQ(host->routes.size(), 1u);
    EXPECT_EQ(host->routes.front(), Route::openMainWindow());
    // Asks for a further look, which must not count as another start.
    controller->scheduleVisibilityCheck();
    clock->advance(3);
    EXPECT_EQ(host->routes.size(), 1u) << "once per start";
}

// A first start: the tour is open when the program first looks, and it
// leaves no window of its own once it closes; the look is made again then.
TEST_F(StatusItemTray, WithoutATrayHostTheMainWindowOpensOnceTheWelcomeHasClosed)
{
    // Undoes what SetUp() stored, which gives the state of a very first start.
    host->store.set(false, SettingKeys::onboardingCompleted);
    host->welcome = true;
    ASSERT_NO_FATAL_FAILURE(startWithoutAPanel());
    clock->advance(2.5);
    EXPECT_TRUE(host->routes.empty()) << "not over the tour";
    host->store.set(true, SettingKeys::onboardingCompleted);
    host->welcome = false;
    // The close of the tour is reported by the test through this call; two seconds later the look
    // is made again.
    controller->scheduleVisibilityCheck();
    clock->advance(2.5);
    ASSERT_EQ(host->routes.size(), 1u);
    EXPECT_EQ(host->routes.front(), Route::openMainWindow());
    controller->scheduleVisibilityCheck();
    clock->advance(3);
    EXPECT_EQ(host->routes.size(), 1u) << "once per start";
}

// A main window a link opened before the look is left alone: opening it
// again would activate it, seconds later, over whatever the user is in.
TEST_F(StatusItemTray, WithoutATrayHostAMainWindowAlreadyShownIsLeftAlone)
{
    host->store.set(true, SettingKeys::menuBarHintShown);
    host->mainShown = true;
    ASSERT_NO_FATAL_FAILURE(startWithoutAPanel());
    clock->advance(2.5);
    EXPECT_TRUE(host->routes.empty());
    // The window being gone afterwards changes nothing: the first look was spent on finding it
    // open.
    host->mainShown = false;
    controller->scheduleVisibilityCheck();
    clock->advance(3);
    EXPECT_TRUE(host->routes.empty()) << "the start's look was made";
}

TEST_F(StatusItemTray, WithATrayHostAtStartNothingOpens)
{
    startWatcher();
    startItem();
    // The look depends on the item's visibility, so that has to be known before the clock reaches
    // the two seconds.
    ASSERT_TRUE(eventually([&] { return controller->item().visibility() == StatusNotifierItem::Visibility::visible; }));
    clock->advance(2.5);
    EXPECT_TRUE(host->routes.empty());
}

// The four flags in the middle are the conditions and the last two the outcome;
// expectTaskBarButton matters just in rows that expect a hint.
struct HintCase {
    const char* name;
    bool onboarded;
    bool shownBefore;
    bool popoverOpen;
    bool inTaskBar;
    bool expectHint;
    bool expectTaskBarButton;
};

class HiddenIconHint : public StatusItemTray, public testing::WithParamInterface<HintCase> { };

TEST_P(HiddenIconHint, AppearsOnlyWhenEveryConditionHolds)
{
    const HintCase& row = GetParam();
    // Overrides the value from SetUp(). All conditions are set before the item starts, because its
    // first check is counted from there.
    host->store.set(row.onboarded, SettingKeys::onboardingCompleted);
    host->store.set(row.shownBefore, SettingKeys::menuBarHintShown);
    host->store.set(row.inTaskBar, SettingKeys::showInDock);
    // No watcher on the bus: the XEmbed tray, which the offscreen platform never shows.
    startItem();
    EXPECT_EQ(controller->item().mode(), StatusNotifierItem::Mode::systemTray);
    EXPECT_EQ(controller->item().visibility(), StatusNotifierItem::Visibility::hidden);
    if (row.popoverOpen)
        controller->togglePopover(QPoint(5, 5));
    // Exactly two seconds, the moment at which the check falls due.
    clock->advance(2);
    QMessageBox* hint = hintOf(*controller);
    // Rows that expect no hint are done after this; the rest of the test is about its buttons.
    ASSERT_EQ(hint != nullptr, row.expectHint);
    if (!hint)
        return;
    // The button is offered while the program is not yet in the task bar and left out once it is.
    EXPECT_EQ(hint->findChild<QPushButton*>(QStringLiteral("iconHintShowInTaskBar")) != nullptr,
        row.expectTaskBarButton);
    hint->findChild<QPushButton*>(QStringLiteral("iconHintOk"))->click();
    EXPECT_EQ(hintOf(*controller), nullptr);
    EXPECT_EQ(host->taskBarAsked, 0) << "OK changes nothing";
    EXPECT_EQ(host->store.value(SettingKeys::showInDock), row.inTaskBar);
}

// The first row meets all conditions. The second adds the task bar, which removes the button but
// not the hint; each of the other three breaks one condition, and none of them shows the hint.
INSTANTIATE_TEST_SUITE_P(Table, HiddenIconHint,
    testing::Values(HintCase { "shows", true, false, false, false, true, true },
        HintCase { "inTheTaskBarAlready", true, false, false, true, true, false },
        HintCase { "beforeOnboarding", false, false, false, false, false, false },
        HintCase { "shownBefore", true, true, false, false, false, false },
        HintCase { "popoverOpen", true, false, true, false, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusItemTray, TheShortNumbersSettingReachesTheLiveStateOnlyWhenItDiffers)
{
    startItem();
    int changes = 0;
    // Counts the signal and not the value, so that a write of the same value would show too.
    QObject::connect(
        host->liveState.get(), &LiveState::menuBarShortNumbersChanged, [&changes] { ++changes; });
    const bool initial = host->liveState->menuBarShortNumbers();
    host->store.set(true, SettingKeys::onboardingCompleted); // another key: nothing
    host->store.set(initial, SettingKeys::menuBarShortNumbers); // the same value: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
    // The opposite of whatever the default is, so the test holds for either.
    host->store.set(!initial, SettingKeys::menuBarShortNumbers);
    EXPECT_TRUE(eventually([&] { return host->liveState->menuBarShortNumbers() == !initial; }));
    // One change of the setting gives one signal, with no echo from the live state back into it.
    EXPECT_EQ(changes, 1);
}

TEST_F(StatusItemTray, AWatcherThatAppearsLaterGetsTheItem)
{
    startItem();
    // With no watcher on the bus the item starts in the fallback tray.
    EXPECT_EQ(controller->item().mode(), StatusNotifierItem::Mode::systemTray);
    startWatcher();
    // The item must notice the watcher's name by itself and register once, under the name it
    // already had.
    ASSERT_TRUE(eventually([&] { return watcher.registered == QStringList { service }; }));
    EXPECT_EQ(controller->item().mode(), StatusNotifierItem::Mode::notifierItem);
    EXPECT_EQ(title(), host->liveState->menuBarText());
}

} // namespace
} // namespace stridelog

#include "StatusItemTrayTest.moc"
