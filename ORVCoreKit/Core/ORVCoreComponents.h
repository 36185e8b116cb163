#pragma once
// The services the kit's facade starts beside its core, as the core sees
// them: usage telemetry, remote configuration, in-app messages, privacy
// requests, feedback, and crash and hang capture. Each lives in its own part
// of the kit and plugs in through a factory; a service without a factory is
// absent, exactly as when the configuration turns it off.
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace orv {

class ORVBreadcrumbs;
class ORVCoreContext;
struct ORVConfiguration;

// A usage event's property value: text, number or Boolean.
using ORVEventValue = std::variant<QString, double, bool>;
using ORVEventProperties = QMap<QString, ORVEventValue>;

// Usage telemetry. Its work runs on its own serial queue
// ("com.orvoworks.core.telemetry").
class ORVTelemetryComponent {
public:
    virtual ~ORVTelemetryComponent() = default;
    // Schedules the tick timer and, when due, one send; returns at once.
    virtual void start() = 0;
    // Asynchronously: one session, one hang, for the current day.
    virtual void countSession() = 0;
    virtual void countHang() = 0;
    // Asynchronously on the telemetry queue: one crash for the day of `date`.
    virtual void countCrash(Instant date) = 0;
    // Checks the event against the schema and counts it asynchronously.
    virtual void track(const QString& event, const ORVEventProperties& properties) = 0;
    // Adds a duration to the day's span statistics asynchronously.
    virtual void recordSpan(const QString& name, double milliseconds) = 0;
    // Synchronously on the telemetry queue: drops collected usage and its files.
    virtual void discardUsage() = 0;
    // Synchronously on the telemetry queue: a new install id, no usage, the
    // initial schedule, no files (the privacy requests' new identifiers).
    virtual void reset() { }
};

class ORVRemoteConfigComponent {
public:
    virtual ~ORVRemoteConfigComponent() = default;
    virtual void start() = 0; // first fetch after 3 s, then every refresh interval
};

class ORVMessagesComponent {
public:
    virtual ~ORVMessagesComponent() = default;
    virtual void start() = 0; // first fetch after 5 s, then every refresh interval
    // Forgets the seen and answered state held in memory (after the privacy
    // requests deleted it on disk, so that it is not written back).
    virtual void forgetLocalState() { }
};

class ORVPrivacyComponent {
public:
    virtual ~ORVPrivacyComponent() = default;
};

// A conversation the service knows, and the secret that reaches it.
struct ORVThreadReference {
    QString id;
    QString token;
    bool operator==(const ORVThreadReference&) const = default;
};

class ORVFeedbackComponent {
public:
    virtual ~ORVFeedbackComponent() = default;
    // The conversations with a thread token, in the component's order, once
    // its store has been read.
    virtual QList<ORVThreadReference> threadReferences() { return {}; }
    // Calls `done` on this thread once the store's first read has been
    // applied, at once when it has been: before that, threadReferences()
    // lacks the conversations of earlier launches.
    virtual void whenLoaded(std::function<void()> done) { done(); }
    // Forgets every conversation and thread token on this computer.
    virtual void forgetAll() { }
    // Starts refreshing conversation threads periodically; returns at once.
    virtual void startPolling() = 0;
    // Waits until the conversation store's pending writes are done (no-op
    // without a store).
    virtual void waitForPendingWrites() = 0;
};

// A main-thread hang as the hang detector hands it over.
struct ORVHang {
    struct Sample {
        qint64 number = 0;
        QList<quint64> addresses;
    };
    double duration = 0; // seconds
    QList<quint64> addresses; // main thread, innermost first
    qint64 samples = 0;
    qint64 matchingSamples = 0;
    QList<Sample> otherSamples;
};

// Why the hang detector did not count a silence as a hang.
enum class ORVHangDiscardReason { stalled, idle };

// A stack and the images its frames point into.
struct ORVCapturedStack {
    ORVReport::Stack stack;
    QList<ORVReport::Image> images;
};

// One thread of addresses to turn into a stack.
struct ORVStackThreadAddresses {
    QString name;
    bool crashed = false;
    QList<quint64> addresses;
};

// The crash guard's answer at launch.
struct ORVLaunchCheck {
    bool hold = false;
    bool previousRunUnclean = false;
};

// Crash and hang capture: the crash guard, the crash reporting front, the
// hang detector and stack capture.
class ORVCrashCapture {
public:
    virtual ~ORVCrashCapture() = default;

    // Registers the image-list callbacks and notes the main thread for the
    // signal handler; called on the main thread first thing at launch.
    virtual void prepareLaunch() = 0;
    // Whether the crash reporting front exists (crash reporting enabled).
    virtual bool hasReportingFront() const = 0;
    // The crash guard's launch check, with the run's breadcrumb ring.
    virtual ORVLaunchCheck checkLaunch(ORVBreadcrumbs& breadcrumbs) = 0;
    // The decision the crash reporting front keeps.
    virtual void setLaunchHeld(bool held) = 0;
    virtual bool isLaunchHeld() const = 0;
    // For every crash record of `process` that is not an unclean exit, not
    // dismissed and not counted yet: count(date of the crash) and mark it
    // counted; the records are written back when one changed.
    virtual void markPendingCrashesCounted(const QString& process, const std::function<void(Instant)>& count) = 0;
    // Sends the pending crashes without asking, in the background.
    virtual void sendPendingSilently() = 0;
    // The object the crashes-found notification carries.
    virtual QObject* reportingFront() = 0;
    virtual bool claimReporterOpening() = 0;
    virtual void openReporterHelper(const QString& name, bool held) = 0;
    // Starts the hang watchdog.
    virtual void startHangDetector(double threshold, std::function<void(const ORVHang&)> onHang,
        std::function<void(ORVHangDiscardReason, double)> onDiscard) = 0;
    // Ends the watchdog's thread (at quit); nothing when none runs.
    virtual void stopHangDetector() { }
    // Empties the crash guard's records (the privacy requests' erasure).
    virtual void clearCrashRecords() { }
    // The calling thread's stack without its innermost `skipping` frames.
    virtual std::optional<ORVCapturedStack> captureCurrentStack(int skipping) = 0;
    // Stacks from addresses (hang samples).
    virtual ORVCapturedStack makeStack(const QList<ORVStackThreadAddresses>& threads) = 0;
};

// How the facade builds each service. Absent factories leave the service out.
struct ORVComponentFactories {
    std::function<std::unique_ptr<ORVCrashCapture>(ORVCoreContext&)> crashCapture;
    std::function<std::shared_ptr<ORVTelemetryComponent>(ORVCoreContext&)> telemetry;
    std::function<std::unique_ptr<ORVRemoteConfigComponent>(ORVCoreContext&)> remoteConfig;
    std::function<std::unique_ptr<ORVMessagesComponent>(ORVCoreContext&)> messages;
    std::function<std::unique_ptr<ORVPrivacyComponent>(ORVCoreContext&)> privacy;
    // With the keychain service name the feedback component's item uses
    // (ORVCoreContext::conversationsKeychainItem makes the item of it).
    std::function<std::unique_ptr<ORVFeedbackComponent>(ORVCoreContext&, const QString& keychainService)> feedback;
};

} // namespace orv
