// A window opened from another, on a real X display, as the window manager
// reads it: WM_TRANSIENT_FOR names the window it came from (Qt writes it
// only for dialogs), it keeps its title-bar buttons, place, size, title and
// modality, and shown again from nowhere it is an ordinary window transient
// for nothing (not for Qt's hidden leader window).
#include "ORVCoreKitUI/ORVWindowOrigin.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cctype>
#include <string>
#include <vector>

namespace orv::test {
namespace {

// The X server's view of a window, on a connection of the test's own.
class XView {
public:
    XView()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~XView()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    bool isOpen() const { return m_display; }

    // WM_TRANSIENT_FOR of `window`; 0 when it has none.
    unsigned long transientFor(WId window) const
    {
        Window parent = 0;
        if (!XGetTransientForHint(m_display, Window(window), &parent))
            return 0;
        return parent;
    }

    // _NET_WM_WINDOW_TYPE, by name, in its order (a frameless window has
    // KDE's own type before the standard one).
    QStringList windowTypes(WId window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        QStringList names;
        if (XGetWindowProperty(m_display, Window(window), XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False), 0, 16,
                False, XA_ATOM, &type, &format, &count, &after, &data)
                == Success
            && data && format == 32) {
            for (unsigned long index = 0; index < count; ++index) {
                if (char* text = XGetAtomName(m_display, reinterpret_cast<Atom*>(data)[index])) {
                    names << QString::fromLatin1(text);
                    XFree(text);
                }
            }
        }
        if (data)
            XFree(data);
        return names;
    }

    // _MOTIF_WM_HINTS: the buttons and moves the window manager offers.
    std::vector<long> motifHints(WId window) const
    {
        const Atom name = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<long> hints;
        if (XGetWindowProperty(m_display, Window(window), name, 0, 5, False, name, &type, &format, &count, &after, &data)
                == Success
            && data && format == 32)
            hints.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data)
            XFree(data);
        return hints;
    }

    // The window's rectangle on the screen.
    QRect geometry(WId window) const
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, Window(window), &attributes))
            return {};
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, Window(window), attributes.root, 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }

private:
    Display* m_display;
};

struct Opening {
    const char* what;
    Qt::WindowFlags flags;
    Qt::WindowModality modality;
};

class ORVWindowOriginLive : public testing::TestWithParam<Opening> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isOpen()) << "no X display";
        origin.setWindowTitle(QStringLiteral("Origin"));
        origin.setGeometry(40, 40, 500, 400);
        origin.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&origin));
    }

    // Shows `window` as the program does: follow() first, then show.
    void showFrom(QWidget& window, QWidget* from)
    {
        ORVWindowOrigin::follow(&window, from);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void hide(QWidget& window)
    {
        window.hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowHandle() || !window.windowHandle()->isExposed(); }));
    }

    XView x;
    QWidget origin;
};

TEST_P(ORVWindowOriginLive, AWindowOpenedFromAnotherIsItsTransientAndKeepsWhatItHad)
{
    const Opening& opening = GetParam();
    // What the window manager reads of it as an ordinary window.
    std::vector<long> ownButtons;
    QStringList ownTypes;
    {
        QWidget twin(nullptr, opening.flags);
        twin.resize(320, 240);
        ASSERT_NO_FATAL_FAILURE(showFrom(twin, nullptr));
        ASSERT_EQ(x.transientFor(twin.winId()), 0ul);
        ownButtons = x.motifHints(twin.winId());
        ownTypes = x.windowTypes(twin.winId());
    }
    QWidget window(nullptr, opening.flags);
    window.setWindowTitle(QStringLiteral("Opened"));
    window.setWindowModality(opening.modality);
    window.resize(320, 240);
    window.move(300, 200);
    // Before it is ever shown, and again after its native window exists.
    window.winId();
    const Qt::WindowFlags flagsBefore = window.windowFlags();
    const Qt::WindowFlags hintsBefore = flagsBefore & ~Qt::WindowType_Mask;

    ASSERT_NO_FATAL_FAILURE(showFrom(window, &origin));
    EXPECT_EQ(x.transientFor(window.winId()), origin.winId()) << opening.what;
    EXPECT_TRUE(x.windowTypes(window.winId()).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
        << x.windowTypes(window.winId()).join(u' ').toStdString();
    // Its buttons as an ordinary window had them (a dialog's own defaults
    // lack minimise and maximise).
    EXPECT_EQ(window.windowFlags() & hintsBefore, hintsBefore) << opening.what;
    EXPECT_EQ(x.motifHints(window.winId()), ownButtons) << opening.what;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Opened"));
    EXPECT_EQ(window.windowModality(), opening.modality);
    EXPECT_EQ(x.geometry(window.winId()), QRect(300, 200, 320, 240)) << opening.what;

    // Shown again from nowhere: an ordinary window, transient for nothing.
    ASSERT_NO_FATAL_FAILURE(hide(window));
    ASSERT_NO_FATAL_FAILURE(showFrom(window, nullptr));
    EXPECT_EQ(window.windowFlags(), flagsBefore) << opening.what;
    EXPECT_EQ(x.transientFor(window.winId()), 0ul) << opening.what;
    EXPECT_EQ(x.windowTypes(window.winId()), ownTypes) << x.windowTypes(window.winId()).join(u' ').toStdString();
    EXPECT_EQ(x.motifHints(window.winId()), ownButtons) << opening.what;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Opened"));
    EXPECT_EQ(window.windowModality(), opening.modality);
    EXPECT_EQ(x.geometry(window.winId()), QRect(300, 200, 320, 240)) << opening.what;

    // And from another window: transient for that one.
    QWidget other;
    other.setGeometry(600, 100, 300, 300);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_NO_FATAL_FAILURE(hide(window));
    ASSERT_NO_FATAL_FAILURE(showFrom(window, &other));
    EXPECT_EQ(x.transientFor(window.winId()), other.winId()) << opening.what;
}

INSTANTIATE_TEST_SUITE_P(Openings, ORVWindowOriginLive,
    testing::Values(
        // A kit window: an ordinary window with Qt's buttons.
        Opening { "ordinary", Qt::Window, Qt::NonModal },
        // What's New and the tour: no title bar of the system's.
        Opening { "frameless", Qt::Window | Qt::FramelessWindowHint, Qt::NonModal },
        // A window with only a close button.
        Opening { "close only", Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, Qt::NonModal },
        Opening { "modal", Qt::Window, Qt::ApplicationModal }),
    [](const testing::TestParamInfo<Opening>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// A window already on screen keeps its type (changing it would take the
// window off the screen and map it again): it is only given its origin.
TEST_F(ORVWindowOriginLive, AWindowOnScreenIsNotRetyped)
{
    QWidget window;
    window.resize(200, 100);
    ASSERT_NO_FATAL_FAILURE(showFrom(window, nullptr));
    const WId id = window.winId();
    ORVWindowOrigin::follow(&window, &origin);
    EXPECT_EQ(window.windowType(), Qt::Window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowHandle() && window.windowHandle()->isExposed());
    EXPECT_EQ(window.winId(), id);
    EXPECT_EQ(window.windowHandle()->transientParent(), origin.windowHandle());
}

// A dialog of its own stays one, shown with or without an origin.
TEST_F(ORVWindowOriginLive, ADialogOfItsOwnStaysADialog)
{
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.resize(200, 100);
    ASSERT_NO_FATAL_FAILURE(showFrom(dialog, &origin));
    EXPECT_EQ(x.transientFor(dialog.winId()), origin.winId());
    ASSERT_NO_FATAL_FAILURE(hide(dialog));
    ASSERT_NO_FATAL_FAILURE(showFrom(dialog, nullptr));
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
}

} // namespace
} // namespace orv::test
