#pragma once
// The Updates pane: how the application is updated (the edition's own update
// rows when it has them, else the running version and where updates come
// from), the What's New of this version ("Show…", off when the notes have no
// entry for it) and the release history. Main thread.
#include "StridelogUI/Settings/SettingsPaneKit.h"

namespace stridelog {

class SettingsModel;
class ReleaseHistorySection;
class StageButton;

class UpdatesPane final : public SettingsPaneBody {
public:
    explicit UpdatesPane(SettingsModel& model, QWidget* parent = nullptr);

    StageButton* whatsNewButton() const { return whatsNew_; }
    ReleaseHistorySection* history() const { return history_; }

protected:
    void build(QVBoxLayout* column, const ViewEnvironment& env) override;

private:
    SettingsModel& model_;
    StageButton* whatsNew_ = nullptr;
    ReleaseHistorySection* history_ = nullptr;
};

} // namespace stridelog
