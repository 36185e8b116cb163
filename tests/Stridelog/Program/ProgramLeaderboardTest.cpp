// The leaderboard as a person meets it in the real `stridelog`: the program
// at the tests' loopback leaderboard service, with a keychain of its own (a
// private Secret Service on the test's bus) and openbox managing its windows.
// On the Challenges page the person joins (the service sees the join, then
// the month's scores) and sees the board with their place; in Settings ›
// Leaderboard they rename, copy the recovery key, make a move code and
// leave. Without a leaderboard address, without a keychain in the session
// or without a usable ingest key, no Leaderboard tab shows on the Challenges
// page or in Settings and nothing reaches the service.
#include "Program/AccessibleScreen.h"
#include "Program/MonthSeed.h"
#include "Program/PanelDesktop.h"
#include "Program/PopoverStrip.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "TestSupport/WindowManagerReady.h"

#include "ORVCoreKit/LoopbackService.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>

namespace stridelog::test {
namespace {

using Loopback = orv::test::LoopbackService;

constexpr int kPatienceMs = 60000;
const QByteArray kRecoveryKey = "ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2";

// Where the controls are in the main window at its first size (1180 x 781:
// the content's 760 and the menu bar),
// relative to its top left: the page's layout puts them there.
const QSize kWindowSize(1180, 781);
const QPoint kChallengesLeaderboardTab(543, 109);
const QPoint kJoinButton(706, 494);
const QPoint kSidebarSettings(76, 749);
const QPoint kSettingsLeaderboardTab(699, 240);
const QPoint kEditName(951, 324);
const QPoint kNameField(546, 326); // the rename editor's field
const QRect kRenameSave(950, 368, 10, 20); // the left of its Save button
const QPoint kShowRecoveryKey(810, 699); // beside the recovery key row's texts
const QPoint kMoveToAnother(905, 637);
const QPoint kLeave(954, 612); // once the pane is scrolled to its end
const QPoint kPaneWheel(700, 500);
// The Copy button of the recovery-key sheet, relative to the sheet.
const QPoint kCopyInSheet(426, 129);
// The "Leaderboard" label of the Challenges page's tabs.
const QRect kChallengesTabLabel(505, 96, 95, 26);
// The place card beside the board.
const QRect kPlaceCard(890, 150, 240, 200);
// The row of the Settings page's tabs.
const QRect kSettingsTabs(240, 228, 920, 26);

bool until(const std::function<bool()>& condition, int timeoutMs = kPatienceMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(15000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void keys(const QStringList& names)
{
    xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60") } + names);
}

void type(const QString& text)
{
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text });
}

class Helper {
public:
    Helper(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        m_process.waitForStarted(kPatienceMs);
    }
    ~Helper()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

QString currentMonth()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
}

// The service's answers for this month, as the real one gives them; the
// month's scores answer with `standings` (the player's place on each board).
void playTheService(Loopback& service,
    const QString& standings = QStringLiteral(R"({"pointer":{"rank":2,"players":150,"open":true}})"))
{
    const QString month = currentMonth();
    const QDate first = QDate::currentDate().addDays(1 - QDate::currentDate().day());
    // The local month's end, as the program counts months.
    const QString closes = first.addMonths(1).startOfDay().toUTC().toString(Qt::ISODate);
    const auto json = [](int status, const QString& body) { return Loopback::Answer::json(status, body.toUtf8()); };
    service.on("GET", "/v1/leaderboard",
        json(200, QStringLiteral(R"({"visibility":"all","period":{"current":"%1","closes_at":"%2"},"min_players":10})")
                      .arg(month, closes)));
    service.on("POST", "/v1/leaderboard/players",
        json(201, QStringLiteral(R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},)"
                                 R"("device":{"id":"d-1","token":"tok-5e3f9a-secret"},"recovery_key":"%1"})")
                      .arg(QString::fromLatin1(kRecoveryKey))));
    service.on("PUT", (QStringLiteral("/v1/leaderboard/scores/") + month).toUtf8(),
        json(200, QStringLiteral(R"({"accepted":{"pointer":12.5},"standings":%1})").arg(standings)));
    // Every board's page of the month, with the player's own line where
    // `standings` places them: the real service gives the same place on the
    // page as with the scores, and the program takes the page's line as the
    // player's standing on that board. (The Leaderboard tab opens on the
    // pointer board, which is also the month's board in a pointer month.)
    const QJsonObject places = QJsonDocument::fromJson(standings.toUtf8()).object();
    for (const QString& board : { QStringLiteral("pointer"), QStringLiteral("scroll"), QStringLiteral("clicks") }) {
        const QJsonObject place = places.value(board).toObject();
        QJsonObject page { { QStringLiteral("period"), month }, { QStringLiteral("board"), board },
            { QStringLiteral("players"), place.value(QStringLiteral("players")).toInt(150) },
            { QStringLiteral("min_players"), 100 }, { QStringLiteral("open"), place.value(QStringLiteral("open")).toBool(true) },
            { QStringLiteral("frozen"), false } };
        QJsonArray top { QJsonObject { { QStringLiteral("rank"), 1 }, { QStringLiteral("name"), QStringLiteral("Amber Heron") },
            { QStringLiteral("tag"), QStringLiteral("1000") }, { QStringLiteral("value"), 4200 },
            { QStringLiteral("entry_id"), QStringLiteral("e-1") } } };
        QJsonArray around;
        if (!place.isEmpty()) {
            const int rank = place.value(QStringLiteral("rank")).toInt();
            const QJsonObject line { { QStringLiteral("rank"), rank }, { QStringLiteral("name"), QStringLiteral("Teal Otter") },
                { QStringLiteral("tag"), QStringLiteral("4821") }, { QStringLiteral("value"), 4100 },
                { QStringLiteral("entry_id"), QStringLiteral("e-2") } };
            (rank <= 10 ? top : around).append(line);
            QJsonObject you { { QStringLiteral("rank"), rank }, { QStringLiteral("value"), 4100 },
                { QStringLiteral("entry_id"), QStringLiteral("e-2") } };
            if (place.contains(QStringLiteral("percentile")))
                you.insert(QStringLiteral("percentile"), place.value(QStringLiteral("percentile")));
            page.insert(QStringLiteral("you"), you);
        }
        page.insert(QStringLiteral("top"), top);
        page.insert(QStringLiteral("around"), around);
        service.on("GET", (QStringLiteral("/v1/leaderboard/boards/") + month + QLatin1Char('/') + board).toUtf8(),
            Loopback::Answer::json(200, QJsonDocument(page).toJson(QJsonDocument::Compact)));
    }
    service.on("GET", "/v1/leaderboard/me",
        json(200, QStringLiteral(R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},)"
                                 R"("devices":[{"id":"d-1","model_family":"Linux","created_at":"%1T00:00:00Z"}]})")
                      .arg(first.toString(Qt::ISODate))));
    service.on("PATCH", "/v1/leaderboard/me",
        json(200, QStringLiteral(R"({"player":{"id":"p-1","name":"Quiet Falcon","tag":"4821"}})")));
    const QString expires = QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate);
    service.on("POST", "/v1/leaderboard/link-codes",
        json(201, QStringLiteral(R"({"code":"ABC123XY","expires_at":"%1"})").arg(expires)));
    service.on("DELETE", "/v1/leaderboard/me", json(200, QStringLiteral(R"({"deleted":{"devices":1,"scores":1,"results":0}})")));
}

int requestsTo(const Loopback& service, const QByteArray& method, const QByteArray& path)
{
    int count = 0;
    for (const Loopback::Request& request : service.requests())
        if (request.method == method && request.path == path)
            ++count;
    return count;
}

// The index of the first request matching, or -1.
int firstRequest(const Loopback& service, const QByteArray& method, const QByteArray& path)
{
    const auto& requests = service.requests();
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].method == method && requests[i].path == path)
            return int(i);
    return -1;
}

QString seen(const Loopback& service)
{
    QStringList lines;
    for (const Loopback::Request& request : service.requests())
        lines << QString::fromLatin1(request.method + ' ' + request.path);
    return lines.join(QLatin1String(", "));
}

// The leaderboard at `address`; without one, no leaderboard at all: the
// build's key is not usable (the leaderboard would otherwise live at the
// support kit's address, the maker's service).
QProcessEnvironment leaderboardEnvironment(const ProgramHome& home, const std::optional<QUrl>& address)
{
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"),
        address ? QStringLiteral("orv_pk_") + QString(32, u'a') : QStringLiteral("orv_pk_KEY_NOT_SET"));
    environment.insert(QStringLiteral("STRIDELOG_ALLOW_LOOPBACK_HTTP"), QStringLiteral("1"));
    environment.remove(QStringLiteral("STRIDELOG_SUPPORT_URL"));
    if (address)
        environment.insert(QStringLiteral("STRIDELOG_LEADERBOARD_URL"), address->toString());
    else
        environment.remove(QStringLiteral("STRIDELOG_LEADERBOARD_URL"));
    return environment;
}

// The program's windows on screen, the main window (the largest) first.
std::vector<QRect> windowsOf(ScreenWindows& screen, const ProgramRun& run)
{
    std::vector<QRect> frames = screen.mappedWindowsOf(run.processId());
    std::sort(frames.begin(), frames.end(),
        [](const QRect& a, const QRect& b) { return a.width() * a.height() > b.width() * b.height(); });
    return frames;
}

// Openbox alone: nothing hosts the tray item. A case's home has met the
// program's one hint about its icon (homeOnThisDesktop): it would come two
// seconds after the program looked for a tray and every modal sheet had
// closed, which on a loaded machine is any moment of a case, and it opens
// in the middle of the screen with the keys, over the main window (the
// rename editor's name field lies under it), where the case's clicks and
// typing would land on it.
class Desktop {
public:
    Desktop()
        : m_windowManager(QStandardPaths::findExecutable(QStringLiteral("openbox")), {}, environment())
    {
    }
    static QProcessEnvironment environment()
    {
        QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
        desktop.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return desktop;
    }
    // Named on the root and handling what it is sent, before the program
    // maps its windows.
    bool up()
    {
        return until([&] { return m_screen.hasWindowManager(); })
            && windowManagerTakesWindows(std::chrono::milliseconds(kPatienceMs));
    }
    ScreenWindows& screen() { return m_screen; }

private:
    ScreenWindows m_screen;
    Helper m_windowManager;
};

// The home of a case on the desktop above: through the welcome, and past
// the icon hint.
void homeOnThisDesktop(const ProgramHome& home)
{
    home.finishOnboarding();
    home.meetTrayIconHint();
}

// The program's sheet of that width (each sheet has its own), or nothing.
QRect sheetOf(ScreenWindows& screen, const ProgramRun& run, int width)
{
    for (const QRect& frame : windowsOf(screen, run))
        if (frame.width() == width && frame.height() > 100)
            return frame;
    return {};
}

bool anySheet(ScreenWindows& screen, const ProgramRun& run)
{
    for (const int width : { 560, 500, 520, 460 })
        if (!sheetOf(screen, run, width).isEmpty())
            return true;
    return false;
}

// The program's main window, once it is on the screen at its first size.
QRect mainWindow(ScreenWindows& screen, ProgramRun& run)
{
    QRect frame;
    run.waitUntil([&] {
        const std::vector<QRect> frames = windowsOf(screen, run);
        frame = frames.empty() ? QRect() : frames.front();
        return frame.width() >= 1000;
    }, kPatienceMs);
    return frame;
}

void click(XTestPointer& pointer, const QRect& frame, const QPoint& at)
{
    pointer.moveTo(frame.x() + at.x(), frame.y() + at.y());
    QThread::msleep(80);
    pointer.click(1);
}

// The sheets' default button (Join, Done) sits at their bottom right.
void clickDone(XTestPointer& pointer, const QRect& sheet)
{
    click(pointer, sheet, QPoint(sheet.width() - 64, sheet.height() - 30));
}

// Clicks until `done` holds: a pane or sheet may build again under the
// pointer (an answer of the service arriving), and a person clicks again.
bool clickUntil(ProgramRun& run, XTestPointer& pointer, const std::function<QRect()>& frame, const QPoint& at,
    const std::function<bool()>& done)
{
    // A loaded machine may take seconds to answer a click.
    for (int attempt = 0; attempt < 6 && !done(); ++attempt) {
        const QRect where = frame();
        if (!where.isEmpty())
            click(pointer, where, at);
        run.waitUntil(done, 6000);
    }
    return done();
}

// Done on the sheet of that width until no sheet is left.
bool closeSheet(ProgramRun& run, XTestPointer& pointer, ScreenWindows& screen, int width)
{
    for (int attempt = 0; attempt < 6 && anySheet(screen, run); ++attempt) {
        const QRect sheet = sheetOf(screen, run, width);
        if (!sheet.isEmpty())
            clickDone(pointer, sheet);
        run.waitUntil([&] { return !anySheet(screen, run); }, 6000);
    }
    return !anySheet(screen, run);
}

// How many pixels of `part` (relative to the window) are of the accent's
// teal, the fill of a prominent button.
// Pixels of the accent's hue in `part`: green and blue each above red by
// more than `margin` (50: the accent itself; 20: also a disabled, faded
// accent button).
int tealIn(ScreenWindows& screen, const QRect& frame, const QRect& part, int margin = 50)
{
    const ScreenImage image = screen.grab(frame);
    if (image.isEmpty())
        return 0;
    int count = 0;
    const QRect inside = part & QRect(QPoint(0, 0), frame.size());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const uint32_t pixel = image.at(x, y);
            const int r = int((pixel >> 16) & 0xff), g = int((pixel >> 8) & 0xff), b = int(pixel & 0xff);
            if (g > r + margin && b > r + margin)
                ++count;
        }
    return count;
}

// How many pixels of `part` (relative to the window) stand out from the
// page's ground, read at a spot the page leaves empty.
int inkIn(ScreenWindows& screen, const QRect& frame, const QRect& part)
{
    const ScreenImage image = screen.grab(frame);
    if (image.isEmpty())
        return 0;
    return image.countDiffering(part, image.at(frame.width() - 40, frame.height() - 40));
}

// The width of what stands out from the page's ground in `part`: a column
// counts when some pixel of it does.
int inkWidthIn(ScreenWindows& screen, const QRect& frame, const QRect& part)
{
    const ScreenImage image = screen.grab(frame);
    if (image.isEmpty())
        return 0;
    const uint32_t ground = image.at(frame.width() - 40, frame.height() - 40);
    int left = -1;
    int right = -1;
    for (int x = part.left(); x <= part.right() && x < frame.width(); ++x) {
        if (image.countDiffering(QRect(x, part.top(), 1, part.height()), ground) > 0) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    return left < 0 ? 0 : right - left + 1;
}

// With STRIDELOG_TEST_SHOTS naming a folder, the screen as it is now, for
// a person looking into a failure.
void shot(ScreenWindows& screen, const QString& name)
{
    const QString folder = qEnvironmentVariable("STRIDELOG_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    const ScreenImage image = screen.grab(screen.screen());
    QImage picture(image.area.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.area.height(); ++y)
        for (int x = 0; x < image.area.width(); ++x)
            picture.setPixel(x, y, image.at(x, y));
    picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Forgets a player an earlier case joined: the keychain is the run's own
// and outlives a case, and a joined player is never offered to join. Every
// item of the leaderboard's keychain service goes; the rest stay.
bool forgetJoinedPlayer()
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    QDBusInterface service(secrets, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QDBusConnection::sessionBus());
    const QDBusMessage found = service.call(QStringLiteral("SearchItems"), QVariant::fromValue(QMap<QString, QString> {}));
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() < 2)
        return false;
    QList<QDBusObjectPath> items = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0));
    items += qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(1));
    for (const QDBusObjectPath& path : items) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            secrets, path.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Attributes");
        const QDBusMessage got = QDBusConnection::sessionBus().call(get);
        if (got.type() != QDBusMessage::ReplyMessage || got.arguments().isEmpty())
            return false;
        const QVariant attributes = got.arguments().at(0).value<QDBusVariant>().variant();
        bool ours = false;
        for (const QString& value : qdbus_cast<QMap<QString, QString>>(attributes.value<QDBusArgument>()).values())
            ours |= value.endsWith(QLatin1String(".leaderboard"));
        if (!ours)
            continue;
        const QDBusMessage removed = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            secrets, path.path(), QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("Delete")));
        if (removed.type() != QDBusMessage::ReplyMessage)
            return false;
    }
    return true;
}

// Joins on the Challenges page of the main window at `frame`, as a person
// does: the Leaderboard tab, Join, Join on the join sheet, then Done on the
// recovery key sheet that replaces it; the service has the join and the
// month's scores.
void join(ProgramRun& run, XTestPointer& pointer, ScreenWindows& screen, const QRect& frame, const Loopback& service)
{
    const auto whole = [&] { return frame; };
    const bool prompt = clickUntil(run, pointer, whole, kChallengesLeaderboardTab,
        [&] { return tealIn(screen, frame, QRect(kJoinButton - QPoint(50, 8), QSize(100, 16))) > 600; });
    if (!prompt)
        shot(screen, QStringLiteral("no-join-prompt"));
    ASSERT_TRUE(prompt) << "no join prompt";
    QThread::msleep(300);

    // Join: the join sheet at its width; Return joins.
    QRect sheet;
    const bool joinSheet = clickUntil(run, pointer, whole, kJoinButton, [&] { return !(sheet = sheetOf(screen, run, 560)).isEmpty(); });
    if (!joinSheet)
        shot(screen, QStringLiteral("no-join-sheet"));
    ASSERT_TRUE(joinSheet)
        << "no join sheet at its width; running: " << run.isRunning() << "\n" << run.log().toStdString();
    QThread::msleep(600);
    sheet = sheetOf(screen, run, 560); // at its final height
    shot(screen, QStringLiteral("join-sheet"));
    // Join, where Done is on the other sheets. The sheet may build again
    // under the pointer (a suggested name arriving): a person clicks again.
    for (int attempt = 0; attempt < 5 && requestsTo(service, "POST", "/v1/leaderboard/players") == 0; ++attempt) {
        if (!(sheet = sheetOf(screen, run, 560)).isEmpty())
            clickDone(pointer, sheet);
        run.waitUntil([&] { return requestsTo(service, "POST", "/v1/leaderboard/players") > 0; }, 3000);
    }
    const QByteArray scores = (QStringLiteral("/v1/leaderboard/scores/") + currentMonth()).toUtf8();
    ASSERT_TRUE(run.waitUntil([&] { return requestsTo(service, "PUT", scores) > 0; })) << seen(service).toStdString();
    ASSERT_GE(firstRequest(service, "POST", "/v1/leaderboard/players"), 0) << seen(service).toStdString();

    // The recovery key sheet replaces the join sheet; Done closes it.
    ASSERT_TRUE(run.waitUntil([&] {
        sheet = sheetOf(screen, run, 500);
        return !sheet.isEmpty() && sheetOf(screen, run, 560).isEmpty();
    })) << "the recovery key sheet is not the only sheet";
    QThread::msleep(300);
    shot(screen, QStringLiteral("joined-key-sheet"));
    ASSERT_TRUE(closeSheet(run, pointer, screen, 500))
        << "a sheet stays open; running: " << run.isRunning() << "\n" << run.log().toStdString();
}

TEST(ProgramLeaderboardTest, JoinsOnTheChallengesPageAndRunsTheAccountFromSettings)
{
    // The service answers for this month: it holds until the case ends.
    dayToRunOn();
    Desktop desktop;
    ASSERT_TRUE(desktop.up()) << "needs openbox";
    ScreenWindows& screen = desktop.screen();
    Loopback service;
    playTheService(service);
    ProgramHome home;
    homeOnThisDesktop(home);
    // What a screen reader reads of the program tells when a control is
    // there to take a click (the bus comes up before the program).
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    QProcessEnvironment environment = leaderboardEnvironment(home, service.baseURL());
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    ASSERT_TRUE(forgetJoinedPlayer()) << "the keychain's leaderboard items stay";
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=challenges") });
    run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    const QRect frame = mainWindow(screen, run);
    ASSERT_EQ(frame.size(), kWindowSize) << run.log().toStdString();
    XTestPointer pointer;

    // The Challenges page has a Leaderboard tab; it shows the join prompt.
    ASSERT_TRUE(run.waitUntil([&] { return inkIn(screen, frame, kChallengesTabLabel) > 40; }))
        << "no Leaderboard tab on the Challenges page";
    EXPECT_EQ(requestsTo(service, "POST", "/v1/leaderboard/players"), 0) << "nothing is sent before joining";
    const auto whole = [&] { return frame; };
    ASSERT_NO_FATAL_FAILURE(join(run, pointer, screen, frame, service));
    const QByteArray scores = (QStringLiteral("/v1/leaderboard/scores/") + currentMonth()).toUtf8();
    const int joined = firstRequest(service, "POST", "/v1/leaderboard/players");
    EXPECT_LT(joined, firstRequest(service, "PUT", scores)) << "the join comes before the month's scores";
    EXPECT_EQ(service.requests()[size_t(joined)].header("Authorization"), QByteArray()) << "a join carries no token";
    QRect sheet;

    // The board with the player's place beside it.
    const QByteArray board = (QStringLiteral("/v1/leaderboard/boards/") + currentMonth() + QStringLiteral("/pointer")).toUtf8();
    EXPECT_TRUE(run.waitUntil([&] { return requestsTo(service, "GET", board) > 0; })) << seen(service).toStdString();
    EXPECT_TRUE(run.waitUntil([&] { return inkIn(screen, frame, kPlaceCard) > 400; })) << "no place card";

    // Settings › Leaderboard.
    ASSERT_TRUE(clickUntil(run, pointer, whole, kSidebarSettings,
        [&] { return screen.titles().contains(QStringLiteral("Settings — Stridelog")); }));
    QThread::msleep(500);
    shot(screen, QStringLiteral("settings"));
    const int meBefore = requestsTo(service, "GET", "/v1/leaderboard/me");
    ASSERT_TRUE(clickUntil(run, pointer, whole, kSettingsLeaderboardTab,
        [&] { return requestsTo(service, "GET", "/v1/leaderboard/me") > meBefore; }))
        << "the pane does not load the account: " << seen(service).toStdString();
    QThread::msleep(800);
    shot(screen, QStringLiteral("leaderboard-pane"));

    // Rename in place: the field takes the new name, Return saves it.
    const auto saveShown = [&] { return tealIn(screen, frame, kRenameSave) > 100; };
    // The pane stays where it is while the account reloads and the editor
    // opens: the controls are where the user saw them.
    const bool editing = clickUntil(run, pointer, whole, kEditName, saveShown);
    QThread::msleep(300);
    shot(screen, QStringLiteral("rename-editor"));
    ASSERT_TRUE(editing) << "no rename editor";
    // The editor may still be building when its Save shows (and builds
    // again when the account reloads): as a person waits for the name field
    // to appear and aims at it, the click goes to the field once it is
    // shown and takes input. Typing goes to the field only once it has the
    // focus: its ring shows. A click that came too early is made again.
    const QRect fieldBox(kNameField + QPoint(-104, -16), QSize(244, 28));
    const auto ringShows = [&] { return tealIn(screen, frame, fieldBox) > 200; };
    const auto nameField = [](const AccessibleElement& e) {
        return e.role == QLatin1String("text") && e.name == QLatin1String("Player name") && e.enabled
            && !e.extents.isEmpty();
    };
    std::optional<AccessibleElement> field;
    const QDeadlineTimer focusDeadline(kPatienceMs);
    while (!ringShows() && !focusDeadline.hasExpired()) {
        field.reset();
        if (!run.waitUntil([&] { return (field = a11y.find(run.processId(), nameField)).has_value(); },
                int(std::max<qint64>(1, focusDeadline.remainingTime()))))
            break;
        pointer.moveTo(field->extents.center().x(), field->extents.center().y());
        QThread::msleep(80);
        pointer.click(1);
        run.waitUntil(ringShows, int(std::clamp<qint64>(focusDeadline.remainingTime(), 1, 10000)));
    }
    ASSERT_TRUE(ringShows()) << "the name field does not take the focus: " << tealIn(screen, frame, fieldBox)
                             << (field ? std::string("; focused for a screen reader: ") + (field->focused ? "yes" : "no")
                                       : "; no name field that takes input:\n"
                                             + AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString());
    keys({ QStringLiteral("ctrl+a") });
    type(QStringLiteral("Quiet Falcon"));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(run.waitUntil([&] { return requestsTo(service, "PATCH", "/v1/leaderboard/me") > 0; }))
        << seen(service).toStdString();
    const int renamed = firstRequest(service, "PATCH", "/v1/leaderboard/me");
    EXPECT_EQ(QJsonDocument::fromJson(service.requests()[size_t(renamed)].body).object().value(QStringLiteral("name")).toString(),
        QStringLiteral("Quiet Falcon"));
    // The editor closes once the service took the name: its Save is gone.
    // (Its Save, faded while the request runs, counts as still there.)
    EXPECT_TRUE(run.waitUntil([&] { return tealIn(screen, frame, kRenameSave, 20) < 20; })) << "the rename editor stays open";
    QThread::msleep(500);

    shot(screen, QStringLiteral("renamed"));
    // The recovery key: on the clipboard only after Copy.
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_NE(clipboard->text().toUtf8(), kRecoveryKey);
    ASSERT_TRUE(clickUntil(run, pointer, whole, kShowRecoveryKey,
        [&] { return !(sheet = sheetOf(screen, run, 500)).isEmpty(); }))
        << "no recovery key sheet at its width";
    QThread::msleep(300);
    EXPECT_NE(clipboard->text().toUtf8(), kRecoveryKey) << "showing the key does not copy it";
    EXPECT_TRUE(clickUntil(run, pointer, [&] { return sheetOf(screen, run, 500); }, kCopyInSheet,
        [&] { return clipboard->text().toUtf8() == kRecoveryKey; }))
        << clipboard->text().toStdString();
    ASSERT_TRUE(closeSheet(run, pointer, screen, 500)) << "the key sheet stays open";
    EXPECT_FALSE(run.log().contains(QString::fromLatin1(kRecoveryKey))) << "the key reached the log";

    // A move code from the service, in its sheet.
    ASSERT_TRUE(clickUntil(run, pointer, whole, kMoveToAnother,
        [&] { return requestsTo(service, "POST", "/v1/leaderboard/link-codes") > 0; }))
        << seen(service).toStdString();
    ASSERT_TRUE(run.waitUntil([&] { return !(sheet = sheetOf(screen, run, 520)).isEmpty(); }))
        << "no move-code sheet at its width";
    QThread::msleep(300);
    shot(screen, QStringLiteral("move-code-sheet"));
    ASSERT_TRUE(closeSheet(run, pointer, screen, 520)) << "the move-code sheet stays open";
    QThread::msleep(500);

    // Leave: asked first (the recorded alert takes its first button), then
    // the service erases the player.
    pointer.moveTo(frame.x() + kPaneWheel.x(), frame.y() + kPaneWheel.y());
    for (int step = 0; step < 15; ++step) {
        pointer.click(5);
        QThread::msleep(40);
    }
    QThread::msleep(500);
    shot(screen, QStringLiteral("leave-scrolled"));
    EXPECT_TRUE(clickUntil(run, pointer, whole, kLeave,
        [&] { return requestsTo(service, "DELETE", "/v1/leaderboard/me") > 0; }))
        << seen(service).toStdString();
    ASSERT_FALSE(home.alerts().isEmpty());
    EXPECT_TRUE(home.alerts().back().contains(QStringLiteral("Leave the leaderboard"))) << home.alerts().back().toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

// A joined player with an open, ranked standing on the board of the month's
// challenge, in a month whose challenge is done: the share sheet of the
// month's card offers "My percentile" with the player's place from the
// leaderboard.
TEST(ProgramLeaderboardTest, TheMonthsStandingReachesTheChallengeShareOptions)
{
    const QDate today = dayToRunOn();
    const MonthChallenge challenge = challengeOf(today);
    if (!challenge.board)
        GTEST_SKIP() << "this month's challenge has no board";
    Desktop desktop;
    ASSERT_TRUE(desktop.up()) << "needs openbox";
    ScreenWindows& screen = desktop.screen();
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    Loopback service;
    playTheService(service, QStringLiteral(R"({"%1":{"rank":18,"players":150,"percentile":12,"open":true}})").arg(*challenge.board));
    ProgramHome home;
    homeOnThisDesktop(home);
    if (!seedStore(home, today, challenge, Mark::reached, {}, BoardHours::counted))
        GTEST_SKIP() << "this month's goal of " << challenge.target << " days cannot be reached by today";
    QProcessEnvironment environment = leaderboardEnvironment(home, service.baseURL());
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=challenges") });
    run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    const QRect frame = mainWindow(screen, run);
    ASSERT_EQ(frame.size(), kWindowSize) << run.log().toStdString();
    XTestPointer pointer;
    ASSERT_TRUE(run.waitUntil([&] { return inkIn(screen, frame, kChallengesTabLabel) > 40; }))
        << "no Leaderboard tab on the Challenges page";
    // The keychain outlives a test: a player joined before posts the
    // month's scores at once and needs no joining.
    const QByteArray scores = (QStringLiteral("/v1/leaderboard/scores/") + currentMonth()).toUtf8();
    const auto whole = [&] { return frame; };
    const auto prompt = [&] { return tealIn(screen, frame, QRect(kJoinButton - QPoint(50, 8), QSize(100, 16))) > 600; };
    const auto posted = [&] { return requestsTo(service, "PUT", scores) > 0; };
    clickUntil(run, pointer, whole, kChallengesLeaderboardTab, [&] { return prompt() || posted(); });
    if (!posted()) {
        ASSERT_NO_FATAL_FAILURE(join(run, pointer, screen, frame, service));
    }
    ASSERT_TRUE(run.waitUntil(posted)) << seen(service).toStdString();

    // The toolbar's Share button offers the month's card; its Include column
    // has the percentile with the player's place.
    const auto found = [&](const std::function<bool(const AccessibleElement&)>& matches) {
        std::optional<AccessibleElement> element;
        run.waitUntil([&] { return (element = a11y.find(run.processId(), matches)).has_value(); });
        return element;
    };
    const auto named = [](const QString& role, const QString& start) {
        return [role, start](const AccessibleElement& e) { return e.role == role && e.name.startsWith(start); };
    };
    const std::optional<AccessibleElement> share = found(named(QStringLiteral("push button"), QStringLiteral("Share")));
    ASSERT_TRUE(share) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    const auto percentile = named(QStringLiteral("check box"), QStringLiteral("My percentile"));
    const auto cancel = named(QStringLiteral("push button"), QStringLiteral("Cancel"));
    for (int attempt = 0; attempt < 5 && !a11y.find(run.processId(), percentile); ++attempt) {
        // A sheet that came with another card (the page was still on its
        // badges under the click) is put away first, as a person would.
        if (const std::optional<AccessibleElement> open = a11y.find(run.processId(), cancel)) {
            pointer.moveTo(open->extents.center().x(), open->extents.center().y());
            QThread::msleep(80);
            pointer.click(1);
            run.waitUntil([&] { return !a11y.find(run.processId(), cancel).has_value(); }, 6000);
        }
        // From the board (the page may have opened on another tab), whose
        // share card is the month's challenge.
        click(pointer, frame, kChallengesLeaderboardTab);
        run.waitUntil([&] { return inkIn(screen, frame, kPlaceCard) > 400; }, 3000);
        pointer.moveTo(share->extents.center().x(), share->extents.center().y());
        QThread::msleep(80);
        pointer.click(1);
        run.waitUntil([&] { return a11y.find(run.processId(), percentile).has_value(); }, 6000);
    }
    const std::optional<AccessibleElement> box = found(percentile);
    if (!box)
        shot(screen, QStringLiteral("no-percentile"));
    ASSERT_TRUE(box) << "no percentile in the share options\n"
                     << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    EXPECT_TRUE(run.waitForLog(QStringLiteral("route shareSheet(challenge-") + currentMonth() + QLatin1Char(')')))
        << run.log().toStdString();
    const std::optional<AccessibleElement> note
        = found([](const AccessibleElement& e) { return e.name == QStringLiteral("Top 12%, from the leaderboard"); });
    EXPECT_TRUE(note) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    // Drawn where the screen reader places it.
    const ScreenImage image = screen.grab(box->extents);
    EXPECT_GT(image.countDiffering(QRect(QPoint(0, 0), image.area.size()), image.at(image.area.width() - 1, 0)), 60)
        << "the percentile checkbox is not drawn";

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

// Pixels of the popover's challenge strip where its first line ends: the
// aside ("12 days left", "Top 12%"). `teal`: those of the accent's hue (the
// ranked aside's ink); `ink`: all that stand out from the popover's ground.
struct AsideInk {
    int teal = 0;
    int ink = 0;
};

AsideInk asideInk(ScreenWindows& screen, const QRect& popover, const PopoverStrip& strip)
{
    // The first line's text is 16 points high, ten points into the band
    // (the band found may sit a point or two low); the aside, at most some
    // 60 points wide, ends at the band's trailing edge.
    const QRect aside(strip.band.right() - 90, strip.band.top() + 4, 91, 24);
    const QRect part = aside.translated(-popover.topLeft());
    const ScreenImage image = screen.grab(popover);
    if (image.isEmpty())
        return {};
    return { tealIn(screen, popover, part), image.countDiffering(part, image.at(4, 4), 48) };
}

// A joined player with an open standing on the board of the month's
// challenge, in a month not done yet: the popover opened from the tray shows
// the player's place, "Top 12%", at the end of the strip's first line in the
// accent's ink. Without the leaderboard the same place shows the days left,
// in grey.
TEST(ProgramLeaderboardTest, TheMonthsStandingReachesThePopoversStrip)
{
    const QDate today = dayToRunOn();
    const MonthChallenge challenge = challengeOf(today);
    if (!challenge.board)
        GTEST_SKIP() << "this month's challenge has no board";
    ProgramHome home;
    home.finishOnboarding();
    // Half the goal: the challenge is not done, so the aside is not its
    // done day.
    ASSERT_TRUE(seedStore(home, today, challenge, Mark::half, {}, BoardHours::counted));
    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    ScreenWindows screen;
    XTestPointer pointer;
    Loopback service;
    playTheService(service, QStringLiteral(R"({"%1":{"rank":18,"players":150,"percentile":12,"open":true}})").arg(*challenge.board));

    // Opens the popover from the program's icon on the panel, and waits
    // until the strip is drawn in it and `drawn` holds for its aside. The
    // seeded month earns badges that nothing has shown yet, so the strip has
    // its new-badge line, by which it is found.
    const auto openPopover = [&](ProgramRun& run, const std::function<bool(const AsideInk&)>& drawn) {
        QRect icon;
        EXPECT_TRUE(run.waitUntil([&] { return !(icon = desktop.findIcon(screen)).isEmpty(); })) << "no icon on the panel";
        const int before = run.countInLog(QStringLiteral("popover shown"));
        click(pointer, icon, icon.center() - icon.topLeft());
        EXPECT_TRUE(run.waitUntil([&] { return run.countInLog(QStringLiteral("popover shown")) > before; }))
            << run.log().toStdString();
        AsideInk aside;
        std::optional<PopoverStrip> strip;
        run.waitUntil([&] {
            const std::vector<QRect> shown = popoverWindows(screen, run);
            if (shown.size() != 1 || !(strip = findStrip(screen, shown.front())))
                return false;
            aside = asideInk(screen, shown.front(), *strip);
            return drawn(aside);
        });
        if (!strip)
            shot(screen, QStringLiteral("no-strip"));
        EXPECT_TRUE(strip) << "no challenge strip found on the popover";
        return aside;
    };

    // Without the leaderboard: the days left, in grey.
    {
        ProgramRun run(leaderboardEnvironment(home, std::nullopt), {});
        run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        const AsideInk grey = openPopover(run, [](const AsideInk& a) { return a.ink > 60; });
        shot(screen, QStringLiteral("popover-days-left"));
        EXPECT_GT(grey.ink, 60) << "no aside drawn at the end of the strip's first line";
        EXPECT_LT(grey.teal, 5) << "the days left are drawn in the accent's ink";
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0);
    }

    // Joined in a home of its own: the Challenges page that joins opens on
    // its badges, and showing them marks every badge seen, which would take
    // the new-badge line off this home's popover. The player lives in the
    // keychain, which every home shares, and a player joined before posts
    // the month's scores at once (a home with a month to post).
    const QByteArray scores = (QStringLiteral("/v1/leaderboard/scores/") + currentMonth()).toUtf8();
    {
        ProgramHome joining;
        joining.finishOnboarding();
        ASSERT_TRUE(seedStore(joining, today, challenge, Mark::half, {}, BoardHours::counted));
        ProgramRun run(leaderboardEnvironment(joining, service.baseURL()), { QStringLiteral("stridelog://open?tab=challenges") });
        run.readCapturedStandardError(joining.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
        const QRect frame = mainWindow(screen, run);
        ASSERT_EQ(frame.size(), kWindowSize) << run.log().toStdString();
        ASSERT_TRUE(run.waitUntil([&] { return inkIn(screen, frame, kChallengesTabLabel) > 40; }))
            << "no Leaderboard tab on the Challenges page";
        const auto prompt = [&] { return tealIn(screen, frame, QRect(kJoinButton - QPoint(50, 8), QSize(100, 16))) > 600; };
        const auto posted = [&] { return requestsTo(service, "PUT", scores) > 0; };
        clickUntil(run, pointer, [&] { return frame; }, kChallengesLeaderboardTab, [&] { return prompt() || posted(); });
        if (!posted()) {
            ASSERT_NO_FATAL_FAILURE(join(run, pointer, screen, frame, service));
        }
        ASSERT_TRUE(run.waitUntil(posted)) << seen(service).toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0);
    }

    // The service answers the month's scores with the player's standing.
    const int postedBefore = requestsTo(service, "PUT", scores);
    ProgramRun run(leaderboardEnvironment(home, service.baseURL()), {});
    run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    ASSERT_TRUE(run.waitUntil([&] { return requestsTo(service, "PUT", scores) > postedBefore; })) << seen(service).toStdString();

    const AsideInk ranked = openPopover(run, [](const AsideInk& a) { return a.teal > 40; });
    shot(screen, QStringLiteral("popover-ranked"));
    EXPECT_GT(ranked.teal, 40) << "the player's place is not at the end of the strip's first line in the accent's ink ("
                               << ranked.ink << " pixels of ink there)";
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

// A session bus of the test's own on which nothing can be started: no
// Secret Service answers there.
class BareBus {
public:
    BareBus()
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                           .arg(m_dir.path())
                           .toUtf8());
        file.close();
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({ QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
        m_daemon.start();
        if (m_daemon.waitForStarted(10000) && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~BareBus()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(10000);
        }
    }
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

struct AbsentCase {
    const char* name;
    bool keychain; // a Secret Service in the session
    bool usableKey; // an ingest key the build may use
};

class NoLeaderboard : public ::testing::TestWithParam<AbsentCase> { };

TEST_P(NoLeaderboard, ShowsNoLeaderboardAnywhereAndSendsNothing)
{
    const AbsentCase& c = GetParam();
    dayToRunOn();
    Desktop desktop;
    ASSERT_TRUE(desktop.up()) << "needs openbox";
    ScreenWindows& screen = desktop.screen();
    Loopback service;
    playTheService(service);
    ProgramHome home;
    homeOnThisDesktop(home);
    QProcessEnvironment environment = leaderboardEnvironment(home, service.baseURL());
    if (!c.usableKey)
        environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"), QStringLiteral("orv_pk_KEY_NOT_SET"));
    std::unique_ptr<BareBus> bus;
    if (!c.keychain) {
        bus = std::make_unique<BareBus>();
        ASSERT_FALSE(bus->address().isEmpty()) << "needs dbus-daemon";
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    }
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=challenges") });
    run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"), kPatienceMs)) << run.log().toStdString();
    const QRect frame = mainWindow(screen, run);
    ASSERT_EQ(frame.size(), kWindowSize) << run.log().toStdString();
    XTestPointer pointer;

    // The Challenges page: its tabs drawn, none where Leaderboard would be.
    ASSERT_TRUE(run.waitUntil([&] { return inkIn(screen, frame, QRect(230, 96, 250, 26)) > 100; })) << "no tabs drawn";
    QThread::msleep(1500);
    EXPECT_LT(inkIn(screen, frame, kChallengesTabLabel), 10) << "a Leaderboard tab shows";
    shot(screen, QStringLiteral("no-leaderboard-challenges"));

    // Settings: one tab fewer, so its row of tabs is narrower than the
    // seven tabs' 714 pixels.
    ASSERT_TRUE(clickUntil(run, pointer, [&] { return frame; }, kSidebarSettings,
        [&] { return screen.titles().contains(QStringLiteral("Settings — Stridelog")); }));
    QThread::msleep(1000);
    int tabsWidth = 0;
    EXPECT_TRUE(run.waitUntil([&] { return (tabsWidth = inkWidthIn(screen, frame, kSettingsTabs)) > 400; })) << "no tabs drawn";
    QThread::msleep(500);
    tabsWidth = inkWidthIn(screen, frame, kSettingsTabs);
    shot(screen, QStringLiteral("no-leaderboard-settings"));
    EXPECT_LT(tabsWidth, 660) << "a Leaderboard tab shows in Settings";
    EXPECT_FALSE(anySheet(screen, run)) << "a leaderboard sheet shows";
    EXPECT_TRUE(service.requests().empty()) << seen(service).toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoLeaderboard,
    ::testing::Values(AbsentCase { "withoutKeychain", false, true }, AbsentCase { "withoutUsableIngestKey", true, false }),
    [](const auto& info) { return std::string(info.param.name); });

// A program given only the support kit's address (and a usable key) has its
// leaderboard at that address: the Challenges page shows its tab, and the
// leaderboard's requests reach the kit's service.
TEST(ProgramLeaderboardTest, LivesAtTheSupportKitsAddress)
{
    dayToRunOn();
    Desktop desktop;
    ASSERT_TRUE(desktop.up()) << "needs openbox";
    ScreenWindows& screen = desktop.screen();
    Loopback service;
    playTheService(service);
    ProgramHome home;
    homeOnThisDesktop(home);
    QProcessEnvironment environment = leaderboardEnvironment(home, std::nullopt);
    environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"), QStringLiteral("orv_pk_") + QString(32, u'a'));
    environment.insert(QStringLiteral("STRIDELOG_SUPPORT_URL"), service.baseURL().toString());
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=challenges") });
    run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    const QRect frame = mainWindow(screen, run);
    ASSERT_EQ(frame.size(), kWindowSize) << run.log().toStdString();
    XTestPointer pointer;
    ASSERT_TRUE(run.waitUntil([&] { return inkIn(screen, frame, kChallengesTabLabel) > 40; }))
        << "no Leaderboard tab on the Challenges page";
    // The tab reads the service there, whether a player joined in an
    // earlier case (the keychain outlives a case) or none did.
    const auto asked = [&] {
        for (const Loopback::Request& request : service.requests())
            if (request.path == "/v1/leaderboard" || request.path.startsWith("/v1/leaderboard/"))
                return true;
        return false;
    };
    EXPECT_TRUE(clickUntil(run, pointer, [&] { return frame; }, kChallengesLeaderboardTab, asked))
        << seen(service).toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test
