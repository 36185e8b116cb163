#include "AppGroup/Channels/WidgetHostChannel.h"

#include "AppGroup/Channels/ActivationChannel.h"

namespace stridelog::WidgetHostChannel {

std::optional<QString> socketPath(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    return ActivationChannel::socketPath(bundleIdentifier + QStringLiteral(".widgets"));
}

namespace {

// A host that took the line, or one that is there but did not answer in
// time (busy drawing on a loaded machine, its queue full): either way a
// host runs, and a second start that took it for none would show every
// widget twice.
bool aHostListens(ActivationChannel::Delivery delivery)
{
    using Delivery = ActivationChannel::Delivery;
    return delivery == Delivery::taken || delivery == Delivery::unanswered || delivery == Delivery::unreachable;
}

} // namespace

bool requestReload(const QString& socketPath)
{
    return aHostListens(ActivationChannel::deliver(socketPath, QString::fromLatin1(reloadMessage), 500, 500));
}

bool requestPeek(const QString& socketPath)
{
    return aHostListens(ActivationChannel::deliver(socketPath, QString::fromLatin1(peekMessage), 500, 500));
}

} // namespace stridelog::WidgetHostChannel
