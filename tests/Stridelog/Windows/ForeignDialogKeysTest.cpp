// The no-tray hint's look at who has the keys, on a real X server: a window
// of another program that belongs to one of ours (WM_TRANSIENT_FOR), as the
// crash reporter's program started over the main window does, holds them
// while the desktop names it the active window; our own window or a
// stranger's does not.
#include "Stridelog/StatusItem/StatusItemController.h"

#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Last: Xlib's macros (Bool, None, Status) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace stridelog {
namespace {

// A second client on the test's server: the other program.
class OtherProgram {
public:
    OtherProgram()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~OtherProgram()
    {
        if (display_) {
            if (window_)
                XDestroyWindow(display_, window_);
            XCloseDisplay(display_);
        }
    }
    bool isOpen() const { return display_ != nullptr; }

    // A window of its own, transient for `owner` (none: for nothing).
    Window openWindow(unsigned long owner)
    {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        if (owner)
            XSetTransientForHint(display_, window_, Window(owner));
        XMapWindow(display_, window_);
        XSync(display_, False);
        return window_;
    }
    // What a window manager writes when it gives a window the keys.
    void nameActive(unsigned long window)
    {
        const Atom active = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        const unsigned long value = window;
        XChangeProperty(display_, DefaultRootWindow(display_), active, XA_WINDOW, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(display_, False);
    }

private:
    Display* display_;
    Window window_ = 0;
};

TEST(ForeignDialogKeys, AnotherProgramsWindowOverOneOfOursHoldsTheKeysWhileActive)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(test::eventually([&] { return main.windowHandle() && main.windowHandle()->isExposed(); }));
    OtherProgram other;
    ASSERT_TRUE(other.isOpen());
    const unsigned long ours = main.winId();

    other.nameActive(ours);
    EXPECT_FALSE(StatusItemController::aForeignDialogHasTheKeys()) << "our own window";

    const Window reporter = other.openWindow(ours);
    other.nameActive(reporter);
    EXPECT_TRUE(StatusItemController::aForeignDialogHasTheKeys()) << "the other program's window over ours";

    other.nameActive(0);
    EXPECT_FALSE(StatusItemController::aForeignDialogHasTheKeys()) << "no active window";
}

TEST(ForeignDialogKeys, AStrangersWindowDoesNotHoldThem)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(test::eventually([&] { return main.windowHandle() && main.windowHandle()->isExposed(); }));
    OtherProgram other;
    ASSERT_TRUE(other.isOpen());
    other.nameActive(other.openWindow(0));
    EXPECT_FALSE(StatusItemController::aForeignDialogHasTheKeys());
}

} // namespace
} // namespace stridelog
