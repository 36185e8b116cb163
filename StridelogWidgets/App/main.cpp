// stridelog-widgets: the desktop widgets of Stridelog. Started by its own
// autostart entry; shows the widgets the user placed, follows their
// timelines and opens the application on a click.
#include "AppGroup/Channels/WidgetHostChannel.h"
#include "AppGroup/Locations/AppGroupLocations.h"
#include "Platform/Log.h"
#include "StridelogWidgets/Host/WidgetHost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>

int main(int argc, char** argv)
{
    using namespace stridelog;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stridelog-widgets"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stridelog's desktop widgets"));
    parser.addHelpOption();
    const QCommandLineOption add(QStringLiteral("add"),
        QStringLiteral("Place a widget: Stridelog.small, Stridelog.medium, Stridelog.large or Stridelog.challenge, "
                       "optionally followed by :small or :medium."),
        QStringLiteral("kind"));
    parser.addOption(add);
    parser.process(app);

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
    options.placementsPath = WidgetPlacements::defaultPath();
    // A host already running keeps the socket; this one then only places widgets.
    options.socketPath = WidgetHostChannel::socketPath(identifier);
    options.openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    WidgetHost host(options);
    QObject::connect(&host, &WidgetHost::quitRequested, &app, &QApplication::quit);
    host.start();
    for (const QString& request : parser.values(add)) {
        const QStringList parts = request.split(QLatin1Char(':'));
        const std::optional<WidgetKind> kind = WidgetKinds::fromIdentifier(parts.value(0));
        if (!kind) {
            qCWarning(log::platform, "widgets: no widget is called %s", qPrintable(parts.value(0)));
            continue;
        }
        const std::optional<WidgetFamilyKind> family = parts.size() > 1
            ? fromRawValue<WidgetFamilyKind>(parts.value(1))
            : std::optional(WidgetKinds::info(*kind).families.front());
        if (!family || !host.place(*kind, *family))
            qCWarning(log::platform, "widgets: %s cannot be placed at that size", qPrintable(request));
    }
    // Nothing placed yet: start with the small widget, whose menu places the rest.
    if (host.windows().empty())
        host.place(WidgetKind::small, WidgetFamilyKind::small);
    return app.exec();
}
