/*
 * Turns a container path into a folder path ending in a separator, and a bundle identifier into a
 * file-name suffix.
 */
#include "AppGroup/Locations/StridelogLocation.h"

namespace stridelog::StridelogLocation {

QString storeDirectory(QStringView container)
{
    // Exactly one separator at the end, whether or not the container
    // already ends in some.
    QString base = container.toString();
    // The size check keeps a root path: "//" shrinks to "/" and gains nothing below. An empty
    // container stays empty, so it never turns into "/".
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString fileSuffix(QStringView bundleIdentifier)
{
    static constexpr QLatin1StringView kWidgets(".widgets");
    QStringView identifier = bundleIdentifier;
    if (identifier.endsWith(kWidgets))
        identifier.chop(kWidgets.size());
    if (identifier.endsWith(QLatin1StringView(debugSuffix)))
        return QString::fromLatin1(debugSuffix);
    return QString();
}

QString widgetSnapshotFileName(QStringView suffix)
{
    return QStringLiteral("widget-snapshot") + suffix + QStringLiteral(".json");
}

} // namespace stridelog::StridelogLocation
