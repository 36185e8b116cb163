/*
 * Narrows the component interfaces the kit's facade hands out to their concrete classes with
 * dynamic_cast, so a component that is absent or of another class comes back as null. The two
 * shared readers look nothing up when they are made: each call asks ORVCore::shared() again and
 * then goes through the same casts.
 */
#include "ORVFeedbackUI/ORVKitComponents.h"

#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Messages/ORVMessages.h"
#include "ORVCoreKit/Privacy/ORVPrivacy.h"
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"

namespace orv::ORVKitComponents {

ORVFeedback* feedback(ORVCore& core)
{
    return dynamic_cast<ORVFeedback*>(core.feedback());
}

ORVMessages* messages(ORVCore& core)
{
    return dynamic_cast<ORVMessages*>(core.messages());
}

ORVRemoteConfig* config(ORVCore& core)
{
    return dynamic_cast<ORVRemoteConfig*>(core.config());
}

ORVPrivacy* privacy(ORVCore& core)
{
    return dynamic_cast<ORVPrivacy*>(core.privacy());
}

std::function<ORVMessages*()> sharedMessages()
{
    return []() -> ORVMessages* {
        auto core = ORVCore::shared();
        return core ? messages(*core) : nullptr;
    };
}

std::function<ORVRemoteConfig*()> sharedConfig()
{
    return []() -> ORVRemoteConfig* {
        auto core = ORVCore::shared();
        return core ? config(*core) : nullptr;
    };
}

} // namespace orv::ORVKitComponents
