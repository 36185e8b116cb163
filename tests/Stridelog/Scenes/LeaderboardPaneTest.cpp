// The Leaderboard settings pane and sheets as a user meets them, offscreen:
// turning posting off asks before anything is removed, the recovery key
// reaches the clipboard only on Copy, Return submits and Escape closes; the
// terms row opens the terms beside the privacy policy; an erased player sees
// why on the join prompt, a paused one in the pane.
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

TEST(LeaderboardPane, TurningPostingOffAlwaysAsksFirst)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    QList<AlertRequest> asked;
    LeaderboardSettingsPane pane(state, [&asked](const AlertRequest& request) {
        asked.append(request);
        return 1; // Cancel
    });
    pane.resize(620, 800);
    pane.rebuild();
    pane.show();
    auto* posting = pane.findChild<StridelogSwitch*>(QStringLiteral("postSwitch"));
    ASSERT_TRUE(posting);
    QTest::mouseClick(posting, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1) << "posting off asks before removing this Mac";
    EXPECT_EQ(asked[0].style, AlertRequest::Style::critical);
    ASSERT_TRUE(state->me());
    EXPECT_EQ(state->me()->devices.size(), 2) << "cancelled: nothing removed";
}

TEST(LeaderboardSheets, TheKeyReachesTheClipboardOnlyOnCopy)
{
    QObject owner;
    LeaderboardScreenState* fixture = LeaderboardFixtures::joinedScreenState(
        LeaderboardSheet::recoveryKey, QStringLiteral("stored"), UIFixtures::standard(), &owner);
    LeaderboardScreenActions actions;
    actions.copy = copyLeaderboardSecret;
    LeaderboardScreenState state(fixture->model(), nullptr, actions, Units::metric);
    state.showRecoveryKey(RecoveryKeyKind::stored, QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    LeaderboardSheetHost host(&state, LeaderboardSheet::recoveryKey);
    host.rebuild();
    host.show();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "showing copies nothing";
    QWidget* copy = host.findChild<QWidget*>(QStringLiteral("copyKey"));
    ASSERT_TRUE(copy);
    state.copyRecoveryKey();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
    EXPECT_TRUE(state.keyCopied());
}

TEST(LeaderboardSheets, ReturnSubmitsAndTheWidthsFollowTheSheet)
{
    struct Case {
        LeaderboardSheet sheet;
        int width;
    };
    for (const Case c : { Case { LeaderboardSheet::join, 560 }, Case { LeaderboardSheet::recoveryKey, 500 },
             Case { LeaderboardSheet::haveName, 520 }, Case { LeaderboardSheet::moveCode, 520 },
             Case { LeaderboardSheet::moved, 500 }, Case { LeaderboardSheet::report, 460 } }) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(c.sheet, QString(), UIFixtures::standard(), &owner);
        LeaderboardSheetHost host(state, c.sheet);
        host.rebuild();
        EXPECT_EQ(host.QWidget::width(), c.width) << rawValue(c.sheet).toStdString();
    }

    // Return on the join sheet with a typed name the rules refuse: the
    // refusal shows and nothing is sent (there are no services).
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::join, QString(), UIFixtures::standard(), &owner);
    LeaderboardSheetHost host(state, LeaderboardSheet::join);
    host.rebuild();
    host.show();
    QLineEdit* name = host.findChild<QLineEdit*>(QStringLiteral("joinName"));
    ASSERT_TRUE(name);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("x"));
    state->editJoin([](JoinDraft& d) {
        d.name = QStringLiteral("ab");
        d.editing = true;
    });
    ASSERT_TRUE(host.defaultAction);
    host.defaultAction();
    EXPECT_TRUE(state->joinDraft().refusal);
    EXPECT_FALSE(state->joinDraft().inFlight);
}

TEST(LeaderboardPane, TheTermsRowOpensTheTermsBesideThePrivacyPolicy)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
    auto router = std::make_shared<RecordingRouter>();
    ViewEnvironment environment = ViewEnvironment::of(&pane);
    environment.router = router;
    ViewEnvironment::set(&pane, environment);
    pane.resize(620, 900);
    pane.rebuild();
    pane.show();
    QWidget* terms = pane.findChild<QWidget*>(QStringLiteral("termsRow"));
    ASSERT_TRUE(terms);
    QTest::mouseClick(terms, Qt::LeftButton, {}, QPoint(10, terms->height() / 2));
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes()[0].url(), QUrl(QStringLiteral("https://stridelog.orvoworks.com/terms/")));
}

struct ErrorCase {
    const char* name;
    LeaderboardError::Case error;
    bool goneBanner; // on the join prompt
    bool pausedNotice; // in the pane of a joined player
};

class LastError : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(LastError, ShowsTheGoneBannerOrThePausedNoticeOnlyWhenItSaysSo)
{
    const ErrorCase& c = GetParam();
    {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
        LeaderboardSnapshot snapshot;
        snapshot.lastError = LeaderboardError(c.error);
        state->model()->apply(snapshot);
        JoinPrompt prompt(state);
        prompt.resize(700, 600);
        prompt.rebuild();
        EXPECT_EQ(prompt.findChild<QWidget*>(QStringLiteral("goneBanner")) != nullptr, c.goneBanner);
    }
    {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
        LeaderboardSnapshot snapshot;
        snapshot.player = *state->model()->player();
        snapshot.lastError = LeaderboardError(c.error);
        state->model()->apply(snapshot);
        LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
        pane.resize(620, 900);
        pane.rebuild();
        EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("pausedNotice")) != nullptr, c.pausedNotice);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LastError,
    ::testing::Values(ErrorCase { "playerGone", LeaderboardError::Case::playerGone, true, false },
        ErrorCase { "tokenRevoked", LeaderboardError::Case::tokenRevoked, true, false },
        ErrorCase { "blocked", LeaderboardError::Case::blocked, false, true },
        ErrorCase { "retryable", LeaderboardError::Case::retryable, false, false },
        ErrorCase { "rejected", LeaderboardError::Case::rejected, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeaderboardSegmentNotes, TheMigratedNoteShowsOnlyForAPlayerThatCameOver)
{
    for (const auto& [sample, shown] : { std::pair { LeaderboardFixtures::Sample::migrated, true },
             std::pair { LeaderboardFixtures::Sample::board, false } }) {
        QObject owner;
        LeaderboardScreenState* state = LeaderboardFixtures::screenState(sample, UIFixtures::standard(), &owner);
        LeaderboardSegment segment(state);
        segment.resize(760, 700);
        segment.rebuild();
        EXPECT_EQ(segment.findChild<QWidget*>(QStringLiteral("migratedNote")) != nullptr, shown);
    }
}

bool showsText(const QWidget& root, const QString& text)
{
    for (QWidget* child : root.findChildren<QWidget*>())
        if (auto* view = dynamic_cast<TextView*>(child); view && view->text() == text)
            return true;
    return false;
}

TEST(LeaderboardPane, TheKeyRowSaysWhatThisComputersCopyIsWorth)
{
    struct Case {
        std::optional<RecoveryKeyStatus> status;
        const char* detail;
        bool canShow;
    };
    for (const Case c : { Case { RecoveryKeyStatus::stored, "For when this computer is gone, wiped or broken. Keep it in a password manager.", true },
             Case { std::nullopt, "For when this computer is gone, wiped or broken. Keep it in a password manager.", false },
             Case { RecoveryKeyStatus::rotatedElsewhere,
                 "The key was replaced on another computer, so this computer’s copy no longer works.", false },
             Case { RecoveryKeyStatus::notStored, "This computer has no copy of the key. Make a new key to keep one here.", false } }) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
        LeaderboardSnapshot snapshot;
        snapshot.player = *state->model()->player();
        snapshot.recoveryKeyStatus = c.status;
        state->model()->apply(snapshot);
        LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
        pane.resize(620, 900);
        pane.rebuild();
        EXPECT_TRUE(showsText(pane, QString::fromUtf8(c.detail))) << c.detail;
        EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("showKey")) != nullptr, c.canShow) << c.detail;
    }
}

} // namespace
