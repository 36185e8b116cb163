/*
 * Both colours come from one shared orv::ORVColors, built on first use, and are resolved on each
 * call against the given theme's appearance and contrast, so a theme change needs no refresh here.
 */
#include "StridelogUI/Foundation/SystemColors.h"

#include "ORVCoreKitUI/ORVTheme.h"

namespace stridelog {

namespace {

QColor resolved(const orv::ORVColor& color, const StridelogTheme& theme)
{
    return color.resolve(theme.isDark() ? orv::ORVColorScheme::dark : orv::ORVColorScheme::light,
        theme.contrast() == ContrastLevel::increased);
}

const orv::ORVColors& kitColors()
{
    static const orv::ORVColors colors;
    return colors;
}

} // namespace

QColor systemGreen(const StridelogTheme& theme)
{
    return resolved(kitColors().success, theme);
}

QColor systemRed(const StridelogTheme& theme)
{
    return resolved(kitColors().danger, theme);
}

} // namespace stridelog
