// The real program's feedback page with its support kit on (a build with an
// ingest key, the service at the test's loopback address): the tray menu's
// "Open Stridelog" brings the main window, the sidebar's Feedback shows the
// compose page, a message typed there and sent with Send reaches the
// service. The tray menu itself has no feedback item: the main window's
// sidebar (and its Help menu) are the ways in.
#include "ORVCoreKit/LoopbackService.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"

#include <QDBusConnection>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>

namespace stridelog::test::feedbackprogram {

constexpr int kPatienceMs = 60000;
// The content's 760 and the menu bar (21 in the program's own type).
const QSize mainWindowSize(1180, 781);

std::optional<QRect> mainWindow(ScreenWindows& screen, const ProgramRun& run)
{
    for (const QRect& rect : screen.mappedWindowsOf(run.processId()))
        if (rect.size() == mainWindowSize)
            return rect;
    return std::nullopt;
}

TEST(ProgramFeedbackTest, FromTheTrayMenuToTheFeedbackPageAMessageSentReachesTheService)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    TrayWatcherOnBus tray(bus);
    ASSERT_TRUE(tray.isRegistered());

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
        ASSERT_TRUE(run.waitUntil([&] { return !tray.itemService().isEmpty(); }, kPatienceMs)) << run.log().toStdString();
        const QString item = tray.itemService();
        const std::optional<int> open = waitForMenuItem(run, bus, item, QStringLiteral("Open Stridelog"), kPatienceMs);
        ASSERT_TRUE(open) << run.log().toStdString();
        clickMenuItem(bus, item, *open);

        std::optional<QRect> window;
        ASSERT_TRUE(run.waitUntil([&] { return (window = mainWindow(screen, run)).has_value(); }, kPatienceMs))
            << run.log().toStdString();
        // The sidebar's Feedback, then the compose page's text area.
        XTestPointer pointer;
        pointer.moveTo(window->left() + 81, window->top() + 717);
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
        ASSERT_TRUE(focusTopLevelAt(window->center()));
        XTestKeyboard().type(QStringLiteral("hello from the tray"));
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
}

} // namespace stridelog::test::feedbackprogram
