/*
 * Builds the state the kit's parts share and works out answers from it. Construction creates
 * storage first, then the log, breadcrumbs and consent store on one clock, and settles the install
 * date from disk; these members are not replaced afterwards, so their getters take no lock. Parts
 * set later sit behind mutex_, and their getters hand out copies that stay usable once the lock is
 * released. The mutex is not recursive: code holding lock() must not call these accessors,
 * crashRecords() or isApplicationActive(). Targeting values and log attachments are computed anew
 * at each call.
 */
#include "ORVCoreKit/Core/ORVCoreContext.h"

#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace orv {

// Members initialise in the order the header declares them, so configuration_ and clock_ must stay
// declared before storage_, log_, breadcrumbs_ and consent_, which read them. An empty clock
// function is replaced by systemClock().
ORVCoreContext::ORVCoreContext(ORVConfiguration configuration, ORVBundle hostBundle, ORVClock clock)
    : configuration_(std::move(configuration))
    , hostBundle_(std::move(hostBundle))
    , clock_(clock ? std::move(clock) : systemClock())
    , storage_(std::make_shared<ORVStorage>(configuration_.storage))
    , log_(ORVLog::create(clock_))
    , breadcrumbs_(std::make_shared<ORVBreadcrumbs>(clock_))
    , consent_(std::make_shared<ORVConsent>(storage_, configuration_.consentDefaults, clock_))
{
    const QString file = QStringLiteral("installed-at");
    std::optional<Instant> recorded;
    // A date that does not decode leaves recorded empty, just as a missing file does, and is then
    // replaced by the current time below.
    if (const std::optional<nlohmann::json> document = storage_->readJSON(file)) {
        try {
            recorded = coding::asDate(*document, file.toStdString());
        } catch (const ORVDecodingError&) {
        }
    }
    if (recorded) {
        installedAt_ = *recorded;
    } else {
        // When the root cannot be prepared, the date lives in memory only, and the next launch
        // that finds no record starts counting from its own time.
        installedAt_ = clock_();
        if (storage_->prepareRoot())
            storage_->write(coding::date(installedAt_), file);
    }
}

ORVCoreContext::~ORVCoreContext() = default;

std::optional<ORVTransport> ORVCoreContext::transport() const
{
    std::lock_guard guard(mutex_);
    return transport_;
}

void ORVCoreContext::setTransport(ORVTransport transport)
{
    std::lock_guard guard(mutex_);
    transport_ = std::move(transport);
}

std::shared_ptr<ORVOutbox> ORVCoreContext::outbox() const
{
    std::lock_guard guard(mutex_);
    return outbox_;
}

void ORVCoreContext::setOutbox(std::shared_ptr<ORVOutbox> outbox)
{
    std::lock_guard guard(mutex_);
    outbox_ = std::move(outbox);
}

// The context does not own the capture object. The lock covers reading the pointer, not the
// object's lifetime, so its owner must clear the pointer here before destroying it.
ORVCrashCapture* ORVCoreContext::crashCapture() const
{
    std::lock_guard guard(mutex_);
    return crashCapture_;
}

void ORVCoreContext::setCrashCapture(ORVCrashCapture* capture)
{
    std::lock_guard guard(mutex_);
    crashCapture_ = capture;
}

std::function<void(const QString&)> ORVCoreContext::relaunchHandler() const
{
    std::lock_guard guard(mutex_);
    return relaunch_;
}

void ORVCoreContext::setRelaunchHandler(std::function<void(const QString&)> handler)
{
    std::lock_guard guard(mutex_);
    relaunch_ = std::move(handler);
}

// Only a weak reference is kept: the result is null once the owner has let go, and otherwise keeps
// the component alive for as long as the caller holds it.
std::shared_ptr<ORVTelemetryComponent> ORVCoreContext::telemetry() const
{
    std::lock_guard guard(mutex_);
    return telemetry_.lock();
}

void ORVCoreContext::setTelemetry(const std::shared_ptr<ORVTelemetryComponent>& telemetry)
{
    std::lock_guard guard(mutex_);
    telemetry_ = telemetry;
}

void ORVCoreContext::setValue(const std::optional<QString>& value, const QString& key)
{
    std::lock_guard guard(mutex_);
    setValueLocked(value, key);
}

// Trimming runs after the insert, so the new entry itself can be the one dropped: with 32 keys
// from "a" to "m" present, adding "z" removes "z" again, while adding "b2" pushes out "m".
// Overwriting an existing key never evicts another.
void ORVCoreContext::setValueLocked(const std::optional<QString>& value, const QString& key)
{
    if (value)
        values_.insert(key, text::prefixCharacters(*value, kMaxValueCharacters));
    else
        values_.remove(key);
    // QMap keeps keys in ascending order: the largest keys are at the end.
    while (values_.size() > kMaxValues)
        values_.erase(std::prev(values_.end()));
}

QMap<QString, QString> ORVCoreContext::values() const
{
    std::lock_guard guard(mutex_);
    return values_;
}

QList<QString> ORVCoreContext::processIDs() const
{
    QList<QString> ids;
    for (const ORVProcess& p : configuration_.processes)
        ids << p.id;
    return ids;
}

QString ORVCoreContext::appDisplayName() const
{
    if (hostBundle_.hasInfo && hostBundle_.displayName)
        return *hostBundle_.displayName;
    if (hostBundle_.hasInfo && hostBundle_.name)
        return *hostBundle_.name;
    return configuration_.app;
}

ORVKeychainItem ORVCoreContext::conversationsKeychainItem(const QString& keychainService) const
{
    return ORVKeychainItem { keychainService, QStringLiteral("conversations-") + configuration_.app,
                             appDisplayName() + QStringLiteral(" feedback conversations") };
}

QList<ORVReport::Attachment> ORVCoreContext::logAttachments(const QList<QString>& processIDs) const
{
    // Flushing first lets the tails read below include lines the log still had pending.
    log_->flush();
    const QString folder = storage_->path(QStringLiteral("Logs"));
    const ORVRedactor redactor;
    QSet<QString> seen;
    QList<ORVReport::Attachment> attachments;
    for (const QString& id : processIDs) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const std::optional<QString> tail = ORVLog::tail(folder, id, configuration_.logging.attachedBytes);
        if (!tail || tail->isEmpty())
            continue;
        // Redaction runs on the whole tail before the size cut; cutting first could split a text
        // the redactor would otherwise have recognised.
        QByteArray utf8 = redactor.redact(*tail).toUtf8();
        // The limit applies to each attachment separately and counts UTF-8 bytes, not characters.
        if (utf8.size() > kMaxLogAttachmentBytes) {
            // Keep the end, starting at a whole character.
            utf8 = utf8.right(kMaxLogAttachmentBytes);
            // Continuation bytes have the bit pattern 10xxxxxx. If the cut falls inside "é" (C3
            // A9), the kept part starts with A9; A9 & C0 is 80, so that byte is dropped and the
            // text starts at the next character.
            qsizetype skip = 0;
            while (skip < utf8.size() && (static_cast<unsigned char>(utf8[skip]) & 0xC0) == 0x80)
                ++skip;
            utf8.remove(0, skip);
        }
        attachments << ORVReport::Attachment::text(id + QStringLiteral(".log"), ORVReport::Attachment::Kind::log, QString::fromUtf8(utf8),
            QStringLiteral("text/plain"));
    }
    return attachments;
}

QList<ORVCrashRecord> ORVCoreContext::crashRecords() const
{
    if (!crashCapture())
        return {};
    return ORVCrashRecord::listFrom(storage_->readJSON(QStringLiteral("CrashGuard/crashes.json")));
}

qint64 ORVCoreContext::sessionCount() const
{
    const std::optional<nlohmann::json> document = storage_->readJSON(QStringLiteral("sessions"));
    // A JSON floating-point number such as 3.0 is not an integer to nlohmann and gives 0; an
    // integer that asInt64 rejects also ends as 0.
    if (!document || !document->is_number_integer())
        return 0;
    try {
        return coding::asInt64(*document, "sessions");
    } catch (const ORVDecodingError&) {
        return 0;
    }
}

ORVTargetingContext ORVCoreContext::targetingContext() const
{
    const ORVClientInfo client = ORVClientInfo::current(hostBundle_, configuration_.process, configuration_.channel);
    ORVTargetingContext t;
    t.installID = storage_->identifier(QStringLiteral("install-id"));
    t.version = client.appVersion;
    // Only plain integers count as a build number: "1482" gives 1482, while "1.4.2" does not match
    // and leaves 0. A run of digits too long for qint64 matches but fails to convert, and gives 0
    // as well.
    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    if (integer.match(client.build).hasMatch()) {
        bool ok = false;
        const qint64 build = client.build.toLongLong(&ok);
        t.build = ok ? build : 0;
    }
    t.channel = client.channel;
    t.os = client.os;
    const QLocale locale;
    // The C locale names no real language, so rules would have nothing to match; it is treated as
    // English, as is a language without a code.
    t.language = locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage ? QStringLiteral("en")
                                                                                                 : QLocale::languageToCode(locale.language());
    if (t.language.isEmpty())
        t.language = QStringLiteral("en");
    // Whole elapsed days: 129600 seconds is 1.5 days and gives 1. A clock set back to before the
    // install date gives a negative number, which becomes 0.
    const double days = std::floor((clock_() - installedAt_) / 86400.0);
    t.daysSinceInstall = days > 0 ? static_cast<qint64>(days) : 0;
    t.sessions = sessionCount();
    return t;
}

bool ORVCoreContext::isApplicationActive() const
{
    // The provider is copied out and called without the lock, so it may itself use the context
    // without deadlocking.
    std::function<bool()> provider;
    {
        std::lock_guard guard(mutex_);
        provider = activeProvider_;
    }
    if (provider)
        return provider();
    // The cast yields null without an application object or with a plain QCoreApplication, and the
    // answer is then false.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->applicationState() == Qt::ApplicationActive;
    return false;
}

void ORVCoreContext::setApplicationActiveProvider(std::function<bool()> provider)
{
    std::lock_guard guard(mutex_);
    activeProvider_ = std::move(provider);
}

} // namespace orv
