#pragma once
// Tells when the X server went away (it crashed, or the session ended it
// without asking the application to quit first). It holds a connection of its
// own that selects no events and a thread of its own that only waits on it,
// and it uses XCB directly: the loss reaches neither Xlib's nor Qt's
// connection-loss handlers, which end the process from whichever thread
// noticed.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace stridelog {

class DisplayWatch {
public:
    // Watches the display named (empty: the DISPLAY of the environment);
    // nullptr when the server cannot be reached. `onLost` runs once, on the
    // watch's thread, as soon as the server is gone.
    static std::unique_ptr<DisplayWatch> start(const QString& displayName, std::function<void()> onLost);
    // Ends the thread; `onLost` is not called after this returns.
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // True once the server is gone; any thread.
    bool isLost() const { return m_lost.load(std::memory_order_acquire); }

private:
    struct Connection;
    DisplayWatch(std::unique_ptr<Connection> connection, int wakeRead, int wakeWrite, std::function<void()> onLost);
    void run();

    std::unique_ptr<Connection> m_connection;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::function<void()> m_onLost;
    std::atomic<bool> m_lost { false };
    std::thread m_thread;
};

} // namespace stridelog
