/*
 * Turns progress values into eased ones. A curve is held as one cubic polynomial per axis in a
 * parameter t, so its value at a given x takes two steps: find the t that yields that x, then read
 * y there. The curves are statics built on first use and shared by every caller.
 */
#include "StridelogUI/Welcome/WelcomeMotion.h"

#include <cmath>

namespace stridelog {

CubicBezier::CubicBezier(double x1, double y1, double x2, double y2)
{
    // Each axis starts at 0 and its three coefficients sum to 1, which pins the curve's end at (1,
    // 1).
    cx = x1 * 3;
    bx = (x2 - x1) * 3 - x1 * 3;
    ax = 1 - x1 * 3 - bx;
    cy = y1 * 3;
    by = (y2 - y1) * 3 - y1 * 3;
    ay = 1 - y1 * 3 - by;
}

double CubicBezier::solve(double input) const
{
    if (input <= 0)
        return 0;
    if (input >= 1)
        return 1;
    constexpr double epsilon = 0.000001;
    double t = input;
    bool found = false;
    for (int i = 0; i < 8; ++i) {
        const double error = x(t) - input;
        if (std::abs(error) < epsilon) {
            found = true;
            break;
        }
        const double slope = dx(t);
        // On a nearly flat stretch the Newton step would shoot far off, so the search goes to
        // bisection instead.
        if (std::abs(slope) < epsilon)
            break;
        t = t - error / slope;
    }
    if (!found) {
        // Bisection starts again from the whole range because Newton's last t may lie outside
        // 0...1; it relies on x(t) rising with t.
        double t0 = 0;
        double t1 = 1;
        t = input;
        while (t0 < t1) {
            const double value = x(t);
            if (std::abs(value - input) < epsilon)
                break;
            if (input > value)
                t0 = t;
            else
                t1 = t;
            t = (t0 + t1) * 0.5;
            if (t1 - t0 < 0.0000001)
                break;
        }
    }
    return y(t);
}

namespace WelcomeCurves {

const CubicBezier& bezier(WelcomeCurve curve)
{
    static const CubicBezier out(0.2, 0.8, 0.2, 1.0);
    static const CubicBezier inOut(0.65, 0, 0.35, 1);
    static const CubicBezier in(0.55, 0, 1, 0.45);
    static const CubicBezier identity(1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3);
    switch (curve) {
    case WelcomeCurve::out:
        return out;
    case WelcomeCurve::inOut:
        return inOut;
    case WelcomeCurve::in:
        return in;
    case WelcomeCurve::linear:
        break;
    }
    return identity;
}

double value(WelcomeCurve curve, double t)
{
    if (curve == WelcomeCurve::linear)
        return std::isnan(t) ? 0 : WelcomeMotion::clamp(t, 0, 1);
    return bezier(curve).solve(t);
}

} // namespace WelcomeCurves

namespace WelcomeMotion {

double clamp(double x, double lo, double hi)
{
    const double low = lo <= x ? x : lo;
    return low < hi ? low : hi;
}

double phase(double t, double lo, double hi, WelcomeCurve curve)
{
    // In a zero-width window t = lo gives 0 / 0, which becomes 0, and a later t gives infinity,
    // which clamps to 1.
    double u = (t - lo) / (hi - lo);
    if (std::isnan(u))
        u = 0;
    u = clamp(u, 0, 1);
    if (curve == WelcomeCurve::linear)
        return u;
    return WelcomeCurves::bezier(curve).solve(u);
}

double smoothstep(double x)
{
    const double c = std::isnan(x) ? 0 : clamp(x, 0, 1);
    return (3 - 2 * c) * c * c;
}

} // namespace WelcomeMotion

} // namespace stridelog
