#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Welcome/WelcomeCueBank.h"
#include "StridelogUI/Welcome/WelcomeSoundGate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;

namespace {

class WelcomeCountingProbe final : public OutputDeviceProbing {
public:
    explicit WelcomeCountingProbe(OutputDeviceState state)
        : state(state)
    {
    }
    OutputDeviceState currentState() override
    {
        ++calls;
        return state;
    }
    OutputDeviceState state;
    int calls = 0;
};

struct WelcomeAudibleCase {
    const char* name;
    OutputDeviceState state;
    bool audible;
};

class WelcomeAudible : public ::testing::TestWithParam<WelcomeAudibleCase> { };

TEST_P(WelcomeAudible, OnlyKnownUnmutedWithVolume)
{
    EXPECT_EQ(WelcomeSoundPolicy::isAudible(GetParam().state), GetParam().audible);
    EXPECT_EQ(WelcomeSoundPolicy::shouldPlay(true, true, GetParam().state), GetParam().audible);
    EXPECT_FALSE(WelcomeSoundPolicy::shouldPlay(true, false, GetParam().state));
}

INSTANTIATE_TEST_SUITE_P(States, WelcomeAudible,
    ::testing::Values(WelcomeAudibleCase { "unavailable", OutputDeviceState::unavailable(), false },
        WelcomeAudibleCase { "silentVolume", { false, 0.0f }, false }, WelcomeAudibleCase { "quiet", { false, 0.01f }, true },
        WelcomeAudibleCase { "muteUnknown", { std::nullopt, 1.0f }, false }, WelcomeAudibleCase { "muted", { true, 1.0f }, false },
        WelcomeAudibleCase { "volumeUnknown", { false, std::nullopt }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WelcomeSoundGate, AsksTheProbeOnlyWhenBothFlagsAllow)
{
    auto probe = std::make_shared<WelcomeCountingProbe>(OutputDeviceState { false, 0.5f });
    const WelcomeSoundGate gate(probe);
    EXPECT_FALSE(gate.allowsSound(false, true));
    EXPECT_FALSE(gate.allowsSound(true, false));
    EXPECT_EQ(probe->calls, 0);
    EXPECT_TRUE(gate.allowsSound(true, true));
    probe->state = { true, 0.5f };
    EXPECT_FALSE(gate.allowsSound(true, true));
    EXPECT_EQ(probe->calls, 2);
    EXPECT_FALSE(WelcomeSoundGate(nullptr).allowsSound(true, true));
}

TEST(WelcomeSettings, SoundIsOnInAnEmptyStore)
{
    InMemorySettingsStore store;
    EXPECT_TRUE(store.value(WelcomeSettings::soundOn()));
    EXPECT_EQ(WelcomeSettings::soundOn().name, QStringLiteral("welcomeSoundOn"));
}

// --- Synthesis and the bank (48 kHz, built once for the suite).

const WelcomeCueBank& sharedWelcomeBank()
{
    static const WelcomeCueBank shared(48000);
    return shared;
}

float welcomePeak(const std::vector<float>& samples)
{
    float p = 0;
    for (float s : samples)
        p = std::max(p, std::abs(s));
    return p;
}

TEST(WelcomeCueBank, HoldsEveryCueOnceAndSixClips)
{
    EXPECT_EQ(sharedWelcomeBank().cues().size(), 34u);
    EXPECT_EQ(sharedWelcomeBank().pages().size(), 6u);
    EXPECT_FALSE(sharedWelcomeBank().samples(WelcomePage::consent, false));
    EXPECT_FALSE(sharedWelcomeBank().samples(WelcomePage::consent, true));
    ASSERT_TRUE(sharedWelcomeBank().soundOnSamples());
    EXPECT_EQ(sharedWelcomeBank().cues().at(WelcomeCueKey(WelcomeCue::keyTick, std::nullopt, 0)).size(), 2160u);
    EXPECT_EQ(sharedWelcomeBank().cues().at(WelcomeCueKey(WelcomeCue::chordReady)).size(), 134400u);
    // The chord of a page is its chord cue's buffer.
    EXPECT_EQ(sharedWelcomeBank().samples(WelcomePage::choices, true), &sharedWelcomeBank().cues().at(WelcomeCueKey(WelcomeCue::chordReady)));
}

// A quit sets the flag while a render may be running on the thread pool,
// which the application then waits for: an abandoned render renders nothing
// more, so the wait is short.
TEST(WelcomeCueBank, AnAbandonedRenderStopsWithNothingMixed)
{
    const std::atomic<bool> abandoned { true };
    const WelcomeCueBank bank(48000, &abandoned);
    EXPECT_TRUE(bank.cues().empty());
    EXPECT_TRUE(bank.pages().empty());
    EXPECT_FALSE(bank.soundOnSamples());
}

TEST(WelcomeCueBank, EveryCuePeaksAtItsLevelAndEndsSilent)
{
    for (const auto& [key, samples] : sharedWelcomeBank().cues()) {
        ASSERT_FALSE(samples.empty()) << rawValue(key.cue).toStdString();
        const float expected = float(WelcomeSoundLevel::gain(WelcomeCues::peakDecibels(key.cue)));
        EXPECT_NEAR(welcomePeak(samples), expected, 1e-6f) << rawValue(key.cue).toStdString();
        EXPECT_EQ(samples.back(), 0.0f) << rawValue(key.cue).toStdString();
    }
}

TEST(WelcomeCueSynth, RendersAreBitIdenticalAndKeysDistinct)
{
    const WelcomeCueKey tick(WelcomeCue::keyTick, std::nullopt, 4);
    EXPECT_EQ(WelcomeCueSynth::render(tick, 48000), WelcomeCueSynth::render(tick, 48000));
    // No variant sounds as variant 0; v and v + 9 share a pitch, not the noise.
    EXPECT_EQ(WelcomeCueSynth::render(WelcomeCueKey(WelcomeCue::keyTick), 48000),
        WelcomeCueSynth::render(WelcomeCueKey(WelcomeCue::keyTick, std::nullopt, 0), 48000));
    EXPECT_NE(WelcomeCueSynth::render(WelcomeCueKey(WelcomeCue::keyTick, std::nullopt, 1), 48000),
        WelcomeCueSynth::render(WelcomeCueKey(WelcomeCue::keyTick, std::nullopt, 10), 48000));
    // No frequency blips at 1174.66 Hz; present and absent are two keys.
    EXPECT_EQ(WelcomeCueSynth::render(WelcomeCueKey(WelcomeCue::clickBlip), 48000),
        WelcomeCueSynth::render(WelcomeCueKey(WelcomeCue::clickBlip, 1174.66), 48000));
    EXPECT_NE(WelcomeCueKey(WelcomeCue::clickBlip), WelcomeCueKey(WelcomeCue::clickBlip, 1174.66));
}

TEST(WelcomeCueBank, ClipLengthAndCuesPastTheEndAreDropped)
{
    // The hero clip lasts its page (2.6 s) or its last-ending cue, whichever
    // is later: the chord from 0.9 × 2.6 s for 2.2 s.
    const double end = 0.9 * 2.6 + 2.2;
    EXPECT_EQ(sharedWelcomeBank().pages().at(WelcomePage::hero).size(), size_t(std::ceil(end * 48000)));
    // A cue that would reach past the clip is cut, never wrapped.
    std::map<WelcomeCueKey, std::vector<float>> cues { { WelcomeCueKey(WelcomeCue::odoTick), { 1, 1, 1, 1 } } };
    const auto clip = WelcomeCueBank::mix({ { 0.5, WelcomeCue::odoTick, std::nullopt, std::nullopt } }, 2.0, cues, 2);
    // 2 s at 2 Hz: 4 samples; the cue starts at sample 2 and its last two
    // samples fall past the end.
    EXPECT_EQ(clip, (std::vector<float> { 0, 0, 1, 1 }));
}

struct WelcomeStartCase {
    const char* name;
    double elapsed;
    int64_t frames;
    std::optional<int64_t> start;
};

class WelcomeStartFrame : public ::testing::TestWithParam<WelcomeStartCase> { };

TEST_P(WelcomeStartFrame, LateClipsAreCutOrDropped)
{
    EXPECT_EQ(WelcomeCueBank::startFrame(GetParam().elapsed, 48000, GetParam().frames), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(Cases, WelcomeStartFrame,
    ::testing::Values(WelcomeStartCase { "onTime", 0, 10, 0 }, WelcomeStartCase { "emptyOnTime", 0, 0, std::nullopt },
        WelcomeStartCase { "late", 0.001, 100, 48 }, WelcomeStartCase { "lateRoundsUp", 0.00001, 100, 1 },
        WelcomeStartCase { "allPassed", 0.001, 48, std::nullopt }, WelcomeStartCase { "notANumber", std::nan(""), 5, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WelcomeSoundLevel, MasterIsMinus18Decibels)
{
    EXPECT_DOUBLE_EQ(WelcomeSoundLevel::masterGain(), 0.12589254117941673);
}

} // namespace
