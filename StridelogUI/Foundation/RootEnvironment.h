#pragma once
// The environment of every window root, and the ink hierarchy in it.
//
// The ink hierarchy makes the primary, secondary and tertiary text styles
// of a subtree the theme's `label`, `label2` and `label3` inks: views ask
// InkHierarchy::color for a style, and the toolkit's own widgets inside
// (labels, fields, buttons) take them through their palette. It follows the
// subtree's environment (appearance and contrast) as it changes. Outside a
// hierarchy the styles are the application palette's text colour at the
// toolkit's customary strengths.
//
// The theme palette is the whole toolkit palette of one theme: backgrounds
// (windows, fields, buttons, menus, tooltips) and the inks drawn on them
// come from the same appearance, so a toolkit widget never puts the theme's
// light ink on the style's light face. A hierarchy root carries it; the
// application gives it to every widget class at once, so windows outside
// any root (dialogs, sheets, menus, message boxes) follow the program's
// appearance too, while the application palette itself stays the desktop's
// (the appearance read from it never reads back the program's own).
//
// Main thread only.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPalette>

#include <memory>

namespace stridelog {

class DirectUIProvider;
class KeyboardUIProvider;

enum class HierarchicalStyle { primary, secondary, tertiary };

namespace InkHierarchy {
// The ink level a style stands for under a hierarchy.
InkLevel level(HierarchicalStyle style);
// Makes `root`'s subtree follow the hierarchy (idempotent).
void apply(QWidget* root);
// Whether `widget` lies in a subtree given the hierarchy.
bool isApplied(const QWidget* widget);
// The colour of a style for `widget`.
QColor color(const QWidget* widget, HierarchicalStyle style);
} // namespace InkHierarchy

namespace ThemePalette {
// Every colour role of every group, from `theme`.
QPalette of(const StridelogTheme& theme);
// Gives every widget of the application the palette of `theme` (existing
// ones are told at once), and every widget that sets no font of its own the
// program's body type, kept against the desktop theme's class fonts.
void applyToApplication(const StridelogTheme& theme);
// Gives the widgets back the application palette; the fonts are no longer
// kept.
void releaseApplication();
} // namespace ThemePalette

// Gives a window's root view its localizer, display preferences, router and
// providers, and the ink hierarchy over them.
void rootEnvironment(QWidget* root, Localizer localizer, DisplayPreferences display, std::shared_ptr<Router> router,
    std::shared_ptr<KeyboardUIProvider> keyboardUI, std::shared_ptr<DirectUIProvider> directUI);

} // namespace stridelog
