#pragma once
// XInput2 raw events from the root window, on an X connection of the
// listener's own. Raw events arrive for every device whatever window has
// the focus or a grab, and only the event kinds selected are sent at all:
// the engine reads the pointer position itself on its tick, so raw motion
// is selected only while the engine rests, to tell it that the pointer
// moved at all (a flood of motion events while it moves would tell it
// nothing more). Key events are classified by their type alone; the key
// code they carry is never read.
//
// Two ways to read: a thread of the listener's own that wakes for every
// event, or pumped, where the owner reads what the server sent whenever it
// likes. The application pumps one listener for both kinds from the
// engine's tick: button presses for the click counters and wheel steps, key
// presses for the key tap while it counts. The tick reads them anyway, so a
// thread waking for each press would only add wake-ups. A pumped listener
// also carries the tick's pointer question, so that one read of its socket
// brings the answer and the presses since the last tick together.
//
// Events are read through XCB (the connection's event queue is XCB's, not
// Xlib's): Xlib reads the socket again after every batch to settle requests
// of its own, a read that finds nothing on nearly every tick.
#include "Platform/Duration.h"

#include <QPointF>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace stridelog {

class X11Connection;

// One raw event as the sources use it.
struct RawInput {
    enum class Kind { buttonPress, keyPress, ignored };
    Kind kind = Kind::ignored;
    int button = 0; // logical button (after the pointer mapping), presses only
    bool isEmulated = false; // made by the server from another event

    friend bool operator==(const RawInput&, const RawInput&) = default;
};

namespace RawInputMapping {

// XInput event types of the raw events (XI_RawKeyPress, XI_RawButtonPress,
// XI_RawMotion), repeated here so callers need no X headers.
inline constexpr int rawKeyPress = 13;
inline constexpr int rawButtonPress = 15;
inline constexpr int rawMotion = 17;
// The raw event flag of events the server emulated (XIPointerEmulated).
inline constexpr int pointerEmulatedFlag = 1 << 16;

// The logical button of a physical one through the core pointer mapping
// (`map[physical - 1]`); buttons beyond the map keep their number, and a
// button mapped to 0 (switched off) gives 0.
int logicalButton(int physicalButton, const std::vector<unsigned char>& map);

// Classifies one raw event. `buttonDetail` is read for button presses only;
// callers pass 0 for every other type, so key codes never leave Xlib.
// Raw motion is ignored whatever valuators it carries: a smooth-scroll
// device's scroll travel arrives twice, as valuator deltas and as emulated
// presses of buttons 4-7, and only the presses are counted.
RawInput classify(int eventType, int buttonDetail, int flags, const std::vector<unsigned char>& buttonMap);

} // namespace RawInputMapping

class RawInputListener {
public:
    // Raw motion is selected only to learn that the pointer moved (the
    // pointer source at rest): setSelecting alone takes it, it has no
    // handler, and its valuators are never read.
    enum class Selection { buttons, keys, motion };
    enum class StartResult { started, unavailable, threadDidNotStart };
    // ownThread: a thread reads the events as they come and runs the
    // handlers there. pumped: no thread; the thread that starts the
    // listener reads them with pump() and the handlers run in that call.
    // The events wait at the server until then, so a pumped listener must be
    // pumped often while it selects anything.
    enum class Reading { ownThread, pumped };

    // Runs on the listener thread, once per classified event that is not
    // ignored. It may call pointerPosition() and nothing else of the listener.
    using Handler = std::function<void(const RawInput&)>;

    // One kind, selected from the start, to the handler.
    RawInputListener(QString displayName, Selection selection, Handler handler);
    // Both kinds, neither selected nor handled until told (setHandler,
    // setSelecting): the listener several sources share.
    explicit RawInputListener(QString displayName, Reading reading = Reading::ownThread);
    const QString& displayName() const { return m_displayName; }
    ~RawInputListener();
    RawInputListener(const RawInputListener&) = delete;
    RawInputListener& operator=(const RawInputListener&) = delete;

    // Connects, selects the raw events and starts the thread, waiting at most
    // `timeout` for it to be listening. A running listener is stopped first.
    // Pumped: connects and selects on the calling thread, which becomes the
    // one that pumps.
    StartResult start(Duration timeout = Duration::seconds(1));
    // Ends the thread and closes the connection; harmless when stopped.
    // Pumped: on the pumping thread, or once nothing pumps any more.
    void stop();
    // Starts the listener unless it runs; a running one is left as it is
    // (a restart would miss the events of the gap). Safe from any thread.
    StartResult ensureStarted(Duration timeout = Duration::seconds(1));
    // Selects or deselects the events without ending the thread: a listener
    // that does not select wakes for nothing. The first form: every kind
    // the listener handles. Pumped: told to the server at once on the
    // pumping thread, else on the next pump.
    void setSelecting(bool selecting);
    void setSelecting(Selection kind, bool selecting);
    // The handler of one kind; none drops its events. Replacing it waits
    // for a call of the old one in progress, so its owner may go after.
    void setHandler(Selection kind, Handler handler);

    bool isRunning() const;
    Reading reading() const { return m_reading; }
    // The name the listener's own thread takes when it next starts (none:
    // the thread keeps the process's name). The kernel keeps 15 bytes of a
    // thread's name, so a longer one is cut to its last 15, the part that
    // tells the threads apart.
    void setThreadName(std::string name);
    static std::string kernelThreadName(std::string_view name);

    // Pumped only, on the pumping thread: reads what the server has sent
    // without waiting and hands each event to its handler, in order, after
    // telling the server a selection changed since. False when the listener
    // is not running (never started, stopped, or the server went away: then
    // the lost handler has run).
    bool pump();
    // Whether the server has been told the latest selection (setSelecting
    // takes effect on the listener thread, a moment after the call).
    bool isSelectionApplied() const;
    // The thread ended because the server went away.
    bool isLost() const { return m_lost.load(std::memory_order_acquire); }
    // Called once, on the listener thread, when the connection is lost.
    void setLostHandler(std::function<void()> handler);

    // On the listener thread (pumped: the pumping thread) only: where the
    // pointer is (root coordinates), nothing when it cannot be read.
    std::optional<QPointF> pointerPosition();

    // A pointer question sent ahead on a pumped listener's connection; its
    // answer is read later, usually with the presses the server sent since.
    struct PointerQuestion {
        uint64_t connection = 0; // which connection of the listener's asked
        unsigned int sequence = 0;
        friend bool operator==(PointerQuestion, PointerQuestion) = default;
    };
    // Pumped only, on the pumping thread: asks where the pointer is without
    // waiting for the answer. Nothing while the listener is not running.
    std::optional<PointerQuestion> askPointer();
    // The answer (root coordinates), waiting for it when it has not come
    // yet. Nothing when the pointer is on another screen, the connection
    // that asked is gone, or the server went away (then the listener is
    // lost, as a pump would find). A question is answered once. One just
    // asked (not `askedAhead`) is waited for at once: a look whether it is
    // there would find nothing.
    std::optional<QPointF> pointerAnswer(PointerQuestion question, bool askedAhead = true);
    // Forgets a question whose answer is no longer wanted.
    void dropPointerQuestion(PointerQuestion question);
    // Pumped only, on the pumping thread: whether raw motion came since the
    // last call, reading the socket once (every event read is handed to its
    // handler, as a pump would; the next pump does not read again). True
    // when it cannot be told (not running, or the server went away).
    bool takeMotion();
    // Pumped: which connection the listener has (a new one after a restart).
    uint64_t connectionSerial() const { return m_connectionSerial; }
    // Pumped, on the pumping thread: the descriptor the server's events come
    // in on; -1 while the listener has no connection.
    int fileDescriptor() const;

    // Feeds one event as if it came from the server (the listener thread's
    // own dispatch); lets tests reproduce devices Xvfb cannot offer.
    void dispatchForTesting(int eventType, int detail, int flags);

private:
    void run(std::shared_ptr<X11Connection> connection, int wakeFd);
    StartResult startPumped();
    // Hands every event the queue holds to its handler, reading the socket
    // once first when `readSocket`.
    void dispatchQueued(X11Connection& connection, bool readSocket);
    // Pumped: ends a connection the server dropped (reporting the loss).
    bool endIfLost();
    // The latest selection, when it changed since it was last told.
    void applyPendingSelection(X11Connection& connection);
    void reportLost();
    struct Selecting {
        bool buttons = false;
        bool keys = false;
        bool motion = false;
        friend bool operator==(Selecting, Selecting) = default;
    };
    void applySelection(X11Connection& connection, Selecting selecting);
    void refreshButtonMap(X11Connection& connection);
    void dispatch(const RawInput& input);

    const QString m_displayName;
    const Reading m_reading = Reading::ownThread;
    std::string m_threadName; // guarded by m_lock

    std::mutex m_startLock;
    std::mutex m_handlerLock;
    Handler m_buttonHandler;
    Handler m_keyHandler;

    mutable std::mutex m_lock;
    std::condition_variable m_ready;
    bool m_isReady = false;
    bool m_stopping = false;
    Selecting m_selecting;
    Selecting m_handled; // the kinds with a handler
    bool m_selectionChanged = false;
    uint64_t m_selectionRequests = 0;
    std::atomic<uint64_t> m_selectionApplied { 0 };
    int m_wakeFd = -1;
    std::thread m_thread;
    std::function<void()> m_onLost;
    std::atomic<bool> m_lost { false };
    std::atomic<bool> m_isPumping { false };
    std::thread::id m_pumpingThread;
    // Listener thread (pumped: the pumping thread) only.
    std::shared_ptr<X11Connection> m_connection;
    std::vector<unsigned char> m_buttonMap;
    uint64_t m_connectionSerial = 0;
    bool m_readSincePump = false; // the pointer's answer read the socket
    bool m_motionSeen = false;
};

} // namespace stridelog
