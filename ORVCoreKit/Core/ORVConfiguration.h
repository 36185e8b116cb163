#pragma once
// What the host asks of the support kit, handed to ORVCore::start once. Every
// field has a default, so ORVConfiguration(app, ingestKey) alone gives the
// complete default behaviour. An in-memory value only: never written to disk.
#include <QList>
#include <QString>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace orv {

// Build channel; raw values "stable", "beta", "debug".
enum class ORVChannel { stable, beta, debug };
QString rawValue(ORVChannel channel);
// Exact, case-sensitive match; anything else gives nothing.
std::optional<ORVChannel> channelFromRawValue(const QString& text);

// What happens to crash reports; raw values "ask", "automatic", "never".
enum class ORVCrashConsent { ask, automatic, never };
QString rawValue(ORVCrashConsent consent);
std::optional<ORVCrashConsent> crashConsentFromRawValue(const QString& text);

// Severity of kit log lines, in this order; raw values as the names.
enum class ORVLogLevel { debug, info, warning, error };
QString rawValue(ORVLogLevel level);

// Which service the kit talks to.
class ORVEnvironment {
public:
    enum class Kind { custom, automatic, live, test };

    static ORVEnvironment custom(const QUrl& address) { return ORVEnvironment(Kind::custom, address); }
    static ORVEnvironment automatic() { return ORVEnvironment(Kind::automatic, {}); }
    static ORVEnvironment live() { return ORVEnvironment(Kind::live, {}); }
    static ORVEnvironment test() { return ORVEnvironment(Kind::test, {}); }

    Kind kind() const { return kind_; }
    QUrl customAddress() const { return address_; }
    // custom: its address unchanged; automatic and live: the live address;
    // test: the test address (both fixed by the build).
    QUrl baseURL() const;

    bool operator==(const ORVEnvironment& other) const
    {
        return kind_ == other.kind_ && (kind_ != Kind::custom || address_ == other.address_);
    }

private:
    ORVEnvironment(Kind kind, QUrl address)
        : kind_(kind)
        , address_(std::move(address))
    {
    }
    Kind kind_;
    QUrl address_;
};

// A process of the product that the crash guard knows.
struct ORVProcess {
    QString id = QStringLiteral("app");
    QString displayName;
    QString executableName;
    std::optional<QString> bundleIdentifier;
    bool guarded = true;
    int64_t loopThreshold = 2;
    double loopWindow = 900;

    bool operator==(const ORVProcess&) const = default;

    // The main process ("app"): names from the arguments when given, else from
    // the main bundle, else "App" and the running program's name.
    static ORVProcess mainProcess(const std::optional<QString>& displayName = std::nullopt,
                                  const std::optional<QString>& executableName = std::nullopt);
};

// Where the kit's storage root lies (resolution in ORVStorage).
class ORVStorageLocation {
public:
    enum class Kind { sharedLogs, appGroup, custom, applicationSupport };

    static ORVStorageLocation sharedLogs(const QString& folderName) { return { Kind::sharedLogs, folderName }; }
    static ORVStorageLocation appGroup(const QString& groupIdentifier) { return { Kind::appGroup, groupIdentifier }; }
    static ORVStorageLocation custom(const QString& folderPath) { return { Kind::custom, folderPath }; }
    static ORVStorageLocation applicationSupport() { return { Kind::applicationSupport, {} }; }

    Kind kind() const { return kind_; }
    // The folder name, the group identifier or the custom folder path.
    QString payload() const { return payload_; }

    bool operator==(const ORVStorageLocation&) const = default;

private:
    ORVStorageLocation(Kind kind, QString payload)
        : kind_(kind)
        , payload_(std::move(payload))
    {
    }
    Kind kind_;
    QString payload_;
};

// How a pending crash is shown at launch.
class ORVCrashPresentation {
public:
    enum class Kind { helperApp, inApp, none };
    static ORVCrashPresentation helperApp(const QString& name) { return { Kind::helperApp, name }; }
    static ORVCrashPresentation inApp() { return { Kind::inApp, {} }; }
    static ORVCrashPresentation none() { return { Kind::none, {} }; }
    Kind kind() const { return kind_; }
    QString name() const { return name_; }
    bool operator==(const ORVCrashPresentation&) const = default;

private:
    ORVCrashPresentation(Kind kind, QString name)
        : kind_(kind)
        , name_(std::move(name))
    {
    }
    Kind kind_;
    QString name_;
};

struct ORVCrashRecoveryOption {
    QString id;
    QString symbol;
    QString title;
    QString detail;
    QList<QString> processes;
    bool operator==(const ORVCrashRecoveryOption&) const = default;
};

struct ORVCrashReportingOptions {
    bool enabled = true;
    bool captureSignals = true;
    bool systemCrashReports = true;
    bool metricKit = true;
    std::optional<double> hangThreshold = 4.0;
    bool reportErrors = true;
    bool loopDetection = true;
    double stableAfter = 20;
    ORVCrashPresentation presentation = ORVCrashPresentation::inApp();
    QList<ORVCrashRecoveryOption> recoveryOptions;
    bool operator==(const ORVCrashReportingOptions&) const = default;

    // The hang detector's threshold: absent means no detector; below 1 s is
    // raised to 1 s.
    std::optional<double> effectiveHangThreshold() const;
};

struct ORVTelemetryOptions {
    bool enabled = true;
    bool sends = true;
    std::optional<QString> schemaResource = QStringLiteral("orv-schema");
    bool countActiveMinutes = true;
    bool countsSessions = true;
    double sendDebounce = 8;
    bool operator==(const ORVTelemetryOptions&) const = default;
};

struct ORVFeedbackCategory {
    QString id;
    QString title;
    QString symbol;
    QString prompt;
    bool operator==(const ORVFeedbackCategory&) const = default;

    // The four built-in categories, built once and shared.
    static const QList<ORVFeedbackCategory>& defaults();

    // {"id","title","symbol","prompt"}, all four required strings.
    nlohmann::json toJSON() const;
    static ORVFeedbackCategory fromJSON(const nlohmann::json& value); // throws ORVDecodingError
};

struct ORVFeedbackOptions {
    QList<ORVFeedbackCategory> categories = ORVFeedbackCategory::defaults();
    int64_t maxMessageLength = 5000;
    bool includeDiagnosticsByDefault = true;
    bool allowsAttachments = true;
    bool conversations = true;
    bool operator==(const ORVFeedbackOptions&) const = default;
};

struct ORVRemoteConfigOptions {
    bool enabled = true;
    double refreshInterval = 1800;
    bool operator==(const ORVRemoteConfigOptions&) const = default;
};

struct ORVMessagesOptions {
    bool enabled = true;
    double refreshInterval = 3600;
    std::optional<QString> testKey;
    bool allowTestKeyInStableBuilds = false;
    bool sendsSupportID = true;
    bool operator==(const ORVMessagesOptions&) const = default;
};

struct ORVConsentDefaults {
    ORVCrashConsent crashReports = ORVCrashConsent::ask;
    bool errors = true;
    bool usage = true;
    bool operator==(const ORVConsentDefaults&) const = default;
};

struct ORVLogOptions {
    bool enabled = true;
    uint64_t maxBytes = 1'000'000;
    bool captureStandardError = true;
    bool mirrorToUnifiedLog = true;
    ORVLogLevel minimumLevel = ORVLogLevel::info;
    std::optional<QString> subsystem;
    int64_t attachedBytes = 614'400;
    bool operator==(const ORVLogOptions&) const = default;
};

struct ORVConfiguration {
    ORVConfiguration(QString app, QString ingestKey);

    QString app;
    QString ingestKey; // sent with every request; never logged
    ORVEnvironment environment = ORVEnvironment::automatic();
    QString process = QStringLiteral("app");
    QList<ORVProcess> processes;
    ORVStorageLocation storage = ORVStorageLocation::applicationSupport();
    std::optional<ORVChannel> channel;
    ORVCrashReportingOptions crashReporting;
    ORVTelemetryOptions telemetry;
    ORVFeedbackOptions feedback;
    ORVRemoteConfigOptions remoteConfig;
    ORVMessagesOptions messages;
    ORVConsentDefaults consentDefaults;
    ORVLogOptions logging;
    std::optional<QUrl> privacyPolicyURL;
    std::optional<QString> keychainService;

    // The first entry of processes whose id is process; else the main-process
    // description ("app") built from the main bundle.
    ORVProcess currentProcess() const;
};

} // namespace orv
