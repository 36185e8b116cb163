#include "StridelogFeatures/Settings/LoginItemPolicy.h"

namespace stridelog {

namespace LoginItemPolicy {

bool switchIsOn(LoginItemStatus status)
{
    return status == LoginItemStatus::enabled;
}

LoginItemStep step(bool switchOn, LoginItemStatus status)
{
    switch (status) {
    case LoginItemStatus::notRegistered:
    case LoginItemStatus::notFound:
        return switchOn ? LoginItemStep::registerItem : LoginItemStep::none;
    case LoginItemStatus::enabled:
        return switchOn ? LoginItemStep::none : LoginItemStep::unregisterItem;
    case LoginItemStatus::requiresApproval:
        return switchOn ? LoginItemStep::askForApproval : LoginItemStep::unregisterItem;
    }
    return LoginItemStep::none;
}

LoginItemOutcome outcomeOfRegister(bool threw, bool deniedByUser, LoginItemStatus statusAfter)
{
    if (deniedByUser || statusAfter == LoginItemStatus::requiresApproval)
        return LoginItemOutcome::needsApproval;
    if (statusAfter == LoginItemStatus::enabled)
        return LoginItemOutcome::enabled;
    return threw ? LoginItemOutcome::failed : LoginItemOutcome::disabled;
}

LoginItemOutcome outcomeOfUnregister(LoginItemStatus statusAfter)
{
    return statusAfter == LoginItemStatus::enabled ? LoginItemOutcome::failed : LoginItemOutcome::disabled;
}

LoginItemOutcome outcome(LoginItemStatus status)
{
    switch (status) {
    case LoginItemStatus::enabled:
        return LoginItemOutcome::enabled;
    case LoginItemStatus::requiresApproval:
        return LoginItemOutcome::needsApproval;
    case LoginItemStatus::notRegistered:
    case LoginItemStatus::notFound:
        return LoginItemOutcome::disabled;
    }
    return LoginItemOutcome::disabled;
}

} // namespace LoginItemPolicy

namespace KeyboardPersistence {

bool enabled(KeyboardPermissionState after, bool previous)
{
    using Case = KeyboardPermissionState::Case;
    switch (after.kind()) {
    case Case::on:
    case Case::requesting:
        return true;
    case Case::off:
        return false;
    case Case::unavailable:
    case Case::consenting:
    case Case::denied:
    case Case::revoked:
        return previous;
    }
    return previous;
}

} // namespace KeyboardPersistence

namespace OneTimeHints {

bool showsLoginHint(bool launchedBefore, bool onboardingCompleted, bool loginItemOn, bool alreadyShown)
{
    return launchedBefore && onboardingCompleted && !(loginItemOn || alreadyShown);
}

bool checksMenuBarItem(bool onboardingCompleted, bool welcomeOpen, bool popoverShown, bool alreadyShown)
{
    return onboardingCompleted && !welcomeOpen && !popoverShown && !alreadyShown;
}

} // namespace OneTimeHints

CSVExportRequest::CSVExportRequest(const DayKey& today)
    : suggestedFileName(QLatin1String("Stridelog ") + today.string() + QLatin1String(".csv"))
    , contentType(QStringLiteral("text/csv"))
    , usageEvent(UsageEvent::csvExported)
{
}

} // namespace stridelog
