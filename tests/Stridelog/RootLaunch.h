#pragma once
// The composition root launched in the test process over a real SQLite file
// in a temporary data folder, with in-memory input sources and an application
// router whose desktop does nothing.
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Routing/AppRouter.h"

#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "AppGroup/Locations/AppGroupLocations.h"
#include "Platform/Calendar.h"
#include "OdometerSampling/InMemory/FakeSources.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace stridelog::test {

// The real clocks with the wall clock set to start at `start` and run on
// from there, for a case that needs a given day: the program's timers and
// waits keep their real pace.
class ShiftedTime final : public TimeSource {
public:
    explicit ShiftedTime(Instant start)
        : m_start(start)
        , m_base(m_clock.uptime())
    {
    }
    Instant now() const override { return m_start + (m_clock.uptime() - m_base).toSeconds(); }
    Duration uptime() const override { return m_clock.uptime(); }

private:
    SystemTime m_clock;
    Instant m_start;
    Duration m_base;
};

class RootLaunch {
public:
    TempDir root;
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<MainWindowState> windowState { MainWindowState::makeDefault() };
    std::shared_ptr<AppRouter> router = std::make_shared<AppRouter>(
        *windowState, AppRouter::Desktop { [](const QUrl&, const AppRouter::Answer& answer) { answer(true); },
                           [](const QString&, const AppRouter::Answer& answer) { answer(true); }, [] {} });
    SceneBridge scenes;
    QStringList alertTitles;
    QStringList alertMessages;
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
    // The clocks of the launch; none: the system's.
    std::shared_ptr<const TimeSource> time;
    // Told of the root as soon as it exists, while the launch still runs.
    std::function<void(AppEnvironment*)> built;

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
        inputs.time = time;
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
                alertMessages.append(request.message);
                return 0;
            },
            supportKit, built };
        return await(AppEnvironment::launch(std::move(parameters)));
    }

    // Makes the store count from the first day of the current month, for a
    // case that needs the month's challenge: a store that starts counting
    // with six days or fewer left rightly waits for the next month, so a
    // store made today would give none on the last days of a month. A launch
    // past midnight into the next month still has its challenge. Call it
    // before the launch the case looks at.
    void countFromTheStartOfTheMonth()
    {
        launch()->shutDown();
        const Calendar calendar;
        const QString first = MonthKey(DayKey(time ? time->now() : SystemTime().now(), calendar)).firstDay().string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataFolder + QStringLiteral("/store.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                      "INSERT INTO meta (key, value) VALUES ('tracking_since', ?1), ('challenges_since', ?1) "
                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                      -1, &statement, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        const QByteArray day = first.toUtf8();
        sqlite3_bind_text(statement, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

} // namespace stridelog::test
