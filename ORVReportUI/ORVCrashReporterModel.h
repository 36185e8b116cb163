#pragma once
// The state of one crash reporter presentation: it gathers the crashes of
// earlier runs (waiting up to 10 s for evidence still being written), decides
// whether there is anything to show, sends silently under automatic consent
// (a crash-loop hold always reaches the user), holds what the user edits
// (note, address, log choice, recovery choice) and ends in one phase: sent
// with the service's receipt, failed with the error's text, or back at the
// form. A failed send keeps every edit. changed() follows every real change
// of an observed field (assigning an equal value notifies nobody).
// Main thread; load() and send() suspend without blocking it.
#include "ORVCoreKit/Crash/ORVCrashReporting.h"
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Reports/ORVReportReceipt.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace orv {

class ORVCrashReporterModel : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { sent, failed, collecting, ready, sending, nothing };
        Kind kind = Kind::collecting;
        std::optional<ORVReportReceipt> receipt; // sent
        QString message;                         // failed
        bool operator==(const Phase&) const = default;
        static Phase sent(ORVReportReceipt receipt) { return { Kind::sent, std::move(receipt), {} }; }
        static Phase failed(QString message) { return { Kind::failed, std::nullopt, std::move(message) }; }
        static Phase of(Kind kind) { return { kind, std::nullopt, {} }; }
    };

    explicit ORVCrashReporterModel(ORVCrashReporting* crashes, QObject* parent = nullptr);
    ORVCrashReporterModel(ORVCrashCollection collection, ORVCrashReporting* crashes, Phase phase, QObject* parent = nullptr);

    const Phase& phase() const { return phase_; }
    void setPhase(Phase phase);
    const ORVCrashCollection& collection() const { return collection_; }
    void setCollection(ORVCrashCollection collection);
    bool includeLogs() const { return includeLogs_; }
    void setIncludeLogs(bool include);
    const QString& note() const { return note_; }
    void setNote(const QString& note);
    const QString& email() const { return email_; }
    void setEmail(const QString& email);
    const ORVCrashRecovery& recovery() const { return recovery_; }
    void setRecovery(const ORVCrashRecovery& recovery);
    bool sentSilently() const { return sentSilently_; }
    ORVCrashReporting* crashes() const { return crashes_; }

    // The guarded process the crashes belong to, else the main process.
    ORVProcess process() const;
    // The configured choices that apply to that process, in order.
    QList<ORVCrashRecoveryOption> recoveryOptions() const;
    // No address (blanks only) is fine; otherwise a valid address.
    bool emailIsValid() const;
    // The report exactly as Send would post it.
    ORVReport report() const;
    bool isOnHold() const { return collection_.hold.has_value(); }
    bool sendsAutomatically() const;
    void setSendsAutomatically(bool automatic);

    QCoro::Task<> load();
    QCoro::Task<> send();
    // Applies the recovery choice to the held process (nothing without a hold).
    void applyRecovery();
    // Marks the collection's pending records dismissed.
    void dismiss();
    void returnToForm() { setPhase(Phase::of(Phase::Kind::ready)); }

    static constexpr double collectLimit = 10;

Q_SIGNALS:
    void changed();

private:
    Phase phase_;
    ORVCrashCollection collection_;
    bool includeLogs_ = true;
    QString note_;
    QString email_;
    ORVCrashRecovery recovery_ = ORVCrashRecovery::tryAgain();
    bool sentSilently_ = false;
    QPointer<ORVCrashReporting> crashes_;
};

} // namespace orv
