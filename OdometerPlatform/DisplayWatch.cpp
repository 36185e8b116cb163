#include "OdometerPlatform/DisplayWatch.h"

#include "Platform/Log.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace stridelog {

struct DisplayWatch::Connection {
    xcb_connection_t* xcb = nullptr;
    ~Connection()
    {
        // Closing a broken connection only frees the client side.
        if (xcb)
            xcb_disconnect(xcb);
    }
};

std::unique_ptr<DisplayWatch> DisplayWatch::start(const QString& displayName, std::function<void()> onLost)
{
    const QByteArray name = displayName.toLocal8Bit();
    auto connection = std::make_unique<Connection>();
    connection->xcb = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    // xcb_connect always gives a connection object, in an error state when
    // the server cannot be reached.
    if (xcb_connection_has_error(connection->xcb) != 0)
        return nullptr;
    int wake[2] = { -1, -1 };
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    std::unique_ptr<DisplayWatch> watch(new DisplayWatch(std::move(connection), wake[0], wake[1], std::move(onLost)));
    watch->m_thread = std::thread([raw = watch.get()]() { raw->run(); });
    return watch;
}

DisplayWatch::DisplayWatch(std::unique_ptr<Connection> connection, int wakeRead, int wakeWrite,
    std::function<void()> onLost)
    : m_connection(std::move(connection))
    , m_wakeRead(wakeRead)
    , m_wakeWrite(wakeWrite)
    , m_onLost(std::move(onLost))
{
}

DisplayWatch::~DisplayWatch()
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &byte, 1);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

void DisplayWatch::run()
{
    xcb_connection_t* xcb = m_connection->xcb;
    pollfd watched[2] = { { xcb_get_file_descriptor(xcb), POLLIN, 0 }, { m_wakeRead, POLLIN, 0 } };
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return; // asked to end
        if (watched[0].revents == 0)
            continue;
        // No events are selected, but the server sends some to every client
        // (a changed keyboard mapping); reading them is also how XCB finds
        // the end of the stream.
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb))
            std::free(event);
        if (xcb_connection_has_error(xcb) != 0)
            break;
    }
    m_lost.store(true, std::memory_order_release);
    // Whoever watches says what follows from it (the application: "the
    // display went away: storing the counts and ending").
    qCDebug(log::platform, "x11: the display server went away");
    if (m_onLost)
        m_onLost();
}

} // namespace stridelog
