#pragma once
// The language the in-app language choice asks the process to start in: the
// list the language controller stores (SettingKeys::preferredLanguages) is
// applied once, before the first window, as the default locale (the chosen
// language with the system's region) and as the preferences of the texts
// that are made before the language controller exists (the support kit's
// windows, alerts of a failed launch). The system's own preferred languages
// (LANGUAGE, LC_*/LANG, QLocale::system()) are left as they are, so "System"
// in the language choice keeps meaning the system. Main thread, at start.
#include <QLocale>
#include <QStringList>

#include <optional>

namespace stridelog {

class SettingsStore;

namespace ProcessLanguage {

// Applies the stored override (nothing when none is stored).
void applyStored(const SettingsStore& settings);
// Applies `languages` (none or empty: the system's).
void apply(const std::optional<QStringList>& languages);
// The applied override; none when the process follows the system.
std::optional<QStringList> preferences();
// `language` with `system`'s region, when the language names none itself.
QLocale locale(const QString& language, const QLocale& system);

} // namespace ProcessLanguage

} // namespace stridelog
