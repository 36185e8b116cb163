#include "StridelogWidgets/Host/AppLinkOpener.h"

#include "AppGroup/Channels/ActivationChannel.h"
#include "AppGroup/Session/X11Session.h"
#include "Platform/Log.h"

namespace stridelog {

AppLinkOpener::AppLinkOpener(std::optional<QString> programSocket, std::function<bool(const QUrl&)> desktopOpen)
    : m_programSocket(std::move(programSocket))
    , m_desktopOpen(std::move(desktopOpen))
{
}

AppLinkOpener::Way AppLinkOpener::open(const QUrl& url) const
{
    if (m_programSocket) {
        // The program of this session shows the tab where the user clicked;
        // one counting in another session leaves it to the desktop, whose
        // start of the program tells the user so.
        const auto delivery = ActivationChannel::deliver(*m_programSocket, url.toString(QUrl::FullyEncoded), 300, 1000,
            X11Session::currentSession());
        if (delivery == ActivationChannel::Delivery::taken || delivery == ActivationChannel::Delivery::unanswered)
            return Way::handedOver;
    }
    if (m_desktopOpen && m_desktopOpen(url))
        return Way::desktop;
    qCWarning(log::platform, "widgets: %s could not be opened: Stridelog does not run and the desktop has no handler "
                             "for its links",
        qUtf8Printable(url.toString()));
    return Way::failed;
}

} // namespace stridelog
