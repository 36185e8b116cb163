#pragma once
// Resolves a CopyText for one locale through the application's string tables,
// falling back to the text's English default.
//
// A localisation bundle is a folder (on disk or in Qt resources) whose
// subfolders are localisations named by identifier ("de", "en-GB"; a "Base"
// folder is not a language). Each localisation holds string tables as
// "<Table>.json": one JSON object from dotted key to either a text, or, for a
// phrase with plural forms, an object
//     { "format": "%#@days@ left", "days": { "one": "%lld day", "other": "%lld days" } }
// whose "format" names its plural variables; an object without "format"
// is the forms of the whole text ("%#@value@"). A table file that cannot be
// read or parsed counts as empty.
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyText.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace stridelog {

struct LocalizationBundle {
    QString path;
    // The language the texts were written in; its localisation is searched
    // last when present.
    std::optional<QString> developmentLocalization = QStringLiteral("en");

    // Identifiers of the localisation folders, "Base" left out, sorted.
    QStringList localizations() const;
    // The folder of one localisation, or nothing when it does not exist.
    std::optional<QString> localizationPath(const QString& localization) const;
};

namespace LocalizationMatching {

// The identifier in BCP 47 form ("pt-BR", "zh-Hant-TW").
QString languageTag(const Locale& locale);

// The localisations to use, best first, for a list of preferred languages:
// the first preference that matches any available localisation (exactly,
// ignoring case and "_" versus "-"; else a shorter form of it, "pt-BR" ->
// "pt"; else another regional form of its language) decides; its match is
// followed by the language-only localisation when that is a different one.
// Empty when no preference matches.
QStringList preferredLocalizations(const QStringList& available, const QStringList& preferences);

} // namespace LocalizationMatching

class CopyCatalog {
public:
    CopyCatalog(const LocalizationBundle& bundle, const Locale& locale, const QStringList& tables);

    const Locale& locale() const;
    const QStringList& tables() const;
    // The folders searched, best first.
    QStringList localizationPaths() const;

    // The first table entry for the text's key (bundles in order, tables in
    // order within each), filled with the text's arguments and count under
    // the catalogue's locale; the text's English default when no table has
    // the key. An entry that exists with an empty text is a hit.
    QString string(const CopyText& text) const;

    struct Data;

private:
    std::shared_ptr<const Data> d_;
};

} // namespace stridelog
