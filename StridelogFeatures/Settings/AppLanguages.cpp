#include "StridelogFeatures/Settings/AppLanguages.h"

#include "Platform/IcuSupport.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <unicode/coll.h>
#include <unicode/localebuilder.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace stridelog {

namespace {

using icusupport::toQString;
using icusupport::toUnicode;

QString dashed(const QString& identifier)
{
    QString text = identifier;
    text.replace(u'_', u'-');
    return text;
}

icu::Locale icuLocale(const QString& identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(dashed(identifier).toStdString(), status);
    if (U_FAILURE(status))
        return icu::Locale(identifier.toUtf8().constData());
    return locale;
}

QString languageCode(const QString& identifier)
{
    const QString code = QString::fromLatin1(icuLocale(identifier).getLanguage());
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
    const icu::Locale locale = icuLocale(identifier);
    const QString language = QString::fromLatin1(locale.getLanguage());
    QString name = identifier;
    if (!language.isEmpty()) {
        icu::UnicodeString display;
        icu::Locale(locale.getLanguage()).getDisplayLanguage(locale, display);
        const QString shown = toQString(display);
        if (!shown.isEmpty() && shown != language)
            name = shown;
    }
    const QString region = QString::fromLatin1(locale.getCountry());
    if (!region.isEmpty()) {
        static const QHash<QString, QString> shortNames { { QStringLiteral("GB"), QStringLiteral("UK") },
            { QStringLiteral("US"), QStringLiteral("US") } };
        QString regionName = shortNames.value(region);
        if (regionName.isEmpty()) {
            icu::UnicodeString display;
            locale.getDisplayCountry(locale, display);
            regionName = toQString(display);
            if (regionName.isEmpty())
                regionName = region;
        }
        name += QLatin1String(" (") + regionName + QLatin1Char(')');
    }
    if (name.isEmpty())
        return name;
    // The first character in the language's own capitalisation.
    const qsizetype firstLength = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    icu::UnicodeString first = toUnicode(name.left(firstLength));
    first.toUpper(locale);
    return toQString(first) + name.mid(firstLength);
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
        const QString code = QString::fromLatin1(icuLocale(language.identifier).getLanguage());
        return !code.isEmpty() && code == developmentLanguage ? 1 : 2;
    };
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("en_US_POSIX"), status));
    if (collator)
        collator->setStrength(icu::Collator::PRIMARY); // neither case nor accents decide
    const auto compareNames = [&](const QString& a, const QString& b) {
        if (collator && U_SUCCESS(status)) {
            UErrorCode compareStatus = U_ZERO_ERROR;
            const UCollationResult result = collator->compare(toUnicode(a), toUnicode(b), compareStatus);
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
        }
        return QString::compare(a, b, Qt::CaseInsensitive);
    };
    std::stable_sort(languages.begin(), languages.end(), [&](const AppLanguage& a, const AppLanguage& b) {
        const int rankA = rank(a);
        const int rankB = rank(b);
        if (rankA != rankB)
            return rankA < rankB;
        if (const int byName = compareNames(a.endonym, b.endonym); byName != 0)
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
    const icu::Locale chosen = icuLocale(*choice);
    const icu::Locale current(system.identifier().toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    icu::LocaleBuilder builder;
    builder.setLocale(current);
    builder.setLanguage(chosen.getLanguage());
    builder.setScript(chosen.getScript());
    if (current.getCountry()[0] == '\0')
        builder.setRegion(chosen.getCountry());
    const icu::Locale combined = builder.build(status);
    if (U_FAILURE(status))
        return Locale(*choice);
    return Locale(QString::fromLatin1(combined.getName()));
}

std::optional<QStringList> appleLanguages(const std::optional<QString>& choice)
{
    if (!choice)
        return std::nullopt;
    return QStringList { *choice };
}

} // namespace AppLanguages

} // namespace stridelog
