// What one live publish costs the main thread in the running application's
// shell (the engine publishes at most four times a second): the live state
// takes the snapshot, the tray item reads its content (the title pacer
// writes at most once a second), the widget trigger feed queues the snapshot
// for its own thread, and the popover, shut or open, follows. Events queued
// by the publish are handled inside the measured time.
#include "Stridelog/StatusItem/PopoverWindowHost.h"
#include "Stridelog/StatusItem/StatusItemController.h"
#include "Stridelog/StatusItem/StatusItemHost.h"
#include "Stridelog/Widgets/WidgetTriggerFeed.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Popover/PopoverWindow.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

using namespace stridelog;

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "StridelogBench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class BenchHost final : public StatusItemHost {
public:
    explicit BenchHost(LiveState& live)
        : liveState(live)
    {
    }
    LiveState& live() override { return liveState; }
    SettingsStore& settings() override { return store; }
    Localizer localizer() const override { return Localizer::defaults(); }
    const KeyboardUIProvider* keyboardUI() const override { return nullptr; }
    std::shared_ptr<const TimeSource> time() const override { return clock; }
    void applyPause(const PausePlan&) override { }
    void route(const Route&) override { }
    bool welcomeOpen() const override { return false; }
    bool mainWindowShown() const override { return false; }
    bool showsLoginHint() const override { return false; }
    void setPopoverActive(bool) override { }
    void showInTaskBar() override { }

    LiveState& liveState;
    InMemorySettingsStore store;
    std::shared_ptr<TimeSource> clock = std::make_shared<SystemTime>();
};

struct Shell {
    UIFixtures fixtures = UIFixtures::standard();
    LiveSnapshot snapshot = PopoverFixtures::liveSnapshot(fixtures);
    std::unique_ptr<LiveState> live
        = fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    std::shared_ptr<BenchHost> host = std::make_shared<BenchHost>(*live);
    std::unique_ptr<StatusItemController> tray;
    PopoverWindowHost* popover = nullptr;
    WidgetTriggerFeed feed { WidgetTriggerFeed::Targets {
        [] { return std::shared_ptr<const WidgetSnapshot>(); }, nullptr, nullptr } };

    explicit Shell(bool open)
    {
        application();
        StatusItemController::Parts parts;
        parts.bus = QDBusConnection(QStringLiteral("no-bus")); // nothing on a panel: the tray's own work only
        parts.fallbackTray = false;
        auto window = std::make_unique<PopoverWindowHost>(*live, PopoverView::Actions::none());
        popover = window.get();
        parts.popover = std::move(window);
        tray = std::make_unique<StatusItemController>(host, std::move(parts));
        if (open) {
            popover->showAt(QPoint(400, 10));
            QCoreApplication::processEvents();
        }
    }

    void publish(int64_t i)
    {
        snapshot.capturedAt = snapshot.capturedAt + 0.25;
        snapshot.today.distanceM += 0.37;
        snapshot.today.clicks.left += i % 2;
        live->receive(snapshot);
        feed.send(snapshot);
        QCoreApplication::processEvents();
    }
};

void BM_ShellPublishPopoverShut(benchmark::State& state)
{
    Shell shell(false);
    int64_t i = 0;
    for (auto _ : state)
        shell.publish(++i);
}
BENCHMARK(BM_ShellPublishPopoverShut)->Unit(benchmark::kMicrosecond);

void BM_ShellPublishPopoverOpen(benchmark::State& state)
{
    Shell shell(true);
    int64_t i = 0;
    for (auto _ : state)
        shell.publish(++i);
}
BENCHMARK(BM_ShellPublishPopoverOpen)->Unit(benchmark::kMicrosecond);

} // namespace
