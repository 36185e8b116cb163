#pragma once
// The welcome tour's sounds, synthesised at run time into mono float
// buffers: each cue's length and peak level, the synthesiser of one cue
// (seeded noise, so a cue sounds the same on every run), the levels and
// timings of the sound engine, and the bank of everything the tour plays:
// one buffer per distinct cue, one mixed clip per page and, by lookup, each
// page's closing chord. Pure values; a bank is built off the main thread and
// handed over by value.
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <atomic>
#include <map>
#include <optional>
#include <vector>

namespace stridelog {

namespace WelcomeCues {
// Seconds of the rendered buffer.
double duration(WelcomeCue cue);
// dB full scale the buffer is normalised to.
double peakDecibels(WelcomeCue cue);
} // namespace WelcomeCues

// One renderable sound: a cue with the pitch of a click blip or the variant
// of a key tick.
struct WelcomeCueKey {
    WelcomeCue cue = WelcomeCue::odoTick;
    std::optional<double> frequency;
    std::optional<int> variant;

    WelcomeCueKey() = default;
    WelcomeCueKey(WelcomeCue cue, std::optional<double> frequency = std::nullopt,
        std::optional<int> variant = std::nullopt)
        : cue(cue)
        , frequency(frequency)
        , variant(variant)
    {
    }
    explicit WelcomeCueKey(const WelcomeTimeline::CueEvent& event)
        : WelcomeCueKey(event.cue, event.frequency, event.variant)
    {
    }
    bool operator==(const WelcomeCueKey&) const = default;
    bool operator<(const WelcomeCueKey& other) const;
};

namespace WelcomeSoundLevel {
inline constexpr double masterDecibels = -18;
// 10^(dB/20).
double gain(double decibels);
// The master level as a linear factor (0.12589254117941673).
double masterGain();
// A clip starts this long after it is asked for.
inline constexpr double startLead = 0.03;
// The sound-on cue follows switching sound on after this pause.
inline constexpr double soundOnDelay = 0.16;
} // namespace WelcomeSoundLevel

namespace WelcomeCueSynth {
inline constexpr double sampleRate = 48000;
// The key's samples at `rate`: the cue's recipe, a 10 ms tail fade to 0,
// normalised to the cue's peak. Pure. Once `abandoned` reads true the
// rendering stops early and what it returns is of no use.
std::vector<float> render(const WelcomeCueKey& key, double rate, const std::atomic<bool>* abandoned = nullptr);
} // namespace WelcomeCueSynth

class WelcomeCueBank {
public:
    WelcomeCueBank() = default;
    // Renders every cue the pages name (and the sound-on cue) and mixes one
    // clip per page with cues. A render takes a while (seconds of a debug
    // build on a busy machine), so it can be abandoned: once `abandoned`
    // reads true it stops within one note and leaves the bank incomplete.
    explicit WelcomeCueBank(double sampleRate, const std::atomic<bool>* abandoned = nullptr);

    double sampleRate() const { return sampleRate_; }
    const std::map<WelcomeCueKey, std::vector<float>>& cues() const { return cues_; }
    const std::map<WelcomePage, std::vector<float>>& pages() const { return pages_; }

    // The page's clip, or (chord) its chord's buffer; none when absent.
    const std::vector<float>* samples(WelcomePage page, bool chord) const;
    const std::vector<float>* soundOnSamples() const;

    // The frame to start a buffer of `frameCount` frames at when `elapsed`
    // seconds of it have passed already; none when nothing would remain.
    static std::optional<int64_t> startFrame(double elapsed, double sampleRate, int64_t frameCount);

    // A page's clip from its events, duration and the rendered cues.
    static std::vector<float> mix(const std::vector<WelcomeTimeline::CueEvent>& events, double duration,
        const std::map<WelcomeCueKey, std::vector<float>>& cues, double rate);

private:
    double sampleRate_ = 0;
    std::map<WelcomeCueKey, std::vector<float>> cues_;
    std::map<WelcomePage, std::vector<float>> pages_;
};

} // namespace stridelog
