/*
 * Sums the scheduled voices into the caller's buffer and moves a frame clock on by the length of
 * each pull. Scheduling places a clip on that clock, rendering consumes it, and a voice without
 * samples counts as free. One lock covers the voices, the master level and the clock.
 */
#include "Stridelog/Welcome/WelcomeMixer.h"

#include <algorithm>

namespace stridelog {

void WelcomeMixer::render(float* out, int64_t count)
{
    std::fill(out, out + count, 0.0f);
    std::lock_guard guard(lock_);
    for (Voice& voice : voices_) {
        if (!voice.samples)
            continue;
        const std::vector<float>& samples = *voice.samples;
        const int64_t total = int64_t(samples.size());
        // A clip may begin inside the buffer: with the clock at 800 and a start at 1000, it begins
        // at index 200. When the start lies beyond this buffer the loop does not run and the voice
        // waits.
        for (int64_t i = std::max<int64_t>(0, voice.at - clock_); i < count && voice.position < total; ++i)
            out[i] += samples[size_t(voice.position++)] * voice.volume;
        if (voice.position >= total)
            voice.samples.reset();
    }
    for (int64_t i = 0; i < count; ++i)
        out[i] *= master_;
    clock_ += count;
}

int64_t WelcomeMixer::clock() const
{
    std::lock_guard guard(lock_);
    return clock_;
}

void WelcomeMixer::schedule(int voice, Samples samples, int64_t offset, int64_t at)
{
    std::lock_guard guard(lock_);
    // The whole voice is replaced, so a volume left by an earlier fade returns to 1.
    voices_[voice] = { std::move(samples), std::max<int64_t>(0, offset), at, 1.0f };
}

void WelcomeMixer::stop(int voice)
{
    std::lock_guard guard(lock_);
    voices_[voice].samples.reset();
}

bool WelcomeMixer::isPlaying(int voice) const
{
    std::lock_guard guard(lock_);
    return bool(voices_[voice].samples);
}

void WelcomeMixer::setVolume(int voice, float volume)
{
    std::lock_guard guard(lock_);
    voices_[voice].volume = volume;
}

float WelcomeMixer::volume(int voice) const
{
    std::lock_guard guard(lock_);
    return voices_[voice].volume;
}

void WelcomeMixer::setMaster(float level)
{
    std::lock_guard guard(lock_);
    master_ = level;
}

float WelcomeMixer::master() const
{
    std::lock_guard guard(lock_);
    return master_;
}

} // namespace stridelog
