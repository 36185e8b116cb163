#pragma once
// The X server going away under the running program without the session
// manager's word first: an X crash, a killed session, a log-out that only
// ends the server. Qt's X platform ends the process with exit(1) then (from
// the main thread's event dispatch, or from the thread whose Xlib call met
// the loss), and the engine's Xlib connection would end it from the input
// thread: no quit flush (the counts since the last periodic write are lost),
// and the process's static objects are destroyed under the engine's and the
// store's running threads.
//
// Here a display watch of our own sees the loss as soon as Qt's reader does
// and brings the main thread to end(): the ending given (the quit flush, then
// the ordered shut-down that needs no display) runs, and the process ends
// with _exit, touching X no more. When Qt's dispatch meets the loss first,
// the ending runs from the warning Qt prints just before its exit(1), so Qt
// never gets to exit(): an exit handler comes too late for the ending, as
// exit() has already destroyed the main thread's thread-local objects and
// every static made after the handler was registered by then.
//
// Main thread; one instance per process, made after the application.
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

typedef struct xcb_connection_t xcb_connection_t;

namespace stridelog {

class DisplayWatch;

class DisplayLossGuard final : public QObject {
public:
    // `ending` runs once, on the main thread, after the display went away;
    // it returns the process's exit code.
    explicit DisplayLossGuard(std::function<int()> ending, QObject* parent = nullptr);
    ~DisplayLossGuard() override;

    // Watches the application's display (empty: DISPLAY). False when the
    // server cannot be reached.
    bool watch(const QString& displayName = {});
    // The server is gone: the watch saw it, or the application's own
    // connection failed.
    bool isLost() const;
    // Runs the ending and ends the process, when the display is gone;
    // returns otherwise. Main thread.
    void endIfLost();
    // Runs the ending, then ends the process. Main thread.
    [[noreturn]] void end();

private:
    // Sees every message before Qt's own handler: the X platform's last
    // words before its exit(1) start the ending instead, and are not
    // printed (the ending's own line says it).
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void platformEnds();
    // One of the guard's own lines, with its category also while the ending
    // runs inside Qt's message handler.
    void say(QtMsgType type, const char* text) const;
    // Registered with atexit(): the process is being ended by exit().
    static void exitHandler();
    void exitRequested();
    // From another thread: the main thread runs the ending, this one waits
    // for its _exit.
    [[noreturn]] void endFromAnotherThread();

    std::function<int()> m_ending;
    std::unique_ptr<DisplayWatch> m_watch;
    xcb_connection_t* m_application = nullptr;
    std::thread::id m_mainThread;
    std::atomic<bool> m_endStarted { false };
    // The ending runs inside Qt's message handler (its X platform reported
    // the loss): Qt then prints whatever is logged on this thread as bare
    // text, without its category.
    bool m_insideHandler = false;
    int m_exitCode = 0;
};

} // namespace stridelog
