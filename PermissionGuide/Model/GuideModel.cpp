#include "PermissionGuide/Model/GuideModel.h"

namespace stridelog {

void GuideModel::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    tell();
}

void GuideModel::setStatus(std::optional<PermissionStatus> status)
{
    if (m_status == status)
        return;
    m_status = status;
    tell();
}

void GuideModel::setShowsRestartHint(bool shows)
{
    if (m_showsRestartHint == shows)
        return;
    m_showsRestartHint = shows;
    tell();
}

void GuideModel::setStepIndex(int index)
{
    if (m_stepIndex == index)
        return;
    m_stepIndex = index;
    tell();
}

int GuideModel::observe(std::function<void()> changed)
{
    const int number = m_nextObserver++;
    m_observers.emplace_back(number, std::move(changed));
    return number;
}

void GuideModel::forget(int observer)
{
    std::erase_if(m_observers, [observer](const auto& entry) { return entry.first == observer; });
}

void GuideModel::tell()
{
    // A copy: an observer may forget itself while told.
    const auto observers = m_observers;
    for (const auto& [number, changed] : observers)
        if (changed)
            changed();
}

} // namespace stridelog
