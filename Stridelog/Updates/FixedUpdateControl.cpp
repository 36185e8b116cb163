/*
 * Stores each value a caller sets and emits the matching change signal, with one helper doing the
 * work for all five setters. No setter reads or changes another setter's value, so they may be
 * called in any order.
 */
#include "Stridelog/Updates/FixedUpdateControl.h"

namespace stridelog {

namespace {

// The value is stored before the signal goes out, so a slot that reads the getter sees the new
// one, and a slot that sets the same value again ends at the comparison.
template <typename T, typename Signal>
void assign(FixedUpdateControl* control, T& stored, const T& value, Signal signal)
{
    if (stored == value)
        return;
    stored = value;
    Q_EMIT(control->*signal)();
}

} // namespace

FixedUpdateControl::FixedUpdateControl(AppUpdateState state, QObject* parent)
    : DirectUpdateControlling(parent)
    , updateState_(std::move(state))
{
}

void FixedUpdateControl::setAutomaticallyChecksForUpdates(bool on)
{
    assign(this, automaticallyChecks_, on, &FixedUpdateControl::automaticallyChecksForUpdatesChanged);
}

void FixedUpdateControl::setAutomaticallyInstallsUpdates(bool on)
{
    assign(this, automaticallyInstalls_, on, &FixedUpdateControl::automaticallyInstallsUpdatesChanged);
}

void FixedUpdateControl::setUpdateState(const AppUpdateState& state)
{
    assign(this, updateState_, state, &FixedUpdateControl::updateStateChanged);
}

void FixedUpdateControl::setPendingInstallVersion(const std::optional<QString>& version)
{
    assign(this, pendingInstallVersion_, version, &FixedUpdateControl::pendingInstallVersionChanged);
}

void FixedUpdateControl::setLastCompletedUpdate(const std::optional<UpdateReceipt>& receipt)
{
    assign(this, lastCompletedUpdate_, receipt, &FixedUpdateControl::lastCompletedUpdateChanged);
}

} // namespace stridelog
