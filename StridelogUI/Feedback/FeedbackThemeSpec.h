#pragma once
// The look the application gives the support kit's windows and pages
// (feedback, conversations, crash reporter, privacy options): thirteen
// colour roles per appearance and contrast, eight fonts and four sizes.
#include "StridelogUI/Foundation/Theme.h"

#include <QFont>

#include <array>
#include <cstdint>

namespace stridelog::FeedbackThemeSpec {

// 0xRRGGBB per role, in role order.
enum class Role {
    accent,
    onAccent,
    background,
    surface,
    field,
    success,
    warning,
    danger,
    userBubble,
    userBubbleText,
    teamBubble,
    stage,
    stageCard,
};
inline constexpr int roleCount = 13;

using Palette = std::array<std::uint32_t, roleCount>;

// Roles without a high-contrast value keep the light or dark one.
Palette palette(ColorScheme scheme, bool highContrast);

struct Metrics {
    double cornerRadius = 10;
    double controlCornerRadius = 6;
    double spacing = 24;
    double windowPadding = 28;
};
inline constexpr Metrics metrics {};

struct Typography {
    QFont title, headline, body, callout, caption, monospaced, display, displayTitle;
};
// Made once.
const Typography& typography();

} // namespace stridelog::FeedbackThemeSpec
