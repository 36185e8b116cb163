/*
 * Loads the diagnostics choices once, serves them from memory and writes them back whole on each
 * change. state() takes mutex_ and calls load(), which expects the mutex to be held already and
 * fills cached_ from the file or the defaults. The setters go through set(), which loads, edits,
 * stamps and stores the state, then emits didChange after releasing the mutex, so a directly
 * connected observer can call state() without a deadlock. reload() empties the cache, which is how
 * a change written to the file by another process becomes visible.
 */
#include "ORVCoreKit/Core/ORVConsent.h"

#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

namespace orv {

ORVConsentState ORVConsentState::fromDefaults(const ORVConsentDefaults& defaults)
{
    return { defaults.crashReports, defaults.errors, defaults.usage, std::nullopt };
}

nlohmann::json ORVConsentState::toJSON() const
{
    coding::ObjectWriter w(ORVKeyStyle::stored);
    w.set("crashReports", coding::text(rawValue(crashReports)));
    w.set("errors", errors);
    w.set("usage", usage);
    w.setOptional("changedAt", changedAt, coding::date);
    return w.take();
}

ORVConsentState ORVConsentState::fromJSON(const nlohmann::json& value)
{
    coding::ObjectReader r(value, ORVKeyStyle::stored);
    const QString word = r.string("crashReports");
    const std::optional<ORVCrashConsent> crash = crashConsentFromRawValue(word);
    // A word that names no known choice is an error, not a silent default; load() catches it and
    // then drops the whole document, errors and usage included.
    if (!crash)
        coding::fail(r.path("crashReports"), "Not a crash consent: " + word.toStdString());
    return { *crash, r.boolean("errors"), r.boolean("usage"), r.optionalDate("changedAt") };
}

ORVConsent::ORVConsent(std::shared_ptr<ORVStorage> storage, ORVConsentDefaults defaults, ORVClock clock)
    : storage_(std::move(storage))
    , defaults_(defaults)
    , clock_(std::move(clock))
{
}

ORVConsentState ORVConsent::state() const
{
    std::lock_guard guard(mutex_);
    return load();
}

ORVConsentState ORVConsent::load() const
{
    if (cached_)
        return *cached_;
    ORVConsentState state = ORVConsentState::fromDefaults(defaults_);
    if (std::optional<nlohmann::json> document = storage_->readJSON(QString::fromLatin1(kFileName))) {
        try {
            state = ORVConsentState::fromJSON(*document);
        } catch (const ORVDecodingError&) {
            // An unreadable choice counts as no choice: the defaults apply
            // and the file stays as it is until the next change.
        }
    }
    cached_ = state;
    return state;
}

void ORVConsent::set(const std::function<void(ORVConsentState&)>& change)
{
    {
        // The lock stays held across the file write, so two changes of this
        // process land in the file in the order they were made.
        std::lock_guard guard(mutex_);
        // Starting from the full state lets a setter that touches one field keep the others.
        // mutex_ isn't recursive, so the change function must not call state(), set() or reload()
        // on this object.
        ORVConsentState state = load();
        change(state);
        state.changedAt = clock_();
        cached_ = state;
        const nlohmann::json document = state.toJSON();
        storage_->withLock([&] { storage_->write(document, QString::fromLatin1(kFileName)); });
    }
    Q_EMIT didChange(this);
}

void ORVConsent::setCrashReports(ORVCrashConsent value)
{
    set([value](ORVConsentState& s) { s.crashReports = value; });
}

void ORVConsent::setCrashReportsAutomatic(bool automatic)
{
    set([automatic](ORVConsentState& s) { s.crashReports = automatic ? ORVCrashConsent::automatic : ORVCrashConsent::ask; });
}

void ORVConsent::setErrors(bool value)
{
    set([value](ORVConsentState& s) { s.errors = value; });
}

void ORVConsent::setUsage(bool value)
{
    set([value](ORVConsentState& s) { s.usage = value; });
}

void ORVConsent::reload()
{
    std::lock_guard guard(mutex_);
    cached_.reset();
}

} // namespace orv
