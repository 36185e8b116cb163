/*
 * Checks service addresses and picks the leaderboard's from the environment, the hidden setting or
 * the kit, in that order.
 */
#include "Stridelog/Launch/ServiceAddress.h"

#include <QHostAddress>

namespace stridelog {

bool isAcceptableServiceURL(const QUrl& url, bool allowLoopbackHttp)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http") || !allowLoopbackHttp)
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

namespace LeaderboardAddress {

bool isAcceptable(const QUrl& url, bool allowLoopbackHttp)
{
    return isAcceptableServiceURL(url, allowLoopbackHttp);
}

std::optional<QUrl> resolve(const QProcessEnvironment& environment, const std::optional<QString>& hiddenSetting,
    const std::optional<QUrl>& kitAddress)
{
    const bool loopback = environment.value(QLatin1String(loopbackSwitch)) == QLatin1String("1");
    QString text = environment.value(QLatin1String(environmentVariable)).trimmed();
    // A value of spaces alone was trimmed to empty, so it counts as unset here.
    if (text.isEmpty() && hiddenSetting)
        text = hiddenSetting->trimmed();
    if (text.isEmpty()) {
        if (!kitAddress || !isAcceptable(*kitAddress, loopback))
            return std::nullopt;
        return kitAddress;
    }
    // Strict parsing makes malformed text invalid instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    if (!isAcceptable(url, loopback))
        return std::nullopt;
    return url;
}

} // namespace LeaderboardAddress

} // namespace stridelog
