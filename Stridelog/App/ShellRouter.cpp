/*
 * Logs a route, then dispatches it by kind: an address goes to openExternalURL, a quit to the
 * stored callback, and other kinds just get a second log line.
 */
#include "Stridelog/App/ShellRouter.h"

namespace stridelog {

const QLoggingCategory& appLog()
{
    static const QLoggingCategory category("com.orvoworks.stridelog.app");
    return category;
}

ShellRouter::ShellRouter(std::function<void()> quit)
    : m_quit(std::move(quit))
{
}

void ShellRouter::route(const Route& route)
{
    qCInfo(appLog()).noquote() << "route" << route.description();
    switch (route.kind()) {
    case Route::Kind::openURL:
        if (const std::optional<QUrl> url = route.url())
            openExternalURL(*url);
        return;
    case Route::Kind::quit:
        // Calling an empty std::function would throw, so without a callback a quit route ends
        // here.
        if (m_quit)
            m_quit();
        return;
    default:
        // Windows, sheets and panels come with their own modules.
        qCInfo(appLog()).noquote() << "no window for" << route.description();
        return;
    }
}

} // namespace stridelog
