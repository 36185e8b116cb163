/*
 * Holds the one shared support kit instance, starts and stops it, and turns errors and hangs into
 * queued reports. Static calls such as track() and report() fetch the instance through shared()
 * and do nothing when there is none. The constructor builds the context and the components the
 * factories supply; launch() then opens the files, sets up transport and outbox, looks at earlier
 * crashes and starts the services. Reports pass a consent check before they are queued, and
 * reportError() and reportHang() also ask the throttle. launch() needs an instance owned by a
 * shared_ptr, as make() returns, because its callbacks hold weak pointers.
 */
#include "ORVCoreKit/Core/ORVCore.h"

#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Core/ORVBuildSettings.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Core/ORVSystem.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <system_error>
#include <typeinfo>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSupportKit, "com.orvoworks.core")

namespace orv {

namespace {

std::mutex& sharedMutex()
{
    static std::mutex m;
    return m;
}

// Returns a reference to the slot itself, so it may be touched only while sharedMutex() is held.
// As local statics, mutex and slot are built on first use.
std::shared_ptr<ORVCore>& sharedInstance()
{
    static std::shared_ptr<ORVCore> instance;
    return instance;
}

// __cxa_demangle returns a malloc buffer that the caller must free, so the text is copied into the
// QString first. On failure the raw name is used, and freeing a null pointer does nothing.
QString demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString out = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return out;
}

// Builds the stack part of a throttle key from the first thread's leading frames only. Two frames
// with i and o of 0, 16 and 2, 300 give "0:16,2:300"; no stack, no thread or no frames gives an
// empty text.
QString framesKey(const std::optional<ORVReport::Stack>& stack, int count)
{
    if (!stack || stack->threads.isEmpty())
        return {};
    QStringList parts;
    const auto& frames = stack->threads.first().frames;
    for (qsizetype i = 0; i < frames.size() && i < count; ++i)
        parts << QString::number(frames[i].i) + QLatin1Char(':') + QString::number(frames[i].o);
    return parts.join(QLatin1Char(','));
}

ORVCapturedStack stackFromAddresses(const QList<ORVStackThreadAddresses>& threads)
{
    // Without stack capture, frames carry the bare addresses.
    ORVCapturedStack captured;
    for (const ORVStackThreadAddresses& t : threads) {
        ORVReport::Stack::Thread thread;
        thread.name = t.name;
        thread.crashed = t.crashed;
        for (quint64 address : t.addresses)
            thread.frames.append({ -1, address, std::nullopt });
        captured.stack.threads.append(thread);
    }
    return captured;
}

// "%.1f" as the C library writes it (ties to even on exact binary halves).
QString oneDecimal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return QString::fromLatin1(buffer);
}

// Drops the fraction: 1.2505 s is 1250.5 ms and gives 1250. NaN, infinities and negative durations
// give 0. The cap comes before the cast because converting a double beyond the range of qint64,
// about 9.22e18, is undefined behaviour.
qint64 wholeMilliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms) || ms < 0)
        return 0;
    return ms > 9.2e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(ms);
}

} // namespace

// typeid on a reference to a polymorphic class yields the object's real type, so a
// std::runtime_error passed as std::exception still gets its own name. A std::system_error with
// code 2 of the generic category gives domain "generic" and code 2, while type keeps the class
// name.
ORVError ORVError::from(const std::exception& error)
{
    ORVError e;
    e.type = demangled(typeid(error).name());
    e.domain = e.type;
    e.description = QString::fromUtf8(error.what());
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        e.domain = QString::fromUtf8(system->code().category().name());
        e.code = system->code().value();
    }
    return e;
}

// Static entry.

bool ORVCore::start(const ORVConfiguration& configuration)
{
    return start(configuration, ORVCoreDependencies {});
}

bool ORVCore::start(const ORVConfiguration& configuration, ORVCoreDependencies dependencies)
{
    std::shared_ptr<ORVCore> existing;
    {
        std::lock_guard lock(sharedMutex());
        existing = sharedInstance();
    }
    // A second start builds nothing and ignores its configuration; it only answers whether the
    // running instance holds the launch.
    if (existing)
        return existing->crashes_ && existing->crashes_->hasReportingFront() && existing->crashes_->isLaunchHeld();
    if (isRunningTests())
        return false;
    std::shared_ptr<ORVCore> facade = make(configuration, std::move(dependencies));
    {
        std::lock_guard lock(sharedMutex());
        sharedInstance() = facade;
    }
    // Runs after the instance is published, so static calls made during the launch reach it, and
    // outside the mutex, which isn't recursive: a component calling shared() from here would
    // otherwise deadlock.
    return facade->launch();
}

bool ORVCore::startWithBuildKey(ORVConfiguration configuration, ORVCoreDependencies dependencies)
{
    if (!build::hasUsableIngestKey()) {
        qCInfo(lcSupportKit) << "the support kit is off: this build carries no ingest key";
        return false;
    }
    configuration.ingestKey = build::ingestKey();
    return start(configuration, std::move(dependencies));
}

std::shared_ptr<ORVCore> ORVCore::shared()
{
    std::lock_guard lock(sharedMutex());
    return sharedInstance();
}

void ORVCore::resetSharedForTesting()
{
    std::lock_guard lock(sharedMutex());
    sharedInstance().reset();
}

// Empties the slot under the mutex but stops the instance outside it, so static calls on other
// threads don't wait for the shutdown. The local pointer keeps the instance alive until stop()
// returns; a second call finds an empty slot and does nothing.
void ORVCore::stopShared()
{
    std::shared_ptr<ORVCore> core;
    {
        std::lock_guard lock(sharedMutex());
        core = std::exchange(sharedInstance(), nullptr);
    }
    if (core)
        core->stop();
}

void ORVCore::stop()
{
    if (stopped_)
        return;
    stopped_ = true;
    // Requests sent from the application's own thread (feedback from a
    // window) end as failures now: once its event loop is gone nothing
    // answers them, and their senders would stay suspended for good.
    if (QCoreApplication* application = QCoreApplication::instance(); application && QThread::currentThread() == application->thread())
        ORVTransport::cancelRequestsOnThisThread();
    firstDrain_.reset();
    if (crashes_)
        crashes_->stopHangDetector();
    hangDetectorRunning_ = false;
    if (const std::shared_ptr<ORVOutbox> outbox = context_->outbox())
        outbox->stop();
    // Last, so the timers above are gone before their thread ends.
    dependencies_.runner->stop();
    context_->log()->flush();
}

bool ORVCore::isRunningTests()
{
    return orv::isRunningTests();
}

// shared() hands back a counted reference, so the instance outlives this call even when another
// thread runs stopShared() meanwhile. The same holds for the static calls below.
void ORVCore::track(const QString& event, const ORVEventProperties& properties)
{
    if (auto core = shared(); core && core->telemetry_)
        core->telemetry_->track(event, properties);
}

void ORVCore::report(const ORVError& error, const QMap<QString, QString>& context, bool includeMessage)
{
    if (auto core = shared())
        core->reportError(error, context, includeMessage);
}

void ORVCore::report(const std::exception& error, const QMap<QString, QString>& context, bool includeMessage)
{
    if (auto core = shared())
        core->reportError(ORVError::from(error), context, includeMessage);
}

void ORVCore::breadcrumb(const QString& category, const QString& message, ORVBreadcrumbLevel level, const QMap<QString, QString>& data)
{
    if (auto core = shared())
        core->context_->breadcrumbs()->add(category, message, level, data);
}

void ORVCore::log(const QString& category, const QString& message, ORVLogLevel level)
{
    if (auto core = shared())
        core->context_->log()->write(category, message, level);
}

void ORVCore::setContext(const std::optional<QString>& value, const QString& key)
{
    if (auto core = shared())
        core->context_->setValue(value, key);
}

void ORVCore::recordLaunchDuration()
{
    if (auto core = shared())
        core->recordLaunchSpan();
}

// The difference is in seconds, so a start at 100.0 and a clock at 101.25 record 1250 ms. Without
// a readable start time both ends are now, and the span is 0 instead of missing.
void ORVCore::recordLaunchSpan()
{
    if (!telemetry_)
        return;
    const Instant now = context_->clock()();
    const Instant started = ORVSystem::processStartTime(::getpid()).value_or(now);
    telemetry_->recordSpan(QStringLiteral("launch"), (now - started) * 1000.0);
}

void ORVCore::setRelaunchHandler(std::function<void(const QString&)> handler)
{
    if (auto core = shared())
        core->context_->setRelaunchHandler(std::move(handler));
}

void ORVCore::flushLog()
{
    auto core = shared();
    if (!core)
        return;
    core->context_->log()->flush();
    // feedback_ is created on the main thread and has no lock, so other threads flush the log but
    // leave the pointer alone.
    const bool onMainThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (onMainThread && core->feedback_)
        core->feedback_->waitForPendingWrites();
}

std::optional<QString> ORVCore::hostApplicationURL()
{
    return hostApplicationURL(ORVBundle::main().path);
}

// Climbs at most four folders from a bundle that is itself an .app and returns the first enclosing
// .app. From "/Applications/Host.app/Contents/Helpers/Tool.app" it passes Helpers and Contents and
// stops at "/Applications/Host.app" on the third step. A path without the .app suffix, or a climb
// that reaches the root or finds no .app in four steps, gives nothing.
std::optional<QString> ORVCore::hostApplicationURL(const QString& mainBundlePath)
{
    QString path = mainBundlePath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (QFileInfo(path).suffix() != QLatin1String("app"))
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return std::nullopt;
        path.truncate(slash);
        if (QFileInfo(path).suffix() == QLatin1String("app"))
            return path;
    }
    return std::nullopt;
}

// Construction.

std::shared_ptr<ORVCore> ORVCore::make(const ORVConfiguration& configuration, ORVCoreDependencies dependencies)
{
    return std::shared_ptr<ORVCore>(new ORVCore(configuration, std::move(dependencies)));
}

ORVCore::ORVCore(const ORVConfiguration& configuration, ORVCoreDependencies dependencies)
    : dependencies_(std::move(dependencies))
{
    if (!dependencies_.clock)
        dependencies_.clock = systemClock();
    if (!dependencies_.runner)
        dependencies_.runner = ORVTaskRunner::background(QStringLiteral("com.orvoworks.core.network"));
    // Requests still on their way when the kit stops are cut off, so the
    // tasks that sent them end (their work stays for the next start).
    dependencies_.runner->addStopHook([] { ORVTransport::cancelRequestsOnThisThread(); });

    // An injected bundle wins, then the .app enclosing this program, then the main bundle. Reports
    // from a helper thus describe the host application, as baseReport() passes on the context's
    // host bundle.
    ORVBundle host = ORVBundle::main();
    if (dependencies_.hostBundle) {
        host = *dependencies_.hostBundle;
    } else if (const std::optional<QString> url = hostApplicationURL()) {
        if (std::optional<ORVBundle> enclosing = ORVBundle::atPath(*url))
            host = *enclosing;
    }
    context_ = std::make_unique<ORVCoreContext>(configuration, host, dependencies_.clock);

    const ORVComponentFactories& factories = dependencies_.components;
    if (factories.crashCapture) {
        // The crash guard exists even when crash reporting is off.
        crashes_ = factories.crashCapture(*context_);
        context_->setCrashCapture(crashes_.get());
    }
    if (configuration.telemetry.enabled && factories.telemetry) {
        context_->storage()->directory(QStringLiteral("Telemetry"));
        telemetry_ = factories.telemetry(*context_);
        context_->setTelemetry(telemetry_);
    }
    if (configuration.remoteConfig.enabled && factories.remoteConfig)
        config_ = factories.remoteConfig(*context_);
    if (configuration.messages.enabled && factories.messages)
        messages_ = factories.messages(*context_);
    // Without a factory a plain ORVPrivacyComponent stands in, while config_ and messages_ stay
    // null and callers must check them.
    privacy_ = factories.privacy ? factories.privacy(*context_) : std::make_unique<ORVPrivacyComponent>();
}

ORVCore::~ORVCore()
{
    firstDrain_.reset();
}

ORVConsent& ORVCore::consent() const
{
    return *context_->consent();
}

ORVLog& ORVCore::kitLog() const
{
    return *context_->log();
}

ORVBreadcrumbs& ORVCore::breadcrumbs() const
{
    return *context_->breadcrumbs();
}

ORVStorage& ORVCore::storage() const
{
    return *context_->storage();
}

// Uses the main bundle, not the host bundle, so a helper gets a service name of its own unless the
// configuration sets one. "com.example.tool" becomes "com.example.tool.orv".
QString ORVCore::keychainService() const
{
    if (const auto& service = context_->configuration().keychainService)
        return *service;
    return ORVBundle::main().identifier.value_or(QStringLiteral("com.orvoworks")) + QStringLiteral(".orv");
}

// The lazy creation has no lock, so calls must stay on one thread. A null answer from the factory
// isn't remembered: the next call asks again.
ORVFeedbackComponent* ORVCore::feedback()
{
    if (!feedback_ && dependencies_.components.feedback)
        feedback_ = dependencies_.components.feedback(*context_, keychainService());
    return feedback_.get();
}

// Launch.

bool ORVCore::launch()
{
    const ORVConfiguration& config = context_->configuration();
    const auto storage = context_->storage();
    const auto log = context_->log();
    // The callbacks below hold the instance weakly. It owns the context, which keeps the outbox,
    // so a strong pointer in an outbox callback would form a cycle and the instance would not be
    // destroyed.
    std::weak_ptr<ORVCore> weak = weak_from_this();

    if (crashes_)
        crashes_->prepareLaunch();

    if (storage->prepareRoot()) {
        log->open(storage->directory(QStringLiteral("Logs")), config.process, config.logging);
        const auto breadcrumbs = context_->breadcrumbs();
        const QString folder = storage->directory(QStringLiteral("Breadcrumbs"));
        {
            std::lock_guard lock(breadcrumbs->lock());
            breadcrumbs->setFile(folder, config.process);
        }
        breadcrumbs->scheduleWrite();
        // Only the process named "app" adds a session: a count of 4 is stored as 5 there, while
        // another process stores 4 again.
        qint64 sessions = context_->sessionCount();
        if (config.process == QLatin1String("app"))
            sessions += 1;
        storage->write(nlohmann::json(sessions), QStringLiteral("sessions"));
    }

    const QUrl base = config.environment.baseURL();
    if (ORVTransport::isAllowedBaseURL(base)) {
        const QString client = ORVClientInfo::current(context_->hostBundle(), config.process, config.channel).clientString();
        context_->setTransport(ORVTransport(base, config.app, config.ingestKey, client, dependencies_.perform));
    } else {
        // Reports stay queued; nothing goes to an address without TLS.
        log->write(QStringLiteral("lifecycle"), QStringLiteral("the service address is not https; nothing will be sent"), ORVLogLevel::error);
    }

    std::shared_ptr<ORVConsent> consent = context_->consent();
    // The outbox gets functions instead of values, so transport and consent are looked up whenever
    // it asks and a choice changed after launch takes effect. Crash reports pass under ask as well
    // as automatic, hangs follow the errors choice, and feedback passes whatever the choices are.
    auto outbox = ORVOutbox::create(
        storage->path(QStringLiteral("Outbox")),
        [weak]() -> std::optional<ORVTransport> {
            if (auto self = weak.lock())
                return self->context_->transport();
            return std::nullopt;
        },
        [consent](ORVReportKind kind) {
            const ORVConsentState state = consent->state();
            switch (kind) {
            case ORVReportKind::crash: return state.crashReports != ORVCrashConsent::never;
            case ORVReportKind::hang:
            case ORVReportKind::error: return state.errors;
            case ORVReportKind::feedback: return true;
            }
            return false;
        },
        log, dependencies_.runner, dependencies_.clock, dependencies_.jitter, dependencies_.outboxTiming);
    context_->setOutbox(outbox);

    if (crashes_ && crashes_->hasReportingFront()) {
        const ORVLaunchCheck check = crashes_->checkLaunch(*context_->breadcrumbs());
        crashes_->setLaunchHeld(check.hold);
        if (check.previousRunUnclean || check.hold)
            handlePendingCrashes(check.hold);
        // A held launch ends here: the outbox, hang detector and other services aren't started,
        // telemetry counts no session, and consent changes aren't observed.
        if (check.hold)
            return true;
    }

    outbox->start();

    const std::optional<double> threshold = config.crashReporting.effectiveHangThreshold();
    if (threshold && config.crashReporting.enabled && crashes_) {
        crashes_->startHangDetector(
            *threshold,
            [weak](const ORVHang& hang) {
                if (auto self = weak.lock())
                    self->reportHang(hang);
            },
            [weak](ORVHangDiscardReason reason, double duration) {
                if (auto self = weak.lock())
                    self->logDiscardedHang(reason, duration);
            });
        hangDetectorRunning_ = true;
    }

    if (telemetry_) {
        telemetry_->start();
        telemetry_->countSession();
    }
    if (config_)
        config_->start();
    if (messages_)
        messages_->start();

    if (config.feedback.conversations && config.process == QLatin1String("app")) {
        if (ORVFeedbackComponent* component = feedback())
            component->startPolling();
    }

    // A direct connection runs consentDidChange() on the changing thread, inside set() but after
    // its mutex is released. The handler is therefore done before the setter returns, and its own
    // state() call would deadlock if the mutex were still held.
    QObject::connect(consent.get(), &ORVConsent::didChange, this, [this] { consentDidChange(); }, Qt::DirectConnection);
    observesConsent_ = true;

    firstDrain_ = dependencies_.runner->schedule(dependencies_.firstDrainDelay, std::nullopt, [weak] {
        if (auto self = weak.lock()) {
            if (auto box = self->context_->outbox())
                box->requestDrain();
        }
    });
    return false;
}

// Crashes are handed to telemetry for counting before the consent check, so the choice never
// doesn't leave them out. On a normal launch, automatic sends silently and ends, never just ends,
// and ask goes on to the configured presentation. On a held launch all three choices reach the
// presentation.
void ORVCore::handlePendingCrashes(bool held)
{
    if (!crashes_ || !crashes_->hasReportingFront())
        return;
    const ORVConfiguration& config = context_->configuration();
    if (telemetry_) {
        std::shared_ptr<ORVTelemetryComponent> telemetry = telemetry_;
        crashes_->markPendingCrashesCounted(config.process, [telemetry](Instant date) { telemetry->countCrash(date); });
    }
    const ORVConsentState state = consent().state();
    if (state.crashReports == ORVCrashConsent::automatic && !held) {
        crashes_->sendPendingSilently();
        return;
    }
    if (!held && state.crashReports == ORVCrashConsent::never)
        return;
    const ORVCrashPresentation& presentation = config.crashReporting.presentation;
    switch (presentation.kind()) {
    case ORVCrashPresentation::Kind::inApp: {
        QObject* front = crashes_->reportingFront();
        // Queued, so crashesFound is emitted once the event loop runs, and a host that connects
        // right after start() returns still gets it. With this as the context object, Qt drops the
        // call if the instance is destroyed first.
        QMetaObject::invokeMethod(this, [this, front] { Q_EMIT crashesFound(front); }, Qt::QueuedConnection);
        break;
    }
    case ORVCrashPresentation::Kind::none:
        break;
    case ORVCrashPresentation::Kind::helperApp:
        // The claim is asked for only on a held launch, since the || stops early otherwise; if it
        // is refused, the helper isn't opened.
        if (!held || crashes_->claimReporterOpening())
            crashes_->openReporterHelper(presentation.name(), held);
        break;
    }
}

// Clears from the outbox what the new state no longer allows. With errors off and crash reports at
// never, crash, error and hang reports go; ask leaves queued crash reports in place, and feedback
// is not removed.
void ORVCore::consentDidChange()
{
    const ORVConsentState state = consent().state();
    if (!state.usage && telemetry_)
        telemetry_->discardUsage();
    std::set<ORVReportKind> kinds;
    if (state.crashReports == ORVCrashConsent::never)
        kinds.insert(ORVReportKind::crash);
    if (!state.errors) {
        kinds.insert(ORVReportKind::error);
        kinds.insert(ORVReportKind::hang);
    }
    if (!kinds.empty()) {
        if (auto outbox = context_->outbox())
            outbox->remove(kinds);
    }
}

// Report paths.

bool ORVCore::throttleAllows(const QString& key)
{
    std::lock_guard lock(throttleMutex_);
    return errorThrottle_.shouldSend(key, dependencies_.clock(), dependencies_.timeZone);
}

// Fills in the fields common to all kinds. occurredAt is the moment of this call, so a hang is
// dated when it is reported, not when it began.
ORVReport ORVCore::baseReport(ORVReportKind kind) const
{
    const ORVConfiguration& config = context_->configuration();
    ORVReport report;
    report.kind = kind;
    report.supportId = context_->storage()->identifier(QStringLiteral("support-id"));
    report.client = ORVClientInfo::current(context_->hostBundle(), config.process, config.channel);
    report.occurredAt = dependencies_.clock();
    return report;
}

// A report made while the context has no outbox, as before launch(), is dropped without an error.
void ORVCore::enqueue(const ORVReport& report) const
{
    if (auto outbox = context_->outbox())
        outbox->enqueue(report);
}

void ORVCore::reportError(const ORVError& error, const QMap<QString, QString>& extra, bool includeMessage)
{
    if (!context_->configuration().crashReporting.reportErrors || !consent().state().errors)
        return;
    std::optional<ORVCapturedStack> captured;
    if (crashes_)
        captured = crashes_->captureCurrentStack(2);
    std::optional<ORVReport::Stack> stack;
    std::optional<QList<ORVReport::Image>> images;
    if (captured) {
        stack = captured->stack;
        images = captured->images;
    }
    // The same error raised from another place gets its own key, as up to four frames are part of
    // it. Domain "net" with code -5 and one frame with i 1 and o 32 gives "net|-5|1:32"; without a
    // stack the key ends after the second bar.
    const QString key = error.domain + QLatin1Char('|') + QString::number(error.code) + QLatin1Char('|') + framesKey(stack, 4);
    if (!throttleAllows(key))
        return;

    // The caller's values go in last, so they replace context values with the same key.
    QMap<QString, QString> values = context_->values();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        values.insert(it.key(), it.value());

    std::optional<QString> message;
    if (includeMessage)
        message = ORVRedactor().redact(error.description);
    ORVReport report = baseReport(ORVReportKind::error);
    report.error = ORVReport::ErrorInfo::make(error.domain, error.code, error.type.isEmpty() ? std::nullopt : std::optional(error.type), message, true);
    report.stack = stack;
    report.images = images;
    report.breadcrumbs = context_->breadcrumbs()->snapshot();
    if (!values.isEmpty())
        report.context = values;
    // The log line holds domain and code only; the description goes just into the report, after
    // redaction.
    context_->log()->write(QStringLiteral("error"), error.domain + QLatin1Char(' ') + QString::number(error.code), ORVLogLevel::warning);
    enqueue(report);
}

// Telemetry is told of the hang before the consent and throttle checks, so repeats that send no
// report still reach it.
void ORVCore::reportHang(const ORVHang& hang)
{
    if (telemetry_)
        telemetry_->countHang();
    if (!consent().state().errors)
        return;
    // The main entry goes first because framesKey() reads only the first thread. With 5 samples,
    // number 2 is named "main (sample 2/5)".
    QList<ORVStackThreadAddresses> threads { { QStringLiteral("main"), true, hang.addresses } };
    for (const ORVHang::Sample& sample : hang.otherSamples)
        threads.append({ QStringLiteral("main (sample %1/%2)").arg(sample.number).arg(hang.samples), false, sample.addresses });
    const ORVCapturedStack captured = crashes_ ? crashes_->makeStack(threads) : stackFromAddresses(threads);

    ORVReport report = baseReport(ORVReportKind::hang);
    report.hang = ORVReport::Hang { context_->configuration().process, wholeMilliseconds(hang.duration), hang.samples, hang.matchingSamples };
    report.stack = captured.stack;
    report.images = captured.images;
    report.breadcrumbs = context_->breadcrumbs()->snapshot();
    const QMap<QString, QString> values = context_->values();
    if (!values.isEmpty())
        report.context = values;

    // The key needs the finished stack, so the throttle is asked this late; a refused report is
    // discarded without a log line.
    const QString key = QStringLiteral("hang|") + framesKey(report.stack, 6);
    if (!throttleAllows(key))
        return;
    context_->log()->write(QStringLiteral("hang"), QStringLiteral("main thread blocked for ") + oneDecimal(hang.duration) + QStringLiteral(" s"), ORVLogLevel::warning);
    enqueue(report);
}

// Writes a log line only: nothing is queued or counted. A reason other than stalled is worded as
// an idle main thread.
void ORVCore::logDiscardedHang(ORVHangDiscardReason reason, double duration)
{
    const QString why = reason == ORVHangDiscardReason::stalled ? QStringLiteral("the process was stalled") : QStringLiteral("the main thread was idle in its run loop");
    context_->log()->write(QStringLiteral("hang"),
        QStringLiteral("ignored ") + oneDecimal(duration) + QStringLiteral(" s without an answer from the main thread: ") + why, ORVLogLevel::info);
}

// Wraps details the caller has already gathered. The errors choice governs them whatever kind is
// passed. Unlike reportError(), it asks no throttle, adds no breadcrumbs or context values and
// writes no log line, so each allowed call hands one report to enqueue().
void ORVCore::deliverDiagnostic(ORVReportKind kind, std::optional<ORVReport::ErrorInfo> error, std::optional<ORVReport::Hang> hang,
    std::optional<ORVReport::Stack> stack, QList<ORVReport::Image> images, ORVReport::Attachment attachment)
{
    if (!consent().state().errors)
        return;
    ORVReport report = baseReport(kind);
    report.error = std::move(error);
    report.hang = std::move(hang);
    report.stack = std::move(stack);
    report.images = std::move(images);
    report.attachments = { std::move(attachment) };
    enqueue(report);
}

} // namespace orv
