#pragma once
// The language the in-app language choice asks the process to start in: the
// list the language controller stores (SettingKeys::preferredLanguages) is
// read once, before the first window, and becomes the preferences of the
// texts made apart from the language controller (the support kit's windows,
// the alerts of a failed launch). The process's locale and the system's own
// preferred languages (LANGUAGE, LC_*/LANG, QLocale::system()) are left as
// they are, so "System" in the language choice keeps meaning the system and
// numbers and dates keep the user's region. Main thread, at start.
#include <QStringList>

#include <optional>

namespace stridelog {

class SettingsStore;

namespace ProcessLanguage {

// Applies the stored override (nothing stored: the system's languages).
void applyStored(const SettingsStore& settings);
// Applies `languages` (none or empty: the system's).
void apply(const std::optional<QStringList>& languages);
// The applied override; none when the process follows the system.
std::optional<QStringList> preferences();

} // namespace ProcessLanguage

} // namespace stridelog
