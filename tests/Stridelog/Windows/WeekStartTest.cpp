// The system's choice of the first weekday in the running composition root:
// the region of the desktop's date locale, in the General pane and in the
// calendar the History week and every loader take.
#include "RootLaunch.h"

#include "OdometerStore/OdometerStore.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/StoreRows.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// The system choice of the week start is the region of the desktop's date
// locale (LC_TIME here), in the General pane and in the calendar the History
// week and every loader take, also after the locale changes and after a
// stored choice goes back to the system's.
struct WeekStartRow {
    const char* name;
    const char* lcTime;
    int firstWeekday;
};
void PrintTo(const WeekStartRow& row, std::ostream* os) { *os << row.name; }

class SystemWeekStart : public ::testing::TestWithParam<WeekStartRow>, protected test::RootLaunch {
protected:
    void SetUp() override
    {
        savedAll = qgetenv("LC_ALL");
        savedTime = qgetenv("LC_TIME");
        qunsetenv("LC_ALL");
        qputenv("LC_TIME", GetParam().lcTime);
    }
    void TearDown() override
    {
        savedAll.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", savedAll);
        savedTime.isNull() ? qunsetenv("LC_TIME") : qputenv("LC_TIME", savedTime);
    }
    QByteArray savedAll;
    QByteArray savedTime;
};

TEST_P(SystemWeekStart, FollowsTheDesktopsDateLocale)
{
    const int expected = GetParam().firstWeekday;
    std::unique_ptr<AppEnvironment> environment = launch();
    ASSERT_NE(environment->settingsModel(), nullptr);
    EXPECT_EQ(environment->settingsModel()->systemFirstWeekday(), expected);
    EXPECT_EQ(environment->live().calendar().firstWeekday(), expected);

    test::await(environment->localeOrZoneChanged());
    EXPECT_EQ(environment->live().calendar().firstWeekday(), expected);

    environment->settingsModel()->setWeekStartsOn(expected == 2 ? 1 : 2);
    EXPECT_NE(environment->live().calendar().firstWeekday(), expected);
    environment->settingsModel()->setWeekStartsOn(std::nullopt);
    EXPECT_EQ(environment->live().calendar().firstWeekday(), expected);
    environment->shutDown();
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemWeekStart,
    ::testing::Values(WeekStartRow { "enUS", "en_US.UTF-8", 1 }, WeekStartRow { "deDE", "de_DE.UTF-8", 2 },
        WeekStartRow { "enGB", "en_GB.UTF-8", 2 }),
    [](const auto& info) { return std::string(info.param.name); });

// The store works under the system's calendar: the best week starts on the
// system's first weekday, at launch with another week start set, after the
// setting changes while running and after a locale change; the setting
// moves only the screens' weeks.
class BestWeekStart : public SystemWeekStart { };

TEST_P(BestWeekStart, IsAWeekOfTheSystemsCalendar)
{
    // A Sunday's distance (2026-03-15) and nothing else.
    const auto bestWeekStart = [](AppEnvironment& environment) {
        const Records records = test::await(environment.recordsCache()->records());
        return records.bestWeek ? records.bestWeek->weekStart.string() : QString();
    };
    const QString systemWeek
        = GetParam().firstWeekday == 2 ? QStringLiteral("2026-03-09") : QStringLiteral("2026-03-15");
    const int other = GetParam().firstWeekday == 2 ? 1 : 2;
    settings->set(std::optional<int>(other), SettingKeys::weekStartsOn);
    std::unique_ptr<AppEnvironment> environment = launch();
    EXPECT_EQ(environment->live().calendar().firstWeekday(), other) << "the screens take the setting";
    StoreDelta delta;
    delta.buckets.push_back(test::storedBucket(test::hourAt(test::kBaseUnix), QStringLiteral("A"), 500));
    test::await(environment->store()->apply(delta, ApplyReason::periodic));
    environment->recordsCache()->invalidate();
    EXPECT_EQ(bestWeekStart(*environment), systemWeek) << "another week start set before the launch";

    environment->settingsModel()->setWeekStartsOn(GetParam().firstWeekday);
    environment->settingsModel()->setWeekStartsOn(other);
    environment->recordsCache()->invalidate();
    EXPECT_EQ(bestWeekStart(*environment), systemWeek) << "set while running";

    test::await(environment->localeOrZoneChanged());
    EXPECT_EQ(bestWeekStart(*environment), systemWeek) << "after the locale changed";
    EXPECT_EQ(environment->live().calendar().firstWeekday(), other);
    environment->shutDown();
}

INSTANTIATE_TEST_SUITE_P(Locales, BestWeekStart,
    ::testing::Values(WeekStartRow { "enUS", "en_US.UTF-8", 1 }, WeekStartRow { "deDE", "de_DE.UTF-8", 2 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
