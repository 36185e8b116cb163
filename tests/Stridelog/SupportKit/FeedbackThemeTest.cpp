#include "Stridelog/SupportKit/FeedbackTheme.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

QString hex(const orv::ORVColor& color, orv::ORVColorScheme scheme)
{
    return color.resolve(scheme).name().toUpper();
}

struct ColourCase {
    const char* name;
    bool highContrast;
    orv::ORVColorScheme scheme;
    const char* accent;
    const char* success;
    const char* background;
};

class FeedbackThemeColours : public ::testing::TestWithParam<ColourCase> { };

TEST_P(FeedbackThemeColours, AccentFollowsAppearanceAndContrastBackgroundOnlyAppearance)
{
    const orv::ORVTheme theme = FeedbackTheme::kitTheme(QStringLiteral("Stridelog"), GetParam().highContrast);
    EXPECT_EQ(hex(theme.colors.accent, GetParam().scheme), QLatin1StringView(GetParam().accent));
    EXPECT_EQ(hex(theme.colors.userBubble, GetParam().scheme), QLatin1StringView(GetParam().accent));
    EXPECT_EQ(hex(theme.colors.success, GetParam().scheme), QLatin1StringView(GetParam().success));
    EXPECT_EQ(hex(theme.colors.background, GetParam().scheme), QLatin1StringView(GetParam().background));
    EXPECT_EQ(hex(theme.colors.onAccent, GetParam().scheme), QStringLiteral("#FFFFFF"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, FeedbackThemeColours,
    ::testing::Values(ColourCase { "light", false, orv::ORVColorScheme::light, "#0B6F74", "#187A31", "#F6F6F6" },
        ColourCase { "dark", false, orv::ORVColorScheme::dark, "#188388", "#30D158", "#262626" },
        ColourCase { "lightHighContrast", true, orv::ORVColorScheme::light, "#075A5E", "#156D2C", "#F6F6F6" },
        ColourCase { "darkHighContrast", true, orv::ORVColorScheme::dark, "#0E6E72", "#5BE07A", "#262626" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeedbackTheme, KeepsTheKitsTextColoursAndTakesOurSizesAndNames)
{
    const orv::ORVTheme kit;
    const orv::ORVTheme theme = FeedbackTheme::kitTheme(QStringLiteral("Stridelog"));
    EXPECT_EQ(theme.colors.border, kit.colors.border);
    EXPECT_EQ(theme.colors.textPrimary, kit.colors.textPrimary);
    EXPECT_EQ(theme.colors.textSecondary, kit.colors.textSecondary);
    EXPECT_EQ(theme.colors.teamBubbleText, kit.colors.teamBubbleText);
    EXPECT_EQ(theme.colors.stageDots, kit.colors.stageDots);
    EXPECT_EQ(theme.metrics,
        (orv::ORVMetrics { 10, 6, 24, 28, 64, 580, QSizeF(820, 600) }));
    EXPECT_EQ(theme.symbols.feedback, QStringLiteral("bubble.left.and.text.bubble.right"));
    EXPECT_EQ(theme.symbols.privacy, kit.symbols.privacy);
    EXPECT_EQ(theme.brand.appName, QStringLiteral("Stridelog"));
    EXPECT_EQ(theme.brand.teamName, QStringLiteral("Orvo Works"));
    EXPECT_EQ(theme.colorScheme, std::nullopt);
}

} // namespace
