#pragma once
// What the launch builds its services from: the settings store, the widget
// snapshot writer and the platform input sources, kept in one record so that
// other sources can stand in for the live ones. Also the launch's own error,
// the surfaces that can show live figures, and the small facts of this build
// (version, channel) and of the system (preferred languages) the launch and
// the support kit read.
#include "ActivityModel/App/UsageEvents.h"
#include "OdometerSampling/Engine/EngineSources.h"
#include "StridelogFeatures/LiveState/InputReadability.h"
#include "AppGroup/Snapshot/WidgetSnapshotWriter.h"
#include "StridelogFeatures/Settings/SettingsFileCheck.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class AppGroupLocations;
class SettingsStore;
class TimeSource;
class X11DisplayEnumerator;

// The build's facts about itself; a missing entry is absent.
struct AppInfo {
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;
    std::optional<QString> channel;

    // The values this build was configured with.
    static const AppInfo& current();
};

// "2.1 (57)"; a missing value is written as "0".
QString appVersionText(const AppInfo& info = AppInfo::current());
// The short version, "0" when absent.
QString shortVersionText(const AppInfo& info = AppInfo::current());
// The channel entry trimmed and matched exactly ("appstore", "direct",
// "mirvex"); appstore when it is absent or matches none.
DistributionChannel currentDistributionChannel(const AppInfo& info = AppInfo::current());

// The engine's sources.
struct LaunchInput {
    struct Keyboard {
        std::shared_ptr<KeyPressSource> source;
        std::shared_ptr<InputMonitoringPermission> permission;
    };
    std::shared_ptr<PointerLocationSource> pointer;
    std::shared_ptr<ClickCountSource> clicks;
    std::shared_ptr<ScrollEventSource> scroll;
    std::shared_ptr<DisplayEnumerator> displays;
    // Refreshes display names for the activity source; may be absent.
    std::shared_ptr<X11DisplayEnumerator> namesEnumerator;
    // Main thread: names a laptop panel without a name of its own in the
    // interface language and reads the names again; may be absent.
    std::function<void(const QString&)> nameBuiltInDisplays;
    std::optional<Keyboard> keyboard;
    // What the session lets the sources see (everything unless told).
    InputReadability readability;
    // The descriptor the input comes in on, read on the engine's thread (-1:
    // none now); may be absent. Input on it wakes the resting engine.
    std::function<int()> wake;

    // The X11 sources over the session's display, and what it lets them see.
    static LaunchInput live(std::shared_ptr<const TimeSource> time);
};

struct LaunchInputs {
    std::shared_ptr<SettingsStore> settings;
    std::function<WidgetSnapshotWriter()> widgetSnapshotWriter; // may throw LocationError
    bool reloadsWidgets = true;
    bool watchesKeyboard = true;
    bool startsDiagnostics = true;
    // The tray item on the session bus's panel (only in a GUI application).
    bool showsStatusItem = true;
    std::function<LaunchInput(std::shared_ptr<const TimeSource>)> input;
    // The clocks everything of the launch reads; none: the system's. A test
    // gives its own to run on the day its case needs.
    std::shared_ptr<const TimeSource> time;
    // The settings file this start found unreadable and set aside: the
    // launch says once that the settings were reset.
    std::optional<SettingsSetAside> settingsSetAside;

    // The live values over the application's settings and data folder.
    static LaunchInputs live(const AppGroupLocations& locations);
};

// The launch's error: another process holds the store's single-instance lock.
class LaunchError : public std::exception {
public:
    enum class Kind { anotherInstance };
    explicit LaunchError(Kind kind = Kind::anotherInstance)
        : m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return "LaunchError.anotherInstance"; }
    friend bool operator==(const LaunchError&, const LaunchError&) { return true; }

private:
    Kind m_kind;
};

// The surfaces that can show live figures.
enum class ActiveSurface { popover, window };

} // namespace stridelog
