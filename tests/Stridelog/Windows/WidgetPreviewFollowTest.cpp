// The Widgets page's previews follow the live figures: a new snapshot, new
// units and a new tracking-since day reach a preview that is already on the
// page, not only the next page built.
#include "Stridelog/Widgets/WidgetPreview.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// Fixed to UTC so that the test's noon instant falls on 2027-03-10 whatever zone the machine is
// set to.
const Calendar utc = Calendar(TimeZone::utc());

// Lifetime repeats today's totals, so a snapshot of 120 m reads 120 m in both and the two never
// disagree.
LiveSnapshot movedToday(Instant at, double metres)
{
    LiveSnapshot snapshot;
    snapshot.capturedAt = at;
    snapshot.today = Totals(metres, ClickTotals { 4, 0, 0 }, 0, 0);
    snapshot.lifetime = snapshot.today;
    return snapshot;
}

TEST(WidgetPreviewFollow, ThePreviewOnThePageTakesEveryChange)
{
    const Instant now = test::at("2027-03-10T12:00:00Z");
    auto time = std::make_shared<FakeTime>(now, Duration());
    // Declared before the view, as are the clock and the day, so that they are destroyed after it.
    LiveState live { time, Units::metric, Locale(QStringLiteral("en_US")), utc, MenuBarChoice::distance, false,
        PausePlan::notPaused() };
    DayKey since = test::dayKey("2027-01-01");
    std::unique_ptr<WidgetView> view = WidgetPreview::make(
        WidgetFamilyKind::medium, live, since, WidgetLocalizer::defaults(), WidgetScheme::light, now);
    // Both lambdas capture locals by reference and read them when called, so a later value of
    // since is seen without following again.
    const std::function<void()> sinceChanged = WidgetPreview::follow(
        *view, WidgetFamilyKind::medium, live, [&since] { return since; }, [&time] { return time->now(); });
    EXPECT_EQ(view->model().entry.state.kind(), WidgetEntry::State::Case::sample) << "no snapshot yet";

    live.receive(movedToday(now, 120));
    // Fatal on failure, because the next line dereferences the content a data entry carries.
    ASSERT_EQ(view->model().entry.state.kind(), WidgetEntry::State::Case::data);
    EXPECT_DOUBLE_EQ(view->model().entry.state.content()->distanceM, 120);

    // Same instant, other distance: data must also replace data, not only the sample.
    live.receive(movedToday(now, 480));
    EXPECT_DOUBLE_EQ(view->model().entry.state.content()->distanceM, 480);

    live.setUnits(Units::imperial);
    EXPECT_EQ(view->model().entry.state.content()->units, Units::imperial);

    // Assigning a plain local notifies nobody, so the returned callback has to be run by hand.
    since = test::dayKey("2027-03-10");
    sinceChanged();
    EXPECT_EQ(view->model().entry.state.content()->trackingSince, since);
}

} // namespace
} // namespace stridelog
