#pragma once
// The plain values with which the application configures and presents the
// support kit (crash and error reports, usage telemetry, in-app messages,
// feedback): the configuration handed to the kit at start, the user's
// diagnostics consent, whether a build can run diagnostics at all, the state
// of the feedback feature, its unread-replies badge and the schedule of its
// synchronisation. No input or output happens here.
#include "ActivityModel/Coding/RawValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace stridelog {

struct StridelogCoreConfiguration {
    enum class Environment { automatic };
    enum class Storage { applicationSupport };
    enum class CrashPresentation { inApp };
    enum class CrashReportConsent { ask, always, never };
    enum class FeedbackCategory { feedback, problem, idea };
    enum class LogLevel { debug, info, error };

    QString app;
    Environment environment = Environment::automatic;
    QStringList processDisplayNames;
    Storage storage = Storage::applicationSupport;
    QUrl privacyPolicyURL;
    CrashPresentation crashPresentation = CrashPresentation::inApp;
    CrashReportConsent crashReports = CrashReportConsent::ask;
    bool errors = true;
    bool usage = true;
    bool remoteConfigEnabled = false;
    bool messagesEnabled = true;
    bool telemetryEnabled = true;
    QString telemetrySchemaResource;
    QList<FeedbackCategory> feedbackCategories;
    bool feedbackIncludesDiagnosticsByDefault = false;
    bool feedbackAllowsAttachments = true;
    bool feedbackConversations = true;
    LogLevel loggingMinimumLevel = LogLevel::info;

    // The built-in configuration, made once.
    static const StridelogCoreConfiguration& shipped();

    // The kit's own usage events that can occur under this configuration.
    QSet<QString> reachableKitEvents() const;

    bool operator==(const StridelogCoreConfiguration&) const = default;
};

template <>
struct RawValues<StridelogCoreConfiguration::Environment> {
    static constexpr std::array<std::pair<StridelogCoreConfiguration::Environment, const char*>, 1> table { {
        { StridelogCoreConfiguration::Environment::automatic, "automatic" },
    } };
};
template <>
struct RawValues<StridelogCoreConfiguration::Storage> {
    static constexpr std::array<std::pair<StridelogCoreConfiguration::Storage, const char*>, 1> table { {
        { StridelogCoreConfiguration::Storage::applicationSupport, "applicationSupport" },
    } };
};
template <>
struct RawValues<StridelogCoreConfiguration::CrashPresentation> {
    static constexpr std::array<std::pair<StridelogCoreConfiguration::CrashPresentation, const char*>, 1> table { {
        { StridelogCoreConfiguration::CrashPresentation::inApp, "inApp" },
    } };
};
template <>
struct RawValues<StridelogCoreConfiguration::CrashReportConsent> {
    using C = StridelogCoreConfiguration::CrashReportConsent;
    static constexpr std::array<std::pair<C, const char*>, 3> table { {
        { C::ask, "ask" },
        { C::always, "always" },
        { C::never, "never" },
    } };
};
template <>
struct RawValues<StridelogCoreConfiguration::FeedbackCategory> {
    using C = StridelogCoreConfiguration::FeedbackCategory;
    static constexpr std::array<std::pair<C, const char*>, 3> table { {
        { C::feedback, "feedback" },
        { C::problem, "problem" },
        { C::idea, "idea" },
    } };
};
template <>
struct RawValues<StridelogCoreConfiguration::LogLevel> {
    using C = StridelogCoreConfiguration::LogLevel;
    static constexpr std::array<std::pair<C, const char*>, 3> table { {
        { C::debug, "debug" },
        { C::info, "info" },
        { C::error, "error" },
    } };
};

// What the user allows the kit to send.
struct DiagnosticsConsent {
    using CrashReportConsent = StridelogCoreConfiguration::CrashReportConsent;

    CrashReportConsent crashReports = CrashReportConsent::ask;
    bool errors = true;
    bool usage = true;

    static DiagnosticsConsent defaults(const StridelogCoreConfiguration& configuration);
    // The consent of the shipped configuration: ask, errors on, usage on.
    static const DiagnosticsConsent& shippedDefaults();

    // Something leaves the machine without a question first.
    bool sendsWithoutAsking() const;

    // The crash-report switch: on exactly for "always"; switching it off asks
    // again each time (never "never").
    bool crashSwitchIsOn() const { return crashReports == CrashReportConsent::always; }
    void setCrashSwitchIsOn(bool on) { crashReports = on ? CrashReportConsent::always : CrashReportConsent::ask; }

    bool usageSwitchIsOn() const { return usage; }
    void setUsageSwitchIsOn(bool on) { usage = on; }

    bool operator==(const DiagnosticsConsent&) const = default;
};

// Whether a build carries a usable key for the maker's ingest service; without
// one the support kit stays off.
namespace DiagnosticsAvailability {

// "orv_pk_": the maker's three letters, "_", "pk", "_".
inline constexpr QLatin1StringView publishableKeyPrefix { "orv_pk_" };
inline constexpr QLatin1StringView testIngestKeyPlaceholder { "orv_pk_TEST_KEY_NOT_SET" };
inline constexpr QLatin1StringView liveIngestKeyPlaceholder { "orv_pk_LIVE_KEY_NOT_SET" };

bool isConfigured(const QString& ingestKey);

// The key this build was configured with (the CMake cache variable
// STRIDELOG_INGEST_KEY; empty by default). A secret of the build: never log
// or show it.
QString buildIngestKey();

struct Controls {
    bool showsGroup = false;
    bool switchesEnabled = false;
    bool showsFeedback = false;
    bool showsPrivacyOptions = false;
    bool operator==(const Controls&) const = default;
};

Controls controls(bool isAvailable);

} // namespace DiagnosticsAvailability

enum class FeedbackAvailability {
    unconfigured, // no usable ingest key
    notRunning, // configured, but the kit was not started
    ready,
    preview, // inside a design preview
};

template <>
struct RawValues<FeedbackAvailability> {
    static constexpr std::array<std::pair<FeedbackAvailability, const char*>, 4> table { {
        { FeedbackAvailability::unconfigured, "unconfigured" },
        { FeedbackAvailability::notRunning, "notRunning" },
        { FeedbackAvailability::ready, "ready" },
        { FeedbackAvailability::preview, "preview" },
    } };
};

namespace FeedbackAvailabilityRules {
FeedbackAvailability resolve(bool isConfigured, bool isRunning, bool isPreview);
bool showsConversations(FeedbackAvailability availability);
bool showsPrivacyToolbarItem(FeedbackAvailability availability);
bool offersPrivacyOptions(FeedbackAvailability availability);
} // namespace FeedbackAvailabilityRules

// The number of unread replies shown on the feedback entry.
namespace FeedbackBadge {

struct Thread {
    int64_t unread = 0;
    bool gone = false; // the thread no longer exists on the service
    bool operator==(const Thread&) const = default;
};

inline constexpr int64_t maximumShown = 99;

// Unread replies of the threads that still exist; negative counts count 0.
int64_t count(const QList<Thread>& threads);
// Nothing below 1, "1"…"99", then "99+".
std::optional<QString> label(int64_t count);

} // namespace FeedbackBadge

// When the application synchronises feedback conversations itself.
struct FeedbackSyncPolicy {
    int64_t checksAtLaunch = 1;
    double launchDelay = 8.0; // seconds
    bool pollsInBackground = false;
    double pageOpenInterval = 60.0; // seconds

    static constexpr FeedbackSyncPolicy shipped() { return FeedbackSyncPolicy {}; }

    // The kit's own background polling is stopped and the application
    // synchronises once after `launchDelay` and every `pageOpenInterval` while
    // the feedback page is open.
    bool stopsKitLoop() const { return !pollsInBackground; }

    // How many synchronisations the policy makes for the given page visits
    // (their durations in seconds).
    int64_t syncs(bool hasConversations, const QList<double>& pageVisits) const;

    bool operator==(const FeedbackSyncPolicy&) const = default;
};

} // namespace stridelog
