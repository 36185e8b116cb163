#pragma once
// The welcome tour's pages and everything timed on them: which pages a run
// shows, each page's animation length, the named windows of page progress
// (0...1) the drawn stages move in, the example figures they count up to
// and each page's schedule of sound cues. Plain values; lists are built once
// per process (i × step + offset in doubles) and shared. Any thread.
#include "ActivityModel/Coding/RawValue.h"

#include <optional>
#include <vector>

namespace stridelog {

enum class WelcomePage { hero, trail, clicks, scroll, keys, consent, choices };

template <>
struct RawValues<WelcomePage> {
    static constexpr std::array<std::pair<WelcomePage, const char*>, 7> table { {
        { WelcomePage::hero, "1" },
        { WelcomePage::trail, "2" },
        { WelcomePage::clicks, "3" },
        { WelcomePage::scroll, "4" },
        { WelcomePage::keys, "5" },
        { WelcomePage::consent, "5c" },
        { WelcomePage::choices, "6" },
    } };
};

namespace WelcomePages {
// hero, trail, clicks, scroll, [keys, consent,] choices.
std::vector<WelcomePage> pages(bool keyboardAvailable);
// Seconds; the consent page has 0 (it never animates).
double duration(WelcomePage page);
// The progress dot: keys and consent share dot 4; choices is the last.
int stepIndex(WelcomePage page, bool keyboardAvailable);
inline int stepCount(bool keyboardAvailable) { return keyboardAvailable ? 6 : 5; }
} // namespace WelcomePages

// The sounds a page schedules; chords are those whose raw value begins
// with "chord".
enum class WelcomeCue {
    odoTick,
    chordHero,
    trailWhoosh,
    trailChime,
    clickBlip,
    chordClicks,
    pageSwish,
    pageLand,
    chordScroll,
    keyTick,
    chordKeys,
    chordReady,
    soundOn,
};

template <>
struct RawValues<WelcomeCue> {
    static constexpr std::array<std::pair<WelcomeCue, const char*>, 13> table { {
        { WelcomeCue::odoTick, "odo-tick" },
        { WelcomeCue::chordHero, "chord-hero" },
        { WelcomeCue::trailWhoosh, "trail-whoosh" },
        { WelcomeCue::trailChime, "trail-chime" },
        { WelcomeCue::clickBlip, "click-blip" },
        { WelcomeCue::chordClicks, "chord-clicks" },
        { WelcomeCue::pageSwish, "page-swish" },
        { WelcomeCue::pageLand, "page-land" },
        { WelcomeCue::chordScroll, "chord-scroll" },
        { WelcomeCue::keyTick, "key-tick" },
        { WelcomeCue::chordKeys, "chord-keys" },
        { WelcomeCue::chordReady, "chord-ready" },
        { WelcomeCue::soundOn, "sound-on" },
    } };
};

bool isChord(WelcomeCue cue);

// A closed range of page progress.
struct ProgressWindow {
    double lo = 0;
    double hi = 0;
    bool operator==(const ProgressWindow&) const = default;
};

namespace WelcomeTimeline {

inline constexpr double pageFade = 0.2;

// One scheduled cue of a page.
struct CueEvent {
    double at = 0;
    WelcomeCue cue = WelcomeCue::odoTick;
    std::optional<double> frequency;
    std::optional<int> variant;
    bool operator==(const CueEvent&) const = default;
};

namespace Hero {
inline constexpr double duration = 2.6;
inline constexpr ProgressWindow enter { 0, 0.23 };
const std::vector<ProgressWindow>& rolls();
const std::vector<int>& turns();
inline constexpr ProgressWindow line { 0.78, 0.9 };
inline constexpr double chord = 0.9;
} // namespace Hero

namespace Trail {
inline constexpr double duration = 4.6;
inline constexpr ProgressWindow draw { 0.04, 0.52 };
inline constexpr ProgressWindow cursorOut { 0.52, 0.58 };
inline constexpr ProgressWindow count { 0.56, 0.74 };
inline constexpr ProgressWindow outlines { 0.7, 0.8 };
inline constexpr ProgressWindow dashes { 0.76, 0.86 };
inline constexpr ProgressWindow line { 0.8, 0.92 };
inline constexpr double exampleMetres = 2310.4;
} // namespace Trail

namespace Clicks {
inline constexpr double duration = 4.2;
const std::vector<double>& blips();
const std::vector<double>& pitches();
inline constexpr double rippleLength = 0.07;
inline constexpr double pressLength = 0.06;
inline constexpr ProgressWindow line { 0.72, 0.84 };
inline constexpr double chord = 0.72;
inline constexpr int exampleClicks = 1284;
} // namespace Clicks

namespace Scroll {
inline constexpr double duration = 4.4;
const std::vector<ProgressWindow>& flicks();
inline constexpr ProgressWindow line { 0.78, 0.9 };
inline constexpr double chord = 0.78;
inline constexpr double exampleMetres = 38.6;
} // namespace Scroll

namespace Keys {
inline constexpr double duration = 3.4;
const std::vector<double>& presses();
inline constexpr double pressLength = 0.05;
inline constexpr ProgressWindow line { 0.74, 0.86 };
inline constexpr double chord = 0.76;
inline constexpr int exampleKeys = 9420;
inline constexpr int exampleTypedPages = 5;
} // namespace Keys

namespace Ready {
inline constexpr double duration = 1.4;
inline constexpr ProgressWindow enter { 0, 0.4 };
inline constexpr ProgressWindow rows { 0.15, 0.6 };
inline constexpr double chord = 0.08;
} // namespace Ready

// The page's cues sorted by time (equal times keep their construction order).
std::vector<CueEvent> cues(WelcomePage page);
// The last chord of the page's schedule; none for the consent page.
std::optional<CueEvent> chord(WelcomePage page);

} // namespace WelcomeTimeline

} // namespace stridelog
