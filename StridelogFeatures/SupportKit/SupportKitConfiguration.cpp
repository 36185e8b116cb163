/*
 * Builds the shipped support kit configuration and works out, from plain arguments, what the
 * interface shows and what may be sent. The shipped configuration is also the source of the
 * shipped consent, so a changed default there reaches both. The feedback state is resolved first,
 * and the visibility rules then read that state alone. Two function-local statics are the only
 * objects kept between calls; the rest is computed afresh from the arguments, the object or a
 * build constant.
 */
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

#include "StridelogFeatures/BuildIngestKey.h"

#include <cmath>

namespace stridelog {

const StridelogCoreConfiguration& StridelogCoreConfiguration::shipped()
{
    // The lambda runs on the first call only, and C++ guards that initialisation between threads.
    // Later callers get a reference to the same constant object.
    static const StridelogCoreConfiguration configuration = [] {
        StridelogCoreConfiguration c;
        c.app = QStringLiteral("stridelog");
        c.environment = Environment::automatic;
        c.processDisplayNames = QStringList { QStringLiteral("Stridelog") };
        c.storage = Storage::applicationSupport;
        c.privacyPolicyURL = QUrl(QStringLiteral("https://stridelog.orvoworks.com/privacy"), QUrl::StrictMode);
        // A URL can be valid and still have no host, so both are tested. The file URL put in its
        // place has an empty host, which matters to code that derives other addresses from this
        // one.
        if (!c.privacyPolicyURL.isValid() || c.privacyPolicyURL.host().isEmpty())
            c.privacyPolicyURL = QUrl::fromLocalFile(QStringLiteral("/"));
        c.crashPresentation = CrashPresentation::inApp;
        c.crashReports = CrashReportConsent::ask;
        c.errors = true;
        c.usage = true;
        c.remoteConfigEnabled = false;
        c.messagesEnabled = true;
        c.telemetryEnabled = true;
        c.telemetrySchemaResource = QStringLiteral("orv-schema");
        c.feedbackCategories = { FeedbackCategory::feedback, FeedbackCategory::problem, FeedbackCategory::idea };
        c.feedbackIncludesDiagnosticsByDefault = false;
        c.feedbackAllowsAttachments = true;
        c.feedbackConversations = true;
        c.loggingMinimumLevel = LogLevel::info;
        return c;
    }();
    return configuration;
}

QSet<QString> StridelogCoreConfiguration::reachableKitEvents() const
{
    // A set, because "orv_feedback_sent" can come from both branches: with categories and messages
    // on, the result holds six names, not seven.
    QSet<QString> events;
    if (!feedbackCategories.isEmpty())
        events.insert(QStringLiteral("orv_feedback_sent"));
    if (messagesEnabled) {
        for (const char* name : { "orv_feedback_sent", "orv_message_shown", "orv_message_action", "orv_survey_shown",
                 "orv_survey_answered", "orv_update_prompt" })
            events.insert(QString::fromLatin1(name));
    }
    return events;
}

DiagnosticsConsent DiagnosticsConsent::defaults(const StridelogCoreConfiguration& configuration)
{
    // The values are matched by position. Errors and usage are both bool, so swapping them would
    // still compile.
    return DiagnosticsConsent { configuration.crashReports, configuration.errors, configuration.usage };
}

const DiagnosticsConsent& DiagnosticsConsent::shippedDefaults()
{
    static const DiagnosticsConsent consent = defaults(StridelogCoreConfiguration::shipped());
    return consent;
}

bool DiagnosticsConsent::sendsWithoutAsking() const
{
    // Both "ask" and "never" count as not sending. The shipped defaults give true, because errors
    // and usage are on.
    return crashReports == CrashReportConsent::always || errors || usage;
}

namespace DiagnosticsAvailability {

bool isConfigured(const QString& ingestKey)
{
    if (!ingestKey.startsWith(publishableKeyPrefix))
        return false;
    // The bare prefix passes the test above, so at least one character must follow it.
    if (ingestKey.size() <= publishableKeyPrefix.size())
        return false;
    if (ingestKey == testIngestKeyPlaceholder || ingestKey == liveIngestKeyPlaceholder)
        return false;
    // Catches further placeholders with the same ending. The whole check looks at the key's form
    // only and does not ask the service whether it accepts the key.
    return !ingestKey.endsWith(QLatin1StringView("_NOT_SET"));
}

QString buildIngestKey()
{
    return QString::fromLatin1(build::ingestKey);
}

Controls controls(bool isAvailable)
{
    return Controls { isAvailable, isAvailable, isAvailable, isAvailable };
}

} // namespace DiagnosticsAvailability

namespace FeedbackAvailabilityRules {

FeedbackAvailability resolve(bool isConfigured, bool isRunning, bool isPreview)
{
    // The order decides: a preview wins even without a key, and a missing key hides the running
    // state, so (false, true, false) gives unconfigured.
    if (isPreview)
        return FeedbackAvailability::preview;
    if (!isConfigured)
        return FeedbackAvailability::unconfigured;
    return isRunning ? FeedbackAvailability::ready : FeedbackAvailability::notRunning;
}

bool showsConversations(FeedbackAvailability availability)
{
    return availability == FeedbackAvailability::ready || availability == FeedbackAvailability::preview;
}

bool showsPrivacyToolbarItem(FeedbackAvailability availability)
{
    return showsConversations(availability);
}

bool offersPrivacyOptions(FeedbackAvailability availability)
{
    // Narrower than the conversation rule: a preview shows conversations but offers no privacy
    // options.
    return availability == FeedbackAvailability::ready;
}

} // namespace FeedbackAvailabilityRules

namespace FeedbackBadge {

int64_t count(const QList<Thread>& threads)
{
    int64_t total = 0;
    for (const Thread& thread : threads) {
        // Unread counts of 3, -2 and 5 on a gone thread add up to 3.
        if (!thread.gone && thread.unread > 0)
            total += thread.unread;
    }
    return total;
}

std::optional<QString> label(int64_t count)
{
    if (count < 1)
        return std::nullopt;
    // 99 is still shown as "99"; 100 is the first count shown as "99+".
    if (count > maximumShown)
        return QString::number(maximumShown) + QLatin1Char('+');
    return QString::number(count);
}

} // namespace FeedbackBadge

int64_t FeedbackSyncPolicy::syncs(bool hasConversations, const QList<double>& pageVisits) const
{
    // Without conversations the launch checks do not count either.
    if (!hasConversations)
        return 0;
    int64_t total = 0;
    for (const double visit : pageVisits) {
        total += 1;
        // The finite test keeps infinity and NaN out of the integer cast, where they would be
        // undefined. With an interval of 60, one launch check and visits of 30 and 150 seconds,
        // the sum is 1 + (1 + 2) + 1 = 5.
        if (pageOpenInterval > 0 && visit > 0 && std::isfinite(visit / pageOpenInterval))
            total += static_cast<int64_t>(std::floor(visit / pageOpenInterval));
    }
    return total + std::max<int64_t>(checksAtLaunch, 0);
}

} // namespace stridelog
