/*
 * Computes the next update state from an updater event and reads the parts of a state back out. A
 * state is a kind with a variant payload, and the accessors go by the payload's type, not the
 * kind. applying() returns a new value and leaves its own object unchanged. Aborted sessions and
 * failed cycles share one rule, which also looks at the current state to decide which failure
 * stays.
 */
#include "SoftwareUpdate/State/AppUpdateState.h"

namespace stridelog {

QString UpdateIssues::code(UpdateIssue issue)
{
    // With no default label, compilers that check switches over enums can point out an issue that
    // has no code.
    switch (issue) {
    case UpdateIssue::runningTests:
        return QStringLiteral("UPDATER_TEST_HOST");
    case UpdateIssue::runningPreview:
        return QStringLiteral("UPDATER_PREVIEW_HOST");
    case UpdateIssue::debugBuild:
        return QStringLiteral("UPDATER_DEBUG_BUILD");
    case UpdateIssue::notInstalledInApplications:
        return QStringLiteral("UPDATER_NOT_INSTALLED");
    case UpdateIssue::missingFeedURL:
        return QStringLiteral("UPDATER_FEED_MISSING");
    case UpdateIssue::insecureFeedURL:
        return QStringLiteral("UPDATER_FEED_INSECURE");
    case UpdateIssue::missingPublicKey:
        return QStringLiteral("UPDATER_KEY_MISSING");
    case UpdateIssue::invalidPublicKey:
        return QStringLiteral("UPDATER_KEY_INVALID");
    }
    return {};
}

bool UpdateIssues::isLocationIssue(UpdateIssue issue)
{
    return issue == UpdateIssue::notInstalledInApplications;
}

std::optional<UpdateIssue> AppUpdateState::issue() const
{
    // Only unavailable() stores this payload type.
    if (const UpdateIssue* issue = std::get_if<UpdateIssue>(&payload_))
        return *issue;
    return std::nullopt;
}

std::optional<Instant> AppUpdateState::date() const
{
    // idle stores an optional Instant and upToDate a plain one, which are separate alternatives of
    // the variant, so both are tried. An idle state without a date returns nothing from here.
    if (const auto* last = std::get_if<std::optional<Instant>>(&payload_))
        return *last;
    if (const Instant* at = std::get_if<Instant>(&payload_))
        return *at;
    return std::nullopt;
}

std::optional<QString> AppUpdateState::text() const
{
    // A version and a failure code share this type; kind() tells them apart.
    if (const QString* text = std::get_if<QString>(&payload_))
        return *text;
    return std::nullopt;
}

bool AppUpdateState::canCheckNow() const
{
    switch (kind_) {
    case Kind::idle:
    case Kind::upToDate:
    case Kind::updateAvailable:
    case Kind::failed:
    // A finished download does not block a new check; only a running check or download and an
    // unavailable updater do.
    case Kind::readyToInstall:
        return true;
    case Kind::unavailable:
    case Kind::checking:
    case Kind::downloading:
        return false;
    }
    return false;
}

namespace {

// Aborted sessions and failed cycles: no code keeps an earlier failure, the
// "no update" code is a finding, cancellations go back to idle, and any other
// code fails unless a failure already shows.
AppUpdateState errorRule(const AppUpdateState& current, const UpdaterEvent& event, const QString& base)
{
    const std::optional<int> code = event.code();
    if (!code)
        return current.kind() == AppUpdateState::Kind::failed ? current : AppUpdateState::failed(base);
    // This test and the cancellation test stand before the one for an earlier failure, so both
    // outcomes replace a failure already showing, while any other code leaves it in place.
    if (*code == UpdaterEvent::noUpdateCode)
        return AppUpdateState::upToDate(event.at());
    if (UpdaterEvent::isCancellation(*code))
        return AppUpdateState::idle(event.lastCheckedAt());
    if (current.kind() == AppUpdateState::Kind::failed)
        return current;
    return AppUpdateState::failed(UpdaterEvent::failureCode(base, code));
}

} // namespace

AppUpdateState AppUpdateState::applying(const UpdaterEvent& event) const
{
    // Must come before the switch, since most events there set a state without looking at the
    // current one.
    if (kind_ == Kind::unavailable)
        return *this;
    switch (event.kind()) {
    case UpdaterEvent::Kind::started:
    case UpdaterEvent::Kind::cancelled:
        // An earlier failure or found update is dropped here too.
        return idle(event.lastCheckedAt());
    case UpdaterEvent::Kind::foundUpdate:
        return updateAvailable(event.version());
    case UpdaterEvent::Kind::noUpdate:
        return upToDate(event.at());
    case UpdaterEvent::Kind::checkStarted:
        // Replaces a failure from the cycle before, so errorRule() can keep the first failure of
        // the new one.
        return checking();
    case UpdaterEvent::Kind::downloadStarted:
        return downloading();
    case UpdaterEvent::Kind::downloaded:
        return readyToInstall();
    case UpdaterEvent::Kind::startFailed:
        return failed(QStringLiteral("UPDATER_START_FAILED"));
    case UpdaterEvent::Kind::downloadFailed:
        // Set without errorRule(), so it overrides an earlier failure. If an abort with an
        // ordinary error code follows, errorRule() keeps this download failure.
        return failed(UpdaterEvent::failureCode(QStringLiteral("UPDATER_DOWNLOAD_FAILED"), event.code()));
    case UpdaterEvent::Kind::aborted:
        return errorRule(*this, event, QStringLiteral("UPDATER_SESSION_ABORTED"));
    case UpdaterEvent::Kind::cycleFinished:
        if (event.failed())
            return errorRule(*this, event, QStringLiteral("UPDATER_CHECK_FAILED"));
        // A cycle that ends well changes only a state still checking. If foundUpdate came first,
        // the state is updateAvailable and stays so.
        return kind_ == Kind::checking ? idle(event.lastCheckedAt()) : *this;
    }
    return *this;
}

} // namespace stridelog
