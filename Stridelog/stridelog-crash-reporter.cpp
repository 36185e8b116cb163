// stridelog-crash-reporter: the crash reporter as a program of its own,
// installed beside `stridelog` (where the kit's crash guard looks for a
// helper). It reads the same crash records as the application, presents the
// reporter with the application's theme and texts, sends to the same
// service, and ends when the reporter closes; with nothing to present, or
// without a usable key, it exits at once with status 0; without an X11
// display it says so and exits with status 2. Started from a window
// (--attach and that window's X11 id), the reporter belongs to that window
// and gives it the keyboard back when it closes.
#include "AppGroup/Session/X11Session.h"
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVReportUI/ORVCrashReporterWindow.h"
#include "Stridelog/App/ForeignWindowOrigin.h"
#include "Stridelog/App/ProcessLanguage.h"
#include "Stridelog/App/WindowClass.h"
#include "Stridelog/Observers/DisplayPreferencesObserver.h"
#include "Platform/CommandLine.h"
#include "ProgramVersion.h"
#include "Stridelog/SupportKit/FeedbackTheme.h"
#include "Stridelog/SupportKit/StridelogCore.h"
#include "StridelogFeatures/Settings/AppLanguages.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Controls/ReturnPressesButtons.h"
#include "StridelogUI/Navigation/Router.h"
#include "Platform/Places.h"
#include "Platform/RuntimeReplacement.h"
#include "StridelogUI/Welcome/WelcomeAppIcon.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace stridelog;
    CommandLine line;
    line.program = QStringLiteral("stridelog-crash-reporter");
    line.summary = QStringLiteral("Shows a report of Stridelog's last crash, when there is one and you agreed to send "
                                  "crash reports, and sends it when you say so. Stridelog shows the same report in its own "
                                  "window when it starts after a crash; with nothing to report this ends at once.");
    line.options = { { QStringLiteral("attach"), QStringLiteral("window"),
        QStringLiteral("The X11 window (its id, decimal or 0x hexadecimal) the reporter belongs to: it opens over "
                       "that window and gives it the keyboard back when it closes.") } };
    line.version = QStringLiteral(STRIDELOG_VERSION_TEXT);
    ParsedCommandLine arguments;
    if (const std::optional<int> answered = answerCommandLine(line, argc, argv, arguments))
        return *answered;
    std::optional<WId> attachTo;
    if (const QStringList given = arguments.valuesOf(QStringLiteral("attach")); !given.isEmpty()) {
        attachTo = ForeignWindowOrigin::parseWindowId(given.last());
        if (!attachTo) {
            // A wrong usage, answered as the other wrong options are.
            std::fprintf(stderr, "%s: '%s' is not an X11 window id\n%s\nTry '%s --help' for more.\n",
                qPrintable(line.program), qPrintable(given.last()), qPrintable(commandLineUsage(line)),
                qPrintable(line.program));
            return 2;
        }
    }

    // It follows the application onto X11; without a display it says so on
    // standard error (the application that starts it reads the log).
    const X11Session session = X11Session::detect();
    if (session.state() != X11Session::State::x11) {
        X11Session::Refusal texts;
        texts.program = QStringLiteral("stridelog-crash-reporter");
        texts.needs = QStringLiteral("The crash reporter needs an X11 desktop session.");
        return session.refuse(texts, argc, argv);
    }
    X11Session::useX11Platform();
    xdg::adoptRuntimeReplacement();

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("OrvoWorks"));
    QApplication::setApplicationName(QStringLiteral("Stridelog"));
    QApplication::setApplicationDisplayName(FeedbackTheme::productName());
    QApplication::setDesktopFileName(QStringLiteral("com.orvoworks.stridelog"));
    QApplication::setWindowIcon(WelcomeAppIcon::applicationIcon());
    WindowClass::follow(QApplication::desktopFileName());
    // Return presses the focused button, as Space does.
    ReturnPressesButtons::install();

    // Reports and the reporter's this-computer line describe the application.
    orv::ORVBundle::setMain(StridelogCore::programBundle());
    const StridelogCore::Service service = StridelogCore::Service::fromEnvironment(QProcessEnvironment::systemEnvironment());
    if (!DiagnosticsAvailability::isConfigured(service.ingestKey))
        return 0;
    if (service.address && service.address->scheme() == QLatin1String("http"))
        orv::ORVTransport::setAllowsLoopbackHTTPForTesting(true);
    const orv::ORVConfiguration configuration = StridelogCore::kitConfiguration(
        StridelogCoreConfiguration::shipped(), service.ingestKey, Localizer::standalone(), service.address);
    orv::ORVCoreKitUI::setURLOpener([](const QUrl& url) { openExternalURL(url); });
    // The texts and dates in the language chosen in the application's
    // settings, as the application's own windows speak, not the system's.
    const UserDefaultsSettingsStore settings;
    ProcessLanguage::applyStored(settings);
    orv::ORVStrings strings = StridelogCore::kitStrings(StridelogCore::kitLocalization(ProcessLanguage::preferences()));
    const std::optional<QString> choice = AppLanguages::validChoice(
        settings.value(SettingKeys::appLanguage), AppLanguages::shipped(Localizer::applicationBundle()));
    strings.localeName = AppLanguages::locale(choice, Locale::current()).identifier();
    // The reporter's colours follow the desktop's contrast while it is open,
    // as the application's kit windows do.
    DisplayPreferencesObserver display;
    const auto followContrast = [&display]() {
        orv::ORVAppearance::setHighContrast(display.preferences().contrast == ContrastLevel::increased);
    };
    followContrast();
    QObject::connect(&display, &DisplayPreferencesObserver::preferencesChanged, followContrast);
    // The window it was started from, when that is still there.
    QWindow* origin = attachTo ? ForeignWindowOrigin::open(*attachTo) : nullptr;
    return orv::ORVCrashReporterHelper::main(configuration, FeedbackTheme::kitTheme(FeedbackTheme::productName()), strings,
        [origin](QWidget* reporter) { ForeignWindowOrigin::follow(reporter, origin); });
}
