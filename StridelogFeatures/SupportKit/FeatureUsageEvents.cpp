/*
 * Builds the usage payloads and the fixed list of the maker's applications. The event functions
 * share one helper that turns a rejected payload into nothing, so callers test for an absent value
 * instead of catching an error. A share card is reported by its usage value, not its identity, so
 * no month or badge id goes into the event. The application list and the studio address are built
 * on first use and shared from then on.
 */
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"

namespace stridelog {

namespace {

std::optional<UsagePayload> make(UsageEvent event, const std::map<QString, QString>& props = {})
{
    // Only UsageEventError becomes an absent value; another kind of exception would pass through
    // to the caller.
    try {
        return UsageEventBuilder::make(event, props);
    } catch (const UsageEventError&) {
        return std::nullopt;
    }
}

QUrl webAddress(const char* text)
{
    const QUrl url(QString::fromLatin1(text), QUrl::StrictMode);
    // Strict parsing still accepts a relative address, so scheme and host are checked too. A text
    // that fails gives the URL of the local root folder, so the caller gets a valid URL either
    // way.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return QUrl::fromLocalFile(QStringLiteral("/"));
    return url;
}

OrvoWorksApp app(const char* name, const char* line, const char* url)
{
    const QString appName = QString::fromUtf8(name);
    // "Lumen Clock" becomes "OrvoWorksApp-lumenclock". As this is also the identity, renaming an
    // application changes it, and two names must differ in more than case and spaces.
    QString iconName = appName.toLower();
    iconName.remove(u' ');
    return OrvoWorksApp { appName, QString::fromUtf8(line), webAddress(url), QLatin1String("OrvoWorksApp-") + iconName };
}

} // namespace

namespace UsageEvents {

const QStringList& challengeResultValues()
{
    static const QStringList values { QStringLiteral("none"), QStringLiteral("base"), QStringLiteral("stretch") };
    return values;
}

std::optional<UsagePayload> onboardingCompleted()
{
    return make(UsageEvent::onboardingCompleted);
}

std::optional<UsagePayload> shareCardSaved(const ShareCardType& type, ShareCardFormat format)
{
    return make(UsageEvent::shareCardSaved,
        { { QStringLiteral("type"), type.rawValue() }, { QStringLiteral("format"), rawValue(format) } });
}

std::optional<UsagePayload> keyboardToggled(bool on)
{
    return make(on ? UsageEvent::keyboardEnabled : UsageEvent::keyboardDisabled);
}

std::optional<UsagePayload> widgetAdded(WidgetFamilyKind family)
{
    return make(UsageEvent::widgetAdded, { { QStringLiteral("size"), rawValue(family) } });
}

std::optional<UsagePayload> csvExported()
{
    return make(UsageEvent::csvExported);
}

std::optional<UsagePayload> calibrationChanged()
{
    return make(UsageEvent::calibrationChanged);
}

std::optional<UsagePayload> challengeMonthClosed(ChallengeLevel result)
{
    // The level's number is the index into the result values, so their order must follow the enum:
    // 1 gives "base". A number outside 0 to 2 gives nothing instead of reading outside the list.
    const int index = static_cast<int>(result);
    if (index < 0 || index >= challengeResultValues().size())
        return std::nullopt;
    return make(UsageEvent::challengeMonthClosed, { { QStringLiteral("result"), challengeResultValues()[index] } });
}

std::optional<UsagePayload> leaderboardJoined()
{
    return make(UsageEvent::leaderboardJoined);
}

std::optional<UsagePayload> leaderboardLeft()
{
    return make(UsageEvent::leaderboardLeft);
}

} // namespace UsageEvents

namespace OrvoWorksApps {

const QList<OrvoWorksApp>& others()
{
    static const QList<OrvoWorksApp> apps {
        app("Tallybook", "A calm ledger for the hours you work.", "https://orvoworks.com/tallybook"),
        app("Quietmark", "Bookmarks that sort themselves while you read.", "https://orvoworks.com/quietmark"),
        app("Driftnote", "Notes that drift to the top when you need them.", "https://orvoworks.com/driftnote"),
        app("Lumen Clock", "A desk clock that follows the daylight.", "https://orvoworks.com/lumenclock"),
        app("Pomokit", "Focus timers with gentle breaks.", "https://orvoworks.com/pomokit"),
        app("Shelfwise", "Your books, shelved and searchable.", "https://orvoworks.com/shelfwise"),
        app("Tidewatch", "Tides and daylight for the places you love.", "https://orvoworks.com/tidewatch"),
    };
    return apps;
}

const QUrl& studioURL()
{
    static const QUrl url = webAddress("https://orvoworks.com");
    return url;
}

} // namespace OrvoWorksApps

} // namespace stridelog
