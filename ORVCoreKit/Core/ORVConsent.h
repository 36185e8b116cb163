#pragma once
// The user's three diagnostics choices (crash reports: ask, send automatically
// or never; error reports; usage counting), kept in "consent.json" in the
// storage root. Until the user changes something the configured defaults
// apply and nothing is written. Every change is stamped with its time, written
// under the storage lock shared with the product's other processes, and
// announced with didChange ("ORVConsentDidChange") on the changing thread.
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"

#include <QObject>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {

class ORVStorage;

struct ORVConsentState {
    ORVCrashConsent crashReports = ORVCrashConsent::ask;
    bool errors = true;
    bool usage = true;
    std::optional<stridelog::Instant> changedAt; // absent for a state made from the defaults

    bool operator==(const ORVConsentState&) const = default;

    static ORVConsentState fromDefaults(const ORVConsentDefaults& defaults);
    nlohmann::json toJSON() const;
    static ORVConsentState fromJSON(const nlohmann::json& value); // throws ORVDecodingError
};

class ORVConsent : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kDidChangeNotification = "ORVConsentDidChange";
    static constexpr const char* kFileName = "consent.json";

    ORVConsent(std::shared_ptr<ORVStorage> storage, ORVConsentDefaults defaults, ORVClock clock = systemClock());

    // The current state (takes the lock).
    ORVConsentState state() const;
    // The state for callers that already hold lock(): cached, else read from
    // the file, else the defaults (which are cached but not written).
    ORVConsentState load() const;
    std::mutex& lock() const { return mutex_; }

    // Applies a change, stamps it with the current time, writes the file
    // under the storage lock and announces it, also when nothing differs.
    void set(const std::function<void(ORVConsentState&)>& change);
    void setCrashReports(ORVCrashConsent value);
    // true: automatic; false: ask (never "never").
    void setCrashReportsAutomatic(bool automatic);
    void setErrors(bool value);
    void setUsage(bool value);
    // Forgets the cached state so the next read goes back to the file.
    void reload();

Q_SIGNALS:
    // "ORVConsentDidChange": emitted synchronously on the changing thread
    // with no lock held; observers read the new state from the store.
    void didChange(orv::ORVConsent* consent);

private:
    std::shared_ptr<ORVStorage> storage_;
    ORVConsentDefaults defaults_;
    ORVClock clock_;
    mutable std::mutex mutex_;
    mutable std::optional<ORVConsentState> cached_;
};

} // namespace orv
