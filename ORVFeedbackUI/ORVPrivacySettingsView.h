#pragma once
// The kit's privacy pane: what the kit may send (usage counts, error and
// hang reports, crash reports: ask, automatic, never), the pending usage
// data, new identifiers, and the service's copy or deletion of everything
// this computer sent. Every choice is written to the kit at once; the kit
// then discards what the new choice no longer allows. The export is saved
// as the service's bytes unchanged, atomically, with the permissions a plain
// save gives; a save that fails shows the write error's own description.
// Confirmations and the save panel are seams the tests answer.
// Main thread.
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"

#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;

namespace orv {

class ORVPrivacy;

class ORVPrivacySettingsView : public ORVKitView {
    Q_OBJECT
public:
    struct Seams {
        // Title and detail of a confirmation, the confirming button; true
        // when confirmed.
        std::function<bool(QWidget*, const QString& title, const QString& detail, const QString& action)> confirm;
        // The suggested file name; the chosen path, nothing when cancelled.
        std::function<std::optional<QString>(QWidget*, const QString& suggestedName)> savePath;
    };
    static Seams& seams();

    // `privacy` finds the started kit's privacy component at every use.
    explicit ORVPrivacySettingsView(std::function<ORVPrivacy*()> privacy = {}, QWidget* parent = nullptr);

    std::optional<ORVConsentState> consent() const { return consent_; }
    bool isWorking() const { return working_; }
    std::optional<QString> status() const { return status_; }

    void reloadConsent();
    void setUsage(bool on);
    void setErrors(bool on);
    void setCrashReports(ORVCrashConsent consent);
    QWidget* showUsageData();
    void requestReset();
    void requestExport();
    void requestDeletion();

    QCheckBox* usageSwitch() const { return usage_; }
    QCheckBox* errorsSwitch() const { return errors_; }
    QComboBox* crashChoice() const { return crashes_; }

Q_SIGNALS:
    void workFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void environmentChanged() override;

private:
    void build();
    void showState();
    void setWorking(bool working);

    std::function<ORVPrivacy*()> privacy_;
    std::optional<ORVConsentState> consent_;
    bool working_ = false;
    std::optional<QString> status_;
    QCheckBox* usage_ = nullptr;
    QCheckBox* errors_ = nullptr;
    QComboBox* crashes_ = nullptr;
    QWidget* requestRow_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QWidget* content_ = nullptr;
};

} // namespace orv
