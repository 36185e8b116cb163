#pragma once
// The small numeric kit of the welcome tour's drawn pages: four easing
// curves (three unit cubic Béziers), the solver that evaluates them, the
// motion helpers the stages share (the eased phase of a progress window,
// lerp, clamp, smoothstep) and a seeded 32-bit linear congruential generator
// that places pseudo-random details the same way in every run and image.
// Pure values and functions, allocation-free; any thread.
#include "ActivityModel/Coding/RawValue.h"

#include <cstdint>

namespace stridelog {

enum class WelcomeCurve { linear, out, inOut, in };

template <>
struct RawValues<WelcomeCurve> {
    static constexpr std::array<std::pair<WelcomeCurve, const char*>, 4> table { {
        { WelcomeCurve::linear, "linear" },
        { WelcomeCurve::out, "out" },
        { WelcomeCurve::inOut, "inOut" },
        { WelcomeCurve::in, "in" },
    } };
};

// A unit cubic Bézier from (0, 0) to (1, 1) as polynomial coefficients.
struct CubicBezier {
    double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0;

    CubicBezier() = default;
    // Control points (x1, y1) and (x2, y2).
    CubicBezier(double x1, double y1, double x2, double y2);

    double x(double t) const { return ((ax * t + bx) * t + cx) * t; }
    double y(double t) const { return ((ay * t + by) * t + cy) * t; }
    double dx(double t) const { return (3 * ax * t + 2 * bx) * t + cx; }
    // y at x: 0 at or below 0, 1 at or above 1; Newton's method (at most 8
    // steps), then bisection.
    double solve(double x) const;

    bool operator==(const CubicBezier&) const = default;
};

namespace WelcomeCurves {
// The curve's Bézier (linear has none: the identity).
const CubicBezier& bezier(WelcomeCurve curve);
// The eased progress; linear clamps to 0...1 (not a number gives 0).
double value(WelcomeCurve curve, double t);
} // namespace WelcomeCurves

namespace WelcomeMotion {
// The eased local progress of t within lo...hi (a window of zero width is a
// step: 0 at or before lo, 1 after).
double phase(double t, double lo, double hi, WelcomeCurve curve);
// a + (b - a)·t, t not clamped.
inline double lerp(double a, double b, double t) { return (b - a) * t + a; }
// max(x, lo) (lo for not a number), then min with hi.
double clamp(double x, double lo, double hi);
// (3 - 2c)·c² with c = x limited to 0...1.
double smoothstep(double x);
} // namespace WelcomeMotion

// state = state · 1664525 + 1013904223 (mod 2³²).
struct WelcomeLCG {
    uint32_t state = 0;

    explicit WelcomeLCG(uint32_t seed)
        : state(seed)
    {
    }
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state;
    }
    // [0, 1)
    double nextUnit() { return double(next()) * (1.0 / 4294967296.0); }
    // [-1, 1)
    double nextSigned() { return double(next()) * (1.0 / 2147483648.0) - 1.0; }
};

} // namespace stridelog
