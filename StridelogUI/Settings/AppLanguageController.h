#pragma once
// The in-app language override. The user runs the interface in any language
// the application ships, or lets it follow the system. The controller owns
// that choice (setting "appLanguage"), resolves it into the formatting locale
// and the locale whose texts are looked up, rebuilds the Localizer every
// window uses, and writes the process language list ("AppleLanguages") that
// the next launch starts with.
//
// One controller exists per process, built during launch before the live
// state and kept for the whole run. Main thread only; the three functions it
// is given are called on the main thread.
#include "Platform/Locale.h"
#include "StridelogFeatures/Settings/AppLanguages.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/Texts/CopyCatalog.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace stridelog {

class AppLanguageController final : public QObject {
    Q_OBJECT

public:
    using SystemLocale = std::function<Locale()>;
    // The user's preferred languages, most preferred first.
    using SystemPreferences = std::function<QStringList()>;
    // Writes (a list) or removes (nothing) the process language override.
    using WriteAppleLanguages = std::function<void(const std::optional<QStringList>&)>;

    // Reads the stored choice; writes neither the setting nor the override.
    // A stored choice that is no longer shipped is ignored in memory (the
    // interface follows the system) but stays stored until the next choose().
    AppLanguageController(SettingsStore& store, LocalizationBundle bundle, QStringList tables,
        SystemLocale systemLocale, SystemPreferences systemPreferences, WriteAppleLanguages writeAppleLanguages,
        QObject* parent = nullptr);

    // The application's functions on this desktop: the current system locale,
    // the desktop's preferred interface languages ($LANGUAGE, then the
    // locale variables, through QLocale), and an override kept in `store`
    // under "AppleLanguages".
    static SystemLocale systemLocaleOfDesktop();
    static SystemPreferences preferencesOfDesktop();
    static WriteAppleLanguages appleLanguagesIn(SettingsStore& store);
    // The override the last choose() stored in `store`; nothing when none.
    static std::optional<QStringList> storedAppleLanguages(const SettingsStore& store);

    const QList<AppLanguage>& languages() const { return languages_; }
    const std::optional<QString>& choice() const { return choice_; }
    const Locale& locale() const { return locale_; }
    const Locale& lookupLocale() const { return lookupLocale_; }
    const Localizer& localizer() const { return localizer_; }
    int64_t generation() const { return generation_; }

    // The shipped language the system preferences select now (asked afresh).
    std::optional<AppLanguage> systemLanguage() const;

    // Stores the choice (normalised to its shipped form; nothing for an empty
    // or unshipped identifier) and the override on every call. True when the
    // choice in force changed, which re-applies; the caller then republishes
    // the localizer, locale and choice.
    bool choose(const std::optional<QString>& identifier);
    // Re-resolves the locales and the localizer from the choice and the
    // system's current state (also after the system's locale changed).
    void apply();

Q_SIGNALS:
    void choiceChanged();
    // Only when the locale really differs.
    void localeChanged();
    void lookupLocaleChanged();
    // On every apply.
    void localizerChanged();
    void generationChanged();

private:
    struct Resolution {
        Locale locale;
        Locale lookupLocale;
        Localizer localizer;
    };
    Resolution resolve(const std::optional<QString>& choice) const;

    SettingsStore& store_;
    LocalizationBundle bundle_;
    QStringList tables_;
    SystemLocale systemLocale_;
    SystemPreferences systemPreferences_;
    WriteAppleLanguages writeAppleLanguages_;
    QList<AppLanguage> languages_;
    std::optional<QString> choice_;
    Locale locale_;
    Locale lookupLocale_;
    Localizer localizer_;
    int64_t generation_ = 0;
};

} // namespace stridelog
