// What of the keyboard state reaches the application's own X connection:
// with no window active, a click or a held Shift wakes nothing (only a lock
// does); once a window is active, Shift is seen again, with the whole state.
#include "Stridelog/App/KeyboardStateEvents.h"

#include "TestSupport/Eventually.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace stridelog {
namespace {

// The keyboard extension's state events as Qt's connection delivers them:
// which parts changed and the base modifiers they carry.
class StateEvents : public QAbstractNativeEventFilter {
public:
    struct Seen {
        uint16_t changed = 0;
        uint8_t baseMods = 0;
    };

    explicit StateEvents(int firstEvent)
        : m_firstEvent(firstEvent)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~StateEvents() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const uint8_t*>(message);
        // Byte 1 is the extension's event kind; 2 is the state event. Its
        // base modifiers are byte 10, the changed parts bytes 26 and 27.
        if ((event[0] & 0x7f) == m_firstEvent && event[1] == 2)
            seen.push_back(Seen { static_cast<uint16_t>(event[26] | event[27] << 8), event[10] });
        return false;
    }

    std::vector<Seen> seen;

private:
    int m_firstEvent;
};

struct Keyboard {
    Display* display = XOpenDisplay(nullptr);
    ~Keyboard()
    {
        if (display)
            XCloseDisplay(display);
    }
    void key(KeySym symbol, bool down)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
        XSync(display, False);
    }
    void tap(KeySym symbol)
    {
        key(symbol, true);
        key(symbol, false);
    }
    void click()
    {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }
};

TEST(KeyboardStateEvents, ClicksAndHeldModifiersReachAnActiveWindowOnly)
{
    Keyboard keyboard;
    ASSERT_NE(keyboard.display, nullptr) << "needs an X server";
    int opcode = 0, firstEvent = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(keyboard.display, &opcode, &firstEvent, &error, &major, &minor));
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* ownDisplay = x11 ? x11->display() : nullptr;
    ASSERT_NE(ownDisplay, nullptr) << "needs Qt on X11";
    // "Whatever is under the pointer" below must be none of our windows,
    // wherever an earlier case left the pointer (a click into a field of a
    // window where this one opens).
    XTestFakeMotionEvent(keyboard.display, -1, 1900, 1060, CurrentTime);
    XSync(keyboard.display, False);
    QWidget window;
    window.resize(200, 100);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(test::eventually([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    const auto focus = [&](Window target, bool active) {
        XSetInputFocus(keyboard.display, target, active ? RevertToParent : RevertToPointerRoot, CurrentTime);
        XSync(keyboard.display, False);
        if (!test::eventually(
                [active] { return (QGuiApplication::applicationState() == Qt::ApplicationActive) == active; }))
            return false;
        // The new selection went out on Qt's connection, and the presses
        // below go out on ours: a round trip on Qt's makes sure the server
        // has read it first, which a busy server need not do on its own.
        XSync(ownDisplay, False);
        return true;
    };
    // Our window has the focus, then whatever is under the pointer: none of
    // our windows.
    ASSERT_TRUE(focus(static_cast<Window>(window.winId()), true));
    ASSERT_TRUE(focus(PointerRoot, false));

    ASSERT_TRUE(KeyboardStateEvents::followApplication());
    // The same on Qt's connection for the selection just made: a busy
    // server may otherwise read the click below on ours before it.
    XSync(ownDisplay, False);
    StateEvents events(firstEvent);
    // A click and a Shift press and release, then Caps Lock: only the lock
    // is told, and it comes after the others, had they been told.
    keyboard.click();
    keyboard.tap(XK_Shift_L);
    keyboard.tap(XK_Caps_Lock);
    ASSERT_TRUE(test::eventually([&] { return !events.seen.empty(); }));
    keyboard.tap(XK_Caps_Lock); // the lock as it was
    ASSERT_TRUE(test::eventually([&] { return events.seen.size() >= 2; }));
    for (const StateEvents::Seen& seen : events.seen)
        EXPECT_NE(seen.changed & XkbModifierLockMask, 0) << std::hex << seen.changed;

    // A window of ours takes the focus: Shift is told, with the modifier.
    ASSERT_TRUE(focus(static_cast<Window>(window.winId()), true));
    events.seen.clear();
    keyboard.key(XK_Shift_L, true);
    ASSERT_TRUE(test::eventually([&] { return !events.seen.empty(); }));
    EXPECT_NE(events.seen.front().baseMods & ShiftMask, 0);
    keyboard.key(XK_Shift_L, false);
    ASSERT_TRUE(test::eventually([&] { return events.seen.size() >= 2; }));
    EXPECT_EQ(events.seen.back().baseMods & ShiftMask, 0);

    // And back in the background, a click is not told again.
    ASSERT_TRUE(focus(PointerRoot, false));
    events.seen.clear();
    keyboard.click();
    keyboard.tap(XK_Shift_L);
    keyboard.tap(XK_Caps_Lock);
    keyboard.tap(XK_Caps_Lock);
    ASSERT_TRUE(test::eventually([&] { return events.seen.size() >= 2; }));
    for (const StateEvents::Seen& seen : events.seen)
        EXPECT_NE(seen.changed & XkbModifierLockMask, 0) << std::hex << seen.changed;
}

} // namespace
} // namespace stridelog
