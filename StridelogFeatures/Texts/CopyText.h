#pragma once
// Every user-visible text is described by a CopyText: the dotted key that
// names it in the string tables, its format arguments, the number a counted
// phrase is about, and the finished English text shown when no table has the
// key. CopyFormat fills printf-style formats ("%@", "%lld", positional
// "%2$@", "%%", and the plural variable "%#@name@" of a translation table).
#include "Platform/Locale.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>

namespace stridelog {

struct CopyText {
    QString key;
    QStringList arguments; // argument 1 first
    std::optional<int64_t> count; // the number of a counted phrase; fallback for integer slots
    QString defaultValue; // finished English text

    bool operator==(const CopyText&) const = default;
};

size_t qHash(const CopyText& text, size_t seed = 0);

namespace CopyFormat {

// "en_US_POSIX", under which English defaults are filled.
const Locale& englishPOSIX();

enum class Slot {
    object, // the argument is passed as text
    integer, // the argument is passed as a 64-bit integer
};

// Explicit positions above this are not slots: a typo such as "%99999999$@"
// must not ask for a list of a hundred million values.
inline constexpr int64_t maximumPosition = 256;

// Argument position (1-based) -> what the format expects there.
QMap<int64_t, Slot> slots(const QString& format);

using Value = std::variant<QString, int64_t>;

// One value per position from 1 to the highest slot: integer slots take the
// argument parsed as a decimal integer, else the count, else 0; other
// positions take the argument text (the empty text past the list's end).
QList<Value> values(const QString& format, const QStringList& arguments, std::optional<int64_t> count);

// The format with its slots filled. A text without "%" comes back unchanged.
// Integers are written as plain ASCII digits in every locale; a conversion
// other than the slots above is copied as it stands.
QString fill(const QString& format, const QStringList& arguments, std::optional<int64_t> count,
    const Locale& locale);

// Plural forms of a "%#@name@" variable in a translation table: plural
// category ("zero", "one", "two", "few", "many", "other") -> form. A form's
// own unpositioned integer slot ("%lld", "%d") shows the number.
using PluralForms = QHash<QString, QString>;
using PluralVariables = QHash<QString, PluralForms>;

// fill() with the plural variables of a table entry; the category is chosen
// by the locale's plural rules, "other" when the chosen one has no form.
QString fill(const QString& format, const QStringList& arguments, std::optional<int64_t> count,
    const Locale& locale, const PluralVariables& variables);

// Sentences shown as one paragraph: a space between them, none after a
// full-width full stop, exclamation or question mark (Japanese and Chinese
// run their sentences on).
QString sentences(const QStringList& parts);

} // namespace CopyFormat

// Pseudo-localisation: accents every letter that has an accented look-alike
// and wraps the text in brackets padded with middle dots (30 % of its length,
// at least one), so untranslated and truncated texts stand out.
namespace CopyPseudo {
QString transform(const QString& text);
}

} // namespace stridelog
