#pragma once
// The interface languages a user may run the application in, independently of
// the system's language: which are shipped and in which order they are
// listed, what each is called in its own language, which one the system would
// pick, whether a stored choice is still valid, which locale a choice gives,
// and the process language list that a choice overrides.
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace stridelog {

struct AppLanguage {
    QString identifier; // "en-GB": language and region joined by "-"
    QString endonym; // the language's name in itself, first letter capitalised

    bool operator==(const AppLanguage&) const = default;
};

size_t qHash(const AppLanguage& language, size_t seed = 0);

namespace AppLanguages {

// The bundle's localisations, development language first, then its other
// regional forms, then every other language by name.
QList<AppLanguage> shipped(const LocalizationBundle& bundle);
QList<AppLanguage> shipped(const QStringList& localizations, const std::optional<QString>& development);

// "Deutsch", "English (UK)", "Português (Brasil)".
QString endonym(const QString& identifier);

// The shipped language the preferences pick (the user's system languages when
// none are given); the first shipped language when none matches; nothing when
// nothing is shipped.
std::optional<AppLanguage> systemLanguage(const QList<AppLanguage>& shipped,
    const std::optional<QStringList>& preferences = std::nullopt);

// The shipped identifier a stored choice names ("EN_gb" -> "en-GB"), or
// nothing when the choice is absent or no longer shipped.
std::optional<QString> validChoice(const std::optional<QString>& choice, const QList<AppLanguage>& shipped);

// The system locale with its language replaced by the choice; the region and
// every other convention stay the system's.
Locale locale(const std::optional<QString>& choice, const Locale& system);

// The override of the process's language list: the choice alone, or nothing.
std::optional<QStringList> appleLanguages(const std::optional<QString>& choice);

} // namespace AppLanguages

} // namespace stridelog
