#pragma once
// The welcome sound's mixer: two page voices, one cue voice and a master
// level, summed into mono float frames at 48 kHz. Its frame clock (frames
// handed to the output so far) is the time clips are scheduled on. The
// output pulls frames from its own thread while the main thread schedules,
// fades and stops voices; one lock keeps the two apart (held for a copy of
// a few values, never across the output's call).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace stridelog {

class WelcomeMixer {
public:
    static constexpr int pageVoices = 2;
    static constexpr int cueVoice = 2;
    using Samples = std::shared_ptr<const std::vector<float>>;

    // Frames `count` of the mix into `out`; advances the clock.
    void render(float* out, int64_t count);

    int64_t clock() const;
    // Plays `samples` from `offset` on `voice`, starting at frame `at` of
    // the clock (at once when already past); volume 1.
    void schedule(int voice, Samples samples, int64_t offset, int64_t at);
    void stop(int voice);
    // Playing: scheduled and not yet at its end.
    bool isPlaying(int voice) const;
    void setVolume(int voice, float volume);
    float volume(int voice) const;
    void setMaster(float level);
    float master() const;

private:
    struct Voice {
        Samples samples;
        int64_t position = 0; // next sample to play
        int64_t at = 0; // clock frame of the first sample
        float volume = 1;
    };
    mutable std::mutex lock_;
    Voice voices_[3];
    float master_ = 0;
    int64_t clock_ = 0;
};

} // namespace stridelog
