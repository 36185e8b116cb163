#pragma once
// The composition root launched in the test process over a real SQLite file
// in a temporary data folder, with in-memory input sources and an application
// router whose desktop does nothing.
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Routing/AppRouter.h"

#include "AppGroup/Locations/AppGroupLocations.h"
#include "TestFakes/Sampling/FakeSources.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/TempDir.h"

namespace stridelog::test {

class RootLaunch {
public:
    TempDir root;
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<MainWindowState> windowState { MainWindowState::makeDefault() };
    std::shared_ptr<AppRouter> router = std::make_shared<AppRouter>(
        *windowState, AppRouter::Desktop { [](const QUrl&) { return true; }, [](const QString&) {}, [] {} });
    SceneBridge scenes;
    QStringList alertTitles;
    QString dataFolder;
    // Whether the build offers keyboard counting (its views and actions).
    bool keyboardAvailable = false;
    // Changes the in-memory inputs before the launch takes them (a real key
    // source under an X server, for one).
    std::function<void(LaunchInput&, const std::shared_ptr<const TimeSource>&)> changeInput;
    // The support kit's door; none: the kit stays off.
    std::shared_ptr<StridelogCore> supportKit;
    // Where the widget file is written; none: the data folder, as the
    // program keeps it. Its writer makes its folder when it is missing.
    std::optional<QString> widgetFolder;

    std::unique_ptr<AppEnvironment> launch()
    {
        const QString home = root.path();
        AppGroupLocations locations(QStringLiteral("4QZ7N2K8PD.com.orvoworks.stridelog"),
            QStringLiteral("com.orvoworks.stridelog"), nullptr,
            [home](const QString& group) -> std::optional<QString> { return home + QLatin1Char('/') + group; });
        dataFolder = locations.prepareStoreDirectory();
        LaunchInputs inputs;
        inputs.settings = settings;
        // Kept off the desktop's panel; the tray has tests of its own.
        inputs.showsStatusItem = false;
        inputs.widgetSnapshotWriter = [locations, widgets = widgetFolder]() {
            return widgets ? WidgetSnapshotWriter(*widgets, locations.naming()) : locations.widgetSnapshotWriter();
        };
        inputs.input = [change = changeInput](std::shared_ptr<const TimeSource> time) {
            LaunchInput input;
            input.pointer = std::make_shared<FakePointer>(QPointF(10, 10));
            input.clicks = std::make_shared<FakeClickCounters>();
            input.scroll = std::make_shared<FakeScrollSource>();
            input.displays = std::make_shared<FakeDisplays>();
            if (change)
                change(input, time);
            return input;
        };
        AppEnvironment::LaunchParameters parameters { locations, dataFolder, router, scenes, windowState, keyboardAvailable,
            inputs, [this](const AlertRequest& request) {
                alertTitles.append(request.title);
                return 0;
            },
            supportKit };
        return await(AppEnvironment::launch(std::move(parameters)));
    }
};

} // namespace stridelog::test
