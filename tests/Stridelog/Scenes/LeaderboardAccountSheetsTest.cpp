// The settings pane's account flows and the bring-a-name, move-code and
// moved sheets as a user meets them, offscreen: the pane loads the computers
// as soon as joining lands, its confirmations name the computer, and the
// sheets follow their drafts, clock and keys.
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

LeaderboardError notJoined()
{
    return LeaderboardError(LeaderboardError::Case::notJoined);
}

// Services that answer the account with `account` and count what is asked.
class AccountIntents final : public LeaderboardIntents {
public:
    std::optional<MeAnswer> account;
    int meCalls = 0;

    QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatus() override { co_return notJoined(); }
    QCoro::Task<void> refreshStatus() override { co_return; }
    QCoro::Task<LeaderboardResult<MeAnswer>> me() override
    {
        ++meCalls;
        if (account)
            co_return *account;
        co_return notJoined();
    }
    QCoro::Task<PlayerNameRules> nameRules() override { co_return PlayerNameRules::standard(); }
    QCoro::Task<LeaderboardResult<BoardPage>> board(LeaderboardBoard, std::optional<MonthKey>) override
    {
        co_return notJoined();
    }
    QCoro::Task<std::optional<QString>> suggestName(std::optional<QString>) override { co_return std::nullopt; }
    QCoro::Task<LeaderboardResult<JoinOutcome>> join(std::optional<QString>) override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithCode(QString) override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithRecoveryKey(QString) override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<LinkCode>> requestLinkCode() override { co_return notJoined(); }
    QCoro::Task<std::optional<QString>> storedRecoveryKey() override { co_return std::nullopt; }
    QCoro::Task<LeaderboardResult<QString>> newRecoveryKey() override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> rename(QString) override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> generateName() override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> setHidden(bool) override { co_return notJoined(); }
    QCoro::Task<LeaderboardDoneResult> removeDevice(QString) override { co_return LeaderboardDoneResult(notJoined()); }
    QCoro::Task<LeaderboardDoneResult> removeThisMac() override { co_return LeaderboardDoneResult(notJoined()); }
    QCoro::Task<LeaderboardDoneResult> report(QString, LeaderboardBoard, MonthKey, ReportReason) override
    {
        co_return LeaderboardDoneResult(notJoined());
    }
    QCoro::Task<LeaderboardResult<LeaveAnswer>> leave() override { co_return notJoined(); }
    void dismissMigratedNote() override {}
};

LinkedDevice device(const char* id, bool thisOne, const char* family)
{
    LinkedDevice d;
    d.id = QString::fromLatin1(id);
    d.isThisMac = thisOne;
    d.modelFamily = QString::fromUtf8(family);
    return d;
}

// The views carry no meta-object of their own: look texts up by C++ type.
QStringList shownTexts(const QWidget& root, const QString& name = QString())
{
    QStringList texts;
    for (const QWidget* w : root.findChildren<QWidget*>(name))
        if (const auto* text = dynamic_cast<const TextView*>(w))
            texts << text->text();
    return texts;
}

LeaderboardFormat english()
{
    LeaderboardFormat f;
    f.locale = Locale(QStringLiteral("en_US"));
    f.calendar = Calendar(TimeZone::utc());
    return f;
}

// Joining while the pane is on screen: the computers of the new player show
// without the pane being shown again, and leaving again forgets nothing it
// should not ask for.
TEST(LeaderboardPaneRefresh, JoiningLoadsTheComputersWithoutShowingThePaneAgain)
{
    QObject owner;
    LeaderboardScreenState* fixture
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
    auto intents = std::make_shared<AccountIntents>();
    MeAnswer me;
    me.player = Player { QStringLiteral("p-1"), QStringLiteral("Teal Otter"), QStringLiteral("4821"), false };
    me.devices = { device("d-1", true, "Mac"), device("d-2", false, "OptiPlex 7010") };
    intents->account = me;
    LeaderboardScreenState state(fixture->model(), intents, LeaderboardScreenActions {}, Units::metric);
    LeaderboardSettingsPane pane(&state, [](const AlertRequest&) { return 1; });
    pane.resize(620, 1200);
    pane.rebuild();
    pane.show();
    QTRY_VERIFY(!pane.findChild<QWidget*>(QStringLiteral("devicesSection")) && intents->meCalls == 0);

    LeaderboardSnapshot joined;
    joined.player = PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true };
    state.model()->apply(joined);
    QTRY_VERIFY(pane.findChild<QWidget*>(QStringLiteral("devicesSection")));
    EXPECT_EQ(intents->meCalls, 1);
    EXPECT_EQ(shownTexts(pane, QStringLiteral("deviceFamily")), (QStringList { QStringLiteral("Computer"), QStringLiteral("OptiPlex 7010") }))
        << "this computer's general family reads as a computer";

    // A player change that keeps the pane joined asks nothing again.
    joined.player->hidden = true;
    state.model()->apply(joined);
    QCoreApplication::processEvents();
    EXPECT_EQ(intents->meCalls, 1);
}

// The confirmations: a new key and a removal are asked with the action as
// the default, not as an error; a removal names the computer by its family.
TEST(LeaderboardPaneConfirmations, NameTheComputerAndDefaultToTheAction)
{
    const LeaderboardFormat f = english();
    const struct {
        LinkedDevice device;
        const char* title;
    } titles[] = {
        { device("a", true, "Mac"), "Remove this computer from the leaderboard?" },
        { device("b", true, ""), "Remove this computer from the leaderboard?" },
        { device("c", true, "ThinkPad X1 Carbon"), "Remove ThinkPad X1 Carbon from the leaderboard?" },
        { device("d", false, "Mac"), "Remove Computer from the leaderboard?" },
        { device("e", false, "MacBook Air"), "Remove MacBook Air from the leaderboard?" },
    };
    for (const auto& c : titles)
        EXPECT_EQ(LeaderboardSettingsLines::removeTitle(c.device, f), QString::fromUtf8(c.title)) << c.device.id.toStdString();
    const std::pair<const char*, const char*> names[]
        = { { "Mac", "computer" }, { " ", "computer" }, { "Mac mini", "Mac mini" }, { "OptiPlex 7010", "OptiPlex 7010" } };
    for (const auto& [family, name] : names)
        EXPECT_EQ(LeaderboardSettingsLines::familyName(QString::fromUtf8(family), f), QString::fromUtf8(name)) << family;

    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    QList<AlertRequest> asked;
    LeaderboardSettingsPane pane(state, [&asked](const AlertRequest& request) {
        asked.append(request);
        return 1; // Cancel
    });
    pane.resize(620, 1300);
    pane.rebuild();
    pane.show();
    auto* button = dynamic_cast<StageButton*>(pane.findChild<QWidget*>(QStringLiteral("removeDevice")));
    ASSERT_TRUE(button && button->face());
    QWidget* remove = button->face();
    QTest::mouseClick(remove, Qt::LeftButton, {}, QPoint(remove->width() / 2, remove->height() / 2));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Remove OptiPlex 7010 from the leaderboard?"));
    EXPECT_EQ(asked[0].style, AlertRequest::Style::informational);
    ASSERT_EQ(asked[0].buttons.size(), 2);
    EXPECT_EQ(asked[0].buttons[0], QStringLiteral("Remove Computer"));
}

// The moved sheet words this computer and the new one as computers when
// the service knows only their general family; a missing family stays empty.
TEST(LeaderboardMovedSheet, WordsGeneralFamiliesAsComputers)
{
    const struct {
        std::optional<QString> movedFamily;
        QString title;
    } cases[] = {
        { QStringLiteral("Mac"), QStringLiteral("Teal Otter #4821 is now on your computer too") },
        { QStringLiteral("OptiPlex 7010"), QStringLiteral("Teal Otter #4821 is now on your OptiPlex 7010 too") },
        { std::nullopt, QStringLiteral("Teal Otter #4821 is now on your  too") },
    };
    for (const auto& c : cases) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::moved, QString(), UIFixtures::standard(), &owner);
        state->setMe(std::nullopt); // this computer's family unknown
        state->setMovedFamily(c.movedFamily);
        LeaderboardSheetHost host(state, LeaderboardSheet::moved);
        host.rebuild();
        const QStringList texts = shownTexts(host);
        EXPECT_TRUE(texts.contains(c.title)) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("This computer stops posting. Its days this month stay in your score.")))
            << texts.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
