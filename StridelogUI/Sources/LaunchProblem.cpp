#include "StridelogUI/Sources/LaunchProblem.h"

#include "StridelogUI/Foundation/LaunchNoticeStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog {

LaunchResponse responseTo(LaunchProblem problem)
{
    switch (problem) {
    case LaunchProblem::anotherInstance:
        // The running instance takes the focus; nothing to tell the user.
        return LaunchResponse { std::nullopt, std::nullopt, true, true, 0 };
    case LaunchProblem::countingElsewhere:
        // The user of this session is told; the other session is left alone.
        return LaunchResponse { UIStrings::Errors::otherSessionTitle, UIStrings::Errors::otherSessionMessage, false,
            true, 3 };
    case LaunchProblem::notAnswering:
        return LaunchResponse { UIStrings::Errors::notAnsweringTitle, UIStrings::Errors::notAnsweringMessage, false,
            true, 5 };
    case LaunchProblem::containerMissing:
    case LaunchProblem::launchFailed:
        break;
    }
    return LaunchResponse { UIStrings::Errors::storeContainerTitle, UIStrings::Errors::storeContainerMessage,
        false, true, 1 };
}

} // namespace stridelog
