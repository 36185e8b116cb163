#pragma once
// The one object every part of the support kit holds: the configuration,
// storage root, log, breadcrumb ring, consent store and host application,
// plus, behind one lock, the parts made later or changed while the process
// runs (transport, outbox, crash capture, context values, relaunch handler).
// It also answers the questions several parts ask: process ids, the
// application's display name, log attachments, targeting values.
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Storage/ORVKeychain.h"
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Reports/ORVTransport.h"

#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {

class ORVBreadcrumbs;
class ORVConsent;
class ORVCrashCapture;
struct ORVCrashRecord;
class ORVLog;
class ORVOutbox;
class ORVStorage;
class ORVTelemetryComponent;

// What message and flag rules are matched against.
struct ORVTargetingContext {
    QString installID;
    QString version;
    qint64 build = 0;
    QString channel;
    QString os;
    QString language;
    qint64 daysSinceInstall = 0;
    qint64 sessions = 0;
    bool operator==(const ORVTargetingContext&) const = default;
};

class ORVCoreContext {
public:
    static constexpr qsizetype kMaxValueCharacters = 200;
    static constexpr qsizetype kMaxValues = 32;
    static constexpr qsizetype kMaxLogAttachmentBytes = 1'048'576;

    ORVCoreContext(ORVConfiguration configuration, ORVBundle hostBundle, ORVClock clock = systemClock());
    ~ORVCoreContext();
    ORVCoreContext(const ORVCoreContext&) = delete;
    ORVCoreContext& operator=(const ORVCoreContext&) = delete;

    const ORVConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<ORVStorage>& storage() const { return storage_; }
    const std::shared_ptr<ORVLog>& log() const { return log_; }
    const std::shared_ptr<ORVBreadcrumbs>& breadcrumbs() const { return breadcrumbs_; }
    const std::shared_ptr<ORVConsent>& consent() const { return consent_; }
    const ORVBundle& hostBundle() const { return hostBundle_; }
    Instant installedAt() const { return installedAt_; }
    const ORVClock& clock() const { return clock_; }

    // Guards the late parts below; never held while calling out.
    std::mutex& lock() const { return mutex_; }

    std::optional<ORVTransport> transport() const;
    void setTransport(ORVTransport transport);
    std::shared_ptr<ORVOutbox> outbox() const;
    void setOutbox(std::shared_ptr<ORVOutbox> outbox);
    ORVCrashCapture* crashCapture() const;
    void setCrashCapture(ORVCrashCapture* capture);
    std::function<void(const QString&)> relaunchHandler() const;
    void setRelaunchHandler(std::function<void(const QString&)> handler);
    std::shared_ptr<ORVTelemetryComponent> telemetry() const;
    void setTelemetry(const std::shared_ptr<ORVTelemetryComponent>& telemetry);

    // Context values sent with reports: a value keeps its first 200
    // characters; no value removes the key; beyond 32 entries those with the
    // largest keys go. setValue takes the lock; setValueLocked expects it held.
    void setValue(const std::optional<QString>& value, const QString& key);
    void setValueLocked(const std::optional<QString>& value, const QString& key);
    QMap<QString, QString> values() const;

    // The id of every configured process, in order.
    QList<QString> processIDs() const;
    // The host's display name, else its name, else the configured app.
    QString appDisplayName() const;
    // The keychain item that keeps the feedback conversations' thread tokens:
    // the given service, the account "conversations-<app>" and the label
    // "<display name> feedback conversations".
    ORVKeychainItem conversationsKeychainItem(const QString& keychainService) const;
    // One redacted "<id>.log" attachment per process with a log, each the
    // tail of its log (at most attachedBytes of it, 1 MiB in all).
    QList<ORVReport::Attachment> logAttachments(const QList<QString>& processIDs) const;
    // The crash records of "CrashGuard/crashes.json", decoded as one list,
    // when a crash guard exists; empty otherwise, when the file is missing
    // or when any part of it does not decode.
    QList<ORVCrashRecord> crashRecords() const;
    ORVTargetingContext targetingContext() const;
    // Whether the application is the active one (main thread only).
    bool isApplicationActive() const;
    void setApplicationActiveProvider(std::function<bool()> provider);

    // The count in the "sessions" file; 0 when missing or unreadable.
    qint64 sessionCount() const;

private:
    ORVConfiguration configuration_;
    ORVBundle hostBundle_;
    ORVClock clock_;
    std::shared_ptr<ORVStorage> storage_;
    std::shared_ptr<ORVLog> log_;
    std::shared_ptr<ORVBreadcrumbs> breadcrumbs_;
    std::shared_ptr<ORVConsent> consent_;
    Instant installedAt_;

    mutable std::mutex mutex_;
    std::optional<ORVTransport> transport_;
    std::shared_ptr<ORVOutbox> outbox_;
    QMap<QString, QString> values_;
    std::function<void(const QString&)> relaunch_;
    ORVCrashCapture* crashCapture_ = nullptr;
    std::weak_ptr<ORVTelemetryComponent> telemetry_;
    std::function<bool()> activeProvider_;
};

} // namespace orv
