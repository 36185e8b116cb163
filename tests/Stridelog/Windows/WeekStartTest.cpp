// The system's choice of the first weekday in the running composition root:
// the region of the desktop's date locale, in the General pane and in the
// calendar the History week and every loader take.
#include "RootLaunch.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "TestSupport/AwaitTask.h"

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

} // namespace
} // namespace stridelog
