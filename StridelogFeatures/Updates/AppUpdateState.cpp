/*
 * Gives each update issue its code and answers questions about the updater's state. The state is a
 * kind plus a variant payload; the accessors look at which type the payload holds, not at the
 * kind, and return nothing when it holds another type.
 */
#include "StridelogFeatures/Updates/AppUpdateState.h"

namespace stridelog {

QString UpdateIssues::code(UpdateIssue issue)
{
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
    // An empty code results only from a value outside the enumerators.
    return {};
}

bool UpdateIssues::isLocationIssue(UpdateIssue issue)
{
    return issue == UpdateIssue::notInstalledInApplications;
}

std::optional<UpdateIssue> AppUpdateState::issue() const
{
    if (const UpdateIssue* issue = std::get_if<UpdateIssue>(&payload_))
        return *issue;
    return std::nullopt;
}

std::optional<Instant> AppUpdateState::date() const
{
    // The payload can hold an optional instant or a plain one, which are separate variant types
    // and need separate tests. An optional that is present but empty also comes back as nothing.
    if (const auto* last = std::get_if<std::optional<Instant>>(&payload_))
        return *last;
    if (const Instant* at = std::get_if<Instant>(&payload_))
        return *at;
    return std::nullopt;
}

std::optional<QString> AppUpdateState::text() const
{
    if (const QString* text = std::get_if<QString>(&payload_))
        return *text;
    return std::nullopt;
}

bool AppUpdateState::canCheckNow() const
{
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // new kind here.
    switch (kind_) {
    case Kind::idle:
    case Kind::upToDate:
    case Kind::updateAvailable:
    case Kind::failed:
    case Kind::readyToInstall:
        return true;
    case Kind::unavailable:
    case Kind::checking:
    case Kind::downloading:
        return false;
    }
    return false;
}

} // namespace stridelog
