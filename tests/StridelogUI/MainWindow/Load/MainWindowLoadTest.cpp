// The main window's load task: which loaders a run reloads for each tab, that
// the store is read again only when the reload key changes, that a newer key
// cancels the run and an overtaken load never lands, the placeholders before
// the first load, and that the loaders follow the live calendar (a time-zone
// change that moves the day reaches the next load).
#include "WindowLoadFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

using namespace stridelog;
using namespace stridelog::test;

namespace {

enum class Loader { today, scroll, lifetime, keyboard, history, heatMap };

int64_t commits(const MainWindowLoaders& loaders, Loader which)
{
    switch (which) {
    case Loader::today:
        return loaders.today->read();
    case Loader::scroll:
        return loaders.scroll->read();
    case Loader::lifetime:
        return loaders.lifetime->read();
    case Loader::keyboard:
        return loaders.keyboard->read();
    case Loader::history:
        return loaders.history->read();
    case Loader::heatMap:
        return loaders.heatMap->read();
    }
    return -1;
}

constexpr Loader allLoaders[] { Loader::today, Loader::scroll, Loader::lifetime, Loader::keyboard, Loader::history,
    Loader::heatMap };

struct TabCase {
    const char* name;
    DeepLink::Tab tab;
    bool keyboardOffered;
    std::set<Loader> loaded;
    friend void PrintTo(const TabCase& c, std::ostream* out) { *out << c.name; }
};

class RunOfATab : public WindowLoadFixture, public ::testing::WithParamInterface<TabCase> { };

TEST_P(RunOfATab, ReloadsTheTabsLoaderAndTodayWhereTheTabNeedsIt)
{
    state.setSelectedTab(GetParam().tab);
    load->setKeyboardOffered(GetParam().keyboardOffered);
    load->appear();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    EXPECT_EQ(load->runsStarted(), 1);
    for (const Loader loader : allLoaders)
        EXPECT_EQ(commits(load->loaders(), loader), GetParam().loaded.count(loader)) << int(loader);
    if (GetParam().loaded.empty()) {
        EXPECT_TRUE(memory->reads().isEmpty()) << memory->reads().join(u',').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Tabs, RunOfATab,
    ::testing::Values(TabCase { "Today", DeepLink::Tab::today, true, { Loader::today } },
        TabCase { "History", DeepLink::Tab::history, true, { Loader::history } },
        TabCase { "HeatMap", DeepLink::Tab::heatmap, true, { Loader::today, Loader::heatMap } },
        TabCase { "Keyboard", DeepLink::Tab::keyboard, true, { Loader::today, Loader::keyboard } },
        TabCase { "KeyboardNotOffered", DeepLink::Tab::keyboard, false, { Loader::today } },
        TabCase { "Scroll", DeepLink::Tab::scroll, true, { Loader::scroll } },
        TabCase { "Lifetime", DeepLink::Tab::lifetime, true, { Loader::lifetime } },
        TabCase { "Challenges", DeepLink::Tab::challenges, true, {} }),
    [](const auto& info) { return std::string(info.param.name); });

class WindowLoad : public WindowLoadFixture { };

TEST_F(WindowLoad, NothingIsReadBeforeTheWindowComesOnScreen)
{
    publish("2026-10-15T12:00:05Z", 300);
    state.setSelectedTab(DeepLink::Tab::scroll);
    settle();
    EXPECT_EQ(load->runsStarted(), 0);
    EXPECT_EQ(reads(), 0);
}

TEST_F(WindowLoad, HeatMapAndTodayLoadSideBySide)
{
    state.setSelectedTab(DeepLink::Tab::heatmap);
    store->holdReads();
    load->appear();
    // Both loads started and wait at their first read at once.
    EXPECT_EQ(store->heldReadCount(), 2);
    store->releaseReads();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    EXPECT_EQ(load->loaders().today->read(), 1);
    EXPECT_EQ(load->loaders().heatMap->read(), 1);
}

TEST_F(WindowLoad, TheStoreIsReadAgainOnlyWhenTheKeyChanges)
{
    publish("2026-10-15T12:00:05Z", 300);
    load->appear();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    const int64_t afterFirstRun = reads();
    ASSERT_GT(afterFirstRun, 0);
    settle();
    EXPECT_DOUBLE_EQ(load->currentModels().today.totals.distanceM, 300);

    // Ten seconds on, the same 30-second slot: only the live merge changes.
    publish("2026-10-15T12:00:15Z", 450);
    settle();
    EXPECT_EQ(load->runsStarted(), 1);
    EXPECT_EQ(reads(), afterFirstRun);
    EXPECT_DOUBLE_EQ(load->currentModels().today.totals.distanceM, 450);

    // The next slot reloads, once.
    publish("2026-10-15T12:00:31Z", 460);
    settle();
    EXPECT_EQ(load->runsStarted(), 2);
    EXPECT_EQ(reads(), 2 * afterFirstRun);
}

TEST_F(WindowLoad, APageOverAnUnchangedTabReloadsNothingAndKeepsTheTabLive)
{
    state.setSelectedTab(DeepLink::Tab::scroll);
    publish("2026-10-15T12:00:05Z", 300);
    load->appear();
    settle();
    const int64_t readsBefore = reads();

    state.setPage(Destination::Page::settings);
    settle();
    publish("2026-10-15T12:00:20Z", 333);
    settle();
    EXPECT_EQ(load->runsStarted(), 1);
    EXPECT_EQ(reads(), readsBefore);
    // The snapshot's scroll figures (9 m) head the still selected Scroll tab.
    EXPECT_DOUBLE_EQ(load->currentModels().scroll.metres, 9.0);
    EXPECT_EQ(load->loaders().scroll->liveBuilds(), 2);
}

TEST_F(WindowLoad, RepeatedEvaluationsOfOneSnapshotBuildNothingAgain)
{
    state.setSelectedTab(DeepLink::Tab::history);
    load->setKeyboardOffered(true);
    publish("2026-10-15T12:00:05Z", 300);
    load->appear();
    settle();
    const int64_t builds = load->loaders().history->liveBuilds();
    // Today, Scroll, Lifetime and Keyboard were never loaded.
    const int64_t placeholders = load->placeholderBuilds();
    EXPECT_EQ(placeholders, 4);
    load->evaluate();
    load->evaluate();
    EXPECT_EQ(load->loaders().history->liveBuilds(), builds);
    EXPECT_EQ(load->placeholderBuilds(), placeholders);
    EXPECT_EQ(load->loaders().today->liveBuilds(), 0); // Today is not merged for History
}

TEST_F(WindowLoad, AnOvertakenLoadNeverLands)
{
    state.setSelectedTab(DeepLink::Tab::scroll);
    store->holdReads();
    load->appear(); // today, the 15th
    ASSERT_EQ(store->heldReadCount(), 1);
    // The first run resumes only once events run; the second, for the 13th,
    // is not held and finishes at once.
    store->releaseReads();
    state.setDayAnchor(dayKey("2026-10-13"));
    load->evaluate();
    ASSERT_EQ(load->runsStarted(), 2);
    ASSERT_TRUE(load->loaders().scroll->model());
    EXPECT_EQ(load->loaders().scroll->model()->day, dayKey("2026-10-13"));

    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 2; }));
    EXPECT_EQ(load->loaders().scroll->model()->day, dayKey("2026-10-13"));
    EXPECT_EQ(load->loaders().scroll->read(), 1);
}

TEST_F(WindowLoad, ANewerKeyCancelsTheRunInProgress)
{
    state.setSelectedTab(DeepLink::Tab::scroll);
    store->holdReads();
    load->appear();
    state.setSelectedTab(DeepLink::Tab::lifetime);
    load->evaluate();
    ASSERT_EQ(store->heldReadCount(), 2);
    store->releaseReads();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 2; }));

    EXPECT_EQ(load->loaders().lifetime->read(), 1);
    // The run was cancelled, but a load is not: the Scroll load was still its
    // loader's newest, so its rows land and the loader shows them.
    EXPECT_EQ(load->loaders().scroll->read(), 1);
    EXPECT_TRUE(load->loaders().scroll->model());
    EXPECT_EQ(load->loaders().scroll->phase(), LoaderPhase::loaded);
}

TEST_F(WindowLoad, GoingAwayCancelsAndComingBackRunsTheSameKeyAgain)
{
    store->holdReads();
    load->appear();
    load->disappear();
    store->releaseReads();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    // The Today load in flight when the window went away still lands.
    EXPECT_EQ(load->loaders().today->read(), 1);

    // Changes while away start nothing.
    state.setSelectedTab(DeepLink::Tab::scroll);
    settle();
    EXPECT_EQ(load->runsStarted(), 1);

    load->appear();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 2; }));
    EXPECT_EQ(load->loaders().scroll->read(), 1);
}

TEST_F(WindowLoad, AWindowGoneWhileItsRunWaitsIsLeftAlone)
{
    state.setSelectedTab(DeepLink::Tab::heatmap);
    store->holdReads();
    load->appear();
    ASSERT_EQ(store->heldReadCount(), 2);
    load.reset();
    store->releaseReads();
    // The loads read on to their end (their loaders are gone) and stop there.
    EXPECT_TRUE(runUntil([this] { return memory->reads().size() >= 4; })) << memory->reads().join(u',').toStdString();
}

TEST_F(WindowLoad, PlaceholdersBeforeAnyLoad)
{
    state.setDayAnchor(dayKey("2026-10-13"));
    load->setKeyboardOffered(true);
    load->evaluate();
    const MainWindowModels& models = load->currentModels();
    EXPECT_EQ(models.todayKey, dayKey("2026-10-15"));
    EXPECT_EQ(models.trackingSince, dayKey("2026-10-13"));
    EXPECT_EQ(models.today.day, dayKey("2026-10-13"));
    EXPECT_DOUBLE_EQ(models.today.totals.distanceM, 0);
    EXPECT_EQ(models.scroll.day, dayKey("2026-10-13"));
    EXPECT_TRUE(models.lifetime.isFirstDay);
    ASSERT_TRUE(models.keyboard);
    EXPECT_EQ(models.keyboard->state, KeyboardViewState(KeyboardPermissionState::off()));
    EXPECT_EQ(models.history, HistoryScreenModel::empty());
    EXPECT_EQ(models.heatMap, HeatMapScreenModel::empty());
    EXPECT_EQ(models.lifetimeMonths, LifetimeMonths::empty());
    EXPECT_FALSE(models.historyPreviousTotal);

    load->setKeyboardOffered(false);
    load->evaluate();
    EXPECT_FALSE(load->currentModels().keyboard);
}

TEST_F(WindowLoad, LifetimeTakesTheKeyboardStartFromTheSettingsStoreWhenThereIsOne)
{
    state.setSelectedTab(DeepLink::Tab::lifetime);
    load->appear();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    ASSERT_TRUE(load->loaders().lifetime->model());
    EXPECT_FALSE(load->loaders().lifetime->model()->keysSinceText);

    settings = std::make_shared<InMemorySettingsStore>();
    settings->set(std::optional<Instant>(at("2026-10-13T08:00:00Z")), SettingKeys::keyboardCountingSince);
    remake();
    load->appear();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    ASSERT_TRUE(load->loaders().lifetime->model());
    EXPECT_EQ(load->loaders().lifetime->model()->keysSinceText, QStringLiteral("October 13, 2026"));
}

// The loaders ask the live state's calendar at every load: after a time-zone
// change that moves the local day (noon UTC is already the 16th at UTC+14),
// the run the change starts loads the new day, and today's key follows.
struct ZoneCase {
    const char* name;
    DeepLink::Tab tab;
    DayKey (*loadedDay)(const MainWindowLoaders&);
    friend void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.name; }
};

class ZoneChange : public WindowLoadFixture, public ::testing::WithParamInterface<ZoneCase> { };

TEST_P(ZoneChange, TheNextRunLoadsTheNewLocalDay)
{
    state.setSelectedTab(GetParam().tab);
    load->setKeyboardOffered(true);
    load->appear();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    EXPECT_EQ(GetParam().loadedDay(load->loaders()), dayKey("2026-10-15"));
    EXPECT_EQ(load->today(), dayKey("2026-10-15"));

    live.setCalendar(calendarIn("Pacific/Kiritimati"));
    settle();
    EXPECT_EQ(load->runsStarted(), 2);
    EXPECT_EQ(GetParam().loadedDay(load->loaders()), dayKey("2026-10-16"));
    EXPECT_EQ(load->today(), dayKey("2026-10-16"));
    EXPECT_EQ(load->currentModels().todayKey, dayKey("2026-10-16"));
}

INSTANTIATE_TEST_SUITE_P(Tabs, ZoneChange,
    ::testing::Values(
        ZoneCase { "Today", DeepLink::Tab::today,
            [](const MainWindowLoaders& l) { return l.today->model() ? l.today->model()->day : DayKey(); } },
        ZoneCase { "Scroll", DeepLink::Tab::scroll,
            [](const MainWindowLoaders& l) { return l.scroll->model() ? l.scroll->model()->day : DayKey(); } },
        ZoneCase { "Keyboard", DeepLink::Tab::keyboard,
            [](const MainWindowLoaders& l) {
                return l.keyboard->model() && !l.keyboard->model()->last7Days.empty()
                    ? l.keyboard->model()->last7Days.back().day
                    : DayKey();
            } },
        ZoneCase { "History", DeepLink::Tab::history,
            [](const MainWindowLoaders& l) { return l.history->model().today; } }),
    [](const auto& info) { return std::string(info.param.name); });

// Every setting of the live state that the loads format or count with starts
// a run of the selected tab.
struct SettingCase {
    const char* name;
    void (*change)(LiveState&);
    friend void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }
};

class LiveSettingChange : public WindowLoadFixture, public ::testing::WithParamInterface<SettingCase> { };

TEST_P(LiveSettingChange, ReloadsTheSelectedTab)
{
    state.setSelectedTab(DeepLink::Tab::lifetime);
    load->appear();
    ASSERT_TRUE(runUntil([this] { return load->runsFinished() == 1; }));
    GetParam().change(live);
    settle();
    EXPECT_EQ(load->runsStarted(), 2);
    EXPECT_EQ(load->loaders().lifetime->read(), 2);
}

INSTANTIATE_TEST_SUITE_P(Settings, LiveSettingChange,
    ::testing::Values(SettingCase { "Units", [](LiveState& l) { l.setUnits(Units::imperial); } },
        SettingCase { "Language", [](LiveState& l) { l.setLocale(Locale(QStringLiteral("fr_FR"))); } },
        SettingCase { "WeekStart", [](LiveState& l) { l.setCalendar(l.calendar().withFirstWeekday(2)); } },
        SettingCase { "TimeZone", [](LiveState& l) { l.setCalendar(calendarIn("America/Los_Angeles")); } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
