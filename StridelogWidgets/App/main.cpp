// stridelog-widgets: the desktop widgets of Stridelog. Started by its own
// autostart entry or from the applications menu; shows the widgets the user
// placed, follows their timelines and opens the application on a click.
// Started at login (--autostart) for a user who placed no widget, it ends at
// once, before it opens the display: the entry runs for every user of the
// computer, and only those who use widgets get any.
#include "AppGroup/Channels/ActivationChannel.h"
#include "AppGroup/Channels/WidgetHostChannel.h"
#include "AppGroup/Locations/AppGroupLocations.h"
#include "AppGroup/Locations/PlacesMigration.h"
#include "AppGroup/Session/X11Session.h"
#include "Platform/CommandLine.h"
#include "ProgramVersion.h"
#include "Platform/Log.h"
#include "Platform/Places.h"
#include "Platform/RuntimeReplacement.h"
#include "Platform/SettingsPortal.h"
#include "StridelogWidgets/Host/AppLinkOpener.h"
#include "StridelogWidgets/Host/EndSignals.h"
#include "StridelogWidgets/Host/WidgetHost.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>

#include <memory>

namespace {

stridelog::CommandLine commandLine()
{
    stridelog::CommandLine line;
    line.program = QStringLiteral("stridelog-widgets");
    line.summary = QStringLiteral("Shows Stridelog's widgets on the desktop. Started while it runs, it brings the widgets "
                                  "in front or puts them back.");
    line.options = { { QStringLiteral("add"), QStringLiteral("kind"),
                         QStringLiteral("Place a widget: Stridelog.small, Stridelog.medium, Stridelog.large or "
                                        "Stridelog.challenge, optionally followed by :small or :medium.") },
        { QStringLiteral("autostart"), QString(),
            QStringLiteral("Started at login: show the placed widgets, and end at once when none is placed.") } };
    line.version = QStringLiteral(STRIDELOG_VERSION_TEXT);
    return line;
}

stridelog::X11Session::Refusal refusal()
{
    stridelog::X11Session::Refusal texts;
    texts.program = QStringLiteral("stridelog-widgets");
    texts.needs = QStringLiteral("Stridelog's desktop widgets need an X11 desktop session.");
    texts.waylandSummary = QStringLiteral("Stridelog’s widgets can’t show in a Wayland session");
    texts.waylandBody = QStringLiteral("The desktop widgets need an X11 session. Sign in to one to place them.");
    texts.otherSummary = QStringLiteral("Stridelog’s widgets need an X11 display");
    texts.otherBody = QStringLiteral("The desktop widgets need an X11 session. Sign in to one to place them.");
    return texts;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace stridelog;
    ParsedCommandLine arguments;
    if (const std::optional<int> answered = answerCommandLine(commandLine(), argc, argv, arguments))
        return *answered;
    const QStringList requests = arguments.valuesOf(QStringLiteral("add"));
    const bool atLogin = arguments.has(QStringLiteral("autostart"));
    if (atLogin && requests.isEmpty()) {
        PlacesMigration earlierFiles(Places::fromEnvironment(), LegacyPlaces::fromEnvironment());
        Places::adopt(earlierFiles.moveWidgetPlacements().places);
        if (WidgetPlacements::load(WidgetPlacements::defaultPath()).empty())
            return 0;
    }

    // The widgets are X11 windows (their place on the desktop is told through
    // X11 properties), whatever QT_QPA_PLATFORM says.
    const X11Session session = X11Session::detect();
    if (session.state() != X11Session::State::x11)
        return session.refuse(refusal(), argc, argv);
    X11Session::useX11Platform();
    xdg::adoptRuntimeReplacement();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stridelog-widgets"));
    QApplication::setDesktopFileName(QStringLiteral("com.orvoworks.stridelog.widgets"));
    QApplication::setQuitOnLastWindowClosed(false);

    const AppBundle bundle = AppBundle::current();
    const QString identifier = bundle.bundleIdentifier.value_or(QStringLiteral("com.orvoworks.stridelog"));
    WidgetHost::Options options;
    try {
        const AppGroupLocations locations(bundle.groupIdentifier.toString(), identifier + QStringLiteral(".widgets"));
        options.snapshotPath = locations.widgetSnapshotURL();
    } catch (const LocationError&) {
        // No shared folder: every widget shows its empty face.
        qCWarning(log::platform, "widgets: the shared data folder is unavailable");
    }
    // A host already running keeps the socket; this one then only hands it its request.
    options.socketPath = WidgetHostChannel::socketPath(identifier);
    // A click opens the program's tab through its own socket while it runs;
    // the desktop's link handler only starts it.
    options.openLink = [opener = std::make_shared<AppLinkOpener>(ActivationChannel::socketPath(identifier),
                            [](const QUrl& url) { return QDesktopServices::openUrl(url); })](
                           const QUrl& url) { opener->open(url); };

    // A host already runs: hand it the placements, or (a start from a
    // launcher) bring its widgets in front or put them back, and leave.
    if (options.socketPath && WidgetHost::handOver(*options.socketPath, requests))
        return 0;

    // The placements an earlier build kept in a folder of their own move
    // beside the application's settings before they are read (the
    // application moves its own files, never these).
    PlacesMigration earlierFiles(Places::fromEnvironment(), LegacyPlaces::fromEnvironment());
    Places::adopt(earlierFiles.moveWidgetPlacements().places);
    options.placementsPath = WidgetPlacements::defaultPath();

    // Light or dark as the desktop's settings portal says, followed while
    // the widgets run; the palette where it states nothing.
    SettingsPortal portal(QDBusConnection::sessionBus(), { QStringLiteral("org.freedesktop.appearance") });
    options.desktopScheme = [&portal]() -> std::optional<WidgetScheme> {
        if (const std::optional<bool> dark = SettingsPortal::prefersDark(portal.values()))
            return *dark ? WidgetScheme::dark : WidgetScheme::light;
        return std::nullopt;
    };

    WidgetHost host(options);
    QObject::connect(&portal, &SettingsPortal::changed, &host, &WidgetHost::appearanceChanged);
    QObject::connect(&host, &WidgetHost::quitRequested, &app, &QApplication::quit);
    // A signal ends the host the way its menu does: the event loop returns
    // and the host, going out of scope, removes its socket.
    EndSignals endSignals([]() { QCoreApplication::quit(); });
    host.start();
    for (const QString& request : requests) {
        const std::optional<WidgetPlacement> placement = WidgetHost::placementRequest(request);
        if (!placement || !host.place(placement->kind, placement->family))
            qCWarning(log::platform, "widgets: %s cannot be placed", qPrintable(request));
    }
    // Nothing placed yet, started by the user: start with the small widget,
    // whose menu places the rest.
    if (host.windows().empty() && !atLogin)
        host.place(WidgetKind::small, WidgetFamilyKind::small);
    // At login with none of the placed widgets shown (the file named none
    // that this build can draw): nothing to stay for.
    if (host.windows().empty())
        return 0;
    return app.exec();
}
