#pragma once
// Two looks over a medal face that know nothing of badges: the locked look
// (grey, flattened, dimmed) and the earn animation, one 2.8-second run in
// which the grey medal fills with colour from the bottom, swells, glows, is
// swept by a shine and throws out five stars, then rests coloured on a faint
// glow. Each frame is a pure function of the time (frame(at:)); the run
// moves through 14 key times with straight steps between them.
//
// Pure drawing and arithmetic; the widget that runs the animation is
// BadgeArtView (BadgeArt.h).
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>
#include <QPainter>
#include <QPointF>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>

namespace stridelog {

// Draws the content (a face) at (0, 0) in the caller's coordinates.
using MedalContent = std::function<void(QPainter&)>;

namespace BadgeLockedLook {
// Composited, then grey; contrast 0.9, brightness −0.05, opacity 0.7
// (light) or contrast 0.8 then 1.6, brightness +0.3, opacity 0.66 (dark).
void paint(QPainter& painter, QPointF origin, double size, bool dark, const MedalContent& content);
} // namespace BadgeLockedLook

struct BadgeEarnFrame {
    double fill = 0;
    double pop = 1;
    double glowOpacity = 0;
    double glowScale = 0.7;
    double shineOpacity = 0;
    double shineTravel = 0;
    double sparkOpacity = 0;
    double sparkReach = 0.45;
    double sparkScale = 0.3;

    friend bool operator==(const BadgeEarnFrame&, const BadgeEarnFrame&) = default;
};

namespace BadgeJustEarned {
inline constexpr double duration = 2.8;
using Track = std::span<const std::pair<double, double>>;

// The 14 times at which a value changes slope: 2.8 × (0, 0.3, 0.36, 0.38,
// 0.46, 0.48, 0.5, 0.54, 0.56, 0.58, 0.74, 0.75, 0.9, 1).
const std::array<double, 14>& keyTimes();
// 2.8 first (the rest), then the key times without their last.
const std::array<double, 14>& phases();

// The linear step into a phase: none (a jump) at or below 0; for key time
// k ≥ 1, key time k − key time k−1 seconds (at least 0.01); none for any
// other value.
std::optional<double> animationSeconds(double phase);

// (progress, value) points in rising progress; linear between them, the
// end values outside.
double sample(Track track, double progress);
// The frame `seconds` into the run (clamped to the run).
BadgeEarnFrame frame(double seconds);
// The frame a run shows `seconds` after it started: the straight steps
// between phases (fill interpolated between key times, not eased).
BadgeEarnFrame steppedFrame(double seconds);

// One frame over the content: glow, grey ghost, the coloured medal rising
// and swelling with its shine, and five stars; not clipped to the medal.
void draw(QPainter& painter, QPointF origin, double size, const QColor& ink, bool dark, const BadgeEarnFrame& frame,
    const MedalContent& content);
} // namespace BadgeJustEarned

} // namespace stridelog
