/*
 * Builds the kit's theme by copying the application's brand, palette, fonts and sizes into the
 * matching fields of a default kit theme. kitTheme() does this in that order and sets some sizes
 * and the symbol itself; fields it does not touch keep the kit's defaults. The theme is not
 * cached, so each call makes a whole new one.
 */
#include "Stridelog/SupportKit/FeedbackTheme.h"

#include "StridelogCards/TenthsDrumMark.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Feedback/FeedbackThemeSpec.h"

#include <array>

namespace stridelog::FeedbackTheme {

QString productName()
{
    return QStringLiteral("Stridelog");
}

QString makerName()
{
    return QStringLiteral("Orvo Works");
}

orv::ORVTheme kitTheme(const QString& appName)
{
    orv::ORVTheme theme;
    // The kit's headers show the application's own mark, not a generic icon.
    const QIcon mark = TenthsDrumMark::icon();
    // A null icon is passed as no icon, so the brand does not carry an empty picture.
    theme.brand = orv::ORVBrand(appName, makerName(), mark.isNull() ? std::nullopt : std::optional<QIcon>(mark),
        StridelogCoreConfiguration::shipped().privacyPolicyURL, std::nullopt);

    // The kit's colour roles in the order of the palette's roles.
    static constexpr std::array<orv::ORVColor orv::ORVColors::*, FeedbackThemeSpec::roleCount> roles {
        &orv::ORVColors::accent, &orv::ORVColors::onAccent, &orv::ORVColors::background, &orv::ORVColors::surface,
        &orv::ORVColors::field, &orv::ORVColors::success, &orv::ORVColors::warning, &orv::ORVColors::danger,
        &orv::ORVColors::userBubble, &orv::ORVColors::userBubbleText, &orv::ORVColors::teamBubble,
        &orv::ORVColors::stage, &orv::ORVColors::stageCard
    };
    // Each colour holds its four values and picks one as it is drawn, so the
    // kit's windows follow light or dark and the contrast without a new theme.
    const FeedbackThemeSpec::Palette light = FeedbackThemeSpec::palette(ColorScheme::light, false);
    const FeedbackThemeSpec::Palette dark = FeedbackThemeSpec::palette(ColorScheme::dark, false);
    const FeedbackThemeSpec::Palette lightHigh = FeedbackThemeSpec::palette(ColorScheme::light, true);
    const FeedbackThemeSpec::Palette darkHigh = FeedbackThemeSpec::palette(ColorScheme::dark, true);
    // Pairs by position alone: role 0 takes the first entry of all four palettes and writes it to
    // accent. A role moved in the palette must move in the list above too, and a list entry left
    // out would be a null member pointer here.
    for (size_t role = 0; role < roles.size(); ++role)
        theme.colors.*roles[role]
            = orv::ORVColor::dynamic(light[role], dark[role], lightHigh[role], darkHigh[role]);

    using Fonts = FeedbackThemeSpec::Typography;
    // Here each kit font names its source, so unlike the colours the order does not matter.
    static constexpr std::array<std::pair<QFont orv::ORVTypography::*, QFont Fonts::*>, 8> fonts { {
        { &orv::ORVTypography::title, &Fonts::title },
        { &orv::ORVTypography::headline, &Fonts::headline },
        { &orv::ORVTypography::body, &Fonts::body },
        { &orv::ORVTypography::callout, &Fonts::callout },
        { &orv::ORVTypography::caption, &Fonts::caption },
        { &orv::ORVTypography::monospaced, &Fonts::monospaced },
        { &orv::ORVTypography::display, &Fonts::display },
        { &orv::ORVTypography::displayTitle, &Fonts::displayTitle },
    } };
    for (const auto& [kit, ours] : fonts)
        theme.typography.*kit = FeedbackThemeSpec::typography().*ours;

    constexpr FeedbackThemeSpec::Metrics spec = FeedbackThemeSpec::metrics;
    theme.metrics.cornerRadius = spec.cornerRadius;
    theme.metrics.controlCornerRadius = spec.controlCornerRadius;
    theme.metrics.spacing = spec.spacing;
    theme.metrics.windowPadding = spec.windowPadding;
    // The sizes from here on are set directly, not taken from the application's metrics; the
    // window size equals that of the kit/feedback-window-thread scene.
    theme.metrics.headerIconSize = 64;
    theme.metrics.reporterWidth = 580;
    theme.metrics.feedbackWindowSize = QSizeF(820, 600);

    theme.symbols.feedback = QStringLiteral("bubble.left.and.text.bubble.right");
    return theme;
}

} // namespace stridelog::FeedbackTheme
