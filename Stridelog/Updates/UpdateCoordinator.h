#pragma once
// Owns the updater of the directly distributed edition. Decides once, when
// created, whether this copy may update itself; starts the updater only then;
// turns each of the updater's reports into the next update state; writes the
// two automatic choices through; forwards manual checks and the immediate
// install; and keeps a receipt so that the first launch after an update can
// name it. Main thread only; signals fire only when a value changed.
#include "SoftwareUpdate/Eligibility/UpdateEligibility.h"
#include "Stridelog/Updates/SoftwareUpdater.h"
#include "StridelogUI/Updates/DirectUpdateControlling.h"

#include <QHash>
#include <QPointer>
#include <QSettings>

#include <functional>
#include <memory>

namespace stridelog {

// Where the choices and the receipt live (the stored settings of the
// updater, kept between launches).
namespace UpdateKeys {
inline constexpr const char* receipt = "StridelogDirectUpdateReceipt"; // JSON text {"version","build"}
inline constexpr const char* automaticChecks = "StridelogUpdateAutomaticChecks";
inline constexpr const char* automaticDownloads = "StridelogUpdateAutomaticDownloads";
// Checking is on until the user turns it off; installing at quit is off
// until they turn it on.
inline constexpr bool automaticChecksDefault = true;
inline constexpr bool automaticDownloadsDefault = false;
} // namespace UpdateKeys

class UpdateCoordinator final : public DirectUpdateControlling {
    Q_OBJECT

public:
    struct Inputs {
        // The folder of the running program, and the rule that says whether
        // a copy there may update itself.
        QUrl location;
        UpdateEligibility::LocationRule isInstalled;
        QHash<QString, QString> environment;
        // The build's settings; empty: none.
        QString feedURL;
        QString publicKey;
        // The running copy.
        QString version;
        QString build;
        // The choices and the receipt.
        std::shared_ptr<QSettings> settings;
        // Makes the updater when start() finds no issue.
        std::function<std::unique_ptr<SoftwareUpdater>()> makeUpdater;
        std::function<Instant()> now = &Instant::now;
    };

    explicit UpdateCoordinator(Inputs inputs, QObject* parent = nullptr);
    ~UpdateCoordinator() override;

    // Starts the updater when updating is possible, else logs one
    // "updater inert: <code>" line. Only the first call acts.
    void start();

    // The application quits (the updater may install at quit).
    void applicationWillTerminate();

    std::optional<UpdateIssue> issue() const { return m_issue; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    std::optional<Instant> lastCheckedAt() const { return m_lastCheckedAt; }
    bool hasUpdater() const { return m_updater != nullptr; }

    AppUpdateState updateState() const override { return m_state; }
    bool automaticallyChecksForUpdates() const override { return m_automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyInstallsUpdates() const override { return m_automaticInstalls; }
    void setAutomaticallyInstallsUpdates(bool on) override;
    std::optional<QString> pendingInstallVersion() const override { return m_pendingInstallVersion; }
    std::optional<UpdateReceipt> lastCompletedUpdate() const override { return m_lastCompletedUpdate; }
    void checkNow() override;
    void installNow() override;

    // The receipt of an update about to be installed, and the takeover at
    // launch: consumed at once; names the update only when its build is the
    // running one.
    static void writeReceipt(QSettings& settings, const UpdateItem& item);
    static std::optional<UpdateReceipt> takeOverReceipt(QSettings& settings, const QString& runningVersion,
        const QString& runningBuild);

private:
    void apply(const UpdaterEvent& event);
    void refreshLastChecked();
    void setLastCheckedAt(std::optional<Instant> at);
    void setCanCheck(bool can);
    void setPendingInstallVersion(const QString& version);
    void connectUpdater();

Q_SIGNALS:
    // The coordinator's own values beside the served ones; like them, each
    // fires only when the value changed.
    void canCheckForUpdatesChanged();
    void lastCheckedAtChanged();

private:
    Inputs m_inputs;
    AppUpdateState m_state;
    bool m_canCheckForUpdates = false;
    std::optional<Instant> m_lastCheckedAt;
    std::optional<UpdateIssue> m_issue;
    std::optional<QString> m_pendingInstallVersion;
    std::optional<UpdateReceipt> m_lastCompletedUpdate;
    std::unique_ptr<SoftwareUpdater> m_updater;
    bool m_hasStarted = false;
    bool m_automaticChecks = UpdateKeys::automaticChecksDefault;
    bool m_automaticInstalls = UpdateKeys::automaticDownloadsDefault;
    std::function<void()> m_immediateInstall;
};

} // namespace stridelog
