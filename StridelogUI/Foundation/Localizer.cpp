/*
 * Turns copy texts into strings through one stored function; the factories differ only in the
 * function they supply. standalone chooses a language, application pairs it with the bundle and
 * tables, and the bundle constructor wraps the resulting catalogue as that function.
 */
#include "StridelogUI/Foundation/Localizer.h"

#include <QLocale>

namespace stridelog {

// The function sits behind a shared pointer to const, so copies of a localizer can share it,
// captured catalogue included.
Localizer::Localizer(Resolve resolve, Locale language)
    : resolve_(std::make_shared<const Resolve>(std::move(resolve)))
    , language_(std::move(language))
{
}

Localizer::Localizer(const LocalizationBundle& bundle, const Locale& locale, const QStringList& tables)
    : Localizer([catalog = CopyCatalog(bundle, locale, tables)](const CopyText& text) { return catalog.string(text); },
          locale)
{
}

Localizer Localizer::defaults()
{
    return Localizer([](const CopyText& text) { return text.defaultValue; });
}

Localizer Localizer::pseudo(const Localizer& base)
{
    // Captures base by value, so the result stays usable after the caller's localizer is gone.
    return Localizer([base](const CopyText& text) { return CopyPseudo::transform(base.resolve(text)); }, base.language());
}

LocalizationBundle Localizer::applicationBundle()
{
    return LocalizationBundle { QStringLiteral(":/stridelog/translations"), QStringLiteral("en") };
}

const QStringList& Localizer::applicationTables()
{
    static const QStringList tables { QStringLiteral("Localizable"), QStringLiteral("Keyboard"),
        QStringLiteral("Direct"), QStringLiteral("Mirvex"), QStringLiteral("Challenges"),
        QStringLiteral("ChallengesKeyboard"), QStringLiteral("Leaderboard"), QStringLiteral("LeaderboardKeyboard") };
    return tables;
}

Localizer Localizer::application(const Locale& locale)
{
    return Localizer(applicationBundle(), locale, applicationTables());
}

Localizer Localizer::standalone(const std::optional<QStringList>& preferences)
{
    const LocalizationBundle bundle = applicationBundle();
    // Only an absent preference falls back to the system's languages; a list that is present but
    // empty is matched as it is.
    const QStringList picked = LocalizationMatching::preferredLocalizations(
        bundle.localizations(), preferences ? *preferences : QLocale::system().uiLanguages());
    return application(Locale(picked.isEmpty() ? QStringLiteral("en") : picked.first()));
}

} // namespace stridelog
