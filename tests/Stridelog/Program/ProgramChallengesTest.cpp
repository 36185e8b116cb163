// The `stridelog` program with a desktop's notification service played by
// the test on the private session bus: the program asks the service what it
// can do (the permission the challenge screens show), and a link to the
// Challenges page opens the main window on that page, titled so.
#include "Challenges/FakeNotificationService.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test {
namespace {

bool untilAnswered(const std::function<bool()>& condition, int timeoutMs = 60000)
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

TEST(ProgramChallengesTest, AsksTheNotificationServiceAndOpensTheChallengesPage)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    FakeNotificationService service(bus);
    ASSERT_TRUE(service.start());

    ProgramHome home;
    ProgramRun first(home);
    ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
    EXPECT_TRUE(untilAnswered([&] { return service.capabilitiesAsked > 0; })) << first.log().toStdString();

    ProgramRun link(home, { QStringLiteral("stridelog://open?tab=challenges") });
    EXPECT_EQ(link.waitForExit(), 0) << link.log().toStdString();
    ASSERT_TRUE(first.waitForLog(QStringLiteral("route openMainWindow(challenges)"))) << first.log().toStdString();
    ScreenWindows screen;
    EXPECT_TRUE(first.waitUntil([&] { return screen.titles().contains(QStringLiteral("Challenges — Stridelog")); }))
        << screen.titles().join(QLatin1Char('|')).toStdString() << first.log().toStdString();
    bool painted = false;
    EXPECT_TRUE(first.waitUntil([&] {
        for (const QRect& frame : screen.mappedWindowsOf(first.processId())) {
            if (frame.width() < 600)
                continue;
            const ScreenImage image = screen.grab(frame);
            if (!image.isEmpty() && image.countDiffering(QRect(300, 120, 500, 200), image.at(frame.width() - 6, frame.height() - 6)) > 200)
                painted = true;
        }
        return painted;
    })) << "the Challenges page is not drawn";

    service.stop();
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_TRUE(home.alerts().isEmpty());
}

} // namespace
} // namespace stridelog::test
