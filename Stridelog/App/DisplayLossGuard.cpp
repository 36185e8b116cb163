#include "Stridelog/App/DisplayLossGuard.h"

#include "Stridelog/App/AppLog.h"

#include "ORVCoreKit/Crash/ORVCrashGuard.h"
#include "OdometerPlatform/DisplayWatch.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace stridelog {

namespace {

std::atomic<DisplayLossGuard*> g_displayLossGuard { nullptr };
std::atomic<QtMessageHandler> g_nextMessageHandler { nullptr };

// How Qt's X platform words the loss it is about to end the process for,
// both from its event dispatch and from its Xlib I/O error handler.
constexpr QLatin1StringView kPlatformLossWarning("The X11 connection broke");

// Longer than the whole ending takes at most (the quit flush, the widget
// snapshot and the store's close, each bounded).
constexpr auto kLongestEnding = std::chrono::seconds(15);

} // namespace

DisplayLossGuard::DisplayLossGuard(std::function<int()> ending, QObject* parent)
    : QObject(parent)
    , m_ending(std::move(ending))
    , m_mainThread(std::this_thread::get_id())
{
    g_displayLossGuard.store(this, std::memory_order_release);
    g_nextMessageHandler.store(qInstallMessageHandler(&DisplayLossGuard::messageHandler), std::memory_order_release);
    std::atexit(&DisplayLossGuard::exitHandler);
}

DisplayLossGuard::~DisplayLossGuard()
{
    // The watch's thread ends first, so its report never reaches a guard
    // that is gone.
    m_watch.reset();
    g_displayLossGuard.store(nullptr, std::memory_order_release);
    qInstallMessageHandler(g_nextMessageHandler.exchange(nullptr, std::memory_order_acq_rel));
}

bool DisplayLossGuard::watch(const QString& displayName)
{
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        m_application = x11->connection();
    // The watch ends before this guard does, so `this` outlives its reports.
    m_watch = DisplayWatch::start(displayName, [this]() {
        // On the watch's thread. From now on an exit() from anywhere comes
        // here before any other exit handler runs.
        std::atexit(&DisplayLossGuard::exitHandler);
        QMetaObject::invokeMethod(this, [this]() { end(); }, Qt::QueuedConnection);
    });
    return m_watch != nullptr;
}

bool DisplayLossGuard::isLost() const
{
    return (m_watch && m_watch->isLost()) || (m_application && xcb_connection_has_error(m_application) != 0);
}

void DisplayLossGuard::endIfLost()
{
    if (isLost())
        end();
}

void DisplayLossGuard::end()
{
    if (m_endStarted.exchange(true)) {
        // Something inside the ending ended the process: end it now.
        std::fflush(nullptr);
        ::_exit(m_exitCode);
    }
    say(QtWarningMsg, "the display went away: storing the counts and ending");
    m_exitCode = m_ending ? m_ending() : 0;
    // The crash guard's mark of a process that ended on purpose, which
    // exit() would have run.
    orv::ORVCrashGuard::exitHook();
    say(QtInfoMsg, "ended without the display");
    std::fflush(nullptr);
    ::_exit(m_exitCode);
}

void DisplayLossGuard::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    DisplayLossGuard* guard = type == QtWarningMsg && message.startsWith(kPlatformLossWarning)
        ? g_displayLossGuard.load(std::memory_order_acquire)
        : nullptr;
    // The platform's own words for the loss ("Did the X11 server die?") are
    // left out: the ending that follows says it in ours.
    if (const QtMessageHandler next = g_nextMessageHandler.load(std::memory_order_acquire); next && !guard)
        next(type, context, message);
    if (guard)
        guard->platformEnds();
}

void DisplayLossGuard::platformEnds()
{
    // Qt calls exit(1) as soon as this returns: it must not return.
    if (std::this_thread::get_id() != m_mainThread)
        endFromAnotherThread();
    // The ending itself reached the display (end() started): it ends now,
    // as the exit would.
    m_insideHandler = true;
    end();
}

void DisplayLossGuard::say(QtMsgType type, const char* text) const
{
    const QLoggingCategory& category = appLog();
    if (!m_insideHandler) {
        if (type == QtWarningMsg)
            qCWarning(category, "%s", text);
        else
            qCInfo(category, "%s", text);
        return;
    }
    // As Qt's own format writes a line outside its handler.
    if (category.isEnabled(type))
        std::fprintf(stderr, "%s: %s\n", category.categoryName(), text);
}

void DisplayLossGuard::exitHandler()
{
    if (DisplayLossGuard* guard = g_displayLossGuard.load(std::memory_order_acquire))
        guard->exitRequested();
}

void DisplayLossGuard::exitRequested()
{
    if (!isLost())
        return; // an ordinary end
    if (std::this_thread::get_id() != m_mainThread && m_endStarted.load())
        endFromAnotherThread(); // the main thread is storing the counts
    // Something ended the process on the loss without the words the message
    // handler knows. The ending can no longer run safely: exit() has begun
    // destroying what it uses. End before anything more is destroyed under
    // the running threads.
    std::fprintf(stderr, "stridelog: the display went away and the process was ended without storing the last counts\n");
    std::fflush(nullptr);
    ::_exit(1);
}

void DisplayLossGuard::endFromAnotherThread()
{
    QMetaObject::invokeMethod(this, [this]() { end(); }, Qt::QueuedConnection);
    std::this_thread::sleep_for(kLongestEnding);
    ::_exit(1);
}

} // namespace stridelog
