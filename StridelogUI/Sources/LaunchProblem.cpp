#include "StridelogUI/Sources/LaunchProblem.h"

#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog {

LaunchResponse responseTo(LaunchProblem problem)
{
    switch (problem) {
    case LaunchProblem::anotherInstance:
        // The running instance takes the focus; nothing to tell the user.
        return LaunchResponse { std::nullopt, std::nullopt, true, true };
    case LaunchProblem::containerMissing:
    case LaunchProblem::launchFailed:
        break;
    }
    return LaunchResponse { UIStrings::Errors::storeContainerTitle, UIStrings::Errors::storeContainerMessage,
        false, true };
}

} // namespace stridelog
