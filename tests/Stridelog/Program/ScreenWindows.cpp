/*
 * Looks at an X screen from outside the program under test: which windows belong to a process,
 * their titles, icons and focus, and the pixels shown. One connection, opened in the constructor,
 * serves the queries; if it could not be opened they return empty or false. Windows are found by
 * walking the server's window tree from the root and matching the process id property, and the
 * file-local helpers do that walking. Memory that Xlib hands out is released by the function that
 * asked for it.
 */
#include "Program/ScreenWindows.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace stridelog::test {

namespace {

// A null pointer stays null through the cast, so callers test the result before using it.
Display* displayOf(void* display)
{
    return static_cast<Display*>(display);
}

// The largest difference among the three colour bytes, not their sum: 0x102030 against 0x122a30
// differs by 2, 10 and 0, which gives 10. The top byte is ignored.
int channelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : { 0, 8, 16 })
        most = std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return most;
}

// The cardinal property `name` of `window`, if it has one.
bool cardinalProperty(Display* display, Window window, Atom name, unsigned long& value)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length of 1 counts 32-bit units. Xlib delivers format 32 items as unsigned longs even
    // where a long has 64 bits, hence the cast below, and the count check ensures there is an item
    // to read.
    const bool found = XGetWindowProperty(display, window, name, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data)
            == Success
        && type == XA_CARDINAL && format == 32 && count == 1;
    if (found)
        value = *reinterpret_cast<unsigned long*>(data);
    // Xlib can return a buffer even when the property has another type, so it is freed whether or
    // not the value was accepted.
    if (data)
        XFree(data);
    return found;
}

// Appends the viewable windows of process pid below window. The walk stops at a match, so the
// inner windows of a matched one are not listed separately. Starting at depth 0 on the root, it
// examines up to four levels of descendants.
void collectWindows(Display* display, Window window, Atom pidAtom, unsigned long pid, int depth, std::vector<QRect>& found,
    std::vector<Window>* ids = nullptr)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int index = 0; index < count; ++index) {
        const Window child = children[index];
        XWindowAttributes attributes;
        // Viewable means that the window and its ancestors are mapped, so skipping any other
        // window loses nothing visible beneath it.
        if (!XGetWindowAttributes(display, child, &attributes) || attributes.map_state != IsViewable)
            continue;
        unsigned long owner = 0;
        if (cardinalProperty(display, child, pidAtom, owner) && owner == pid) {
            int x = 0;
            int y = 0;
            Window ignored = 0;
            // A framed window's own position is relative to its frame, so its corner is translated
            // to the root. A client at 1,22 inside a borderless frame at 100,50 comes out at
            // 101,72.
            XTranslateCoordinates(display, child, root, 0, 0, &x, &y, &ignored);
            // Windows under 8 pixels in either direction are left out of both lists, which keeps
            // frames and ids matched by index.
            if (attributes.width >= 8 && attributes.height >= 8) {
                found.emplace_back(x, y, attributes.width, attributes.height);
                if (ids)
                    ids->push_back(child);
            }
        } else if (depth < 3) {
            // A window manager's frame holds the client window.
            collectWindows(display, child, pidAtom, pid, depth + 1, found, ids);
        }
    }
    if (children)
        XFree(children);
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME, read in the local encoding.
// The result is empty when neither gives a text.
QString windowTitle(Display* display, Window window, Atom netWmName, Atom utf8)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The limit of 1024 counts 32-bit units, so up to 4096 bytes of a title are read. With format
    // 8 the returned count is in bytes, as fromUtf8 needs it.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data && type == utf8 && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    if (title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title;
}

// Adds the window's own title before those of its descendants. Unlike collectWindows it has no
// depth limit and does not ask whether a window is mapped, so hidden windows are listed too.
void collectTitles(Display* display, Window window, Atom netWmName, Atom utf8, QStringList& titles)
{
    const QString title = windowTitle(display, window, netWmName, utf8);
    if (!title.isEmpty())
        titles.append(title);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int index = 0; index < count; ++index)
        collectTitles(display, children[index], netWmName, utf8, titles);
    if (children)
        XFree(children);
}

// The first window under `window` whose title begins with `title`; 0 when
// none.
Window findTitled(Display* display, Window window, const QString& title, Atom netWmName, Atom utf8)
{
    // The window itself is tried before its children, so an outer window wins over an inner one
    // with the same beginning.
    if (windowTitle(display, window, netWmName, utf8).startsWith(title))
        return window;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // Ends at the first match, then falls through so that the child list is still freed.
    for (unsigned int index = 0; index < count && !found; ++index)
        found = findTitled(display, children[index], title, netWmName, utf8);
    if (children)
        XFree(children);
    return found;
}

} // namespace

// The part is given in the image's own coordinates, and whatever lies outside the image is cut
// off. A pixel counts when its distance is greater than the limit: with 10, a difference of 10 is
// still the same colour and 11 is not.
int ScreenImage::countDiffering(const QRect& part, uint32_t colour, int distance) const
{
    const QRect inside = part & QRect(0, 0, area.width(), area.height());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (channelDistance(at(x, y), colour) > distance)
                ++count;
    return count;
}

// The smallest rectangle, relative to the image's corner, that holds the differing pixels. Pixels
// at 3,4 and 10,6 give a rectangle at 3,4 that is 8 wide and 3 high. It stays empty when no pixel
// differs.
QRect ScreenImage::boundsDiffering(uint32_t colour, int distance) const
{
    QRect bounds;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (channelDistance(at(x, y), colour) > distance)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A null name makes Xlib use DISPLAY from the test's own environment, so that must be set before
// this object is made.
ScreenWindows::ScreenWindows()
    : m_display(XOpenDisplay(nullptr))
{
}

ScreenWindows::~ScreenWindows()
{
    if (m_display)
        XCloseDisplay(displayOf(m_display));
}

QRect ScreenWindows::screen()
{
    Display* display = displayOf(m_display);
    if (!display)
        return {};
    return QRect(0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
}

// The rectangles are in root coordinates and cover the client windows that carry the process id,
// without a window manager's frame around them.
std::vector<QRect> ScreenWindows::mappedWindowsOf(int64_t pid)
{
    std::vector<QRect> found;
    Display* display = displayOf(m_display);
    if (!display)
        return found;
    XSync(display, False);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    collectWindows(display, DefaultRootWindow(display), pidAtom, static_cast<unsigned long>(pid), 0, found);
    return found;
}

// A process can have several windows up, so the one with the largest area is taken, the first
// found on a tie. False means that there was no window or the request could not be sent.
bool ScreenWindows::minimize(int64_t pid)
{
    Display* display = displayOf(m_display);
    if (!display)
        return false;
    XSync(display, False);
    std::vector<QRect> frames;
    std::vector<Window> ids;
    collectWindows(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WM_PID", False),
        static_cast<unsigned long>(pid), 0, frames, &ids);
    if (ids.empty())
        return false;
    size_t largest = 0;
    for (size_t i = 1; i < frames.size() && i < ids.size(); ++i)
        if (frames[i].width() * frames[i].height() > frames[largest].width() * frames[largest].height())
            largest = i;
    // WM_CHANGE_STATE to IconicState, the request a window manager honours.
    const Status sent = XIconifyWindow(display, ids[largest], DefaultScreen(display));
    // Pushes the request out to the server. The result tells that it was sent, not that a window
    // manager has acted on it, so a caller has to wait for the effect.
    XSync(display, False);
    return sent != 0;
}

// One entry per window found, in the order of the walk. A window without a class hint or icon
// still gets its entry, with those fields left as they were initialised.
std::vector<WindowIdentity> ScreenWindows::identitiesOf(int64_t pid)
{
    std::vector<WindowIdentity> identities;
    Display* display = displayOf(m_display);
    if (!display)
        return identities;
    XSync(display, False);
    std::vector<QRect> frames;
    std::vector<Window> ids;
    collectWindows(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WM_PID", False),
        static_cast<unsigned long>(pid), 0, frames, &ids);
    const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    for (const Window window : ids) {
        WindowIdentity identity;
        XClassHint hint {};
        if (XGetClassHint(display, window, &hint)) {
            identity.instance = QString::fromLatin1(hint.res_name ? hint.res_name : "");
            identity.windowClass = QString::fromLatin1(hint.res_class ? hint.res_class : "");
            // The two strings are separate allocations made by Xlib, and either may be null.
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
        }
        // _NET_WM_ICON: width, height, then width × height pixels, per size.
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, netWmIcon, 0, 1 << 22, False, XA_CARDINAL, &type, &format, &count,
                &after, &data)
                == Success
            && data) {
            const auto* words = reinterpret_cast<const unsigned long*>(data);
            // Two words must remain for a size to be read. An icon of side 16 at word 0 takes 2 +
            // 256 words, so the next size is looked for at word 258. A zero or non-square size
            // ends the reading, and the sides gathered so far are kept.
            for (unsigned long at = 0; at + 2 <= count;) {
                const unsigned long width = words[at];
                const unsigned long height = words[at + 1];
                if (width == 0 || width != height)
                    break;
                identity.iconSides.push_back(int(width));
                at += 2 + width * height;
            }
            XFree(data);
        }
        identities.push_back(identity);
    }
    return identities;
}

bool ScreenWindows::keyboardHeld()
{
    Display* display = displayOf(m_display);
    if (!display)
        return false;
    // A grab of our own fails while another client holds one.
    const int result = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    // A grab that succeeds is given back at once, since holding it would keep key presses from the
    // program under test.
    if (result == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    // Other refusals, such as a keyboard frozen by another client's grab, are not reported as
    // held.
    return result == AlreadyGrabbed;
}

QRect ScreenWindows::focusedWindow()
{
    Display* display = displayOf(m_display);
    if (!display)
        return {};
    XSync(display, False);
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    // None and PointerRoot are special values rather than windows, and asking for their attributes
    // would be an X error. Focus on the root counts as no window having it.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display))
        return {};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, focus, &attributes) || attributes.map_state != IsViewable)
        return {};
    int x = 0;
    int y = 0;
    Window ignored = 0;
    // The attributes give a position relative to the parent, so the corner is translated to the
    // root to get screen coordinates.
    XTranslateCoordinates(display, focus, DefaultRootWindow(display), 0, 0, &x, &y, &ignored);
    return QRect(x, y, attributes.width, attributes.height);
}

ScreenImage ScreenWindows::grab(const QRect& area)
{
    ScreenImage image;
    Display* display = displayOf(m_display);
    if (!display)
        return image;
    // The server refuses an image that reaches beyond the root, so the area is clipped first. On a
    // 1920 by 1080 screen, 100 by 100 pixels asked for at 1900,1000 become 20 by 80.
    const QRect inside = area & screen();
    if (inside.isEmpty())
        return image;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), inside.x(), inside.y(),
        static_cast<unsigned int>(inside.width()), static_cast<unsigned int>(inside.height()), AllPlanes, ZPixmap);
    if (!shot)
        return image;
    // The area stored is the clipped one, and it is set only once the capture has succeeded, so a
    // failed grab returns the image as it was initialised.
    image.area = inside;
    image.pixels.reserve(size_t(inside.width()) * size_t(inside.height()));
    // Pixels are stored row by row, which puts x,y at index y * width + x. The mask keeps the low
    // 24 bits, the part that channelDistance compares.
    for (int y = 0; y < inside.height(); ++y)
        for (int x = 0; x < inside.width(); ++x)
            image.pixels.push_back(static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xffffff));
    XDestroyImage(shot);
    return image;
}

QStringList ScreenWindows::titles()
{
    QStringList found;
    if (!m_display)
        return found;
    Display* display = displayOf(m_display);
    collectTitles(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False), found);
    return found;
}

// Finds a window by the beginning of its title and names the one it is transient for. An empty
// title is refused because as a prefix it would match whichever titled window came first. The
// result is empty when no window matches or it has no such hint.
QString ScreenWindows::transientForOf(const QString& title)
{
    if (!m_display || title.isEmpty())
        return {};
    Display* display = displayOf(m_display);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Window window = findTitled(display, DefaultRootWindow(display), title, netWmName, utf8);
    Window parent = 0;
    if (!window || !XGetTransientForHint(display, window, &parent) || !parent)
        return {};
    const QString named = windowTitle(display, parent, netWmName, utf8);
    // An untitled parent is still reported, by its window number in decimal after a hash sign, so
    // it can be told from having no parent.
    return named.isEmpty() ? QStringLiteral("#%1").arg(parent) : named;
}

bool ScreenWindows::hasWindowManager()
{
    Display* display = displayOf(m_display);
    if (!display)
        return false;
    // A window manager that ended without clearing up leaves the root's
    // check naming a window that is gone; one still starting owns no
    // selection yet. So, as the convention has it, the check window must
    // name itself, and someone must own the screen's WM selection.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Reads the check property of the given window, 0 when it is missing or malformed. It is asked
    // twice, of the root and then of the window that the root names.
    const auto checkOf = [&](Window window) -> Window {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Window named = 0;
        if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && type == XA_WINDOW && format == 32 && count == 1)
            named = Window(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return named;
    };
    const Window supporting = checkOf(DefaultRootWindow(display));
    if (!supporting)
        return false;
    // The window may be gone: its error is expected and not fatal.
    static bool refused = false;
    // The handler has to be a plain function pointer and can capture nothing, so the flag is
    // static. It keeps its value between calls and must be cleared here.
    refused = false;
    // Settles earlier requests first, so that an error of theirs reaches the previous handler and
    // is not taken for a missing check window.
    XSync(display, False);
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        refused = true;
        return 0;
    });
    const Window named = checkOf(supporting);
    // Collects any error still due while the temporary handler is in place. Restoring the previous
    // one sooner could hand it the expected error, and Xlib's default handler ends the process.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (refused || named != supporting)
        return false;
    // The selection is named after the screen number: WM_S0 for screen 0.
    const QByteArray selection = "WM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.constData(), False)) != None;
}

} // namespace stridelog::test
