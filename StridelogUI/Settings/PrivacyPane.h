#pragma once
// The Privacy & Data pane: pause and resume counting; export, erase (after a
// question; a failure says so and changes nothing, a success changes the
// section's footnote and reloads the model) and the data folder; and, when
// the support kit is configured, whether anonymous usage is shared (turning
// it on asks first, turning it off does not), whether crash reports are sent
// without asking, feedback, the kit's privacy options and the privacy
// policy, whose link opens only through the router's checked openURL. Without
// the kit it says that nothing is shared. Every effect goes through the
// settings actions (through the model) or the router. Main thread.
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"

#include <qcoro/qcorotask.h>

namespace stridelog {

class LiveState;
class SettingsModel;

class PrivacyPane final : public SettingsPaneBody {
public:
    // `alerts` answers the pane's questions; none: modal message boxes.
    PrivacyPane(SettingsModel& model, LiveState& live, FeedbackAvailability feedback,
        SettingsAlertPresenter alerts = {}, QWidget* parent = nullptr);

    // An erase has succeeded since the pane appeared.
    bool erased() const { return erased_; }

    // What the buttons and switches do (tests call them as the user would).
    QCoro::Task<void> askErase();
    void setUsage(bool on);
    void setCrashReports(bool on);
    // The address every link of the Sharing section opens.
    static QUrl privacyPolicyURL();

protected:
    void build(QVBoxLayout* column, const ViewEnvironment& env) override;

private:
    int ask(const SettingsAlert& alert);

    SettingsModel& model_;
    LiveState& live_;
    FeedbackAvailability feedback_;
    SettingsAlertPresenter alerts_;
    bool erased_ = false;
};

} // namespace stridelog
