/*
 * Checks how a reading of the default sound sink becomes an output device state, first from
 * made-up readings and then through a probe that finds no server. In both parts an absent reading
 * means unavailable.
 */
#include "Stridelog/Audio/PulseOutputProbe.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

constexpr uint32_t kFull = 65536; // the server's 100 %

struct SinkCase {
    const char* name;
    std::optional<SinkReading> sink;
    OutputDeviceState expected;
};

class PulseSinkState : public ::testing::TestWithParam<SinkCase> { };

TEST_P(PulseSinkState, SinkReadingBecomesTheDeviceState)
{
    EXPECT_EQ(PulseOutputProbe::stateOf(GetParam().sink), GetParam().expected);
}

// The loudest channel decides: 16384 and 32768 of 65536 give 0.5, where a mean would give 0.375.
// Amplification to 98304 is capped at 1.0. Without channels the volume is unknown, which is not
// the same as 0.
INSTANTIATE_TEST_SUITE_P(Sinks, PulseSinkState,
    ::testing::Values(SinkCase { "noSink", std::nullopt, OutputDeviceState::unavailable() },
        SinkCase { "mutedKeepsItsVolume", SinkReading { true, { kFull / 2, kFull / 2 } }, { true, 0.5f } },
        SinkCase { "loudestChannel", SinkReading { false, { kFull / 4, kFull / 2 } }, { false, 0.5f } },
        SinkCase { "amplifiedReadsFull", SinkReading { false, { kFull * 3 / 2 } }, { false, 1.0f } },
        SinkCase { "silentButUnmuted", SinkReading { false, { 0, 0 } }, { false, 0.0f } },
        SinkCase { "noChannelsNoVolume", SinkReading { false, {} }, { false, std::nullopt } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PulseOutputProbe, NoSoundServerMeansNothingIsKnown)
{
    // An explicit socket path that should not exist keeps the probe away from a server running on
    // the machine.
    PulseOutputProbe probe(QStringLiteral("unix:") + QDir::tempPath() + QStringLiteral("/stridelog-no-such-server"));
    EXPECT_EQ(probe.readDefaultSink(), std::nullopt);
    EXPECT_EQ(probe.currentState(), OutputDeviceState::unavailable());
}

} // namespace
