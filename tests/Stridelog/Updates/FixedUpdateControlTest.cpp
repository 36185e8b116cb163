/*
 * Checks that a control holding plain values emits a change signal only when a setter stores
 * something different, and that its check and install calls alter nothing. The counting struct is
 * attached once the control has its starting values, so the totals show just what the calls under
 * test emit. Parameterised cases walk through pairs of states, while separate tests cover
 * receipts, flags and the pending version. The last test needs no control: it reads what state and
 * issue values answer about themselves.
 */
#include "Stridelog/Updates/FixedUpdateControl.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Every change signal of the control, counted.
struct Notifications {
    // The slots capture this, so an instance must stay where it was built and outlive any later
    // emission by the control. Declaring it after the control is enough here, as no setter runs
    // between the two destructions. The connections have no receiver object and last until the
    // control is destroyed.
    explicit Notifications(FixedUpdateControl& control)
    {
        QObject::connect(&control, &DirectUpdateControlling::updateStateChanged, [this] { ++state; });
        QObject::connect(&control, &DirectUpdateControlling::automaticallyChecksForUpdatesChanged, [this] { ++checks; });
        QObject::connect(&control, &DirectUpdateControlling::automaticallyInstallsUpdatesChanged, [this] { ++installs; });
        QObject::connect(&control, &DirectUpdateControlling::pendingInstallVersionChanged, [this] { ++pending; });
        QObject::connect(&control, &DirectUpdateControlling::lastCompletedUpdateChanged, [this] { ++receipt; });
    }
    // Counts never go down, so a total of zero rules out all five signals at once.
    int total() const { return state + checks + installs + pending + receipt; }
    int state = 0, checks = 0, installs = 0, pending = 0, receipt = 0;
};

struct StateAssignment {
    const char* name;
    AppUpdateState from;
    AppUpdateState to;
    bool notifies;
};

class FixedUpdateControlStates : public ::testing::TestWithParam<StateAssignment> { };

TEST_P(FixedUpdateControlStates, OnlyADifferentStateIsAnnouncedOnce)
{
    // The first state goes in through the constructor, which leaves the single setter call as the
    // one thing that can raise the count.
    FixedUpdateControl control(GetParam().from);
    Notifications notifications(control);
    control.setUpdateState(GetParam().to);
    EXPECT_EQ(notifications.state, GetParam().notifies ? 1 : 0);
    EXPECT_EQ(control.updateState(), GetParam().to);
}

// Shared by several rows, so that idle and up to date can carry the same date and differ in kind
// alone.
const Instant kMonday = Instant::fromUnix(1760000000);

// The closing lambda names the instances after their rows; GoogleTest needs such names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Assignments, FixedUpdateControlStates,
    ::testing::Values(StateAssignment { "sameIdle", AppUpdateState::idle(), AppUpdateState::idle(), false },
        StateAssignment { "idleGainsCheckDate", AppUpdateState::idle(), AppUpdateState::idle(kMonday), true },
        StateAssignment { "sameVersion", AppUpdateState::updateAvailable(QStringLiteral("1.2")),
            AppUpdateState::updateAvailable(QStringLiteral("1.2")), false },
        StateAssignment { "otherVersion", AppUpdateState::updateAvailable(QStringLiteral("1.2")),
            AppUpdateState::updateAvailable(QStringLiteral("1.3")), true },
        StateAssignment { "upToDateVersusIdleAtSameDate", AppUpdateState::idle(kMonday),
            AppUpdateState::upToDate(kMonday), true },
        StateAssignment { "otherIssue", AppUpdateState::unavailable(UpdateIssue::runningTests),
            AppUpdateState::unavailable(UpdateIssue::debugBuild), true },
        StateAssignment { "checkingToDownloading", AppUpdateState::checking(), AppUpdateState::downloading(), true }),
    [](const auto& info) { return std::string(info.param.name); });

// The count runs 0, 1, 1, 2, 3: absent to absent is silent, 1.2/120 is new, its repeat is silent,
// build 121 differs although the version is the same, and going back to absent is a change too.
TEST(FixedUpdateControl, ReceiptsDifferByVersionOrBuild)
{
    FixedUpdateControl control;
    Notifications notifications(control);
    control.setLastCompletedUpdate(std::nullopt);
    EXPECT_EQ(notifications.receipt, 0) << "two absent receipts are equal";
    control.setLastCompletedUpdate(UpdateReceipt { QStringLiteral("1.2"), QStringLiteral("120") });
    control.setLastCompletedUpdate(UpdateReceipt { QStringLiteral("1.2"), QStringLiteral("120") });
    EXPECT_EQ(notifications.receipt, 1);
    control.setLastCompletedUpdate(UpdateReceipt { QStringLiteral("1.2"), QStringLiteral("121") });
    EXPECT_EQ(notifications.receipt, 2);
    control.setLastCompletedUpdate(std::nullopt);
    EXPECT_EQ(notifications.receipt, 3);
}

TEST(FixedUpdateControl, FlagsAndPendingVersionAnnounceOnlyChanges)
{
    FixedUpdateControl control;
    Notifications notifications(control);
    // These three calls store the values a fresh control already has, so they also pin its
    // defaults: both flags off and no pending version.
    control.setAutomaticallyChecksForUpdates(false);
    control.setAutomaticallyInstallsUpdates(false);
    control.setPendingInstallVersion(std::nullopt);
    EXPECT_EQ(notifications.total(), 0);
    control.setAutomaticallyChecksForUpdates(true);
    control.setAutomaticallyInstallsUpdates(true);
    control.setPendingInstallVersion(QStringLiteral("2.0"));
    control.setPendingInstallVersion(QStringLiteral("2.0"));
    EXPECT_EQ(notifications.checks, 1);
    EXPECT_EQ(notifications.installs, 1);
    EXPECT_EQ(notifications.pending, 1);
    EXPECT_TRUE(control.automaticallyChecksForUpdates());
    EXPECT_EQ(control.pendingInstallVersion(), QStringLiteral("2.0"));
}

TEST(FixedUpdateControl, CheckAndInstallChangeNothingWhateverTheState)
{
    for (const AppUpdateState& state : { AppUpdateState::readyToInstall(), AppUpdateState::updateAvailable(QStringLiteral("3.0")),
             AppUpdateState::idle() }) {
        FixedUpdateControl control(state);
        // Set before the counters are attached, so this change does not spoil the expected total
        // of zero.
        control.setPendingInstallVersion(QStringLiteral("3.0"));
        Notifications notifications(control);
        control.checkNow();
        control.installNow();
        EXPECT_EQ(notifications.total(), 0);
        EXPECT_EQ(control.updateState(), state);
        EXPECT_EQ(control.pendingInstallVersion(), QStringLiteral("3.0"));
    }
}

TEST(AppUpdateState, CheckButtonAndBusyFlagByCase)
{
    // The columns are the state, whether a check may be asked for, and whether work is under way.
    // Unavailable is neither checkable nor busy, so one flag cannot be derived by negating the
    // other.
    const std::vector<std::tuple<AppUpdateState, bool, bool>> cases {
        { AppUpdateState::unavailable(UpdateIssue::missingFeedURL), false, false },
        { AppUpdateState::idle(), true, false },
        { AppUpdateState::upToDate(kMonday), true, false },
        { AppUpdateState::updateAvailable(QStringLiteral("1.0")), true, false },
        { AppUpdateState::failed(QStringLiteral("UPDATER_ERR_1001")), true, false },
        { AppUpdateState::checking(), false, true },
        { AppUpdateState::downloading(), false, true },
        { AppUpdateState::readyToInstall(), true, false },
    };
    for (const auto& [state, canCheck, busy] : cases) {
        // Adds the kind's number to a failure message, since the rows have no names.
        SCOPED_TRACE(static_cast<int>(state.kind()));
        EXPECT_EQ(state.canCheckNow(), canCheck);
        EXPECT_EQ(state.isBusy(), busy);
    }
    EXPECT_EQ(UpdateIssues::code(UpdateIssue::runningTests), QStringLiteral("UPDATER_TEST_HOST"));
    EXPECT_TRUE(UpdateIssues::isLocationIssue(UpdateIssue::notInstalledInApplications));
    EXPECT_FALSE(UpdateIssues::isLocationIssue(UpdateIssue::insecureFeedURL));
}

} // namespace
