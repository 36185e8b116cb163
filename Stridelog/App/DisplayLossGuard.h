#pragma once
// The X server going away under the running program without the session
// manager's word first: an X crash, a killed session, a log-out that only
// ends the server. Qt's X platform ends the process with exit(1) on the main
// thread then, and the engine's Xlib connection ends it from the input
// thread: no quit flush (the counts since the last periodic write are lost),
// and the process's static objects are destroyed under the engine's and the
// store's running threads (a corrupted heap at every such log-out).
//
// Here a display watch of our own sees the loss as soon as Qt's reader does
// and brings the main thread to end(): the ending given (the quit flush, then
// the ordered shut-down that needs no display) runs, and the process ends
// with _exit, touching X no more. Should the main thread still reach Qt's
// exit(1) first, an exit handler, registered again the moment the loss is
// seen so that it runs before any other, takes it to the same end.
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
    // Registered with atexit(): the process is being ended by exit().
    static void exitHandler();
    void exitRequested();

    std::function<int()> m_ending;
    std::unique_ptr<DisplayWatch> m_watch;
    xcb_connection_t* m_application = nullptr;
    std::thread::id m_mainThread;
    std::atomic<bool> m_endStarted { false };
    int m_exitCode = 0;
};

} // namespace stridelog
