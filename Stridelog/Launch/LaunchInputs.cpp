#include "Stridelog/Launch/LaunchInputs.h"

#include "Stridelog/Launch/AppInfoConfig.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "AppGroup/Locations/AppGroupLocations.h"
#include "OdometerPlatform/KeyCapture.h"
#include "OdometerPlatform/PointerSources.h"
#include "OdometerPlatform/RawInputListener.h"
#include "OdometerPlatform/X11Connection.h"
#include "OdometerPlatform/X11DisplayEnumerator.h"
#include "Platform/Log.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"


namespace stridelog {

namespace {

std::optional<QString> nonEmpty(const char* value)
{
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return QString::fromUtf8(value);
}

// The pointer, clicks and scroll come from one raw-input listener; the
// clicks' reader keeps the monitor alive and restarts it after a lost server.
class MonitoredClickSource final : public ClickCountSource {
public:
    explicit MonitoredClickSource(std::shared_ptr<PointerButtonMonitor> monitor)
        : m_source(CounterClickSource::reading(std::move(monitor)))
    {
    }
    ClickCounts counts() override { return m_source.counts(); }

private:
    CounterClickSource m_source;
};

} // namespace

const AppInfo& AppInfo::current()
{
    static const AppInfo info { nonEmpty(appinfo::shortVersion), nonEmpty(appinfo::buildVersion),
        nonEmpty(appinfo::channel) };
    return info;
}

QString shortVersionText(const AppInfo& info)
{
    return info.shortVersion.value_or(QStringLiteral("0"));
}

QString appVersionText(const AppInfo& info)
{
    return shortVersionText(info) + QStringLiteral(" (") + info.buildVersion.value_or(QStringLiteral("0"))
        + QStringLiteral(")");
}

DistributionChannel currentDistributionChannel(const AppInfo& info)
{
    if (!info.channel)
        return DistributionChannel::appstore;
    const QString text = info.channel->trimmed();
    for (const auto& [channel, raw] : RawValues<DistributionChannel>::table)
        if (text == QLatin1String(raw))
            return channel;
    return DistributionChannel::appstore;
}

namespace {

InputReadability readabilityOf(X11Availability availability)
{
    switch (availability) {
    case X11Availability::waylandOnly:
        qCWarning(log::platform(), "input: this X server is Xwayland's (a Wayland session): no program sees the "
                                   "pointer, the buttons, the wheel or the keys outside its own windows; nothing is "
                                   "counted, and Today and the popover say so");
        return InputReadability::nothing(InputReadability::Reason::waylandSession);
    case X11Availability::noInputExtension:
        qCWarning(log::platform(), "input: this X server lacks XInput 2.2: nothing is counted, and Today and the "
                                   "popover say so");
        return InputReadability::nothing(InputReadability::Reason::noInputExtension);
    case X11Availability::available:
    case X11Availability::noDisplay:
        break;
    }
    // A display that went away comes back to the sources' own retries.
    return InputReadability::everything();
}

} // namespace

LaunchInput LaunchInput::live(std::shared_ptr<const TimeSource> time)
{
    auto link = std::make_shared<X11Link>(QString(), time);
    // One raw-input connection serves the clicks and the wheel, read on the
    // engine's tick rather than by a thread of its own: every press is
    // counted at the next tick anyway, and a thread would wake for each one.
    // The key tap has a connection and a thread of its own.
    auto raw = std::make_shared<RawInputListener>(QString(), RawInputListener::Reading::pumped);
    auto monitor = std::make_shared<PointerButtonMonitor>(raw, time);
    // The pointer is asked on the same connection, so that one read per tick
    // brings its answer and the presses together; its readings serve the
    // wheel steps too, none more per step.
    auto sighting = std::make_shared<PointerSighting>();
    monitor->setPointerSighting(sighting);
    // The panel's name is the interface language's, told after the launch
    // knows it and at each change of language; English until then.
    auto builtInName = std::make_shared<QString>(QString::fromLatin1(defaultBuiltInDisplayName));
    auto names = std::make_shared<DisplayNameCache>(
        x11DisplayNamesReader(QString(), [builtInName]() { return *builtInName; }));
    // Read once before the engine's first map: a display's first sighting
    // carries its own name, not the fallback that the asynchronous refresh
    // would replace some time later, so that its name is the same from one
    // start to the next.
    names->refresh();
    auto displays = std::make_shared<X11DisplayEnumerator>(names, link);
    LaunchInput input;
    input.pointer = std::make_shared<PipelinedPointerLocationSource>(monitor, time, sighting);
    input.clicks = std::make_shared<MonitoredClickSource>(monitor);
    input.scroll = std::make_shared<XInputScrollSource>(monitor);
    input.displays = displays;
    input.namesEnumerator = displays;
    input.nameBuiltInDisplays = [builtInName, names](const QString& name) {
        if (*builtInName == name)
            return;
        *builtInName = name;
        names->refresh();
    };
    input.keyboard = Keyboard { std::make_shared<ListenOnlyKeyTap>(time), std::make_shared<X11InputMonitoringPermission>() };
    input.readability = readabilityOf(probeAvailability());
    // The raw-input connection is pumped on the engine's thread, the
    // thread that asks for its descriptor.
    input.wake = [raw] { return raw->fileDescriptor(); };
    return input;
}

LaunchInputs LaunchInputs::live(const AppGroupLocations& locations)
{
    LaunchInputs inputs;
    inputs.settings = std::make_shared<UserDefaultsSettingsStore>();
    inputs.widgetSnapshotWriter = [locations]() { return locations.widgetSnapshotWriter(); };
    inputs.input = [](std::shared_ptr<const TimeSource> time) { return LaunchInput::live(std::move(time)); };
    return inputs;
}

} // namespace stridelog
