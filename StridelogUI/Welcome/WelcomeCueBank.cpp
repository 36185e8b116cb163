/*
 * Synthesises the tour's sounds from formulas and mixes them into one clip per page. The bank's
 * constructor gathers the distinct cue keys from the page timelines, renders each once and then
 * adds the rendered cues together at their event times. Rendering runs a recipe in double
 * precision, fades the end and scales the result to the cue's peak level. The lookups return
 * pointers into the bank's own maps, so these must not outlive the bank. An optional flag, raised
 * from elsewhere, cuts the work short and leaves the bank incomplete.
 */
#include "StridelogUI/Welcome/WelcomeCueBank.h"

#include "StridelogUI/Welcome/WelcomeMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace stridelog {

namespace WelcomeCues {

namespace {
// Length in seconds, and the level in decibels to which the loudest sample is scaled.
struct CueFacts {
    double duration;
    double peak;
};
CueFacts facts(WelcomeCue cue)
{
    switch (cue) {
    case WelcomeCue::odoTick:
        return { 0.07, -10 };
    case WelcomeCue::chordHero:
        return { 2.2, -4 };
    case WelcomeCue::trailWhoosh:
        return { 2.2, -10 };
    case WelcomeCue::trailChime:
        return { 2.4, -4 };
    case WelcomeCue::clickBlip:
        return { 0.22, -9 };
    case WelcomeCue::chordClicks:
        return { 2.2, -5 };
    case WelcomeCue::pageSwish:
        return { 0.28, -13 };
    case WelcomeCue::pageLand:
        return { 0.18, -11 };
    case WelcomeCue::chordScroll:
        return { 2.2, -5 };
    case WelcomeCue::keyTick:
        return { 0.045, -12 };
    case WelcomeCue::chordKeys:
        return { 2.2, -6 };
    case WelcomeCue::chordReady:
        return { 2.8, -4 };
    case WelcomeCue::soundOn:
        return { 0.5, -10 };
    }
    // A value outside the enum gets zero length, for which render returns no samples.
    return { 0, 0 };
}
} // namespace

double duration(WelcomeCue cue) { return facts(cue).duration; }
double peakDecibels(WelcomeCue cue) { return facts(cue).peak; }

} // namespace WelcomeCues

// Gives the strict order the cue map needs. Optionals without a value sort before those with one,
// so a plain cue and its variants remain separate keys.
bool WelcomeCueKey::operator<(const WelcomeCueKey& other) const
{
    return std::tie(cue, frequency, variant) < std::tie(other.cue, other.frequency, other.variant);
}

namespace WelcomeSoundLevel {
// Amplitude ratio: 0 dB gives 1, -20 dB gives 0.1 and -4 dB about 0.63.
double gain(double decibels) { return std::pow(10.0, decibels / 20.0); }
double masterGain()
{
    static const double value = gain(masterDecibels);
    return value;
}
} // namespace WelcomeSoundLevel

namespace WelcomeCueSynth {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

// E(a, τ): a linear rise over a, then an exponential decay.
double envelope(double t, double a, double tau)
{
    return t < a ? t / a : std::exp(-(t - a) / tau);
}

// Four partials of a struck bell, each decaying faster than the one below.
double bell(double t, double f, double tau)
{
    static const double amplitudes[4] = { 1, 0.32, 0.12, 0.05 };
    double sum = 0;
    for (int k = 1; k <= 4; ++k) {
        // The decay rate grows with k to the power 0.7, so the fourth partial fades about 2.6
        // times as fast as the first. The 6 ms rise avoids a click at the strike.
        const double env = t < 0.006 ? t / 0.006 : std::exp(-(t - 0.006) * std::pow(double(k), 0.7) / tau);
        sum += amplitudes[k - 1] * std::sin(twoPi * k * f * t) * env;
    }
    return sum;
}

// Without a flag the work always runs to its end. Relaxed order is enough, as the flag only stops
// work and hands over no data.
bool isAbandoned(const std::atomic<bool>* abandoned)
{
    return abandoned && abandoned->load(std::memory_order_relaxed);
}

// Adds bell notes to what out already holds, each starting spacing seconds after the one before
// and ringing to the end. At 48000 frames per second a spacing of 0.022 puts the second note at
// frame 1056. The flag is checked once per note.
void chord(std::vector<double>& out, double rate, double spacing, double tau, double gain,
    std::initializer_list<double> notes, const std::atomic<bool>* abandoned)
{
    const int64_t n = int64_t(out.size());
    int i = 0;
    for (double f : notes) {
        if (isAbandoned(abandoned))
            return;
        const int64_t start = int64_t(std::floor(double(i) * spacing * rate));
        ++i;
        if (start >= n)
            continue;
        for (int64_t s = start; s < n; ++s)
            out[size_t(s)] += gain * bell(double(s - start) / rate, f, tau);
    }
}

// Two-pole state-variable filter in trapezoidal form; d is 1/Q.
class Filter {
public:
    Filter(double rate, double damping)
        : rate_(rate)
        , damping_(damping)
    {
    }
    struct Out {
        double band;
        double low;
    };
    // The two state values carry over from sample to sample, so a filter serves one sound and must
    // be stepped in sample order. The cutoff may differ at each step, which the sweeping cues rely
    // on.
    Out step(double x, double cutoff)
    {
        // The tangent below grows without bound as the cutoff nears half the sample rate, so it is
        // held at 0.45 of the rate.
        const double fc = std::min(cutoff, 0.45 * rate_);
        const double g = std::tan(std::numbers::pi * fc / rate_);
        const double a1 = 1 / (1 + g * (g + damping_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double e = x - s2_;
        const double band = a1 * s1_ + a2 * e;
        const double low = s2_ + a2 * s1_ + a3 * e;
        // The trapezoidal update: each state is reflected about the new output, ready for the next
        // sample.
        s1_ = 2 * band - s1_;
        s2_ = 2 * low - s2_;
        return { band, low };
    }

private:
    double rate_;
    double damping_;
    double s1_ = 0;
    double s2_ = 0;
};

// Fills out, which must arrive zeroed because chord only adds to it. Levels matter only relative
// to each other within a cue, since render scales the sum afterwards. Noise seeds are fixed
// numbers or follow from the key.
void recipe(const WelcomeCueKey& key, std::vector<double>& out, double r, const std::atomic<bool>* abandoned)
{
    const size_t n = out.size();
    const double length = double(n) / r;
    switch (key.cue) {
    case WelcomeCue::odoTick: {
        WelcomeLCG noise(11);
        Filter filter(r, 0.5);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            const double band = filter.step(noise.nextSigned(), 3200).band;
            out[i] = band * 0.9 * envelope(t, 0.0005, 0.006) + std::sin(twoPi * 1760 * t) * 0.5 * envelope(t, 0.001, 0.012)
                + std::sin(twoPi * 880 * t) * 0.25 * envelope(t, 0.001, 0.02);
        }
        break;
    }
    case WelcomeCue::chordHero:
        chord(out, r, 0.022, 0.55, 0.5, { 293.66, 369.99, 440.0, 659.26 }, abandoned);
        break;
    case WelcomeCue::trailWhoosh: {
        WelcomeLCG noise(23);
        Filter filter(r, 1 / 1.1);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            // Half a sine over the whole length: the cutoff climbs from 500 to 2600 in the middle
            // and returns, and the loudness follows the same arc. The max guards the fractional
            // powers, which give NaN for a negative base.
            const double h = std::sin(std::numbers::pi * t / length);
            const double band = filter.step(noise.nextSigned(), 500 + 2100 * std::pow(std::max(h, 0.0), 1.2)).band;
            out[i] = band * std::pow(std::max(h, 0.0), 1.6);
        }
        break;
    }
    case WelcomeCue::trailChime: {
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            // Frequency modulation: the second sine bends the phase of the first, and its depth of
            // 2 dies away with a time constant of 0.18 s, so the tone starts bright and turns
            // pure.
            double value = std::sin(twoPi * 880 * t + 2 * std::exp(-t / 0.18) * std::sin(twoPi * 1232 * t))
                * envelope(t, 0.002, 0.5) * 0.55;
            // A second, quieter strike 90 ms later, with its own clock u so that it begins at the
            // start of its envelope.
            if (t >= 0.09) {
                const double u = t - 0.09;
                value += std::sin(twoPi * 1318.51 * u + 2 * std::exp(-u / 0.18) * std::sin(twoPi * 1845.914 * u))
                    * envelope(u, 0.002, 0.5) * 0.28;
            }
            out[i] = value;
        }
        // Must follow the loop, which assigns rather than adds. The gain sets the chord against
        // the two strikes here; in cues made of a chord alone the later scaling cancels it.
        chord(out, r, 0.022, 0.55, 0.2683281572999747, { 196.0, 246.94, 293.66, 369.99, 440.0 }, abandoned);
        break;
    }
    case WelcomeCue::clickBlip: {
        const double f0 = key.frequency.value_or(1174.66);
        double phi = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            // The pitch glides down to 0.8 of its start within 40 ms and then holds, from 1174.66
            // to about 940 by default. Summing the phase step by step keeps the wave continuous
            // while the frequency changes.
            phi += twoPi * f0 * std::pow(0.8, std::min(t, 0.04) / 0.04) / r;
            out[i] = std::sin(phi) * envelope(t, 0.0015, 0.045) + 0.18 * std::sin(2 * phi) * envelope(t, 0.0015, 0.02);
        }
        break;
    }
    case WelcomeCue::chordClicks:
        chord(out, r, 0.022, 0.55, 0.4472135954999579, { 164.81, 196.0, 246.94, 293.66, 369.99 }, abandoned);
        break;
    case WelcomeCue::pageSwish: {
        WelcomeLCG noise(37);
        Filter filter(r, 1 / 0.9);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            // The cutoff rises by equal ratios from 1800 towards 1800 * 7 / 3 = 4200 at the end.
            const double band = filter.step(noise.nextSigned(), 1800 * std::pow(7.0 / 3.0, t / length)).band;
            const double env = t < 0.05 ? (t / 0.05) * (t / 0.05) : std::exp(-(t - 0.05) / 0.05);
            out[i] = band * env;
        }
        break;
    }
    case WelcomeCue::pageLand: {
        WelcomeLCG noise(41);
        Filter filter(r, 1 / 0.7);
        double phi = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            // The thump falls from 160 to 160 * 0.6875 = 110 within 60 ms, again with a summed
            // phase.
            phi += twoPi * 160 * std::pow(0.6875, std::min(t, 0.06) / 0.06) / r;
            const double low = filter.step(noise.nextSigned(), 700).low;
            out[i] = std::sin(phi) * envelope(t, 0.002, 0.035) + low * 0.5 * envelope(t, 0.001, 0.015);
        }
        break;
    }
    case WelcomeCue::chordScroll:
        chord(out, r, 0.022, 0.55, 0.5, { 220.0, 246.94, 329.63, 440.0 }, abandoned);
        break;
    case WelcomeCue::keyTick: {
        const int v = key.variant.value_or(0);
        // As 7 and 9 share no factor, variants 0 to 8 give nine different values, and neighbours
        // lie well apart: variant 1 gives 7 and w = 1.03, variant 2 gives 5 and w = 1.01. The
        // whole range of w is 0.96 to 1.04.
        const int m = (7 * v) % 9;
        const double w = 0.96 + double(m) * 0.125 * 0.08;
        WelcomeLCG noise(uint32_t(int64_t(v) + 53));
        Filter filter(r, 1.0 / 3);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            const double band = filter.step(noise.nextSigned(), 2600 * w).band;
            out[i] = std::sin(twoPi * 1100 * w * t) * 0.35 * envelope(t, 0.0005, 0.006)
                + band * envelope(t, 0.0003, 0.004);
        }
        break;
    }
    case WelcomeCue::chordKeys:
        chord(out, r, 0.022, 0.55, 0.5, { 246.94, 293.66, 369.99, 440.0 }, abandoned);
        break;
    case WelcomeCue::chordReady:
        chord(out, r, 0.07, 0.7, 0.4082482904638631, { 146.83, 220.0, 293.66, 369.99, 440.0, 587.33 }, abandoned);
        break;
    case WelcomeCue::soundOn:
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / r;
            // Two bells, the second higher and 80 ms later.
            out[i] = bell(t, 880, 0.12) + (t >= 0.08 ? bell(t - 0.08, 1174.66, 0.14) : 0.0);
        }
        break;
    }
}

} // namespace

// Returns the cue as mono samples at the given rate. If the flag is raised during a chord, the
// notes added so far are still finished and returned.
std::vector<float> render(const WelcomeCueKey& key, double rate, const std::atomic<bool>* abandoned)
{
    const double frames = std::round(WelcomeCues::duration(key.cue) * rate);
    // Written as a negation so that a NaN frame count is refused along with zero and negative
    // ones.
    if (!(frames > 0))
        return {};
    std::vector<double> work(size_t(frames), 0.0);
    recipe(key, work, rate, abandoned);
    const size_t n = work.size();
    const size_t fade = size_t(std::round(0.01 * rate));
    // Fades the last 10 ms, counted back from the end: the last sample is multiplied by 0 and the
    // factor rises to 1 over 480 samples at 48000. A fade of zero samples skips the loop and with
    // it the division.
    for (size_t i = 0; i < std::min(n, fade); ++i)
        work[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(fade));
    // Measured after the fade, so that the peak belongs to the samples actually returned. Silence
    // keeps a scale of 1 to avoid dividing by zero.
    double peak = 0;
    for (double v : work)
        peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? WelcomeSoundLevel::gain(WelcomeCues::peakDecibels(key.cue)) / peak : 1.0;
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = float(work[i] * scale);
    return samples;
}

} // namespace WelcomeCueSynth

WelcomeCueBank::WelcomeCueBank(double sampleRate, const std::atomic<bool>* abandoned)
    : sampleRate_(sampleRate)
{
    std::vector<WelcomeCueKey> keys;
    // Keeps the first of equal keys, so a cue used on several pages is rendered once. The order of
    // the list is the order of rendering.
    const auto keep = [&keys](const WelcomeCueKey& key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    };
    for (WelcomePage page : { WelcomePage::trail, WelcomePage::clicks, WelcomePage::scroll, WelcomePage::keys,
             WelcomePage::choices, WelcomePage::hero }) {
        for (const WelcomeTimeline::CueEvent& event : WelcomeTimeline::cues(page))
            keep(WelcomeCueKey(event));
    }
    keep(WelcomeCueKey(WelcomeCue::soundOn));
    for (const WelcomeCueKey& key : keys) {
        // Leaving here skips the page mixes as well, so page lookups then return null.
        if (abandoned && abandoned->load(std::memory_order_relaxed))
            return;
        cues_.emplace(key, WelcomeCueSynth::render(key, sampleRate, abandoned));
    }
    for (WelcomePage page : allCases<WelcomePage>()) {
        std::vector<float> clip = mix(WelcomeTimeline::cues(page), WelcomePages::duration(page), cues_, sampleRate);
        // A page without events has no entry, and samples returns null for it.
        if (!clip.empty())
            pages_.emplace(page, std::move(clip));
    }
}

std::vector<float> WelcomeCueBank::mix(const std::vector<WelcomeTimeline::CueEvent>& events, double duration,
    const std::map<WelcomeCueKey, std::vector<float>>& cues, double rate)
{
    if (events.empty())
        return {};
    double end = duration;
    // Event times are fractions of the page's duration, and a late cue may ring past its end. With
    // a duration of 5 s, a 2.2 s cue at 0.9 starts at 4.5 s and extends the clip to 6.7 s.
    for (const WelcomeTimeline::CueEvent& event : events)
        end = std::max(end, event.at * duration + WelcomeCues::duration(event.cue));
    std::vector<float> clip(size_t(std::ceil(end * rate)), 0.0f);
    for (const WelcomeTimeline::CueEvent& event : events) {
        const auto found = cues.find(WelcomeCueKey(event));
        // A cue that was not rendered is left out and the rest of the page is still mixed.
        if (found == cues.end())
            continue;
        const int64_t start = int64_t(std::round(event.at * duration * rate));
        const std::vector<float>& buffer = found->second;
        for (size_t j = 0; j < buffer.size(); ++j) {
            const int64_t index = start + int64_t(j);
            // Start and clip length are rounded differently, so the last samples of a cue could
            // fall just outside the clip.
            if (index < 0 || index >= int64_t(clip.size()))
                continue;
            clip[size_t(index)] += buffer[j];
        }
    }
    return clip;
}

// With chord set, gives the page's chord cue on its own, otherwise the full mix. Null means that
// there is nothing to play.
const std::vector<float>* WelcomeCueBank::samples(WelcomePage page, bool chord) const
{
    if (!chord) {
        const auto found = pages_.find(page);
        return found == pages_.end() ? nullptr : &found->second;
    }
    const std::optional<WelcomeTimeline::CueEvent> event = WelcomeTimeline::chord(page);
    if (!event)
        return nullptr;
    const auto found = cues_.find(WelcomeCueKey(*event));
    return found == cues_.end() ? nullptr : &found->second;
}

const std::vector<float>* WelcomeCueBank::soundOnSamples() const
{
    const auto found = cues_.find(WelcomeCueKey(WelcomeCue::soundOn));
    return found == cues_.end() ? nullptr : &found->second;
}

// Finds where to join a clip that should have begun elapsed seconds ago. At 48000, 0.5 s gives
// frame 24000; if the clip is no longer than that, it is over and there is no frame. A zero or
// negative elapsed time starts at frame 0, unless the clip is empty.
std::optional<int64_t> WelcomeCueBank::startFrame(double elapsed, double sampleRate, int64_t frameCount)
{
    if (elapsed > 0) {
        const int64_t n = int64_t(std::ceil(elapsed * sampleRate));
        if (n < frameCount)
            return n;
        return std::nullopt;
    }
    if (frameCount > 0)
        return 0;
    return std::nullopt;
}

} // namespace stridelog
