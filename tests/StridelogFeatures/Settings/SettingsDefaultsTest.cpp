/*
 * Checks how SettingsDefaults weighs a stored setting against what the system offers: units come
 * from the locale, and the first weekday from the base calendar, until a usable value is stored.
 * Each test fills an in-memory store and asks again after a write, so the order of the writes
 * matters.
 */
#include "StridelogFeatures/Settings/SettingsDefaults.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

TEST(SettingsDefaults, UnitsFollowTheLocaleUntilChosen)
{
    InMemorySettingsStore settings;
    const Locale us(QStringLiteral("en_US"));
    const Locale uk(QStringLiteral("en_GB"));
    const Locale germany(QStringLiteral("de_DE"));
    EXPECT_EQ(SettingsDefaults::units(us), Units::imperial);
    EXPECT_EQ(SettingsDefaults::units(uk), Units::imperial);
    EXPECT_EQ(SettingsDefaults::units(germany), Units::metric);
    EXPECT_EQ(SettingsDefaults::resolvedUnits(settings, us), Units::imperial);

    // Raw text goes in under the key's name, past the typed setter, so a spelling no unit has can
    // be stored. The en_US answer stands.
    settings.setStoredValue(SettingsValue::string(QStringLiteral("Metric")), QStringLiteral("units"));
    EXPECT_EQ(SettingsDefaults::resolvedUnits(settings, us), Units::imperial) << "unreadable: the locale's";
    settings.set(std::optional<Units>(Units::metric), SettingKeys::units);
    EXPECT_EQ(SettingsDefaults::resolvedUnits(settings, us), Units::metric);
}

TEST(SettingsDefaults, WeekStartsOnlyOnAValidWeekday)
{
    const Calendar base(TimeZone::utc());
    ASSERT_EQ(base.firstWeekday(), 1);
    InMemorySettingsStore settings;
    EXPECT_EQ(SettingsDefaults::calendar(base, settings).firstWeekday(), 1);
    // 0 and 8 lie just outside the weekdays 1 to 7.
    for (const int invalid : { 0, 8, -1 }) {
        settings.set(std::optional<int>(invalid), SettingKeys::weekStartsOn);
        EXPECT_EQ(SettingsDefaults::calendar(base, settings).firstWeekday(), 1) << invalid;
    }
    settings.set(std::optional<int>(2), SettingKeys::weekStartsOn);
    EXPECT_EQ(SettingsDefaults::calendar(base, settings).firstWeekday(), 2);
    EXPECT_EQ(SettingsDefaults::calendar(base, std::optional<int>(7)).firstWeekday(), 7);
    EXPECT_EQ(SettingsDefaults::calendar(base, std::nullopt), base);
}

} // namespace
