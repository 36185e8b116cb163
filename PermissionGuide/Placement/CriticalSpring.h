#pragma once
// A critically damped spring that carries the panel's frame toward its
// target: the exact solution of p'' + 2ωp' + ω²(p − q) = 0 over each step,
// so any step is stable; at rest (within half a point, the four speeds
// adding up to less than 4 points a second) it snaps onto the target.
#include <QRectF>

#include <array>

namespace stridelog {

struct CriticalSpring {
    double omega = 26;
    QRectF value;
    // x, y, width, height in points per second.
    std::array<double, 4> velocity { 0, 0, 0, 0 };

    void step(const QRectF& target, double dt);
    bool isSettled(const QRectF& target) const;
};

} // namespace stridelog
