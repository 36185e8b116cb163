/*
 * Loads the string tables for one locale and answers text lookups from memory. The constructor
 * does all the file work: the locale gives a list of preferences, these pick localisation names,
 * the names become folders, and each folder's tables are parsed. The result is held as shared
 * constant data, so copies of a catalogue share it and later changes on disk are not noticed. A
 * lookup takes the first entry found, fills it through CopyFormat and passes the filled text to
 * ArticleText last.
 */
#include "StridelogFeatures/Texts/CopyCatalog.h"

#include "StridelogFeatures/Texts/ArticleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace stridelog {

namespace {

// Used for comparison only: "pt_BR" and "pt-BR" both become "pt-br". Results keep the folder's own
// spelling, which a case-sensitive file system needs.
QString normalized(const QString& identifier)
{
    QString text = identifier;
    text.replace(u'_', u'-');
    return text.toLower();
}

// A plain text has no variables; a plural entry maps each variable name to its forms.
struct TableEntry {
    QString format;
    CopyFormat::PluralVariables variables;
};

using Table = QHash<QString, TableEntry>;

CopyFormat::PluralForms pluralForms(const QJsonObject& object)
{
    CopyFormat::PluralForms forms;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Members that are not strings are dropped, so the map may end up empty; a slot using it
        // is then filled with nothing.
        if (it.value().isString())
            forms.insert(it.key(), it.value().toString());
    }
    return forms;
}

Table loadTable(const QString& path)
{
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return table;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        // A value that is neither text nor object makes no entry, so the lookup goes on to the
        // next table for that key.
        if (it.value().isString()) {
            table.insert(it.key(), TableEntry { it.value().toString(), {} });
        } else if (it.value().isObject()) {
            const QJsonObject plural = it.value().toObject();
            TableEntry entry;
            if (plural.value(QLatin1String("format")).isString()) {
                entry.format = plural.value(QLatin1String("format")).toString();
                for (auto member = plural.begin(); member != plural.end(); ++member) {
                    // This test also passes over "format" itself, which is a string here.
                    if (member.value().isObject())
                        entry.variables.insert(member.key(), pluralForms(member.value().toObject()));
                }
            } else {
                // The short notation is rewritten into the long one: { "one": "%lld day", "other":
                // "%lld days" } becomes the forms of a variable "value", and filling needs no
                // second path.
                entry.format = QStringLiteral("%#@value@");
                entry.variables.insert(QStringLiteral("value"), pluralForms(plural));
            }
            table.insert(it.key(), entry);
        }
    }
    return table;
}

} // namespace

QStringList LocalizationBundle::localizations() const
{
    // The sorting matters to the matching, which takes the first suitable name when several
    // regional forms would do.
    QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString& name) { return name.compare(QLatin1String("Base"), Qt::CaseInsensitive) == 0; });
    return names;
}

std::optional<QString> LocalizationBundle::localizationPath(const QString& localization) const
{
    // These names would lead to the bundle folder itself or out of its direct subfolders.
    if (localization.isEmpty() || localization.contains(u'/') || localization == QLatin1String("..")
        || localization == QLatin1String("."))
        return std::nullopt;
    const QString folder = path + u'/' + localization;
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

namespace LocalizationMatching {

QString languageTag(const Locale& locale)
{
    return locale.languageTag();
}

QStringList preferredLocalizations(const QStringList& available, const QStringList& preferences)
{
    for (const QString& preference : preferences) {
        QString form = normalized(preference);
        if (form.isEmpty())
            continue;
        // From most to least specific: "zh-Hant-TW" gives "zh-hant-tw", "zh-hant", "zh". The last
        // one is the bare language.
        QStringList forms { form };
        while (form.contains(u'-')) {
            form.truncate(form.lastIndexOf(u'-'));
            forms.append(form);
        }
        const QString language = forms.last();
        std::optional<QString> found;
        // The forms must be the outer loop, so that a more specific form wins over a folder that
        // merely comes earlier in the list.
        for (const QString& candidate : forms) {
            for (const QString& localization : available) {
                if (normalized(localization) == candidate) {
                    found = localization;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found) {
            for (const QString& localization : available) {
                // Reached when no form matched exactly: "pt-BR" accepts "pt-PT" here.
                if (normalized(localization).section(u'-', 0, 0) == language) {
                    found = localization;
                    break;
                }
            }
        }
        if (!found)
            continue;
        QStringList result { *found };
        for (const QString& localization : available) {
            if (normalized(localization) == language && localization != *found) {
                result.append(localization);
                break;
            }
        }
        // The first preference with a match ends the search; later preferences are not added as
        // further fallbacks.
        return result;
    }
    return {};
}

} // namespace LocalizationMatching

struct CopyCatalog::Data {
    Locale locale;
    QStringList tables;
    QStringList paths;
    // The outer index runs parallel to paths, the inner one to tables; a table that could not be
    // read keeps its place as an empty one.
    QList<QList<Table>> contents; // per path, per table
};

CopyCatalog::CopyCatalog(const LocalizationBundle& bundle, const Locale& locale, const QStringList& tables)
{
    auto data = std::make_shared<Data>(Data { locale, tables, {}, {} });
    QStringList preferences { LocalizationMatching::languageTag(locale) };
    if (const QString language = locale.languageCode(); !language.isEmpty())
        preferences.append(language);
    QStringList names = LocalizationMatching::preferredLocalizations(bundle.localizations(), preferences);
    // Placed last, so the development language fills only the gaps a translation leaves: "de"
    // gives "de", "en".
    if (bundle.developmentLocalization && !names.contains(*bundle.developmentLocalization))
        names.append(*bundle.developmentLocalization);
    for (const QString& name : names) {
        if (const std::optional<QString> folder = bundle.localizationPath(name))
            data->paths.append(*folder);
    }
    // With no localisation folder at all, the tables are looked for directly in the bundle folder.
    if (data->paths.isEmpty())
        data->paths.append(bundle.path);
    for (const QString& folder : std::as_const(data->paths)) {
        QList<Table> loaded;
        for (const QString& table : tables)
            loaded.append(loadTable(folder + u'/' + table + QLatin1String(".json")));
        data->contents.append(loaded);
    }
    d_ = std::move(data);
}

const Locale& CopyCatalog::locale() const { return d_->locale; }
const QStringList& CopyCatalog::tables() const { return d_->tables; }
QStringList CopyCatalog::localizationPaths() const { return d_->paths; }

QString CopyCatalog::string(const CopyText& text) const
{
    for (const QList<Table>& folder : d_->contents) {
        for (const Table& table : folder) {
            const auto entry = table.constFind(text.key);
            if (entry == table.constEnd())
                continue;
            // A text without "%" is returned as written and skips the article step too.
            if (!entry->format.contains(u'%'))
                return entry->format;
            // A figure filled in after an article may ask for its elided
            // form ("al %lld%%" with 89: "all’89%").
            return ArticleText::beforeFigures(
                CopyFormat::fill(entry->format, text.arguments, text.count, d_->locale, entry->variables), d_->locale);
        }
    }
    // The default is returned as it is, without passing through CopyFormat::fill.
    return text.defaultValue;
}

} // namespace stridelog
