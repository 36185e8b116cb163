/*
 * Joins the application's conversation and window surfaces to real kit objects and checks what
 * comes out on the application's side. Fixture conversations go into a kit feedback object over a
 * temporary folder, and KitConversations turns them into badge threads and a page widget. The
 * other tests check which kit views are made and how they are nested.
 */
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVFeedbackUI/ORVConversationViews.h"
#include "ORVFeedbackUI/ORVMessageViews.h"
#include "ORVFeedbackUI/ORVPrivacySettingsView.h"
#include "Stridelog/SupportKit/KitConversations.h"
#include "Stridelog/SupportKit/StridelogCore.h"

#include "TestSupport/TempDir.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The latest message is always the team's here, as both sequence numbers get the same value.
orv::ORVConversation conversation(const QString& id, qint64 teamSeq, qint64 readSeq, bool gone)
{
    orv::ORVConversation c;
    c.id = id;
    c.latestSeq = teamSeq;
    c.latestTeamSeq = teamSeq;
    c.userReadSeq = readSeq;
    c.gone = gone;
    return c;
}

} // namespace

TEST(KitConversations, TheStandardKitHasConversationsAndThePrivacyPane)
{
    const StridelogCore::Kit kit = StridelogCore::Kit::standard();
    EXPECT_TRUE(bool(kit.conversations));
    ASSERT_TRUE(bool(kit.makePrivacyView));
    // The function returns a plain pointer without a parent to delete it, so the test takes
    // ownership.
    std::unique_ptr<QWidget> pane(kit.makePrivacyView());
    EXPECT_NE(dynamic_cast<orv::ORVPrivacySettingsView*>(pane.get()), nullptr);
}

TEST(KitConversations, ThreadsFollowTheKitAndThePageIsTheStageView)
{
    test::TempDir temp;
    orv::ORVConfiguration configuration(QStringLiteral("stridelog"), QStringLiteral("pk"));
    configuration.storage = orv::ORVStorageLocation::custom(temp.file(QStringLiteral("root")));
    orv::ORVCoreContext context(configuration, orv::ORVBundle {});
    orv::ORVFeedback feedback(context, {}, nullptr);
    // Holds a plain pointer to feedback, which is declared first and so outlives it.
    KitConversations conversations(&feedback);
    QSignalSpy changed(&conversations, &FeedbackConversations::threadsChanged);
    feedback.showFixtures({ conversation(QStringLiteral("a"), 3, 1, false), conversation(QStringLiteral("b"), 2, 2, true) });
    // Two conversations set in one call are announced by one signal; the spy had to be connected
    // before that call.
    EXPECT_EQ(changed.count(), 1);
    const QList<FeedbackBadge::Thread> threads = conversations.threads();
    ASSERT_EQ(threads.size(), 2);
    // Team sequence 3 with 1 read counts as one unread, not as the difference of 2; the second
    // thread is read up to 2 of 2 and gives 0.
    EXPECT_EQ(threads[0], (FeedbackBadge::Thread { 1, false }));
    EXPECT_EQ(threads[1], (FeedbackBadge::Thread { 0, true }));
    EXPECT_EQ(FeedbackBadge::count(threads), 1);

    std::unique_ptr<QWidget> page(conversations.makePage(QStringLiteral("a")));
    auto* view = dynamic_cast<orv::ORVFeedbackView*>(page.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->layout(), orv::ORVFeedbackView::Layout::stage);
    ASSERT_TRUE(view->selection().has_value());
    EXPECT_EQ(view->selection()->conversation, QStringLiteral("a"));
}

TEST(KitConversations, TheMainWindowsRootStandsInThePresenterInsideTheGate)
{
    // Needs no delete of its own: it ends up below root in the widget tree, and root deletes its
    // children.
    auto* content = new QLabel(QStringLiteral("content"));
    std::unique_ptr<QWidget> root(KitSurfaces::wrapMainWindowRoot(content));
    auto* gate = dynamic_cast<orv::ORVMinimumVersionGate*>(root.get());
    ASSERT_NE(gate, nullptr);
    auto* presenter = root->findChild<orv::ORVMessagePresenter*>();
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->content(), content);
    EXPECT_TRUE(presenter->isAncestorOf(content));
    // No kit running: nothing shown around the content.
    root->show();
    EXPECT_EQ(gate->warningBanner(), nullptr);
    EXPECT_EQ(presenter->banner(), nullptr);
}
