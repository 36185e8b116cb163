/*
 * Checks the theme that FeedbackTheme::kitTheme builds for the kit, first as resolved colour
 * values and then as pixels drawn by real kit widgets. A colour is resolved when it is asked for,
 * from the scheme passed in and a high-contrast switch that ORVAppearance holds for the whole
 * process. A test that touches the switch sets it back through a scope guard, so that the next one
 * starts from normal contrast. The pixel tests put the theme on a widget, grab it into an image
 * and compare colours there, with the device pixel ratio taken into account.
 */
#include "Stridelog/SupportKit/FeedbackTheme.h"

#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVFeedbackUI/ORVFeedbackComposeView.h"
#include "StridelogCards/TenthsDrumMark.h"
#include "TestSupport/QtPrinters.h"

#include <QImage>
#include <QPainter>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// QColor::name() gives lower case and leaves out alpha, so "#0b6f74" becomes "#0B6F74" to match
// the tables below.
QString hex(const orv::ORVColor& color, orv::ORVColorScheme scheme)
{
    return color.resolve(scheme).name().toUpper();
}

// One row of expected values. The accent is expected of the user bubble too, and the name becomes
// the suffix of the test's name, so it must be unique and free of spaces.
struct ColourCase {
    const char* name;
    bool highContrast;
    orv::ORVColorScheme scheme;
    const char* accent;
    const char* success;
    const char* background;
};

class FeedbackThemeColours : public ::testing::TestWithParam<ColourCase> { };

// One theme: the contrast is asked as the colour is drawn.
TEST_P(FeedbackThemeColours, AccentFollowsAppearanceAndContrastBackgroundOnlyAppearance)
{
    // Built before the contrast is set: a theme that fixed its colours here would still give
    // #0B6F74 in the lightHighContrast row, which expects #075A5E.
    const orv::ORVTheme theme = FeedbackTheme::kitTheme(QStringLiteral("Stridelog"));
    orv::ORVAppearance::setHighContrast(GetParam().highContrast);
    const auto normal = qScopeGuard([] { orv::ORVAppearance::setHighContrast(false); });
    EXPECT_EQ(hex(theme.colors.accent, GetParam().scheme), QLatin1StringView(GetParam().accent));
    EXPECT_EQ(hex(theme.colors.userBubble, GetParam().scheme), QLatin1StringView(GetParam().accent));
    EXPECT_EQ(hex(theme.colors.success, GetParam().scheme), QLatin1StringView(GetParam().success));
    EXPECT_EQ(hex(theme.colors.background, GetParam().scheme), QLatin1StringView(GetParam().background));
    EXPECT_EQ(hex(theme.colors.onAccent, GetParam().scheme), QStringLiteral("#FFFFFF"));
}

// From normal to high contrast the light accent goes from #0B6F74 to #075A5E and success from
// #187A31 to #156D2C, while the background stays #F6F6F6.
INSTANTIATE_TEST_SUITE_P(Appearances, FeedbackThemeColours,
    ::testing::Values(ColourCase { "light", false, orv::ORVColorScheme::light, "#0B6F74", "#187A31", "#F6F6F6" },
        ColourCase { "dark", false, orv::ORVColorScheme::dark, "#188388", "#30D158", "#262626" },
        ColourCase { "lightHighContrast", true, orv::ORVColorScheme::light, "#075A5E", "#156D2C", "#F6F6F6" },
        ColourCase { "darkHighContrast", true, orv::ORVColorScheme::dark, "#0E6E72", "#5BE07A", "#262626" }),
    [](const auto& info) { return std::string(info.param.name); });

// A kit window that is open when the desktop's contrast changes takes the
// new accent at once, without a new theme: its palette and its drawn colours.
TEST(FeedbackTheme, AnOpenKitWindowFollowsTheContrast)
{
    QWidget window;
    orv::ORVTheme theme = FeedbackTheme::kitTheme(QStringLiteral("Stridelog"));
    // Pinned to light, so that the expected palette does not depend on the desktop the test runs
    // on.
    theme.colorScheme = orv::ORVColorScheme::light;
    orv::ORVKitEnvironment::setTheme(&window, theme);
    window.show();
    EXPECT_EQ(window.palette().color(QPalette::Highlight).name().toUpper(), QStringLiteral("#0B6F74"));
    orv::ORVAppearance::setHighContrast(true);
    const auto normal = qScopeGuard([] { orv::ORVAppearance::setHighContrast(false); });
    // No events are processed after the switch, so the palette has to change within the
    // setHighContrast call itself.
    EXPECT_EQ(window.palette().color(QPalette::Highlight).name().toUpper(), QStringLiteral("#075A5E"));
    EXPECT_EQ(orv::ORVKitEnvironment::theme(&window).colors.accent.resolve(orv::ORVColorScheme::light).name().toUpper(),
        QStringLiteral("#075A5E"));
    // The way back is tested as well; the guard then only repeats this value.
    orv::ORVAppearance::setHighContrast(false);
    EXPECT_EQ(window.palette().color(QPalette::Highlight).name().toUpper(), QStringLiteral("#0B6F74"));
}

TEST(FeedbackTheme, KeepsTheKitsTextColoursAndTakesOurSizesAndNames)
{
    // A default theme serves as the reference, so the kit may change these colours without a
    // change to this test.
    const orv::ORVTheme kit;
    const orv::ORVTheme theme = FeedbackTheme::kitTheme(QStringLiteral("Stridelog"));
    EXPECT_EQ(theme.colors.border, kit.colors.border);
    EXPECT_EQ(theme.colors.textPrimary, kit.colors.textPrimary);
    EXPECT_EQ(theme.colors.textSecondary, kit.colors.textSecondary);
    EXPECT_EQ(theme.colors.teamBubbleText, kit.colors.teamBubbleText);
    EXPECT_EQ(theme.colors.stageDots, kit.colors.stageDots);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(theme.metrics,
        (orv::ORVMetrics { 10, 6, 24, 28, 64, 580, QSizeF(820, 600) }));
    EXPECT_EQ(theme.symbols.feedback, QStringLiteral("bubble.left.and.text.bubble.right"));
    EXPECT_EQ(theme.symbols.privacy, kit.symbols.privacy);
    EXPECT_EQ(theme.brand.appName, QStringLiteral("Stridelog"));
    EXPECT_EQ(theme.brand.teamName, QStringLiteral("Orvo Works"));
    // The theme leaves the scheme open; a test that needs a certain one sets it on its own copy.
    EXPECT_EQ(theme.colorScheme, std::nullopt);
}

// The kit's headers (the crash reporter's among them) show the application's
// drum mark: the badged icon's pixels away from the badge are the mark's.
TEST(FeedbackTheme, HeadersShowTheApplicationsMark)
{
    const orv::ORVTheme theme = FeedbackTheme::kitTheme(QStringLiteral("Stridelog"));
    ASSERT_TRUE(theme.brand.icon.has_value());
    EXPECT_EQ(theme, FeedbackTheme::kitTheme(QStringLiteral("Stridelog"))) << "one icon, so equal themes stay equal";
    // The share of the header's pixels, away from the badge, that are the
    // mark's as drawn directly.
    const auto markShare = [](const orv::ORVTheme& shown) {
        orv::ORVBadgedAppIcon header(shown.symbols.crash, shown.colors.warning);
        orv::ORVKitEnvironment::setTheme(&header, shown);
        // The header is never shown, so the polishing that showing would bring is asked for before
        // the grab.
        header.ensurePolished();
        const QImage drawn = header.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const double ratio = drawn.devicePixelRatio();
        QImage mark(drawn.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without the fill, places the mark leaves unpainted
        // would compare at random.
        mark.fill(Qt::transparent);
        {
            QPainter painter(&mark);
            // This image has a pixel ratio of 1, so the 64-unit square is scaled by hand to meet
            // the grabbed pixels: at a ratio of 2 it covers 128 by 128.
            stridelog::TenthsDrumMark::paint(painter, QRectF(0, 0, 64 * ratio, 64 * ratio));
        }
        int same = 0;
        int samples = 0;
        // Every second pixel from 4 up to 36 is sampled at a ratio of 1, which is 16 steps each
        // way and 256 samples.
        for (int y = 4; y < int(36 * ratio); y += 2) {
            for (int x = 4; x < int(36 * ratio); x += 2) {
                ++samples;
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = mark.pixelColor(x, y);
                // A sample counts only if all four channels are within 32 of each other: 100
                // against 132 matches, 100 against 133 does not.
                same += std::abs(a.red() - b.red()) <= 32 && std::abs(a.green() - b.green()) <= 32
                    && std::abs(a.blue() - b.blue()) <= 32 && std::abs(a.alpha() - b.alpha()) <= 32;
            }
        }
        return double(same) / samples;
    };
    EXPECT_GT(markShare(theme), 0.75) << "the header shows the mark";
    // Only the icon differs from the theme above, so a lower share can come from nothing else.
    orv::ORVTheme generic = theme;
    generic.brand.icon = orv::ORVBrand::genericApplicationIcon();
    EXPECT_LT(markShare(generic), 0.5) << "a generic icon is told apart";
}

struct SendCase {
    const char* name;
    orv::ORVColorScheme scheme;
    bool highContrast;
    bool stage;
};

class FeedbackSendContrast : public ::testing::TestWithParam<SendCase> { };

// Relative luminance: each sRGB channel is made linear and then weighted. The weights add up to 1,
// so black gives 0 and white 1; alpha plays no part.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the arguments does not matter. Equal colours give 1, black on white gives 1.05 /
// 0.05 = 21, and the 0.05 keeps the divisor above zero.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The Send button's title and paper plane, drawn, stand out from the button
// at 4.5 : 1 or more in light and dark, at both contrasts, in the window's
// standard and stage arrangements.
TEST_P(FeedbackSendContrast, TheSendButtonReadsAtFourAndAHalfToOne)
{
    const SendCase& c = GetParam();
    orv::ORVAppearance::setHighContrast(c.highContrast);
    const auto normal = qScopeGuard([] { orv::ORVAppearance::setHighContrast(false); });
    orv::ORVTheme theme = FeedbackTheme::kitTheme(QStringLiteral("Stridelog"));
    theme.colorScheme = c.scheme;
    orv::ORVFeedbackComposeView view(nullptr, std::nullopt, {});
    orv::ORVKitEnvironment::setTheme(&view, theme);
    if (c.stage)
        orv::ORVKitEnvironment::setFeedbackStagePlacement(&view, orv::ORVFeedbackStagePlacement::page);
    view.resize(820, 600);
    view.setMessage(QStringLiteral("The week view shows no scroll."));
    view.show();
    QCoreApplication::processEvents();
    QAbstractButton* send = view.sendButton();
    ASSERT_NE(send, nullptr);
    // The colours wanted are those of an enabled button, so the case stops if the message set
    // above did not enable it.
    ASSERT_TRUE(send->isEnabled());
    const QImage image = send->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The button's fill: the colour at its middle left edge, inside the corner.
    const QColor fill = image.pixelColor(int(4 * image.devicePixelRatio()), image.height() / 2);
    // Starts at 1, the lowest ratio there is; the loop then keeps the strongest contrast of any
    // pixel in the button.
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), fill));
    EXPECT_GE(best, 4.5) << "the title on " << fill.name().toStdString();
    // The best pixel may lie outside the title, at a corner for instance, so the theme's own text
    // colour is measured against the drawn fill too.
    EXPECT_GE(contrast(theme.colors.onAccent.resolve(c.scheme), fill), 4.5) << fill.name().toStdString();
}

// Four stage rows cover both schemes at both contrasts; the standard arrangement runs once, in
// light at normal contrast.
INSTANTIATE_TEST_SUITE_P(Appearances, FeedbackSendContrast,
    ::testing::Values(SendCase { "light", orv::ORVColorScheme::light, false, true },
        SendCase { "dark", orv::ORVColorScheme::dark, false, true },
        SendCase { "lightIncreased", orv::ORVColorScheme::light, true, true },
        SendCase { "darkIncreased", orv::ORVColorScheme::dark, true, true },
        SendCase { "lightStandard", orv::ORVColorScheme::light, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
