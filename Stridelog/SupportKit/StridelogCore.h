#pragma once
// The application's one door to the support kit's start and to the running
// kit. configureOnce(), the first thing the launch does, checks that the
// build carries a usable ingest key, turns the shipped configuration into
// the kit's, starts the kit, publishes the distribution channel, starts the
// feedback synchronisation and installs the kit's theme. Only the first call
// does anything; without a usable key the kit never starts and one
// information line says so.
//
// The composition root makes one StridelogCore and hands it to whatever needs
// the kit (settings actions, diagnostics service, feedback host). Main
// thread only.
#include "ActivityModel/App/UsageEvents.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "Stridelog/SupportKit/DiagnosticsDoor.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orv {
class ORVCore;
}

namespace stridelog {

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
        // held); the crash reporter window observes the kit from then on.
        std::function<void(orv::ORVCore&)> presentFoundCrashes;

        // ORVCore::start and ORVCore::shared; no conversations, privacy view
        // or crash reporter window yet.
        static Kit standard();
    };

    StridelogCore(QString ingestKey, DistributionChannel channel, Kit kit,
        StridelogCoreConfiguration configuration = StridelogCoreConfiguration::shipped());
    ~StridelogCore() override;

    void configureOnce();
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

    // The running kit's conversations; nothing while off or without them.
    std::shared_ptr<FeedbackConversations> conversations() const { return conversations_; }
    // The feedback synchronisation of this process.
    FeedbackSync& feedbackSync() const { return *sync_; }

    // The kit configuration for a key, with texts from `localizer`.
    static orv::ORVConfiguration kitConfiguration(const StridelogCoreConfiguration& configuration,
        const QString& ingestKey, const Localizer& localizer);
    static QList<orv::ORVFeedbackCategory> kitCategories(const StridelogCoreConfiguration& configuration,
        const Localizer& localizer);
    // The kit's default category of the same identifier with the
    // application's title and prompt; nothing when the kit has none.
    static std::optional<orv::ORVFeedbackCategory> kitCategory(StridelogCoreConfiguration::FeedbackCategory category,
        const Localizer& localizer);
    static orv::ORVCrashConsent kitCrashConsent(DiagnosticsConsent::CrashReportConsent consent);
    static DiagnosticsConsent::CrashReportConsent crashConsent(orv::ORVCrashConsent consent);

private:
    void publishChannel(orv::ORVCore& core);

    QString ingestKey_;
    DistributionChannel channel_;
    Kit kit_;
    StridelogCoreConfiguration configuration_;
    bool configured_ = false;
    bool running_ = false;
    std::shared_ptr<FeedbackConversations> conversations_;
    std::unique_ptr<FeedbackSync> sync_;
    QPointer<QWidget> privacyWindow_;
};

} // namespace stridelog
