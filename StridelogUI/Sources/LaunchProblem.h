#pragma once
// The ways the application can fail to start and what the shell does about
// each: which alert it shows, whether it brings the instance already running
// forward, and whether it quits (with which exit code). The shell's launch raises the problems and
// acts on the response in that order (activate the other instance, show the
// alert when it has both texts, quit). Plain values; any thread.
#include "StridelogUI/Foundation/UIString.h"

#include <optional>

namespace stridelog {

enum class LaunchProblem {
    containerMissing, // the shared data folder could not be resolved
    anotherInstance, // another instance runs (found at launch, or it holds the store's lock)
    launchFailed, // any other error of the launch sequence
    // The user's counting runs in another of their sessions (it holds the
    // store's lock): one store has one writer.
    countingElsewhere,
    // A copy runs and listens here but took nothing within a few seconds
    // (it hangs, or is stopped).
    notAnswering,
};

struct LaunchResponse {
    std::optional<UIString> alertTitle; // none: no alert
    std::optional<UIString> alertMessage;
    bool activatesOtherInstance = false;
    bool quits = false;
    // The process's exit code when it quits: 0 after a hand-over, 1 after
    // a failure, 3 while another session counts, 5 when the running copy
    // does not answer.
    int exitCode = 0;

    // Whether the shell shows an alert: only with both a title and a message.
    bool showsAlert() const { return alertTitle && alertMessage; }

    friend bool operator==(const LaunchResponse&, const LaunchResponse&) = default;
};

LaunchResponse responseTo(LaunchProblem problem);

} // namespace stridelog
