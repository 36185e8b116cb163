// The crash reporter as a person meets it: the real `stridelog`, with its
// support kit at the tests' loopback service, dies of SIGSEGV; the next start
// opens the crash reporter once the crashes are gathered. The person types a
// note, looks at exactly what is sent (the JSON holds the note), closes that
// window and sends: the service receives one report and the window shows its
// reference, which the person selects and copies. Under automatic consent
// the next start sends without a window.
#include "Program/AccessibleScreen.h"
#include "Program/PanelDesktop.h"
#include "Program/ProgramRun.h"
#include "Program/ProgramUser.h"
#include "Program/ScreenWindows.h"

#include "ORVCoreKit/LoopbackService.h"
#include "TestSupport/Sanitizer.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace stridelog::test {
namespace {

const QString kReporterTitle = QStringLiteral("Stridelog Crash Reporter");
const QString kPreviewTitle = QStringLiteral("What's Sent");

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(15000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The X window whose title begins with `title` (the desktop adds the
// application's name after it), or empty.
QString windowNamed(const QString& title)
{
    return xdotool({ QStringLiteral("search"), QStringLiteral("--name"), QLatin1Char('^') + title })
        .section(QLatin1Char('\n'), 0, 0);
}

// The program's widest mapped window: its main window.
QRect largestOf(ScreenWindows& screen, const ProgramRun& run)
{
    QRect main;
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() > main.width())
            main = frame;
    return main;
}

bool hasWindow(const QString& title)
{
    const QStringList titles = ScreenWindows().titles();
    return std::any_of(titles.begin(), titles.end(), [&](const QString& t) { return t.startsWith(title); });
}

void focus(const QString& window)
{
    xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
}

void keys(const QStringList& names)
{
    QStringList arguments { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60") };
    arguments += names;
    xdotool(arguments);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// A window property as xprop reads it: the X11 ids after "# ", or empty.
quint64 windowProperty(const QStringList& where, const QString& property)
{
    QProcess process;
    QStringList arguments = where;
    arguments << property;
    process.start(QStringLiteral("xprop"), arguments);
    process.waitForFinished(15000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype mark = text.indexOf(QStringLiteral("# "));
    if (mark < 0)
        return 0;
    bool ok = false;
    const quint64 id = text.mid(mark + 2).section(QLatin1Char(','), 0, 0).trimmed().toULongLong(&ok, 0);
    return ok ? id : 0;
}

QProcessEnvironment kitEnvironment(const ProgramHome& home, const orv::test::LoopbackService& service)
{
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"), QStringLiteral("orv_pk_") + QString(32, u'a'));
    environment.insert(QStringLiteral("STRIDELOG_SUPPORT_URL"), service.baseURL().toString());
    environment.insert(QStringLiteral("STRIDELOG_ALLOW_LOOPBACK_HTTP"), QStringLiteral("1"));
    return environment;
}

// Every record's status in the kit's crash record file.
QStringList recordStatuses(const ProgramHome& home)
{
    QFile file(home.dataFolder() + QStringLiteral("/ORVCoreKit/CrashGuard/crashes.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList statuses;
    const std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& value) {
        if (value.isArray()) {
            for (const QJsonValue& item : value.toArray())
                walk(item);
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            if (object.contains(QStringLiteral("status")) && object.value(QStringLiteral("status")).isString())
                statuses.append(object.value(QStringLiteral("status")).toString());
            for (const QJsonValue& item : object)
                walk(item);
        }
    };
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    walk(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    return statuses;
}

// Starts the program, lets it count, then kills it with SIGSEGV.
// The running kit keeps the program's standard error in its own log.
void readKitLog(ProgramRun& run, const ProgramHome& home)
{
    run.readCapturedStandardError(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
}

void crashOnce(QProcessEnvironment environment, const ProgramHome& home)
{
    // The kit's crash handler, not the sanitizer's, takes the signal.
    leaveCrashSignalsToTheProgram(environment);
    ProgramRun run(environment, {});
    readKitLog(run, home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    run.signal(SIGSEGV);
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
}

// The crash reports the service received.
std::vector<const orv::test::LoopbackService::Request*> reportsReceived(const orv::test::LoopbackService& service)
{
    std::vector<const orv::test::LoopbackService::Request*> reports;
    for (const auto& request : service.requests()) {
        if (request.method == "POST" && request.path == "/v1/reports"
            && QJsonDocument::fromJson(request.body).object().value(QStringLiteral("kind")).toString() == QLatin1String("crash"))
            reports.push_back(&request);
    }
    return reports;
}

// A report names the program as About does, and its handler log carries the
// program's image with its path as stored (the handler's redaction takes the
// user's home out of it, as it does for every line).
void expectTheProgramsIdentity(const QByteArray& body)
{
    const QJsonObject client = QJsonDocument::fromJson(body).object().value(QStringLiteral("client")).toObject();
    EXPECT_EQ(client.value(QStringLiteral("app_version")).toString(), QStringLiteral(STRIDELOG_EXPECTED_VERSION)) << body.toStdString();
    EXPECT_EQ(client.value(QStringLiteral("build")).toString(), QStringLiteral(STRIDELOG_EXPECTED_BUILD));
    EXPECT_EQ(client.value(QStringLiteral("bundle_id")).toString(), QStringLiteral(STRIDELOG_EXPECTED_ID));
    const QString program = QStringLiteral(STRIDELOG_PROGRAM);
    bool handler = false;
    for (const QJsonValue& attachment : QJsonDocument::fromJson(body).object().value(QStringLiteral("attachments")).toArray()) {
        if (attachment.toObject().value(QStringLiteral("type")).toString() == QLatin1String("handler"))
            handler = attachment.toObject().value(QStringLiteral("content")).toString().contains(u'/' + program.mid(program.lastIndexOf(u'/') + 1) + u'\n');
    }
    EXPECT_TRUE(handler) << "the handler log names the program's image as stored: " << body.toStdString();
}

TEST(ProgramCrashReporterTest, NextStartPresentsTheReporterAndSendsOnRequest)
{
    orv::test::LoopbackService service;
    service.on("POST", "/v1/reports", orv::test::LoopbackService::Answer::json(201, R"({"id":"R-4711"})"));
    ProgramHome home;
    home.finishOnboarding();
    const QProcessEnvironment environment = kitEnvironment(home, service);
    ASSERT_NO_FATAL_FAILURE(crashOnce(environment, home));

    // The reference is found where a person sees it, as a screen reader
    // reads the window.
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    QProcessEnvironment seen = environment;
    seen.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    ProgramRun second(seen, {});
    readKitLog(second, home);
    ASSERT_TRUE(second.waitUntil([] { return hasWindow(kReporterTitle); }, 60000))
        << second.log().toStdString();
    const QString reporter = windowNamed(kReporterTitle);
    ASSERT_FALSE(reporter.isEmpty());
    ScreenWindows screen;
    std::vector<QRect> mapped = screen.mappedWindowsOf(second.processId());
    ASSERT_FALSE(mapped.empty());
    const int formHeight = std::max_element(mapped.begin(), mapped.end(), [](const QRect& a, const QRect& b) {
        return a.height() < b.height();
    })->height();
    EXPECT_EQ(reportsReceived(service).size(), 0u) << "nothing is sent before the person chooses";

    // The note has the focus: type, then step back to the link and open it.
    focus(reporter);
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("I had just opened Settings") });
    keys({ QStringLiteral("shift+Tab"), QStringLiteral("space") });
    ASSERT_TRUE(second.waitUntil([] { return hasWindow(kPreviewTitle); }))
        << second.log().toStdString();
    const QString preview = windowNamed(kPreviewTitle);
    QGuiApplication::clipboard()->clear();
    // The preview is listed a moment before the desktop lets it take the
    // keyboard on a busy machine: Ctrl+C is pressed again, as a person would,
    // until something was copied.
    bool copied = false;
    for (int attempt = 0; attempt < 10 && !copied; ++attempt) {
        focus(preview);
        keys({ QStringLiteral("ctrl+c") });
        copied = second.waitUntil([] { return !clipboardText().isEmpty(); }, 3000);
    }
    ASSERT_TRUE(copied) << "nothing was copied from the preview";
    EXPECT_TRUE(clipboardText().contains(QStringLiteral("I had just opened Settings")))
        << "the summary JSON holds the typed note: " << clipboardText().toStdString();
    EXPECT_TRUE(clipboardText().contains(QStringLiteral("\"kind\""))) << clipboardText().toStdString();
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(second.waitUntil([] { return !hasWindow(kPreviewTitle); }));

    // Send: the focus is back on the link, Return presses Send. A busy
    // machine may give the reporter its keys back only after a Return sent
    // while the preview was closing: Return is pressed again, as a person
    // would, but only while nothing was sent and the form still shows (after
    // sending, Return closes the window).
    const auto formShows = [&] {
        const std::vector<QRect> now = ScreenWindows().mappedWindowsOf(second.processId());
        return std::any_of(now.begin(), now.end(), [&](const QRect& r) { return r.height() == formHeight; });
    };
    bool sent = false;
    for (int press = 0; press < 4 && !sent; ++press) {
        if (press > 0 && !formShows())
            break;
        focus(reporter);
        keys({ QStringLiteral("Return") });
        sent = second.waitUntil([&] { return !reportsReceived(service).empty(); }, 15000);
    }
    ASSERT_TRUE(sent || second.waitUntil([&] { return !reportsReceived(service).empty(); }))
        << second.log().toStdString();
    // The sent view is shorter than the form.
    ASSERT_TRUE(second.waitUntil([&] {
        const std::vector<QRect> now = ScreenWindows().mappedWindowsOf(second.processId());
        return std::any_of(now.begin(), now.end(), [&](const QRect& r) { return r.height() < formHeight - 40 && r.height() > 100; });
    })) << second.log().toStdString();
    ASSERT_EQ(reportsReceived(service).size(), 1u);
    const QByteArray body = reportsReceived(service).front()->body;
    EXPECT_TRUE(body.contains("I had just opened Settings")) << body.toStdString();
    expectTheProgramsIdentity(body);
    // The kit's log names the program too.
    QFile kitLog(home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    ASSERT_TRUE(kitLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kitLog.readAll().contains(QByteArrayLiteral("lifecycle: start " STRIDELOG_EXPECTED_ID " " STRIDELOG_EXPECTED_VERSION
        " (" STRIDELOG_EXPECTED_BUILD ")")));

    // The window shows the service's reference as selectable text: a click
    // into it, Ctrl+A and Ctrl+C take all of it (there is no copy button,
    // and Copy with nothing selected copies nothing). A busy machine may
    // still be settling the sent view when the keys come: done again until
    // the clipboard holds it, as a person would.
    const std::optional<AccessibleElement> reference
        = waitFor(a11y, second, named(QStringLiteral("label"), { QStringLiteral("R-4711") }));
    ASSERT_TRUE(reference && !reference->extents.isEmpty())
        << AccessibleScreen::describe(a11y.elementsOf(second.processId())).toStdString();
    XTestPointer pointer;
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(second.waitUntil([&] {
        if (clipboardText() == QStringLiteral("R-4711"))
            return true;
        focus(reporter);
        clickAt(pointer, reference->extents);
        keys({ QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c") });
        return false;
    })) << "clipboard: " << clipboardText().toStdString();
    // Return presses Close; a Return the busy window did not take is given
    // again, at most every five seconds, while the window stays.
    QElapsedTimer sinceReturn;
    sinceReturn.start();
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(second.waitUntil([&] {
        if (!hasWindow(kReporterTitle))
            return true;
        if (sinceReturn.hasExpired(5000)) {
            focus(reporter);
            keys({ QStringLiteral("Return") });
            sinceReturn.restart();
        }
        return false;
    }));
    EXPECT_FALSE(recordStatuses(home).contains(QStringLiteral("pending"))) << recordStatuses(home).join(u',').toStdString();
    second.signal(SIGTERM);
    ASSERT_EQ(second.waitForExit(), 0) << second.log().toStdString();

    // A third start has nothing to present.
    ProgramRun third(environment, {});
    readKitLog(third, home);
    // The kit's log holds every run's lines: this is the third "launched".
    ASSERT_TRUE(third.waitUntil([&] { return third.countInLog(QStringLiteral("launched")) >= 3; })) << third.log().toStdString();
    EXPECT_FALSE(hasWindow(kReporterTitle));
    third.signal(SIGTERM);
    ASSERT_EQ(third.waitForExit(), 0) << third.log().toStdString();
    EXPECT_EQ(reportsReceived(service).size(), 1u);
}

TEST(ProgramCrashReporterTest, UnderAutomaticConsentTheNextStartSendsWithoutAWindow)
{
    orv::test::LoopbackService service;
    service.on("POST", "/v1/reports", orv::test::LoopbackService::Answer::json(201, R"({"id":"R-5"})"));
    ProgramHome home;
    home.finishOnboarding();
    const QProcessEnvironment environment = kitEnvironment(home, service);
    ASSERT_NO_FATAL_FAILURE(crashOnce(environment, home));
    QFile consent(home.dataFolder() + QStringLiteral("/ORVCoreKit/consent.json"));
    ASSERT_TRUE(consent.open(QIODevice::WriteOnly | QIODevice::Truncate));
    consent.write(R"({"crashReports":"automatic","errors":true,"usage":true})");
    consent.close();

    ProgramRun second(environment, {});
    readKitLog(second, home);
    ASSERT_TRUE(second.waitUntil([&] { return !reportsReceived(service).empty(); }, 60000)) << second.log().toStdString();
    ASSERT_TRUE(second.waitUntil([&] { return !recordStatuses(home).contains(QStringLiteral("pending")); }))
        << recordStatuses(home).join(u',').toStdString();
    // The report goes while the program still starts up: the quit comes
    // once it has (the kit's log holds both runs' lines).
    ASSERT_TRUE(second.waitUntil([&] { return second.countInLog(QStringLiteral("launched")) >= 2; }))
        << second.log().toStdString();
    EXPECT_FALSE(hasWindow(kReporterTitle));
    second.signal(SIGTERM);
    ASSERT_EQ(second.waitForExit(), 0) << second.log().toStdString();
    ASSERT_EQ(reportsReceived(service).size(), 1u);
    expectTheProgramsIdentity(reportsReceived(service).front()->body);
}

// The reporter as a program of its own: nothing pending ends it at once;
// after a crash it presents, and Escape (Don't Send) ends it with status 0.
TEST(ProgramCrashReporterTest, TheHelperProgramPresentsAndEndsWithTheReporter)
{
    orv::test::LoopbackService service;
    ProgramHome home;
    home.finishOnboarding();
    const QProcessEnvironment environment = kitEnvironment(home, service);
    const auto runHelper = [&environment](QProcess& helper) {
        helper.setProcessEnvironment(environment);
        helper.setProgram(QStringLiteral(STRIDELOG_CRASH_REPORTER));
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start();
        return helper.waitForStarted(10000);
    };
    {
        QProcess helper;
        ASSERT_TRUE(runHelper(helper));
        ASSERT_TRUE(helper.waitForFinished(30000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(crashOnce(environment, home));
    // The application finds the crash first and keeps it pending.
    {
        ProgramRun app(environment, {});
        readKitLog(app, home);
        ASSERT_TRUE(app.waitUntil([] { return hasWindow(kReporterTitle); }, 60000)) << app.log().toStdString();
        // The reporter shows while the program still starts up: the quit
        // comes once it has.
        ASSERT_TRUE(app.waitUntil([&] { return app.countInLog(QStringLiteral("launched")) >= 2; }))
            << app.log().toStdString();
        app.signal(SIGTERM);
        ASSERT_EQ(app.waitForExit(), 0) << app.log().toStdString();
    }
    ASSERT_TRUE(recordStatuses(home).contains(QStringLiteral("pending")));
    QProcess helper;
    ASSERT_TRUE(runHelper(helper));
    const auto waitFor = [&helper](const std::function<bool()>& condition) {
        for (int i = 0; i < 600 && !condition(); ++i)
            helper.waitForFinished(100);
        return condition();
    };
    ASSERT_TRUE(waitFor([] { return hasWindow(kReporterTitle); }));
    focus(windowNamed(kReporterTitle));
    keys({ QStringLiteral("Escape") });
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_FALSE(recordStatuses(home).contains(QStringLiteral("pending")));
    EXPECT_TRUE(recordStatuses(home).contains(QStringLiteral("dismissed")));
    EXPECT_TRUE(reportsReceived(service).empty());
}

// On a desktop with a window manager (openbox decides who has the keys):
// the reporter that opens over the main window at the next start belongs to
// it, and once it closes the main window has the keyboard again.
TEST(ProgramCrashReporterTest, TheReporterGivesTheKeyboardBackToTheMainWindow)
{
    orv::test::LoopbackService service;
    service.on("POST", "/v1/reports", orv::test::LoopbackService::Answer::json(201, R"({"id":"R-4711"})"));
    ProgramHome home;
    home.finishOnboarding();
    // A desktop without a tray: the program's one hint about its icon would
    // take the keys at a moment of its own.
    home.meetTrayIconHint();
    const QProcessEnvironment environment = kitEnvironment(home, service);
    ASSERT_NO_FATAL_FAILURE(crashOnce(environment, home));
    PanelDesktop desktop(home, PanelDesktop::Parts::windowManagerOnly);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();

    ProgramRun second(environment, { QStringLiteral("stridelog://open?tab=today") });
    readKitLog(second, home);
    ScreenWindows screen;
    // The main window: the program's widest, once it is mapped at its size
    // (its title may come before that on a busy machine).
    QRect main;
    const auto widest = [&] {
        main = QRect();
        for (const QRect& frame : screen.mappedWindowsOf(second.processId()))
            if (frame.width() > main.width())
                main = frame;
        return main.width() >= 800;
    };
    ASSERT_TRUE(second.waitUntil([&] {
        return hasWindow(kReporterTitle) && screen.titles().contains(QStringLiteral("Today — Stridelog")) && widest();
    }, 60000)) << second.log().toStdString() << " the widest window is " << main.width() << " wide";
    const QString reporter = windowNamed(kReporterTitle);
    ASSERT_FALSE(reporter.isEmpty());
    // The reporter has the keys; Escape answers its cancelling button.
    ASSERT_TRUE(second.waitUntil([&] {
        if (!hasWindow(kReporterTitle))
            return true;
        focus(reporter);
        keys({ QStringLiteral("Escape") });
        return second.waitUntil([] { return !hasWindow(kReporterTitle); }, 3000);
    }, 60000));
    EXPECT_TRUE(second.waitUntil([&] {
        const QRect focused = screen.focusedWindow();
        return focused.isValid() && main.contains(focused.center());
    }, 20000)) << "the focus is on " << screen.focusedWindow().x() << "," << screen.focusedWindow().y() << " "
               << screen.focusedWindow().width() << "x" << screen.focusedWindow().height();
    second.signal(SIGTERM);
    ASSERT_EQ(second.waitForExit(), 0) << second.log().toStdString();
}

// At a start that finds a crash on a desktop without a tray, the main window
// opens too: by a link given to the start, or by the start's own look for
// the tray. Whichever comes first, the reporter is in front with the keys
// once both are on screen and still after that look (which leaves a main
// window already shown alone); Escape, sent to whatever has the keys,
// closes it, and the main window has them then.
class ReporterAtStart : public testing::TestWithParam<bool> { };

TEST_P(ReporterAtStart, IsInFrontWithTheKeysAndGivesThemToTheMainWindow)
{
    const bool byLink = GetParam();
    orv::test::LoopbackService service;
    ProgramHome home;
    home.finishOnboarding();
    home.meetTrayIconHint();
    const QProcessEnvironment environment = kitEnvironment(home, service);
    ASSERT_NO_FATAL_FAILURE(crashOnce(environment, home));
    PanelDesktop desktop(home, PanelDesktop::Parts::windowManagerOnly);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();

    ProgramRun second(environment, byLink ? QStringList { QStringLiteral("stridelog://open?tab=today") } : QStringList());
    readKitLog(second, home);
    ScreenWindows screen;
    const auto activeWindow = [] { return windowProperty({ QStringLiteral("-root") }, QStringLiteral("_NET_ACTIVE_WINDOW")); };
    ASSERT_TRUE(second.waitUntil([&] {
        return hasWindow(kReporterTitle) && screen.titles().contains(QStringLiteral("Today — Stridelog"))
            && largestOf(screen, second).width() >= 800
            && second.log().contains(QStringLiteral("tray item looked for: hidden"));
    }, 60000)) << second.log().toStdString();
    const quint64 reporter = windowNamed(kReporterTitle).toULongLong();
    const quint64 main = windowNamed(QStringLiteral("Today")).toULongLong();
    ASSERT_NE(reporter, 0u);
    EXPECT_TRUE(second.waitUntil([&] { return activeWindow() == reporter; }, 20000))
        << "the active window is " << activeWindow() << ", not the reporter " << reporter << " (main " << main << ")";
    keys({ QStringLiteral("Escape") });
    ASSERT_TRUE(second.waitUntil([] { return !hasWindow(kReporterTitle); }, 20000)) << "Escape did not reach the reporter";
    EXPECT_TRUE(second.waitUntil([&] { return activeWindow() == main; }, 20000))
        << "the active window is " << activeWindow() << ", not the main window " << main;
    second.signal(SIGTERM);
    ASSERT_EQ(second.waitForExit(), 0) << second.log().right(3000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ProgramCrashReporterTest, ReporterAtStart, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "MainWindowByALink" : "MainWindowByTheTrayCheck"; });

// The reporter as a program of its own, started from a window of another
// program (here the main window of a `stridelog` without the support kit,
// so it shows no reporter of its own) with that window's id: on a desktop
// with a window manager, its window belongs to that one (a dialog transient
// for it), and once it closes the window it came from is the active one
// again and has the keys: its Ctrl+2 opens History without a click.
TEST(ProgramCrashReporterTest, TheHelperProgramGivesTheKeyboardBackToTheWindowItCameFrom)
{
    orv::test::LoopbackService service;
    ProgramHome home;
    home.finishOnboarding();
    // A desktop without a tray: the program's one hint about its icon comes
    // two seconds after it has looked for one, on a slow machine just after
    // the reporter has given the keys back, and takes them.
    home.meetTrayIconHint();
    const QProcessEnvironment environment = kitEnvironment(home, service);
    ASSERT_NO_FATAL_FAILURE(crashOnce(environment, home));
    // The application finds the crash and keeps it pending.
    {
        ProgramRun found(environment, {});
        readKitLog(found, home);
        ASSERT_TRUE(found.waitUntil([] { return hasWindow(kReporterTitle); }, 60000)) << found.log().toStdString();
        ASSERT_TRUE(found.waitUntil([&] { return found.countInLog(QStringLiteral("launched")) >= 2; }))
            << found.log().toStdString();
        found.signal(SIGTERM);
        ASSERT_EQ(found.waitForExit(), 0) << found.log().toStdString();
    }
    ASSERT_TRUE(recordStatuses(home).contains(QStringLiteral("pending")));
    PanelDesktop desktop(home, PanelDesktop::Parts::windowManagerOnly);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();

    ProgramRun app(home.environment(), { QStringLiteral("stridelog://open?tab=today") });
    ScreenWindows screen;
    ASSERT_TRUE(app.waitUntil([&] { return screen.titles().contains(QStringLiteral("Today — Stridelog")); }, 60000))
        << app.log().toStdString();
    const auto activeWindow = [] { return windowProperty({ QStringLiteral("-root") }, QStringLiteral("_NET_ACTIVE_WINDOW")); };
    // The window it came from has the keys first. The window manager gives
    // a window started from a command line the keys as it maps it; on a
    // loaded machine it has let one go by without them, which is not what
    // this test is about, so the window is then activated as a click would.
    const auto mainIsActive = [&] {
        return activeWindow() != 0 && activeWindow() == windowNamed(QStringLiteral("Today")).toULongLong();
    };
    if (!app.waitUntil(mainIsActive, 20000))
        xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowNamed(QStringLiteral("Today")) });
    ASSERT_TRUE(app.waitUntil(mainIsActive, 60000)) << "the main window never had the keys";
    const QString mainId = windowNamed(QStringLiteral("Today"));
    ASSERT_FALSE(mainId.isEmpty());
    const quint64 main = mainId.toULongLong();

    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(STRIDELOG_CRASH_REPORTER), { QStringLiteral("--attach"), mainId });
    ASSERT_TRUE(helper.waitForStarted(10000));
    const auto waitFor = [&helper](const std::function<bool()>& condition) {
        for (int i = 0; i < 600 && !condition(); ++i)
            helper.waitForFinished(100);
        return condition();
    };
    ASSERT_TRUE(waitFor([] { return hasWindow(kReporterTitle); }));
    const QString reporter = windowNamed(kReporterTitle);
    ASSERT_FALSE(reporter.isEmpty());
    EXPECT_EQ(windowProperty({ QStringLiteral("-id"), reporter }, QStringLiteral("WM_TRANSIENT_FOR")), main);
    // It opens with the keys, over the window it came from.
    ASSERT_TRUE(waitFor([&] { return activeWindow() == reporter.toULongLong(); })) << "the reporter never had the keys";
    keys({ QStringLiteral("Escape") });
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_TRUE(app.waitUntil([&] { return activeWindow() == main; }, 20000))
        << "the active window is " << activeWindow() << ", not the main window " << main;
    EXPECT_TRUE(app.waitUntil([&] {
        const QRect focused = screen.focusedWindow();
        return focused.isValid() && largestOf(screen, app).contains(focused.center());
    }, 20000));
    keys({ QStringLiteral("ctrl+2") });
    EXPECT_TRUE(app.waitUntil([&] { return screen.titles().contains(QStringLiteral("History — Stridelog")); }, 20000))
        << "Ctrl+2 did nothing: " << screen.titles().join(u'|').toStdString();
    app.signal(SIGTERM);
    ASSERT_EQ(app.waitForExit(), 0) << app.log().right(3000).toStdString();
    EXPECT_TRUE(recordStatuses(home).contains(QStringLiteral("dismissed")));
}

} // namespace
} // namespace stridelog::test
