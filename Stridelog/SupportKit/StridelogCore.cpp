/*
 * Reads a key and a service address, turns the shipped configuration into the kit's, starts the
 * kit, and forwards consent, usage events, errors and the privacy window to it. Everything turns
 * on two flags: configured_ makes the start a single attempt, and running_, set only once the kit
 * hands back a facade, gates the calls that need it. Contrast, motion and locale may be set before
 * the start, since they are stored and used when the kit's theme and strings are configured. The
 * kit is reached through the functions in Kit, so another set can stand in for the standard one.
 */
#include "Stridelog/SupportKit/StridelogCore.h"

#include "ORVFeedbackUI/ORVKitComponents.h"
#include "ORVFeedbackUI/ORVPrivacySettingsView.h"
#include "Stridelog/SupportKit/KitConversations.h"

#include "AppGroup/Locations/AppGroupLocations.h"
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "Stridelog/App/ProcessLanguage.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Crash/ORVCrashCaptureService.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Messages/ORVMessages.h"
#include "ORVCoreKit/Privacy/ORVPrivacy.h"
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"
#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/Launch/ServiceAddress.h"
#include "Stridelog/SupportKit/FeedbackHost.h"
#include "Stridelog/SupportKit/FeedbackTheme.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVCoreKitUI/ORVWindowOrigin.h"
#include "ORVReportUI/ORVCrashReporterWindow.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <QApplication>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace stridelog {

namespace {

// Warnings and above by default: its information line (a build without the
// kit's key) is for whoever turns it on, not for every user's terminal.
Q_LOGGING_CATEGORY(orvcoreLog, "com.orvoworks.stridelog.orvcore", QtWarningMsg)

using Category = StridelogCoreConfiguration::FeedbackCategory;

// Holds table entries, not finished text: kitCategory() runs both through the caller's Localizer,
// so the language is chosen there.
struct CategoryTexts {
    UIString title;
    UIString prompt;
};

// The application's table holds these texts, so every language's catalogue
// carries them like every other text.
CategoryTexts texts(Category category)
{
    namespace W = UIStrings::Window;
    // No default label, so a compiler that checks enum switches can point out a category added
    // without texts. The return after the switch is reached only by a value outside the enum.
    switch (category) {
    case Category::feedback:
        return { W::feedbackCategoryFeedback, W::feedbackCategoryFeedbackPrompt };
    case Category::problem:
        return { W::feedbackCategoryProblem, W::feedbackCategoryProblemPrompt };
    case Category::idea:
        return { W::feedbackCategoryIdea, W::feedbackCategoryIdeaPrompt };
    }
    return { UIString(u"", u""), UIString(u"", u"") };
}

// Maps level by level instead of casting, so the two enums need not share numeric values. A value
// outside the enum gives info.
orv::ORVLogLevel kitLevel(StridelogCoreConfiguration::LogLevel level)
{
    switch (level) {
    case StridelogCoreConfiguration::LogLevel::debug:
        return orv::ORVLogLevel::debug;
    case StridelogCoreConfiguration::LogLevel::info:
        return orv::ORVLogLevel::info;
    case StridelogCoreConfiguration::LogLevel::error:
        return orv::ORVLogLevel::error;
    }
    return orv::ORVLogLevel::info;
}

} // namespace

// Builds a table of functions and starts nothing: the kit is touched only when one of them is
// called. start must run before shared has a facade to give.
StridelogCore::Kit StridelogCore::Kit::standard()
{
    Kit kit;
    kit.start = [](const orv::ORVConfiguration& configuration) {
        // The kit reads the program's identity as it starts (its log's first
        // line, the client of every report).
        orv::ORVBundle::setMain(programBundle());
        orv::ORVCoreDependencies dependencies;
        // These factories decide which components the kit is given. The ones later code relies on
        // are telemetry, for publishChannel() and track(), and feedback, for the conversations.
        dependencies.components.crashCapture = orv::ORVCrashCaptureService::factory();
        dependencies.components.telemetry = orv::ORVTelemetry::factory();
        dependencies.components.remoteConfig = orv::ORVRemoteConfig::factory();
        dependencies.components.privacy = orv::ORVPrivacy::factory();
        dependencies.components.messages = orv::ORVMessages::factory();
        dependencies.components.feedback = orv::ORVFeedback::factory();
        return orv::ORVCore::start(configuration, std::move(dependencies));
    };
    kit.shared = [] { return orv::ORVCore::shared(); };
    kit.stop = [] { orv::ORVCore::stopShared(); };
    kit.presentFoundCrashes = [](orv::ORVCore& core) { orv::ORVCrashReporterWindow::installCrashFoundObserver(core); };
    kit.conversations = [](orv::ORVCore& core) -> std::shared_ptr<FeedbackConversations> {
        orv::ORVFeedback* feedback = orv::ORVKitComponents::feedback(core);
        // A kit without a feedback component gives a null pointer here, which configureOnce()
        // stores and passes on to the synchronisation as it is.
        if (!feedback)
            return nullptr;
        // The conversations are built on a plain pointer to the kit's component, which is why
        // stop() drops them before it stops the kit.
        return std::make_shared<KitConversations>(feedback);
    };
    kit.makePrivacyView = []() -> QWidget* {
        // Made without a parent. showPrivacyOptions() puts it in the window's layout, and the
        // window then owns and deletes it.
        auto* view = new orv::ORVPrivacySettingsView();
        orv::ORVKitEnvironment::applyAppearance(view);
        return view;
    };
    return kit;
}

orv::ORVBundle StridelogCore::programBundle(const AppInfo& info)
{
    orv::ORVBundle bundle;
    // Qt can tell the program's folder only while an application object exists, so without one the
    // path stays empty.
    bundle.path = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    bundle.identifier = AppBundle::current().bundleIdentifier;
    bundle.displayName = FeedbackTheme::productName();
    bundle.name = FeedbackTheme::productName();
    bundle.shortVersion = info.shortVersion;
    bundle.build = info.buildVersion;
    bundle.executable = QStringLiteral("stridelog");
    return bundle;
}

orv::ORVBundle StridelogCore::programBundle()
{
    return programBundle(AppInfo::current());
}

StridelogCore::Service StridelogCore::Service::fromEnvironment(const QProcessEnvironment& environment)
{
    Service service;
    // The build's key is used only when the variable is absent. A variable that is set but empty
    // still replaces it, and hasUsableKey() then judges that value.
    service.ingestKey = environment.value(QStringLiteral("STRIDELOG_INGEST_KEY"), DiagnosticsAvailability::buildIngestKey());
    const QString address = environment.value(QStringLiteral("STRIDELOG_SUPPORT_URL")).trimmed();
    // Unset, empty and blank all end here with no address, and kitConfiguration() then leaves the
    // choice of service to the kit's automatic environment.
    if (address.isEmpty())
        return service;
    // Strict parsing makes a malformed address invalid instead of letting Qt repair it into
    // something the user did not write.
    const QUrl url(address, QUrl::StrictMode);
    const bool loopback
        = environment.value(QLatin1String(LeaderboardAddress::loopbackSwitch)) == QLatin1String("1");
    // A refused address is logged without its value and left unset, so the launch goes on as if
    // none had been given.
    if (LeaderboardAddress::isAcceptable(url, loopback))
        service.address = url;
    else
        qCWarning(orvcoreLog, "STRIDELOG_SUPPORT_URL is not an address the kit may send to; it is ignored");
    return service;
}

// Only stores what it is given; the key is not checked until configureOnce(). The synchronisation
// object exists from here on, so feedbackSync() has something to return even when the kit never
// starts.
StridelogCore::StridelogCore(QString ingestKey, DistributionChannel channel, Kit kit,
    StridelogCoreConfiguration configuration, std::optional<QUrl> serviceAddress)
    : ingestKey_(std::move(ingestKey))
    , channel_(channel)
    , kit_(std::move(kit))
    , configuration_(std::move(configuration))
    , serviceAddress_(std::move(serviceAddress))
    , sync_(std::make_unique<FeedbackSync>())
{
}

std::shared_ptr<StridelogCore> StridelogCore::live()
{
    Service service = Service::fromEnvironment(QProcessEnvironment::systemEnvironment());
    return std::make_shared<StridelogCore>(std::move(service.ingestKey), currentDistributionChannel(),
        Kit::standard(), StridelogCoreConfiguration::shipped(), std::move(service.address));
}

StridelogCore::~StridelogCore()
{
    // The privacy window has no parent widget, so this class must delete it. The QPointer is null
    // if the window is already gone, and deleting null does nothing.
    delete privacyWindow_.data();
    // The function installed in the shared window host captures this object, so it has to be taken
    // out before the object goes away.
    if (windowHost_)
        orv::ORVWindowHost::shared().setPrepareWindow({});
}

void StridelogCore::setWindowHost(std::function<void(QWidget*)> host)
{
    windowHost_ = std::move(host);
    // The function reads windowHost_ each time it runs, so it uses the host set last rather than a
    // copy from the time of installation.
    orv::ORVWindowHost::shared().setPrepareWindow([this](QWidget* window) {
        if (windowHost_)
            windowHost_(window);
    });
}

void StridelogCore::setHighContrast(bool high)
{
    if (high == highContrast_)
        return;
    // Passed on whether or not the kit is running, unlike motion and locale, because it goes to
    // the kit's appearance directly and not through configureKitUI().
    highContrast_ = high;
    // The kit's colours ask for it as they draw: every kit window on screen
    // takes it at once, those built later too.
    orv::ORVAppearance::setHighContrast(high);
}

void StridelogCore::setReducesMotion(bool reduces)
{
    if (reduces == reducesMotion_)
        return;
    reducesMotion_ = reduces;
    // Before the start the value is only stored, and configureOnce() applies it. Afterwards the
    // strings in use are passed back in, so the table loaded at the start is kept.
    if (running_)
        configureKitUI(orv::ORVStrings::current());
}

void StridelogCore::setLocale(const std::optional<Locale>& locale)
{
    if (locale == locale_)
        return;
    // Must be stored before the call below, because configureKitUI() reads the locale from the
    // member. This changes how dates and numbers are written, not the language of the texts loaded
    // at the start.
    locale_ = locale;
    if (running_)
        configureKitUI(orv::ORVStrings::current());
}

// Theme and strings are always set together, with the theme built afresh each time. The strings
// come by value, so setting the locale name changes only this copy until it is handed to the kit.
void StridelogCore::configureKitUI(orv::ORVStrings strings) const
{
    orv::ORVTheme theme = FeedbackTheme::kitTheme(FeedbackTheme::productName());
    theme.reducesMotion = reducesMotion_;
    strings.localeName = locale_ ? locale_->identifier() : QString();
    orv::ORVCoreKitUI::configure(theme, strings);
}

QString StridelogCore::kitLocalization(const std::optional<QStringList>& preferences)
{
    const LocalizationBundle bundle = Localizer::applicationBundle();
    // An absent list means the system's languages, while a list that is present but empty is used
    // as given. Only the first match counts: if the matching gives "de" and then "en", the result
    // is "de".
    const QStringList picked = LocalizationMatching::preferredLocalizations(
        bundle.localizations(), preferences ? *preferences : QLocale::system().uiLanguages());
    return picked.isEmpty() ? QStringLiteral("en") : picked.first();
}

orv::ORVStrings StridelogCore::kitStrings(const QString& localization)
{
    orv::ORVStrings strings;
    auto table = std::make_shared<orv::ORVStrings::Table>();
    const std::optional<QString> folder = Localizer::applicationBundle().localizationPath(localization);
    // A language without a folder, a file that cannot be opened and content that is not a JSON
    // object all leave the table empty. No error is raised, so the start goes on.
    if (folder) {
        QFile file(*folder + QLatin1Char('/') + strings.tableName + QStringLiteral(".json"));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
            const QJsonObject object = document.object();
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                // Only string values are taken: from {"a": "Send", "b": 3} the table gets "a"
                // alone.
                if (it.value().isString())
                    table->insert(it.key(), it.value().toString());
            }
        }
    }
    strings.setHostTable(std::move(table));
    return strings;
}

bool StridelogCore::hasUsableKey() const
{
    return DiagnosticsAvailability::isConfigured(ingestKey_);
}

orv::ORVCrashConsent StridelogCore::kitCrashConsent(DiagnosticsConsent::CrashReportConsent consent)
{
    // The names differ on the two sides: the application's always is the kit's automatic.
    // crashConsent() is the inverse, so a new choice has to be added to both or it will not
    // survive a round trip.
    switch (consent) {
    case DiagnosticsConsent::CrashReportConsent::ask:
        return orv::ORVCrashConsent::ask;
    case DiagnosticsConsent::CrashReportConsent::always:
        return orv::ORVCrashConsent::automatic;
    case DiagnosticsConsent::CrashReportConsent::never:
        return orv::ORVCrashConsent::never;
    }
    // Reached only by a value outside the enum. Falling back to ask leaves the decision with the
    // user instead of making it for them.
    return orv::ORVCrashConsent::ask;
}

DiagnosticsConsent::CrashReportConsent StridelogCore::crashConsent(orv::ORVCrashConsent consent)
{
    switch (consent) {
    case orv::ORVCrashConsent::ask:
        return DiagnosticsConsent::CrashReportConsent::ask;
    case orv::ORVCrashConsent::automatic:
        return DiagnosticsConsent::CrashReportConsent::always;
    case orv::ORVCrashConsent::never:
        return DiagnosticsConsent::CrashReportConsent::never;
    }
    return DiagnosticsConsent::CrashReportConsent::ask;
}

std::optional<orv::ORVFeedbackCategory> StridelogCore::kitCategory(Category category, const Localizer& localizer)
{
    const QString id = rawValue(category);
    for (const orv::ORVFeedbackCategory& kitDefault : orv::ORVFeedbackCategory::defaults()) {
        // The match is on the identifier alone, so the raw value of the application's category
        // must equal the kit's id exactly.
        if (kitDefault.id != id)
            continue;
        const CategoryTexts text = texts(category);
        // Starting from a copy of the kit's own category keeps its other fields, and only the two
        // visible texts are replaced.
        orv::ORVFeedbackCategory result = kitDefault;
        result.title = localizer(text.title);
        result.prompt = localizer(text.prompt);
        return result;
    }
    return std::nullopt;
}

QList<orv::ORVFeedbackCategory> StridelogCore::kitCategories(const StridelogCoreConfiguration& configuration,
    const Localizer& localizer)
{
    QList<orv::ORVFeedbackCategory> categories;
    for (const Category category : configuration.feedbackCategories) {
        // The configured order is kept and a category the kit lacks is left out. With problem and
        // idea configured and only idea known to the kit, the list holds idea alone.
        if (std::optional<orv::ORVFeedbackCategory> kitCategory = StridelogCore::kitCategory(category, localizer))
            categories.append(std::move(*kitCategory));
    }
    return categories;
}

orv::ORVConfiguration StridelogCore::kitConfiguration(const StridelogCoreConfiguration& configuration,
    const QString& ingestKey, const Localizer& localizer, const std::optional<QUrl>& serviceAddress)
{
    orv::ORVConfiguration kit(configuration.app, ingestKey);
    // A given address becomes a custom environment; without one the kit chooses. The address was
    // checked in fromEnvironment(), not here, so another caller must pass one that is already
    // acceptable.
    kit.environment = serviceAddress ? orv::ORVEnvironment::custom(*serviceAddress) : orv::ORVEnvironment::automatic();
    // The application's processes take the place of the kit's default one.
    kit.processes.clear();
    for (const QString& name : configuration.processDisplayNames) {
        orv::ORVProcess process = orv::ORVProcess::mainProcess(name);
        process.displayName = name;
        kit.processes.append(process);
    }
    kit.storage = orv::ORVStorageLocation::applicationSupport();
    kit.crashReporting.presentation = orv::ORVCrashPresentation::inApp();
    kit.consentDefaults.crashReports = kitCrashConsent(configuration.crashReports);
    kit.consentDefaults.errors = configuration.errors;
    kit.consentDefaults.usage = configuration.usage;
    kit.remoteConfig.enabled = configuration.remoteConfigEnabled;
    kit.messages.enabled = configuration.messagesEnabled;
    kit.messages.sendsSupportID = false;
    kit.telemetry.enabled = configuration.telemetryEnabled;
    kit.telemetry.schemaResource = configuration.telemetrySchemaResource;
    // The texts are localized now and stored as plain strings, so a later change of language does
    // not reach categories already handed to the kit.
    kit.feedback.categories = kitCategories(configuration, localizer);
    kit.feedback.includeDiagnosticsByDefault = configuration.feedbackIncludesDiagnosticsByDefault;
    kit.feedback.allowsAttachments = configuration.feedbackAllowsAttachments;
    kit.feedback.conversations = configuration.feedbackConversations;
    kit.logging.minimumLevel = kitLevel(configuration.loggingMinimumLevel);
    kit.privacyPolicyURL = configuration.privacyPolicyURL;
    return kit;
}

void StridelogCore::configureOnce()
{
    if (configured_)
        return;
    // Set before the key is checked, so a build without a usable key, or a kit that fails to
    // start, is not tried again. isConfigured() therefore tells that the attempt was made, not
    // that the kit runs.
    configured_ = true;
    if (!hasUsableKey()) {
        qCInfo(orvcoreLog, "ORV Core is not configured for this build; diagnostics and feedback are off.");
        return;
    }
    // Plain http reaches this far only for a loopback host behind the tests'
    // switch (Service::fromEnvironment); the kit's transport asks the same.
    if (serviceAddress_ && serviceAddress_->scheme() == QLatin1String("http"))
        orv::ORVTransport::setAllowsLoopbackHTTPForTesting(true);
    // The categories' texts and the kit's own come from the one language the
    // process was started in, so a feedback window never mixes two.
    const std::optional<QStringList> languages = ProcessLanguage::preferences();
    const bool held = kit_.start(kitConfiguration(configuration_, ingestKey_, Localizer::standalone(languages), serviceAddress_));
    const std::shared_ptr<orv::ORVCore> core = kit_.shared();
    // Without a facade running_ stays false, and the door answers as it does when the kit is off.
    if (!core)
        return;
    running_ = true;
    publishChannel(*core);
    if (kit_.conversations)
        conversations_ = kit_.conversations(*core);
    // Started even when there are no conversations; the pointer passed is then null.
    sync_->start(conversations_);
    // Theme and texts before anything may open a kit window.
    configureKitUI(kitStrings(kitLocalization(languages)));
    // While the crash guard holds the launch, found crashes are not presented from here, but the
    // kit still counts as running and the rest of the door works.
    if (!held && kit_.presentFoundCrashes)
        kit_.presentFoundCrashes(*core);
}

void StridelogCore::stop()
{
    if (!running_)
        return;
    // Cleared first, so a call that arrives during the teardown already finds the kit off.
    // configured_ stays true, so configureOnce() cannot start the kit again.
    running_ = false;
    // The window holds one of the kit's views, so it goes while the kit is still there.
    delete privacyWindow_.data();
    conversations_.reset();
    // The new synchronisation object keeps the old one's policy but is not started. The old one is
    // destroyed here, so a reference taken earlier from feedbackSync() must not be used after
    // stop().
    sync_ = std::make_unique<FeedbackSync>(sync_->policy());
    if (kit_.stop)
        kit_.stop();
}

void StridelogCore::publishChannel(orv::ORVCore& core)
{
    // In the context of every report, and as the usage records' dimension.
    const QString channel = rawValue(channel_);
    core.context().setValue(channel, QStringLiteral("channel"));
    // The cast gives null both when there is no telemetry component and when it is of another
    // type. The channel is then still in the report context, only not a usage dimension.
    if (auto* telemetry = dynamic_cast<orv::ORVTelemetry*>(core.telemetry()))
        telemetry->setDimension(QStringLiteral("channel"), channel);
}

DiagnosticsConsent StridelogCore::currentConsent() const
{
    // running_ is asked first, so after stop() the shared facade is not consulted and the shipped
    // defaults are returned.
    const std::shared_ptr<orv::ORVCore> core = running_ ? kit_.shared() : nullptr;
    if (!core)
        return DiagnosticsConsent::shippedDefaults();
    const orv::ORVConsentState state = core->consent().state();
    return DiagnosticsConsent { crashConsent(state.crashReports), state.errors, state.usage };
}

void StridelogCore::setConsent(const DiagnosticsConsent& consent)
{
    const std::shared_ptr<orv::ORVCore> core = running_ ? kit_.shared() : nullptr;
    if (!core)
        return;
    // The three choices are written in one update of the kit's state, not in three separate ones.
    // While the kit is off this is not reached and the choice is not kept.
    core->consent().set([&consent](orv::ORVConsentState& state) {
        state.crashReports = kitCrashConsent(consent.crashReports);
        state.errors = consent.errors;
        state.usage = consent.usage;
    });
}

void StridelogCore::showPrivacyOptions(const QString& title)
{
    if (!running_)
        return;
    // Asking again while the window is open only brings it forward; its title and view stay as
    // they were.
    if (privacyWindow_ && privacyWindow_->isVisible()) {
        privacyWindow_->raise();
        privacyWindow_->activateWindow();
        return;
    }
    // The view is made before the old window is deleted, so when there is none to show the method
    // leaves without having changed anything.
    QWidget* view = kit_.makePrivacyView ? kit_.makePrivacyView() : nullptr;
    if (!view) {
        qCWarning(orvcoreLog, "no privacy options view to show");
        return;
    }
    // Closing a Qt window only hides it by default, so one closed earlier may still exist and is
    // deleted before its replacement is made.
    delete privacyWindow_.data();
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QStringLiteral("privacyWindow"));
    window->setWindowTitle(title);
    window->setMinimumSize(460, 360);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    privacyWindow_ = window;
    // The host prepares the window before it is shown, so its environment is in place when it
    // first appears.
    if (windowHost_)
        windowHost_(window);
    // Transient for the window it was asked from (Settings), which has the
    // keyboard back once it closes.
    orv::ORVWindowOrigin::follow(window, orv::ORVWindowOrigin::current(window));
    window->show();
    window->raise();
    window->activateWindow();
}

void StridelogCore::track(const std::optional<UsagePayload>& payload)
{
    // An empty payload means there is nothing to count, so callers can pass an optional event on
    // without checking it.
    if (!running_ || !payload)
        return;
    // The kit this door started (not whatever facade the process shares):
    // its telemetry counts the event when the user's usage consent allows.
    const std::shared_ptr<orv::ORVCore> core = kit_.shared();
    if (!core || !core->telemetry())
        return;
    orv::ORVEventProperties properties;
    for (const auto& [key, value] : payload->props)
        properties.insert(key, value);
    core->telemetry()->track(payload->name(), properties);
}

void StridelogCore::report(const std::exception& error, const QString& operation)
{
    if (!running_)
        return;
    // The exception is turned into the kit's own error during this call, and the operation's name
    // goes along as context under the key "operation".
    if (const std::shared_ptr<orv::ORVCore> core = kit_.shared())
        core->reportError(orv::ORVError::from(error), { { QStringLiteral("operation"), operation } }, true);
}

void StridelogCore::recordLaunchDuration()
{
    if (!running_)
        return;
    // As for events: the kit this door started, whatever the process shares.
    if (const std::shared_ptr<orv::ORVCore> core = kit_.shared())
        core->recordLaunchSpan();
}

} // namespace stridelog
