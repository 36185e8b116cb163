#pragma once
// The application's one door to the support kit's start and to the running
// kit. configureOnce(), the first thing the launch does, checks that the
// build carries a usable ingest key, turns the shipped configuration into
// the kit's, starts the kit, publishes the distribution channel, starts the
// feedback synchronisation and installs the kit's theme. Only the first call
// does anything; without a usable key the kit never starts, and one
// information line says so (category "com.orvoworks.stridelog.orvcore",
// whose information lines are off unless the logging rules turn them on).
//
// The composition root makes one StridelogCore and hands it to whatever needs
// the kit (settings actions, diagnostics service, feedback host). Main
// thread only.
#include "ActivityModel/App/UsageEvents.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKitUI/ORVStrings.h"
#include "Platform/Locale.h"
#include "Stridelog/SupportKit/DiagnosticsDoor.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QPointer>
#include <QProcessEnvironment>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orv {
class ORVCore;
struct ORVBundle;
}

namespace stridelog {

struct AppInfo;

class FeedbackConversations;
class FeedbackSync;

class StridelogCore final : public DiagnosticsDoor {
public:
    // The kit's process-wide start, and the application's views that stand on
    // the kit's interface.
    struct Kit {
        // Starts the kit; true when its crash guard holds this launch.
        std::function<bool(const orv::ORVConfiguration&)> start;
        // The started kit's facade; nothing when it did not start.
        std::function<std::shared_ptr<orv::ORVCore>()> shared;
        // The kit's feedback conversations once the kit runs; nothing while
        // the kit has no conversation component.
        std::function<std::shared_ptr<FeedbackConversations>(orv::ORVCore&)> conversations;
        // The kit's privacy settings view; nothing while there is none.
        std::function<QWidget*()> makePrivacyView;
        // Called once when found crashes may be presented (the launch is not
        // held), after the kit's theme and strings are configured; the crash
        // reporter window observes the kit from then on.
        std::function<void(orv::ORVCore&)> presentFoundCrashes;
        // Ends the started kit's threads; what it was sending stays queued.
        std::function<void()> stop;

        // ORVCore::start, ORVCore::shared and ORVCore::stopShared, and the
        // crash reporter window's crash-found observer, the conversations over
        // the kit's feedback component and the kit's privacy pane.
        static Kit standard();
    };

    // The key and the service this process's kit talks to: the build's key
    // and the maker's service, unless the environment names others (a key in
    // STRIDELOG_INGEST_KEY; STRIDELOG_SUPPORT_URL as https, or as plain http
    // to a loopback host while STRIDELOG_ALLOW_LOOPBACK_HTTP is "1", for the
    // tests' own service). An address taken from nowhere else is refused.
    struct Service {
        QString ingestKey;
        std::optional<QUrl> address;
        static Service fromEnvironment(const QProcessEnvironment& environment);
    };

    StridelogCore(QString ingestKey, DistributionChannel channel, Kit kit,
        StridelogCoreConfiguration configuration = StridelogCoreConfiguration::shipped(),
        std::optional<QUrl> serviceAddress = std::nullopt);
    ~StridelogCore() override;
    // The door of this process: its service, the standard kit, the build's
    // channel.
    static std::shared_ptr<StridelogCore> live();

    void configureOnce();
    // Ends the kit's threads (at quit, after the counts are stored); the
    // door stays, answering as a kit that is off. Idempotent.
    void stop();
    // Every window the door opens gets its environment from here (the
    // composition root's localizer and router); none: the window's own.
    // Kit windows (the crash reporter, the what-is-sent preview) get it too.
    void setWindowHost(std::function<void(QWidget*)> host);
    // The desktop's contrast: the kit's theme is made for it at launch and
    // again whenever it changes.
    void setHighContrast(bool high);
    bool isHighContrast() const { return highContrast_; }
    // The desktop asks for less motion: the kit's animations show their
    // end at once (its theme says so), at launch and whenever it changes.
    void setReducesMotion(bool reduces);
    bool reducesMotion() const { return reducesMotion_; }
    // The locale of the language chosen in the program (its region the
    // system's): the kit writes its dates and numbers in it, not in the
    // system's, from the next kit view built on. None: the process's.
    void setLocale(const std::optional<Locale>& locale);
    const std::optional<Locale>& locale() const { return locale_; }
    bool isConfigured() const { return configured_; }
    // The key is usable (whether or not the kit started).
    bool hasUsableKey() const;

    bool isRunning() const override { return running_; }
    DiagnosticsConsent currentConsent() const override;
    void setConsent(const DiagnosticsConsent& consent) override;
    // A visible window is brought forward; a closed one is replaced.
    void showPrivacyOptions(const QString& title) override;
    void track(const std::optional<UsagePayload>& payload) override;
    void report(const std::exception& error, const QString& operation) override;
    // The running kit this door started records how long the launch took:
    // the span "launch", in milliseconds since this process started. Called
    // once, at the end of the launch; nothing while the kit is off.
    void recordLaunchDuration();

    // The running kit's conversations; nothing while off or without them.
    std::shared_ptr<FeedbackConversations> conversations() const { return conversations_; }
    // The feedback synchronisation of this process.
    FeedbackSync& feedbackSync() const { return *sync_; }

    // Who the kit speaks for: the application id, the build's one version
    // and build number, and the names people see. Handed to the kit before
    // it starts, so its log, its reports and the crash reporter all name the
    // program as About does; the crash reporter program describes the
    // application it serves.
    static orv::ORVBundle programBundle(const AppInfo& info);
    static orv::ORVBundle programBundle();

    // The kit configuration for a key, with texts from `localizer`.
    static orv::ORVConfiguration kitConfiguration(const StridelogCoreConfiguration& configuration,
        const QString& ingestKey, const Localizer& localizer, const std::optional<QUrl>& serviceAddress = std::nullopt);
    static QList<orv::ORVFeedbackCategory> kitCategories(const StridelogCoreConfiguration& configuration,
        const Localizer& localizer);
    // The kit's default category of the same identifier with the
    // application's title and prompt; nothing when the kit has none.
    static std::optional<orv::ORVFeedbackCategory> kitCategory(StridelogCoreConfiguration::FeedbackCategory category,
        const Localizer& localizer);
    // The kit's string table for an interface language: the application's
    // "ORVCoreKit" table of that language, read once, behind no overrides.
    static orv::ORVStrings kitStrings(const QString& localization);
    // The language the kit's texts follow: the shipped one the preferred
    // languages pick (the system's when none are given), "en" when none.
    static QString kitLocalization(const std::optional<QStringList>& preferences = std::nullopt);
    static orv::ORVCrashConsent kitCrashConsent(DiagnosticsConsent::CrashReportConsent consent);
    static DiagnosticsConsent::CrashReportConsent crashConsent(orv::ORVCrashConsent consent);

private:
    void publishChannel(orv::ORVCore& core);
    // The kit's theme for the desktop's contrast and motion, and `strings`
    // with the program's locale, as the process-wide pair.
    void configureKitUI(orv::ORVStrings strings) const;

    QString ingestKey_;
    DistributionChannel channel_;
    Kit kit_;
    StridelogCoreConfiguration configuration_;
    std::optional<QUrl> serviceAddress_;
    std::function<void(QWidget*)> windowHost_;
    bool configured_ = false;
    bool highContrast_ = false;
    bool reducesMotion_ = false;
    std::optional<Locale> locale_;
    bool running_ = false;
    std::shared_ptr<FeedbackConversations> conversations_;
    std::unique_ptr<FeedbackSync> sync_;
    QPointer<QWidget> privacyWindow_;
};

} // namespace stridelog
