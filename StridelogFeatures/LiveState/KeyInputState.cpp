/*
 * Turns the engine's keyboard state into the status shown, and keeps a copy of that state in a
 * mutex-guarded cell. follow() refreshes the cell at construction and on each snapshotChanged(),
 * then emits changed() if the state differs. current() and the reader() closure take the same lock
 * to copy it out.
 */
#include "StridelogFeatures/LiveState/KeyInputState.h"

#include "StridelogFeatures/LiveState/LiveState.h"

namespace stridelog {

KeyInputStatus keyInputStatus(KeyboardPermissionState state)
{
    using Case = KeyboardPermissionState::Case;
    switch (state.kind()) {
    case Case::requesting:
        return KeyInputStatus::checking;
    case Case::denied:
    case Case::revoked:
        return KeyInputStatus::notReadable;
    case Case::on:
        return state.secureInput() ? KeyInputStatus::secureInput : KeyInputStatus::readable;
    case Case::unavailable:
    case Case::off:
    case Case::consenting:
        break;
    }
    return KeyInputStatus::notRequested;
}

KeyInputState::KeyInputState(LiveState* live, QObject* parent)
    : QObject(parent)
{
    if (!live)
        return;
    follow(live);
    connect(live, &LiveState::snapshotChanged, this, [this, live]() { follow(live); });
}

KeyInputState::~KeyInputState() = default;

void KeyInputState::follow(LiveState* live)
{
    const std::optional<LiveSnapshot>& snapshot = live->snapshot();
    if (!snapshot)
        return;
    {
        const std::lock_guard guard(m_cell->lock);
        if (m_cell->state == snapshot->keyboard)
            return;
        m_cell->state = snapshot->keyboard;
    }
    // Emitted after the guard's scope ends: a directly connected slot that calls current() would
    // otherwise lock the same non-recursive mutex twice.
    Q_EMIT changed();
}

KeyboardPermissionState KeyInputState::current() const
{
    const std::lock_guard guard(m_cell->lock);
    return m_cell->state;
}

std::function<KeyboardPermissionState()> KeyInputState::reader() const
{
    // Captures the shared cell, not this, so the closure keeps the mutex and state alive by
    // itself.
    return [cell = m_cell]() {
        const std::lock_guard guard(cell->lock);
        return cell->state;
    };
}

} // namespace stridelog
