// The real program's feedback page with its support kit on (a build with an
// ingest key, the service at the test's loopback address): the tray menu's
// "Open Stridelog" brings the main window, the sidebar's Feedback shows the
// compose page, a message typed there and sent with Send reaches the
// service. The tray menu itself has no feedback item: the main window's
// sidebar (and its Help menu) are the ways in.
#include "FakeStatusNotifierWatcher.h"
#include "ORVCoreKit/LoopbackService.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>

// After every C++ header: Xlib's macros (None, Bool, Status) break them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace stridelog::test::feedbackprogram {

constexpr int kPatienceMs = 60000;
const QSize mainWindowSize(1180, 800);

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;
    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
};

MenuNode readNode(const QDBusArgument& argument)
{
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.push_back(readNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

const MenuNode* findLabelled(const MenuNode& node, const QString& text)
{
    if (QString(node.label()).remove(u'_') == text)
        return &node;
    for (const MenuNode& child : node.children)
        if (const MenuNode* found = findLabelled(child, text))
            return found;
    return nullptr;
}

QDBusMessage menuCall(QDBusConnection& bus, const QString& service, const char* method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QString::fromLatin1(method));
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 10000);
}

std::optional<QRect> mainWindow(ScreenWindows& screen, const ProgramRun& run)
{
    for (const QRect& rect : screen.mappedWindowsOf(run.processId()))
        if (rect.size() == mainWindowSize)
            return rect;
    return std::nullopt;
}

// The keyboard focus on the top-level window at `window` (what a window
// manager does on a click), then lower-case letters and spaces typed.
void typeInto(const QRect& window, const char* text)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window root = DefaultRootWindow(display);
    Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display, root, root, window.center().x(), window.center().y(), &x, &y, &child);
    ASSERT_NE(child, 0UL);
    XSetInputFocus(display, child, RevertToParent, CurrentTime);
    XSync(display, False);
    for (const char* c = text; *c; ++c) {
        const KeySym keysym = *c == ' ' ? XK_space : KeySym(*c);
        const KeyCode code = XKeysymToKeycode(display, keysym);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XSync(display, False);
    }
    XCloseDisplay(display);
}

TEST(ProgramFeedbackTest, FromTheTrayMenuToTheFeedbackPageAMessageSentReachesTheService)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    orv::test::LoopbackService service;
    ProgramHome home;
    home.finishOnboarding();
    ScreenWindows screen;
    {
        QProcessEnvironment environment = home.environment();
        environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"), QStringLiteral("orv_pk_") + QString(32, u'a'));
        environment.insert(QStringLiteral("STRIDELOG_SUPPORT_URL"), service.baseURL().toString());
        environment.insert(QStringLiteral("STRIDELOG_ALLOW_LOOPBACK_HTTP"), QStringLiteral("1"));
        ProgramRun run(environment, {});
        run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
        ASSERT_TRUE(run.waitUntil([&] { return !watcher.registered.isEmpty(); }, kPatienceMs))
            << run.log().toStdString();
        const QString item = watcher.registered.front().section(u'/', 0, 0);
        const MenuNode* open = nullptr;
        MenuNode root;
        ASSERT_TRUE(run.waitUntil([&] {
            const QDBusMessage reply = menuCall(bus, item, "GetLayout", { 0, -1, QStringList() });
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
                return false;
            root = readNode(reply.arguments()[1].value<QDBusArgument>());
            open = findLabelled(root, QStringLiteral("Open Stridelog"));
            return open != nullptr;
        }, kPatienceMs)) << run.log().toStdString();
        menuCall(bus, item, "Event", { open->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u });

        std::optional<QRect> window;
        ASSERT_TRUE(run.waitUntil([&] { return (window = mainWindow(screen, run)).has_value(); }, kPatienceMs))
            << run.log().toStdString();
        // The sidebar's Feedback, then the compose page's text area.
        XTestPointer pointer;
        pointer.moveTo(window->left() + 81, window->top() + 735);
        pointer.click(1);
        // The page asks the service for the conversation so far as it opens.
        ASSERT_TRUE(run.waitUntil([&] {
            for (const auto& request : service.requests())
                if (request.path.startsWith("/v1/messages"))
                    return true;
            return false;
        }, kPatienceMs)) << "the feedback page with the kit on\n" << run.log().toStdString();
        pointer.moveTo(window->left() + 707, window->top() + 354);
        pointer.click(1);
        ASSERT_NO_FATAL_FAILURE(typeInto(*window, "hello from the tray"));
        pointer.moveTo(window->left() + 977, window->top() + 648);
        pointer.click(1);

        std::optional<QByteArray> sent;
        ASSERT_TRUE(run.waitUntil([&] {
            for (const auto& request : service.requests())
                if (request.method == "POST" && request.path == "/v1/reports")
                    sent = request.body;
            return sent.has_value();
        }, kPatienceMs)) << run.log().toStdString();
        const nlohmann::json report = nlohmann::json::parse(sent->toStdString(), nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << sent->toStdString();
        EXPECT_EQ(report.value("kind", std::string()), "feedback");
        EXPECT_EQ(report.value("message", std::string()), "hello from the tray");

        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

} // namespace stridelog::test::feedbackprogram
