// What one change of the challenges screen state costs the open popover: the
// state's popover model moves (as it does up to four times a second while the
// pointer moves) and the popover's challenge strip follows it.
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Popover/PopoverView.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace stridelog;

namespace popover_strip_bench {

// The first call builds the process's one QApplication and later calls return it; it is never
// deleted.
QApplication& application()
{
    // QApplication keeps references to argc and argv, so both need static storage.
    static int argc = 1;
    static char name[] = "StridelogBench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        // Must be set before the constructor below, which picks the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

void PopoverStripPerStateChange(benchmark::State& run)
{
    application();
    UIFixtures fixtures = UIFixtures::standard();
    const LiveSnapshot snapshot = PopoverFixtures::liveSnapshot(fixtures);
    std::unique_ptr<LiveState> live = fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    // This scheduler drops its callback and returns a function that does nothing, so work handed
    // to it never runs.
    PopoverPresence presence(true, [](double, std::function<void()>) { return std::function<void()>([] {}); });
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    const std::shared_ptr<ChallengesScreenState> state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress,
        fixtures, Localizer::defaults(), true, ChallengeNotificationAuthorization::authorized, true);
    auto surfaces = std::make_shared<ChallengesSurfaces>(ChallengesHandle(state));
    // The view's clock reads this by reference, so it is declared before the view and outlives it.
    double now = 100;
    auto view = std::make_unique<PopoverView>(*live, presence, PopoverView::Actions::none(), [&now] { return now; });
    ViewEnvironment::modify(view.get(), [surfaces](ViewEnvironment& env) { env.challengesUI = surfaces; });
    view->resize(view->sizeHint());
    view->show();
    // Handles the events from showing the view before timing starts.
    QCoreApplication::processEvents();

    // A copy: edits reach the state only through setPopover.
    PopoverChallengeModel model = *state->popover();
    for (auto _ : run) {
        // Each pass hands over a new value: after four, it is 6 higher and the clock reads 101.
        model.value += 1.5;
        now += 0.25;
        state->setPopover(model);
        // Runs queued work inside the pass that caused it.
        QCoreApplication::processEvents();
    }
}

} // namespace popover_strip_bench

BENCHMARK(popover_strip_bench::PopoverStripPerStateChange)->Unit(benchmark::kMicrosecond);
