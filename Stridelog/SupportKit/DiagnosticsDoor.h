#pragma once
// What the application asks of the running support kit beyond its start:
// whether it runs, the user's diagnostics consent, the privacy-options
// window, usage events and error reports. Usage events and error reports go
// out only while the kit runs; a door to a kit that is off answers the shipped
// consent and does nothing. Main thread only.
#include "ActivityModel/App/UsageEvents.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

#include <QMap>
#include <QString>

#include <exception>
#include <optional>

namespace stridelog {

class DiagnosticsDoor {
public:
    virtual ~DiagnosticsDoor() = default;

    virtual bool isRunning() const = 0;
    // The kit's stored consent while it runs, else the shipped defaults.
    virtual DiagnosticsConsent currentConsent() const = 0;
    // Stores a new consent; nothing while the kit is off.
    virtual void setConsent(const DiagnosticsConsent& consent) = 0;
    // Opens, or brings forward, the kit's privacy options; nothing while off.
    virtual void showPrivacyOptions(const QString& title) = 0;
    // A usage event, when the payload builder produced one.
    virtual void track(const std::optional<UsagePayload>& payload) = 0;
    // An error with the failed operation ("displays") as context.
    virtual void report(const std::exception& error, const QString& operation) = 0;
};

} // namespace stridelog
