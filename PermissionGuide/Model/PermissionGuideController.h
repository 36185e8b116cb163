#pragma once
// One running guide as a client holds it: start, close, and one finish
// report. The module's own controller is `GuideController`; clients see only
// this face, so their tests can stand in a fake. Main thread.
#include <functional>

namespace stridelog {

class PermissionGuideController {
public:
    virtual ~PermissionGuideController() = default;
    virtual bool isActive() const = 0;
    // Starts the guide; with `opensSettings` it also opens the permission's
    // settings address. On an active guide it only opens the address when
    // asked.
    virtual void start(bool opensSettings) = 0;
    // Ends an active guide (granted if the granted state shows); reports
    // through `onFinish`.
    virtual void close() = 0;

    // Called once when the guide ends, with whether the permission was
    // granted.
    std::function<void(bool granted)> onFinish;
};

} // namespace stridelog
