#pragma once
// A click on a widget opens the program's tab. While the program runs the
// link goes straight to it over its activation socket, so a build run from
// its folder (with no link handler registered with the desktop) opens it
// too; only when no program listens is the desktop's handler for the link
// (xdg-open and the "x-scheme-handler/stridelog" entry) asked, to start it.
//
// Main thread; the hand-over waits at most about a second for the program.
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace stridelog {

class AppLinkOpener {
public:
    enum class Way { handedOver, desktop, failed };

    // `programSocket`: the program's activation socket, when there is a
    // runtime folder. `desktopOpen`: the desktop's link handler.
    AppLinkOpener(std::optional<QString> programSocket, std::function<bool(const QUrl&)> desktopOpen);

    Way open(const QUrl& url) const;

private:
    std::optional<QString> m_programSocket;
    std::function<bool(const QUrl&)> m_desktopOpen;
};

} // namespace stridelog
