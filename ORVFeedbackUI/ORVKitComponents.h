#pragma once
// The one typed way from the kit's facade to the components these screens
// work with: the facade hands out component interfaces; the operations the
// screens need live on the concrete classes. Nothing when the kit has no
// such component (switched off). Main thread.
#include <functional>
#include <memory>

namespace orv {

class ORVCore;
class ORVFeedback;
class ORVMessages;
class ORVPrivacy;
class ORVRemoteConfig;

namespace ORVKitComponents {
ORVFeedback* feedback(ORVCore& core);
ORVMessages* messages(ORVCore& core);
ORVRemoteConfig* config(ORVCore& core);
ORVPrivacy* privacy(ORVCore& core);

// Readers of the started kit's components (ORVCore::shared), for views that
// look again at every use.
std::function<ORVMessages*()> sharedMessages();
std::function<ORVRemoteConfig*()> sharedConfig();
} // namespace ORVKitComponents

} // namespace orv
