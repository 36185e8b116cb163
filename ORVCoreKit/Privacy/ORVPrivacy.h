#pragma once
// The user's privacy choices and rights: the stored consent, new identifiers,
// a copy of what the support service holds about this installation
// ("/v1/privacy/export") and its deletion ("/v1/privacy/delete"), after which
// everything the kit keeps on this computer is erased. A request that fails
// changes nothing here.
//
// Threads: the consent calls and resetIdentifiers() from any thread but the
// telemetry queue; exportData() and deleteData() on the main thread (they
// wait for the network without blocking it).
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreComponents.h"

#include <QByteArray>
#include <QMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace orv {

class ORVCoreContext;

class ORVPrivacy : public ORVPrivacyComponent {
public:
    static constexpr double kRequestTimeout = 60;

    // How the requests reach the feedback component (the started facade's,
    // created on first use) and the messages component; both may be absent.
    struct Neighbours {
        std::function<ORVFeedbackComponent*()> feedback;
        std::function<ORVMessagesComponent*()> messages;
    };

    ORVPrivacy(ORVCoreContext& context, Neighbours neighbours);
    // The facade's factory: the neighbours are the shared facade's.
    static std::function<std::unique_ptr<ORVPrivacyComponent>(ORVCoreContext&)> factory();

    ORVConsentState consentState() const;
    void setConsent(ORVCrashConsent value);
    void setErrors(bool value);
    void setUsage(bool value);
    void resetIdentifiers();

    // The request body: support and install ids and the known threads.
    QByteArray requestBody() const;
    // The service's export, unread. Throws ORVTransportError.
    QCoro::Task<QByteArray> exportData();
    // The counts the service reports as deleted (empty when its answer does
    // not say); then erases the kit's data here. Throws ORVTransportError,
    // and then nothing here has changed.
    QCoro::Task<QMap<QString, qint64>> deleteData();
    // The delete answer's counts: the "deleted" object as name to count, or
    // empty when the answer is not that (empty, not JSON, no such object,
    // or a member that is no signed 64-bit whole number).
    static QMap<QString, qint64> deletedCounts(const QByteArray& answer);

private:
    QCoro::Task<QByteArray> send(QString path);
    void eraseLocalData();

    ORVCoreContext& context_;
    Neighbours neighbours_;
};

} // namespace orv
