#pragma once
// The figure beside the menu-bar glyph: which of today's figures can be shown,
// the one shown when key presses cannot be counted, and its text (or its
// number and unit parts, for a title that sets them in different styles).
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Settings/MenuBarChoice.h"

#include <QList>
#include <QString>

#include <optional>

namespace stridelog::MenuBarText {

// Key presses are available only while the keyboard permission is on (with or
// without secure input).
bool keysAvailable(KeyboardPermissionState keyboard);
// All five choices in order, without "keys" when key presses are not available.
QList<MenuBarChoice> availableChoices(KeyboardPermissionState keyboard);
// "distance" in place of "keys" when key presses are not available.
MenuBarChoice effectiveChoice(MenuBarChoice choice, KeyboardPermissionState keyboard);

// "2.31 km", "1.2K" (counts are always compact), "" for none. The short flag
// changes only the distance figure.
QString text(MenuBarChoice choice, const Totals& today, KeyboardPermissionState keyboard, Units units,
    const Locale& locale, bool shortNumbers);
// The same with the snapshot's today totals and keyboard state.
QString text(MenuBarChoice choice, const LiveSnapshot& snapshot, Units units, const Locale& locale, bool shortNumbers);
// The distance or scroll figure as number and unit; nothing for counts and none.
std::optional<DistanceFormat::Parts> parts(MenuBarChoice choice, const Totals& today, KeyboardPermissionState keyboard,
    Units units, const Locale& locale, bool shortNumbers);
// Scroll below 100 of the small unit in the fine precision, else the compact
// menu-bar form (never shortened).
DistanceFormat::Parts scrollParts(double metres, Units units, const Locale& locale);

} // namespace stridelog::MenuBarText
