/*
 * Moves a rectangle toward its target as four independent springs with one shared rate, and ends
 * the motion in the step that finds it settled.
 */
#include "PermissionGuide/Placement/CriticalSpring.h"

#include <cmath>

namespace stridelog {

namespace {

std::array<double, 4> parts(const QRectF& r)
{
    return { r.x(), r.y(), r.width(), r.height() };
}

} // namespace

void CriticalSpring::step(const QRectF& target, double dt)
{
    const double e = std::exp(-omega * dt);
    std::array<double, 4> p = parts(value);
    const std::array<double, 4> q = parts(target);
    for (std::size_t i = 0; i < 4; ++i) {
        const double d = p[i] - q[i];
        // From rest at d = 100 with dt = 1/26: k is 2600, k * dt is 100, e is 1/2.718, so the
        // offset left is about 73.6.
        const double k = velocity[i] + omega * d;
        p[i] = q[i] + (d + k * dt) * e;
        velocity[i] = (velocity[i] - k * omega * dt) * e;
    }
    value = QRectF(p[0], p[1], p[2], p[3]);
    if (isSettled(target)) {
        value = target;
        velocity = { 0, 0, 0, 0 };
    }
}

bool CriticalSpring::isSettled(const QRectF& target) const
{
    const std::array<double, 4> p = parts(value);
    const std::array<double, 4> q = parts(target);
    double speed = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Written as a negation so that a NaN difference counts as not settled.
        if (!(std::abs(p[i] - q[i]) < 0.5))
            return false;
        speed += std::abs(velocity[i]);
    }
    return speed < 4;
}

} // namespace stridelog
