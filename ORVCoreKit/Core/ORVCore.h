#pragma once
// The support kit's single entry for the host application. The host starts
// it once, early in its launch and on the main thread, with one
// configuration; from then on it talks to the kit through a few static calls
// (track a usage event, report an error, add a breadcrumb, write a log line,
// set a context value, record the launch duration, flush the log) and
// through the started instance for the feedback, consent and privacy parts
// its windows show. Before start, or when the kit stays off, every static
// call does nothing.
//
// start() answers true when the crash guard holds this launch after repeated
// start-up crashes: the host then skips its normal start-up.
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Log/ORVErrorThrottle.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Reports/ORVTransport.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {

class ORVBreadcrumbs;
class ORVConsent;
class ORVCoreContext;
class ORVLog;
class ORVStorage;

// An error the host reports: its domain and code identify it.
struct ORVError {
    QString domain;
    qint64 code = 0;
    QString type;        // the full type name
    QString description; // the text shown for it
    // domain = the exception's type (or, for a system error, its category),
    // code = its error code (0 when it has none), description = what().
    static ORVError from(const std::exception& error);
};

// What the facade uses besides the configuration; tests replace parts.
struct ORVCoreDependencies {
    ORVClock clock;                          // the system clock when empty
    std::shared_ptr<ORVTaskRunner> runner;   // a background thread when empty
    ORVPerform perform;                      // the default executor when empty
    std::function<double()> jitter;          // uniform 0...1 when empty
    ORVComponentFactories components;        // the services that plug in
    std::optional<ORVBundle> hostBundle;     // worked out from the main bundle when empty
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    double firstDrainDelay = 10;
    ORVOutboxTiming outboxTiming;
};

class ORVCore : public QObject, public std::enable_shared_from_this<ORVCore> {
    Q_OBJECT
public:
    static constexpr const char* kCrashesFoundNotification = "ORVCrashReportingCrashesFound";

    // Starts the kit (main thread only); true means the launch is held.
    static bool start(const ORVConfiguration& configuration);
    static bool start(const ORVConfiguration& configuration, ORVCoreDependencies dependencies);
    // Starts with the ingest key baked into this build; when the build has
    // no usable key the kit stays off, says so in one information line and
    // answers false.
    static bool startWithBuildKey(ORVConfiguration configuration, ORVCoreDependencies dependencies = {});
    static std::shared_ptr<ORVCore> shared();
    // Forgets the shared instance (tests only).
    static void resetSharedForTesting();
    // At quit, on the main thread while the application object still exists:
    // stops the shared kit (stop()) and forgets it, so every static call does
    // nothing from then on. Idempotent.
    static void stopShared();

    static void track(const QString& event, const ORVEventProperties& properties = {});
    static void report(const ORVError& error, const QMap<QString, QString>& context = {}, bool includeMessage = true);
    static void report(const std::exception& error, const QMap<QString, QString>& context = {}, bool includeMessage = true);
    static void breadcrumb(const QString& category, const QString& message, ORVBreadcrumbLevel level = ORVBreadcrumbLevel::info,
        const QMap<QString, QString>& data = {});
    static void log(const QString& category, const QString& message, ORVLogLevel level = ORVLogLevel::info);
    static void setContext(const std::optional<QString>& value, const QString& key);
    // The shared kit's launch span (recordLaunchSpan()).
    static void recordLaunchDuration();
    static void setRelaunchHandler(std::function<void(const QString&)> handler);
    static void flushLog();
    // The application that contains this program, when it runs as a helper
    // inside an ".app" folder; nothing for the application itself.
    static std::optional<QString> hostApplicationURL();
    static std::optional<QString> hostApplicationURL(const QString& mainBundlePath);
    // The process runs under a test harness that keeps the kit off.
    static bool isRunningTests();

    // Builds a facade without sharing it or running its launch (tests).
    static std::shared_ptr<ORVCore> make(const ORVConfiguration& configuration, ORVCoreDependencies dependencies = {});
    // The launch sequence; answers whether the launch is held.
    bool launch();
    // Ends the kit's threads: its timers, the hang detector's watchdog and
    // the network thread. A send under way is dropped unanswered; its report
    // stays in the outbox for the next start. The log is flushed. Idempotent.
    void stop();

    ~ORVCore() override;

    ORVCoreContext& context() const { return *context_; }
    ORVConsent& consent() const;
    ORVLog& kitLog() const;
    ORVBreadcrumbs& breadcrumbs() const;
    ORVStorage& storage() const;
    ORVCrashCapture* crashes() const { return crashes_.get(); }
    ORVTelemetryComponent* telemetry() const { return telemetry_.get(); }
    ORVRemoteConfigComponent* config() const { return config_.get(); }
    ORVMessagesComponent* messages() const { return messages_.get(); }
    ORVPrivacyComponent* privacy() const { return privacy_.get(); }
    // Created on first use (main thread); nothing without a feedback factory.
    ORVFeedbackComponent* feedback();
    bool isHangDetectorRunning() const { return hangDetectorRunning_; }
    bool observesConsent() const { return observesConsent_; }
    bool hasScheduledFirstDrain() const { return firstDrain_ != nullptr; }

    // Records the span "launch": the milliseconds from this process's start
    // (now when it cannot be read) to now on the kit's clock. Nothing
    // without telemetry. A host that holds the facade it started calls this
    // one; the static call reaches the shared facade.
    void recordLaunchSpan();

    // The report paths (also reachable through the static calls).
    void reportError(const ORVError& error, const QMap<QString, QString>& extra, bool includeMessage);
    void reportHang(const ORVHang& hang);
    void logDiscardedHang(ORVHangDiscardReason reason, double duration);
    void deliverDiagnostic(ORVReportKind kind, std::optional<ORVReport::ErrorInfo> error, std::optional<ORVReport::Hang> hang,
        std::optional<ORVReport::Stack> stack, QList<ORVReport::Image> images, ORVReport::Attachment attachment);
    void consentDidChange();

Q_SIGNALS:
    // "ORVCrashReportingCrashesFound", on the main thread, with the crash
    // reporting front as object.
    void crashesFound(QObject* crashReporting);

private:
    ORVCore(const ORVConfiguration& configuration, ORVCoreDependencies dependencies);
    void handlePendingCrashes(bool held);
    bool throttleAllows(const QString& key);
    ORVReport baseReport(ORVReportKind kind) const;
    void enqueue(const ORVReport& report) const;
    QString keychainService() const;

    ORVCoreDependencies dependencies_;
    std::unique_ptr<ORVCoreContext> context_;
    std::unique_ptr<ORVCrashCapture> crashes_;
    std::shared_ptr<ORVTelemetryComponent> telemetry_;
    std::unique_ptr<ORVRemoteConfigComponent> config_;
    std::unique_ptr<ORVMessagesComponent> messages_;
    std::unique_ptr<ORVPrivacyComponent> privacy_;
    std::unique_ptr<ORVFeedbackComponent> feedback_;
    bool hangDetectorRunning_ = false;
    bool stopped_ = false;
    bool observesConsent_ = false;
    ORVErrorThrottle errorThrottle_;
    std::mutex throttleMutex_;
    std::unique_ptr<ORVTaskRunner::Timer> firstDrain_;
};

} // namespace orv
