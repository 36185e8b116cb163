/*
 * Drives one LeaderboardState through apply() with hand-built snapshots, then checks what its
 * getters answer and which change signals it sends. The fixture backs the state with an in-memory
 * settings store and a counter of setting reads, so a test can see both what was written and
 * whether the store was consulted at all. Tests mostly start from joinedSnapshot(), alter a field
 * and apply the result. A SignalLog counts from the moment it is built, so it has to exist before
 * the apply() whose signals matter.
 */
#include "ClientTestSupport.h"
#include "Leaderboard/Models/LeaderboardState.h"
#include "StridelogFeatures/Settings/SettingKey.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using stridelog::test::month;

LeaderboardSettingsAccess accessTo(SettingsStore& store, int* reads = nullptr)
{
    return test::settingsAccess(store, reads);
}

// Counts every change signal by property name.
class SignalLog {
public:
    // The lambdas capture this, while the connections belong to state and stay after the log is
    // gone. The log must therefore outlive the last signal of the state it watches; do not apply
    // anything once its scope has ended.
    explicit SignalLog(LeaderboardState& state)
    {
        using S = LeaderboardState;
        // All these signals take no arguments, so one table of member pointers can hold them. A
        // new property needs its own row here, or changed() stays silent about it.
        const std::pair<const char*, void (S::*)()> signals[] = {
            { "player", &S::playerChanged },
            { "visibility", &S::visibilityChanged },
            { "standings", &S::standingsChanged },
            { "standingsPeriod", &S::standingsPeriodChanged },
            { "breakdown", &S::breakdownChanged },
            { "lastPostAt", &S::lastPostAtChanged },
            { "isPostPending", &S::isPostPendingChanged },
            { "migrationPending", &S::migrationPendingChanged },
            { "lastError", &S::lastErrorChanged },
            { "showsMigratedNote", &S::showsMigratedNoteChanged },
            { "nameUnderReview", &S::nameUnderReviewChanged },
            { "recoveryKeyStatus", &S::recoveryKeyStatusChanged },
            { "reported", &S::reportedChanged },
            { "statusPeriod", &S::statusPeriodChanged },
            { "closesAt", &S::closesAtChanged },
            { "policy", &S::policyChanged },
            { "maxNameChangesPer30Days", &S::maxNameChangesPer30DaysChanged },
        };
        for (const auto& [name, signal] : signals) {
            const QString key = QString::fromLatin1(name);
            // operator[] starts a missing name at 0, so a property has a key only once its signal
            // has fired. changed() relies on this.
            QObject::connect(&state, signal, &state, [this, key] { counts[key] += 1; });
        }
    }
    // QHash iterates in no fixed order, so the names are sorted to be comparable with a literal
    // list. Expected lists must be alphabetical too.
    QStringList changed() const
    {
        QStringList names = counts.keys();
        names.sort();
        return names;
    }
    QHash<QString, int> counts;
};

// Leaves isPostPending, migrated, lastError, policy and nameUnderReview at their defaults, so a
// test can switch on just the one it is about.
LeaderboardSnapshot joinedSnapshot()
{
    LeaderboardSnapshot s;
    s.player = PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true };
    s.visibility = Visibility::all;
    s.standings = { { LeaderboardBoard::pointer(), Standing { 1, 3, std::nullopt, 12.5, true } } };
    s.standingsPeriod = month("2025-06");
    s.lastPostAt = Instant(100.0);
    s.recoveryKeyStatus = RecoveryKeyStatus::stored;
    s.reported = { ReportedName { QStringLiteral("e1"), month("2025-05") } };
    s.statusPeriod = month("2025-06");
    s.closesAt = Instant(500.0);
    return s;
}

class LeaderboardStateTest : public ::testing::Test {
protected:
    // Declaration order matters: state is built from store and the address of reads, so both must
    // come before it, and they are destroyed after it.
    InMemorySettingsStore store;
    int reads = 0;
    LeaderboardState state { accessTo(store, &reads), test::settingKeys() };
};

} // namespace

TEST_F(LeaderboardStateTest, StartsEmpty)
{
    EXPECT_FALSE(state.isJoined());
    EXPECT_EQ(state.visibility(), std::nullopt);
    EXPECT_TRUE(state.standings().isEmpty());
    EXPECT_FALSE(state.showsMigratedNote());
    EXPECT_EQ(state.effectivePolicy(), ScorePolicy::standard());
}

TEST_F(LeaderboardStateTest, ApplyingTheSameSnapshotTwiceNotifiesOnce)
{
    SignalLog log(state);
    const LeaderboardSnapshot snapshot = joinedSnapshot();
    state.apply(snapshot);
    // joinedSnapshot() sets nine fields and nine signals follow. The other properties keep the
    // value they started with and stay quiet.
    EXPECT_EQ(log.changed(), (QStringList { "closesAt", "lastPostAt", "player", "recoveryKeyStatus", "reported", "standings",
                                            "standingsPeriod", "statusPeriod", "visibility" }));
    for (int count : log.counts)
        EXPECT_EQ(count, 1);
    state.apply(snapshot);
    for (int count : log.counts)
        EXPECT_EQ(count, 1) << "nothing changed the second time";

    LeaderboardSnapshot moved = snapshot;
    moved.isPostPending = true;
    log.counts.clear();
    state.apply(moved);
    EXPECT_EQ(log.changed(), QStringList { "isPostPending" });
}

TEST_F(LeaderboardStateTest, NoPlayerClearsReviewAndKeyStatus)
{
    LeaderboardSnapshot snapshot;
    snapshot.nameUnderReview = true;
    snapshot.recoveryKeyStatus = RecoveryKeyStatus::stored;
    state.apply(snapshot);
    EXPECT_FALSE(state.nameUnderReview());
    EXPECT_EQ(state.recoveryKeyStatus(), std::nullopt);
    EXPECT_FALSE(state.hasStoredRecoveryKey());

    // Only the player is added here. The other two values were in the snapshot all along, so the
    // presence of a player decides whether they come through.
    snapshot.player = PlayerSummary { QStringLiteral("A"), QStringLiteral("1"), true, false };
    state.apply(snapshot);
    EXPECT_TRUE(state.nameUnderReview());
    EXPECT_TRUE(state.hasStoredRecoveryKey());
}

TEST_F(LeaderboardStateTest, MigratedNoteShowsOnceUntilDismissed)
{
    LeaderboardSnapshot snapshot = joinedSnapshot();
    snapshot.migrated = true;
    state.apply(snapshot);
    EXPECT_TRUE(state.showsMigratedNote());

    SignalLog log(state);
    state.dismissMigratedNote();
    EXPECT_FALSE(state.showsMigratedNote());
    EXPECT_EQ(log.counts.value(QStringLiteral("showsMigratedNote")), 1);
    // The key's default is false, so true can only come from the value that dismissMigratedNote()
    // wrote.
    EXPECT_TRUE(store.value(SettingKey<bool>(QStringLiteral("leaderboardMigratedNoteShown"), false)));

    state.apply(snapshot);
    EXPECT_FALSE(state.showsMigratedNote()) << "the dismissal is remembered in the settings";

    // A second state over the same store shares nothing with the first except the stored setting.
    LeaderboardState fresh(accessTo(store), test::settingKeys());
    fresh.apply(snapshot);
    EXPECT_FALSE(fresh.showsMigratedNote()) << "and across launches";
}

// The setting is consulted only when a snapshot has both a player and the migrated flag. The first
// three applies lack one, lack the other, then have both, giving 0, 0 and 1 reads.
TEST_F(LeaderboardStateTest, MigratedNoteNeedsAPlayerAndReadsTheSettingOnlyThen)
{
    LeaderboardSnapshot snapshot;
    snapshot.migrated = true;
    state.apply(snapshot);
    EXPECT_FALSE(state.showsMigratedNote());
    EXPECT_EQ(reads, 0);

    LeaderboardSnapshot joined = joinedSnapshot();
    state.apply(joined);
    EXPECT_EQ(reads, 0) << "not migrated: the setting is not read";
    joined.migrated = true;
    state.apply(joined);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(state.showsMigratedNote());
    joined.migrated = false;
    state.apply(joined);
    EXPECT_FALSE(state.showsMigratedNote()) << "a snapshot without migrated hides it";
}

TEST_F(LeaderboardStateTest, DerivedQueries)
{
    state.apply(joinedSnapshot());
    EXPECT_TRUE(state.isJoined());
    EXPECT_EQ(state.closesAt(month("2025-06")), Instant(500.0));
    // The closing time belongs to statusPeriod alone: June 2025 gets 500.0 and July gets nothing.
    // Further down, a snapshot without statusPeriod withholds the same time even for June.
    EXPECT_EQ(state.closesAt(month("2025-07")), std::nullopt);
    EXPECT_TRUE(state.hasReported(QStringLiteral("e1"), month("2025-05")));
    // A report is a pair of entry and month, so matching just one half of (e1, 2025-05) is not
    // enough.
    EXPECT_FALSE(state.hasReported(QStringLiteral("e1"), month("2025-06")));
    EXPECT_FALSE(state.hasReported(QStringLiteral("e2"), month("2025-05")));
    // 35 is none of the values stored in the Standing, so the getter computes it. A board without
    // a standing gives no value, not zero.
    EXPECT_EQ(state.standing(LeaderboardBoard::pointer()), 35);
    EXPECT_EQ(state.standing(LeaderboardBoard::clicks()), std::nullopt);

    LeaderboardSnapshot noStatus = joinedSnapshot();
    noStatus.statusPeriod.reset();
    state.apply(noStatus);
    EXPECT_EQ(state.closesAt(month("2025-06")), std::nullopt);

    for (auto status : { RecoveryKeyStatus::rotatedElsewhere, RecoveryKeyStatus::notStored }) {
        LeaderboardSnapshot s = joinedSnapshot();
        s.recoveryKeyStatus = status;
        state.apply(s);
        EXPECT_FALSE(state.hasStoredRecoveryKey());
    }
}

TEST_F(LeaderboardStateTest, EffectivePolicyKeepsStandardCapsOfUnnamedBoards)
{
    LeaderboardSnapshot snapshot = joinedSnapshot();
    ScorePolicy announced;
    announced.boards.insert(LeaderboardBoard::clicks(), BoardCaps { QStringLiteral("count"), 4000.0, 12 });
    announced.boards.insert(LeaderboardBoard(QStringLiteral("keys")), BoardCaps { QStringLiteral("count"), 900.0, 8 });
    snapshot.policy = announced;
    state.apply(snapshot);
    const ScorePolicy policy = state.effectivePolicy();
    // The announced boards are laid over the standard ones: clicks and keys take the announced
    // caps, pointer is not announced and keeps its standard caps, and the union has four entries.
    EXPECT_EQ(policy.boards.size(), 4);
    EXPECT_EQ(policy.boards.value(LeaderboardBoard::clicks()).hourly, 4000.0);
    EXPECT_EQ(policy.boards.value(LeaderboardBoard::pointer()), ScorePolicy::standard().boards.value(LeaderboardBoard::pointer()));
    EXPECT_EQ(policy.boards.value(LeaderboardBoard(QStringLiteral("keys"))).hoursPerDay, 8);
}

TEST_F(LeaderboardStateTest, ErrorsCompareByTheirOwnEquality)
{
    SignalLog log(state);
    LeaderboardSnapshot snapshot;
    snapshot.lastError = LeaderboardError::retryable(503, 30.0);
    state.apply(snapshot);
    state.apply(snapshot);
    EXPECT_EQ(log.counts.value(QStringLiteral("lastError")), 1);
    // The status code stays 503 and only the retry delay goes from 30 to none, which is enough to
    // count as a different error and signal again.
    snapshot.lastError = LeaderboardError::retryable(503, std::nullopt);
    state.apply(snapshot);
    EXPECT_EQ(log.counts.value(QStringLiteral("lastError")), 2);
}
