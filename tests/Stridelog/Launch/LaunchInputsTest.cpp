// The build's own facts as the launch and the support kit read them.
#include "Stridelog/Launch/LaunchInputs.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

// Checks how the optional text entries of an AppInfo turn into a distribution channel and into
// version texts. A null pointer given to text() stands for a missing entry, so the case table can
// hold plain C strings and still tell missing from present.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

struct ChannelCase {
    // Becomes part of the generated test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* entry;
    DistributionChannel expected;
};

class DistributionChannelTest : public ::testing::TestWithParam<ChannelCase> { };

TEST_P(DistributionChannelTest, MatchesTheTrimmedEntryExactly)
{
    EXPECT_EQ(currentDistributionChannel(AppInfo { {}, {}, text(GetParam().entry) }), GetParam().expected);
}

// Surrounding whitespace goes first, then case counts: " direct\n" gives direct, but "Direct"
// gives appstore, as missing and unknown entries do.
INSTANTIATE_TEST_SUITE_P(Cases, DistributionChannelTest,
    ::testing::Values(ChannelCase { "Missing", nullptr, DistributionChannel::appstore },
        ChannelCase { "Direct", "direct", DistributionChannel::direct },
        ChannelCase { "BlankAndNewlineAround", " direct\n", DistributionChannel::direct },
        ChannelCase { "CaseMatters", "Direct", DistributionChannel::appstore },
        ChannelCase { "Mirvex", "mirvex", DistributionChannel::mirvex },
        ChannelCase { "Unknown", "beta", DistributionChannel::appstore }),
    [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

TEST(AppVersionTextTest, MissingValuesAreZero)
{
    EXPECT_EQ(appVersionText(AppInfo { text("2.1"), text("57"), {} }), QStringLiteral("2.1 (57)"));
    EXPECT_EQ(appVersionText(AppInfo {}), QStringLiteral("0 (0)"));
    EXPECT_EQ(shortVersionText(AppInfo {}), QStringLiteral("0"));
}

} // namespace
} // namespace stridelog
