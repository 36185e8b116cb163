#pragma once
// Brings the crash reporter on screen. The host installs the crash-found
// observer once, after the kit started and only when it did not hold the
// launch; the kit's crashesFound() then presents: one model gathers the
// crashes and only afterwards is the window "orv.crash-reporter" opened
// through the window host, or not at all when there is nothing to show or
// the report went out silently. Closing the window, in any way, applies the
// user's recovery choice, then the presentation's close action. At most one
// reporter window exists; a second presentation only brings it forward.
// Main thread.
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKitUI/ORVStrings.h"
#include "ORVCoreKitUI/ORVTheme.h"

#include <QString>

#include <functional>

class QWidget;

namespace orv {

class ORVCore;
class ORVCrashReporterModel;

namespace ORVCrashReporterWindow {
inline constexpr const char* identifier = "orv.crash-reporter";

// Idempotent: only the first call in a process connects.
void installCrashFoundObserver(ORVCore& core);
bool isObserverInstalled();
// Presents with the shared kit; nothing (the close action is not run) when
// the kit has not started or runs without crash reporting.
void present(std::function<void()> onClose = {});
// The window and its handler for an already loaded model (what present()
// does once the model has gathered the crashes).
void open(ORVCrashReporterModel* model, std::function<void()> onClose);
// Closes the open reporter window (its close handler runs).
void close();
} // namespace ORVCrashReporterWindow

// The crash reporter run as a program of its own beside the application: a
// reduced kit (no signal capture, hang detection, telemetry, conversations,
// remote configuration or messages) over the same crash records, its own
// menus on the reporter window, ending when the reporter closes. It exits
// with status 0 at once when there is nothing to present or crash reporting
// is off.
namespace ORVCrashReporterHelper {
// The configuration as the helper runs it: the product's, with capture,
// telemetry, conversations, remote configuration and messages turned off.
ORVConfiguration helperConfiguration(ORVConfiguration configuration);
// Runs the helper inside the caller's application object; answers the exit
// status. Starts the kit (crash capture included) with the helper
// configuration, configures theme and strings, presents, and runs the event
// loop until the reporter closes. `prepareReporter` is handed the reporter's
// window before it is first shown (the helper program makes it belong to
// the window it was started from).
int main(const ORVConfiguration& configuration, const ORVTheme& theme, const ORVStrings& strings,
    std::function<void(QWidget*)> prepareReporter = {});
} // namespace ORVCrashReporterHelper

} // namespace orv
