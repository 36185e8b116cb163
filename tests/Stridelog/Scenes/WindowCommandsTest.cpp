// The running main window as the composition root builds it: its menu bar
// carries the application's commands (by menu and by key), and its feedback
// surface follows the diagnostics service's start and the router's override.
#include "RootLaunch.h"

#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "Stridelog/Challenges/ChallengeWiring.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Root/Services.h"
#include "Stridelog/SupportKit/DiagnosticsService.h"
#include "Stridelog/SupportKit/FeedbackHost.h"
#include "Stridelog/SupportKit/StridelogCore.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Settings/AppLanguageController.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

QAction* menuAction(QMenuBar* bar, const QString& text)
{
    if (!bar)
        return nullptr;
    for (QAction* menu : bar->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == text)
                    return item;
    return nullptr;
}

TEST(WindowCommands, TheRunningWindowsMenuBarCarriesTheCommands)
{
    test::RootLaunch fixture;
    // With the Keyboard tab, as the program has it: seven tabs.
    fixture.keyboardAvailable = true;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    MainWindow* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible()) << "without a tray item the launch shows the window";
    QMenuBar* bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->window(), window);
    // Across the top, the content below it with no less room than it asks for.
    EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(bar->width(), window->width());
    // (The content may sit inside the kit's presenter and gate: measured in
    // the window's coordinates.)
    EXPECT_GE(window->content()->mapTo(window, QPoint(0, 0)).y(), bar->geometry().bottom());
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    EXPECT_GE(window->content()->height(), MainWindow::minimumWindowSize.height());

    // Chosen from the menus.
    QAction* feedback = menuAction(bar, QStringLiteral("Send Feedback…"));
    ASSERT_NE(feedback, nullptr);
    feedback->trigger();
    EXPECT_EQ(fixture.windowState->destination(), Destination::feedback());
    QAction* history = menuAction(bar, QStringLiteral("History"));
    ASSERT_NE(history, nullptr);
    history->trigger();
    EXPECT_EQ(fixture.windowState->destination(), Destination::tab(DeepLink::Tab::history));
    menuAction(bar, QStringLiteral("Previous Day"))->trigger();
    EXPECT_EQ(fixture.windowState->dayAnchor(), std::nullopt) << "nothing tracked before today";

    // And by their keys, while the window is in front.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(fixture.windowState->destination(), Destination::tab(DeepLink::Tab::heatmap));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(fixture.windowState->destination(), Destination::settings());

    // Challenges, listed in the sidebar, come seventh in the Go menu: chosen
    // there or by Ctrl+7. Switched off, the entry goes as the sidebar's does.
    ASSERT_TRUE(environment->challengesUI() && environment->challengesUI()->isEnabled());
    ASSERT_TRUE(environment->keyboardUI());
    QAction* challenges = menuAction(bar, QStringLiteral("Challenges"));
    ASSERT_NE(challenges, nullptr) << "the sidebar lists Challenges";
    EXPECT_EQ(challenges->shortcut(), QKeySequence(QStringLiteral("Ctrl+7")));
    QTest::keyClick(window, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(fixture.windowState->destination(), Destination::tab(DeepLink::Tab::challenges));
    menuAction(bar, QStringLiteral("Today"))->trigger();
    environment->challenges()->setEnabled(false);
    EXPECT_TRUE(test::eventually([&] { return menuAction(bar, QStringLiteral("Challenges")) == nullptr; }));
    environment->challenges()->setEnabled(true);
    EXPECT_TRUE(test::eventually([&] { return menuAction(bar, QStringLiteral("Challenges")) != nullptr; }));

    // Resume Counting follows the pause, in the menus made again for it.
    EXPECT_FALSE(menuAction(bar, QStringLiteral("Resume Counting"))->isEnabled());
    environment->applyPause(PauseSchedule::start(
        PauseChoice::untilResumed, environment->time()->now(), environment->time()->uptime(), environment->live().calendar()));
    QAction* resume = menuAction(bar, QStringLiteral("Resume Counting"));
    ASSERT_TRUE(resume && resume->isEnabled());
    resume->trigger();
    EXPECT_FALSE(environment->live().isPausedForMenu());

    // A language change gives menus in that language, and the window's
    // figures and dates its formats at once, there and back.
    const QString systemLocale = environment->live().locale().identifier();
    ASSERT_TRUE(environment->language().choose(QStringLiteral("de")));
    environment->applyLanguage();
    EXPECT_NE(menuAction(bar, QStringLiteral("Stridelog beenden")), nullptr);
    EXPECT_EQ(menuAction(bar, QStringLiteral("Quit Stridelog")), nullptr);
    EXPECT_EQ(ViewEnvironment::of(window).locale.languageCode(), QStringLiteral("de"));
    ASSERT_TRUE(environment->language().choose(std::nullopt));
    environment->applyLanguage();
    EXPECT_NE(menuAction(bar, QStringLiteral("Quit Stridelog")), nullptr);
    EXPECT_EQ(ViewEnvironment::of(window).locale.identifier(), systemLocale);
    environment->shutDown();
}

class FakeKitConversations final : public FeedbackConversations {
public:
    QList<FeedbackBadge::Thread> threads() const override { return list; }
    QCoro::Task<void> refresh() override { co_return; }
    void stopPolling() override { }
    QWidget* makePage(const std::optional<QString>& conversation) override
    {
        auto* page = new QLabel(conversation.value_or(QStringLiteral("(none)")));
        page->setObjectName(QStringLiteral("kitFeedbackPage"));
        return page;
    }
    void setThreads(QList<FeedbackBadge::Thread> threads)
    {
        list = std::move(threads);
        Q_EMIT threadsChanged();
    }

    QList<FeedbackBadge::Thread> list;
};

// The kit's page in the window's detail, with the conversation it opened on.
std::optional<QString> shownKitPage(MainWindow& window)
{
    window.content()->settle();
    const QLabel* page
        = window.content()->detail() ? window.content()->detail()->findChild<QLabel*>(QStringLiteral("kitFeedbackPage")) : nullptr;
    if (!page)
        return std::nullopt;
    return page->text();
}

TEST(WindowCommands, TheWindowFollowsTheFeedbackSurface)
{
    test::TempDir kitFolder;
    std::shared_ptr<orv::ORVCore> core;
    auto conversations = std::make_shared<FakeKitConversations>();
    conversations->list = { { 2, false } };
    StridelogCore::Kit kit;
    kit.start = [&](const orv::ORVConfiguration& configuration) {
        orv::ORVConfiguration local = configuration;
        local.storage = orv::ORVStorageLocation::custom(kitFolder.path());
        local.logging.captureStandardError = false;
        local.logging.mirrorToUnifiedLog = false;
        orv::ORVCoreDependencies dependencies;
        dependencies.runner = orv::ORVTaskRunner::currentThread();
        core = orv::ORVCore::make(local, std::move(dependencies));
        return false;
    };
    kit.shared = [&] { return core; };
    kit.conversations = [&](orv::ORVCore&) { return conversations; };

    test::RootLaunch fixture;
    fixture.supportKit = std::make_shared<StridelogCore>(
        QStringLiteral("orv_pk_") + QString(32, u'c'), DistributionChannel::direct, std::move(kit));
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    MainWindow* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);

    // Diagnostics started after the window was made: it shows their host.
    const std::shared_ptr<DiagnosticsService>& diagnostics = environment->services().diagnostics;
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_EQ(window->feedback(), diagnostics->feedback());
    EXPECT_EQ(window->feedback()->availability(), FeedbackAvailability::ready);
    EXPECT_EQ(window->content()->sidebar()->model().feedbackUnread, 2);
    EXPECT_EQ(window->content()->sidebar()->model().feedbackBadge, std::optional<QString>(QStringLiteral("2")));
    conversations->setThreads({ { 2, false }, { 3, false } });
    EXPECT_EQ(window->content()->sidebar()->model().feedbackUnread, 5) << "the new host's replies reach the badge";

    // Send Feedback… opens the kit's page; a conversation routed in opens it.
    menuAction(window->menuBar(), QStringLiteral("Send Feedback…"))->trigger();
    EXPECT_EQ(shownKitPage(*window), std::optional<QString>(QStringLiteral("(none)")));
    fixture.router->setFeedbackConversation(QStringLiteral("thread-7"));
    EXPECT_EQ(shownKitPage(*window), std::optional<QString>(QStringLiteral("thread-7")));

    // Another start publishes another host; the window takes it.
    diagnostics->start();
    EXPECT_EQ(window->feedback(), diagnostics->feedback());

    // The router's override comes first, and goes again.
    auto unavailable = std::make_shared<UnavailableFeedbackSurface>(FeedbackAvailability::notRunning);
    fixture.router->setFeedbackOverride(unavailable);
    EXPECT_EQ(window->feedback(), unavailable);
    EXPECT_EQ(shownKitPage(*window), std::nullopt) << "the page of the override";
    EXPECT_EQ(window->content()->sidebar()->model().feedbackBadge, std::nullopt);
    fixture.router->setFeedbackOverride(nullptr);
    EXPECT_EQ(window->feedback(), diagnostics->feedback());
    EXPECT_EQ(shownKitPage(*window), std::optional<QString>(QStringLiteral("thread-7")));
    environment->shutDown();
}

} // namespace
} // namespace stridelog
