/*
 * Checks the updater's state machine as plain values: applying an event to a state yields the next
 * state, and nothing else is consulted. A table gives one step per row and compares the whole
 * result, including the version, instant or failure code it carries. The remaining tests cover
 * what is read from these values: whether a check may start, whether work is under way, how
 * failure codes are put together, and the fixed texts of each issue. Times come in with the
 * events, so no clock is needed.
 */
#include "SoftwareUpdate/State/AppUpdateState.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using State = AppUpdateState;
using Event = UpdaterEvent;

// Two different instants, so that mixing them up shows. In the aborted and cycleFinished rows t1
// comes first and becomes the time of an up-to-date result, while t0 comes second and is what an
// idle state keeps.
const Instant t0(1000.0);
const Instant t1(2000.0);

// One step of the machine. The name is printed when a row fails, because the suite below has no
// name generator and GoogleTest only numbers its rows.
struct TransitionCase {
    const char* name;
    State from;
    Event event;
    State to;
};

class Transitions : public testing::TestWithParam<TransitionCase> { };

// The case is const, so applying cannot alter the state it starts from; it has to return the next
// one.
TEST_P(Transitions, NextStateFollowsTheRule)
{
    const TransitionCase& c = GetParam();
    EXPECT_EQ(c.from.applying(c.event), c.to) << c.name;
}

// A failure with a code that no event in the table produces, so a row starting from it shows
// whether the failure was kept or replaced.
const State checkFailed = State::failed(QStringLiteral("UPDATER_CHECK_FAILED_7"));

// An unavailable state ignores each event tried on it. A failed start or download replaces an
// earlier failure, but an abort keeps it, so the first cause is not lost. Codes 1001, 4007 and
// 4008 are not failures: 1001 gives up to date, the other two give idle, even after a failure. A
// finished cycle without an error ends only checking; a found update, a finished download or an
// up-to-date result stays. A code is appended to the failure's text: a failed cycle with code 2
// gives UPDATER_CHECK_FAILED_2, and without a code the suffix is left out.
INSTANTIATE_TEST_SUITE_P(AppUpdateState, Transitions,
    testing::Values(
        TransitionCase { "unavailable ignores started", State::unavailable(UpdateIssue::missingFeedURL),
            Event::started(t0), State::unavailable(UpdateIssue::missingFeedURL) },
        TransitionCase { "unavailable ignores checkStarted", State::unavailable(UpdateIssue::missingFeedURL),
            Event::checkStarted(), State::unavailable(UpdateIssue::missingFeedURL) },
        TransitionCase { "unavailable ignores foundUpdate", State::unavailable(UpdateIssue::missingFeedURL),
            Event::foundUpdate(QStringLiteral("2.0")), State::unavailable(UpdateIssue::missingFeedURL) },
        TransitionCase { "unavailable ignores startFailed", State::unavailable(UpdateIssue::missingFeedURL),
            Event::startFailed(), State::unavailable(UpdateIssue::missingFeedURL) },
        TransitionCase { "started", State::idle(), Event::started(t0), State::idle(t0) },
        TransitionCase { "cancelled", State::downloading(), Event::cancelled(t0), State::idle(t0) },
        TransitionCase { "foundUpdate", State::checking(), Event::foundUpdate(QStringLiteral("2.0")),
            State::updateAvailable(QStringLiteral("2.0")) },
        TransitionCase { "noUpdate", State::checking(), Event::noUpdate(t1), State::upToDate(t1) },
        TransitionCase { "checkStarted", State::upToDate(t0), Event::checkStarted(), State::checking() },
        TransitionCase { "downloadStarted", State::updateAvailable(QStringLiteral("2")), Event::downloadStarted(),
            State::downloading() },
        TransitionCase { "downloaded", State::downloading(), Event::downloaded(), State::readyToInstall() },
        TransitionCase { "startFailed replaces a failure", checkFailed, Event::startFailed(),
            State::failed(QStringLiteral("UPDATER_START_FAILED")) },
        TransitionCase { "downloadFailed without code replaces a failure", checkFailed, Event::downloadFailed({}),
            State::failed(QStringLiteral("UPDATER_DOWNLOAD_FAILED")) },
        TransitionCase { "downloadFailed with code", State::downloading(), Event::downloadFailed(12),
            State::failed(QStringLiteral("UPDATER_DOWNLOAD_FAILED_12")) },
        TransitionCase { "aborted without code keeps a failure", checkFailed, Event::aborted({}, t1, t0),
            checkFailed },
        TransitionCase { "aborted with other code keeps a failure", checkFailed, Event::aborted(5, t1, t0),
            checkFailed },
        TransitionCase { "aborted 1001 is up to date", checkFailed, Event::aborted(1001, t1, t0),
            State::upToDate(t1) },
        TransitionCase { "aborted 4007 is idle", checkFailed, Event::aborted(4007, t1, t0), State::idle(t0) },
        TransitionCase { "aborted 4008 is idle", State::checking(), Event::aborted(4008, t1, {}), State::idle() },
        TransitionCase { "aborted without code fails bare", State::checking(), Event::aborted({}, t1, t0),
            State::failed(QStringLiteral("UPDATER_SESSION_ABORTED")) },
        TransitionCase { "aborted negative code", State::checking(), Event::aborted(-3, t1, t0),
            State::failed(QStringLiteral("UPDATER_SESSION_ABORTED_-3")) },
        TransitionCase { "failed cycle with code", State::checking(), Event::cycleFinished(true, 2, t1, t0),
            State::failed(QStringLiteral("UPDATER_CHECK_FAILED_2")) },
        TransitionCase { "failed cycle 1001", State::checking(), Event::cycleFinished(true, 1001, t1, t0),
            State::upToDate(t1) },
        TransitionCase { "failed cycle without code", State::idle(), Event::cycleFinished(true, {}, t1, t0),
            State::failed(QStringLiteral("UPDATER_CHECK_FAILED")) },
        TransitionCase { "finished cycle ends checking", State::checking(), Event::cycleFinished(false, {}, t1, t0),
            State::idle(t0) },
        TransitionCase { "finished cycle keeps available", State::updateAvailable(QStringLiteral("2")),
            Event::cycleFinished(false, {}, t1, t0), State::updateAvailable(QStringLiteral("2")) },
        TransitionCase { "finished cycle keeps ready", State::readyToInstall(),
            Event::cycleFinished(false, {}, t1, t0), State::readyToInstall() },
        TransitionCase { "finished cycle keeps up to date", State::upToDate(t0),
            Event::cycleFinished(false, {}, t1, t0), State::upToDate(t0) }));

// The two flags are not opposites: an unavailable updater is not busy and still cannot check.
// Checking and downloading block a new check, while an update that is ready to install does not.
TEST(AppUpdateState, FlagsByCase)
{
    struct Case {
        State state;
        bool canCheck;
        bool busy;
    };
    const Case cases[] = {
        { State::unavailable(UpdateIssue::debugBuild), false, false },
        { State::idle(), true, false },
        { State::upToDate(t0), true, false },
        { State::updateAvailable(QStringLiteral("2")), true, false },
        { State::failed(QStringLiteral("X")), true, false },
        { State::checking(), false, true },
        { State::downloading(), false, true },
        { State::readyToInstall(), true, false },
    };
    for (const Case& c : cases) {
        // These rows have no names, so the number of the state's kind tells which one failed.
        EXPECT_EQ(c.state.canCheckNow(), c.canCheck) << int(c.state.kind());
        EXPECT_EQ(c.state.isBusy(), c.busy) << int(c.state.kind());
    }
}

TEST(UpdaterEvent, FailureCodeAndEquality)
{
    // Without a code the base stands alone, with no trailing underscore. A negative code keeps its
    // sign after the underscore, giving B_-42.
    EXPECT_EQ(Event::failureCode(QStringLiteral("B"), {}), QStringLiteral("B"));
    EXPECT_EQ(Event::failureCode(QStringLiteral("B"), 42), QStringLiteral("B_42"));
    EXPECT_EQ(Event::failureCode(QStringLiteral("B"), -42), QStringLiteral("B_-42"));
    EXPECT_EQ(Event::aborted(1, t0, t1), Event::aborted(1, t0, t1));
    // An absent instant is a value of its own and must not compare equal to a present one.
    EXPECT_NE(Event::aborted(1, t0, t1), Event::aborted(1, t0, {}));
    // Both carry the same empty payload, and in the table above both lead to idle, so the kind
    // itself has to take part in the comparison.
    EXPECT_NE(Event::started({}), Event::cancelled({}));
}

// Both texts of an issue are written out here instead of being derived, so renaming an enumerator
// or rewording a code cannot pass unnoticed. The list is kept by hand: a new issue is covered only
// once it gets a row.
TEST(UpdateIssue, CodesAndLocation)
{
    struct Case {
        UpdateIssue issue;
        const char* raw;
        const char* code;
    };
    const Case cases[] = {
        { UpdateIssue::runningTests, "runningTests", "UPDATER_TEST_HOST" },
        { UpdateIssue::runningPreview, "runningPreview", "UPDATER_PREVIEW_HOST" },
        { UpdateIssue::debugBuild, "debugBuild", "UPDATER_DEBUG_BUILD" },
        { UpdateIssue::notInstalledInApplications, "notInstalledInApplications", "UPDATER_NOT_INSTALLED" },
        { UpdateIssue::missingFeedURL, "missingFeedURL", "UPDATER_FEED_MISSING" },
        { UpdateIssue::insecureFeedURL, "insecureFeedURL", "UPDATER_FEED_INSECURE" },
        { UpdateIssue::missingPublicKey, "missingPublicKey", "UPDATER_KEY_MISSING" },
        { UpdateIssue::invalidPublicKey, "invalidPublicKey", "UPDATER_KEY_INVALID" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateIssues::code(c.issue), QLatin1String(c.code));
        EXPECT_EQ(rawValue(c.issue), QLatin1String(c.raw));
        // Run for each row, so it also proves that the other seven issues are not location issues.
        EXPECT_EQ(UpdateIssues::isLocationIssue(c.issue), c.issue == UpdateIssue::notInstalledInApplications);
    }
}

} // namespace
} // namespace stridelog
