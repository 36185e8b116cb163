/*
 * Turns the host's settings into the values the kit works with: raw texts for enums, the service
 * address, process descriptions, the hang threshold and the feedback categories. Process
 * descriptions draw on the main bundle at the moment they are built, so a bundle registered later
 * does not change entries already in a configuration.
 */
#include "ORVCoreKit/Core/ORVConfiguration.h"

#include "ORVCoreKit/Core/ORVBuildSettings.h"
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Storage/ORVCoding.h"

#include <QFile>

namespace orv {

QString rawValue(ORVChannel channel)
{
    switch (channel) {
    case ORVChannel::stable: return QStringLiteral("stable");
    case ORVChannel::beta: return QStringLiteral("beta");
    case ORVChannel::debug: return QStringLiteral("debug");
    }
    // Reached only for a value outside the enumerators; the result is then a null string.
    return {};
}

std::optional<ORVChannel> channelFromRawValue(const QString& text)
{
    // Matches against rawValue() so each spelling exists once. A new channel has to be added to
    // this list as well as to the switch, or its text is not recognised.
    for (ORVChannel c : { ORVChannel::stable, ORVChannel::beta, ORVChannel::debug }) {
        if (rawValue(c) == text)
            return c;
    }
    return std::nullopt;
}

QString rawValue(ORVCrashConsent consent)
{
    switch (consent) {
    case ORVCrashConsent::ask: return QStringLiteral("ask");
    case ORVCrashConsent::automatic: return QStringLiteral("automatic");
    case ORVCrashConsent::never: return QStringLiteral("never");
    }
    return {};
}

std::optional<ORVCrashConsent> crashConsentFromRawValue(const QString& text)
{
    // Like the channel list, this has to name each consent value that should be readable from
    // text.
    for (ORVCrashConsent c : { ORVCrashConsent::ask, ORVCrashConsent::automatic, ORVCrashConsent::never }) {
        if (rawValue(c) == text)
            return c;
    }
    return std::nullopt;
}

QString rawValue(ORVLogLevel level)
{
    switch (level) {
    case ORVLogLevel::debug: return QStringLiteral("debug");
    case ORVLogLevel::info: return QStringLiteral("info");
    case ORVLogLevel::warning: return QStringLiteral("warning");
    case ORVLogLevel::error: return QStringLiteral("error");
    }
    return {};
}

QUrl ORVEnvironment::baseURL() const
{
    switch (kind_) {
    // Handed back as given, even when it is empty or invalid.
    case Kind::custom: return address_;
    case Kind::automatic:
    case Kind::live: return QUrl(build::liveServiceAddress());
    case Kind::test: return QUrl(build::testServiceAddress());
    }
    return {};
}

namespace {

QString runningProgramName()
{
    // The kernel's name of this process (at most 15 bytes, like ps shows it).
    QFile comm(QStringLiteral("/proc/self/comm"));
    if (comm.open(QIODevice::ReadOnly)) {
        // The kernel ends the name with a newline, which trimming removes. If the file cannot be
        // opened or is blank, the name is "app".
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("app");
}

} // namespace

ORVProcess ORVProcess::mainProcess(const std::optional<QString>& displayName, const std::optional<QString>& executableName)
{
    const ORVBundle bundle = ORVBundle::main();
    ORVProcess p;
    p.id = QStringLiteral("app");
    // Only presence is tested, so an empty name passed in or set in the bundle is kept and does
    // not move on to the next choice.
    if (displayName)
        p.displayName = *displayName;
    else if (bundle.hasInfo && bundle.displayName)
        p.displayName = *bundle.displayName;
    else if (bundle.hasInfo && bundle.name)
        p.displayName = *bundle.name;
    else
        p.displayName = QStringLiteral("App");
    if (executableName)
        p.executableName = *executableName;
    else if (bundle.hasInfo && bundle.executable)
        p.executableName = *bundle.executable;
    else
        p.executableName = runningProgramName();
    // Copied even when hasInfo is false, unlike the names above.
    p.bundleIdentifier = bundle.identifier;
    p.guarded = true;
    // Same values as the defaults in ORVProcess; change both together.
    p.loopThreshold = 2;
    p.loopWindow = 900;
    return p;
}

std::optional<double> ORVCrashReportingOptions::effectiveHangThreshold() const
{
    if (!hangThreshold)
        return std::nullopt;
    // Written so that a NaN threshold also becomes 1 s.
    const double threshold = *hangThreshold;
    // 4.0 stays 4.0 and 0.2 becomes 1.0. Any comparison with NaN is false, so it takes the 1.0
    // branch, which std::max(threshold, 1.0) would not do.
    return threshold > 1.0 ? threshold : 1.0;
}

const QList<ORVFeedbackCategory>& ORVFeedbackCategory::defaults()
{
    // Built on the first call; the returned reference points at this shared list, so copy it
    // before changing anything.
    static const QList<ORVFeedbackCategory> categories {
        { QStringLiteral("feedback"), QStringLiteral("Feedback"), QStringLiteral("bubble.left.and.text.bubble.right"),
          QStringLiteral("Tell us what you think.") },
        { QStringLiteral("problem"), QStringLiteral("Problem"), QStringLiteral("ladybug"),
          QStringLiteral("What went wrong? What did you expect to happen?") },
        { QStringLiteral("complaint"), QStringLiteral("Complaint"), QStringLiteral("exclamationmark.bubble"),
          QStringLiteral("What happened? We read every complaint.") },
        { QStringLiteral("idea"), QStringLiteral("Idea"), QStringLiteral("lightbulb"),
          QStringLiteral("What would you like the app to do?") },
    };
    return categories;
}

nlohmann::json ORVFeedbackCategory::toJSON() const
{
    coding::ObjectWriter w(ORVKeyStyle::stored);
    w.set("id", coding::text(id)).set("title", coding::text(title)).set("symbol", coding::text(symbol)).set("prompt", coding::text(prompt));
    return w.take();
}

ORVFeedbackCategory ORVFeedbackCategory::fromJSON(const nlohmann::json& value)
{
    coding::ObjectReader r(value, ORVKeyStyle::stored);
    // Filled by position, so the order has to follow the member order of the struct. The stored
    // key style matches toJSON().
    return { r.string("id"), r.string("title"), r.string("symbol"), r.string("prompt") };
}

ORVConfiguration::ORVConfiguration(QString app, QString ingestKey)
    : app(std::move(app))
    , ingestKey(std::move(ingestKey))
    , processes { ORVProcess::mainProcess() }
{
}

ORVProcess ORVConfiguration::currentProcess() const
{
    // The first match wins if an id occurs twice. With process "helper" and only the default
    // entry, nothing matches and the result has the id "app", not "helper".
    for (const ORVProcess& p : processes) {
        if (p.id == process)
            return p;
    }
    return ORVProcess::mainProcess();
}

} // namespace orv
