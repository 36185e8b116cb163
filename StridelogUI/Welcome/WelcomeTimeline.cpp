/*
 * Maps each welcome page to its place in the tour, its length and its sound schedule. The fixed
 * lists are function-local statics handed out by reference, while cues() builds a fresh vector
 * from them on every call. chord() then searches that sorted result, using isChord() to recognise
 * chords by their raw text. Cue times are fractions of page progress, not seconds.
 */
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <algorithm>

namespace stridelog {

namespace WelcomePages {

std::vector<WelcomePage> pages(bool keyboardAvailable)
{
    using P = WelcomePage;
    // Keys and consent come and go together, so a run has seven pages or five.
    if (keyboardAvailable)
        return { P::hero, P::trail, P::clicks, P::scroll, P::keys, P::consent, P::choices };
    return { P::hero, P::trail, P::clicks, P::scroll, P::choices };
}

double duration(WelcomePage page)
{
    switch (page) {
    case WelcomePage::hero:
        return WelcomeTimeline::Hero::duration;
    case WelcomePage::trail:
        return WelcomeTimeline::Trail::duration;
    case WelcomePage::clicks:
        return WelcomeTimeline::Clicks::duration;
    case WelcomePage::scroll:
        return WelcomeTimeline::Scroll::duration;
    case WelcomePage::keys:
        return WelcomeTimeline::Keys::duration;
    // Zero means no animation, so code that divides by a duration must handle this page
    // separately.
    case WelcomePage::consent:
        return 0;
    case WelcomePage::choices:
        return WelcomeTimeline::Ready::duration;
    }
    return 0;
}

int stepIndex(WelcomePage page, bool keyboardAvailable)
{
    switch (page) {
    case WelcomePage::hero:
        return 0;
    case WelcomePage::trail:
        return 1;
    case WelcomePage::clicks:
        return 2;
    case WelcomePage::scroll:
        return 3;
    case WelcomePage::keys:
    case WelcomePage::consent:
        return 4;
    // Equals stepCount() - 1 in both cases: 5 of 6 steps with the keyboard pages, 4 of 5 without.
    case WelcomePage::choices:
        return keyboardAvailable ? 5 : 4;
    }
    return 0;
}

} // namespace WelcomePages

bool isChord(WelcomeCue cue)
{
    // The raw text decides, so "chord-hero" matches and "page-land" does not; changing a raw
    // value's prefix changes what chord() finds.
    return rawText(cue).startsWith(QLatin1StringView("chord"));
}

namespace WelcomeTimeline {

namespace {
// Each value is computed from its index instead of by repeated addition, so rounding errors do not
// build up. The count must not be negative, since the cast for reserve() would turn it into a huge
// size.
std::vector<double> steps(int count, double step, double offset)
{
    std::vector<double> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back(double(i) * step + offset);
    return values;
}
// Windows overlap whenever hi - lo is larger than step.
std::vector<ProgressWindow> windows(int count, double step, double lo, double hi)
{
    std::vector<ProgressWindow> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back({ double(i) * step + lo, double(i) * step + hi });
    return values;
}
} // namespace

const std::vector<ProgressWindow>& Hero::rolls()
{
    // Runs from 0.12–0.58 to about 0.44–0.90, so the last roll ends around Hero::chord.
    static const std::vector<ProgressWindow> list = windows(5, 0.08, 0.12, 0.58);
    return list;
}
const std::vector<int>& Hero::turns()
{
    static const std::vector<int> list { 1, 1, 2, 2, 3 };
    return list;
}
const std::vector<double>& Clicks::blips()
{
    // Nine times from 0.08 to about 0.656, all before Clicks::chord at 0.72.
    static const std::vector<double> list = steps(9, 0.072, 0.08);
    return list;
}
const std::vector<double>& Clicks::pitches()
{
    // cues() reads this list by blip index, so it needs at least as many entries as blips().
    static const std::vector<double> list { 1174.66, 1318.51, 987.77, 1479.98, 1174.66, 1760.0, 1318.51, 1479.98,
        1174.66 };
    return list;
}
const std::vector<ProgressWindow>& Scroll::flicks()
{
    // Each window is 0.16 long but starts 0.06 after the previous one, so up to three overlap; the
    // last is about 0.58–0.74.
    static const std::vector<ProgressWindow> list = windows(10, 0.06, 0.04, 0.2);
    return list;
}
const std::vector<double>& Keys::presses()
{
    // Eighteen times from 0.05 to about 0.696, ahead of Keys::chord at 0.76.
    static const std::vector<double> list = steps(18, 0.038, 0.05);
    return list;
}

std::vector<CueEvent> cues(WelcomePage page)
{
    std::vector<CueEvent> events;
    switch (page) {
    case WelcomePage::hero:
        for (const ProgressWindow& roll : Hero::rolls())
            events.push_back({ roll.hi, WelcomeCue::odoTick, std::nullopt, std::nullopt });
        events.push_back({ Hero::chord, WelcomeCue::chordHero, std::nullopt, std::nullopt });
        break;
    case WelcomePage::trail:
        events.push_back({ Trail::draw.lo, WelcomeCue::trailWhoosh, std::nullopt, std::nullopt });
        events.push_back({ Trail::count.hi, WelcomeCue::trailChime, std::nullopt, std::nullopt });
        break;
    case WelcomePage::clicks:
        for (size_t i = 0; i < Clicks::blips().size(); ++i)
            events.push_back({ Clicks::blips()[i], WelcomeCue::clickBlip, Clicks::pitches()[i], std::nullopt });
        events.push_back({ Clicks::chord, WelcomeCue::chordClicks, std::nullopt, std::nullopt });
        break;
    case WelcomePage::scroll:
        for (const ProgressWindow& flick : Scroll::flicks()) {
            events.push_back({ flick.lo, WelcomeCue::pageSwish, std::nullopt, std::nullopt });
            events.push_back({ flick.hi, WelcomeCue::pageLand, std::nullopt, std::nullopt });
        }
        events.push_back({ Scroll::chord, WelcomeCue::chordScroll, std::nullopt, std::nullopt });
        break;
    case WelcomePage::keys:
        // The press index travels as the variant, 0 to 17, and no frequency is set.
        for (size_t i = 0; i < Keys::presses().size(); ++i)
            events.push_back({ Keys::presses()[i], WelcomeCue::keyTick, std::nullopt, int(i) });
        events.push_back({ Keys::chord, WelcomeCue::chordKeys, std::nullopt, std::nullopt });
        break;
    case WelcomePage::consent:
        break;
    case WelcomePage::choices:
        events.push_back({ Ready::chord, WelcomeCue::chordReady, std::nullopt, std::nullopt });
        break;
    }
    // Needed because overlapping flicks are added out of order: the first lands at 0.2, yet the
    // second starts at 0.10.
    std::stable_sort(events.begin(), events.end(), [](const CueEvent& a, const CueEvent& b) { return a.at < b.at; });
    return events;
}

std::optional<CueEvent> chord(WelcomePage page)
{
    const std::vector<CueEvent> events = cues(page);
    // Walking backwards over the sorted events makes the first match the latest chord.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (isChord(it->cue))
            return *it;
    }
    return std::nullopt;
}

} // namespace WelcomeTimeline

} // namespace stridelog
