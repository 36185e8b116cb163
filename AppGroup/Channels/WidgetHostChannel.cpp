#include "AppGroup/Channels/WidgetHostChannel.h"

#include "AppGroup/Channels/ActivationChannel.h"

namespace stridelog::WidgetHostChannel {

std::optional<QString> socketPath(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    return ActivationChannel::socketPath(bundleIdentifier + QStringLiteral(".widgets"));
}

bool requestReload(const QString& socketPath)
{
    return ActivationChannel::send(socketPath, QString::fromLatin1(reloadMessage), 500);
}

bool requestPeek(const QString& socketPath)
{
    return ActivationChannel::send(socketPath, QString::fromLatin1(peekMessage), 500);
}

} // namespace stridelog::WidgetHostChannel
