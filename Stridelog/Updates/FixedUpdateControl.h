#pragma once
// An update control whose whole state is plain, settable data and whose two
// actions do nothing: the updates section of an edition that does not update
// itself, and of previews and tests. Every assignment of an equal value is
// silent; a different value is announced once.
#include "StridelogUI/Updates/DirectUpdateControlling.h"

namespace stridelog {

class FixedUpdateControl final : public DirectUpdateControlling {
    Q_OBJECT

public:
    // Nothing checked yet, both switches off, nothing pending or installed.
    explicit FixedUpdateControl(AppUpdateState state = AppUpdateState::idle(), QObject* parent = nullptr);

    AppUpdateState updateState() const override { return updateState_; }
    bool automaticallyChecksForUpdates() const override { return automaticallyChecks_; }
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyInstallsUpdates() const override { return automaticallyInstalls_; }
    void setAutomaticallyInstallsUpdates(bool on) override;
    std::optional<QString> pendingInstallVersion() const override { return pendingInstallVersion_; }
    std::optional<UpdateReceipt> lastCompletedUpdate() const override { return lastCompletedUpdate_; }
    // Nothing to check or install.
    void checkNow() override { }
    void installNow() override { }

    void setUpdateState(const AppUpdateState& state);
    void setPendingInstallVersion(const std::optional<QString>& version);
    void setLastCompletedUpdate(const std::optional<UpdateReceipt>& receipt);

private:
    AppUpdateState updateState_;
    bool automaticallyChecks_ = false;
    bool automaticallyInstalls_ = false;
    std::optional<QString> pendingInstallVersion_;
    std::optional<UpdateReceipt> lastCompletedUpdate_;
};

} // namespace stridelog
