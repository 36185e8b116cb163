// The leaderboard screen state over stand-in services: board loading without
// a loading flash, and the account flows where a failure or an early click
// must not mislead (a removal of this Mac, a move code asked for early, a rename
// answer without a count).
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardFormat.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "Stridelog/WireSupport.h"
#include "TestSupport/QtPrinters.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

LeaderboardError notJoined()
{
    return LeaderboardError(LeaderboardError::Case::notJoined);
}

// Answers set by the test; every call is counted by name.
class FakeIntents final : public LeaderboardIntents {
public:
    // A name never counted reads as 0, which is how a test shows that no request went out. That
    // works only for methods that increment it: removeDevice and report, for instance, do not.
    QHash<QString, int> calls;
    // An answer is not used up by a call: it is given again until the test replaces it.
    std::optional<LeaderboardResult<BoardPage>> boardAnswer;
    std::optional<LeaderboardResult<MeAnswer>> meAnswer;
    std::optional<LeaderboardResult<LinkCode>> codeAnswer;
    // Shared by removeDevice and removeThisMac.
    std::optional<LeaderboardDoneResult> removeAnswer;
    std::optional<LeaderboardResult<RenameAnswer>> renameAnswer;
    // Holds the month of each board request in order; a nullopt entry means the screen asked
    // without naming a month.
    QList<std::optional<MonthKey>> boardPeriods;

    QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatus() override
    {
        ++calls[QStringLiteral("fetchStatus")];
        co_return notJoined();
    }
    QCoro::Task<void> refreshStatus() override { co_return; }
    QCoro::Task<LeaderboardResult<MeAnswer>> me() override
    {
        ++calls[QStringLiteral("me")];
        co_return meAnswer.value_or(LeaderboardResult<MeAnswer>(notJoined()));
    }
    QCoro::Task<PlayerNameRules> nameRules() override { co_return PlayerNameRules::standard(); }
    QCoro::Task<LeaderboardResult<BoardPage>> board(LeaderboardBoard, std::optional<MonthKey> period) override
    {
        ++calls[QStringLiteral("board")];
        boardPeriods.append(period);
        co_return boardAnswer.value_or(LeaderboardResult<BoardPage>(notJoined()));
    }
    QCoro::Task<std::optional<QString>> suggestName(std::optional<QString>) override { co_return QStringLiteral("Teal Otter"); }
    QCoro::Task<LeaderboardResult<JoinOutcome>> join(std::optional<QString>) override
    {
        ++calls[QStringLiteral("join")];
        co_return notJoined();
    }
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithCode(QString) override
    {
        // Counted as "link", and only for codes: linkWithRecoveryKey leaves no count.
        ++calls[QStringLiteral("link")];
        co_return notJoined();
    }
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithRecoveryKey(QString) override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<LinkCode>> requestLinkCode() override
    {
        ++calls[QStringLiteral("requestLinkCode")];
        co_return codeAnswer.value_or(LeaderboardResult<LinkCode>(notJoined()));
    }
    QCoro::Task<std::optional<QString>> storedRecoveryKey() override { co_return std::nullopt; }
    QCoro::Task<LeaderboardResult<QString>> newRecoveryKey() override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> rename(QString) override
    {
        ++calls[QStringLiteral("rename")];
        co_return renameAnswer.value_or(LeaderboardResult<RenameAnswer>(notJoined()));
    }
    QCoro::Task<LeaderboardResult<RenameAnswer>> generateName() override { co_return notJoined(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> setHidden(bool) override { co_return notJoined(); }
    QCoro::Task<LeaderboardDoneResult> removeDevice(QString) override
    {
        co_return removeAnswer.value_or(LeaderboardDoneResult(notJoined()));
    }
    QCoro::Task<LeaderboardDoneResult> removeThisMac() override
    {
        ++calls[QStringLiteral("removeThisMac")];
        co_return removeAnswer.value_or(LeaderboardDoneResult(notJoined()));
    }
    QCoro::Task<LeaderboardDoneResult> report(QString, LeaderboardBoard, MonthKey, ReportReason) override
    {
        co_return LeaderboardDoneResult(notJoined());
    }
    QCoro::Task<LeaderboardResult<LeaveAnswer>> leave() override { co_return notJoined(); }
    void dismissMigratedNote() override {}
};

// Only the booleans are remembered, and a name never written reads as false. Byte arrays and
// instants read as missing, and writes to them are dropped.
LeaderboardSettingsAccess memorySettings()
{
    // Shared by the reading and the writing function, which outlive this call and must see the
    // same values.
    auto bools = std::make_shared<QHash<QString, bool>>();
    return { [bools](const QString& n) { return bools->value(n); }, [bools](const QString& n, bool v) { bools->insert(n, v); },
        [](const QString&) { return std::optional<QByteArray>(); }, [](const QString&, const std::optional<QByteArray>&) {},
        [](const QString&) { return std::optional<Instant>(); }, [](const QString&, std::optional<Instant>) {} };
}

// Members not set here keep their defaults.
LinkedDevice device(const char* id, bool thisMac, const char* family = "iMac")
{
    LinkedDevice d;
    d.id = QString::fromLatin1(id);
    d.isThisMac = thisMac;
    d.modelFamily = QString::fromLatin1(family);
    return d;
}

// The count of 2 is what the rename test expects to find unchanged afterwards.
MeAnswer account(QList<LinkedDevice> devices)
{
    MeAnswer me;
    me.player = Player { QStringLiteral("p-1"), QStringLiteral("Teal Otter"), QStringLiteral("4821"), false };
    me.devices = std::move(devices);
    me.nameChangesLeft = 2;
    return me;
}

// The month must parse, as in "2026-03", because the result is dereferenced without a check.
BoardPage page(const char* month)
{
    BoardPage p;
    p.period = *MonthKey::fromString(QString::fromLatin1(month));
    p.board = LeaderboardBoard::pointer();
    p.players = 120;
    p.open = true;
    return p;
}

class ScreenState : public ::testing::Test {
protected:
    ScreenState()
    {
        LeaderboardSnapshot joined;
        PlayerSummary player;
        player.name = QStringLiteral("Teal Otter");
        player.tag = QStringLiteral("4821");
        // A player in the snapshot makes the model count as joined; applying a snapshot without
        // one undoes that.
        joined.player = player;
        model.apply(joined);
        // Records the phase at each notification, not at each change of phase, so the same phase
        // can appear several times in a row.
        QObject::connect(&screen, &LeaderboardScreenState::changed, [this] { phases.append(screen.phase()); });
    }
    Calendar calendar { TimeZone::utc() };
    LeaderboardState model { memorySettings(), LeaderboardSettingKeys { "a", "b", "c", "d" } };
    std::shared_ptr<FakeIntents> intents = std::make_shared<FakeIntents>();
    // The clock stands still at noon UTC on 15 March 2026, so the current month does not depend on
    // the day the tests run.
    LeaderboardScreenState screen { &model, intents, LeaderboardScreenActions {}, Units::metric,
        [] { return *Instant::fromIso8601(QStringLiteral("2026-03-15T12:00:00Z")); } };
    QList<BoardPhase> phases;
};

TEST_F(ScreenState, ReloadingTheSameBoardShowsNoLoadingState)
{
    intents->boardAnswer = LeaderboardResult<BoardPage>(page("2026-03"));
    finish(screen.loadBoard(calendar));
    EXPECT_EQ(screen.phase(), BoardPhase::loaded);
    // Drops what the first load recorded, so that only the reload is judged.
    phases.clear();
    finish(screen.loadBoard(calendar));
    EXPECT_FALSE(phases.contains(BoardPhase::loading)) << "same board and month: no flash";
    EXPECT_EQ(intents->boardPeriods.last(), std::nullopt) << "no month picked: the services pick today's";

    screen.setPeriod(MonthKey::fromString(u"2026-02"));
    phases.clear();
    finish(screen.loadBoard(calendar));
    EXPECT_EQ(phases.value(0), BoardPhase::loading) << "another month shows loading first";

    // The month stays the same as in the load before, so the page kept here is one the failed
    // request was meant to refresh.
    intents->boardAnswer = LeaderboardResult<BoardPage>(notJoined());
    finish(screen.loadBoard(calendar));
    EXPECT_EQ(screen.phase(), BoardPhase::failed);
    EXPECT_TRUE(screen.page()) << "a failed load keeps the last page";
}

TEST_F(ScreenState, NotJoinedOrWithoutServicesLoadsNothing)
{
    LeaderboardScreenState bare(&model, nullptr, LeaderboardScreenActions {}, Units::metric);
    finish(bare.loadBoard(calendar));
    // With no services there is no answer to move on to, so the phase is loading and not failed.
    EXPECT_EQ(bare.phase(), BoardPhase::loading);
    // Now the services are there but the player is not, so the count of 0 shows that the request
    // itself was held back.
    model.apply(LeaderboardSnapshot {});
    finish(screen.loadBoard(calendar));
    EXPECT_EQ(intents->calls.value(QStringLiteral("board")), 0);
}

// The account answer is cleared after a removal of this Mac, failed or not;
// a failure also leaves its error on show.
TEST_F(ScreenState, ARemovalOfThisMacClearsTheAccountEitherWay)
{
    // The failure goes first and the success second, each with a full account to clear.
    for (const LeaderboardDoneResult& answer : { LeaderboardDoneResult(LeaderboardError::network()), LeaderboardDoneResult(LeaderboardDone {}) }) {
        // Clears the error the failing pass leaves behind, so the second pass is judged by its own
        // answer.
        screen.setSettingsError(std::nullopt);
        screen.setMe(account({ device("d-1", true), device("d-2", false) }));
        intents->removeAnswer = answer;
        finish(screen.removeThisMac());
        EXPECT_EQ(screen.settingsError().has_value(), answer.isFailure());
        EXPECT_FALSE(screen.me());
    }
}

// Finishing a move code looks for devices that were not in the account when the code was asked
// for. With d-1 and d-2 both before and after, nothing is new and the sheet closes; once d-3
// appears, the moved sheet opens for it. If an account not yet loaded were taken as an empty list,
// d-2 would pass for the new Mac, and its owner could be led to remove the wrong one.
TEST_F(ScreenState, AMoveCodeAskedBeforeTheAccountLoadedNeverOffersRemovalForAnOldMac)
{
    // d-2 was linked long before; the account was not loaded yet.
    intents->meAnswer = LeaderboardResult<MeAnswer>(account({ device("d-1", true), device("d-2", false) }));
    intents->codeAnswer = LeaderboardResult<LinkCode>(LinkCode { QStringLiteral("K7QM2XTB"), Instant::now() + 900.0 });
    screen.requestLinkCode();
    // The stand-in answers at once, so the flow has ended here.
    EXPECT_EQ(screen.sheet(), LeaderboardSheet::moveCode);
    EXPECT_EQ(intents->calls.value(QStringLiteral("me")), 1) << "the account is loaded before the code";

    screen.finishMoveCode();
    EXPECT_EQ(screen.sheet(), std::nullopt) << "no new Mac: no moved sheet";

    // A Mac that arrives after the code does count.
    screen.requestLinkCode();
    // Swapped in only after the request, so the account known when the code was made lacks d-3.
    intents->meAnswer = LeaderboardResult<MeAnswer>(
        account({ device("d-1", true), device("d-2", false), device("d-3", false, "Mac mini") }));
    screen.finishMoveCode();
    EXPECT_EQ(screen.sheet(), LeaderboardSheet::moved);
    // The other devices are iMacs, so this family shows that d-3 was picked.
    EXPECT_EQ(screen.movedFamily(), QStringLiteral("Mac mini"));
}

TEST_F(ScreenState, ARenameAnswerWithoutACountKeepsTheOldCount)
{
    screen.setMe(account({ device("d-1", true) }));
    RenameDraft draft;
    // Opens the editor with an empty draft; setRenameText then fills it in.
    screen.setRename(draft);
    screen.setRenameText(QStringLiteral("Amber Heron"));
    // Only the player is filled in, so the answer says nothing about the changes left and the 2
    // from account() has to stand.
    RenameAnswer answer;
    answer.player = Player { QStringLiteral("p-1"), QStringLiteral("Amber Heron"), QStringLiteral("4821"), false };
    intents->renameAnswer = LeaderboardResult<RenameAnswer>(answer);
    screen.submitRename();
    EXPECT_FALSE(screen.rename()) << "the editor closes";
    EXPECT_EQ(screen.me()->player.name, QStringLiteral("Amber Heron"));
    EXPECT_EQ(screen.me()->nameChangesLeft, 2);

    screen.setRename(RenameDraft {});
    screen.setRenameText(QStringLiteral("visit http x"));
    screen.submitRename();
    EXPECT_TRUE(screen.rename()->symbols);
    EXPECT_FALSE(screen.rename()->refusal) << "links are refused before any check or request";
}

// The screen state sends what it is asked to, a draft in flight or not:
// holding back a second submission is the sheets' business (the join and
// have-a-name sheets and the rename editor ask the draft first, tested with
// them).
TEST_F(ScreenState, ADraftInFlightIsTheCallersToHoldBack)
{
    struct Case {
        const char* name;
        std::function<void(LeaderboardScreenState&)> prepare;
        std::function<void(LeaderboardScreenState&)> submit;
        const char* call;
    };
    const Case cases[] = {
        { "join",
            [](LeaderboardScreenState& s) {
                JoinDraft draft;
                draft.name = QStringLiteral("Amber Heron");
                draft.editing = true;
                draft.inFlight = true;
                s.setJoinDraft(draft);
            },
            [](LeaderboardScreenState& s) { s.submitJoin(); }, "join" },
        { "haveName",
            [](LeaderboardScreenState& s) {
                // Creates the draft that the edit below changes in place.
                s.startHaveName(HaveNameDraft::Mode::code);
                s.editHaveName([](HaveNameDraft& d) {
                    // The code without its dashes is K7QM2XTB. The dashed form must count as a
                    // complete code, or no request would follow.
                    d.fill(QStringLiteral("K7Q-M2X-TB"), 0);
                    d.inFlight = true;
                });
            },
            [](LeaderboardScreenState& s) { s.submitHaveName(); }, "link" },
        { "rename",
            [](LeaderboardScreenState& s) {
                RenameDraft draft;
                draft.text = QStringLiteral("Amber Heron");
                draft.inFlight = true;
                s.setRename(draft);
            },
            [](LeaderboardScreenState& s) { s.submitRename(); }, "rename" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_shared<FakeIntents>();
        LeaderboardScreenState state(&model, fresh, LeaderboardScreenActions {}, Units::metric);
        c.prepare(state);
        c.submit(state);
        EXPECT_EQ(fresh->calls.value(QString::fromLatin1(c.call)), 1);
    }
}

// The key on show stays when its sheet closes, until the next one replaces it.
TEST_F(ScreenState, ClosingTheKeySheetKeepsTheKeyUntilTheNextOne)
{
    screen.showRecoveryKey(RecoveryKeyKind::joined, QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
    ASSERT_EQ(screen.sheet(), LeaderboardSheet::recoveryKey);
    screen.closeRecoveryKey();
    // The sheet and the key are separate state, and closing clears only the sheet. A closed sheet
    // therefore does not mean that the screen has let go of the key.
    EXPECT_FALSE(screen.sheet());
    ASSERT_TRUE(screen.recoveryKey());
    EXPECT_EQ(screen.recoveryKey()->key, QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
    // Replaces the earlier key directly; nothing has to clear it first.
    screen.showRecoveryKey(RecoveryKeyKind::stored, QStringLiteral("KEY2"));
    EXPECT_EQ(screen.recoveryKey()->key, QStringLiteral("KEY2"));
}

TEST_F(ScreenState, WritingAnEqualDraftNotifiesNobodyButAnInPlaceEditDoes)
{
    int notes = 0;
    QObject::connect(&screen, &LeaderboardScreenState::changed, [&notes] { ++notes; });
    // The setter compares the new draft with the one it holds and keeps quiet when they are equal.
    screen.setJoinDraft(screen.joinDraft());
    EXPECT_EQ(notes, 0);
    // An in-place edit notifies whatever the callback did, even nothing, so callers should not run
    // one just to look at the draft.
    screen.editJoin([](JoinDraft&) {});
    EXPECT_EQ(notes, 1);
}

TEST_F(ScreenState, CopyingTheKeyGoesOnlyThroughTheCopyAction)
{
    QStringList copied;
    LeaderboardScreenActions actions;
    // Stands in for the clipboard and keeps every text handed over, in order, so repeated copies
    // can be counted.
    actions.copy = [&copied](const QString& text) { copied.append(text); };
    LeaderboardScreenState state(&model, intents, actions, Units::metric);
    state.copyRecoveryKey();
    EXPECT_TRUE(copied.isEmpty()) << "no key on show: nothing copied";
    state.showRecoveryKey(RecoveryKeyKind::stored, QStringLiteral("KEY"));
    EXPECT_TRUE(copied.isEmpty()) << "showing a key copies nothing";
    // Asking twice must copy twice: the copied mark set by the first does not block the second.
    state.copyRecoveryKey();
    state.copyRecoveryKey();
    EXPECT_EQ(copied, QStringList({ QStringLiteral("KEY"), QStringLiteral("KEY") }));
    EXPECT_TRUE(state.keyCopied());
    // The mark belongs to the key on show, so a new key starts as not copied.
    state.showRecoveryKey(RecoveryKeyKind::reissued, QStringLiteral("KEY2"));
    EXPECT_FALSE(state.keyCopied());
}

// The send line names when scores went, from which computers (this one
// first), and when the next go, once a post went and none is pending;
// someone who has posted is told a failed send is retried rather than that
// nothing was sent.
TEST(YourPlaceSentLine, NamesTheTimeTheComputersAndTheNextSend)
{
    const Instant last = *Instant::fromIso8601(QStringLiteral("2027-11-26T16:00:00Z"));
    // Hides the helper of the same name above and adds the time of the last post, which decides
    // whether a computer is named in the line.
    const auto device = [&](const char* id, bool thisOne, const char* family, bool posted) {
        LinkedDevice d;
        d.id = QString::fromLatin1(id);
        d.isThisMac = thisOne;
        d.modelFamily = QString::fromLatin1(family);
        if (posted)
            d.lastPostAt = last;
        return d;
    };
    MeAnswer account;
    // This computer comes last and an unposted one stands in the middle. The expected text starts
    // with the ThinkPad, then names the OptiPlex and leaves out the Aspire, so list order alone
    // would not pass.
    account.devices = { device("b", false, "OptiPlex 7010", true), device("c", false, "Aspire", false),
        device("a", true, "ThinkPad X1 Carbon", true) };
    struct Case {
        const char* what;
        bool posted;
        bool pending;
        bool failed;
        // Standings count as a sign of having posted, even when no time of a last post is known.
        bool standings;
        std::optional<MeAnswer> me;
        const char* expected; // %1 last time, %2 next time; "never" / "retrying"
    };
    // A failure gives the retrying line if there is an earlier post or a standing, and the never
    // line if there is neither. Without a failure, a pending post gives the never line even after
    // an earlier post; with nothing pending, a post gives the line with both times.
    const QList<Case> cases {
        { "never posted", false, false, false, false, std::nullopt, "never" },
        { "no account loaded", true, false, false, true, std::nullopt, "Last sent at %1 from this computer. Next at %2." },
        { "this first, unposted left out", true, false, false, true, account,
            "Last sent at %1 from this ThinkPad X1 Carbon and your OptiPlex 7010. Next at %2." },
        // A post on its way: not the last-sent line until it went.
        { "pending without a failure", true, true, false, true, std::nullopt, "never" },
        { "posted, retrying", true, true, true, true, std::nullopt, "retrying" },
        { "standings only, retrying", false, false, true, true, std::nullopt, "retrying" },
        { "first send failed", false, true, true, false, std::nullopt, "never" },
    };
    LeaderboardFormat format;
    // Fixes the language and time style, since the expected lines are English whatever the machine
    // is set to.
    format.locale = Locale(QStringLiteral("en_US"));
    for (const Case& c : cases) {
        // A new model for each case, so no standing, post time or error carries over from the one
        // before.
        LeaderboardState model(memorySettings(), LeaderboardSettingKeys { "a", "b", "c", "d" });
        LeaderboardSnapshot snapshot;
        snapshot.player = PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true };
        // An empty standing is enough: what matters is that the board has an entry.
        if (c.standings)
            snapshot.standings.insert(LeaderboardBoard::pointer(), Standing {});
        if (c.posted)
            snapshot.lastPostAt = last;
        snapshot.isPostPending = c.pending;
        if (c.failed)
            snapshot.lastError = LeaderboardError::network();
        model.apply(snapshot);
        const QString line = YourPlaceCard::sentLine(model, c.me, QStringLiteral("Mac"), format);
        // The words never and retrying select the localised texts, so the table does not repeat
        // their wording. Other entries are patterns: %1 becomes the last post, 16:00 UTC, and %2
        // the time 3600 seconds later, 17:00 UTC, both written by the same format as the line
        // under test.
        const QString expected = QString::fromLatin1(c.expected) == u"never"
            ? format.localizer(LeaderboardText::youSentNever)
            : QString::fromLatin1(c.expected) == u"retrying"
            ? format.localizer(LeaderboardText::youRetrying)
            : QString::fromLatin1(c.expected).arg(format.time(last), format.time(last + 3600.0));
        EXPECT_EQ(line, expected) << c.what;
    }
}

} // namespace
