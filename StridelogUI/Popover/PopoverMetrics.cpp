/*
 * Computes the popover's colours from a theme, keeping no state. Rules, outlines and tracks are
 * white or black at an opacity picked by scheme and contrast, and the pointer wash applies the
 * same pick to the pointer colour. The teals take no opacity and choose between whole colours
 * instead.
 */
#include "StridelogUI/Popover/PopoverMetrics.h"

namespace stridelog::PopoverMetrics {

namespace {

// Opacities: increased dark, increased light, normal dark, normal light.
struct Opacities {
    // Callers fill these by position: { 0.24, 0.20, 0.11, 0.08 } gives 0.20 on a dark scheme at
    // normal contrast and 0.11 on a light one at increased contrast.
    double increasedDark, increasedLight, normalDark, normalLight;
};

double pick(const StridelogTheme& theme, const Opacities& o)
{
    const bool increased = theme.contrast() == ContrastLevel::increased;
    return theme.isDark() ? (increased ? o.increasedDark : o.normalDark)
                          : (increased ? o.increasedLight : o.normalLight);
}

QColor tint(const StridelogTheme& theme, const Opacities& o)
{
    return plain(theme, pick(theme, o));
}

// Increased dark, normal dark, increased light, normal light.
QColor teal(const StridelogTheme& theme, HexColor increasedDark, QColor normalDark, HexColor increasedLight,
    HexColor normalLight)
{
    // The arguments come in another order than in Opacities: both dark colours first, then both
    // light ones.
    const bool increased = theme.contrast() == ContrastLevel::increased;
    if (theme.isDark())
        return increased ? increasedDark.color() : normalDark;
    return increased ? increasedLight.color() : normalLight.color();
}

} // namespace

QColor plain(const StridelogTheme& theme, double opacity)
{
    QColor color = theme.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(float(opacity));
    return color;
}

QColor pointerWash(const StridelogTheme& theme)
{
    QColor color = theme.pointer();
    // Replaces the pointer colour's own alpha rather than multiplying it.
    color.setAlphaF(float(pick(theme, { 0.17, 0.16, 0.15, 0.13 })));
    return color;
}

QColor separator(const StridelogTheme& theme)
{
    return tint(theme, { 0.24, 0.22, 0.09, 0.09 });
}

QColor wheelStroke(const StridelogTheme& theme)
{
    return tint(theme, { 0.26, 0.24, 0.07, 0.07 });
}

QColor track(const StridelogTheme& theme)
{
    return tint(theme, { 0.24, 0.20, 0.11, 0.08 });
}

QColor fractionInk(const StridelogTheme& theme)
{
    return teal(theme, HexColor(0x7CEBE0), theme.pointer(), HexColor(0x0A5552), HexColor(0x0E6B68));
}

QColor link(const StridelogTheme& theme)
{
    return teal(theme, HexColor(0x7CEBE0), HexColor(0x4FD6CA).color(), HexColor(0x075A5E), HexColor(0x0B6F74));
}

} // namespace stridelog::PopoverMetrics
