#include "AppGroup/Session/X11Session.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <xcb/xcb.h>

#include <cstdio>
#include <unistd.h>

namespace stridelog {

X11Session::X11Session(State state, QString display, QString waylandDisplay)
    : m_state(state)
    , m_display(std::move(display))
    , m_waylandDisplay(std::move(waylandDisplay))
{
}

X11Session X11Session::forTesting(State state, QString display, QString waylandDisplay)
{
    return X11Session(state, std::move(display), std::move(waylandDisplay));
}

QString X11Session::sessionOf(const QString& display)
{
    const QString trimmed = display.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return trimmed;
    const qsizetype dot = trimmed.indexOf(QLatin1Char('.'), colon);
    QString host = trimmed.left(colon);
    // The local server by its socket ("unix:1") is the local server.
    if (host == QLatin1String("unix"))
        host.clear();
    return host + trimmed.mid(colon, dot < 0 ? -1 : dot - colon);
}

X11Session X11Session::detect()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return X11Session(wayland.isEmpty() ? State::noDisplay : State::waylandOnly, display, wayland);
    // Qt's X11 platform ends the process when it cannot connect: the server
    // is asked once here instead.
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool answers = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr)
        xcb_disconnect(connection);
    return X11Session(answers ? State::x11 : State::unreachable, display, wayland);
}

void X11Session::useX11Platform()
{
    // The counting, the widgets' placement and the windows' hints are X11's;
    // Qt's Wayland platform (or none at all) would end the program with an
    // abort.
    qputenv("QT_QPA_PLATFORM", "xcb");
}

QString X11Session::explanation(const Refusal& refusal) const
{
    QString why;
    switch (m_state) {
    case State::x11:
        return {};
    case State::waylandOnly:
        why = QStringLiteral("this is a Wayland session (WAYLAND_DISPLAY is %1) with no X11 display. "
                             "No program can see the pointer, clicks or keys of others there: sign in to an X11 "
                             "session and start it again.")
                  .arg(m_waylandDisplay);
        break;
    case State::noDisplay:
        why = QStringLiteral("no X11 display (DISPLAY is not set).");
        break;
    case State::unreachable:
        why = QStringLiteral("no X11 display (DISPLAY is %1, which does not answer).").arg(m_display);
        break;
    }
    return refusal.program + QStringLiteral(": ") + why + QLatin1Char(' ') + refusal.needs;
}

int X11Session::refuse(const Refusal& refusal, int argc, char** argv) const
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(explanation(refusal)));
    std::fflush(stderr);
    // A start from a terminal has been told; a start from the applications
    // menu has no standard error anybody reads.
    if (::isatty(STDERR_FILENO) == 0) {
        QCoreApplication core(argc, argv);
        if (!notify(refusal))
            std::fprintf(stderr, "%s: no desktop notification could be shown either\n", qUtf8Printable(refusal.program));
    }
    return exitCode;
}

bool X11Session::notify(const Refusal& refusal) const
{
    const bool wayland = m_state == State::waylandOnly;
    const QString summary = wayland ? refusal.waylandSummary : refusal.otherSummary;
    const QString body = wayland ? refusal.waylandBody : refusal.otherBody;
    if (summary.isEmpty())
        return true;
    // The session bus needs no display: it answers in a Wayland session too.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.orvoworks.stridelog"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    call << QStringLiteral("Stridelog") << uint(0) << QStringLiteral("com.orvoworks.stridelog") << summary << body
         << QStringList() << hints << int(-1);
    const QDBusMessage answer = bus.call(call, QDBus::Block, 3000);
    return answer.type() == QDBusMessage::ReplyMessage;
}

} // namespace stridelog
