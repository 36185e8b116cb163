/*
 * Collects the identity of the sending build and system, and converts it to the client header text
 * and to and from JSON. Missing bundle values are replaced when the info is built, so the later
 * steps work on plain strings.
 */
#include "ORVCoreKit/Core/ORVClientInfo.h"

#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Core/ORVSystem.h"

#include <QLocale>

namespace orv {

ORVClientInfo ORVClientInfo::current(const ORVBundle& bundle, const QString& process, std::optional<ORVChannel> channel)
{
    ORVClientInfo info;
    // With hasInfo false, version and build fall back even if they are set, while the identifier
    // is used regardless.
    info.appVersion = bundle.hasInfo && bundle.shortVersion ? *bundle.shortVersion : QStringLiteral("0.0.0");
    info.bundleId = bundle.identifier ? *bundle.identifier : QStringLiteral("unknown");
    info.build = bundle.hasInfo && bundle.build ? *bundle.build : QStringLiteral("0");
    // An explicit channel wins over the version text. The guess reads appVersion, so that has to
    // be filled in first: "2.1.0-Beta3" gives "beta", and the fallback "0.0.0" gives "stable".
    if (channel)
        info.channel = rawValue(*channel);
    else
        info.channel = info.appVersion.contains(QLatin1String("beta"), Qt::CaseInsensitive) ? QStringLiteral("beta") : QStringLiteral("stable");
    info.os = ORVSystem::osVersion();
    info.osBuild = ORVSystem::osBuild();
    info.arch = ORVSystem::architecture();
    info.model = ORVSystem::model();
    info.locale = QLocale().name();
    info.process = process;
    return info;
}

QString ORVClientInfo::clientString() const
{
    // For example "com.orvoworks.stridelog/2.1.0 (214)".
    return bundleId + QLatin1Char('/') + appVersion + QStringLiteral(" (") + build + QLatin1Char(')');
}

nlohmann::json ORVClientInfo::toJSON(ORVKeyStyle style) const
{
    coding::ObjectWriter w(style);
    w.set("bundleId", coding::text(bundleId))
        .set("appVersion", coding::text(appVersion))
        .set("build", coding::text(build))
        .set("channel", coding::text(channel))
        .set("os", coding::text(os))
        .set("osBuild", coding::text(osBuild))
        .set("arch", coding::text(arch))
        .set("model", coding::text(model))
        .set("locale", coding::text(locale))
        .set("process", coding::text(process));
    return w.take();
}

ORVClientInfo ORVClientInfo::fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path)
{
    // The names read here have to match those in toJSON(), and the style has to be the one the
    // value was written with.
    coding::ObjectReader r(value, style, path);
    ORVClientInfo info;
    info.bundleId = r.string("bundleId");
    info.appVersion = r.string("appVersion");
    info.build = r.string("build");
    info.channel = r.string("channel");
    info.os = r.string("os");
    info.osBuild = r.string("osBuild");
    info.arch = r.string("arch");
    info.model = r.string("model");
    info.locale = r.string("locale");
    info.process = r.string("process");
    return info;
}

bool isRunningTests()
{
    for (const char* name : { "XCTestConfigurationFilePath", "XCTestBundlePath", "XCTestSessionIdentifier", "ORVCOREKIT_TEST_HARNESS" }) {
        // Only presence counts, so a variable set to an empty value also marks a test run.
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return false;
}

} // namespace orv
