/*
 * Turns the in-app language choice into a formatting locale, a lookup locale and a Localizer, and
 * stores that choice. The constructor and apply() both get these three from resolve(), so launch
 * and later changes follow one path. choose() validates and stores first, then announces the
 * choice and calls apply() only when the choice in force changed.
 */
#include "StridelogUI/Settings/AppLanguageController.h"

#include "StridelogFeatures/Settings/SettingKeys.h"

#include <QLocale>

namespace stridelog {

// Members initialise in the header's order: languages_ needs bundle_, and choice_ needs store_ and
// languages_. The body then sets the two locales and the localizer, because resolve() reads the
// members above them. No signal is emitted here.
AppLanguageController::AppLanguageController(SettingsStore& store, LocalizationBundle bundle, QStringList tables,
    SystemLocale systemLocale, SystemPreferences systemPreferences, WriteAppleLanguages writeAppleLanguages,
    QObject* parent)
    : QObject(parent)
    , store_(store)
    , bundle_(std::move(bundle))
    , tables_(std::move(tables))
    , systemLocale_(std::move(systemLocale))
    , systemPreferences_(std::move(systemPreferences))
    , writeAppleLanguages_(std::move(writeAppleLanguages))
    , languages_(AppLanguages::shipped(bundle_))
    , choice_(AppLanguages::validChoice(store_.value(SettingKeys::appLanguage), languages_))
    , locale_(Locale::posix())
    , lookupLocale_(Locale::posix())
    , localizer_(Localizer::defaults())
{
    Resolution resolution = resolve(choice_);
    locale_ = std::move(resolution.locale);
    lookupLocale_ = std::move(resolution.lookupLocale);
    localizer_ = std::move(resolution.localizer);
}

AppLanguageController::SystemLocale AppLanguageController::systemLocaleOfDesktop()
{
    return [] { return Locale::current(); };
}

AppLanguageController::SystemPreferences AppLanguageController::preferencesOfDesktop()
{
    return [] { return QLocale::system().uiLanguages(); };
}

AppLanguageController::WriteAppleLanguages AppLanguageController::appleLanguagesIn(SettingsStore& store)
{
    // The function holds a reference to the store, so the store must outlive it.
    return [&store](const std::optional<QStringList>& languages) { store.set(languages, SettingKeys::preferredLanguages); };
}

std::optional<QStringList> AppLanguageController::storedAppleLanguages(const SettingsStore& store)
{
    return store.value(SettingKeys::preferredLanguages);
}

std::optional<AppLanguage> AppLanguageController::systemLanguage() const
{
    return AppLanguages::systemLanguage(languages_, systemPreferences_());
}

AppLanguageController::Resolution AppLanguageController::resolve(const std::optional<QString>& choice) const
{
    const Locale system = systemLocale_();
    const QStringList preferences = systemPreferences_();
    Locale locale = AppLanguages::locale(choice, system);
    // A session in the C or POSIX locale (LANG=C.UTF-8) names no language
    // and no region: the interface is in American English then, and its
    // figures read as that English writes them ("5,822,602", as the badges'
    // own titles have them), never ungrouped beside grouped ones.
    if (locale.identifier().isEmpty() || locale == Locale::posix())
        locale = Locale(QStringLiteral("en_US"));
    // Without a choice, texts come from the shipped language the system prefers, while the
    // formatting locale stays the system's own.
    std::optional<QString> lookupLanguage = choice;
    if (!lookupLanguage) {
        if (const std::optional<AppLanguage> picked = AppLanguages::systemLanguage(languages_, preferences))
            lookupLanguage = picked->identifier;
    }
    // With no matching language this is the system locale as it is; the en_US replacement above
    // touches only the formatting locale.
    Locale lookupLocale = lookupLanguage ? AppLanguages::locale(lookupLanguage, system) : system;
    Localizer localizer(bundle_, lookupLocale, tables_);
    return Resolution { std::move(locale), std::move(lookupLocale), std::move(localizer) };
}

bool AppLanguageController::choose(const std::optional<QString>& identifier)
{
    const std::optional<QString> valid = AppLanguages::validChoice(identifier, languages_);
    store_.set(valid, SettingKeys::appLanguage);
    writeAppleLanguages_(AppLanguages::appleLanguages(valid));
    // Compared after both writes: if an unshipped choice was ignored at launch, choosing "system"
    // returns false here yet has already overwritten the stored value.
    if (valid == choice_)
        return false;
    choice_ = valid;
    // Slots called directly from this signal still read the old locales and localizer.
    Q_EMIT choiceChanged();
    apply();
    return true;
}

void AppLanguageController::apply()
{
    Resolution resolution = resolve(choice_);
    // Each signal follows its own assignment, so a localeChanged slot can still see the old lookup
    // locale and localizer; by localizerChanged all three are new.
    if (resolution.locale != locale_) {
        locale_ = std::move(resolution.locale);
        Q_EMIT localeChanged();
    }
    if (resolution.lookupLocale != lookupLocale_) {
        lookupLocale_ = std::move(resolution.lookupLocale);
        Q_EMIT lookupLocaleChanged();
    }
    localizer_ = std::move(resolution.localizer);
    Q_EMIT localizerChanged();
    ++generation_;
    Q_EMIT generationChanged();
}

} // namespace stridelog
