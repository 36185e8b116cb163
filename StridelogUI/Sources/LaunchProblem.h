#pragma once
// The ways the application can fail to start and what the shell does about
// each: which alert it shows, whether it brings the instance already running
// forward, and whether it quits. The shell's launch raises the problems and
// acts on the response in that order (activate the other instance, show the
// alert when it has both texts, quit). Plain values; any thread.
#include "StridelogUI/Foundation/UIString.h"

#include <optional>

namespace stridelog {

enum class LaunchProblem {
    containerMissing, // the shared data folder could not be resolved
    anotherInstance, // another instance runs (found at launch, or it holds the store's lock)
    launchFailed, // any other error of the launch sequence
};

struct LaunchResponse {
    std::optional<UIString> alertTitle; // none: no alert
    std::optional<UIString> alertMessage;
    bool activatesOtherInstance = false;
    bool quits = false;

    // Whether the shell shows an alert: only with both a title and a message.
    bool showsAlert() const { return alertTitle && alertMessage; }

    friend bool operator==(const LaunchResponse&, const LaunchResponse&) = default;
};

LaunchResponse responseTo(LaunchProblem problem);

} // namespace stridelog
