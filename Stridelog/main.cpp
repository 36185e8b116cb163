// The `stridelog` program: a windowless Qt application that counts in the
// background of an X11 session, one instance per user.
#include "Stridelog/App/AppDelegate.h"
#include "Stridelog/App/DeferredAccessibility.h"
#include "Stridelog/App/DisplayLossGuard.h"
#include "Stridelog/App/KeyboardStateEvents.h"
#include "Stridelog/App/PaintProbe.h"
#include "Stridelog/App/ProcessLanguage.h"
#include "StridelogFeatures/Settings/SettingsFileCheck.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"
#include "StridelogUI/Controls/ReturnPressesButtons.h"
#include "StridelogUI/Feedback/FeedbackUnavailableView.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Welcome/WelcomeAppIcon.h"
#include "Stridelog/App/QuitSignals.h"
#include "Stridelog/App/SheetWindows.h"
#include "Stridelog/App/WindowClass.h"
#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/SupportKit/StridelogCore.h"
#include "ORVCoreKit/Core/ORVBundle.h"

#include "AppGroup/Locations/PlacesMigration.h"
#include "AppGroup/Session/X11Session.h"
#include "Platform/CommandLine.h"
#include "ProgramVersion.h"
#include "Platform/Log.h"
#include "Platform/Places.h"
#include "Platform/RuntimeReplacement.h"

#include <QApplication>
#include <QSessionManager>
#include <QUrl>

#include <cstdio>
#include <unistd.h>


using namespace stridelog;

namespace {

bool isAppLink(const QString& argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("stridelog"), Qt::CaseInsensitive) == 0;
}

CommandLine commandLine()
{
    CommandLine line;
    line.program = QStringLiteral("stridelog");
    line.summary = QStringLiteral("Stridelog counts, on this computer only, how far your pointer travels, your clicks, "
                                  "your scrolling and, if you agree, how many keys you press. It runs in the background "
                                  "of an X11 desktop session, one copy per user, with an icon in the panel's tray.");
    line.positionalSyntax = QStringLiteral("[stridelog://link]");
    line.positionalHelp = QStringLiteral("A stridelog:// link (as the desktop passes it) opens that page in the running "
                                         "Stridelog, or starts Stridelog on it.");
    line.acceptsPositional = isAppLink;
    line.version = QStringLiteral(STRIDELOG_VERSION_TEXT);
    return line;
}

// Links given on the command line (the desktop entry passes one with %u).
std::vector<QUrl> linksFromArguments(const QStringList& arguments)
{
    std::vector<QUrl> links;
    for (const QString& argument : arguments)
        links.emplace_back(argument, QUrl::StrictMode);
    return links;
}

// What the program says where it cannot count.
X11Session::Refusal refusal()
{
    X11Session::Refusal texts;
    texts.program = QStringLiteral("stridelog");
    texts.needs = QStringLiteral("Stridelog needs an X11 desktop session to count.");
    texts.waylandSummary = QStringLiteral("Stridelog can’t count in a Wayland session");
    texts.waylandBody = QStringLiteral("In a Wayland session no program can see the pointer, clicks or keys. "
                                       "Sign in to an X11 session to count them.");
    texts.otherSummary = QStringLiteral("Stridelog can’t count without an X11 display");
    texts.otherBody = QStringLiteral("Stridelog counts in an X11 desktop session. Sign in to one to count.");
    return texts;
}

} // namespace

int main(int argc, char** argv)
{
    // A quit signal from the very start ends the program as a quit, with its
    // exit code (QuitSignals).
    QuitSignals::quitAtOnceUntilHeld();
    // --help, --version and a wrong option are answered before anything
    // needs a display or reaches a running copy.
    ParsedCommandLine arguments;
    if (const std::optional<int> answered = answerCommandLine(commandLine(), argc, argv, arguments))
        return *answered;

    // The user's journal gets info and above; QT_LOGGING_RULES turns the
    // debug lines (every live snapshot, among others) back on.
    log::installDefaultRules();
    // Counting needs X11: Qt draws there too, whatever QT_QPA_PLATFORM says.
    const X11Session session = X11Session::detect();
    if (session.state() != X11Session::State::x11)
        return session.refuse(refusal(), argc, argv);
    // From here on a quit signal waits for the quit path (QuitSignals):
    // one that comes while the application object connects to the display
    // still stores what was counted and ends with the quit's exit code.
    QuitSignals::holdBack();
    X11Session::useX11Platform();
    // Without XDG_RUNTIME_DIR, one private folder of our own for the sockets
    // and the session's files, Qt's included.
    xdg::adoptRuntimeReplacement();

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("OrvoWorks"));
    QApplication::setApplicationName(QStringLiteral("Stridelog"));
    // The program's version and build wherever it describes itself (the
    // feedback page's mail, the support kit), whether or not the kit starts.
    QApplication::setApplicationVersion(shortVersionText());
    orv::ORVBundle::setMain(StridelogCore::programBundle());
    FeedbackMail::setProgramVersion(AppVersion { shortVersionText(), AppInfo::current().buildVersion.value_or(QString()) });
    // Window titles name the page and then the application ("History —
    // Stridelog"), so the taskbar and window switcher say whose window it is.
    QApplication::setApplicationDisplayName(QStringLiteral("Stridelog"));
    QApplication::setDesktopFileName(QStringLiteral("com.orvoworks.stridelog"));
    QApplication::setWindowIcon(WelcomeAppIcon::applicationIcon());
    WindowClass::follow(QApplication::desktopFileName());
    SheetWindows::follow();
    QApplication::setQuitOnLastWindowClosed(false);
    // Frame timestamps for bench/Stridelog/ui-latency.sh, only with timing marks on.
    installPaintProbe(app);
    // Input reaches Qt's connection only as far as an active window needs
    // it (the counting has a connection of its own).
    KeyboardStateEvents::followApplication();

    // Files an earlier build kept elsewhere move to the XDG places before
    // the support kit, the settings or the store touch them; files that
    // cannot move are used where they are for this run.
    PlacesMigration earlierFiles(Places::fromEnvironment(), LegacyPlaces::fromEnvironment());
    Places::adopt(earlierFiles.moveApplicationFiles().places);
    // A settings file that cannot be read as settings goes aside before
    // anything reads it (the launch says so once).
    AppDelegate::Options options;
    options.settingsSetAside = SettingsFileCheck::setAsideUnreadable(Places::current().settingsFile, Instant::now());
    // The language chosen in Settings at an earlier run, before any window.
    ProcessLanguage::applyStored(UserDefaultsSettingsStore());

    // The accessibility bridge waits until the launch has ended (the
    // delegate releases it), so that its session bus connection does not
    // delay counting.
    deferredAccessibility::hold();
    // The module's readers before anything is asked for one: an interface
    // the toolkit makes first is kept for the object's life.
    Accessibility::installFactories();
    // Return presses the focused button, as Space does.
    ReturnPressesButtons::install();
    AppDelegate delegate(std::move(options));
    QuitSignals signals([&delegate](int) { delegate.requestQuit(0); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
        [&delegate](QSessionManager& manager) { delegate.commitData(manager); }, Qt::DirectConnection);
    // A session manager may end the application without asking it to commit
    // anything first (a local save, then die).
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate]() { delegate.eventLoopEnding(); },
        Qt::DirectConnection);

    // The display may go away under the program (an X crash, a killed
    // session): the counts are stored and the program ends without it.
    DisplayLossGuard displayLoss([&delegate]() { return delegate.displayLost(); });
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !displayLoss.watch())
        qWarning("stridelog: cannot watch the X display; its loss ends the program without storing the last counts");

    delegate.applicationDidFinishLaunching(linksFromArguments(arguments.positional));
    // A quit asked for during the launch's first steps (a signal while a
    // launch alert was up) ended that alert's event loop: the main one
    // would never hear of it.
    const int result = delegate.quitRequested() ? 0 : app.exec();
    // The ordinary shut-down closes windows on the display, and so does the
    // application's own end: neither may run once the display is gone.
    displayLoss.endIfLost();
    delegate.shutDown();
    displayLoss.endIfLost();
    const int code = result == 0 ? delegate.exitCode() : result;
    // A store still busy with its file when the quit's deadline passed:
    // the usual end would wait for its thread.
    if (delegate.endsAtOnce()) {
        std::fflush(nullptr);
        ::_exit(code);
    }
    return code;
}
