// A widget's link goes to the running program over its activation socket;
// the desktop's handler is asked only when no program listens.
#include "StridelogWidgets/Host/AppLinkOpener.h"

#include "AppGroup/Channels/ActivationChannel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace stridelog;

namespace {

TEST(AppLinkOpener, TheRunningProgramTakesTheLinkAndTheDesktopOnlyStartsIt)
{
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("com.orvoworks.stridelog.activation"));
    QList<QUrl> desktop;
    const AppLinkOpener opener(socket, [&](const QUrl& url) {
        desktop.append(url);
        return true;
    });
    const QUrl link(QStringLiteral("stridelog://open?tab=history"));

    // Nothing listens: the desktop's handler starts the program with it.
    EXPECT_EQ(opener.open(link), AppLinkOpener::Way::desktop);
    EXPECT_EQ(desktop, QList<QUrl> { link });

    ActivationChannel program(socket);
    ASSERT_TRUE(program.listen());
    QStringList received;
    QObject::connect(&program, &ActivationChannel::activated, [&](const QString& m) { received << m; });
    std::atomic<int> way = -1;
    std::thread click([&] { way = int(opener.open(link)); });
    while (way.load() < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    click.join();
    EXPECT_EQ(AppLinkOpener::Way(way.load()), AppLinkOpener::Way::handedOver);
    EXPECT_EQ(received, QStringList { link.toString() });
    EXPECT_EQ(desktop.size(), 1); // not asked again

    // Neither a program nor a handler: the click is told as failed.
    const AppLinkOpener nowhere(std::nullopt, [](const QUrl&) { return false; });
    EXPECT_EQ(nowhere.open(link), AppLinkOpener::Way::failed);
}

} // namespace
