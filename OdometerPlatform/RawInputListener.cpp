#include "OdometerPlatform/RawInputListener.h"

#include "OdometerPlatform/X11Connection.h"
#include "Platform/Log.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/XInput2.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

static_assert(stridelog::RawInputMapping::rawKeyPress == XI_RawKeyPress);
static_assert(stridelog::RawInputMapping::rawButtonPress == XI_RawButtonPress);
static_assert(stridelog::RawInputMapping::rawMotion == XI_RawMotion);
static_assert(stridelog::RawInputMapping::pointerEmulatedFlag == XIPointerEmulated);

namespace stridelog {

namespace RawInputMapping {

int logicalButton(int physicalButton, const std::vector<unsigned char>& map)
{
    if (physicalButton >= 1 && static_cast<size_t>(physicalButton) <= map.size())
        return map[static_cast<size_t>(physicalButton - 1)];
    return physicalButton;
}

RawInput classify(int eventType, int buttonDetail, int flags, const std::vector<unsigned char>& buttonMap)
{
    switch (eventType) {
    case rawButtonPress: {
        const int button = logicalButton(buttonDetail, buttonMap);
        if (button <= 0)
            return {};
        return { RawInput::Kind::buttonPress, button, (flags & pointerEmulatedFlag) != 0 };
    }
    case rawKeyPress:
        return { RawInput::Kind::keyPress, 0, false };
    default:
        return {};
    }
}

} // namespace RawInputMapping

namespace {

// The raw event's fields read here lie in its first 32 bytes, where XCB
// leaves a generic event as the server sent it.
static_assert(sizeof(xXIRawEvent) == 32);

// Events are taken from XCB's queue from now on; Xlib keeps making
// requests on the connection and reading their replies.
void takeEventQueue(X11Connection& connection)
{
    XSetEventQueueOwner(connection.display(), XCBOwnsEventQueue);
}

xcb_connection_t* xcbOf(const X11Connection& connection)
{
    return XGetXCBConnection(connection.display());
}

} // namespace

RawInputListener::RawInputListener(QString displayName, Selection selection, Handler handler)
    : m_displayName(std::move(displayName))
{
    (selection == Selection::keys ? m_keyHandler : m_buttonHandler) = std::move(handler);
    (selection == Selection::keys ? m_selecting.keys : m_selecting.buttons) = true;
    (selection == Selection::keys ? m_handled.keys : m_handled.buttons) = true;
}

RawInputListener::RawInputListener(QString displayName, Reading reading)
    : m_displayName(std::move(displayName))
    , m_reading(reading)
{
}

RawInputListener::~RawInputListener()
{
    stop();
}

void RawInputListener::setThreadName(std::string name)
{
    std::lock_guard guard(m_lock);
    m_threadName = kernelThreadName(name);
}

std::string RawInputListener::kernelThreadName(std::string_view name)
{
    constexpr size_t kept = 15; // TASK_COMM_LEN less its terminating zero
    return std::string(name.size() > kept ? name.substr(name.size() - kept) : name);
}

RawInputListener::StartResult RawInputListener::start(Duration timeout)
{
    if (m_reading == Reading::pumped)
        return startPumped();
    stop();
    std::shared_ptr<X11Connection> connection = X11Connection::open(m_displayName);
    if (!connection || connection->availability() != X11Availability::available)
        return StartResult::unavailable;
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return StartResult::unavailable;

    std::unique_lock guard(m_lock);
    m_isReady = false;
    m_stopping = false;
    m_selectionChanged = false;
    m_wakeFd = wakeFd;
    m_lost.store(false, std::memory_order_release);
    m_thread = std::thread([this, connection, wakeFd]() mutable { run(std::move(connection), wakeFd); });
    const auto limit = std::chrono::nanoseconds(timeout.waitNanoseconds());
    if (!m_ready.wait_for(guard, limit, [this] { return m_isReady; })) {
        // The thread is told to end and joined by the next stop.
        m_stopping = true;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        return StartResult::threadDidNotStart;
    }
    return StartResult::started;
}

RawInputListener::StartResult RawInputListener::startPumped()
{
    stop();
    std::shared_ptr<X11Connection> connection = X11Connection::open(m_displayName);
    if (!connection || connection->availability() != X11Availability::available)
        return StartResult::unavailable;
    {
        std::lock_guard guard(m_lock);
        m_stopping = false;
        m_selectionChanged = true; // a new connection selects nothing yet
        m_lost.store(false, std::memory_order_release);
        m_pumpingThread = std::this_thread::get_id();
    }
    takeEventQueue(*connection);
    refreshButtonMap(*connection);
    applyPendingSelection(*connection);
    if (connection->isLost())
        return StartResult::unavailable;
    m_connection = std::move(connection);
    ++m_connectionSerial;
    m_readSincePump = false;
    m_isPumping.store(true, std::memory_order_release);
    return StartResult::started;
}

bool RawInputListener::pump()
{
    if (m_reading != Reading::pumped || !m_connection)
        return false;
    applyPendingSelection(*m_connection);
    // A pointer answer read since the last pump brought whatever the socket
    // held then; what came after waits for the next tick.
    dispatchQueued(*m_connection, !std::exchange(m_readSincePump, false));
    return !endIfLost();
}

bool RawInputListener::endIfLost()
{
    if (!m_connection)
        return true;
    if (!m_connection->noticeLoss())
        return false;
    m_isPumping.store(false, std::memory_order_release);
    m_connection.reset();
    reportLost();
    return true;
}

std::optional<RawInputListener::PointerQuestion> RawInputListener::askPointer()
{
    if (m_reading != Reading::pumped || !m_connection || m_connection->isLost())
        return std::nullopt;
    xcb_connection_t* xcb = xcbOf(*m_connection);
    const unsigned int sequence
        = xcb_query_pointer(xcb, static_cast<xcb_window_t>(DefaultRootWindow(m_connection->display()))).sequence;
    xcb_flush(xcb);
    return PointerQuestion { m_connectionSerial, sequence };
}

std::optional<QPointF> RawInputListener::pointerAnswer(PointerQuestion question, bool askedAhead)
{
    if (!m_connection || question.connection != m_connectionSerial || m_connection->isLost())
        return std::nullopt;
    xcb_connection_t* xcb = xcbOf(*m_connection);
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    // One read without waiting: the answer to a question asked a tick ago is
    // there, with the presses that came before it.
    if (!askedAhead || xcb_poll_for_reply(xcb, question.sequence, &answer, &error) == 0)
        answer = xcb_query_pointer_reply(xcb, xcb_query_pointer_cookie_t { question.sequence }, &error);
    m_readSincePump = true;
    std::free(error);
    auto* reply = static_cast<xcb_query_pointer_reply_t*>(answer);
    if (!reply) {
        endIfLost();
        return std::nullopt;
    }
    const bool sameScreen = reply->same_screen != 0;
    const QPointF location(reply->root_x, reply->root_y);
    std::free(reply);
    if (!sameScreen)
        return std::nullopt;
    return location;
}

bool RawInputListener::takeMotion()
{
    if (m_reading != Reading::pumped || !m_connection)
        return true;
    applyPendingSelection(*m_connection);
    dispatchQueued(*m_connection, true);
    m_readSincePump = true;
    if (endIfLost())
        return true;
    return std::exchange(m_motionSeen, false);
}

void RawInputListener::dropPointerQuestion(PointerQuestion question)
{
    if (m_connection && question.connection == m_connectionSerial && !m_connection->isLost())
        xcb_discard_reply(xcbOf(*m_connection), question.sequence);
}

void RawInputListener::applyPendingSelection(X11Connection& connection)
{
    Selecting selecting;
    uint64_t requests = 0;
    {
        std::lock_guard guard(m_lock);
        if (!m_selectionChanged)
            return;
        selecting = m_selecting;
        requests = m_selectionRequests;
        m_selectionChanged = false;
    }
    applySelection(connection, selecting);
    // Applied once the server has handled it.
    XSync(connection.display(), False);
    m_selectionApplied.store(requests, std::memory_order_release);
}

void RawInputListener::reportLost()
{
    m_lost.store(true, std::memory_order_release);
    std::function<void()> onLost;
    {
        std::lock_guard guard(m_lock);
        onLost = m_onLost;
    }
    if (onLost)
        onLost();
}

void RawInputListener::stop()
{
    if (m_reading == Reading::pumped) {
        m_isPumping.store(false, std::memory_order_release);
        m_connection.reset();
        return;
    }
    std::thread thread;
    int wakeFd = -1;
    {
        std::lock_guard guard(m_lock);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        wakeFd = m_wakeFd;
        thread = std::move(m_thread);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
    }
    thread.join();
    std::lock_guard guard(m_lock);
    ::close(wakeFd);
    if (m_wakeFd == wakeFd)
        m_wakeFd = -1;
}

RawInputListener::StartResult RawInputListener::ensureStarted(Duration timeout)
{
    std::lock_guard starting(m_startLock);
    if (isRunning())
        return StartResult::started;
    return start(timeout);
}

void RawInputListener::setHandler(Selection kind, Handler handler)
{
    const bool handled = static_cast<bool>(handler);
    Handler old;
    {
        std::lock_guard guard(m_handlerLock);
        old = std::exchange(kind == Selection::keys ? m_keyHandler : m_buttonHandler, std::move(handler));
    }
    std::lock_guard guard(m_lock);
    (kind == Selection::keys ? m_handled.keys : m_handled.buttons) = handled;
}

void RawInputListener::dispatch(const RawInput& input)
{
    std::lock_guard guard(m_handlerLock);
    const Handler& handler = input.kind == RawInput::Kind::keyPress ? m_keyHandler : m_buttonHandler;
    if (handler)
        handler(input);
}

void RawInputListener::setSelecting(bool selecting)
{
    Selecting handled;
    {
        std::lock_guard guard(m_lock);
        handled = m_handled;
    }
    if (handled.buttons)
        setSelecting(Selection::buttons, selecting);
    if (handled.keys)
        setSelecting(Selection::keys, selecting);
}

void RawInputListener::setSelecting(Selection kind, bool selecting)
{
    std::unique_lock guard(m_lock);
    Selecting next = m_selecting;
    switch (kind) {
    case Selection::buttons:
        next.buttons = selecting;
        break;
    case Selection::keys:
        next.keys = selecting;
        break;
    case Selection::motion:
        next.motion = selecting;
        break;
    }
    if (next == m_selecting)
        return;
    m_selecting = next;
    m_selectionChanged = true;
    ++m_selectionRequests;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_reading == Reading::pumped && m_connection && m_pumpingThread == std::this_thread::get_id()) {
        // The events of the kinds just deselected stop at once, not a tick
        // later; the lock is not held while the server answers.
        guard.unlock();
        applyPendingSelection(*m_connection);
    }
}

int RawInputListener::fileDescriptor() const
{
    if (m_reading != Reading::pumped || !m_connection || m_connection->isLost())
        return -1;
    return m_connection->fileDescriptor();
}

bool RawInputListener::isRunning() const
{
    if (m_reading == Reading::pumped)
        return m_isPumping.load(std::memory_order_acquire) && !m_lost.load(std::memory_order_acquire);
    std::lock_guard guard(m_lock);
    return m_thread.joinable() && !m_stopping && !m_lost.load(std::memory_order_acquire);
}

bool RawInputListener::isSelectionApplied() const
{
    std::lock_guard guard(m_lock);
    return m_selectionApplied.load(std::memory_order_acquire) == m_selectionRequests;
}

void RawInputListener::setLostHandler(std::function<void()> handler)
{
    std::lock_guard guard(m_lock);
    m_onLost = std::move(handler);
}

void RawInputListener::applySelection(X11Connection& connection, Selecting selecting)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (selecting.buttons)
        XISetMask(bits, XI_RawButtonPress);
    if (selecting.keys)
        XISetMask(bits, XI_RawKeyPress);
    if (selecting.motion)
        XISetMask(bits, XI_RawMotion);
    XIEventMask mask { XIAllMasterDevices, static_cast<int>(sizeof bits), bits };
    Display* display = connection.display();
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
}

void RawInputListener::refreshButtonMap(X11Connection& connection)
{
    unsigned char map[256] = {};
    const int count = XGetPointerMapping(connection.display(), map, 256);
    m_buttonMap.assign(map, map + std::max(0, count));
}

std::optional<QPointF> RawInputListener::pointerPosition()
{
    if (!m_connection || m_connection->isLost())
        return std::nullopt;
    Display* display = m_connection->display();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &buttons)
        || m_connection->isLost())
        return std::nullopt;
    return QPointF(rootX, rootY);
}

void RawInputListener::dispatchForTesting(int eventType, int detail, int flags)
{
    const RawInput input = RawInputMapping::classify(
        eventType, eventType == XI_RawButtonPress ? detail : 0, flags, m_buttonMap);
    if (input.kind != RawInput::Kind::ignored)
        dispatch(input);
}

void RawInputListener::run(std::shared_ptr<X11Connection> connection, int wakeFd)
{
    {
        std::lock_guard guard(m_lock);
        if (!m_threadName.empty())
            ::pthread_setname_np(::pthread_self(), m_threadName.c_str());
    }
    m_connection = connection;
    Display* display = connection->display();
    {
        std::lock_guard guard(m_lock);
        m_selectionChanged = true; // a new connection selects nothing yet
    }
    takeEventQueue(*connection);
    refreshButtonMap(*connection);
    applyPendingSelection(*connection);
    {
        std::lock_guard guard(m_lock);
        m_isReady = true;
    }
    m_ready.notify_all();

    pollfd fds[2] = { { ConnectionNumber(display), POLLIN, 0 }, { wakeFd, POLLIN, 0 } };
    bool readSocket = true;
    for (;;) {
        dispatchQueued(*connection, readSocket);
        if (connection->noticeLoss())
            break;

        fds[0].revents = 0;
        fds[1].revents = 0;
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        // A hung-up socket is read too: the read finds the end, and the
        // connection is marked lost at the top of the loop.
        readSocket = (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
        if (fds[1].revents & POLLIN) {
            uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd, &value, sizeof value);
            {
                std::lock_guard guard(m_lock);
                if (m_stopping)
                    break;
            }
            applyPendingSelection(*connection);
        }
    }

    if (connection->isLost())
        reportLost();
    m_connection.reset();
}

void RawInputListener::dispatchQueued(X11Connection& connection, bool readSocket)
{
    xcb_connection_t* xcb = xcbOf(connection);
    const int opcode = connection.inputOpcode();
    // What the socket holds is read once; the events that read brought are
    // then taken from the queue alone, without a read that finds nothing.
    xcb_generic_event_t* event = readSocket ? xcb_poll_for_event(xcb) : xcb_poll_for_queued_event(xcb);
    for (; event; event = xcb_poll_for_queued_event(xcb)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_POINTER)
                refreshButtonMap(connection);
            std::free(event);
            continue;
        }
        if (type != XCB_GE_GENERIC || reinterpret_cast<const xcb_ge_generic_event_t*>(event)->extension != opcode) {
            std::free(event);
            continue;
        }
        xXIRawEvent raw;
        std::memcpy(&raw, event, sizeof raw);
        std::free(event);
        if (raw.evtype == XI_RawMotion) {
            m_motionSeen = true;
            continue;
        }
        // The detail of a key event is its key code: it is not read.
        const int detail = raw.evtype == XI_RawButtonPress ? static_cast<int>(raw.detail) : 0;
        const RawInput input
            = RawInputMapping::classify(raw.evtype, detail, static_cast<int>(raw.flags), m_buttonMap);
        if (input.kind != RawInput::Kind::ignored)
            dispatch(input);
    }
}

} // namespace stridelog
