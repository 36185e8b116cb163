#include "ActivityModel/App/DeepLink.h"

#include <QUrlQuery>

namespace stridelog {

QUrl DeepLink::url() const
{
    QUrl url;
    url.setScheme(scheme());
    url.setHost(QStringLiteral("open"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("tab"), rawValue(tab_));
    url.setQuery(query);
    return url;
}

std::optional<DeepLink> DeepLink::parse(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    if (url.scheme().compare(scheme(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Any user info is refused, an empty one ("stridelog://@open") too: the
    // parsed user name and password are empty for it, so look for the "@"
    // that only user info puts into the authority.
    if (url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')) || url.port() != -1 || url.hasFragment())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != QLatin1StringView("/"))
        return std::nullopt;
    if (url.host().compare(QLatin1StringView("open"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!url.hasQuery())
        return open(Tab::today);

    // Split the query as written: "a=1&" has two items, "tab" has a name and
    // no value. Percent escapes are decoded after splitting.
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty() || query.contains(QLatin1Char('&')))
        return std::nullopt;
    const qsizetype equals = query.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QString name = QUrl::fromPercentEncoding(query.left(equals).toUtf8());
    const QString value = QUrl::fromPercentEncoding(query.mid(equals + 1).toUtf8());
    if (name != QLatin1StringView("tab"))
        return std::nullopt;
    const auto tab = fromRawValue<Tab>(value);
    if (!tab)
        return std::nullopt;
    return open(*tab);
}

std::optional<DeepLink> DeepLink::parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return parse(url);
}

} // namespace stridelog
