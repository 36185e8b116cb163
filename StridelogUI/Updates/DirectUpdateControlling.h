#pragma once
// The update control the settings window's updates section talks to: the
// updater's state, its two automatic switches, the version waiting to be
// installed, the update installed before this launch, and the two actions.
// Implementations notify through the signals only when a value changed.
// Main thread only.
#include "SoftwareUpdate/State/AppUpdateState.h"

#include <QObject>

#include <optional>

namespace stridelog {

class DirectUpdateControlling : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AppUpdateState updateState() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyInstallsUpdates() const = 0;
    virtual void setAutomaticallyInstallsUpdates(bool on) = 0;
    virtual std::optional<QString> pendingInstallVersion() const = 0;
    virtual std::optional<UpdateReceipt> lastCompletedUpdate() const = 0;
    virtual void checkNow() = 0;
    virtual void installNow() = 0;

Q_SIGNALS:
    void updateStateChanged();
    void automaticallyChecksForUpdatesChanged();
    void automaticallyInstallsUpdatesChanged();
    void pendingInstallVersionChanged();
    void lastCompletedUpdateChanged();
};

} // namespace stridelog
