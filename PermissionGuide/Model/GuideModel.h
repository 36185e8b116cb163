#pragma once
// The guide's live state, written by the controller and read by the panel's
// view (which only advances `stepIndex`). Observers hear of a property only
// when its value actually changes. Main thread.
#include "PermissionGuide/Model/GuidedPermission.h"

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class GuideModel {
public:
    enum class Phase { guiding, granted };

    Phase phase() const { return m_phase; }
    // None until the first status check answered.
    std::optional<PermissionStatus> status() const { return m_status; }
    bool showsRestartHint() const { return m_showsRestartHint; }
    int stepIndex() const { return m_stepIndex; }

    void setPhase(Phase phase);
    void setStatus(std::optional<PermissionStatus> status);
    void setShowsRestartHint(bool shows);
    void setStepIndex(int index);

    // Called after every change; returns the observer's number for removal.
    int observe(std::function<void()> changed);
    void forget(int observer);

private:
    void tell();

    Phase m_phase = Phase::guiding;
    std::optional<PermissionStatus> m_status;
    bool m_showsRestartHint = false;
    int m_stepIndex = 0;
    std::vector<std::pair<int, std::function<void()>>> m_observers;
    int m_nextObserver = 1;
};

} // namespace stridelog
