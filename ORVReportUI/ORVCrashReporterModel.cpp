/*
 * Runs one presentation of the crash reporter as a small state machine whose phase a view can
 * follow. load() collects and ends in nothing, in ready or, under automatic consent, goes on
 * through send() without asking; send() ends in sent or failed. Both are coroutines that hold a
 * guarded pointer to the model and test it after each wait, since the model may be deleted
 * meanwhile. The setters share one macro that reports changes through changed(). The reporting
 * object behind crashes_ is guarded too and may be null, so methods test it before use.
 */
#include "ORVReportUI/ORVCrashReporterModel.h"

#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVTheme.h"
#include "ORVReportUI/ORVFailureText.h"

#include <exception>

namespace orv {

ORVCrashReporterModel::ORVCrashReporterModel(ORVCrashReporting* crashes, QObject* parent)
    : QObject(parent)
    , crashes_(crashes)
{
}

ORVCrashReporterModel::ORVCrashReporterModel(ORVCrashCollection collection, ORVCrashReporting* crashes, Phase phase, QObject* parent)
    : ORVCrashReporterModel(crashes, parent)
{
    setCollection(std::move(collection));
    setPhase(std::move(phase));
}

// The return leaves the whole setter, so an equal value emits nothing, and a statement placed
// after the macro would not run for it. The field is assigned before the signal, so slots read the
// new value.
#define ORV_ASSIGN(field, value)  \
    do {                          \
        if ((field) == (value))   \
            return;               \
        (field) = (value);        \
        Q_EMIT changed();         \
    } while (false)

void ORVCrashReporterModel::setPhase(Phase phase) { ORV_ASSIGN(phase_, phase); }
void ORVCrashReporterModel::setCollection(ORVCrashCollection collection) { ORV_ASSIGN(collection_, collection); }
void ORVCrashReporterModel::setIncludeLogs(bool include) { ORV_ASSIGN(includeLogs_, include); }
void ORVCrashReporterModel::setNote(const QString& note) { ORV_ASSIGN(note_, note); }
void ORVCrashReporterModel::setEmail(const QString& email) { ORV_ASSIGN(email_, email); }
void ORVCrashReporterModel::setRecovery(const ORVCrashRecovery& recovery) { ORV_ASSIGN(recovery_, recovery); }

#undef ORV_ASSIGN

ORVProcess ORVCrashReporterModel::process() const
{
    const QString id = collection_.process();
    if (crashes_) {
        for (const ORVProcess& p : crashes_->processes()) {
            if (p.id == id)
                return p;
        }
    }
    return ORVProcess::mainProcess();
}

QList<ORVCrashRecoveryOption> ORVCrashReporterModel::recoveryOptions() const
{
    QList<ORVCrashRecoveryOption> offered;
    if (!crashes_)
        return offered;
    const QString id = collection_.process();
    for (const ORVCrashRecoveryOption& option : crashes_->recoveryOptions()) {
        if (option.processes.isEmpty() || option.processes.contains(id))
            offered.append(option);
    }
    return offered;
}

bool ORVCrashReporterModel::emailIsValid() const
{
    // Spaces and tabs are removed only to find out whether anything was typed; the address is then
    // checked as it stands, blanks included.
    QString stripped = email_;
    stripped.remove(QLatin1Char(' '));
    stripped.remove(QLatin1Char('\t'));
    if (stripped.isEmpty())
        return true;
    return ORVReport::isValidEmail(email_);
}

ORVReport ORVCrashReporterModel::report() const
{
    if (!crashes_)
        return {};
    return crashes_->makeReport(collection_, includeLogs_, note_, email_);
}

bool ORVCrashReporterModel::sendsAutomatically() const
{
    return crashes_ && crashes_->sendsAutomatically();
}

void ORVCrashReporterModel::setSendsAutomatically(bool automatic)
{
    if (crashes_)
        crashes_->setSendsAutomatically(automatic);
}

QCoro::Task<> ORVCrashReporterModel::load()
{
    QPointer<ORVCrashReporterModel> self(this);
    setPhase(Phase::of(Phase::Kind::collecting));
    if (!crashes_) {
        setPhase(Phase::of(Phase::Kind::nothing));
        co_return;
    }
    QCoro::Task<ORVCrashCollection> collecting = crashes_->collect(collectLimit);
    ORVCrashCollection gathered = co_await std::move(collecting);
    if (!self)
        co_return;
    setCollection(std::move(gathered));
    if (collection_.isEmpty()) {
        setPhase(Phase::of(Phase::Kind::nothing));
        co_return;
    }
    if (crashes_ && crashes_->sendsAutomatically() && !collection_.hold) {
        QCoro::Task<> sending = send();
        co_await std::move(sending);
        if (!self)
            co_return;
        if (phase_.kind == Phase::Kind::sent) {
            if (!sentSilently_) {
                sentSilently_ = true;
                Q_EMIT changed();
            }
        } else {
            // A silent send that failed ends at the form: ready replaces failed and drops its
            // message, so no failure remains on show for a send the user did not start.
            setPhase(Phase::of(Phase::Kind::ready));
        }
        co_return;
    }
    setPhase(Phase::of(Phase::Kind::ready));
}

QCoro::Task<> ORVCrashReporterModel::send()
{
    if (collection_.records.isEmpty() || !emailIsValid() || !crashes_)
        co_return;
    QPointer<ORVCrashReporterModel> self(this);
    setPhase(Phase::of(Phase::Kind::sending));
    // Report and records are fixed before the wait and live in the coroutine's frame, so edits
    // made while sending change neither, and references to them stay valid until the send returns.
    const ORVReport built = report();
    const QList<ORVCrashRecord> records = collection_.records;
    std::optional<ORVReportReceipt> receipt;
    QString message;
    try {
        QCoro::Task<ORVReportReceipt> sending = crashes_->send(built, records);
        receipt = co_await std::move(sending);
    } catch (const std::exception& error) {
        message = ORVFailureText::of(error, ORVStrings::current(), ORVTheme::current().brand);
    }
    // The outcome was kept in locals, so a model deleted during the wait is not touched; the
    // receipt or message is then dropped.
    if (!self)
        co_return;
    if (receipt)
        setPhase(Phase::sent(*receipt));
    else
        setPhase(Phase::failed(message));
}

void ORVCrashReporterModel::applyRecovery()
{
    if (!collection_.hold || !crashes_)
        return;
    crashes_->applyRecovery(recovery_, collection_.hold->first);
}

void ORVCrashReporterModel::dismiss()
{
    if (crashes_)
        crashes_->dismiss(collection_.records);
}

} // namespace orv
