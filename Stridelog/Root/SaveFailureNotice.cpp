/*
 * Posts at most one notice per run of failures, a run being known by its start time. update()
 * starts or ends a run; decide() posts, or arms a wait that fired() checks again.
 */
#include "Stridelog/Root/SaveFailureNotice.h"

#include "StridelogFeatures/Screens/PopoverModel.h"

#include <utility>

namespace stridelog {

SaveFailureNotice::SaveFailureNotice(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

void SaveFailureNotice::update(const StoreHealth& health)
{
    if (!health.failingSince) {
        // Saved again: the notice has said its piece.
        if (m_failingSince)
            m_hooks.disarm();
        if (m_posted)
            m_hooks.close();
        m_failingSince.reset();
        m_posted = false;
        return;
    }
    if (m_failingSince && m_failingSince->secondsSinceReference == health.failingSince->secondsSinceReference)
        return;
    // A new run of failures (or the first one seen).
    if (m_posted)
        m_hooks.close();
    m_posted = false;
    m_failingSince = health.failingSince;
    decide();
}

void SaveFailureNotice::fired()
{
    // An early call re-arms for the remainder; one after recovery or after posting does nothing.
    if (m_failingSince && !m_posted)
        decide();
}

// Needs m_failingSince set; a run already older than the delay posts at once.
void SaveFailureNotice::decide()
{
    const double failedFor = m_hooks.now().secondsSinceReference - m_failingSince->secondsSinceReference;
    const double left = PopoverModel::storageWarningDelay - failedFor;
    if (left > 0) {
        m_hooks.arm(left);
        return;
    }
    m_posted = true;
    m_hooks.post();
}

} // namespace stridelog
