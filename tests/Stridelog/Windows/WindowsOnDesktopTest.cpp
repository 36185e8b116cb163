// The program's windows as openbox manages them on a real X server, read
// from the X properties and geometry the window manager keeps: every
// window stays out of the task bar while "Show in task bar" is off (the
// main window, What's New, the share sheet on it), each one on screen
// follows a change of the setting at once; and the main window, closed and
// opened again, comes back where the user left it.
#include "RootLaunch.h"

#include "Stridelog/Share/ShareSheetHost.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/WindowManagerReady.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace stridelog {
namespace {

using test::eventually;

// Our own connection to the server: what the window manager wrote, not
// what the program believes.
class XReader {
public:
    XReader()
        : c_(xcb_connect(nullptr, nullptr))
    {
    }
    ~XReader() { xcb_disconnect(c_); }
    bool ok() const { return c_ && xcb_connection_has_error(c_) == 0; }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

    // A window manager has said it runs (_NET_SUPPORTING_WM_CHECK).
    bool hasWindowManager() const
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c_,
            xcb_get_property(c_, 0, root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool found = reply && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
        return found;
    }
    // A configure request from another client, as a pager or a drag sends it.
    void moveTo(xcb_window_t window, QPoint at) const
    {
        const uint32_t values[] = { uint32_t(at.x()), uint32_t(at.y()) };
        xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(c_);
    }
    void forgetWindowManager() const
    {
        xcb_delete_property(c_, root(), atom("_NET_SUPPORTING_WM_CHECK"));
        xcb_flush(c_);
    }
    bool viewable(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t* reply
            = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return mapped;
    }
    bool hasState(xcb_window_t window, const char* name) const
    {
        const xcb_atom_t wanted = atom(name);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr);
        bool found = false;
        if (reply) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                found = found || atoms[i] == wanted;
        }
        std::free(reply);
        return found;
    }
    // Where the window's content sits on the screen.
    QPoint origin(xcb_window_t window) const
    {
        xcb_translate_coordinates_reply_t* reply
            = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root(), 0, 0), nullptr);
        const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        std::free(reply);
        return at;
    }

private:
    xcb_connection_t* c_;
};

xcb_window_t idOf(const QWidget* window) { return xcb_window_t(window->winId()); }

class WindowsOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ok());
        // The mark an earlier case's manager left on the server goes first.
        x.forgetWindowManager();
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        ASSERT_FALSE(openbox.isEmpty()) << "needs openbox (bash tools/deps.sh installs it)";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QDir::tempPath());
        windowManager.setProcessEnvironment(environment);
        windowManager.setProcessChannelMode(QProcess::MergedChannels);
        windowManager.start(openbox, { QStringLiteral("--sm-disable") });
        ASSERT_TRUE(windowManager.waitForStarted());
        ASSERT_TRUE(eventually([&] { return x.hasWindowManager(); })) << windowManager.readAll().toStdString();
        // Not only named: handling what it is sent, before the program maps
        // its windows.
        ASSERT_TRUE(test::windowManagerTakesWindows()) << windowManager.readAll().toStdString();
    }
    void TearDown() override
    {
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }

    // Mapped and marked as the window manager holds it.
    bool leftOut(const QWidget* window, bool expected) const
    {
        return x.viewable(idOf(window)) && x.hasState(idOf(window), "_NET_WM_STATE_SKIP_TASKBAR") == expected;
    }

    XReader x;
    QProcess windowManager;
};

QWidget* whatsNewWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("whatsNewWindow"))
            return widget;
    return nullptr;
}

TEST_F(WindowsOnDesktop, EveryWindowFollowsShowInTaskBarAndAChangeReachesThoseOnScreenAtOnce)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_NE(environment->settingsModel(), nullptr);
    MainWindow* main = environment->mainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_FALSE(environment->settingsModel()->showInDock());

    fixture.router->route(Route::openMainWindow(std::nullopt));
    ASSERT_TRUE(eventually([&] { return leftOut(main, true); })) << "the main window is in the task bar";
    fixture.router->route(Route::whatsNew());
    ASSERT_TRUE(eventually([&] { return whatsNewWindow() && whatsNewWindow()->isVisible(); }));
    QPointer<QWidget> whatsNew = whatsNewWindow();
    EXPECT_TRUE(eventually([&] { return leftOut(whatsNew, true); })) << "What's New has a task-bar button";
    auto* sheetHost = main->findChild<ShareSheetHost*>();
    ASSERT_NE(sheetHost, nullptr);
    fixture.router->route(Route::shareSheet(ShareCardType::today()));
    ASSERT_TRUE(eventually([&] { return sheetHost->dialog() && sheetHost->dialog()->isVisible(); }));
    QPointer<QDialog> sheet = sheetHost->dialog();
    EXPECT_TRUE(eventually([&] { return leftOut(sheet, true) && x.hasState(idOf(sheet), "_NET_WM_STATE_MODAL"); }))
        << "the share sheet is modal without being left out of the task bar";

    // Each window on screen follows at once, both ways.
    for (const bool shown : { true, false }) {
        environment->settingsModel()->setShowInDock(shown);
        EXPECT_TRUE(eventually([&] { return leftOut(main, !shown); })) << "main window, shown " << shown;
        EXPECT_TRUE(eventually([&] { return leftOut(whatsNew, !shown); })) << "What's New, shown " << shown;
        EXPECT_TRUE(eventually([&] { return leftOut(sheet, !shown); })) << "share sheet, shown " << shown;
    }
    sheet->reject();
    whatsNew->close();

    // A window shown after the change is marked before its map.
    environment->settingsModel()->setShowInDock(true);
    fixture.router->route(Route::whatsNew());
    ASSERT_TRUE(eventually([&] { return whatsNewWindow() && whatsNewWindow()->isVisible(); }));
    EXPECT_TRUE(eventually([&] { return leftOut(whatsNewWindow(), false); }));
    environment->shutDown();
}

TEST_F(WindowsOnDesktop, TheMainWindowComesBackWhereItWasLeft)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    MainWindow* main = environment->mainWindow();
    ASSERT_NE(main, nullptr);
    fixture.router->route(Route::openMainWindow(std::nullopt));
    QPoint left;
    ASSERT_TRUE(eventually([&] {
        left = x.origin(idOf(main));
        return x.viewable(idOf(main)) && left != QPoint(-1, -1);
    }));
    // The user drags it elsewhere: the window manager moves it, the
    // program only hears where it went.
    x.moveTo(idOf(main), QPoint(left.x() + 237, left.y() + 151));
    ASSERT_TRUE(eventually([&] {
        const QPoint now = x.origin(idOf(main));
        if (now == left)
            return false;
        left = now;
        return true;
    })) << "the window manager did not move it";
    QCoreApplication::processEvents();

    for (int again = 0; again < 3; ++again) {
        main->close();
        ASSERT_TRUE(eventually([&] { return !x.viewable(idOf(main)); }));
        fixture.router->route(Route::openMainWindow(std::nullopt));
        ASSERT_TRUE(eventually([&] { return x.viewable(idOf(main)); }));
        QPoint back;
        EXPECT_TRUE(eventually([&] {
            back = x.origin(idOf(main));
            return back == left;
        })) << "opened " << (again + 1) << " times: at " << back.x() << "," << back.y() << ", left at " << left.x()
            << "," << left.y();
    }
    environment->shutDown();
}

} // namespace
} // namespace stridelog
