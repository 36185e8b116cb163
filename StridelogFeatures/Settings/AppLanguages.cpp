#include "StridelogFeatures/Settings/AppLanguages.h"

#include "Platform/Unicode.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace stridelog {

namespace {

QString dashed(const QString& identifier)
{
    QString text = identifier;
    text.replace(u'_', u'-');
    return text;
}

QString languageCode(const QString& identifier)
{
    const QString code = Locale::fromLanguageTag(identifier).languageCode();
    return code.isEmpty() ? identifier : code;
}

} // namespace

size_t qHash(const AppLanguage& language, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, language.identifier);
    return combine(seed, language.endonym);
}

namespace AppLanguages {

QString endonym(const QString& identifier)
{
    const Locale locale = Locale::fromLanguageTag(identifier);
    const QString language = locale.languageCode();
    QString name = identifier;
    if (!language.isEmpty()) {
        const QString shown = locale.languageDisplayName(locale);
        if (!shown.isEmpty() && shown != language)
            name = shown;
    }
    const QString region = locale.regionCode().value_or(QString());
    if (!region.isEmpty()) {
        static const QHash<QString, QString> shortNames { { QStringLiteral("GB"), QStringLiteral("UK") },
            { QStringLiteral("US"), QStringLiteral("US") } };
        QString regionName = shortNames.value(region);
        if (regionName.isEmpty()) {
            regionName = locale.regionDisplayName(locale);
            if (regionName.isEmpty())
                regionName = region;
        }
        name += QLatin1String(" (") + regionName + QLatin1Char(')');
    }
    if (name.isEmpty())
        return name;
    // The first character in the language's own capitalisation.
    const qsizetype firstLength = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return locale.toUpper(name.left(firstLength)) + name.mid(firstLength);
}

QList<AppLanguage> shipped(const LocalizationBundle& bundle)
{
    return shipped(bundle.localizations(), bundle.developmentLocalization);
}

QList<AppLanguage> shipped(const QStringList& localizations, const std::optional<QString>& development)
{
    const QString developmentId = development ? dashed(*development) : QStringLiteral("en");
    const QString developmentLanguage = languageCode(developmentId);

    QList<AppLanguage> languages;
    QSet<QString> seen;
    for (const QString& localization : localizations) {
        const QString identifier = dashed(localization);
        if (identifier.isEmpty() || identifier.compare(QLatin1String("base"), Qt::CaseInsensitive) == 0
            || seen.contains(identifier))
            continue;
        seen.insert(identifier);
        languages.append(AppLanguage { identifier, endonym(identifier) });
    }

    const auto rank = [&](const AppLanguage& language) {
        if (language.identifier == developmentId)
            return 0;
        const QString code = Locale::fromLanguageTag(language.identifier).languageCode();
        return !code.isEmpty() && code == developmentLanguage ? 1 : 2;
    };
    std::stable_sort(languages.begin(), languages.end(), [&](const AppLanguage& a, const AppLanguage& b) {
        const int rankA = rank(a);
        const int rankB = rank(b);
        if (rankA != rankB)
            return rankA < rankB;
        // Neither case nor accents decide.
        if (const int byName = unicode::compareIgnoringCaseAndAccents(a.endonym, b.endonym); byName != 0)
            return byName < 0;
        return a.identifier < b.identifier;
    });
    return languages;
}

std::optional<AppLanguage> systemLanguage(const QList<AppLanguage>& shipped,
    const std::optional<QStringList>& preferences)
{
    if (shipped.isEmpty())
        return std::nullopt;
    QStringList identifiers;
    for (const AppLanguage& language : shipped)
        identifiers.append(language.identifier);
    const QStringList wanted = preferences ? *preferences : QLocale::system().uiLanguages();
    const QStringList picked = LocalizationMatching::preferredLocalizations(identifiers, wanted);
    if (!picked.isEmpty()) {
        for (const AppLanguage& language : shipped) {
            if (language.identifier == picked.first())
                return language;
        }
    }
    return shipped.first();
}

std::optional<QString> validChoice(const std::optional<QString>& choice, const QList<AppLanguage>& shipped)
{
    if (!choice)
        return std::nullopt;
    const QString wanted = dashed(*choice);
    for (const AppLanguage& language : shipped) {
        if (language.identifier.compare(wanted, Qt::CaseInsensitive) == 0)
            return language.identifier;
    }
    return std::nullopt;
}

Locale locale(const std::optional<QString>& choice, const Locale& system)
{
    if (!choice)
        return system;
    return system.withLanguageOf(Locale::fromLanguageTag(*choice)).value_or(Locale(*choice));
}

std::optional<QStringList> appleLanguages(const std::optional<QString>& choice)
{
    if (!choice)
        return std::nullopt;
    return QStringList { *choice };
}

} // namespace AppLanguages

} // namespace stridelog
