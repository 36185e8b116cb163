/*
 * Counts key presses from a raw input listener that is either made for each run or shared and
 * handed in. start() stores the run's mailbox, callback and policy in m_running; each press then
 * goes through handle(), where the policy chooses between counting it, reporting the tap disabled
 * and doing nothing. m_lock guards m_running, because presses, control calls and queries may come
 * from different threads. The permission class answers separately whether such listening is
 * possible, by probing the display.
 */
#include "OdometerPlatform/KeyCapture.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerPlatform/RawInputListener.h"
#include "OdometerPlatform/X11Connection.h"

namespace stridelog {

// The text goes to the base class for messages; callers that must tell the two failures apart use
// code().
KeyTapStartError::KeyTapStartError(Code code)
    : SourceStartError(code == Code::tapUnavailable ? "key tap unavailable" : "key tap thread did not start")
    , m_code(code)
{
}

ListenOnlyKeyTap::ListenOnlyKeyTap(std::shared_ptr<const TimeSource> time, QString displayName)
    : m_time(std::move(time))
    , m_displayName(std::move(displayName))
{
}

// `shared` must not be null, as it is used here at once. Whether m_shared is set is also what
// start(), setEnabled() and stop() go by to tell the two modes apart.
ListenOnlyKeyTap::ListenOnlyKeyTap(std::shared_ptr<const TimeSource> time, std::shared_ptr<RawInputListener> shared)
    : m_time(std::move(time))
    , m_shared(std::move(shared))
{
    // The handler stays in place between runs; handle() then finds no m_running and drops the
    // press.
    m_shared->setHandler(RawInputListener::Selection::keys, [this](const RawInput& input) {
        if (input.kind == RawInput::Kind::keyPress)
            handle(KeyTapSignal::keyDown(false));
    });
}

ListenOnlyKeyTap::~ListenOnlyKeyTap()
{
    stop();
    // Waits for a key press being handled: the listener outlives the tap.
    if (m_shared)
        m_shared->setHandler(RawInputListener::Selection::keys, nullptr);
}

void ListenOnlyKeyTap::start(std::shared_ptr<InputMailbox> mailbox, DisabledCallback onDisabled)
{
    // The old run ends first, so when the new start fails no tap is left running.
    stop();
    if (m_shared) {
        {
            std::lock_guard guard(m_lock);
            // Stored before the listener is started and keys are selected, so the very first press
            // already finds its mailbox. Each run gets a fresh policy, with nothing carried over
            // from the run before.
            m_running = Running { m_shared, std::move(mailbox), std::move(onDisabled), KeyTapPolicy {} };
        }
        const RawInputListener::StartResult result = m_shared->ensureStarted(startTimeout);
        if (result == RawInputListener::StartResult::started) {
            m_shared->setSelecting(RawInputListener::Selection::keys, true);
            return;
        }
        {
            std::lock_guard guard(m_lock);
            // Withdrawn before the throw, so that a failed start reads as not running and keeps
            // neither the mailbox nor the callback.
            m_running.reset();
        }
        throw KeyTapStartError(result == RawInputListener::StartResult::unavailable
                ? KeyTapStartError::Code::tapUnavailable
                : KeyTapStartError::Code::threadDidNotStart);
    }
    auto listener = std::make_shared<RawInputListener>(m_displayName, RawInputListener::Selection::keys,
        [this](const RawInput& input) {
            if (input.kind == RawInput::Kind::keyPress)
                handle(KeyTapSignal::keyDown(false));
        });
    listener->setThreadName(threadName);
    {
        std::lock_guard guard(m_lock);
        m_running = Running { listener, std::move(mailbox), std::move(onDisabled), KeyTapPolicy {} };
    }
    const RawInputListener::StartResult result = listener->start(startTimeout);
    if (result == RawInputListener::StartResult::started)
        return;
    {
        std::lock_guard guard(m_lock);
        m_running.reset();
    }
    // This listener belongs to the failed run alone and is stopped here; the shared one above is
    // left as it is, since the pointer buttons use it too.
    listener->stop();
    throw KeyTapStartError(result == RawInputListener::StartResult::unavailable
            ? KeyTapStartError::Code::tapUnavailable
            : KeyTapStartError::Code::threadDidNotStart);
}

void ListenOnlyKeyTap::setEnabled(bool enabled)
{
    std::lock_guard guard(m_lock);
    // Without a run the request is dropped, not remembered for the next start().
    if (!m_running)
        return;
    // Policy and selection change under one lock, so two callers at once cannot leave the policy
    // counting while the keys are unselected, or the reverse.
    m_running->policy.setEnabled(enabled);
    if (m_shared)
        m_running->listener->setSelecting(RawInputListener::Selection::keys, enabled);
    else
        m_running->listener->setSelecting(enabled);
}

void ListenOnlyKeyTap::stop()
{
    std::shared_ptr<RawInputListener> listener;
    {
        std::lock_guard guard(m_lock);
        if (!m_running)
            return;
        // Taken out under the lock but stopped after it is released: handle() needs the same lock,
        // so waiting here for a press in progress could deadlock.
        listener = std::move(m_running->listener);
        m_running.reset();
    }
    if (m_shared)
        listener->setSelecting(RawInputListener::Selection::keys, false);
    else
        listener->stop();
}

bool ListenOnlyKeyTap::isRunning() const
{
    std::lock_guard guard(m_lock);
    return m_running && m_running->listener->isRunning();
}

bool ListenOnlyKeyTap::isSettled() const
{
    std::lock_guard guard(m_lock);
    return m_running && m_running->listener->isRunning() && m_running->listener->isSelectionApplied();
}

std::optional<KeyTapPolicy> ListenOnlyKeyTap::policy() const
{
    std::lock_guard guard(m_lock);
    if (!m_running)
        return std::nullopt;
    return m_running->policy;
}

void ListenOnlyKeyTap::handleForTesting(KeyTapSignal signal)
{
    handle(signal);
}

void ListenOnlyKeyTap::handle(KeyTapSignal signal)
{
    // The clock is read before the lock; the mailbox and the callback are
    // called after it is released. Only what the action needs is taken: a
    // copy of the callback allocates, and this runs for every key press.
    const Duration now = m_time->uptime();
    KeyTapAction action;
    std::shared_ptr<InputMailbox> mailbox;
    DisabledCallback onDisabled;
    {
        std::lock_guard guard(m_lock);
        if (!m_running)
            return;
        action = m_running->policy.handle(signal, now);
        // The copied pointer keeps the mailbox alive once the lock is released, even if stop()
        // clears m_running in between.
        if (action.kind == KeyTapAction::Case::count)
            mailbox = m_running->mailbox;
        else if (action.kind == KeyTapAction::Case::disable)
            onDisabled = m_running->onDisabled;
    }
    switch (action.kind) {
    case KeyTapAction::Case::count:
        if (mailbox)
            mailbox->addKeyPress();
        break;
    case KeyTapAction::Case::disable:
        if (onDisabled)
            onDisabled(action.reason);
        break;
    case KeyTapAction::Case::reEnable:
    case KeyTapAction::Case::ignore:
        break;
    }
}

X11InputMonitoringPermission::X11InputMonitoringPermission(QString displayName)
    : m_displayName(std::move(displayName))
{
}

bool X11InputMonitoringPermission::preflight()
{
    std::lock_guard guard(m_lock);
    // The lock is held during the probe, so a second caller waits, and after a grant returns
    // without probing again.
    if (!m_granted)
        m_granted = probeAvailability(m_displayName) == X11Availability::available;
    return m_granted;
}

bool X11InputMonitoringPermission::request()
{
    return preflight();
}

} // namespace stridelog
