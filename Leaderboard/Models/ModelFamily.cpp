/*
 * Sorts a hardware model identifier into one of seven computer families and converts families to
 * and from their labels and JSON. An identifier is trimmed, looked up whole in a fixed table, and
 * only then judged by its leading letters. Labels come from one table that the shared raw-value
 * helpers read, so the text, JSON and hash forms agree. readModelIdentifier supplies the raw
 * string for fromModelIdentifier, and an absent result can be passed straight on.
 */
#include "Leaderboard/Models/ModelFamily.h"

#include "ActivityModel/Coding/JsonCoding.h"
#include "ActivityModel/Coding/RawValue.h"
#include "Platform/Unicode.h"

#include <QFile>
#include <QHash>

namespace stridelog {

// Stands above the methods that call the raw-value templates, because an explicit specialization
// has to be declared before the first use that would instantiate the general one.
template <>
struct RawValues<ModelFamily::Value> {
    static constexpr std::array<std::pair<ModelFamily::Value, const char*>, 7> table { {
        { ModelFamily::macBookPro, "MacBook Pro" },
        { ModelFamily::macBookAir, "MacBook Air" },
        { ModelFamily::iMac, "iMac" },
        { ModelFamily::macMini, "Mac mini" },
        { ModelFamily::macStudio, "Mac Studio" },
        { ModelFamily::macPro, "Mac Pro" },
        { ModelFamily::mac, "Mac" },
    } };
};

namespace {

} // namespace

const QHash<QString, ModelFamily::Value>& ModelFamily::identifierTable()
{
    // A function-local static is built once even when several threads arrive together, and being
    // const it can then be read without a lock.
    static const QHash<QString, ModelFamily::Value> table = [] {
        // Each identifier list lives for the call that reads it: a list kept
        // in a table row would outlive the array behind it.
        QHash<QString, ModelFamily::Value> built;
        // insert replaces the value of a key already present, so an identifier listed under two
        // families would silently end up in the later one.
        const auto add = [&built](ModelFamily::Value family, std::initializer_list<const char*> identifiers) {
            for (const char* identifier : identifiers)
                built.insert(QString::fromLatin1(identifier), family);
        };
        add(ModelFamily::macBookPro,
            { "Mac14,5", "Mac14,6", "Mac14,7", "Mac14,9", "Mac14,10", "Mac15,3", "Mac15,6", "Mac15,7", "Mac15,8",
              "Mac15,9", "Mac15,10", "Mac15,11", "Mac16,1", "Mac16,5", "Mac16,6", "Mac16,7", "Mac16,8" });
        add(ModelFamily::macBookAir, { "Mac14,2", "Mac14,15", "Mac15,12", "Mac15,13", "Mac16,12", "Mac16,13" });
        add(ModelFamily::iMac, { "Mac15,4", "Mac15,5", "Mac16,2", "Mac16,3" });
        add(ModelFamily::macMini, { "Mac14,3", "Mac14,12", "Mac16,10", "Mac16,11" });
        add(ModelFamily::macStudio, { "Mac13,1", "Mac13,2", "Mac14,13", "Mac14,14", "Mac15,14", "Mac16,9" });
        add(ModelFamily::macPro, { "Mac14,8" });
        return built;
    }();
    return table;
}

namespace {

// Space separators and the tab; line breaks are not trimmed.
bool isTrimmable(char32_t c)
{
    return c == U'\t' || unicode::isSpaceSeparator(c);
}

QList<char32_t> toScalars(const QString& text)
{
    // One element per code point, so trimming and letter counting cannot cut a surrogate pair in
    // half.
    QList<char32_t> scalars;
    for (char32_t c : text.toUcs4())
        scalars.append(c);
    return scalars;
}

} // namespace

ModelFamily ModelFamily::fromModelIdentifier(const std::optional<QString>& identifier)
{
    if (!identifier)
        return mac;
    const QList<char32_t> scalars = toScalars(*identifier);
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    // With " Mac14,2" and a trailing tab (9 scalars), begin stops at 1 and end at 8, which leaves
    // the 7 scalars of "Mac14,2". The bounds are tested before the element is read, so blank text
    // ends with begin equal to end and gets the generic family.
    while (begin < end && isTrimmable(scalars[begin]))
        ++begin;
    while (end > begin && isTrimmable(scalars[end - 1]))
        --end;
    if (begin == end)
        return mac;
    const QList<char32_t> trimmedScalars = scalars.mid(begin, end - begin);
    const QString trimmed = QString::fromUcs4(trimmedScalars.constData(), trimmedScalars.size());

    // The whole-identifier lookup has to come first: the leading letters of "Mac14,2" are just
    // "Mac", which would fall through to the generic family below.
    const auto& table = identifierTable();
    const auto found = table.constFind(trimmed);
    if (found != table.cend())
        return *found;

    // Identifiers that name their family are cut at the first non-letter: "MacBookPro15,1" gives
    // the run "MacBookPro". The run is compared as a whole, not as a prefix, so "MacBook10,1"
    // gives "MacBook", matches nothing here and becomes the generic family.
    qsizetype letters = 0;
    while (letters < trimmedScalars.size() && unicode::isAlphabetic(trimmedScalars[letters]))
        ++letters;
    const QString run = QString::fromUcs4(trimmedScalars.constData(), letters);
    if (run == u"MacBookPro")
        return macBookPro;
    if (run == u"MacBookAir")
        return macBookAir;
    if (run == u"iMac" || run == u"iMacPro")
        return iMac;
    if (run == u"Macmini")
        return macMini;
    if (run == u"MacPro")
        return macPro;
    return mac;
}

std::optional<ModelFamily> ModelFamily::fromRawValue(QStringView raw)
{
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the template.
    const auto value = stridelog::fromRawValue<Value>(raw);
    return value ? std::optional<ModelFamily>(*value) : std::nullopt;
}

QList<ModelFamily> ModelFamily::allCases()
{
    QList<ModelFamily> all;
    for (Value value : stridelog::allCases<Value>())
        all.append(value);
    return all;
}

QString ModelFamily::rawValue() const
{
    return stridelog::rawValue(m_value);
}

QByteArray ModelFamily::toJson() const
{
    return jsoncoding::dump(jsoncoding::Json(rawValue().toStdString()));
}

ModelFamily ModelFamily::fromJson(QByteArrayView json)
{
    const jsoncoding::Json value = jsoncoding::parse(json);
    const QString raw = jsoncoding::readString(value, {});
    // Here the unqualified name does mean the member above. The dereference at the end relies on
    // fail throwing and never returning.
    const std::optional<ModelFamily> family = fromRawValue(raw);
    if (!family) {
        jsoncoding::fail(JsonDecodingError::Kind::dataCorrupted, {},
                         QStringLiteral("Cannot initialize ModelFamily from invalid String value ") + raw);
    }
    return *family;
}

std::optional<QString> ModelFamily::readModelIdentifier(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The DMI product name is short; a longer file is not one.
    QByteArray bytes = file.read(256);
    // Only line feeds at the end go. Spaces and tabs stay, and fromModelIdentifier trims them
    // later. A file holding nothing but line feeds ends up empty and counts as absent.
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

size_t qHash(ModelFamily family, size_t seed)
{
    // Equal families have equal labels, so hashing the label agrees with operator==, which
    // compares the enum value.
    return qHash(family.rawValue(), seed);
}

} // namespace stridelog
