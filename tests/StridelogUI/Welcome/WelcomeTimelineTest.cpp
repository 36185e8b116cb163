/*
 * Checks the welcome tour's page order, sound schedules, easing and number generator as plain
 * functions, without opening a window. The page, schedule and easing values come from static
 * functions that keep nothing between calls as far as these cases see; the generator alone carries
 * state from one draw to the next. Expected times and coefficients are mostly compared as exact
 * doubles, so even a regrouped sum that changes the last bit fails. Page lists and schedules are
 * table-driven: one row per case, with the row's name becoming the test's name.
 */
#include "StridelogUI/Welcome/WelcomeMotion.h"
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;
using P = WelcomePage;

namespace {

// Raw values are matched as they stand: "5c" is the consent page, while "5C" and " 1" give an
// empty result, so neither case nor surrounding space is forgiven.
TEST(WelcomePages, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(fromRawValue<WelcomePage>(u"5c"), P::consent);
    EXPECT_EQ(fromRawValue<WelcomePage>(u"6"), P::choices);
    for (const char16_t* raw : { u"5C", u"7", u"", u" 1" })
        EXPECT_FALSE(fromRawValue<WelcomePage>(raw)) << QString::fromUtf16(raw).toStdString();
}

struct WelcomeStepCase {
    const char* name;
    bool keyboard;
    std::vector<WelcomePage> pages;
    // The zero-based dot of each entry in `pages`, in the same order.
    std::vector<int> dots;
    int count;
};

class WelcomePageLists : public ::testing::TestWithParam<WelcomeStepCase> { };

TEST_P(WelcomePageLists, PagesAndTheirDots)
{
    const WelcomeStepCase& c = GetParam();
    EXPECT_EQ(WelcomePages::pages(c.keyboard), c.pages);
    // Built from the expected pages, not the returned ones, so a wrong page list doesn't also
    // distort the dot comparison.
    std::vector<int> dots;
    for (WelcomePage page : c.pages)
        dots.push_back(WelcomePages::stepIndex(page, c.keyboard));
    EXPECT_EQ(dots, c.dots);
    EXPECT_EQ(WelcomePages::stepCount(c.keyboard), c.count);
}

// In the seven-page run the keys and consent pages share dot 4, which is why seven pages have six
// dots and choices moves from dot 4 to dot 5.
INSTANTIATE_TEST_SUITE_P(Runs, WelcomePageLists,
    ::testing::Values(WelcomeStepCase { "five", false, { P::hero, P::trail, P::clicks, P::scroll, P::choices }, { 0, 1, 2, 3, 4 }, 5 },
        WelcomeStepCase { "seven", true, { P::hero, P::trail, P::clicks, P::scroll, P::keys, P::consent, P::choices },
            { 0, 1, 2, 3, 4, 4, 5 }, 6 }),
    [](const auto& info) { return std::string(info.param.name); });

// EXPECT_EQ on doubles allows no tolerance. Adding up a running total instead of multiplying the
// index can round differently and would fail here.
TEST(WelcomeTimeline, ListsAreStepTimesIndexPlusOffsetInDoubles)
{
    EXPECT_EQ(WelcomeTimeline::Clicks::blips()[5], 0.44);
    EXPECT_EQ(WelcomeTimeline::Clicks::blips()[6], 0.5119999999999999);
    EXPECT_EQ(WelcomeTimeline::Hero::rolls()[4].hi, 0.8999999999999999);
    EXPECT_EQ(WelcomeTimeline::Scroll::flicks()[9].lo, 0.5800000000000001);
    EXPECT_EQ(WelcomeTimeline::Keys::presses().back(), 0.6960000000000001);
}

struct WelcomeScheduleCase {
    const char* name;
    WelcomePage page;
    // Counts the closing chord too: the keys page has 18 presses and one chord, so 19.
    size_t events;
};

class WelcomeSchedules : public ::testing::TestWithParam<WelcomeScheduleCase> { };

TEST_P(WelcomeSchedules, SortedByTimeWithTheChordLast)
{
    const auto events = WelcomeTimeline::cues(GetParam().page);
    // Must stop the case on a mismatch, because back() on an empty list is undefined.
    ASSERT_EQ(events.size(), GetParam().events);
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_LE(events[i - 1].at, events[i].at);
    EXPECT_TRUE(isChord(events.back().cue));
    EXPECT_EQ(WelcomeTimeline::chord(GetParam().page), events.back());
}

// The consent page can't be a row here: its schedule is empty, so there is no last event to
// compare.
INSTANTIATE_TEST_SUITE_P(Pages, WelcomeSchedules,
    ::testing::Values(WelcomeScheduleCase { "hero", P::hero, 6 }, WelcomeScheduleCase { "clicks", P::clicks, 10 },
        WelcomeScheduleCase { "scroll", P::scroll, 21 }, WelcomeScheduleCase { "keys", P::keys, 19 },
        WelcomeScheduleCase { "choices", P::choices, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WelcomeTimeline, SchedulesInDetail)
{
    const auto hero = WelcomeTimeline::cues(P::hero);
    // The last tick falls one rounding step before the chord at 0.9, so sorting by time alone
    // keeps the chord last.
    EXPECT_EQ(hero[4].at, 0.8999999999999999);
    EXPECT_EQ(hero[4].cue, WelcomeCue::odoTick);
    EXPECT_EQ(hero[5].at, 0.9);

    const auto clicks = WelcomeTimeline::cues(P::clicks);
    EXPECT_EQ(clicks.front().frequency, 1174.66);
    EXPECT_EQ(clicks[8].frequency, 1174.66);
    EXPECT_FALSE(clicks.front().variant);

    const auto keys = WelcomeTimeline::cues(P::keys);
    for (int i = 0; i < 18; ++i) {
        // The variant is an optional, so key 0 must carry a present 0, which differs from no
        // variant at all.
        EXPECT_EQ(keys[size_t(i)].variant, i);
        EXPECT_FALSE(keys[size_t(i)].frequency);
    }

    // Overlapping flicks interleave: the second swish (0.1) before the
    // first landing (0.2).
    const auto scroll = WelcomeTimeline::cues(P::scroll);
    EXPECT_EQ(scroll[1].cue, WelcomeCue::pageSwish);
    EXPECT_EQ(scroll[1].at, 0.1);
    EXPECT_EQ(scroll.back().at, 0.78);

    EXPECT_TRUE(WelcomeTimeline::cues(P::consent).empty());
    EXPECT_FALSE(WelcomeTimeline::chord(P::consent));
    EXPECT_EQ(WelcomeTimeline::cues(P::choices),
        (std::vector<WelcomeTimeline::CueEvent> { { 0.08, WelcomeCue::chordReady, std::nullopt, std::nullopt } }));
}

TEST(WelcomeCue, ChordsByRawValue)
{
    EXPECT_EQ(fromRawValue<WelcomeCue>(u"chord-hero"), WelcomeCue::chordHero);
    EXPECT_FALSE(isChord(WelcomeCue::trailChime));
    EXPECT_FALSE(fromRawValue<WelcomeCue>(u"chord"));
}

// --- Easing and the generator.

TEST(WelcomeCurve, BezierCoefficientsAsConstructed)
{
    const CubicBezier& out = WelcomeCurves::bezier(WelcomeCurve::out);
    EXPECT_EQ(out, CubicBezier(0.2, 0.8, 0.2, 1.0));
    // In the usual polynomial form cx is 3 * 0.2 and bx is 3 * (0.2 - 0.2) - cx, which gives -0.6
    // with the rounding of cx kept.
    EXPECT_EQ(out.bx, -0.6000000000000001);
    EXPECT_EQ(out.ay, 0.40000000000000013);
    const CubicBezier& in = WelcomeCurves::bezier(WelcomeCurve::in);
    EXPECT_EQ(in.ax, -0.34999999999999987);
    EXPECT_EQ(in.by, 1.35);
}

TEST(WelcomeCurve, EndsAndShapes)
{
    for (WelcomeCurve curve : allCases<WelcomeCurve>()) {
        for (double below : { 0.0, -0.5 })
            EXPECT_EQ(WelcomeCurves::value(curve, below), 0) << rawValue(curve).toStdString();
        for (double above : { 1.0, 3.0 })
            EXPECT_EQ(WelcomeCurves::value(curve, above), 1) << rawValue(curve).toStdString();
    }
    EXPECT_GT(WelcomeCurves::value(WelcomeCurve::out, 0.5), 0.8);
    EXPECT_LT(WelcomeCurves::value(WelcomeCurve::in, 0.5), 0.35);
    EXPECT_NEAR(WelcomeCurves::value(WelcomeCurve::inOut, 0.5), 0.5, 1e-6);
    // NaN fails every ordered comparison, so it needs a defined result; here it counts as not
    // started.
    EXPECT_EQ(WelcomeCurves::value(WelcomeCurve::linear, std::nan("")), 0);
}

TEST(WelcomeMotion, PhaseClampSmoothstep)
{
    // (0.3 - 0.2) / (0.4 - 0.2) is a half only up to rounding, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(WelcomeMotion::phase(0.3, 0.2, 0.4, WelcomeCurve::linear), 0.5);
    EXPECT_EQ(WelcomeMotion::phase(0.1, 0.2, 0.4, WelcomeCurve::linear), 0);
    EXPECT_EQ(WelcomeMotion::phase(0.5, 0.2, 0.4, WelcomeCurve::linear), 1);
    // A window of no width is a step.
    EXPECT_EQ(WelcomeMotion::phase(0.2, 0.2, 0.2, WelcomeCurve::out), 0);
    EXPECT_EQ(WelcomeMotion::phase(0.21, 0.2, 0.2, WelcomeCurve::out), 1);
    EXPECT_EQ(WelcomeMotion::clamp(std::nan(""), 2, 5), 2);
    // With the bounds reversed the upper one wins. Applying the lower bound last would give 5.
    EXPECT_EQ(WelcomeMotion::clamp(3, 5, 2), 2);
    EXPECT_EQ(WelcomeMotion::smoothstep(0.5), 0.5);
    EXPECT_EQ(WelcomeMotion::smoothstep(-1), 0);
    EXPECT_EQ(WelcomeMotion::smoothstep(2), 1);
}

TEST(WelcomeLCG, NumericalRecipesSequence)
{
    WelcomeLCG zero(0);
    // From state 0 the product vanishes and the increment is left. From 5 the first value is 5 *
    // 1664525 + 1013904223 = 1022226848, modulo 2^32.
    EXPECT_EQ(zero.next(), 1013904223u);
    EXPECT_EQ(zero.next(), 1196435762u);
    EXPECT_EQ(WelcomeLCG(5).next(), 1022226848u);
    WelcomeLCG generator(123);
    for (int i = 0; i < 10000; ++i) {
        const double unit = generator.nextUnit();
        EXPECT_GE(unit, 0);
        EXPECT_LT(unit, 1);
        const double signedValue = generator.nextSigned();
        EXPECT_GE(signedValue, -1);
        EXPECT_LT(signedValue, 1);
    }
}

} // namespace
