/*
 * Turns the chosen menu bar item and today's totals into either a number and unit pair or one
 * finished text. Both routes resolve the choice through effectiveChoice first, so they agree on
 * showing distance when keys can't be counted. Scroll distances share scrollParts, which switches
 * precision by size.
 */
#include "StridelogFeatures/Texts/MenuBarText.h"

#include "StridelogFeatures/Texts/NumberText.h"

#include <cmath>

namespace stridelog::MenuBarText {

namespace {

QString joined(const DistanceFormat::Parts& parts)
{
    return parts.number + QLatin1Char(' ') + parts.unit;
}

} // namespace

// Every permission state other than on counts as unavailable.
bool keysAvailable(KeyboardPermissionState keyboard)
{
    return keyboard.kind() == KeyboardPermissionState::Case::on;
}

QList<MenuBarChoice> availableChoices(KeyboardPermissionState keyboard)
{
    QList<MenuBarChoice> choices;
    for (const MenuBarChoice choice : allCases<MenuBarChoice>()) {
        if (choice != MenuBarChoice::keys || keysAvailable(keyboard))
            choices.append(choice);
    }
    return choices;
}

// Worked out afresh on each call without changing the caller's choice, so keys show again once the
// permission is on.
MenuBarChoice effectiveChoice(MenuBarChoice choice, KeyboardPermissionState keyboard)
{
    return choice == MenuBarChoice::keys && !keysAvailable(keyboard) ? MenuBarChoice::distance : choice;
}

DistanceFormat::Parts scrollParts(double metres, Units units, const Locale& locale)
{
    const double small = units == Units::imperial ? metres / metresPerFoot : metres;
    // The small margin sends values a hair under 100 to the coarser format: 99.9999995 already
    // counts as 100. Negative and non-finite distances go there too.
    if (std::isfinite(small) && small >= 0 && small + 0.000001 < 100)
        return DistanceFormat::parts(metres, units, DistanceFormat::Precision::fine, locale);
    // Short numbers are switched off here, so that setting has no effect on scroll.
    return DistanceFormat::menuBarParts(metres, units, locale, false);
}

std::optional<DistanceFormat::Parts> parts(MenuBarChoice choice, const Totals& today, KeyboardPermissionState keyboard,
    Units units, const Locale& locale, bool shortNumbers)
{
    switch (effectiveChoice(choice, keyboard)) {
    case MenuBarChoice::distance:
        return DistanceFormat::menuBarParts(today.distanceM, units, locale, shortNumbers);
    case MenuBarChoice::scroll:
        return scrollParts(today.scrollM, units, locale);
    // Counts have no unit to style apart, so they give no parts; text() words them.
    case MenuBarChoice::clicks:
    case MenuBarChoice::keys:
    case MenuBarChoice::none:
        break;
    }
    return std::nullopt;
}

QString text(MenuBarChoice choice, const Totals& today, KeyboardPermissionState keyboard, Units units,
    const Locale& locale, bool shortNumbers)
{
    switch (effectiveChoice(choice, keyboard)) {
    case MenuBarChoice::distance:
        return joined(DistanceFormat::menuBarParts(today.distanceM, units, locale, shortNumbers));
    case MenuBarChoice::clicks:
        return NumberText::compactCount(today.clicks.total(), locale);
    case MenuBarChoice::scroll:
        return joined(scrollParts(today.scrollM, units, locale));
    case MenuBarChoice::keys:
        // An absent key total is shown as zero.
        return NumberText::compactCount(today.keyPresses.value_or(0), locale);
    case MenuBarChoice::none:
        break;
    }
    return {};
}

QString text(MenuBarChoice choice, const LiveSnapshot& snapshot, Units units, const Locale& locale, bool shortNumbers)
{
    return text(choice, snapshot.today, snapshot.keyboard, units, locale, shortNumbers);
}

} // namespace stridelog::MenuBarText
