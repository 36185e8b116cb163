/*
 * Checks how a main reading and the readings of single channels merge into one device state, with
 * a single parameterized test over a table of named cases.
 */
#include "StridelogUI/Welcome/OutputDevice.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using Reading = OutputDeviceState::ElementReading;

struct CombineCase {
    const char* name;
    Reading main;
    std::vector<Reading> channels;
    OutputDeviceState expected;
};

class OutputDeviceCombine : public ::testing::TestWithParam<CombineCase> { };

TEST_P(OutputDeviceCombine, MainValuesWinAndChannelsFillTheGaps)
{
    EXPECT_EQ(OutputDeviceState::fromReadings(GetParam().main, GetParam().channels), GetParam().expected);
}

// Mute and volume fall back separately: in anyMutedChannelMutes the main reading has neither, so
// mute comes from the second channel and 0.2, the louder volume, from the first. A value that no
// reading gives stays absent, which is not the same as unmuted or 0.
INSTANTIATE_TEST_SUITE_P(Readings, OutputDeviceCombine,
    ::testing::Values(
        CombineCase { "mainKnownWhateverTheChannels", { false, 0.4f }, { { true, 1.0f }, { true, 0.9f } }, { false, 0.4f } },
        CombineCase { "onlyChannelVolumesGiveTheLoudest", { false, std::nullopt }, { { std::nullopt, 0.3f }, { std::nullopt, 0.7f } },
            { false, 0.7f } },
        CombineCase { "noMuteAnywhereIsAbsent", { std::nullopt, 0.5f }, { { std::nullopt, 0.2f }, {} }, { std::nullopt, 0.5f } },
        CombineCase { "anyMutedChannelMutes", {}, { { false, 0.2f }, { true, 0.1f } }, { true, 0.2f } },
        CombineCase { "channelsAllUnmuted", {}, { { false, std::nullopt }, { false, std::nullopt } }, { false, std::nullopt } },
        CombineCase { "nothingKnown", {}, { {}, {} }, OutputDeviceState::unavailable() }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
