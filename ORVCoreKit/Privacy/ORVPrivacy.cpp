/*
 * Exports or deletes what the service holds about this installation and, after a delete, wipes the
 * local traces. Both requests go through send(), which waits until the feedback store has been
 * read and then builds the body from the stored ids and the known threads. deleteData() decodes
 * the counts and erases only once the answer has arrived, so a send() that throws leaves local
 * data alone. The consent calls pass straight to the shared context, and the neighbours are looked
 * up at each use because either may be missing.
 */
#include "ORVCoreKit/Privacy/ORVPrivacy.h"

#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include <QDir>
#include <QFuture>
#include <QPromise>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

#include <qcoro/qcorofuture.h>

namespace orv {

namespace {

// Until the feedback component has read its store, its thread references
// lack the conversations of earlier launches: a delete sent then would
// leave them on the service, and the erasure would drop their tokens here.
QCoro::Task<> storeRead(ORVFeedbackComponent& feedback)
{
    // QPromise can be moved but not copied, so the callback holds it through a shared pointer,
    // which also keeps it alive until finish() runs. The promise is started before the callback is
    // handed over, so a callback that runs at once still finds it ready.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> read = promise->future();
    promise->start();
    feedback.whenLoaded([promise] { promise->finish(); });
    co_await read;
}

} // namespace

ORVPrivacy::ORVPrivacy(ORVCoreContext& context, Neighbours neighbours)
    : context_(context)
    , neighbours_(std::move(neighbours))
{
}

std::function<std::unique_ptr<ORVPrivacyComponent>(ORVCoreContext&)> ORVPrivacy::factory()
{
    return [](ORVCoreContext& context) -> std::unique_ptr<ORVPrivacyComponent> {
        Neighbours neighbours;
        // Both lookups ask the shared core at call time instead of keeping a pointer; without a
        // core they give null, which the callers test for.
        neighbours.feedback = []() -> ORVFeedbackComponent* {
            auto core = ORVCore::shared();
            return core ? core->feedback() : nullptr;
        };
        neighbours.messages = []() -> ORVMessagesComponent* {
            auto core = ORVCore::shared();
            return core ? core->messages() : nullptr;
        };
        return std::make_unique<ORVPrivacy>(context, std::move(neighbours));
    };
}

ORVConsentState ORVPrivacy::consentState() const
{
    return context_.consent()->state();
}

void ORVPrivacy::setConsent(ORVCrashConsent value)
{
    context_.consent()->setCrashReports(value);
}

void ORVPrivacy::setErrors(bool value)
{
    context_.consent()->setErrors(value);
}

void ORVPrivacy::setUsage(bool value)
{
    context_.consent()->setUsage(value);
}

void ORVPrivacy::resetIdentifiers()
{
    // Storage is asked to reset the support id alone. The install id is not reset here, and
    // requestBody() goes on sending it.
    context_.storage()->resetIdentifier(QStringLiteral("support-id"));
    if (auto telemetry = context_.telemetry())
        telemetry->reset();
}

QByteArray ORVPrivacy::requestBody() const
{
    // Made an array explicitly: a default json value is null, so without threads the body would
    // carry null instead of [].
    nlohmann::json threads = nlohmann::json::array();
    if (neighbours_.feedback) {
        if (ORVFeedbackComponent* feedback = neighbours_.feedback()) {
            for (const ORVThreadReference& thread : feedback->threadReferences())
                threads.push_back(nlohmann::json { { "id", thread.id.toStdString() }, { "token", thread.token.toStdString() } });
        }
    }
    ORVStorage& storage = *context_.storage();
    const nlohmann::json body { { "support_id", storage.identifier(QStringLiteral("support-id")).toStdString() },
        { "install_id", storage.identifier(QStringLiteral("install-id")).toStdString() }, { "threads", threads } };
    return ORVJSON::encode(body);
}

// The path is taken by value because the coroutine suspends, and a reference to the caller's
// temporary might not last until the request is made.
QCoro::Task<QByteArray> ORVPrivacy::send(QString path)
{
    // Checked before the wait, so a call without a transport fails at once. The optional is a
    // local of the coroutine and lasts across both waits.
    const std::optional<ORVTransport> transport = context_.transport();
    if (!transport)
        throw ORVTransportError::notAllowed();
    if (neighbours_.feedback) {
        if (ORVFeedbackComponent* feedback = neighbours_.feedback()) {
            QCoro::Task<> reading = storeRead(*feedback);
            co_await reading;
        }
    }
    // Must follow the wait above, since the body takes its thread ids and tokens from the feedback
    // component as it is at this moment.
    const QByteArray body = requestBody();
    QCoro::Task<ORVResponse> request = transport->send(QStringLiteral("POST"), path, body, kRequestTimeout, false);
    const ORVResponse response = co_await request;
    co_return QByteArray(response.data);
}

QCoro::Task<QByteArray> ORVPrivacy::exportData()
{
    QCoro::Task<QByteArray> request = send(QStringLiteral("/v1/privacy/export"));
    QByteArray data = co_await request;
    co_return data;
}

QMap<QString, qint64> ORVPrivacy::deletedCounts(const QByteArray& answer)
{
    // The answer is one value: a member that is no signed 64-bit count (a
    // text, a fraction, a number out of range) makes the whole answer
    // unreadable, as a plain decoder would find it, rather than dropping
    // that member and reporting the rest. A whole number written with a
    // fraction part (2.0) is still that number.
    const std::optional<nlohmann::json> parsed = ORVJSON::parse(answer);
    if (!parsed || !parsed->is_object())
        return {};
    const auto it = parsed->find("deleted");
    if (it == parsed->end() || !it->is_object())
        return {};
    QMap<QString, qint64> deleted;
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
        std::optional<qint64> count;
        // Tested first because is_number_integer() is also true for unsigned values:
        // 9223372036854775808 would otherwise reach the signed branch and come out negative.
        if (entry->is_number_unsigned()) {
            if (entry->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))
                count = qint64(entry->get<std::uint64_t>());
        } else if (entry->is_number_integer()) {
            count = entry->get<std::int64_t>();
        } else if (entry->is_number_float()) {
            const double value = entry->get<double>();
            // 2^63 itself is out of range; every double below it in
            // magnitude that is whole converts exactly.
            if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0
                && value < 9223372036854775808.0)
                count = qint64(value);
        }
        if (!count)
            return {};
        deleted.insert(QString::fromStdString(entry.key()), *count);
    }
    return deleted;
}

QCoro::Task<QMap<QString, qint64>> ORVPrivacy::deleteData()
{
    QCoro::Task<QByteArray> request = send(QStringLiteral("/v1/privacy/delete"));
    const QByteArray answer = co_await request;
    // Missing or unreadable counts do not stop the erasure below; by now the service has answered
    // the request.
    QMap<QString, qint64> deleted = deletedCounts(answer);
    eraseLocalData();
    co_return QMap<QString, qint64>(deleted);
}

void ORVPrivacy::eraseLocalData()
{
    if (neighbours_.feedback) {
        if (ORVFeedbackComponent* feedback = neighbours_.feedback())
            feedback->forgetAll();
    }
    if (auto telemetry = context_.telemetry())
        telemetry->discardUsage();
    // The kinds are listed by hand, so a report of a kind not named here stays queued.
    if (auto outbox = context_.outbox())
        outbox->remove({ ORVReportKind::crash, ORVReportKind::hang, ORVReportKind::error, ORVReportKind::feedback });
    if (ORVCrashCapture* crashes = context_.crashCapture())
        crashes->clearCrashRecords();
    context_.breadcrumbs()->clear();
    QDir(context_.storage()->path(QStringLiteral("Cache"))).removeRecursively();
    QDir(context_.storage()->path(QStringLiteral("Messages"))).removeRecursively();
    // What the messages hold in memory would otherwise be written back.
    if (neighbours_.messages) {
        if (ORVMessagesComponent* messages = neighbours_.messages())
            messages->forgetLocalState();
    }
    // Comes after the request has gone out, because the service has to be asked under the old
    // support id.
    resetIdentifiers();
    context_.log()->write(QStringLiteral("privacy"), QStringLiteral("deleted server and local data"), ORVLogLevel::info);
}

} // namespace orv
