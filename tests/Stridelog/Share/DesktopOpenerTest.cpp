// Links and Show Folder on desktops where something is missing, with real
// processes on the path and the test's own session bus: an xdg-open that
// finds no program (as xdg-utils says "no method available" and exits 3),
// one that takes the address, one that keeps running; a bus with no file
// manager on it, and one with a file manager. What nothing opens is told,
// every time; what opened tells nothing.
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Routing/AppRouter.h"
#include "Stridelog/Routing/DesktopOpener.h"
#include "Stridelog/Share/ShareHost.h"
#include "StridelogUI/Share/ShareSheetState.h"
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/FakeXdgOpen.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QBuffer>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace stridelog;

namespace desktopopener {

// A PATH holding one program, xdg-open, whose script body is given; it
// writes each address it gets to a file the test reads.
class FakeOpener : public testing::Test {
protected:
    void install(const QByteArray& body) { ASSERT_TRUE(opener_.install(body)); }
    void installFailing() { ASSERT_TRUE(opener_.installFailing()); }
    QString received() const { return opener_.received(); }
    QStringList addresses() const { return opener_.addresses(); }

    test::TempDir temp;

private:
    test::FakeXdgOpen opener_ { temp.path() };
};

struct Told {
    QList<QUrl> pages;
    QStringList folders;
};

AppRouter::Desktop telling(Told& told, std::chrono::milliseconds watch = DesktopOpener::defaultWatch)
{
    AppRouter::Desktop desktop = AppRouter::Desktop::standard(watch);
    desktop.couldNotOpen = [&told](const QUrl& url) { told.pages.append(url); };
    desktop.couldNotReveal = [&told](const QString& folder) { told.folders.append(folder); };
    return desktop;
}

TEST_F(FakeOpener, HelpThatNoProgramOpensIsToldEveryTimeEvenThoughTheLauncherStarted)
{
    installFailing();
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    Told told;
    AppRouter router(*state, telling(told));
    const QUrl help = SupportContact::helpURL();

    router.route(Route::openURL(help));
    ASSERT_TRUE(test::eventually([&] { return told.pages.size() == 1; })) << "the failed launcher was not told";
    EXPECT_EQ(told.pages.front(), help);
    router.route(Route::openURL(help));
    ASSERT_TRUE(test::eventually([&] { return told.pages.size() == 2; })) << "told once, not every time";
    EXPECT_EQ(addresses(), (QStringList { help.toString(), help.toString() }));

    // A view that asks in place hears "taken" while the launcher runs; the
    // answer that comes later is told all the same.
    EXPECT_TRUE(router.routeTaken(Route::openURL(help)));
    ASSERT_TRUE(test::eventually([&] { return told.pages.size() == 3; }));
}

// What the launcher writes is not passed on to our standard error; our
// own warning says why nothing took the address.
TEST_F(FakeOpener, TheLaunchersOwnLinesStayOffOurStandardError)
{
    installFailing();
    const QString caught = temp.file(QStringLiteral("stderr.txt"));
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    const int file = ::open(QFile::encodeName(caught).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    std::optional<bool> taken;
    DesktopOpener::open(SupportContact::helpURL(), [&](bool answer) { taken = answer; });
    const bool answered = test::eventually([&] { return taken.has_value(); });
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*taken);
    QFile written(caught);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_FALSE(text.contains(QStringLiteral("no method available"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("xdg-open took no https address (exit 3: no program for it was found)")))
        << text.toStdString();
}

TEST_F(FakeOpener, AnAddressAProgramTookTellsNothing)
{
    install("exit 0");
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    Told told;
    AppRouter router(*state, telling(told));
    const QUrl page(QStringLiteral("https://stridelog.example/help?topic=a&b=1"));
    std::optional<bool> taken;
    AppRouter::Desktop::standard().openURL(page, [&](bool answer) { taken = answer; });
    ASSERT_TRUE(test::eventually([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);
    router.route(Route::openURL(page));
    ASSERT_TRUE(test::eventually([&] { return addresses().size() == 2; }));
    EXPECT_EQ(addresses().back(), page.toString(QUrl::FullyEncoded));
    // The launcher's exit has been read by the time the first answer came.
    std::optional<bool> again;
    AppRouter::Desktop::standard().openURL(page, [&](bool answer) { again = answer; });
    ASSERT_TRUE(test::eventually([&] { return again.has_value(); }));
    EXPECT_TRUE(told.pages.isEmpty());
}

TEST_F(FakeOpener, ALauncherStillRunningWhenTheWatchEndsCountsAsTaken)
{
    // As xdg-open waits for a browser it started itself: it ends only when
    // the test lets it, and then fails.
    const QString release = temp.file(QStringLiteral("release"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(release).constData(), 0600), 0);
    install("read line <'" + QFile::encodeName(release) + "'\nexit 4");
    std::optional<bool> taken;
    DesktopOpener::open(SupportContact::helpURL(), [&](bool answer) { taken = answer; }, std::chrono::milliseconds(0));
    ASSERT_TRUE(test::eventually([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);
    ASSERT_TRUE(test::eventually([&] { return addresses().size() == 1; })) << "the launcher did not run";
    QFile fifo(release);
    ASSERT_TRUE(fifo.open(QIODevice::WriteOnly));
    fifo.write("go\n");
}

TEST_F(FakeOpener, ShowFolderWithNoFileManagerOnTheBusOpensTheFolder)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.FileManager1")));
    install("exit 0");
    std::optional<bool> taken;
    DesktopOpener::reveal(temp.path(), [&](bool answer) { taken = answer; });
    ASSERT_TRUE(test::eventually([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);
    EXPECT_EQ(addresses(), QStringList { QUrl::fromLocalFile(temp.path()).toString(QUrl::FullyEncoded) });
}

// A RouterHost whose data folder is the test's.
class FolderHost final : public RouterHost {
public:
    explicit FolderHost(QString folder)
        : folder_(std::move(folder))
    {
    }
    bool hasKeyboard() const override { return false; }
    bool challengesEnabled() const override { return false; }
    bool leaderboardAvailable() const override { return false; }
    void closePopover() override { }
    ShareHosting* shareHost() override { return nullptr; }
    bool openBadge(const std::optional<QString>&) override { return false; }
    bool openStamps(int) override { return false; }
    void exportCSV() override { }
    QString supportDirectory() const override { return folder_; }

private:
    QString folder_;
};

TEST_F(FakeOpener, ShowFolderThatNothingShowsSaysSoWithThePlace)
{
    installFailing();
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    Told told;
    AppRouter router(*state, telling(told));
    auto host = std::make_shared<FolderHost>(temp.path());
    router.setHost(host);
    router.route(Route::revealDataFolder());
    ASSERT_TRUE(test::eventually([&] { return told.folders.size() == 1; })) << "Show Folder did nothing, silently";
    EXPECT_EQ(told.folders.front(), temp.path());
    EXPECT_TRUE(told.pages.isEmpty());
}

// A file manager on the bus: it shows the folder, nothing else opens it.
class FileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

TEST_F(FakeOpener, ShowFolderGoesToTheFileManagerOnTheBus)
{
    install("exit 0");
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus";
    FileManager manager;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
        QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    std::optional<bool> taken;
    DesktopOpener::reveal(temp.path(), [&](bool answer) { taken = answer; });
    ASSERT_TRUE(test::eventually([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);
    EXPECT_EQ(manager.shown, QStringList { QUrl::fromLocalFile(temp.path()).toString() });
    EXPECT_TRUE(addresses().isEmpty()) << "opened a second time";
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

// The share menu's Open in Default Viewer with the desktop's own viewer
// port: an xdg-open that finds no program for the image is told with the
// image's place (it starts, so a launch alone is no answer), one that takes
// it tells nothing and counts the share.
struct ViewerRow {
    const char* name;
    bool taken;
};
void PrintTo(const ViewerRow& row, std::ostream* os) { *os << row.name; }

class ShareViewer : public FakeOpener, public testing::WithParamInterface<ViewerRow> { };

TEST_P(ShareViewer, OpenInDefaultViewerTellsWhatNoProgramOpened)
{
    if (GetParam().taken)
        install("exit 0");
    else
        installFailing();
    QWidget window;
    window.resize(200, 120);
    window.show();
    QStringList alerts;
    QStringList toldPaths;
    int tracked = 0;
    ShareHost::Ports ports = ShareHost::Ports::desktop(
        [&](const UIString& title, const UIString&) { alerts << title.key(); },
        [&](const UIString& title, const UIString&, const QString& path) { toldPaths << title.key() << path; },
        [&](const std::optional<UsagePayload>&) { ++tracked; }, [] { return Localizer::defaults(); },
        [&]() -> QWidget* { return &window; });
    ports.chooseShareAction = [](QWidget*, QPoint, const Localizer&) {
        QPromise<std::optional<ShareMenuChoice>> promise;
        promise.start();
        promise.addResult(std::optional<ShareMenuChoice>(ShareMenuChoice::openInViewer));
        promise.finish();
        return promise.future();
    };
    ShareHost host(ports, temp.file(QStringLiteral("runtime/stridelog/share")));
    std::unique_ptr<ShareSheetState> sheet(ShareSheetState::fresh(ShareCardType::today()));
    host.setActiveSheet(sheet.get());
    QSignalSpy finished(&host, &ShareHost::shareFinished);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    host.shareImage(png, QRectF());
    ASSERT_TRUE(test::eventually([&] { return finished.count() == 1; }));
    const QString file = temp.file(QStringLiteral("runtime/stridelog/share/Stridelog Today.png"));
    EXPECT_EQ(addresses(), QStringList { QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()) }) << "handed to xdg-open";
    EXPECT_EQ(finished.front().front().toBool(), GetParam().taken);
    if (GetParam().taken) {
        EXPECT_TRUE(toldPaths.isEmpty()) << toldPaths.join(u',').toStdString();
        EXPECT_EQ(tracked, 1);
    } else {
        EXPECT_EQ(toldPaths, (QStringList { QStringLiteral("error.openImage.title"), file }))
            << "Open in Default Viewer did nothing, silently";
        EXPECT_EQ(tracked, 0);
    }
    EXPECT_TRUE(QFileInfo::exists(file)) << "the file stays for the user to open";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Openers, ShareViewer,
    testing::Values(ViewerRow { "noProgram", false }, ViewerRow { "taken", true }),
    [](const testing::TestParamInfo<ViewerRow>& info) { return std::string(info.param.name); });

// Write to Us with no mail program: the alert names the mail address in
// words, and Copy takes the address, not the encoded link.
TEST(CouldNotOpenMail, TheAlertOffersTheAddressNotTheEncodedLink)
{
    QUrl mail(QStringLiteral("mailto:") + SupportContact::address());
    mail.setQuery(QStringLiteral("subject=Stridelog%201.4&body=Hello%0A%0AStridelog%201.4%20%C2%B7%20Debian"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    std::optional<AlertRequest> shown;
    presentCouldNotOpenURL(
        [&](const AlertRequest& request) {
            shown = request;
            return 1; // Copy
        },
        Localizer::defaults(), mail);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, QStringLiteral("Couldn’t open a mail program"));
    EXPECT_TRUE(shown->message.endsWith(QLatin1Char('\n') + SupportContact::address())) << shown->message.toStdString();
    EXPECT_FALSE(shown->message.contains(QLatin1String("mailto"))) << shown->message.toStdString();
    EXPECT_FALSE(shown->message.contains(u'%')) << shown->message.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SupportContact::address());

    // A page keeps its address.
    presentCouldNotOpenURL([&](const AlertRequest& request) {
        shown = request;
        return 0;
    }, Localizer::defaults(), SupportContact::helpURL());
    EXPECT_EQ(shown->title, QStringLiteral("Couldn’t open the page"));
    EXPECT_TRUE(shown->message.endsWith(SupportContact::helpURL().toString()));
}

} // namespace desktopopener

#include "DesktopOpenerTest.moc"
